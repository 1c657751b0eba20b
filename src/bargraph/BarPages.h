#pragma once
// The bar-graph report pages, drawn on the workspace's OutputDevice: the
// graph page and the list pages. Inputs are the workspace's: the bar record,
// the window of bars LeftSample..RightSample, the bar report inputs,
// BarHeadings, the page set-up, FontScale and the texts.

#include <cstdint>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::bargraph {

// One page: headings, information block and a pane per shown channel with
// one bar per bar of the window. On the printer it ends the document.
// Writes PlotTop, PlotBottom, TraceCount and TraceHeight. A record without
// bars, an acoustic scale of 100 dB or less or a seismic scale of 0 or less
// draws its panes without bars.
void PrintBarGraph(shell::Workspace& ws);

// The list of bars from row `Start` (bar Start - 1) to RightSample, two
// column groups a page. On the printer: every page to the end, one
// document. On a page picture: the one page from `Start`; a page that fills
// sets PageRowCount when it is 0. `Start` 0 becomes 1. Returns whether the
// page filled (on a page picture: more rows would follow on a next page).
bool PrintBarGraphList(shell::Workspace& ws, int32_t& Start);

// The text numbers the pages use.
enum BarPageText : int {
  kTextBarSampleInterval = 940,
  kTextTotalBarSamples = 948,
  kTextBarSamplesShown = 949,
  kTextJobNumber = 4212,
  kTextRange = 4213,
  kTextSerialNumber = 4214,
  kTextPage = 4215,
  kTextListTime = 4216,
  kTextListAcoustic = 4217,
  kTextSeismic = 4218,
  kTextVectorSum = 4219,
  kTextDuration = 4232,
  kTextLastCalibrationDate = 4243,
  kTextFile = 4244,
  kTextDateRange = 4245,
  kTextTimeRange = 4246,
  kTextPeakAmplitudes = 4247,
  kTextAcoustic = 4248,
  kTextGraphInformation = 4249,
  kTextAcousticScale = 4250,
  kTextSeismicScale = 4251,
  kTextBarInformation = 4252,
};

}  // namespace quorvane::bargraph
