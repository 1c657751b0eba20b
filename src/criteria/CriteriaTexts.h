#pragma once
// The string-table texts and help pages of the criteria editor and its
// point editors.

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
  kTextFrequency = 3802,
  kTextAmplitude = 3803,
  kTextPointsCaption = 3900,
  kTextSet = 3901,
  kTextAmplitudeToCopy = 3902,
};

enum CriteriaHelp : int {
  kHelpCriteriaEditor = 99009,
  kHelpPointEditor = 99010,
};

}  // namespace quorvane::criteria
