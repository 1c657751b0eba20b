/*
 * Computes the spectra of one event or of a compared pair, draws them and answers the pointer with
 * a readout. InstallSpectrum puts one shared SpectrumViews into the window's procedure entries. A
 * command sets the options, computes under the busy frame and then switches the controls; drawing
 * checks the band, finds the peaks within it and passes everything to DrawSpectrumGraph. The
 * single-event drawing leaves its layout in state_, in which the readout measures the pointer, so
 * there is no readout before such a drawing. An option click stores the choice and goes through
 * the draw entries again.
 */
#include "spectrumviews/SpectrumView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "analysis/Spectrum.h"
#include "analysiswindow/Standardwave.h"
#include "analysiswindow/ViewProcedures.h"
#include "analysiswindow/ViewSetup.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "spectrumviews/SpectrumGraph.h"

namespace quorvane::spectrumviews {

namespace {

using analysiswindow::Band;
using analysiswindow::BandControls;
using analysiswindow::Standardwave;
namespace aw = analysiswindow;

enum SpectrumText : int {
  kTextAnalysisType = 1253,
  kTextFrequencyAxis = 1254,
  kTextAmplitudeAxis = 1255,
  kTextAmplitude = 1258,
  kTextPower = 1259,
  kTextLogarithmic = 1260,
  kTextLinear = 1261,
  kTextDisplacement = 1274,
  kTextAcceleration = 1275,
  kTextCompareFFTs = 1287,
  kTextFrequencyWord = 1642,
  kTextFrequencyAxisTitle = 3624,
};

// In twips. It serves both as the analysis frame's height and as the step down to the frequency
// frame, so the two frames touch without a gap.
constexpr double kFrameAnalysisHeight = 735;

float PeakOf(const analysis::Row<float>& row, int c) { return row.Inside(c) ? row[c] : 0.0f; }

std::array<float, 4> Peaks(const analysis::Row<float>& row) {
  return {PeakOf(row, 0), PeakOf(row, 1), PeakOf(row, 2), PeakOf(row, 3)};
}

// Which graph of the spectrum views a drawing is.
enum class Graph { Event, First, Second };

// The state the views keep for one window.
struct SpectrumState {
  SpectrumLayout layout;  // of the last DrawFFT that drew
  // A comparison draws its two graphs on one check of the band: the first
  // graph's check stands for the second that follows it.
  bool pairOpen = false;
  aw::BandControls::Checked pairCheck;
};

class SpectrumViews {
 public:
  SpectrumViews(Standardwave& w, aw::ViewProcedures& p) : w_(w), p_(p), ws_(w.Ws()) {}

  void Install(const std::shared_ptr<SpectrumViews>& self);

 private:
  void FFTCommand(bool fromMenu);
  void DoFFT();
  void DoCompareFFT();
  void Draw(Graph graph);
  void ShowFFTData(float X);
  void UpperBoxLeft();
  void AmplitudeAxisClick(int i);
  void AnalysisClick(int i);
  void FrequencyAxisClick(int i);
  // Stores a spectrum choice and draws the view's graphs again.
  void StoreAndRedraw(QString& field, const char* key, const QString& value);

  // The common part of the two set-ups before the computation: frames,
  // options, settings and bars.
  void PrepareOptions(bool comparison);
  // Runs the computation under the busy frame; false after a refusal.
  bool Compute(bool comparison);
  void ShowViewControls(int16_t mode);
  std::optional<Band> CheckBand(Graph graph);

  bool Linear() const { return w_.OptionFrequencyAxis[1]->isChecked(); }
  bool Logarithmic() const { return w_.OptionFrequencyAxis[0]->isChecked(); }
  bool AmplitudeShown() const { return w_.OptionAnalysis[0]->isChecked(); }
  std::array<bool, 4> Shown() const {
    return {w_.Check1->isChecked(), w_.Check2->isChecked(), w_.Check3->isChecked(), w_.Check4->isChecked()};
  }

  Standardwave& w_;
  aw::ViewProcedures& p_;
  shell::Workspace& ws_;
  SpectrumState state_;
};

// `self` must own this very object: the entries capture it, and that keeps the views alive after
// InstallSpectrum returns.
void SpectrumViews::Install(const std::shared_ptr<SpectrumViews>& self) {
  // The entries own the views; the box's watch only looks at them.
  p_.Command_FFT_Click = [self] { self->FFTCommand(false); };
  p_.Menu_Analyses_FFT_Click = [self] { self->FFTCommand(true); };
  p_.Do_FFT = [self] { self->DoFFT(); };
  p_.DrawFFT = [self] { self->Draw(Graph::Event); };
  p_.Do_Compare_FFT = [self] { self->DoCompareFFT(); };
  p_.ComputeCompareFFT = [self] { self->Compute(true); };
  p_.DrawFirstFFT = [self] { self->Draw(Graph::First); };
  p_.DrawSecondFFT = [self] { self->Draw(Graph::Second); };
  p_.ShowFFTData = [self](float& X) { self->ShowFFTData(X); };
  // The option buttons in the spectrum modes; other modes keep the
  // handler another view installed.
  const auto chain = [self](std::function<void(int)>& entry, void (SpectrumViews::*own)(int), auto spectrumMode) {
    // The capture `other = entry` copies the handler present now, before the assignment replaces
    // it, so a view installed earlier still gets its clicks. The mode is read at the click, not at
    // installation.
    entry = [self, own, spectrumMode, other = entry](int i) {
      if (spectrumMode(self->ws_.ProcessType))
        ((*self).*own)(i);
      else if (other)
        other(i);
    };
  };
  const auto anySpectrum = [](int mode) {
    return mode == aw::ptFFT || mode == aw::ptCompareFFT || mode == aw::ptDisplacementFFT ||
           mode == aw::ptAccelerationFFT;
  };
  chain(p_.OptionAmplitudeAxis_Click, &SpectrumViews::AmplitudeAxisClick, anySpectrum);
  chain(p_.OptionAnalysis_Click, &SpectrumViews::AnalysisClick, anySpectrum);
  chain(p_.OptionFrequencyAxis_Click, &SpectrumViews::FrequencyAxisClick, anySpectrum);
  aw::WatchUpperBandBox(w_, [weak = std::weak_ptr<SpectrumViews>(self)] {
    if (const auto views = weak.lock()) views->UpperBoxLeft();
  });
}

void SpectrumViews::FFTCommand(bool fromMenu) {
  const int mode = ws_.ProcessType;
  QString status = QStringLiteral("FFT");
  if (mode == aw::ptDisplacement || mode == aw::ptDisplacementCurves)
    status = ws_.Text(kTextDisplacement) + QStringLiteral(" FFT");
  else if (mode == aw::ptAcceleration || mode == aw::ptAccelerationCurves)
    status = ws_.Text(kTextAcceleration) + QStringLiteral(" FFT");
  ws_.Activity(status);
  w_.SetCommandEnabled(QStringLiteral("Command_List"), false);
  // The menu compares only in ptCompareWaves itself, the button in that mode and in all modes
  // numbered above it, so the numeric order of the modes matters here. The test stands before the
  // displacement and acceleration one and therefore wins where both would hold.
  if (fromMenu ? mode == aw::ptCompareWaves : mode >= aw::ptCompareWaves) {
    if (fromMenu) ws_.Activity(ws_.Text(kTextCompareFFTs));
    DoCompareFFT();
  } else if (mode == aw::ptDisplacement || mode == aw::ptAcceleration || mode == aw::ptDisplacementCurves ||
             mode == aw::ptAccelerationCurves) {
    if (p_.Do_Convert_FFT) p_.Do_Convert_FFT();
  } else {
    DoFFT();
  }
}

void SpectrumViews::PrepareOptions(bool comparison) { PrepareSpectrumOptions(w_, comparison); }

bool SpectrumViews::Compute(bool comparison) {
  w_.SetFullScales();
  w_.TakeTimeWindow();
  auto& st = ws_.events.Status;
  analysis::AnalysisResult& r = ws_.analysis;
  // Kept for a refused run: ShowSpectrumReadout compares FFTSize with the size of the drawn
  // layout, so a size left by the refused run would silence the readout of the spectra still on
  // screen.
  const int32_t fftSize = r.FFTSize;
  st.CallerTag = "Standard";
  const analysis::AnalysisEnvironment env = w_.Environment();
  bool secondFailed = false;
  const bool ok = aw::RunBusy(w_, QStringLiteral("FFT"), [&] {
    analysis::AnalysisStatus s =
        shell::OverSamplesRead(ws_, [&] { return analysis::ComputeFFT(ws_.events.Current, r, env); });
    if (!s.ok) {
      // The view stays as it was, on the spectra it shows.
      r.FFTSize = fftSize;
      return s;
    }
    if (comparison) {
      // Runs only after the first event's spectra succeeded. If it fails, those new spectra stay
      // and just the second set is emptied below.
      s = analysis::ComputeFFT2(ws_.events, r, env);
      secondFailed = !s.ok;
    }
    return s;
  });
  st.CallerTag.clear();
  if (secondFailed) {
    // No graph may read a second set that belongs to another window.
    r.FFTSize2 = 0;
    r.CompareData.Clear();
    r.ComparePeaks.Reset(0, 3);
    r.ComparePeakFreqs.Reset(0, 3);
  }
  return ok;
}

void SpectrumViews::ShowViewControls(int16_t mode) {
  w_.ResetViewLayout(mode);
  aw::HideWaveFormControls(w_);
  aw::ShowOptionFrames(w_);
  aw::ShowBandControls(w_);
  aw::SplitPictures(w_);
  ws_.events.Status.ModeFlag.clear();
}

void SpectrumViews::DoFFT() {
  PrepareOptions(false);
  if (!Compute(false)) return;
  ShowViewControls(aw::ptFFT);
  aw::EnterView(w_, aw::ptFFT);
}

void SpectrumViews::DoCompareFFT() {
  PrepareOptions(true);
  if (!Compute(true)) return;
  ShowViewControls(aw::ptCompareFFT);
  // A nonzero CompareMode is the overlay, drawn through DrawAnalysis; the mode is set first so
  // that the drawing finds it. With 0 the two events have a picture each, cleared and painted
  // below.
  if (ws_.CompareMode != 0) {
    ws_.ProcessType = aw::ptCompareFFT;
    w_.DrawAnalysis();
    return;
  }
  // This has to run while ProcessType is still ptStandard; after the next line the test could no
  // longer tell which view was left.
  if (ws_.ProcessType == aw::ptStandard) w_.RedrawAnalysis();
  ws_.ProcessType = aw::ptCompareFFT;
  w_.Picture_WaveForm->Device().Cls();
  w_.Picture_WaveForm_Paint();
  w_.Picture_DataValues->Device().Cls();
  w_.Picture_DataValues_Paint();
}

// Checks the band boxes against the sample rate of the event being drawn. A single event is
// checked afresh each time. In a comparison the first graph opens a pair and the second closes it:
// if the second fails in the same way as the first, it returns without a message, so the user sees
// one refusal rather than two. A different failure, possible when the sample rates differ, is
// still shown.
std::optional<Band> SpectrumViews::CheckBand(Graph graph) {
  BandControls band(w_);
  const int rate = graph == Graph::Second ? ws_.events.Compare.SampleRate2 : ws_.events.Current.SampleRate;
  const aw::BandRules rules{rate, Logarithmic()};
  if (graph == Graph::Event) {
    state_.pairOpen = false;
    return band.Check(rules);
  }
  const BandControls::Checked now = band.Read(rules);
  // Must be worked out before the lines below close the pair or overwrite pairCheck.
  const bool sameAsPair = state_.pairOpen && now.failure == state_.pairCheck.failure;
  if (graph == Graph::Second) state_.pairOpen = false;
  if (graph == Graph::First) {
    state_.pairOpen = true;
    state_.pairCheck = now;
  }
  if (now.band) return band.Shown(*now.band);
  // The pair's refusal was shown once already.
  if (sameAsPair) return std::nullopt;
  return band.Check(rules);
}

void SpectrumViews::Draw(Graph graph) {
  const std::optional<Band> band = CheckBand(graph);
  if (!band) return;
  auto& a = ws_.settings.Analysis;
  auto& r = ws_.analysis;
  const std::array<bool, 4> shown = Shown();
  const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  // Stored negative: three shown channels give -3.
  ws_.TraceCount = static_cast<int16_t>(-n);
  // The peak search is given no band as an argument, so the band goes into the settings first and
  // the environment is built after that.
  a.FFTLowFreq = band->low;
  a.FFTHighFreq = band->high;
  analysis::AnalysisStatus found = analysis::FindFFTPeaks(ws_.events.Current, r, w_.Environment());
  // The second event's peaks are those of the band too.
  if (found.ok && graph != Graph::Event) found = analysis::FindFFTPeaks2(ws_.events.Compare, r, w_.Environment());
  if (!found.ok) {
    aw::ShowRefusal(w_, found);
    return;
  }

  SpectrumGraphInput in;
  const bool second = graph == Graph::Second;
  const auto& colors = ws_.settings.Colors;
  in.band = *band;
  in.linear = Linear();
  in.amplitude = AmplitudeShown();
  in.scaled = a.FFTAmplitudeAxis == QLatin1String("Scaled");
  in.n = n;
  // PlaceColumns alone brings in the user's channel order. The shown flags, captions, colours and
  // peaks are indexed by channel, 0 acoustic to 3 transverse, so Check1 to Check4 must stay in
  // that order.
  in.columns = aw::PlaceColumns(ws_.settings.Startup.ChannelOrder, shown, aw::kSpectrumPitch);
  in.captions = {w_.Check1->text(), w_.Check2->text(), w_.Check3->text(), w_.Check4->text()};
  if (second) {
    in.colors = {colors.ColorAcoustic2, colors.ColorRadial2, colors.ColorVertical2, colors.ColorTransverse2};
    in.data = &r.CompareData;
    in.peaks = Peaks(r.ComparePeaks);
    in.peakFreqs = Peaks(r.ComparePeakFreqs);
    in.fftSize = r.FFTSize2;
    in.sampleRate = ws_.events.Compare.SampleRate2;
  } else {
    in.colors = {colors.ColorAcoustic, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
    in.data = &r.AnalysisData;
    in.peaks = Peaks(r.AnalysisPeaks);
    in.peakFreqs = Peaks(r.AnalysisPeakFreqs);
    in.fftSize = r.FFTSize;
    in.sampleRate = ws_.events.Current.SampleRate;
  }
  // The common seismic reference of the band being drawn.
  in.reference = std::max({in.peaks[1], in.peaks[2], in.peaks[3]});
  in.title = ws_.Text(SpectrumTitleText(in.amplitude, a.HanningWindow != 0));
  in.axisTitle = ws_.Text(kTextFrequencyAxisTitle);
  if (graph == Graph::Event) in.axisTitle += QStringLiteral(" (Hz)");
  in.alwaysPeakLine = graph != Graph::Event;
  in.yield = w_.yield;

  platform::PictureBox* picture = graph == Graph::First ? w_.Picture_WaveForm : w_.Picture_DataValues;
  picture->Device().Cls();
  ws_.GraphLeftMargin = aw::kSpectrumPitch;
  DrawSpectrumGraph(picture->Device(), in);
  // The readout works on a single event's spectra, so comparison graphs are not recorded. The
  // values follow the member order of SpectrumLayout, and a field added there must be matched
  // here.
  if (graph == Graph::Event) {
    state_.layout = {true,          in.band, in.linear,  in.amplitude,   in.scaled,
                     in.n,          in.columns, in.fftSize, in.sampleRate};
  }
}

void SpectrumViews::ShowFFTData(float X) {
  SpectrumReadoutData in;
  in.data = &ws_.analysis.AnalysisData;
  in.peaks = Peaks(ws_.analysis.AnalysisPeaks);
  in.frequencyWord = ws_.Text(kTextFrequencyWord);
  ShowSpectrumReadout(w_, state_.layout, in, X);
}

// The field is set before the redraw because Draw reads the amplitude scaling from it. The entries
// are looked up at the click, empty ones are skipped, and a mode without spectra only stores the
// choice.
void SpectrumViews::StoreAndRedraw(QString& field, const char* key, const QString& value) {
  field = value;
  w_.Store().SaveSetting(QStringLiteral("FFT"), QString::fromLatin1(key), value);
  const auto run = [](const aw::Procedure& p) {
    if (p) p();
  };
  switch (ws_.ProcessType) {
    case aw::ptFFT: run(p_.DrawFFT); break;
    case aw::ptDisplacementFFT:
    case aw::ptAccelerationFFT: run(p_.DrawConvertFFT); break;
    case aw::ptCompareFFT:
      if (ws_.CompareMode == 0) {
        run(p_.DrawFirstFFT);
        run(p_.DrawSecondFFT);
      } else {
        run(p_.DrawOverlayFFT);
        run(p_.DrawOverlay);
      }
      break;
    default: break;
  }
}

void SpectrumViews::AmplitudeAxisClick(int i) {
  StoreAndRedraw(ws_.settings.Analysis.FFTAmplitudeAxis, "AmplitudeAxis",
                 i == 0 ? QStringLiteral("Scaled") : QStringLiteral("Relative"));
}

void SpectrumViews::AnalysisClick(int i) {
  StoreAndRedraw(ws_.settings.Analysis.FFTType, "FFTType", i == 0 ? QStringLiteral("Amplitude") : QStringLiteral("Power"));
}

void SpectrumViews::FrequencyAxisClick(int i) {
  // The lowest band start the bar offers: 1 Hz on the logarithmic axis,
  // 0 on the linear one.
  BandControls(w_).SetLowMax(i == 0 ? 1 : 0);
  StoreAndRedraw(ws_.settings.Analysis.FFTFrequencyAxis, "FrequencyAxis",
                 i == 0 ? QStringLiteral("Logarithmic") : QStringLiteral("Linear"));
}

void SpectrumViews::UpperBoxLeft() { aw::DrawViewBand(w_); }

}  // namespace

// Turns a pointer position into text: X gives a column and a fraction u across it, u gives a
// frequency on the drawn axis, and the frequency gives the nearest bin of that channel. The
// frequency printed is the pointer's own, not that of the bin. The test for a sample rate of 0
// guards the division below.
QString SpectrumReadout(const SpectrumLayout& layout, const SpectrumReadoutData& in, double X) {
  if (!layout.valid || !in.data || layout.sampleRate == 0) return {};
  const auto hit = aw::ColumnAt(layout.columns, X);
  if (!hit) return {};
  const double low = layout.band.low, high = layout.band.high;
  double f = 0;
  if (layout.linear) {
    f = low + hit->u * (high - low);
  } else {
    // The logarithm needs both ends above 0. From 1 to 100 Hz, u = 0.5 gives 10 to the power of 1,
    // so 10 Hz rather than the arithmetic middle.
    if (!(low > 0) || !(high > 0)) return {};
    f = std::pow(10.0, std::log10(low) + hit->u * (std::log10(high) - std::log10(low)));
  }
  // Bins per hertz. With 2048 points at 1024 samples a second p is 2, so 100 Hz falls on bin 200.
  const float p = static_cast<float>(layout.fftSize) / static_cast<float>(layout.sampleRate);
  const double k = std::nearbyint(static_cast<float>(f) * p);
  const int c = hit->channel;
  // With data starting at channel 1, the radial channel reads row 0 and the acoustic one row -1,
  // which Inside refuses below. The peaks are indexed by channel, not by row.
  const int row = c - in.firstDataChannel;
  // The finite test comes first because converting a NaN or an infinity to an integer is
  // undefined.
  if (!std::isfinite(k) || !in.data->Inside(row, static_cast<long long>(k))) return {};
  const double D = (*in.data)(row, static_cast<long long>(k));
  const double peak = in.peaks[static_cast<size_t>(c)];
  QString value;
  // For D = 3 and a peak of 4 the amplitude reads 0.75 and the power 9/16, printed as 0.56. The
  // negated test also turns away a NaN peak.
  if (layout.scaled) {
    if (!(peak > 0)) return {};
    value = shell::ScreenFormat(layout.amplitude ? D / peak : (D * D) / (peak * peak), "0.00");
  } else {
    value = shell::ScreenFormat(layout.amplitude ? D : D * D, "Scientific");
  }
  return in.frequencyWord + in.equals + shell::ScreenFormat(f, "0.00") + QStringLiteral("  Value = ") + value;
}

void ShowSpectrumReadout(Standardwave& w, const SpectrumLayout& layout, const SpectrumReadoutData& in, float X) {
  platform::PictureBox* picture = w.Picture_DataValues;
  // Cleared first, so that the early returns below leave no old tooltip standing.
  picture->SetToolTipText(QString());
  if (!layout.valid) return;
  const auto base = aw::ColumnBaseScale(
      layout.scaled ? aw::ColumnGraph::SpectrumScaled : aw::ColumnGraph::SpectrumRelative, layout.n);
  // Drawing lowers ScaleLeft graph by graph, so the base scale, in which X is given, is put back
  // here. If there is none, the picture's scale is left alone.
  if (base) {
    picture->Device().SetScaleLeft(base->ScaleLeft);
    picture->Device().SetScaleWidth(base->ScaleWidth);
  }
  w.Ws().GraphLeftMargin = aw::kSpectrumPitch;
  // The spectra computed since the drawing are not those it showed.
  if (w.Ws().analysis.FFTSize != layout.fftSize) return;
  picture->SetToolTipText(SpectrumReadout(layout, in, X));
}

void PrepareSpectrumOptions(Standardwave& w, bool comparison, bool converted) {
  shell::Workspace& ws = w.Ws();
  aw::TwipsRect analysisFrame = w.Geometry(QStringLiteral("FrameAnalysis"));
  analysisFrame.height = kFrameAnalysisHeight;
  w.SetGeometry(QStringLiteral("FrameAnalysis"), analysisFrame);
  if (!comparison) {
    w.FrameAnalysis->setTitle(ws.Text(kTextAnalysisType));
    w.FrameAmplitudeAxis->setTitle(ws.Text(kTextAmplitudeAxis));
  }
  w.FrameFrequencyAxis->setTitle(ws.Text(kTextFrequencyAxis));
  // The frames are stacked, each top taken from the frame above: with the analysis frame at 100
  // the frequency frame starts at 100 + 735 = 835, and if that is 700 high the amplitude frame
  // follows at 1535.
  aw::TwipsRect frequencyFrame = w.Geometry(QStringLiteral("FrameFrequencyAxis"));
  frequencyFrame.top = analysisFrame.top + kFrameAnalysisHeight;
  w.SetGeometry(QStringLiteral("FrameFrequencyAxis"), frequencyFrame);
  aw::TwipsRect amplitudeFrame = w.Geometry(QStringLiteral("FrameAmplitudeAxis"));
  amplitudeFrame.top = frequencyFrame.top + frequencyFrame.height;
  w.SetGeometry(QStringLiteral("FrameAmplitudeAxis"), amplitudeFrame);
  w.FrameAmplitudeAxis->show();

  for (size_t i = 0; i < 2; ++i) {
    w.OptionAnalysis[i]->setEnabled(true);
    w.OptionAnalysis[i]->show();
  }
  w.OptionAnalysis[0]->setText(ws.Text(kTextAmplitude));
  w.OptionAnalysis[1]->setText(ws.Text(kTextPower));
  w.OptionAnalysis[2]->hide();
  w.OptionFrequencyAxis[0]->setText(ws.Text(kTextLogarithmic));
  w.OptionFrequencyAxis[1]->setText(ws.Text(kTextLinear));

  // The settings into the options; a value other than the two words is
  // stored as the first. Selecting from code runs no click handling.
  auto& a = ws.settings.Analysis;
  BandControls band(w);
  if (a.FFTType == QLatin1String("Power")) {
    w.OptionAnalysis[1]->setChecked(true);
  } else {
    a.FFTType = QStringLiteral("Amplitude");
    w.OptionAnalysis[0]->setChecked(true);
  }
  if (a.FFTFrequencyAxis == QLatin1String("Linear")) {
    w.OptionFrequencyAxis[1]->setChecked(true);
    if (!comparison && !converted) band.SetLowMax(0);
  } else {
    a.FFTFrequencyAxis = QStringLiteral("Logarithmic");
    w.OptionFrequencyAxis[0]->setChecked(true);
  }
  if (a.FFTAmplitudeAxis == QLatin1String("Relative")) {
    w.OptionAmplitudeAxis[1]->setChecked(true);
  } else {
    a.FFTAmplitudeAxis = QStringLiteral("Scaled");
    w.OptionAmplitudeAxis[0]->setChecked(true);
  }

  if (converted) {
    band.SetLowRange(25, 1);
    band.SetHighRange(250, 50);
  } else if (!comparison) {
    // Sets the top end of the lower bar alone, so the bottom end of 0 chosen above for a linear
    // axis is kept.
    w.VscrollFrequency[0]->SetMin(25);
    band.SetHighRange(250, 50);
  }
  // Comes last because the bars pin a value to their range, which must be final by now: with
  // 250..50 an upper limit of 500 Hz leaves the bar at 250 and 500 in the box.
  band.Put(a.FFTLowFreq, a.FFTHighFreq);
}

void InstallSpectrum(Standardwave& window, aw::ViewProcedures& procedures) {
  const auto views = std::make_shared<SpectrumViews>(window, procedures);
  views->Install(views);
}

}  // namespace quorvane::spectrumviews
