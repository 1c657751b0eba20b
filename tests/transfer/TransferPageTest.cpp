// The transfer function page on a recording with synthetic metrics: its
// layout, labels, peaks found again within the limits, the channels of each
// column, the job on the printer and the error path.
#include "transfer/TransferPage.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <memory>

#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/MessageSink.h"
#include "shell/Workspace.h"

namespace quorvane::transfer {
namespace {

using platform::Mark;
using platform::MarkOp;
using platform::TextOp;
using shell::kTransferEntries;
using shell::TransferResultData;
using shell::TransferState;

struct Page : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingSurface> surface;
  std::unique_ptr<platform::OutputDevice> picture;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  GraphChoice choice;

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.metrics = platform::TextMetrics::Synthetic();
    choice = GraphChoice{};
    Device(false);
    TransferState& st = ws.transfer;
    st.TransferFileNames = {"resp.dtb", "gnd.dtb"};
    st.ResponseDateText = "5/7/2026";
    st.ResponseTimeText = "09:05";
    st.ResponsePeakCounts = {100, 200, 300};
    st.ResponseSeismicScale = 0.5f;
    st.ResponseSampleRate = 100;
    st.ResponseEventData.Reset(0, 2, 0, 200);
    eventfile::CurrentEvent& ev = ws.events.Current;
    ev.SampleRate = 100;
    ev.SampleBound = 250;
    ev.SeismicScale = 1;
    ev.EventData.Reset(5, 250);
    ev.PeakCounts = {0, 25, 37, 50};
    ev.EventYear = "2026", ev.EventMonth = "5", ev.EventDay = "8", ev.EventHour = "10", ev.EventMinute = "30";
    // Both spectra: lines every 2 Hz to 100 Hz, amplitude 10 at 20 and 30 Hz, 1 elsewhere.
    for (auto [freqs, amps] : {std::pair{&st.GroundFrequencies, &st.GroundSpectrum},
                               std::pair{&st.ResponseFrequencies, &st.AuxAnalysisData}}) {
      freqs->Reset(0, 100);
      amps->Reset(0, 2, 0, 100);
      for (int i = 1; i <= 50; ++i) {
        (*freqs)[i] = 2.0f * i;
        for (int c = 0; c < 3; ++c) (*amps)(c, i) = (i == 10 || i == 15) ? 10.0f : 1.0f;
      }
    }
    TransferResultData& r = st.TransferResult;
    r.TransferFreq.Reset(0, kTransferEntries);
    r.TransferValue.Reset(0, kTransferEntries);
    for (int k = 1; k <= 51; ++k) {
      r.TransferFreq[k] = 2.0f * (k - 1);  // line 1 at 0 Hz
      r.TransferValue[k] = k == 11 ? 4.0f : 1.0f;
    }
    r.TransferMax = 4;
    r.TransferMaxFreq = 20;
  }
  void TearDown() override {
    ws.printing.OutputDevice = nullptr;
    QLocale::setDefault(QLocale::c());
  }
  void Device(bool printer) {
    ws.printing.OutputDevice = nullptr;
    surface = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    if (printer) {
      printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath(QStringLiteral("prints")));
      ws.printing.CurrentPrinter.SetSystem(printers);
      ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
      ws.printing.CurrentPrinter.SetMonitor(surface);
      ws.printing.OutputDevice = &ws.printing.CurrentPrinter.Device();
    } else {
      picture = std::make_unique<platform::OutputDevice>(surface, ws.metrics, false);
      ws.printing.OutputDevice = picture.get();
    }
  }
  std::vector<TextOp> Texts() {
    ws.printing.Device().Flush();
    std::vector<TextOp> out;
    for (const auto& op : surface->Ops())
      if (const auto* t = std::get_if<TextOp>(&op.body)) out.push_back(*t);
    return out;
  }
  QStringList TextsAt(double y) {
    QStringList out;
    for (const TextOp& t : Texts())
      if (std::abs(t.y - y) < 1e-6) out << t.text;
    return out;
  }
  std::vector<Mark> Marks() {
    ws.printing.Device().Flush();
    std::vector<Mark> out;
    for (const auto& op : surface->Ops())
      if (const auto* m = std::get_if<MarkOp>(&op.body)) out.push_back(m->mark);
    return out;
  }
};

TEST_F(Page, SixEmptyHeadingsTakeTheirLinesAndTheLabelsStepByAFifthOfTheSpan) {
  TransferPageValues v;
  ASSERT_TRUE(PrintTransferFunction(ws, choice, &v));
  // Synthetic metrics: "A" is 100 wide and 240 tall at 10 points; a
  // 14-point heading line is 336 tall.
  EXPECT_DOUBLE_EQ(v.x_c, 6120);
  EXPECT_DOUBLE_EQ(v.x_L, 820);
  EXPECT_DOUBLE_EQ(v.x_R, 11420);
  EXPECT_DOUBLE_EQ(v.y_0, 1800 + 42.5 + 6 * 336);  // from clear of the frame's top line
  EXPECT_DOUBLE_EQ(v.y_1, v.y_0 + 2 * 240);
  EXPECT_DOUBLE_EQ(v.y_2, v.y_1 + (15120 - v.y_1) / 4);
  EXPECT_DOUBLE_EQ(v.y_3, v.y_1 + (15120 - v.y_1) / 2);
  EXPECT_DOUBLE_EQ(v.y_4, v.y_3 + 2.5 * 240);
  EXPECT_DOUBLE_EQ(v.y_5, 15120 - 2 * 240);
  const QStringList labels = {"0", "8", "16", "24", "32", "40"};
  EXPECT_EQ(TextsAt(v.y_3), labels + labels);  // under both spectra
  EXPECT_EQ(TextsAt(v.y_5), labels);
  EXPECT_EQ(ws.PlotArea.PlotTop, static_cast<float>(v.y_4));
  EXPECT_EQ(ws.PlotArea.PlotBottom, static_cast<float>(v.y_5));
  EXPECT_EQ(ws.events.Status.TextBuffer, "Frequency (Hz)");
  // Seconds under each wave: 200 samples at 100 per second.
  EXPECT_EQ(TextsAt(v.y_2 - 240), QStringList({"1s", "2s", "1s", "2s"}));
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_TRUE(Marks().empty());  // no job on a page picture
}

// A label states its tick's frequency, with a decimal where the fifth of
// the span needs one.
TEST_F(Page, EachFrequencyLabelStatesItsTicksFrequency) {
  struct Case {
    const char *low, *high;
    QStringList labels;
  } cases[] = {
      {"0", "40", {"0", "8", "16", "24", "32", "40"}},
      {"10", "20", {"10", "12", "14", "16", "18", "20"}},
      {"10", "21", {"10", "12.2", "14.4", "16.6", "18.8", "21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    choice.lowText = QString::fromLatin1(c.low);
    choice.highText = QString::fromLatin1(c.high);
    Device(false);
    TransferPageValues v;
    ASSERT_TRUE(PrintTransferFunction(ws, choice, &v));
    EXPECT_EQ(TextsAt(v.y_3), c.labels + c.labels);
    EXPECT_EQ(TextsAt(v.y_5), c.labels);
  }
}

// 200 samples at 100 per second: each wave's "2s" mark falls on its
// panel's right line (the ground's at the centre, the response's at x_R).
// The label ends clear of that line by half the widest frame line and a
// point (42.5 twips), as the frequency labels end clear of the frame's.
TEST_F(Page, ASecondOnAPanelsRightLineEndsClearOfIt) {
  TransferPageValues v;
  ASSERT_TRUE(PrintTransferFunction(ws, choice, &v));
  std::vector<double> ends;
  for (const TextOp& t : Texts())
    if (std::abs(t.y - (v.y_2 - 240)) < 1e-6 && t.text == QLatin1String("2s")) ends.push_back(t.x + t.w);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_DOUBLE_EQ(ends[0], v.x_c - 42.5);
  EXPECT_DOUBLE_EQ(ends[1], v.x_R - 42.5);
}

// The page states each spectrum's peak and the transfer function's largest
// value within its limits, and leaves the result as the analysis made it.
TEST_F(Page, PeaksAreFoundAgainWithinTheLimitsAndNotKept) {
  TransferResultData& r = ws.transfer.TransferResult;
  r.GroundPeakFreq = r.ResponsePeakFreq = 99;  // the analysis's, over its own range
  r.GroundPeakPower = r.ResponsePeakPower = 1e6f;
  r.TransferValue[13] = 6;  // 24 Hz
  const TransferResultData kept = r;
  struct Case {
    const char *low, *high;
    float peakFreq;
    QString title;
    float transferFreq;
    const char* transferTop;
  } cases[] = {
      {"0", "40", 20, "Radial: 20.00 Hz", 24, "6.0"},   // two equal maxima: the lower frequency
      {"22", "40", 30, "Radial: 30.00 Hz", 24, "6.0"},  // 20 Hz lies outside
      {"20", "30", 20, "Radial: 20.00 Hz", 24, "6.0"},  // a line at the lower limit counts
      {"4", "18", 4, "Radial: 4.00 Hz", 4, "1.0"},      // all equal: the first
      {"0", "20", 20, "Radial: 20.00 Hz", 20, "4.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    Device(false);
    choice.lowText = QString::fromLatin1(c.low);
    choice.highText = QString::fromLatin1(c.high);
    TransferPageValues v;
    ASSERT_TRUE(PrintTransferFunction(ws, choice, &v));
    EXPECT_EQ(v.groundPeakFreq, c.peakFreq);
    EXPECT_EQ(v.responsePeakFreq, c.peakFreq);
    const float power = c.peakFreq == 4 ? 1 : 100;
    EXPECT_EQ(v.groundPeakPower, power);
    EXPECT_EQ(v.responsePeakPower, power);
    EXPECT_EQ(v.transferMaxFreq, c.transferFreq);
    EXPECT_EQ(ws.transfer.TransferLowFreq, QString::fromLatin1(c.low).toInt());
    EXPECT_EQ(ws.transfer.TransferHighFreq, QString::fromLatin1(c.high).toInt());
    EXPECT_EQ(TextsAt(v.y_2 + 240), QStringList({c.title, power == 1 ? "1.00E+00" : "1.00E+02", c.title,
                                                  power == 1 ? "1.00E+00" : "1.00E+02"}));
    EXPECT_EQ(TextsAt(v.y_4 + 240), QStringList({QStringLiteral("%1 Hz").arg(c.transferFreq, 0, 'f', 2),
                                                  QString::fromLatin1(c.transferTop)}));
    EXPECT_EQ(r.GroundPeakFreq, kept.GroundPeakFreq);
    EXPECT_EQ(r.ResponsePeakPower, kept.ResponsePeakPower);
    EXPECT_EQ(r.TransferMaxFreq, kept.TransferMaxFreq);
  }
}

TEST_F(Page, EachColumnShowsItsOwnChannel) {
  choice.groundChannel = 1;    // vertical: 37 counts at 1 in/s per 100 counts
  choice.responseChannel = 0;  // radial: 100 counts at 0.5
  TransferPageValues v;
  ASSERT_TRUE(PrintTransferFunction(ws, choice, &v));
  QStringList left, right;
  for (const TextOp& t : Texts()) {
    if (t.x == v.x_L && t.y >= v.y_0 && t.y < v.y_1) left << t.text;
    if (t.x == v.x_c + 100 && t.y >= v.y_0 && t.y < v.y_1) right << t.text;
  }
  EXPECT_EQ(left, QStringList({"Ground   gnd.dtb   5/8/2026   10:30", "Vertical: 0.3700in/s   9.398mm/s"}));
  EXPECT_EQ(right, QStringList({"Response   resp.dtb   5/7/2026   09:05", "Radial: 0.5000in/s   12.700mm/s"}));
  const QStringList titles = TextsAt(v.y_2 + 240);
  ASSERT_EQ(titles.size(), 4);
  EXPECT_EQ(titles[0], "Vertical: 20.00 Hz");
  EXPECT_EQ(titles[2], "Radial: 20.00 Hz");
}

TEST_F(Page, AWaveWithoutASampleRateGetsNoSecondMarks) {
  ws.transfer.ResponseSampleRate = 0;
  TransferPageValues v;
  ASSERT_TRUE(PrintTransferFunction(ws, choice, &v));
  EXPECT_EQ(TextsAt(v.y_2 - 240), QStringList({"1s", "2s"}));  // the ground's only
}

TEST_F(Page, OnThePrinterEachCallIsOneJobAndAFailureDiscardsIt) {
  struct Case {
    const char* name;
    std::function<void(Page&)> spoil;
    int error;  // 0: the page completes
  } cases[] = {
      {"complete", [](Page&) {}, 0},
      {"limit box", [](Page& p) { p.choice.highText = QStringLiteral("forty"); }, 13},
      {"span", [](Page& p) { p.choice.lowText = QStringLiteral("40"); }, 11},
      {"response peak", [](Page& p) { p.ws.transfer.ResponsePeakCounts[0] = 0; }, 11},
      {"TransferMax", [](Page& p) { p.ws.transfer.TransferResult.TransferMax = 0; }, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Device(true);
    c.spoil(*this);
    sink->ClearLog();
    ws.events.Status.ModeFlag = "x";
    EXPECT_EQ(PrintTransferFunction(ws, choice), c.error == 0);
    if (c.error == 0) {
      EXPECT_EQ(Marks(), std::vector<Mark>({Mark::EndDoc}));
      EXPECT_TRUE(sink->Log().empty());
      EXPECT_EQ(ws.events.Status.ModeFlag, "");
    } else {
      // The job is discarded; the EndDoc after it sends nothing.
      EXPECT_EQ(Marks(), std::vector<Mark>({Mark::KillDoc}));
      ASSERT_EQ(sink->Log().size(), 1u);
      EXPECT_EQ(sink->Log()[0].error, c.error);
    }
  }
}

}  // namespace
}  // namespace quorvane::transfer
