// The readouts of the converted views: the frequency and value under the
// pointer over the converted spectra and over the converted criteria graph,
// and the value and time of the converted trace under the pointer in the
// upper picture, where a left drag draws the zoom box.
//
// A readout never shows a message: where it cannot read (a position outside
// the data, a band without a logarithm) its tooltip stays empty.

#include <QCheckBox>
#include <cmath>

#include "analysiswindow/ColumnGraphs.h"
#include "analysiswindow/Standardwave.h"
#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "convertedviews/ConvertedViews.h"
#include "convertedviews/ViewParts.h"
#include "graphs/LogLogGraph.h"
#include "shell/ScreenForms.h"
#include "waveviews/StackedTraces.h"

namespace quorvane::convertedviews {

namespace aw = analysiswindow;
using aw::Standardwave;

namespace {

enum ReadoutText : int {
  kTextFrequency = 1642,
  kTextValue = 1646,
};

QString F(double value, const char* pattern) { return shell::ScreenFormat(value, pattern); }

}  // namespace

QString ConvertedCurvesText(const ConvertedCurvesFrame& curves, double X, double Y, const StringTable& strings) {
  const std::optional<spectrumviews::LogGraphPoint> point = spectrumviews::LogGraphPointAt(curves.frame, X, Y);
  if (!point) return {};
  const double v = point->value;
  QString value;
  if (!curves.axis.displacement)
    value = F(v, "0.00000") + QStringLiteral("g's ");
  else if (curves.axis.metric)
    value = F(v, "0.0000") + QStringLiteral("mm ") + F(v / graphs::kMillimetresPerInch, "0.00000") +
            QStringLiteral("in");
  else
    value = F(v, "0.00000") + QStringLiteral("in ") + F(v * graphs::kMillimetresPerInch, "0.000") + QStringLiteral("mm");
  return QString::fromStdString(strings.Text(kTextFrequency)) + QStringLiteral(" =  ") + F(point->frequency, "0.00") +
         QStringLiteral("  ") + QString::fromStdString(strings.Text(kTextValue)) + QStringLiteral(" = ") + value;
}

QString ConvertedTraceText(const waveviews::StackedLayout& layout, const analysis::Grid<float>& data,
                           bool displacement, int32_t sampleRate, float X, float Y) {
  static const char* const kLabels[] = {"R: = ", "V: = ", "T: = ", "VS: = "};
  for (int channel : {waveviews::kRadial, waveviews::kVertical, waveviews::kTransverse, waveviews::kVectorSum}) {
    const std::optional<float> zero = layout.ZeroOf(channel);
    if (!zero || Y < *zero - 1 || Y > *zero + 1) continue;
    // The nearest sample's value, the time of the pointer itself.
    const int32_t i = RoundL(X);
    const double a = std::abs(waveviews::TraceValue(data, channel, i));
    const QString time = F(Divide(X, sampleRate), "0.0000s");
    const QString label = QString::fromLatin1(kLabels[channel]);
    if (displacement)
      return label + F(a, "0.00000") + QStringLiteral(" in ") + F(a * graphs::kMillimetresPerInch, "0.0000") +
             QStringLiteral(" mm (") + time + QStringLiteral(")");
    return label + F(a, "0.00000") + QStringLiteral(" g's (") + time + QStringLiteral(")");
  }
  return {};
}

void ShowConversionFFTData(Standardwave& w, float X) {
  const analysis::AnalysisResult& r = w.Ws().analysis;
  spectrumviews::SpectrumReadoutData in;
  in.data = &r.ConvertSpectrum;
  in.firstDataChannel = 1;
  in.peaks = SeismicRow(r.AnalysisPeaks);
  // The words of this readout are English in every language.
  in.frequencyWord = QStringLiteral("Frequency");
  in.equals = QStringLiteral(" =  ");
  spectrumviews::ShowSpectrumReadout(w, ConvertedMemory::Of(w).spectrum, in, X);
}

void ShowConversionCurvesData(Standardwave& w, float X, float Y) {
  platform::PictureBox& picture = *w.Picture_DataValues;
  picture.SetToolTipText(QString());
  const ConvertedCurvesFrame& curves = ConvertedMemory::Of(w).curves;
  const spectrumviews::LogGraphFrame& frame = curves.frame;
  if (!frame.drawn) return;
  // The base scale and the pitch of the last drawing.
  if (frame.panels > 0) {
    picture.Device().SetScaleLeft(frame.scaleLeft);
    picture.Device().SetScaleWidth(frame.scaleWidth);
  }
  if (frame.panels >= 2) w.Ws().GraphLeftMargin = static_cast<float>(frame.pitch);
  picture.SetToolTipText(ConvertedCurvesText(curves, X, Y, w.Ws().strings));
}

void ConvertMouseMove(Standardwave& w, float X, float Y, int Button) {
  platform::PictureBox& picture = *w.Picture_WaveForm;
  picture.SetToolTipText(QString());
  const shell::Workspace& ws = w.Ws();
  const std::optional<waveviews::StackedLayout>& traces = ConvertedMemory::Of(w).traces;
  if (traces) {
    const bool displacement = ws.ProcessType == aw::ptDisplacementFFT || ws.ProcessType == aw::ptDisplacementCurves;
    try {
      picture.SetToolTipText(
          ConvertedTraceText(*traces, ws.analysis.AnalysisData, displacement, ws.events.Current.SampleRate, X, Y));
    } catch (const RuntimeError&) {
      // A position outside the samples reads nothing, and moves no zoom box.
      return;
    }
  }
  w.TrackZoomRectangle(Button, X, Y);
}

}  // namespace quorvane::convertedviews
