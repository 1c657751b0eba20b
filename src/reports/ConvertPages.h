#pragma once
// The report pages of the derived waves: the displacement or acceleration
// wave under the standard heading (PrintConvert); the converted-wave
// heading with its traces and calibration checks (PrintConvertHeading),
// under which the converted wave's spectra (PrintConvertFFT) or its
// half-cycle points against the criterion's converted limit curves
// (PrintConvertCurves) finish the page; and the ponderation page, the
// frequency-weighted traces above the recorded ones (PrintPonderation).
//
// Each renderer draws on the workspace's OutputDevice with every font size
// times FontScale from the converted wave the analysis left (AnalysisData
// rows 0..2, its maxima and DisplayScale, the converted spectra and
// half-cycle points), ends in one error trap (RunRenderer), and lets the
// windows' events run between its bands or graphs (never for the word
// processor). After such a yield "Cancel Print" in ModeFlag kills and ends
// the job and leaves the page.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphs/ConvertedCurves.h"
#include "graphs/CriteriaStore.h"
#include "graphs/LogLogGraph.h"
#include "platform/printer/ReportCatalog.h"
#include "reports/EventPages.h"
#include "reports/TraceBands.h"
#include "shell/Workspace.h"

namespace quorvane::reports {

// Texts of the converted-wave pages.
enum ConvertText : int {
  kTextConvertScale = 4002,
  kTextDisplacementGraph = 4332,
  kTextAccelerationGraph = 4333,
};

// What a converted-wave page worked out, kept from the last one drawn.
struct ConvertPageValues {
  int32_t SampleSpan = 0;
  double TimeLineRate = 0;  // time lines per second
  int32_t TimeStep = 0;     // samples between two time lines
  double PageCenterX = 0;
  double RuleY = 0;
  double ColumnTop = 0;
  double LeftColumnEnd = 0;
  std::optional<double> SeparatorY;  // the thick line under the traces, when drawn
  std::vector<BandRecord> bands;
  std::vector<CalibrationRecord> calibration;
  // The ponderation page's two trace sections, as each laid out its bands.
  struct Section {
    double PlotTop = 0;
    double PlotBottom = 0;
    int16_t TraceCount = 0;
    double TraceHeight = 0;
    std::vector<BandRecord> bands;
  };
  Section weighted;
  Section recorded;
};

class ConvertPages {
 public:
  explicit ConvertPages(shell::Workspace& ws) : ws_(ws) {}

  // The converted-wave heading block and traces: with HeadingOnly 1 the
  // upper part of a spectra or criteria page (the job left open, a thick
  // separator under the traces); with 0 the traces reach down the page and
  // on the printer the job is ended.
  void PrintConvertHeading(int16_t& HeadingOnly);
  // The displacement (ProcessType 3) or acceleration wave page under the
  // standard heading: title, scale line, time axis, one band per included
  // channel with its peak, the vector sum last; the job is ended.
  void PrintConvert();
  // The converted wave's spectra, one graph per included channel, under
  // the converted-wave heading; the job is ended.
  void PrintConvertFFT();
  // The converted wave's half cycles against the criterion's limit curves
  // converted to displacement (ProcessType 32) or acceleration, one
  // log-log graph per included channel; the job is ended.
  void PrintConvertCurves();
  // The ponderation page, one print job: its heading with the weighted
  // peaks and their frequencies, the weighted traces with the calibration
  // checks, then the recorded traces at the weighted full scale (their own
  // error trap), which end the job.
  void PrintPonderation();

  const ConvertPageValues& Values() const { return values_; }
  // Slots (channels 1..3), CommonPeak, BinsPerHz, divisors, marks and
  // curves as the graph pages keep them; VelocityLow and VelocityHigh hold
  // the criteria graph's amplitude axis.
  const GraphPageValues& GraphValues() const { return graphValues_; }

 private:
  void HeadingPage(int16_t headingOnly);
  void PeakRows(bool acceleration);
  void GraphInformation(bool acceleration);
  void HeadingTraces(int16_t headingOnly);
  void ConvertedTrace(int channel, const TraceMapping& traces);
  void VectorSumTrace(const TraceMapping& traces);
  // The recorded pulse of `channel` in its colour and its check, the text's
  // foot `rise` above the zero line in the colour the page had before.
  void CalibrationCheck(int channel, double rise);
  // The band's label on its zero line at the margin, then a yield and the
  // cancel test (which leaves the page).
  void BandLabel(const QString& letter, double zero);
  // One band of the wave page: the trace, its letter and its peak.
  void WaveBand(const QString& letter, int32_t color, const TraceStyle& style, const TraceMapping& traces,
                const std::function<double(int32_t)>& value, double peak);
  void WavePage();
  void SpectraPage();
  void SpectrumGraph(int row, double paneLeft, double paneWidth, double graphTop);
  void CurvesPage();
  void CurvesGraph(int channel, const graphs::LogLogGraph& graph, const graphs::ConvertedAxis& axis,
                   const graphs::CriteriaStore& store);
  void DrawConvertCriterionSet(int N, int channel, const graphs::LogLogGraph& graph,
                               const graphs::ConvertedAxis& axis, const graphs::CriteriaStore& store);
  void PonderationPage();
  void PonderationPeakRows();
  void PonderationInformation();
  void WeightedTraces();
  // One unclipped band of the ponderation page in `color` at `perUnit`
  // page units a unit of `value`, its label black; the band is recorded in
  // `section`.
  void SectionTrace(const QString& letter, int32_t color, double perUnit, const TraceMapping& traces,
                    const std::function<double(int32_t)>& value, ConvertPageValues::Section& section);
  void KeepSection(ConvertPageValues::Section& section) const;
  void DrawOriginalVibration();
  void RecordedSection();

  // The plot area as the page recorded it, and recording it.
  BandLayout Bands() const;
  void KeepBands(const BandLayout& bands);
  // The horizontal mappings of the time ticks (0.12 x MarginLeft short of
  // the traces' end) and of the traces (0.88 of the plot width).
  TraceMapping TickMapping() const;
  TraceMapping TraceSpanMapping() const;
  void Yield() const;

  platform::OutputDevice& Device() const { return ws_.printing.Device(); }
  void Size(double points) const;
  QString Text(int number) const { return ws_.Text(number); }
  void Buffer(const QString& text) const;
  int32_t ChannelColor(int channel) const;  // 1 radial .. 3 transverse

  shell::Workspace& ws_;
  ConvertPageValues values_;
  GraphPageValues graphValues_;
  // The zero line of the band being drawn, below PlotTop.
  double BandOffset = 0;
};

// Fills the converted-wave pages' entries of `catalog` with `pages`.
void RegisterConvertedPages(platform::ReportCatalog& catalog, std::shared_ptr<ConvertPages> pages);
// Fills the ponderation page's entry of `catalog` with `pages`.
void RegisterPonderationPage(platform::ReportCatalog& catalog, std::shared_ptr<ConvertPages> pages);

}  // namespace quorvane::reports
