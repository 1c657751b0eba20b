#pragma once
// The response analysis frame of the analysis window: the damping and the
// natural frequency on their bars, stored in the settings on Accept, and
// the controls of the response spectra (mode 5) and response wave (mode 51)
// views.
//
// The frame carries the mode from the menu to the view: the natural
// frequency bar HScroll2 is enabled for the wave and disabled for the
// spectra.

#include <QString>

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}  // namespace quorvane::analysiswindow

namespace quorvane::waveviews {

enum ResponseText : int {
  kTextResponseSpectra = 1226,
  kTextResponseWaveForm = 1227,
  kTextDominantUnits = 1643,
  kTextResponseWaveFormAnalysis = 1656,
  kTextResponseSpectraTitle = 1657,
};

// A natural frequency as the value label shows it: the shortest decimal
// form with the user's separator (10, 12.5).
QString NaturalFrequencyText(double hertz);
// The settings' text of a natural frequency: shortest form, '.' always.
QString NaturalFrequencySetting(double hertz);

// Opens the frame for the spectra (wave false) or the wave (wave true).
void OpenResponseFrame(analysiswindow::Standardwave& w, bool wave);
// Accept: the values from the bars, stored ("NaturalFrequency" first,
// then "Damping"), the frame hidden, the status text, then Do_Response.
void AcceptResponseFrame(analysiswindow::Standardwave& w);
// Cancel: "Quit" in TextBuffer, the frame hidden, nothing else.
void CancelResponseFrame(analysiswindow::Standardwave& w);

// The controls of the response views (the first steps of Do_Response):
// the wave-form controls they do not use hidden, and for the wave the time
// window and seismic scale, for the spectra the band boxes and bars (1 to 25
// Hz) and the units frame.
void ShowResponseControls(analysiswindow::Standardwave& w, bool wave);
// The scale bar and boxes of the response wave from DisplayScale:
// ConvertScaleDivisor 100 up to a DisplayScale of 1, else 10; the bar at
// DisplayScale times that ("0.00", then halves to even, within the bar's
// 1..1000); the boxes in in/s and mm/s ("0.00"). For the spectra they are
// hidden.
void ShowResponseScale(analysiswindow::Standardwave& w, bool wave);

// Fills the frame's entries and wires its bars' labels; the menu items
// that open it only once Do_Response is there.
void InstallResponseFrame(analysiswindow::Standardwave& window, analysiswindow::ViewProcedures& procedures);

}  // namespace quorvane::waveviews
