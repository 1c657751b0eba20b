#pragma once
// What the text data writers read of the analysis window, taken once when
// the Save command runs. The window fills it from its controls; the
// inspector fills it from its options; the writers read nothing else of the
// window.

#include <array>
#include <cstdint>
#include <string>

#include "common/DateForms.h"
#include "common/NumberFormat.h"

namespace quorvane::analysisoutput {

struct OutputInputs {
  int16_t ProcessType = 0;  // the analysis the window shows
  int16_t CompareMode = 0;  // -1 overlaid, 0 separate panes
  // The path the user confirmed in the save dialog; the writer appends its
  // extension when the path lacks it.
  std::string FileName;
  // The heading boxes Text1(0..5) as the user edited them (UTF-8); the event
  // text file writes these instead of the event's heading lines.
  std::array<std::string, 6> Text1;
  // The texts of the frequency boxes LowHz and UpHz, as the boxes hold them.
  std::string LowHz = "1";
  std::string UpHz = "100";
  bool PowerSpectrum = false;              // option 1 of OptionAnalysis
  std::string FFTAmplitudeAxis = "Scaled"; // "Scaled" or "Relative"
  int16_t CurvesLowFreq = 1;               // band of the velocity/frequency view, whole Hz
  int16_t CurvesHighFreq = 100;
  int16_t Damping = 5;                     // percent
  float ResponseFrequency = 10.0f;         // natural frequency of the response wave, Hz
  NumberLocale numbers;                    // the user's decimal separator
  DateLocale dates;                        // the user's short date
};

}  // namespace quorvane::analysisoutput
