#pragma once
// The report kinds (ReportName) every window names its report by before it
// previews, prints or exports it. Kinds are compared exactly and with
// letter case; four parts of a kind carry a meaning of their own:
//   "Word"                the word-processor export (and no yielding while drawing)
//   "Auto"                a page of the batch run (the preview's page list)
//   "Summary", "Regression Database"   the preview shows the page in landscape

#include <QString>
#include <vector>

namespace quorvane::printing::ReportKind {

// Preview kinds.
inline constexpr char Standard[] = "Standard";
inline constexpr char FFT[] = "FFT";
inline constexpr char Curves[] = "Curves";
inline constexpr char Convert[] = "Convert";
inline constexpr char PSRV[] = "PSRV";
inline constexpr char PSRVWaveform[] = "PSRV Waveform";
inline constexpr char Ponderation[] = "Ponderation";
inline constexpr char ConvertFFT[] = "Convert FFT";
inline constexpr char ConvertCurves[] = "Convert Curves";
inline constexpr char Compare[] = "Compare";
inline constexpr char CompareFFT[] = "Compare FFT";
inline constexpr char CompareCurves[] = "Compare Curves";
inline constexpr char Transfer[] = "Transfer";
inline constexpr char BarGraph[] = "Bar Graph";
inline constexpr char BarGraphList[] = "Bar Graph List";
inline constexpr char Summary[] = "Summary";
inline constexpr char Transcription[] = "Transcription";
inline constexpr char Regression[] = "Regression";
inline constexpr char RegressionDatabase[] = "Regression Database";
inline constexpr char Predictions[] = "Predictions";
inline constexpr char AutoProcess[] = "AutoProcess";
// Batch kinds.
inline constexpr char AutoStandard[] = "Auto Standard";
inline constexpr char AutoFFT[] = "Auto FFT";
inline constexpr char AutoVF[] = "Auto VF";
inline constexpr char AutoConvert[] = "Auto Convert";
inline constexpr char AutoResponse[] = "Auto Response";
inline constexpr char AutoBarGraph[] = "Auto Bar Graph";
inline constexpr char AutoBarGraphList[] = "Auto Bar Graph List";
// Word-processor kinds.
inline constexpr char WordStandard[] = "Word Standard";
inline constexpr char WordFFT[] = "Word FFT";
inline constexpr char WordUSBM[] = "Word USBM";
inline constexpr char WordConvert[] = "Word Convert";
inline constexpr char WordPSRV[] = "Word PSRV";
inline constexpr char WordPSRVWaveform[] = "Word PSRV Waveform";
inline constexpr char WordPonderation[] = "Word Ponderation";
inline constexpr char WordConvertFFT[] = "Word Convert FFT";
inline constexpr char WordConvertCurves[] = "Word Convert Curves";
inline constexpr char WordCompare[] = "Word Compare";
inline constexpr char WordCompareFFT[] = "Word Compare FFT";
inline constexpr char WordCompareCurves[] = "Word Compare Curves";
inline constexpr char WordTransfer[] = "Word Transfer";
inline constexpr char WordBarGraph[] = "Word Bar Graph";
inline constexpr char WordBarGraphList[] = "Word Bar Graph List";
inline constexpr char WordSummary[] = "Word Summary";
inline constexpr char WordTranscription[] = "Word Transcription";
inline constexpr char WordRegression[] = "Word Regression";
inline constexpr char WordRegressionDatabase[] = "Word Regression Database";
inline constexpr char WordPredictions[] = "Word Predictions";
inline constexpr char WordAuto[] = "Word Auto";

}  // namespace quorvane::printing::ReportKind

namespace quorvane::printing {

// Every kind the program knows, 49 of them.
const std::vector<QString>& AllReportKinds();

// Contains "Word": a word-processor export; nothing yields while it draws.
inline bool IsWordKind(const QString& kind) { return kind.contains(QLatin1String("Word")); }
// Contains "Auto": the preview offers the batch run's page list.
inline bool IsBatchKind(const QString& kind) { return kind.contains(QLatin1String("Auto")); }
// Contains "Summary" or "Regression Database": always landscape.
inline bool IsLandscapeKind(const QString& kind) {
  return kind.contains(QLatin1String("Summary")) || kind.contains(QLatin1String("Regression Database"));
}
// Exactly one of the given kinds.
bool IsOneOf(const QString& kind, std::initializer_list<const char*> kinds);

}  // namespace quorvane::printing
