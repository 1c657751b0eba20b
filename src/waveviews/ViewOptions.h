#pragma once
// The option buttons and the List button in the derived-wave views, on user
// clicks only: the dominant units of the response spectra (mode 5) and of
// the converted wave's criteria views (modes 32 and 42), each redrawing its
// graph at once (the units last until the program ends and are not saved),
// and the List button of the response spectra. Other modes go on to the
// handling the other views installed.

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}  // namespace quorvane::analysiswindow

namespace quorvane::waveviews {

void InstallViewOptions(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

}  // namespace quorvane::waveviews
