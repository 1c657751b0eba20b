// The pieces the analysis views share: the column-graph layout, the band
// boxes and bars, and the set-up steps.
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "WindowFixture.h"
#include "analysiswindow/BandControls.h"
#include "analysiswindow/ColumnGraphs.h"
#include "analysiswindow/ViewSetup.h"
#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow::testing {
namespace {

TEST(ColumnGraphs, TheBaseScalesFollowTheGraphAndTheNumberOfColumns) {
  struct Case {
    ColumnGraph graph;
    int n;
    double left, width;
    // Empty where the graph sets no pitch for a lone column. The scaled spectrum keeps 1.25 even
    // for one column, so an empty pitch can't be taken as the sign of a single column.
    std::optional<float> pitch;
  };
  const Case cases[] = {
      {ColumnGraph::SpectrumScaled, 4, -0.15, 5.05, 1.25f},   {ColumnGraph::SpectrumScaled, 1, -0.04, 1.08, 1.25f},
      {ColumnGraph::SpectrumRelative, 3, -0.2, 3.8, 1.25f},   {ColumnGraph::SpectrumRelative, 2, -0.15, 2.5, 1.25f},
      {ColumnGraph::VelocityFrequency, 3, -0.7, 5.4, 1.8f},   {ColumnGraph::VelocityFrequency, 1, -0.17, 1.2, {}},
      {ColumnGraph::ResponseSpectra, 2, -0.5, 3.2, 1.6f},     {ColumnGraph::ResponseSpectra, 1, -0.2, 1.25, {}},
  };
  for (const Case& c : cases) {
    const auto s = ColumnBaseScale(c.graph, c.n);
    ASSERT_TRUE(s) << c.n;
    EXPECT_DOUBLE_EQ(s->ScaleLeft, c.left);
    EXPECT_DOUBLE_EQ(s->ScaleWidth, c.width);
    EXPECT_EQ(s->GraphLeftMargin, c.pitch);
  }
  // A column count the graph has no layout for gives an empty result, not a default scale, so
  // callers must test it before use. Zero columns is one such count, a fourth velocity column
  // another.
  EXPECT_FALSE(ColumnBaseScale(ColumnGraph::SpectrumScaled, 0));
  EXPECT_FALSE(ColumnBaseScale(ColumnGraph::VelocityFrequency, 4));
}

TEST(ColumnGraphs, ColumnsFollowTheChannelOrderAndTheReadoutFindsThem) {
  const std::array<QString, 4> order = {"Vertical", "Radial", "Acoustic", "Transverse"};
  // Columns are placed in the order of the names, while each keeps its channel number. Radial is
  // switched off and takes no room: Vertical starts at 0, Acoustic at 1.25 and Transverse at 2.5.
  const auto columns = PlaceColumns(order, {true, false, true, true}, 1.25);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].channel, 2);
  EXPECT_EQ(columns[1].channel, 0);
  EXPECT_DOUBLE_EQ(columns[1].start, 1.25);
  EXPECT_EQ(columns[2].channel, 3);
  EXPECT_DOUBLE_EQ(columns[2].start, 2.5);

  // Both edges belong to a column; the gaps and margins to none.
  EXPECT_EQ(ColumnAt(columns, 0)->channel, 2);
  // Columns are one unit wide, and u is the distance from the column's own start. With a pitch of
  // 1.25 the gap runs from 1.0 to 1.25, so 1.1 finds nothing, and 3.0 lies 0.5 into the column
  // that starts at 2.5.
  EXPECT_DOUBLE_EQ(ColumnAt(columns, 1.0)->u, 1.0);
  EXPECT_FALSE(ColumnAt(columns, 1.1));
  EXPECT_FALSE(ColumnAt(columns, -0.01));
  EXPECT_EQ(ColumnAt(columns, 1.25)->channel, 0);
  EXPECT_DOUBLE_EQ(ColumnAt(columns, 3.0)->u, 0.5);
  EXPECT_FALSE(ColumnAt(columns, 3.6));

  // The seismic graphs leave the acoustic channel out.
  const auto seismic = PlaceColumns(order, {true, true, true, true}, 1.8, true);
  ASSERT_EQ(seismic.size(), 3u);
  EXPECT_EQ(seismic[2].channel, 3);
  // Transverse is fourth in the order but third on the graph, so it starts at 2 * 1.8 = 3.6. The
  // channel left out closes up like one that is switched off, even though its flag is set.
  EXPECT_DOUBLE_EQ(seismic[2].start, 3.6);
  EXPECT_TRUE(PlaceColumns(order, {false, false, false, false}, 1.25).empty());
}

using ViewPieces = WindowTest;

TEST_F(ViewPieces, TheBandChecksRefuseInTheirOrder) {
  Standardwave& w = Open();
  BandControls band(w);
  struct Case {
    const char* low;
    const char* high;
    bool logarithmic;
    int failure;
  };
  // Each refused pair breaks a single rule. The upper bound may reach half of 1024, so 512 passes
  // and 513 does not; equal bounds pass; a lower bound of 0 fails only on a logarithmic axis.
  const Case cases[] = {
      {"abc", "100", false, 1614}, {"1", "", false, 1615},   {"60", "50", false, 1616},
      {"1", "513", false, 1617},   {"0", "512", true, 1618}, {"0", "512", false, 0},
      {"7", "7", true, 0},         {"2.5", "99.5", true, 0},
  };
  for (const Case& c : cases) {
    w.LowHz->setText(c.low);
    w.UpHz->setText(c.high);
    const auto r = band.Read({1024, c.logarithmic});
    EXPECT_EQ(r.failure, c.failure) << c.low << " " << c.high;
    EXPECT_EQ(r.band.has_value(), c.failure == 0);
  }
  w.LowHz->setText("2.5");
  w.UpHz->setText("99.5");
  const auto b = band.Read({1024, true}).band;
  EXPECT_EQ(b->low, 2);     // halves to even
  EXPECT_EQ(b->high, 100);
  // Read only returns the message number and shows nothing. Showing it is left to Check.
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ViewPieces, ARefusedBandShowsOneMessageAndTheLowBoundBelowOneIsSetToOne) {
  Standardwave& w = Open();
  BandControls band(w);
  band.SetLowRange(25, 1);
  band.SetHighRange(250, 50);
  w.LowHz->setText("0");
  w.UpHz->setText("100");
  // The refusing call also writes 1 into the box and its bar. The same band therefore passes on
  // the second call, and the message count stays at one.
  EXPECT_FALSE(band.Check({1024, true}));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1618});
  EXPECT_EQ(w.LowHz->text(), "1");
  EXPECT_EQ(w.VscrollFrequency[0]->Value(), 1);
  EXPECT_TRUE(band.Check({1024, true}));
  EXPECT_EQ(MessageNumbers().size(), 1u);
}

TEST_F(ViewPieces, AStoredBandOutsideTheBarsPinsThemAndKeepsItsText) {
  Standardwave& w = Open();
  BandControls band(w);
  // The upper end of a range is given first: the Put below stops at 25 and 250.
  band.SetLowRange(25, 0);
  band.SetHighRange(250, 50);
  band.Put(40, 300);
  EXPECT_EQ(w.VscrollFrequency[0]->Value(), 25);
  EXPECT_EQ(w.VscrollFrequency[1]->Value(), 250);
  // Pinning the bars must not write their positions back into the boxes, or the stored 40 and 300
  // would turn into 25 and 250.
  EXPECT_EQ(w.LowHz->text(), "40");
  EXPECT_EQ(w.UpHz->text(), "300");
  EXPECT_TRUE(Messages().isEmpty());
  band.Put(3, 120);
  EXPECT_EQ(w.LowHz->text(), "3");
  EXPECT_EQ(band.Bars().low, 3);
  EXPECT_EQ(band.Bars().high, 120);
}

TEST_F(ViewPieces, LeavingTheUpperBoxRunsItsHandlerButAMessageBoxDoesNot) {
  Standardwave& w = Open();
  int left = 0;
  WatchUpperBandBox(w, [&] { ++left; });
  ShowBandControls(w);
  w.activateWindow();
  w.UpHz->setFocus(Qt::TabFocusReason);
  // The box has the focus once the window's activation has come through.
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.UpHz->hasFocus(); }, kDeadlineMs));
  // Sent directly, the event carries exactly this focus reason and is handled before the next
  // line. Qt gives this reason when another window becomes active, as a message box does, so the
  // entry isn't finished yet.
  QFocusEvent popup(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(w.UpHz, &popup);
  EXPECT_EQ(left, 0);
  QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w.UpHz, &tab);
  EXPECT_EQ(left, 1);
}

TEST_F(ViewPieces, TheBusyFrameAndPointerComeBackWhateverTheComputationDoes) {
  Standardwave& w = Open();
  // Each flag starts at the opposite of what is expected, so a computation that never ran would
  // fail the checks.
  bool frameShown = false, cancelShown = true, busy = false;
  const auto inside = [&] {
    frameShown = w.FrameMessage->isVisible();
    cancelShown = w.Command_CancelFrame->isVisible();
    busy = platform::BusyPointerShown();
  };
  EXPECT_TRUE(RunBusy(w, "FFT", [&] {
    inside();
    return analysis::AnalysisStatus::Ok();
  }));
  EXPECT_TRUE(frameShown);
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(busy);
  // The caption goes into the frame's title and is still there after the frame is hidden.
  EXPECT_EQ(w.FrameMessage->title(), "FFT");
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_FALSE(platform::BusyPointerShown());

  // A refusal shows its message once.
  EXPECT_FALSE(RunBusy(w, "FFT", [] { return analysis::AnalysisStatus::Failed(RuntimeError(kErrSubscript), 4210); }));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{4210});
  EXPECT_FALSE(platform::BusyPointerShown());

  // A cancelled run says nothing; an error passes on with the frame hidden.
  EXPECT_FALSE(RunBusy(w, "FFT", [] { return analysis::AnalysisStatus::Cancelled(); }));
  EXPECT_EQ(MessageNumbers().size(), 1u);
  // The return type is spelled out because a lambda that only throws would be deduced as void. The
  // exception leaves RunBusy itself, so the frame and pointer have to be restored on that path
  // too.
  EXPECT_THROW(RunBusy(w, "FFT", []() -> analysis::AnalysisStatus { throw RuntimeError(kErrOverflow); }), RuntimeError);
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(ViewPieces, TheSplitGivesBothPicturesHalfTheRoomUnderTheHeadings) {
  // A status bar with a height makes its share visible in the result.
  ws.status->SetHeightTwips(300);
  Standardwave& w = Open();
  SplitPictures(w);
  const TwipsRect headings = w.Geometry("Picture_Headings");
  const TwipsRect wave = w.Geometry("Picture_WaveForm");
  const TwipsRect data = w.Geometry("Picture_DataValues");
  // The status height comes off each half, not off the whole room: 6000 twips under the headings
  // would give two pictures of 2700.
  EXPECT_DOUBLE_EQ(wave.height, (w.FormHeight() - (headings.top + headings.height)) / 2 - 300);
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_Calibration").height, wave.height);
  EXPECT_DOUBLE_EQ(data.top, wave.top + wave.height);
  EXPECT_DOUBLE_EQ(data.height, wave.height);
}

TEST_F(ViewPieces, EnteringAViewFromTheStandardOneRedrawsFirstThenPaintsTheNewMode) {
  Standardwave& w = Open();
  std::vector<int> drawnIn;
  w.Procedures().DrawFFT = [&] { drawnIn.push_back(ws.ProcessType); };
  HideWaveFormControls(w);
  ShowOptionFrames(w);
  EXPECT_FALSE(w.LeftTime->isVisible());
  EXPECT_TRUE(w.FrameAnalysis->isVisible());
  EnterView(w, ptFFT);
  EXPECT_EQ(ws.ProcessType, ptFFT);
  // A single entry means the spectrum was painted once, with the mode already switched; the redraw
  // before the switch did not reach this procedure.
  EXPECT_EQ(drawnIn, std::vector<int>{ptFFT});
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
