/*
 * Gathers the report kind constants into one shared list of QString and tests a kind against a
 * caller's own choice of names.
 */
#include "printing/ReportKinds.h"

namespace quorvane::printing {

const std::vector<QString>& AllReportKinds() {
  using namespace ReportKind;
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls copy nothing.
  static const std::vector<QString> kinds = [] {
    std::vector<QString> all;
    // Filled by hand: a constant added to the header stays out of the list until it is named here
    // too.
    for (const char* k :
         {Standard,      FFT,           Curves,         Convert,      PSRV,         PSRVWaveform, Ponderation,
          ConvertFFT,    ConvertCurves, Compare,        CompareFFT,   CompareCurves, Transfer,    BarGraph,
          BarGraphList,  Summary,       Transcription,  Regression,   RegressionDatabase, Predictions, AutoProcess,
          AutoStandard,  AutoFFT,       AutoVF,         AutoConvert,  AutoResponse, AutoBarGraph, AutoBarGraphList,
          WordStandard,  WordFFT,       WordUSBM,       WordConvert,  WordPSRV,     WordPSRVWaveform, WordPonderation,
          WordConvertFFT, WordConvertCurves, WordCompare, WordCompareFFT, WordCompareCurves, WordTransfer,
          WordBarGraph,  WordBarGraphList, WordSummary, WordTranscription, WordRegression, WordRegressionDatabase,
          WordPredictions, WordAuto})
      all.push_back(QString::fromLatin1(k));
    return all;
  }();
  return kinds;
}

// Compares whole strings with letter case, so "Word FFT" does not match FFT. An empty choice gives
// false.
bool IsOneOf(const QString& kind, std::initializer_list<const char*> kinds) {
  for (const char* k : kinds)
    if (kind == QLatin1String(k)) return true;
  return false;
}

}  // namespace quorvane::printing
