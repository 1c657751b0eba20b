// The wave plot, the calibration panel and the cursor readout.
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <map>
#include <optional>

#include "WindowFixture.h"
#include "shell/Preferences.h"

namespace quorvane::analysiswindow::testing {
namespace {

// Drives the analysis window on an event held in memory and checks what it draws, reports and
// shows as a tooltip. Paints leave JSON records; WavePlot's helpers filter these by operation,
// colour or text, Calibration adds pulses near the end of the event, and Readout sends pointer
// moves. Settings and samples mostly go into the shared workspace before Open, which replaces the
// fixture's window, so a reference from an earlier Open is dead afterwards. Heights are in plot
// units growing upwards, with the shown channels' zero lines at 0, -2, -4 and -6.
class WavePlot : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // No two colours are equal, so a recorded polyline's colour alone tells which trace it is;
    // Traces relies on this.
    auto& c = ws.settings.Colors;
    c.ColorAcoustic = 0x11;
    c.ColorRadial = 0x22;
    c.ColorVertical = 0x33;
    c.ColorTransverse = 0x44;
    c.ColorVS = 0x55;
  }
  static std::vector<QJsonObject> Ops(platform::PictureBox* box, const char* op) {
    std::vector<QJsonObject> out;
    for (const std::string& line : box->Recording()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (o["op"].toString() == QLatin1String(op)) out.push_back(o);
    }
    return out;
  }
  // The polylines of one colour.
  static std::vector<QJsonObject> Traces(platform::PictureBox* box, int colour) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& o : Ops(box, "polyline"))
      if (o["color"].toInt() == colour) out.push_back(o);
    return out;
  }
  // The text items' bottoms (an upward scale: the top less the height).
  static std::map<QString, double> Bottoms(platform::PictureBox* box) {
    // A text drawn twice keeps only its last position. The height counts without its sign: y -1.5
    // with h 0.5 or -0.5 gives a bottom of -2.
    std::map<QString, double> out;
    for (const QJsonObject& o : Ops(box, "text"))
      out[o["text"].toString()] = o["y"].toDouble() - std::fabs(o["h"].toDouble());
    return out;
  }
  static std::map<QString, double> Tops(platform::PictureBox* box) {
    std::map<QString, double> out;
    for (const QJsonObject& o : Ops(box, "text")) out[o["text"].toString()] = o["y"].toDouble();
    return out;
  }
  // Entries follow the channel numbers, not the user's order: acoustic, radial, vertical,
  // transverse, then the vector sum. At least one must be true, or the second loop clears the last
  // box.
  void SetChannels(Standardwave& w, std::array<bool, 5> on) {
    // Check the wanted boxes first, so one always stays checked.
    QCheckBox* boxes[] = {w.Check1, w.Check2, w.Check3, w.Check4, w.Check5};
    for (int k = 0; k < 5; ++k)
      if (on[static_cast<size_t>(k)]) boxes[k]->setChecked(true);
    for (int k = 0; k < 5; ++k)
      if (!on[static_cast<size_t>(k)]) boxes[k]->setChecked(false);
  }
};

TEST_F(WavePlot, TracesStandInTheChannelOrderWithTheirLettersAndTheVectorSumBelow) {
  struct Case {
    std::array<QString, 4> order;
    std::array<bool, 5> boxes;
    float bottom;
    std::map<QString, double> letterBottoms;  // the zero lines
    double vsTop;                             // the "VS" text's top, or 0 for none
  };
  // The third case tells box order and display order apart: the boxes leave out radial, while the
  // order puts vertical first. The remaining bands close up, so V, A and T take 0, -2 and -4 with
  // no gap for radial.
  const Case cases[] = {
      {{"Acoustic", "Radial", "Vertical", "Transverse"},
       {true, true, true, true, true},
       -9.7f,
       {{"A", 0}, {"R", -2}, {"V", -4}, {"T", -6}},
       -8.5},
      {{"Acoustic", "Radial", "Vertical", "Transverse"}, {false, false, false, false, true}, -1.2f, {}, -0.5},
      {{"Vertical", "Acoustic", "Radial", "Transverse"},
       {true, false, true, true, false},
       -5.5f,
       {{"V", 0}, {"A", -2}, {"T", -4}},
       0},
  };
  for (const Case& c : cases) {
    ws.settings.Startup.ChannelOrder = c.order;
    Standardwave& w = Open();
    SetChannels(w, c.boxes);
    EXPECT_FLOAT_EQ(ws.WaveScaleBottom, c.bottom);
    const auto bottoms = Bottoms(w.Picture_WaveForm);
    for (const auto& [letter, zero] : c.letterBottoms) {
      ASSERT_TRUE(bottoms.count(letter)) << letter.toStdString();
      EXPECT_NEAR(bottoms.at(letter), zero, 1e-6) << letter.toStdString();
    }
    const auto tops = Tops(w.Picture_WaveForm);
    EXPECT_EQ(tops.count("VS"), c.vsTop != 0 ? 1u : 0u);
    if (c.vsTop != 0) {
      EXPECT_NEAR(tops.at("VS"), c.vsTop, 1e-6);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
  }
}

TEST_F(WavePlot, EverySampleOfTheWindowIsAVertexScaledToItsBand) {
  // A velocity is counts times the event's scale over 100: -250 * 0.5 / 100 = -1.25 in/s. Vertical
  // and transverse are zeroed at the same sample, so the vector sum there is the radial size
  // alone.
  auto& ev = ws.events.Current;
  ev.SeismicScale = 0.5f;
  ev.EventData(1, 100) = -250;  // -1.25 in/s
  ev.EventData(2, 100) = 0;
  ev.EventData(3, 100) = 0;
  ev.EventData(0, 100) = 400;  // 4 mb
  ws.settings.Startup.UseVS = true;
  Standardwave& w = Open();
  w.Seis_Scale->setText("2.50");  // the plot reads the boxes
  w.Air_Scale->setText("140");    // 2 mb full scale
  w.LeftTime->setText("0.0488");  // sample 50 (49.97)
  w.RightTime->setText("0.1465"); // sample 150 (150.02)
  w.RedrawAnalysis();
  const auto radial = Traces(w.Picture_WaveForm, 0x22);
  ASSERT_EQ(radial.size(), 1u);
  // Every sample from 50 to 150 is a vertex, in order.
  const auto at = [](const QJsonObject& line, double x) {
    std::optional<double> y;
    for (const auto& p : line["points"].toArray())
      if (p.toArray()[0].toDouble() == x) y = p.toArray()[1].toDouble();
    return y;
  };
  std::vector<double> xs;
  for (const auto& p : radial[0]["points"].toArray()) xs.push_back(p.toArray()[0].toDouble());
  // A sample may give several vertices at one x. Only neighbours are merged, so the count of 101
  // (150 - 50 + 1) and the check below also fail if the line turns back to an earlier sample.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  ASSERT_EQ(xs.size(), 101u);
  for (size_t k = 0; k < xs.size(); ++k) EXPECT_EQ(xs[k], 50.0 + static_cast<double>(k));
  EXPECT_NEAR(*at(radial[0], 100), -2 - 0.5, 1e-9);  // the radial band's zero line is -2
  const auto acoustic = Traces(w.Picture_WaveForm, 0x11);
  ASSERT_EQ(acoustic.size(), 1u);
  // 4 mb over a full scale of 2 mb stands 2.0 above the zero line, past the band's edge at 1: the
  // trace is not cut there.
  EXPECT_NEAR(*at(acoustic[0], 100), 2.0, 1e-4);
  // The vector sum of sample 100 is the radial size above its base line.
  const auto vs = Traces(w.Picture_WaveForm, 0x55);
  ASSERT_EQ(vs.size(), 1u);
  EXPECT_NEAR(*at(vs[0], 100), -9 + 0.5, 1e-9);
}

TEST_F(WavePlot, TheTimeGridStepsByTheWindowsLength) {
  struct Case {
    int rate;
    int bound;
    const char* right;
    int step;  // samples between grid lines
  };
  // The spacing follows the window's length, and 0.5000 s itself still gets the finer grid. Just
  // above it, 1024 / 10 = 102.4 rounds to 102 samples; in the last case 16 s at 256 samples a
  // second make 4096.
  const Case cases[] = {
      {1024, 2610, "0.5000", 51},    // 20 a second: 51.2 rounds to 51
      {1024, 2610, "0.5001", 102},   // 10 a second
      {1024, 2610, "2.0000", 256},   // 4 a second
      {256, 25650, "100.0000", 4096},  // one line every 16 s
  };
  for (const Case& c : cases) {
    FillEvent(ws.events.Current, c.bound, c.rate);
    Standardwave& w = Open();
    w.RightTime->setText(c.right);
    w.RedrawAnalysis();
    std::vector<double> xs;
    for (const QJsonObject& o : Ops(w.Picture_WaveForm, "line"))
      if (o["color"].toInt() == 0xC0C0C0) xs.push_back(o["x1"].toDouble());
    ASSERT_GE(xs.size(), 2u) << c.right;
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1] - xs[0], c.step) << c.right;
    // Together these say that the lines fill the window without passing its right edge: for 0.5000
    // s the last stands at 510, and 510 + 51 is beyond 512.
    EXPECT_LE(xs.back(), ws.events.Current.RightSample);
    EXPECT_GT(xs.back() + c.step, ws.events.Current.RightSample);
  }
  // The labels of the first case.
  FillEvent(ws.events.Current);
  Standardwave& w = Open();
  w.RightTime->setText("0.5000");
  w.RedrawAnalysis();
  const auto bottoms = Bottoms(w.Picture_WaveForm);
  for (const char* label : {"0.00s", "0.05s", "0.10s", "0.45s"}) {
    ASSERT_TRUE(bottoms.count(label)) << label;
    EXPECT_NEAR(bottoms.at(label), ws.WaveScaleBottom, 1e-6);
  }
}

// A zoomed window whose last grid line stands near its right edge shows
// that line's time whole, ending at the edge; the others stand at their
// lines.
TEST_F(WavePlot, TheLastTimeLabelOfAZoomedWindowIsWhole) {
  FillEvent(ws.events.Current);
  Standardwave& w = Open();
  w.LeftTime->setText("0.1000");
  w.RightTime->setText("0.6000");
  w.RedrawAnalysis();
  const auto& ev = ws.events.Current;
  // 0.1 * 1024 = 102.4 and 0.6 * 1024 = 614.4 round to these samples. Lines step by 51 from 102,
  // so the tenth step reaches 612, only 2 samples from the edge, and its label has no room to its
  // right.
  ASSERT_EQ(ev.LeftSample, 102);
  ASSERT_EQ(ev.RightSample, 614);
  std::map<QString, platform::TextOp> labels;
  for (const platform::TextOp& t : Texts(w.Picture_WaveForm))
    if (t.text.endsWith('s') && t.text.size() == 5) labels[t.text] = t;
  ASSERT_TRUE(labels.count("0.60s"));
  const platform::TextOp& last = labels.at("0.60s");
  EXPECT_NEAR(last.x + last.w, 614, 1e-6);
  EXPECT_GT(last.x, 612 - last.w);
  EXPECT_NEAR(labels.at("0.10s").x, 102, 1e-6);
  EXPECT_NEAR(labels.at("0.55s").x, 102 + 9 * 51, 1e-6);
}

TEST_F(WavePlot, ABadScaleDrawsNothingAndAZeroScaleStopsWithTheError) {
  Standardwave& w = Open();
  // Opening has already painted, so the record is emptied first; traces left from that paint could
  // otherwise be counted.
  w.Picture_WaveForm->Device().Cls();
  w.Seis_Scale->setText("abc");
  w.Picture_WaveForm_Paint();
  EXPECT_TRUE(Ops(w.Picture_WaveForm, "polyline").empty());
  EXPECT_TRUE(Messages().isEmpty());

  // Text that is no number is refused quietly before anything is drawn. 0 is a number, so the
  // paint starts and fails only at the first seismic trace; acoustic uses the other box and comes
  // first in the order.
  w.Seis_Scale->setText("0");
  w.Picture_WaveForm_Paint();
  EXPECT_EQ(MessageNumbers().size(), 1u);
  // The acoustic trace drawn before the failure stays.
  EXPECT_EQ(Traces(w.Picture_WaveForm, 0x11).size(), 1u);
  EXPECT_TRUE(Traces(w.Picture_WaveForm, 0x22).empty());
  EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(WavePlot, APaintAskedForDuringAYieldRunsAfterAndAClosedWindowEndsQuietly) {
  ws.settings.Startup.UseVS = false;
  Standardwave& w = Open();
  int yields = 0;
  w.yield = [&] {
    if (++yields == 1) w.Picture_WaveForm_Paint();  // merged, runs after
  };
  w.Picture_WaveForm_Paint();
  // Two full paints: five traces each, and the last one's only remain.
  EXPECT_EQ(yields, 2 * 4);
  EXPECT_EQ(Ops(w.Picture_WaveForm, "polyline").size(), 4u);

  // Closing at the first yield ends the paint after the one trace already drawn. The fixture still
  // owns the window after close(), so its picture can be read.
  w.yield = [&] { w.close(); };
  w.Picture_WaveForm->Device().Cls();
  w.Picture_WaveForm_Paint();
  EXPECT_EQ(Ops(w.Picture_WaveForm, "polyline").size(), 1u);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(WavePlot, ColorsOpensThePreferencesOnTheirColourPage) {
  Open();
  bool colours = false;
  onModal = [&](QDialog& d) {
    // isHidden tells a page's own state; isVisible would also need the dialog to be shown, which
    // the fixture's showModal does not do.
    colours = !d.findChild<QWidget*>("FrameColors")->isHidden() && d.findChild<QWidget*>("FrameGeneral")->isHidden();
    return 0;
  };
  ASSERT_TRUE(Item("Menu_PopUpColors")->isEnabled());
  Item("Menu_PopUpColors")->trigger();
  EXPECT_EQ(modals, QStringList{"Preferences"});
  EXPECT_TRUE(colours);
}

// ---- The calibration panel ----

class Calibration : public WavePlot {
 protected:
  // A pulse of `span` counts peak to peak on `channel`.
  void Pulse(int channel, int span) {
    // The pulse fills samples SampleBound - 49 to SampleBound - 10, which is 2561 to 2600 with the
    // default bound: twenty high, then twenty low. An odd span keeps its full size despite the
    // integer division: 47 gives 23 and 23 - 47 = -24.
    auto& ev = ws.events.Current;
    for (int i = 1; i <= 40; ++i) ev.EventData(channel, ev.SampleBound - 50 + i) = i <= 20 ? span / 2 : span / 2 - span;
  }
  QStringList Verdicts(Standardwave& w) {
    QStringList out;
    for (const QJsonObject& o : Ops(w.Picture_Calibration, "text")) out << o["text"].toString();
    return out;
  }
};

TEST_F(Calibration, SizesAndVerdictsIncludeTheirBounds) {
  struct Case {
    bool useValues;
    float seismicScale;
    int16_t acousticDivisor;
    int channel;
    int span;
    const char* text;
  };
  // At scale 1 a span of 47 or 53 counts is 0.47 or 0.53, right on a limit. The quotients used as
  // scales move the same spans just outside: 47 * (0.4699 / 0.47) / 100 = 0.4699 is low.
  const Case cases[] = {
      {true, 1.0f, 1, 1, 50, "Cal 0.50"},
      {false, 1.0f, 1, 1, 47, "Cal OK "},
      {false, 1.0f, 1, 1, 53, "Cal OK "},
      {false, 0.4699f / 0.47f, 1, 1, 47, "Cal Low "},
      {false, 0.5301f / 0.53f, 1, 1, 53, "Cal High "},
      {false, 1.0f, 4, 0, 400, "Cal OK "},
      {false, 1.0f, 1, 0, 400, "Cal High "},
      {true, 1.0f, 4, 0, 400, "Cal 4.00"},
  };
  for (const Case& c : cases) {
    ws.settings.Startup.UseCalValues = c.useValues;
    auto& ev = ws.events.Current;
    ev.SeismicScale = c.seismicScale;
    // The acoustic verdict depends on this divisor: 400 counts pass with 4 and are high with 1.
    // The size shown with 4 is still 400 / 100 = 4.00.
    ev.AcousticDivisor = c.acousticDivisor;
    // Pulses of earlier cases stay in the event, so each case looks only at its own channel's
    // text.
    Pulse(c.channel, c.span);
    Standardwave& w = Open();
    const QStringList texts = Verdicts(w);
    ASSERT_EQ(texts.size(), 4) << texts.join('|').toStdString();
    EXPECT_EQ(texts[c.channel], c.text) << c.span << " on " << c.channel;
  }
}

// Preferences opened from the plot: a new channel order and "Show
// Calibration Values" reach the panel at once, as a window opened with them
// draws it; ticking the other peaks computes the event's own for the pages.
TEST_F(Calibration, PreferencesChangedFromThePlotReachWhatIsDrawnNext) {
  ws.events.Current.SeismicScale = 1.0f;
  Pulse(0, 400);
  Pulse(1, 50);
  ws.settings.Startup.IncludeOtherPeaks = false;
  ws.settings.Startup.UseCalValues = false;
  Standardwave& w = Open();
  ASSERT_FALSE(Verdicts(w).contains("Cal 4.00"));
  onModal = [this](QDialog&) {
    ws.settings.Startup.ChannelOrder = {"Radial", "Acoustic", "Vertical", "Transverse"};
    ws.settings.Startup.UseCalValues = true;
    ws.settings.Startup.IncludeOtherPeaks = true;
    return 0;
  };
  Item("Menu_PopUpColors")->trigger();
  // Copied before window.reset(), which destroys the picture that w refers to.
  const auto shown = Ops(w.Picture_Calibration, "text");
  // Read before the fresh window opens, so these peaks cannot be its doing.
  EXPECT_GT(ws.analysis.PeakDisplacement, 0);
  EXPECT_GT(ws.analysis.PeakAcceleration, 0);
  onModal = nullptr;
  window.reset();
  Standardwave& fresh = Open();
  EXPECT_EQ(shown, Ops(fresh.Picture_Calibration, "text"));
  EXPECT_TRUE(Verdicts(fresh).contains("Cal 4.00"));
}

TEST_F(Calibration, PulsesStandInTheWavePlotsBandsNegated) {
  ws.settings.Startup.ChannelOrder = {"Vertical", "Acoustic", "Radial", "Transverse"};
  ws.events.Current.SeismicScale = 1.0f;
  Pulse(0, 400);
  Pulse(3, 50);
  Standardwave& w = Open();
  // Vertical and radial are switched off, so acoustic moves up to the zero line at 0 and
  // transverse to the one at -2.
  SetChannels(w, {true, false, false, true, false});
  const auto acoustic = Traces(w.Picture_Calibration, 0x11);
  const auto transverse = Traces(w.Picture_Calibration, 0x44);
  ASSERT_EQ(acoustic.size(), 1u);
  ASSERT_EQ(transverse.size(), 1u);
  // Sample 1 of the pulse: +200 counts drawn 2 below the zero line at 0;
  // +25 counts (0.25 in/s) drawn 0.5 below the zero line at -2.
  const auto y1 = [](const QJsonObject& line) {
    for (const auto& p : line["points"].toArray())
      if (p.toArray()[0].toDouble() == 1) return p.toArray()[1].toDouble();
    // A line without a vertex at 1 gives a height far from either expected value, so the checks
    // below fail.
    return 999.0;
  };
  EXPECT_NEAR(y1(acoustic[0]), -2.0, 1e-9);
  EXPECT_NEAR(y1(transverse[0]), -2.5, 1e-9);
  EXPECT_EQ(acoustic[0]["points"].toArray().last().toArray()[0].toDouble(), 40);

  // Only the vector sum: nothing in the panel.
  SetChannels(w, {false, false, false, false, true});
  EXPECT_TRUE(Ops(w.Picture_Calibration, "polyline").empty());
  EXPECT_FLOAT_EQ(ws.WaveScaleBottom, -1.2f);
}

TEST_F(Calibration, ARecordTooShortForAPulseReportsTheSubscriptError) {
  // With a bound of 48 the first pulse sample would be 48 - 50 + 1 = -1, before the start of the
  // record.
  FillEvent(ws.events.Current, 48);
  Standardwave& w = Open();
  ASSERT_FALSE(MessageNumbers().empty());
  EXPECT_TRUE(Ops(w.Picture_Calibration, "polyline").empty());
  EXPECT_FALSE(platform::BusyPointerShown());
}

// A pulse never read is not judged: a record without samples (its read
// failed) and a damaged file whose wave data ends before the pulse say
// "No pulse" on every channel, without an error.
TEST_F(Calibration, APulseNeverReadSaysNoPulse) {
  struct Case {
    const char* what;
    std::function<void(eventfile::CurrentEvent&)> set;
  };
  // A WaveDataEnd of 600 lies well before the pulse's place, which begins at sample 2561 in this
  // record.
  const Case cases[] = {
      {"no samples", [](eventfile::CurrentEvent& e) {
         e.EventData.Clear();
         e.SampleBound = 0;
       }},
      {"wave data ending early", [](eventfile::CurrentEvent& e) { e.WaveDataEnd = 600; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old window goes before its event changes, and the log is emptied so that only this
    // case's messages count. FillEvent then undoes what the previous case did to the event.
    window.reset();
    sink->ClearLog();
    FillEvent(ws.events.Current);
    c.set(ws.events.Current);
    Standardwave& w = Open();
    EXPECT_TRUE(MessageNumbers().empty());
    EXPECT_TRUE(Ops(w.Picture_Calibration, "polyline").empty());
    QStringList texts;
    for (const QJsonObject& o : Ops(w.Picture_Calibration, "text")) texts << o["text"].toString();
    EXPECT_EQ(texts, QStringList(4, QStringLiteral("No pulse")));
  }
}

// ---- The cursor readout ----

class Readout : public WavePlot {
 protected:
  QString Move(Standardwave& w, double x, double y) {
    emit w.Picture_WaveForm->MouseMove(0, 0, x, y);
    return w.Picture_WaveForm->ToolTipText();
  }
};

TEST_F(Readout, TheBandUnderThePointerNamesItsChannelsValue) {
  auto& ev = ws.events.Current;
  ev.SeismicScale = 1.0f;
  ev.EventData(0, 512) = 0;
  ev.EventData(0, 513) = -1;
  // The readout drops the sign: -250 counts at scale 1 read 2.5000 in/s, and times 25.4 that is
  // 63.500 mm/s. With the other two seismic channels at 0 the vector sum reads the same.
  ev.EventData(1, 512) = -250;
  ev.EventData(2, 512) = 0;
  ev.EventData(3, 512) = 0;
  ws.settings.Startup.UseVS = true;
  Standardwave& w = Open();
  struct Case {
    double x, y;
    const char* tip;
  };
  // Bands reach 1 to each side of their zero lines, so -1 touches both acoustic and radial, and
  // -7.5 lies below transverse, which ends at -7. The time is x / 1024: 513 gives 0.50098, shown
  // as 0.5010s.
  const Case cases[] = {
      {512, 0.5, "A: <100 dB (0.5000s)"},
      {513, 0, "A: = 94 dB (0.5010s)"},
      {512, -1, "A: <100 dB (0.5000s)"},  // the boundary: acoustic comes first
      {512, -2.4, "R: = 2.5000 in/s 63.500 mm/s (0.5000s)"},
      {512, -7.5, ""},  // between the last channel and the vector sum
      {512, -9, "VS: = 2.5000 in/s 63.500 mm/s (0.5000s)"},
      {99999, -2, ""},  // outside the samples
  };
  for (const Case& c : cases) EXPECT_EQ(Move(w, c.x, c.y), c.tip) << c.x << "," << c.y;
  EXPECT_EQ(ws.WorkCount, 4);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Readout, TheUsersChannelOrderPlacesTheBands) {
  ws.settings.Startup.ChannelOrder = {"Vertical", "Radial", "Acoustic", "Transverse"};
  // Samples are indexed by channel number whatever the display order: 2 is vertical, here in the
  // top band, and 3 is transverse, in the fourth.
  ws.events.Current.EventData(2, 100) = 100;
  ws.events.Current.EventData(3, 100) = 200;
  ws.settings.Startup.UseVS = true;
  Standardwave& w = Open();
  EXPECT_TRUE(Move(w, 100, 0).startsWith("V: = 1.0000 in/s"));
  EXPECT_TRUE(Move(w, 100, -2).startsWith("R: "));
  EXPECT_TRUE(Move(w, 100, -4.5).startsWith("A: "));
  EXPECT_TRUE(Move(w, 100, -6).startsWith("T: = 2.0000 in/s"));
  EXPECT_TRUE(Move(w, 100, -9).startsWith("VS: "));
}

TEST_F(Readout, ABadScaleBoxStopsTheReadoutAndTheRectangle) {
  Standardwave& w = Open();
  // Made while both scales are good, this move leaves 100 as the starting x of the rectangle
  // dragged below.
  emit w.Picture_WaveForm->MouseMove(0, 0, 100, 0.5);
  w.Air_Scale->setText("x");
  EXPECT_EQ(Move(w, 200, 0.5), "");
  emit w.Picture_WaveForm->MouseMove(1, 0, 900, -3);
  EXPECT_EQ(w.Shape1().Width, 0);
  w.Air_Scale->setText("140");
  emit w.Picture_WaveForm->MouseMove(1, 0, 900, -3);
  // 900 - 100: the move to 200 under the bad scale did not shift the start, or the width would be
  // 700.
  EXPECT_EQ(w.Shape1().Width, 800);
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
