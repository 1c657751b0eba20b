#pragma once
// The converted-wave views of the analysis window. Once the event is
// converted to displacement (mode 3) or acceleration (mode 4), the FFT
// command shows the spectra of the converted radial, vertical and
// transverse waves (modes 31 and 41) and the Curves command their half
// cycles against the limit curves of a criterion converted to displacement
// or acceleration (modes 32 and 42). The converted wave stays on the upper
// picture; the spectra or the criteria graph are drawn on the lower one.
//
// A computation that refuses (a window the converted wave does not cover,
// say) shows its message and leaves the view, mode and pictures as they
// were. The drawings never yield; each keeps what it laid out, which the
// readouts and the check tools read.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "common/StringTable.h"
#include "graphs/ConvertedCurves.h"
#include "spectrumviews/LogGraph.h"
#include "spectrumviews/SpectrumView.h"
#include "waveviews/StackedTraces.h"

namespace quorvane::analysiswindow {
class Standardwave;
class ViewCatalog;
}  // namespace quorvane::analysiswindow

namespace quorvane::convertedviews {

// The mode a set-up leaves, by the mode it starts in: the spectra take 3
// and 32 to 31, 4 and 42 to 41; the criteria graph takes 3 and 31 to 32, 4
// and 41 to 42. The views' own modes stay; any other mode stays as well,
// and the set-up then redraws the window's analysis first.
int16_t SpectrumModeAfter(int16_t mode);
int16_t CurvesModeAfter(int16_t mode);

// What the last successful drawing of the converted criteria graph laid
// out: the panels, the band as typed and the axis's range (`frame`), the
// band as whole hertz, its width in decades and the amplitude axis.
struct ConvertedCurvesFrame {
  spectrumviews::LogGraphFrame frame;
  int16_t wholeLow = 1;
  int16_t wholeHigh = 100;
  double BandSpan = 2;
  graphs::ConvertedAxis axis;
};

// The memory of the converted views of one analysis window.
class ConvertedMemory : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  static ConvertedMemory& Of(analysiswindow::Standardwave& window);

  // The spectra: their layout and the common maximum of the "Relative"
  // axis (0 on the "Scaled" one).
  spectrumviews::SpectrumLayout spectrum;
  float CommonMaximum = 0;
  // The criteria graph, and the half cycles (1..M) it marked per channel
  // (radial, vertical, transverse).
  ConvertedCurvesFrame curves;
  std::array<std::vector<int>, 3> marked;
  // The converted traces the upper picture shows, as the last drawing of
  // them laid them out (none before it).
  std::optional<waveviews::StackedLayout> traces;

  // The criteria failures a criteria set-up has reported while it runs:
  // its own drawing does not report them again.
  struct Reports {
    bool unreadable = false;
    std::set<int> missing;
  };
  std::optional<Reports> setupReports;
};

// Switches the window to the spectra of the converted wave (mode 31 or 41).
void Do_Convert_FFT(analysiswindow::Standardwave& w);
// Draws them on Picture_DataValues, one column per shown seismic channel,
// over the band of the band boxes.
void DrawConvertFFT(analysiswindow::Standardwave& w);
// Switches the window to the criteria graph of the converted wave (mode 32
// or 42).
void Do_Convert_Curves(analysiswindow::Standardwave& w);
// Draws it on Picture_DataValues: one log-log panel per shown seismic
// channel with the current criterion's converted limit curves and the
// converted wave's half cycles.
void DrawConversionCurves(analysiswindow::Standardwave& w);

// The readouts, on what the last successful drawing laid out; a position
// where nothing can be read leaves the tooltip empty.
// Over the spectra: "Frequency =  f  Value = v", the value over the
// channel's peak ("0.00", squared for a power spectrum; none without a peak)
// on the "Scaled" axis, else the value itself ("Scientific").
void ShowConversionFFTData(analysiswindow::Standardwave& w, float X);
// Over the criteria graph: the frequency and the value under the pointer,
// in inches and millimetres, millimetres and inches, or g.
void ShowConversionCurvesData(analysiswindow::Standardwave& w, float X, float Y);
QString ConvertedCurvesText(const ConvertedCurvesFrame& curves, double X, double Y, const StringTable& strings);
// Over the converted traces: the trace whose band (its zero line +-1) holds
// Y, tested radial, vertical, transverse, vector sum; the absolute value of
// the nearest sample and the pointer's time, "R: = 0.01230 in 0.3124 mm
// (1.2500s)" or "VS: = 0.50000 g's (0.4888s)". Error 9 for a sample outside
// the data. ConvertMouseMove then moves the zoom box's anchor while no
// button is down and draws the dotted box on a left drag right and down; a
// move that could not be read leaves the box as it was.
QString ConvertedTraceText(const waveviews::StackedLayout& layout, const analysis::Grid<float>& data, bool displacement,
                           int32_t sampleRate, float X, float Y);
void ConvertMouseMove(analysiswindow::Standardwave& w, float X, float Y, int Button);

// Fills the window's converted-view entries: the set-ups and drawings, and
// the criterion and units options in modes 32 and 42 (other modes keep the
// handling installed before).
void InstallConvertedViews(analysiswindow::ViewCatalog& views);

}  // namespace quorvane::convertedviews
