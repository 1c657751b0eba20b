#pragma once
// The response views of the analysis window: the response spectra (mode 5)
// and the response wave (mode 51), their dominant-units option and the List
// button of the spectra.

#include <QObject>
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

// The List button in the response spectra view: the status text 1277, the
// last drawn band into ResponseLowFreq and ResponseHighFreq, and the list
// window shown modally over the analysis window. Nothing before the
// spectra were drawn.
void ListResponseValues(analysiswindow::Standardwave& w);

// Fills the response views' entries: the frame's handlers, and the options
// and List button of the derived-wave views.
void InstallResponseViews(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

}  // namespace quorvane::waveviews
