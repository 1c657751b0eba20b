#pragma once
// The string-table texts and help pages of the criteria editor, its point
// editors and the limit list.

namespace quorvane::criteria {

enum CriteriaText : int {
  kTextCurvesCaption = 3700,
  kTextAccessSet1 = 3701,  // 3702 and 3703 for sets 2 and 3
  kTextViewGraph = 3704,
  kTextHeaderCriteria = 3705,  // 3706 to 3708 for the next columns
  kTextNoCriterion = 3709,
  kTextFrequencyCaption = 3710,
  kTextDeleteCriterion = 3711,
  kTextStartBelowOne = 3712,
  kTextEndOutOfRange = 3713,
  kTextNotANumber = 3720,
  kTextNameTooLong = 3721,
  kTextTitleTooLong = 3722,
  kTextNameMissing = 4434,
  kTextNameInUse = 4435,    // %1 the name
  kTextEndBelowStart = 4436,  // %1 the end, %2 the start
  kTextListCaption = 3800,
  kTextListPrint = 3801,
  kTextFrequency = 3802,
  kTextAmplitude = 3803,
  kTextListRadial = 3804,  // 3805 vertical, 3806 transverse
  kTextSet1 = 3807,
  kTextOfLimit = 3808,
  kTextSet2 = 3809,
  kTextSet3 = 3810,
  kTextListPage = 3811,
  kTextListFile = 3812,
  kTextListDate = 3813,
  kTextListTime = 3814,
  kTextListSerialNumber = 3815,
  kTextListBand = 3816,
  kTextCurvesAnalysis = 1140,
  kTextListValues = 1276,
  kTextPointsCaption = 3900,
  kTextSet = 3901,
  kTextAmplitudeToCopy = 3902,
  kTextCopy = 1166,
  kTextTo = 935,
  kTextCancel = 1248,
};

enum CriteriaHelp : int {
  kHelpCriteriaEditor = 99009,
  kHelpPointEditor = 99010,
  kHelpLimitList = 1920,
};

}  // namespace quorvane::criteria
