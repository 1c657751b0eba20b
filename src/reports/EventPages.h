#pragma once
// The printed and previewed pages of one event: the standard report (heading
// block, peak table, graph information, trace area) and, under its heading,
// the analysis pages. Every renderer draws on the workspace's OutputDevice
// with every font size times FontScale, reads the current event, the second
// event of a comparison, the analysis result, the settings and the report
// choices of the workspace, and ends in one error trap (RunRenderer).
//
// A renderer lets the windows' events run between its blocks (never while
// the report is drawn for the word processor); it tests no cancel word: a
// page once begun is drawn to its end or to a run-time error.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QPointF>
#include <optional>

#include "graphs/CriteriaStore.h"
#include "graphs/LogLogGraph.h"
#include "platform/printer/ReportCatalog.h"
#include "reports/PageParts.h"
#include "reports/TraceBands.h"
#include "shell/Workspace.h"

namespace quorvane::reports {

// The one error trap of every renderer: on a run-time error the pointer
// returns to the arrow, the error's description is shown (or handed to the
// print state's RendererFailed when one is set) unless it is the dialogs'
// cancel (32755), and on the printer the job is killed and ended.
// The killed job stays killed: nothing more reaches the printer until the
// next page-starting call. Returns false when `body` ended in an error.
bool RunRenderer(shell::Workspace& ws, const std::function<void()>& body);

// Lets the windows' events run between the blocks of a page, unless the
// report is drawn for the word processor.
void YieldBetweenBlocks(const shell::Workspace& ws);

// A band of the trace area: its label and zero line.
struct BandRecord {
  QString channel;
  double Z = 0;
};
// A calibration check: the band's label, the event (1 the current one, 2
// the compared one), the measured value and the text printed.
struct CalibrationRecord {
  QString channel;
  int event = 1;
  double value = 0;
  QString text;
};

// What the blocks of a page pass to each other, kept from the last page
// drawn.
struct StandardPageValues {
  int32_t SampleSpan = 0;  // RightSample - LeftSample
  // The page's wave window: the event's, none (0 and 0) for a calibration
  // record whatever window its caller holds.
  int32_t LeftSample = 0, RightSample = 0;
  double ColumnCentre = 0;
  double UpperRuleY = 0;
  double TableTop = 0;
  double TableBottom = 0;
  double SecondColumnX = 0;
  double TimeLineRate = 0;  // time lines per second
  int32_t TimeStep = 0;     // samples between two time lines
  double TraceWidth = 0;
  double SeparatorY = 0;  // the closing rule under the trace area of a heading part (0: none)
  std::vector<BandRecord> bands;
  std::vector<CalibrationRecord> calibration;
};

// One graph of an analysis page: its channel (0 acoustic .. 3 transverse)
// and place.
struct GraphSlotRecord {
  int channel = 0;
  double SlotLeft = 0;
  double GraphLeft = 0;
  double GraphWidth = 0;
  double GraphTop = 0;
  double GraphBottom = 0;
  int event = 1;  // on a comparison page, the event of the graph's row
};
// The divisor a spectrum curve was drawn with (event 1 the current one, 2
// the compared one).
struct DivisorRecord {
  int channel = 0;
  int event = 1;
  double divisor = 0;
};
// The half cycles marked in one graph, by their index.
struct MarkRecord {
  int channel = 0;
  int event = 1;
  std::vector<int> indexes;
};
// One limit curve as a graph drew it: the point set first (when the set
// has a row) and the walk's points, each visible or not.
struct CurvePointRecord {
  double x = 0, y = 0;
  bool visible = false;
};
struct CurveRecord {
  int event = 1;  // the event whose graph drew it
  int channel = 0;
  int set = 0;
  std::optional<QPointF> first;
  std::vector<CurvePointRecord> points;
};

// What the graph pages (spectrum, velocity/frequency, response spectra)
// computed, kept from the last such page drawn.
struct GraphPageValues {
  std::vector<GraphSlotRecord> slotRecords;
  double VelocityLow = 0;
  double VelocityHigh = 0;
  double BinsPerHz = 0;
  double BinsPerHz2 = 0;
  double CommonPeak = 0;
  std::vector<DivisorRecord> divisors;
  std::vector<MarkRecord> marked;
  std::vector<CurveRecord> curves;
};

class EventPages {
 public:
  explicit EventPages(shell::Workspace& ws) : ws_(ws) {}

  // The standard event report: with HeadingOnly 0 the whole page (on the
  // printer the job is ended); otherwise the top of an analysis page, the
  // job left open and the current point on the closing rule.
  void PrintStandard(int16_t& HeadingOnly);

  // The response wave page under the standard heading: a band for each
  // included seismic channel and the vector sum, with their peaks, over the
  // time axis; on the printer the job is ended.
  void PrintResponseWave();

  // The spectrum page under the standard heading: one graph per included
  // channel with its peak frequency, the compared event's spectrum laid over
  // it; on the printer the job is ended.
  void PrintFFT();
  // The velocity/frequency page: the criterion's title, one log-log graph
  // per included seismic channel with the criterion's limit curves and the
  // half-cycle marks of the event (and of the compared one).
  void PrintCurves();
  // The response spectra page: one log-log graph per included seismic
  // channel with its response curve, caption and peak line.
  void PrintResponse();

  const StandardPageValues& Values() const { return values_; }
  const GraphPageValues& GraphValues() const { return graphValues_; }

  // One velocity/frequency graph: the log-log axes (the frequency title's
  // bottom on `captionBottom`, a row's bottom where the frame draws no
  // line, else on the bottom margin), the criterion's
  // three limit curves and the half-cycle marks of `events` (1 the loaded
  // event, 2 the compared one) in the current font, kept in GraphValues()
  // after what a page or ClearGraphValues() left there.
  void DrawCurvesGraph(int GraphChannel, graphs::LogLogGraph& graph, const graphs::CriteriaStore& store,
                       const std::vector<int>& events, std::optional<double> captionBottom = {});
  void ClearGraphValues() { graphValues_ = GraphPageValues{}; }

 private:
  void StandardPage(int16_t headingOnly);
  void HeadingBlock();
  void PeakTable();
  void AcousticRow(double labelX, double& rowTop);
  void SeismicRow(int channel, double labelX, double& rowTop);
  void VectorSumRow(double labelX, double rowTop);
  // Prints one line of the first event's column from the current point:
  // the italic `label` (when `withLabel`), then `value`, and ends the line.
  // In a comparison the row (the label and the widest of `values` after it)
  // ends a blank before the second event's column: a longer row takes a
  // smaller font, and the line keeps the advance of the table's font.
  // Returns where `value` began.
  double FirstColumnLine(double labelX, const QString& label, const std::vector<QString>& values,
                         const QString& value, bool withLabel);
  // The comparison's table font, for the second event's texts.
  void SecondColumnFont();
  // The graph information beside the peak table, the rules that close the
  // block, and the trace area's bands.
  void GraphInformation();
  void TraceAreaLayout(int16_t headingOnly);
  // The time axis, level ticks and one band per included channel.
  void TraceArea();
  void AcousticBand(const TraceMapping& map);
  void SeismicBand(int channel, const TraceMapping& map);
  void VectorSumBand(const TraceMapping& map);
  // The label above the band's zero line, then a yield.
  void FinishChannelTrace(const QString& label);
  // The calibration pulse of 41 samples right of the traces and its check.
  void CalibrationPulse(const QString& channel, int event, const std::function<double(int32_t)>& sample,
                        int32_t bound, int32_t color, double perCount, double valueScale, double low,
                        double high, double textY);
  void PageEnd(int16_t headingOnly);
  void ResponseWavePage();
  void SpectrumPage();
  void DrawSpectrumGraph(int GraphChannel, double SlotLeft, double SlotWidth, double GraphTop);
  void CurvesPage();
  void PrintCriterionCurve(int k, int GraphChannel, int event, const graphs::LogLogGraph& graph,
                           const graphs::CriteriaStore& store);
  void ResponsePage();
  void DrawResponseGraph(int c, graphs::LogLogGraph& graph);
  // The frame, band-end labels, frequency ticks and title, velocity labels
  // and ticks of a log-log graph; the frequency title's text is kept in
  // TextBuffer.
  void LogLogAxes(const graphs::LogLogGraph& graph, const QString& frequencyTitle,
                  const graphs::VelocityLabelPatterns& patterns, std::optional<double> captionBottom = {});
  // `text` centred on `centre` at the current line, kept in TextBuffer.
  void CentredTitle(const QString& text, double centre);
  // The place of the next log-log graph in its slot, in the current font.
  graphs::LogLogGraph LogLogPlace(double slotLeft, double slotWidth, double graphTop, double lowFreq,
                                  double highFreq, const graphs::VelocityRange& range) const;
  void KeepSlot(int channel, double slotLeft, double graphLeft, double graphWidth, double graphTop,
                double graphBottom);
  // The band layout as the page recorded it in PlotArea.
  BandLayout Bands() const;
  void KeepBands(const BandLayout& bands);

  platform::OutputDevice& Device() const { return ws_.printing.Device(); }
  void Size(double points) const;
  // Whether the page's record has a wave window (a calibration record has
  // none: its left and right samples meet).
  bool HasWindow() const { return values_.SampleSpan > 0; }
  // The colour of channel 0..3 (acoustic, radial, vertical, transverse) for
  // event 1 or the compared event 2.
  int32_t ChannelColor(int channel, int event) const;
  QString Text(int number) const { return ws_.Text(number); }
  // The number in `pattern`, in the locale's form.
  static QString Format(double value, const char* pattern);
  // TextBuffer as the pages leave it: the last text they built.
  void Buffer(const QString& text) const;

  shell::Workspace& ws_;
  StandardPageValues values_;
  GraphPageValues graphValues_;
  // The zero line of the band being drawn, below PlotTop.
  double BandOffset = 0;
  // Page units per count of the current and the compared event's seismic channels.
  float K = 0;
  float K2 = 0;
};

// Fills the event report pages' entries of `catalog` with `pages`.
void RegisterEventPages(platform::ReportCatalog& catalog, std::shared_ptr<EventPages> pages);

}  // namespace quorvane::reports
