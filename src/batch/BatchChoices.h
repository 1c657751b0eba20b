#pragma once
// The choices of a batch run as the batch window holds them, taken once
// (AutomaticProcessing::Choices) so that the run, its outputs and the
// preview's page list all read the same values.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

namespace quorvane::batch {

// The analyses in box order: 0 standard, 1 spectrum, 2..4 the three
// velocity/frequency criteria sets, 5 acceleration, 6 displacement, 7
// response spectra. Their bits in the stored "Analyses" are 2^index.
inline constexpr int kAnalysisCount = 8;
inline constexpr int kAnalysisStandard = 0;
inline constexpr int kAnalysisFFT = 1;
inline constexpr int kAnalysisFirstCriterion = 2;
inline constexpr int kAnalysisAcceleration = 5;
inline constexpr int kAnalysisDisplacement = 6;
inline constexpr int kAnalysisResponse = 7;

// A band or damping box with its spin button: the box's text as the user
// left it, the spin's value and the spin's range (low..high).
struct BandBox {
  QString text;
  int spin = 0;
  int low = 0;
  int high = 0;
};

struct BatchChoices {
  // Event files are listed ("*.dt?", alone or with bar-graph files), and
  // bar-graph files are listed ("*.bar", alone or with event files).
  bool eventFilesListed = true;
  bool barFilesListed = false;
  // A box ticked; a criteria box whose criterion could not be read (the box
  // disabled) counts as unticked.
  std::array<bool, kAnalysisCount> analyses{};
  // The criteria sets' titles, as their boxes show them.
  std::array<QString, 3> criterionNames;
  // Acoustic, radial, vertical, transverse, vector sum.
  std::array<bool, 5> channels{};
  // Bar graphs: the panes (acoustic, seismic, vector sum) and the reports.
  std::array<bool, 3> barChannels{};
  int16_t BarGraphReport = 1;
  int16_t BarListReport = 0;
  QString BatchOutput;       // "Printer", "Screen" or "Word"
  int16_t ErrorMode = 1;     // 0 "Display Error, Wait for User", 1 "Log Error and Continue"
  int16_t StatusReportWanted = 0;
  bool powerSpectrum = false;  // "Power Spectrum" chosen over "Amp. Spectrum"
  BandBox AutoLowFFT, AutoHighFFT, AutoCurvesLow, AutoCurvesHigh, AutoDamping, AutoResponseLow, AutoResponseHigh;
  // The event time window's boxes, in seconds; empty for no bound.
  QString StartTime, EndTime;
  // The six heading lines of the batch (Windows-1252 bytes).
  std::array<std::string, 6> BatchHeadings;
};

}  // namespace quorvane::batch
