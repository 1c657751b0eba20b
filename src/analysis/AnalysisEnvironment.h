#pragma once
// What the computations use of the rest of the program: settings, where to
// show progress, whether they may yield, and how to report a failure.

#include <functional>
#include <string>
#include <string_view>

#include "common/Progress.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// Settings of the spectrum and response computations.
struct AnalysisSettings {
  int16_t HanningWindow = 0;  // 1: Hanning window before a transform; else box window
  int16_t FFTLowFreq = 1;     // band searched for spectrum peaks, Hz
  int16_t FFTHighFreq = 100;
  int16_t Damping = 5;             // percent of critical damping of the response oscillator
  std::string ChannelOrder;        // display order of the channels, as the preferences keep it
  float ResponseFrequency = 10.0f; // natural frequency of the response wave, Hz
};

struct AnalysisEnvironment {
  AnalysisSettings settings;
  std::string ReportName;  // containing "Word": no yield to the event loop
  std::string CallerTag;   // "Main", "Standard", "Transfer": where spectra show progress
  // The progress bar of the window a tag names ("Main", "Standard",
  // "Transfer"), or none.
  std::function<Progress*(std::string_view tag)> progressFor;
  // True when the analysis window is the window loaded last; some
  // computations show progress only then.
  bool analysisWindowInFront = false;
  // The analysis window's message frame: shown with a caption, or hidden.
  std::function<void(const std::string& caption)> showFrameMessage;
  std::function<void()> hideFrameMessage;
  const StringTable* strings = nullptr;
  // Lets the window's event loop run (the window throttles it).
  std::function<void()> yieldToEventLoop;

  bool MayYield() const { return ReportName.find("Word") == std::string::npos; }
  Progress* ProgressOf(std::string_view tag) const { return progressFor ? progressFor(tag) : nullptr; }
  Progress* CallerProgress() const { return ProgressOf(CallerTag); }
  // The analysis window's bar when it is in front, else none.
  Progress* FrontAnalysisProgress() const { return analysisWindowInFront ? ProgressOf("Standard") : nullptr; }
  // Yields to the event loop unless a word-processor export is running.
  void Yield() const {
    if (MayYield() && yieldToEventLoop) yieldToEventLoop();
  }
  std::string Text(int number) const { return strings ? strings->Text(number) : std::string(); }
};

}  // namespace quorvane::analysis
