#pragma once
// Text numbers of the batch window, its scaling frame and the conversion to
// text files, and their help topics.

namespace quorvane::batch {

enum BatchText : int {
  kTextAutomaticProcessing = 200,
  kTextBeginProcessing = 201,
  kTextSetScalingFactors = 202,
  kTextHeadings = 203,
  kTextCancelProcessing = 204,
  kTextAnalysisOptions = 206,
  kTextStandardPresentation = 207,
  kTextFFT = 208,
  kTextAcceleration = 209,
  kTextDisplacement = 210,
  kTextResponseSpectra = 211,
  kTextErrorHandling = 212,
  kTextDisplayError = 213,
  kTextLogError = 214,
  kTextPrintStatusReport = 215,
  kTextOutput = 216,
  kTextAcoustic = 217,
  kTextRadial = 218,
  kTextVertical = 219,
  kTextTransverse = 220,
  kTextVectorSumVS = 221,
  kTextPrinter = 223,
  kTextScreen = 224,
  kTextFFTParameters = 225,
  kTextFFTFrequencyRange = 226,
  kTextFFTLow = 227,
  kTextFFTHigh = 228,
  kTextAnalysisType = 229,
  kTextAmpSpectrum = 230,
  kTextPowerSpectrum = 231,
  kTextCurves = 232,
  kTextCurvesFrequencyRange = 233,
  kTextCurvesLow = 234,
  kTextCurvesHigh = 235,
  kTextResponseFrame = 236,
  kTextDamping = 237,
  kTextResponseFrequencyRange = 238,
  kTextResponseLow = 239,
  kTextResponseHigh = 240,
  kTextScaleFrame = 242,
  kTextFixedAmplitudeScale = 243,
  kTextFullScaleSeismic = 244,
  kTextFullScaleAcoustic = 245,
  kTextScaledToPeak = 246,
  kTextMinimumSeismic = 247,
  kTextMinimumAcoustic = 248,
  kTextScaleFactor = 249,
  kTextAccept = 250,
  kTextEventTimeWindow = 251,
  kTextSeconds = 252,
  kTextNotActivated = 257,
  kTextList = 905,
  kTextBarAcoustic = 911,
  kTextBarSeismic = 912,
  kTextBarVectorSum = 913,
  kTextTo = 935,
  kTextStartBeforeEnd = 275,
  kTextHeadingsMissing = 279,
  kTextLineNotInCodePage = 4951,

  kTextSaveAsTextFiles = 3200,
  kTextBeginConversion = 3201,
  kTextCancelConversion = 3202,
  kTextViewFile = 3203,
  kTextOriginalFile = 3208,
  kTextConvertingTo = 3209,
  kTextNoFilesSelected = 3210,
  kTextHighlightFile = 3211,
  kTextFileExists = 3212,
  kTextReplaceAll = 3213,
  kTextContinue = 3214,
  kTextCannotClose = 3215,
  kTextDeleteFiles = 3216,
  kTextDamagedNotWritten = 4379,  // "%1: %2  Nothing was written: ..."
};

// What a run says of a page it cannot give: the analysis window's own
// words where it has them, and the short comment of the status report's
// row (40 characters at most).
enum BatchPageText : int {
  kTextStartAboveEnd = 1616,
  kTextEndAboveHalfRate = 1617,
  kTextCalibrationRecord = 4730,    // "%1 is a calibration record: ..."
  kTextTooLongForTransform = 4733,  // "The window from %1 s to %2 s holds %3 samples, more than the %4 ..."
  kTextRowTooLongForTransform = 4770,
  kTextRowAboveHalfRate = 4771,
  kTextRowStartAboveEnd = 4772,
  kTextRowPageNotDrawn = 4773,
  kTextPageNotDrawn = 4774,          // "The page \"%1\" of %2 could not be drawn."
  kTextRunNotFinished = 4775,        // "Automatic Processing could not finish: %1"
  kTextStatusReportNotPrinted = 4776,  // "The status report could not be printed on %1."
};

// The page list's names of the pages.
enum PageListText : int {
  kTextListFileName = 1918,
  kTextListAnalysis = 1919,
  kTextListGraph = 1920,
  kTextListList = 1921,
  kTextListStandard = 1956,
  kTextListFFT = 1957,
  kTextListVF = 1958,
  kTextListAcceleration = 1959,
  kTextListDisplacement = 1960,
  kTextListResponse = 1961,
};

enum BatchHelp : int {
  kHelpAutomaticProcessing = 1,
  kHelpScaling = 2001,
  kHelpSaveAsText = 16,
};

}  // namespace quorvane::batch
