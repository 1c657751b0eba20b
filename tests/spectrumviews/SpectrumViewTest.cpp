// The FFT command, the spectrum set-up, the graph and its readout.
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>

#include "SpectrumFixture.h"

namespace quorvane::spectrumviews::testing {
namespace {

using namespace analysiswindow;

// Drives the spectrum view through the real window and judges it by the recorded drawing, the
// settings and the messages. The first tests start the FFT command from several views and look at
// the window it leaves. The SpectrumGraph tests then replace the computed spectra with made ones,
// set options and band boxes, and call DrawFFT, so labels, curves and peaks can be worked out by
// hand. The readout tests build on that: ShowFFTData reads the graph drawn last, so a drawing has
// to come first.
TEST_F(SpectrumTest, TheFFTCommandSplitsTheWindowAndDrawsOneGraphPerChannel) {
  Standardwave& w = OpenSpectrum();
  EXPECT_EQ(ws.ProcessType, ptFFT);
  EXPECT_EQ(ws.status->Text(), "FFT");
  const TwipsRect wave = w.Geometry("Picture_WaveForm");
  const TwipsRect data = w.Geometry("Picture_DataValues");
  // The two pictures share the height equally, with the data picture directly below the wave plot.
  EXPECT_DOUBLE_EQ(data.height, wave.height);
  EXPECT_DOUBLE_EQ(data.top, wave.top + wave.height);
  EXPECT_TRUE(w.FrameAnalysis->isVisible());
  EXPECT_TRUE(w.LowHz->isVisible());
  EXPECT_FALSE(w.LeftTime->isVisible());
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_EQ(w.FrameAnalysis->title(), "Analysis Type");
  EXPECT_EQ(w.OptionAnalysis[1]->text(), "Power");
  EXPECT_FALSE(w.OptionAnalysis[2]->isVisible());
  // The bars: the lower one from 25 down to 0 on the linear axis.
  EXPECT_EQ(w.VscrollFrequency[0]->Min(), 25);
  EXPECT_EQ(w.VscrollFrequency[0]->Max(), 0);
  EXPECT_EQ(w.VscrollFrequency[1]->Min(), 250);
  EXPECT_EQ(w.VscrollFrequency[1]->Max(), 50);
  EXPECT_EQ(w.LowHz->text(), "0");
  EXPECT_EQ(w.UpHz->text(), "100");
  EXPECT_EQ(ws.events.Status.CallerTag, "");

  const QStringList texts = Strings(w.Picture_DataValues);
  EXPECT_EQ(texts.first(), "Fourier Analysis (Amplitude Spectrum - Box Window)");
  EXPECT_EQ(texts.count("Frequency (Hz)"), 4);
  // The count is the number of graphs drawn, negated: -4 here, -1 with one channel left, 0 with
  // none.
  EXPECT_EQ(ws.TraceCount, -4);
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.25f);
  EXPECT_EQ(ws.settings.Analysis.FFTLowFreq, 0);
  EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 100);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SpectrumTest, TheWavePlotRepaintedAfterTheSplitKeepsItsBandsAndTheGraphItsCount) {
  ws.settings.Startup.UseVS = true;
  Standardwave& w = OpenSpectrum();
  ASSERT_TRUE(Settled(w));  // the pictures' repaint at their new size
  // Narrowing the window by 40 pixels forces a second repaint. The wave plot paints again while
  // the spectrum is shown and must not replace the graph's trace count with its own.
  w.resize(w.width() - 40, w.height());
  ASSERT_TRUE(Settled(w));
  EXPECT_FLOAT_EQ(ws.WaveScaleBottom, -9.7f);
  EXPECT_EQ(ws.TraceCount, -4);
}

TEST_F(SpectrumTest, SettingsOtherThanTheTwoWordsAreShownAndStoredAsTheFirst) {
  ws.settings.Analysis.FFTType = "";
  // The words are compared with case: "linear" is not "Linear", so the axis falls back to the
  // first option, logarithmic.
  ws.settings.Analysis.FFTFrequencyAxis = "linear";
  ws.settings.Analysis.FFTAmplitudeAxis = "x";
  // The fallback axis is logarithmic, and a lower bound of 0 is refused there with message 1618.
  ws.settings.Analysis.FFTLowFreq = 1;
  Standardwave& w = OpenSpectrum();
  EXPECT_EQ(ws.settings.Analysis.FFTType, "Amplitude");
  EXPECT_EQ(ws.settings.Analysis.FFTFrequencyAxis, "Logarithmic");
  EXPECT_EQ(ws.settings.Analysis.FFTAmplitudeAxis, "Scaled");
  EXPECT_TRUE(w.OptionAnalysis[0]->isChecked());
  EXPECT_TRUE(w.OptionFrequencyAxis[0]->isChecked());
  EXPECT_TRUE(w.OptionAmplitudeAxis[0]->isChecked());
}

TEST_F(SpectrumTest, TheStatusPanelAndTheSetUpFollowTheViewTheCommandStartsFrom) {
  Standardwave& w = Open();
  int converted = 0, overlays = 0;
  // Counters replace the two procedures, so the cases can start from modes whose views were never
  // opened.
  w.Procedures().Do_Convert_FFT = [&] { ++converted; };
  w.Procedures().DrawOverlayFFT = [&] { ++overlays; };
  struct Case {
    int mode;
    bool menu;
    QString status;
    int converted;
    int after;
  };
  // From displacement or acceleration the command calls Do_Convert_FFT once and leaves ProcessType
  // alone. From the two FFT modes it converts nothing and goes to ptFFT. The menu item and the
  // button are both used to start it.
  const Case cases[] = {
      {ptDisplacement, false, "Displacement FFT", 1, ptDisplacement},
      {ptAccelerationCurves, true, "Acceleration FFT", 1, ptAccelerationCurves},
      {ptDisplacementFFT, false, "FFT", 0, ptFFT},
      {ptCompareFFT, true, "FFT", 0, ptFFT},
  };
  for (const Case& c : cases) {
    converted = 0;
    // The mode is written directly because the cases share one window, and each command may have
    // changed it.
    ws.ProcessType = static_cast<int16_t>(c.mode);
    if (c.menu)
      Item("Menu_Analyses_FFT")->trigger();
    else
      Click("Command_FFT");
    EXPECT_EQ(ws.status->Text(), c.status) << c.mode;
    EXPECT_EQ(converted, c.converted) << c.mode;
    EXPECT_EQ(ws.ProcessType, c.after) << c.mode;
  }
  EXPECT_FALSE(w.Control("Command_List")->isEnabled());
}

TEST_F(SpectrumTest, AWindowTheTransformRefusesShowsTheMessageAndLeavesTheViewAsItWas) {
  analysiswindow::testing::FillEvent(ws.events.Current, 20000, 1024);
  Standardwave& w = Open();
  const double height = w.Geometry("Picture_WaveForm").height;
  // Sample 19000 at 1024/s is about 18.55 s, so the selection covers most of the 20000 samples,
  // more than the transform accepts.
  ws.events.Current.RightSample = 19000;
  w.RightTime->setText("18.5");
  Click("Command_FFT");
  EXPECT_EQ(ws.ProcessType, ptStandard);
  EXPECT_EQ(Messages().size(), 1);
  // A refusal may leave nothing of the set-up behind: the picture keeps its full height, the time
  // boxes stay visible and no spectrum size is stored.
  EXPECT_DOUBLE_EQ(w.Geometry("Picture_WaveForm").height, height);
  EXPECT_FALSE(w.FrameMessage->isVisible());
  EXPECT_TRUE(w.LeftTime->isVisible());
  EXPECT_EQ(ws.analysis.FFTSize, 0);
  EXPECT_EQ(ws.events.Status.CallerTag, "");
}

// Graphs over spectra made to order: 2048 points at 1024/s, two bins a
// hertz.
class SpectrumGraph : public SpectrumTest {
 protected:
  // Opens the view first, because the FFT command computes spectra of its own that would replace
  // the made ones. Bin i of channel c then holds (c + 1) x (i mod 50): channel 1 has 98 at bin 49
  // and 0 at bin 50. The band is typed but not drawn, so callers draw next. Clearing the log drops
  // messages from the set-up.
  Standardwave& Ready(const char* low, const char* high, bool linear = true) {
    Standardwave& w = OpenSpectrum();
    SetSpectra(2048, [](int c, int i) { return static_cast<float>((c + 1) * (i % 50)); });
    w.OptionFrequencyAxis[linear ? 1 : 0]->setChecked(true);
    w.LowHz->setText(low);
    w.UpHz->setText(high);
    sink->ClearLog();
    return w;
  }
  void Draw(Standardwave& w) { w.Procedures().DrawFFT(); }
  // The labels on the first graph's frequency axis and their centres.
  std::vector<std::pair<QString, double>> AxisLabels(Standardwave& w) {
    std::vector<std::pair<QString, double>> labels;
    const auto texts = TextOps(w.Picture_DataValues);
    // The first graph's labels lie between its "Acoustic" caption and its "Frequency" caption.
    // This needs a channel order that starts with Acoustic; texts at heights other than 0 are
    // passed over.
    bool firstGraph = false;
    for (const QJsonObject& t : texts) {
      const QString s = t["text"].toString();
      if (s == "Acoustic") firstGraph = true;
      if (s.startsWith("Frequency")) break;
      if (firstGraph && t["y"].toDouble() == 0) labels.emplace_back(s, CentreX(t));
    }
    return labels;
  }
};

TEST_F(SpectrumGraph, TheFrequencyAxisHasFiveLinearLabelsOrTheDecadesInsideTheBand) {
  struct Case {
    const char* low;
    const char* high;
    bool linear;
    std::vector<std::pair<QString, double>> labels;
  };
  // Labels are listed in drawing order: on the logarithmic axis both ends come first, then the
  // decades strictly between them. For 5 to 250 Hz, 10 stands at log10(10/5) / log10(250/5), about
  // 0.18, and 100 at about 0.77. Equal bounds give just the two end labels.
  const Case cases[] = {
      {"0", "100", true, {{"0", 0}, {"25", 0.25}, {"50", 0.5}, {"75", 0.75}, {"100", 1}}},
      {"1", "100", false, {{"1", 0}, {"100", 1}, {"10", 0.5}}},
      {"5", "250", false, {{"5", 0}, {"250", 1}, {"10", std::log10(2) / std::log10(50)}, {"100", std::log10(20) / std::log10(50)}}},
      {"7", "7", true, {{"7", 0}, {"7", 1}}},
  };
  for (const Case& c : cases) {
    Standardwave& w = Ready(c.low, c.high, c.linear);
    Draw(w);
    const auto labels = AxisLabels(w);
    ASSERT_EQ(labels.size(), c.labels.size()) << c.low << "-" << c.high;
    for (size_t k = 0; k < labels.size(); ++k) {
      EXPECT_EQ(labels[k].first, c.labels[k].first);
      EXPECT_NEAR(labels[k].second, c.labels[k].second, 1e-9) << labels[k].first.toStdString();
    }
    // Ready opens a window for the next case, so this one goes first; w is invalid from here on.
    window.reset();
  }
}

// The band is drawn in whole hertz, and the boxes then state it: the same
// for either separator.
TEST_F(SpectrumGraph, ABandTypedWithAFractionIsShownAsTheWholeHertzDrawn) {
  struct Case {
    const char* low;
    const char* high;
    const char* lowShown;
    const char* highShown;
  };
  // Halves go to the even whole number: 2.5 becomes 2, 3.5 becomes 4 and 99.5 becomes 100.
  const Case cases[] = {
      {"2", "100", "2", "100"}, {"2.5", "100", "2", "100"}, {"2,5", "100", "2", "100"}, {"2", "99,5", "2", "100"},
      {"3,5", "99.5", "4", "100"},
  };
  for (const Case& c : cases) {
    Standardwave& w = Ready(c.low, c.high);
    // Leaving the upper box is what reads the band and draws here; the test does not call Draw
    // itself.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.UpHz, &leave);
    const std::string what = std::string(c.low) + " " + c.high;
    EXPECT_TRUE(Messages().isEmpty()) << what;
    EXPECT_EQ(w.LowHz->text(), c.lowShown) << what;
    EXPECT_EQ(w.UpHz->text(), c.highShown) << what;
    // What the spectrum page and the peak search take.
    EXPECT_EQ(QString::number(ws.settings.Analysis.FFTLowFreq), c.lowShown) << what;
    EXPECT_EQ(QString::number(ws.settings.Analysis.FFTHighFreq), c.highShown) << what;
    const auto labels = AxisLabels(w);
    ASSERT_FALSE(labels.empty()) << what;
    EXPECT_EQ(labels.front().first, c.lowShown) << what;
    EXPECT_EQ(labels.back().first, c.highShown) << what;
    window.reset();
  }
}

TEST_F(SpectrumGraph, TheCurveHasOneSegmentPerBinFromTheOriginAndNoneForEqualBounds) {
  Standardwave& w = Ready("10", "20");
  // Each channel box draws the view again, from the bars.
  for (QCheckBox* box : {w.Check1, w.Check3, w.Check4}) box->setChecked(false);
  SetSpectra(2048, [](int c, int i) { return static_cast<float>((c + 1) * (i % 50)); });
  // The redraws above put the bars' band back, so the boxes are typed again before drawing.
  w.LowHz->setText("10");
  w.UpHz->setText("20");
  Draw(w);
  const auto lines = Ops(w.Picture_DataValues, "polyline");
  ASSERT_EQ(lines.size(), 1u);
  const QJsonArray points = lines[0]["points"].toArray();
  // The origin, then bins 20 to 40.
  ASSERT_EQ(points.size(), 22);
  // The first two points share x = 0, so the curve rises straight up from the axis to its first
  // bin. From there point k is bin 19 + k: point 11 is bin 30 and point 21 is bin 40.
  EXPECT_DOUBLE_EQ(points[0].toArray()[0].toDouble(), 0);
  EXPECT_DOUBLE_EQ(points[1].toArray()[0].toDouble(), 0);
  EXPECT_DOUBLE_EQ(points[21].toArray()[0].toDouble(), 1);
  // Radial's band peak is bin 40 (value 2 x 40): bin 30 is 60 / 80.
  EXPECT_NEAR(points[11].toArray()[0].toDouble(), 0.5, 1e-9);
  EXPECT_NEAR(points[11].toArray()[1].toDouble(), 0.75, 1e-6);
  EXPECT_DOUBLE_EQ(points[21].toArray()[1].toDouble(), 1);
  EXPECT_EQ(ws.TraceCount, -1);

  // Both bounds are now 20 Hz. That is a valid band, so no message appears, but there is no width
  // to draw a curve over.
  w.LowHz->setText("20");
  Draw(w);
  EXPECT_TRUE(Ops(w.Picture_DataValues, "polyline").empty());
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SpectrumGraph, TheGraphsStandInTheChannelOrderAndOnlyTheTitleWithoutChannels) {
  ws.settings.Startup.ChannelOrder = {"Vertical", "Radial", "Acoustic", "Transverse"};
  Standardwave& w = Ready("0", "100");
  w.Check2->setChecked(false);
  Draw(w);
  QStringList captions;
  for (const QString& s : Strings(w.Picture_DataValues))
    if (s == "Acoustic" || s == "Radial" || s == "Vertical" || s == "Transverse") captions << s;
  // Check2 belongs to Radial; the other three keep their configured order and close the gap.
  EXPECT_EQ(captions, QStringList({"Vertical", "Acoustic", "Transverse"}));
  EXPECT_EQ(ws.TraceCount, -3);

  for (QCheckBox* b : {w.Check1, w.Check3, w.Check4}) b->setChecked(false);
  Draw(w);
  EXPECT_EQ(Strings(w.Picture_DataValues), QStringList({"Fourier Analysis (Amplitude Spectrum - Box Window)"}));
  EXPECT_EQ(ws.TraceCount, 0);
}

TEST_F(SpectrumGraph, ABandCheckThatFailsChangesNothing) {
  Standardwave& w = Ready("0", "100");
  Draw(w);
  const auto before = w.Picture_DataValues->Recording();
  struct Case {
    const char* low;
    const char* high;
    bool linear;
    int text;
  };
  // In turn: lower bound above the upper, upper bound above half the rate of 1024/s, lower box not
  // a number, upper box empty, and a logarithmic axis starting at 0.
  const Case cases[] = {{"60", "50", true, 1616}, {"0", "513", true, 1617}, {"x", "50", true, 1614},
                        {"1", "", true, 1615},    {"0", "100", false, 1618}};
  for (const Case& c : cases) {
    sink->ClearLog();
    w.OptionFrequencyAxis[c.linear ? 1 : 0]->setChecked(true);
    w.LowHz->setText(c.low);
    w.UpHz->setText(c.high);
    Draw(w);
    EXPECT_EQ(MessageNumbers(), std::vector<int>{c.text});
    // An identical recording shows that the check comes before the picture is cleared. The stored
    // band likewise stays at the 0 to 100 of the first drawing.
    EXPECT_EQ(w.Picture_DataValues->Recording(), before);
    EXPECT_EQ(ws.settings.Analysis.FFTLowFreq, 0);
    EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 100);
  }
  EXPECT_EQ(w.LowHz->text(), "1");  // after 1618
  sink->ClearLog();
  // The logarithmic axis is still chosen from the last case, so this passes only because the lower
  // box now holds 1.
  w.UpHz->setText("512");  // exactly half the rate passes
  Draw(w);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SpectrumGraph, RelativeScalesTheSeismicGraphsToTheLargestSeismicPeakOfTheBandDrawn) {
  ws.settings.Analysis.FFTAmplitudeAxis = "Relative";
  Standardwave& w = Ready("0", "100");
  // Transverse has the largest peak (4 x 49); narrowed to 0..10 Hz
  // (bins 0..20) it is 4 x 20.
  w.UpHz->setText("10");
  Draw(w);
  QStringList tops;
  for (const QJsonObject& t : TextOps(w.Picture_DataValues))
    if (t["y"].toDouble() == 1.1) tops << t["text"].toString();
  // The labels at height 1.1 are the graphs' top values. Acoustic keeps its own peak, 1 x 20,
  // while the three seismic graphs share Transverse's 4 x 20.
  EXPECT_EQ(tops, QStringList({"2.00E+01", "8.00E+01", "8.00E+01", "8.00E+01"}));
  // The stored peak follows the band: over 0 to 100 Hz it would be 4 x 49 = 196.
  EXPECT_FLOAT_EQ(ws.analysis.AnalysisPeaks[3], 80.0f);

  // The power spectrum prints the squares.
  w.OptionAnalysis[1]->setChecked(true);
  Draw(w);
  tops.clear();
  for (const QJsonObject& t : TextOps(w.Picture_DataValues))
    if (t["y"].toDouble() == 1.1) tops << t["text"].toString();
  // The acoustic peak of 20 squared is 400.
  EXPECT_EQ(tops.first(), "4.00E+02");
  EXPECT_EQ(Strings(w.Picture_DataValues).first(), "Fourier Analysis (Power Spectrum - Box Window)");
}

TEST_F(SpectrumGraph, ThePeakLineIsPrintedOnlyForAFrequencyAboveZero) {
  // The acoustic channel never triggered: it has no spectrum and no peak.
  ws.events.Current.PeakCounts[0] = 0;
  Standardwave& w = OpenSpectrum();
  w.Procedures().DrawFFT();
  const QStringList texts = Strings(w.Picture_DataValues);
  // The filter's leading space picks out the peak lines, since the axis caption "Frequency (Hz)"
  // has a bracket before Hz. Three lines for four channels means the acoustic one is left out.
  EXPECT_EQ(texts.filter(" Hz").size(), 3) << texts.join("|").toStdString();
}

TEST_F(SpectrumGraph, LeavingTheUpperBoxRedrawsTheGraphOfTheViewShown) {
  Standardwave& w = Ready("0", "100");
  int curves = 0, responses = 0;
  w.Procedures().DrawCurves = [&] { ++curves; };
  w.Procedures().DrawResponse = [&] { ++responses; };
  w.UpHz->setText("50");
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w.UpHz, &leave);
  // DrawFFT is not replaced by a counter, so the stored 50 shows that it ran.
  EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 50);
  ws.ProcessType = ptResponseSpectra;
  QApplication::sendEvent(w.UpHz, &leave);
  ws.ProcessType = ptStandard;
  QApplication::sendEvent(w.UpHz, &leave);
  // The standard view redraws nothing when the box is left, and the response view calls
  // DrawResponse once.
  EXPECT_EQ(curves, 0);
  EXPECT_EQ(responses, 1);
}

TEST_F(SpectrumGraph, AnOptionClickStoresTheEnglishWordAndDrawsAgain) {
  ws.strings.SetLanguageOffset(LanguageOffsetOf(Language::French));
  // The band starts at 1 Hz so that the later switch to the logarithmic axis is not refused.
  Standardwave& w = Ready("1", "100");
  saved.clear();
  // A click runs the option's handler, which setChecked does not, so these three store their words
  // in click order. The words stay English although the window runs in French.
  Find<QRadioButton>("OptionAmplitudeAxis_1")->click();
  Find<QRadioButton>("OptionAnalysis_1")->click();
  Find<QRadioButton>("OptionFrequencyAxis_0")->click();
  EXPECT_EQ(saved, QStringList({"FFT/AmplitudeAxis=Relative", "FFT/FFTType=Power", "FFT/FrequencyAxis=Logarithmic"}));
  EXPECT_EQ(ws.settings.Analysis.FFTAmplitudeAxis, "Relative");
  // The lower bar now ends at 1 instead of the linear axis's 0, which keeps 0 Hz out of reach.
  EXPECT_EQ(w.VscrollFrequency[0]->Max(), 1);
  // The last drawing: relative power on the logarithmic axis.
  QStringList tops;
  for (const QJsonObject& t : TextOps(w.Picture_DataValues))
    if (t["y"].toDouble() == 1.1) tops << t["text"].toString();
  EXPECT_EQ(tops.size(), 4);
  EXPECT_TRUE(tops.first().contains("E+"));
  // Setting an option from code runs nothing.
  saved.clear();
  w.OptionAmplitudeAxis[0]->setChecked(true);
  EXPECT_TRUE(saved.isEmpty());
}

// The readout over the graph drawn last.
class SpectrumReadoutTest : public SpectrumGraph {
 protected:
  // X is in the picture's base scale, where columns are 1 wide and start 1.25 apart. An empty text
  // means the readout shows nothing there.
  QString At(Standardwave& w, float X) {
    w.Procedures().ShowFFTData(X);
    return w.Picture_DataValues->ToolTipText();
  }
};

TEST_F(SpectrumReadoutTest, ItReadsFrequencyAndValueOfTheColumnUnderThePointer) {
  Standardwave& w = Ready("1", "100");
  // Every channel's band peak is 49 x (c + 1).
  Draw(w);
  // Radial is the second column (1.25 to 2.25); its middle is 50.5 Hz,
  // line 101 (value 2 x 1).
  EXPECT_EQ(At(w, 1.75f), QString("Frequency = 50.50  Value = %1").arg(shell::ScreenFormat(2.0 / 98, "0.00")));
  // The column's left edge is 1 Hz, bin 2, with value 2 x 2: 4 / 98 rounds to 0.04. At the right
  // edge bin 200 holds 0.
  EXPECT_EQ(At(w, 1.25f), "Frequency = 1.00  Value = 0.04");
  EXPECT_EQ(At(w, 2.25f), "Frequency = 100.00  Value = 0.00");
  // 1.1 falls in the gap between the first two columns and -0.1 lies left of the first.
  EXPECT_EQ(At(w, 1.1f), "");
  EXPECT_EQ(At(w, -0.1f), "");
  // The readout sets the base scale again.
  EXPECT_DOUBLE_EQ(w.Picture_DataValues->Device().ScaleLeft(), -0.15);

  // Logarithmic axis: the middle of 1..100 Hz is 10 Hz, line 20.
  w.OptionFrequencyAxis[0]->setChecked(true);
  Draw(w);
  // The acoustic value at bin 20 is 20 of a peak of 49, or 0.41.
  EXPECT_EQ(At(w, 0.5f), "Frequency = 10.00  Value = 0.41");

  // A typed but undrawn band does not change what the readout reads.
  w.LowHz->setText("abc");
  EXPECT_EQ(At(w, 0.5f), "Frequency = 10.00  Value = 0.41");
}

TEST_F(SpectrumReadoutTest, RelativePowerIsTheSquareInScientificFormAndAScaledZeroPeakShowsNothing) {
  ws.settings.Analysis.FFTAmplitudeAxis = "Relative";
  Standardwave& w = Ready("0", "100");
  w.OptionAnalysis[1]->setChecked(true);
  Draw(w);
  // The acoustic column's right edge (x = 1 of the relative scale): 100 Hz,
  // line 200, value 0 -> 0; at 24.5 Hz line 49, value 49.
  EXPECT_EQ(At(w, 0.245f), "Frequency = 24.50  Value = 2.40E+03");

  ws.settings.Analysis.FFTAmplitudeAxis = "Scaled";
  SetSpectra(2048, [](int c, int i) { return c == 0 ? 0.0f : static_cast<float>(i % 50); });
  Draw(w);
  // A scaled value would be divided by the acoustic peak, which is 0 here, so the readout stays
  // empty.
  EXPECT_EQ(At(w, 0.5f), "");
  // Radial at 50 Hz reads bin 100, whose value is also 0, but its peak is 49, so a text still
  // appears.
  EXPECT_FALSE(At(w, 1.75f).isEmpty());
}

}  // namespace
}  // namespace quorvane::spectrumviews::testing
