#pragma once
// What the analysis tests share: a progress bar that records what it is told,
// events whose samples follow a formula, and the analysis window as the
// conversions and the zero-line-shift filter see it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/AnalysisEnvironment.h"
#include "common/Progress.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysis {

// A progress bar that keeps every range and value it is given.
class RecordingProgress : public Progress {
 public:
  void SetRange(int minimum, int maximum) override { ranges.emplace_back(minimum, maximum); }
  void SetValue(int value) override { values.push_back(value); }
  void Yield() override {}
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> values;
};

// The counts of a channel at a sample.
using Signal = std::function<int32_t(int channel, int sample)>;

// An event of five channels, samples 0..bound, at `rate` with SeismicScale
// `scale`, whose channels 0..filled-1 hold signal(c, i) counts at sample i;
// the other channels hold 0.
inline eventfile::CurrentEvent SampledEvent(int rate, int bound, float scale, int filled, const Signal& signal) {
  eventfile::CurrentEvent ev;
  ev.SampleRate = static_cast<int16_t>(rate);
  ev.SampleBound = static_cast<int16_t>(bound);
  ev.SeismicScale = scale;
  ev.EventData.Reset(5, bound);
  for (int c = 0; c < filled; ++c)
    for (int i = 0; i <= bound; ++i) ev.EventData(c, i) = signal(c, i);
  return ev;
}

// The analysis window's bar and message frame, the event loop, the texts and
// the status words, as a conversion or the zero-line-shift filter sees them.
class Harness {
 public:
  explicit Harness(bool analysisWindowInFront, std::string reportName = "") {
    strings_.AddLanguage(Language::English,
                         "1651\tDisplacement Conversion\n1653\tAcceleration Conversion\n"
                         "1262\tFiltering Wave Form\n1666\tFiltering zero line shift\n"
                         "4211\tFiltering error encountered.  Contact vendor.  Error number is\n");
    env.strings = &strings_;
    env.ReportName = std::move(reportName);
    env.analysisWindowInFront = analysisWindowInFront;
    env.progressFor = [this](std::string_view tag) -> Progress* { return tag == "Standard" ? &bar : nullptr; };
    env.yieldToEventLoop = [this] { ++yields; };
    env.showFrameMessage = [this](const std::string& caption) { captions.push_back(caption); };
    env.hideFrameMessage = [this] { ++hides; };
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  AnalysisEnvironment env;
  RecordingProgress bar;
  eventfile::StatusWords status;
  int yields = 0;
  int hides = 0;
  std::vector<std::string> captions;

 private:
  StringTable strings_;
};

}  // namespace quorvane::analysis
