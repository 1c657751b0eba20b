#pragma once
// Text numbers of the summary windows, grid and pages, and their help topics.

namespace quorvane::summary {

enum SummaryText : int {
  // The summary generation window.
  kTextCreateSummary = 800,
  kTextHeadings = 801,
  kTextCreate = 803,
  kTextSummaryHeadings = 811,
  kTextNoQuotesInSummary = 814,
  kTextHeadingsMissing = 817,
  // The bar layout's number caption.
  kTextJob = 930,
  // The review window's headings picker.
  kTextReviewHeadingsMissing = 1613,
  // The summary file window.
  kTextAccessSummaryFile = 2200,
  kTextDirectories = 2201,
  kTextDrives = 2202,
  kTextSummaryFiles = 2203,
  kTextOpenFile = 2205,
  kTextExit = 2206,
  kTextHighlightFile = 2209,
  kTextNotSummaryFile = 2210,
  kTextTooManySummaryRows = 2211,
  kTextTooManyUnitRecords = 2212,
  // The review window and its grid.
  kTextSummaryFileReview = 3100,
  kTextSortBy = 3101,
  kTextOriginalOrder = 3102,
  kTextSortNumber = 3103,
  kTextSortDateTimeNumber = 3104,
  kTextSortPeakVelocity = 3105,
  kTextSortPeakAirblast = 3106,
  kTextPreview = 3107,
  kTextPrint = 3108,
  kTextFileName = 3110,
  kTextNumber = 3111,
  kTextDate = 3112,
  kTextTime = 3113,
  kTextPeak = 3114,
  kTextRadial = 3115,
  kTextVertical = 3116,
  kTextTransverse = 3117,
  kTextVectorSum = 3118,
  kTextAcoustic = 3119,
  kTextAcousticLevel = 3120,
  kTextSeismicTrigger = 3121,
  kTextAcousticTrigger = 3122,
  kTextReviewHeadings = 3123,
  kTextBad = 3124,
  kTextSerialNumber = 3125,
  kTextBattery = 3126,
  kTextSensorGain = 3127,
  // The pages.
  kTextEventDataSummary = 4012,
  kTextBarNumber = 4116,
  kTextPage = 4215,
  kTextSortedByNumber = 4233,
  kTextSortedByDateTime = 4234,
  kTextSortedByVelocity = 4235,
  kTextSortedByAirblast = 4236,
  kTextDecompressFailed = 4237,
  // Shared with the other windows: a heading line the code page cannot hold.
  kTextLineNotInCodePage = 4951,
};

// Help topics of the windows.
enum SummaryHelp : int {
  kHelpCreateSummary = 3,
  kHelpSummaryFile = 8,
  kHelpSummaryReview = 15,
};

}  // namespace quorvane::summary
