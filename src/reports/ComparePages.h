#pragma once
// The pages that set the loaded event beside the second event of a
// comparison. They share one heading: the loaded event's comment lines, the
// two file lines side by side, and a two-column peak summary ("First Wave
// Form" on the left, "Second Wave Form" on the right) of the channels the
// print command included.
//
// The wave-form page then draws a block per event, one above the other:
// the included channels' traces in bands (in ChannelOrder, the vector sum
// last), the level ticks and the time scale. Both events are drawn sample
// for sample in the loaded event's window and time scale, in the loaded
// event's channel colours; the second event's traces end at its last
// sample. Every page ends in the renderers' error trap (RunRenderer).

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/printer/ReportCatalog.h"
#include "reports/EventPages.h"
#include "reports/TraceBands.h"
#include "shell/Workspace.h"

namespace quorvane::reports {

// One event block of the wave-form page (event 1 the loaded one, 2 the
// second one).
struct CompareBlockRecord {
  int event = 1;
  double PlotTop = 0;
  double PlotBottom = 0;
  double TraceHeight = 0;
  int32_t TimeStep = 0;
  double TimeLineRate = 0;
};
// A band drawn: its event, label and zero line.
struct CompareBandRecord {
  int event = 1;
  QString channel;
  double Z = 0;
};

// What the last comparison page drawn computed.
struct ComparePageValues {
  double DividerTop = 0;
  std::vector<CompareBlockRecord> blocks;
  std::vector<CompareBandRecord> bands;
  std::vector<GraphSlotRecord> panes;  // the graphs of the spectrum and curves pages
  std::vector<DivisorRecord> divisors;
  double BinsPerHz = 0;   // the loaded event's spectrum lines per hertz
  double BinsPerHz2 = 0;  // the second event's
  double AxisBottom = 0;  // the velocity axis of the curves page
  double AxisTop = 0;
};

class ComparePages {
 public:
  explicit ComparePages(shell::Workspace& ws) : ws_(ws) {}

  // The two-event wave-form page; on the printer the sheet is ended.
  void PrintCompareWaves();
  // The two-event spectrum page: a block per event with one pane per
  // included channel (the vector sum has none), each event's spectrum over
  // the displayed band on a logarithmic axis, divided by its own peak; the
  // second event's curves in its own colours. On the printer the sheet is
  // ended.
  void PrintCompareFFT();
  // The two-event velocity/frequency page: a row per event under the
  // criterion's title, with one log-log pane per included seismic channel
  // holding the criterion's limit curves and that event's half cycles;
  // the second event's entries and captions in its own colours. On the
  // printer the sheet is ended.
  void PrintCompareCurves();

  const ComparePageValues& Values() const { return values_; }
  // The curves page's limit curves and marks, by event.
  const GraphPageValues& CurvesValues() const { return graphs_.GraphValues(); }

 private:
  void WavePage();
  // What the pages' headings differ in.
  struct HeadingStyle {
    bool vectorSum = true;      // the summary's vector-sum row
    bool secondColours = false; // the second event's entries in its colours
    bool keepShortName = false; // ModeFlag keeps the second file's short name
  };
  // The frame, filter note, comment lines, file lines, the column titles
  // "First Wave Form" and "Second Wave Form", and the peak summary with its
  // dividers.
  void Heading(const HeadingStyle& style);
  void SummaryRow(int channel, const HeadingStyle& style);
  void AcousticSummaryRow(const HeadingStyle& style);
  // One event's block: its title, bands, traces, ticks and time scale.
  void WaveBlock(int event, int title);
  void CompareTrace(int event, int channel, const TraceMapping& map, double offset);
  void CompareVectorSum(int event, const TraceMapping& map, double offset);
  void CurvesPage();
  void CurvesRow(int event);
  void SpectrumPage();
  void SpectrumBlock(int event);
  void DrawSpectrumPane(int event, int channel, double paneLeft, double paneWidth, double graphTop);
  // The label in the trace's colour above its zero line, a yield, the
  // colour back to black.
  void FinishTrace(int event, const QString& label, const TraceStyle& style);

  platform::OutputDevice& Device() const { return ws_.printing.Device(); }
  void Size(double points) const;
  QString Text(int number) const { return ws_.Text(number); }
  bool Included(int channel) const;
  int32_t Colour(int channel) const;
  // The second event's colour of channel 0..3.
  int32_t Colour2(int channel) const;
  // `text` printed centred on `x` at the current line, inside its part of
  // the frame (the whole width on the page's centre, else the half `x` lies
  // in) and clear of the lines: a longer text takes a smaller font.
  void Centred(const QString& text, double x, bool endLine) const;

  shell::Workspace& ws_;
  EventPages graphs_{ws_};  // the log-log graphs the curves page shares
  ComparePageValues values_;
  double pageCentre_ = 0;
  double width_ = 0;  // inside the page frame
};

// Fills the comparison pages' entries of `catalog` with `pages`.
void RegisterComparePages(platform::ReportCatalog& catalog, std::shared_ptr<ComparePages> pages);

}  // namespace quorvane::reports
