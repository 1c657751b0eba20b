#pragma once
// The comparison views of one analysis window, and the steps of its Compare
// command that the check tools run after their own pick.

#include <memory>
#include <optional>

#include "comparison/CompareWaves.h"
#include "comparison/CrossCorrelation.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::analysiswindow {
class Standardwave;
struct ViewProcedures;
}  // namespace quorvane::analysiswindow

namespace quorvane::comparison {

// What the Compare command does once a second event is picked: text 1284
// in the status panel, mode 0, a redraw, then Do_Waveform2 (the separate
// wave forms, mode 60). CompareMode stays as it is.
void CompareCommandSteps(analysiswindow::Standardwave& w);

class CompareViews {
 public:
  CompareViews(analysiswindow::Standardwave& w, analysiswindow::ViewProcedures& p);
  void Install(const std::shared_ptr<CompareViews>& self);

  // The Compare command: the picker, then CompareCommandSteps when a
  // second event was picked.
  void Menu_Analyses_Compare_Click();
  void Do_Waveform2();
  // "Event" and the first event's number over the upper picture, the
  // second's over the lower one.
  void DrawCaptions();
  void DrawCompare();
  void ShowCompareData(float X, float Y);
  void DrawOverlay();
  void Overlay_Click();
  void Separate_Click();
  void Colors_Click();
  void CrossCorrelate_Click();

  // The sums and message of a cross-correlation over the window's state.
  CorrelationSums Correlate() const;
  std::array<bool, kCorrelationSlots> Ticked() const;

 private:
  // The second event's bands and factors from the boxes and the channel
  // order; error 13 when a scale box holds no number.
  CompareTraces Traces() const;

  analysiswindow::Standardwave& w_;
  analysiswindow::ViewProcedures& p_;
  // The bands and factors of the last DrawCompare, which its readout reads.
  std::optional<CompareTraces> last_;
  platform::ReentryGate gate_;
};

}  // namespace quorvane::comparison
