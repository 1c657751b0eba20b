#pragma once
// The response views of the analysis window: the response spectra (mode 5)
// and the response wave (mode 51), their dominant-units option and the List
// button of the spectra.

#include <QObject>
#include <cstdint>
#include <optional>

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}  // namespace quorvane::analysiswindow

namespace quorvane::waveviews {

// What the response views of one window remember between drawings: the
// band of the last successful spectra drawing, which the List button hands
// to the list (never the raw box text).
class ResponseMemory : public QObject {
 public:
  using QObject::QObject;
  static ResponseMemory& Of(analysiswindow::Standardwave& window);

  struct Band {
    int low = 0;
    int high = 0;
  };
  std::optional<Band> drawnBand;
};

// The band of the response spectra graph, checked: the boxes' whole hertz
// (halves to even) for the loops and their decimal values for the axis.
struct ResponseBand {
  int16_t wholeLow = 1, wholeHigh = 50;
  double low = 1, high = 50;
};
// Checks the band boxes as the other views do (a number in each, lower not
// above upper, upper not above half the sample rate, lower at least 1 Hz,
// each refusal with its message) after an upper limit above 50 Hz, past the
// spectra, has been brought down to 50 in its box and bar.
std::optional<ResponseBand> CheckResponseBand(analysiswindow::Standardwave& w);

// The set-up of both response views, after the frame's Accept: the mode
// from the natural-frequency bar (enabled for the wave), the time window
// and scales from their boxes, the computation under the busy frame, the
// controls, the split pictures, the wave's scale bar, then mode 51 or 5 and
// the drawing. A refused computation leaves the view as it was.
void Do_Response(analysiswindow::Standardwave& w);
// The response of the view shown (the wave in mode 51, the spectra
// otherwise) again over the window of the time boxes, without laying the
// window out or drawing; the wave's scale bar and boxes report its new
// DisplayScale. False when refused.
bool RecomputeResponse(analysiswindow::Standardwave& w);

// The response spectra graph (mode 5): the band's peaks (AnalysisPeaks,
// AnalysisPeakFreqs, ResponseMax), the title with the damping, one log-log
// panel per shown seismic channel in the channel order with its caption and
// peak text, and the curve at whole hertz. The readout's frame and the band
// the List button hands over are kept for the window.
void DrawResponse(analysiswindow::Standardwave& w);

// The List button in the response spectra view: the status text 1277, the
// last drawn band into ResponseLowFreq and ResponseHighFreq, and the list
// window shown modally over the analysis window. Nothing before the
// spectra were drawn.
void ListResponseValues(analysiswindow::Standardwave& w);

// Fills the response views' entries: the frame's handlers, and the options
// and List button of the derived-wave views.
void InstallResponseViews(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

}  // namespace quorvane::waveviews
