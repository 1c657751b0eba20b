// The recording settings rules: steps, rescales, displays and captions.
#include <gtest/gtest.h>

#include "instrument/RecordingRules.h"

namespace quorvane::instrument {
namespace {

TEST(RecordingRules, RangeCaptionsByTransducerAndUnits) {
  const std::array<std::string, 3> ips[] = {{"05.0", "10.0", "20.0"}, {"02.5", "05.0", "10.0"},
                                            {"01.2", "02.5", "05.0"}, {"00.6", "01.2", "02.5"}};
  const std::array<std::string, 3> mmps[] = {{"127", "254", "508"}, {"063", "127", "254"},
                                             {"030", "063", "127"}, {"015", "030", "063"}};
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(RangeCaptions(t, 0), ips[t]) << t;
    EXPECT_EQ(RangeCaptions(t, 1), mmps[t]) << t;
  }
}

TEST(RecordingRules, TriggerKeysStayInsideTheirLimits) {
  struct Case {
    int16_t (*step)(int16_t, char);
    int16_t value;
    char key;
    int16_t result;
  };
  const Case cases[] = {
      {StepSeismicTrigger, 114, '+', 114}, {StepSeismicTrigger, 2, '-', 2},    {StepSeismicTrigger, 5, '+', 6},
      {StepSeismicTrigger, 5, '-', 4},     {StepSeismicTrigger, 5, 'x', 5},    {StepAcousticTrigger, 143, '+', 143},
      {StepAcousticTrigger, 106, '-', 106}, {StepAcousticTrigger, 125, '+', 126}, {StepAcousticTrigger, 125, '=', 125},
  };
  for (const Case& c : cases) EXPECT_EQ(c.step(c.value, c.key), c.result) << c.value << c.key;
}

TEST(RecordingRules, TriggerTexts) {
  EXPECT_EQ(SeismicTriggerDisplay(5, 1, 1), "0.050");
  EXPECT_EQ(SeismicTriggerDisplay(5, 0, 1), "0.100");
  EXPECT_EQ(SeismicTriggerDisplay(5, 0, 1, NumberLocale{','}), "0,100");
  EXPECT_EQ(AcousticTriggerDisplay(125, 0), "125");
  EXPECT_EQ(AcousticTriggerDisplay(125, 1), "131");
  EXPECT_EQ(AirRangeShown("125", 1), "131");
  EXPECT_EQ(AirRangeShown("131", 0), "125");
}

TEST(RecordingRules, RangeAndTransducerChangesRescaleTheCount) {
  struct Case {
    int16_t count;
    int exponent;
    int16_t result;
    std::string text;
  };
  const Case cases[] = {
      {5, 1, 10, "0.1000"},    // range 1 to 2
      {5, -1, 2, "0.0200"},    // range 1 to 0: 2.5 to the even 2
      {5, -3, 1, "0.0100"},    // "1X" to "8X": 0.625 rounds to 1
      {5, 3, 40, "0.4000"},    // "8X" to "1X"
      {7, -1, 4, "0.0400"},    // 3.5 to the even 4
      {30000, 3, 32767, "327.6700"},  // beyond 16 bits: stops at the limit
  };
  for (const Case& c : cases) {
    const ScaledTrigger r = ScaleSeismicTrigger(c.count, c.exponent);
    EXPECT_EQ(r.count, c.result) << c.count << " " << c.exponent;
    EXPECT_EQ(r.text, c.text) << c.count << " " << c.exponent;
  }
  // After a range change the next key step shows three decimals with the factors.
  const int16_t count = ScaleSeismicTrigger(5, 1).count;
  EXPECT_EQ(SeismicTriggerDisplay(StepSeismicTrigger(count, '+'), 1, 2), "0.220");
}

TEST(RecordingRules, RecordTimeSteps) {
  // Each option: the range reached from one step up and down.
  for (int k = 0; k <= 6; ++k) {
    const int s = 1 << k;
    std::string t = std::to_string(s);
    for (int i = 0; i < 10; ++i) t = StepRecordTime(t, k, '+');
    EXPECT_EQ(t, std::to_string(6 * s)) << k;
    for (int i = 0; i < 10; ++i) t = StepRecordTime(t, k, '-');
    EXPECT_EQ(t, std::to_string(s)) << k;
    EXPECT_EQ(StepRecordTime(t, k, 'a'), t);
  }
  // The tests look at the value before the step.
  std::vector<std::string> up, down;
  for (std::string t = "5", n; (n = StepRecordTime(t, 1, '+')) != t; t = n) up.push_back(n);
  for (std::string t = "5", n; (n = StepRecordTime(t, 1, '-')) != t; t = n) down.push_back(n);
  EXPECT_EQ(up, (std::vector<std::string>{"7", "9", "11", "13"}));
  EXPECT_EQ(down, (std::vector<std::string>{"3", "1"}));
}

TEST(RecordingRules, SampleRateChangesKeepTheRecordLength) {
  EXPECT_EQ(ScaleRecordTime("5", 1, 0), "2.5");
  EXPECT_EQ(StepRecordTime("2.5", 0, '+'), "3");
  EXPECT_EQ(StepRecordTime("2,5", 0, '+'), "3");
  EXPECT_EQ(ScaleRecordTime("2", 1, 6), "64");
  std::string t = "64";
  for (int i = 0; i < 10; ++i) t = StepRecordTime(t, 6, '+');
  EXPECT_EQ(t, "384");
  for (int o = 0; o <= 6; ++o)
    for (int n = 0; n <= 6; ++n) {
      const std::string scaled = ScaleRecordTime(std::to_string(3 << o), o, n);
      EXPECT_EQ(scaled, std::to_string(3 << n)) << o << "->" << n;
    }
  EXPECT_EQ(ScaleRecordTime("12", 3, 3), "12");
}

// The trigger as the dialog shows it: the level of the count in the units
// chosen.
TEST(RecordingRules, TheTriggerTextIsTheLevelInTheUnitsChosen) {
  EXPECT_EQ(SeismicTriggerText(5, 1, 1, 0), "0.050");
  EXPECT_EQ(SeismicTriggerText(5, 1, 1, 1), "1.270");
  EXPECT_EQ(SeismicTriggerText(10, 1, 2, 0), "0.200");
  EXPECT_EQ(SeismicTriggerText(5, 0, 1, 1, NumberLocale{','}), "2,540");
}

// A record time made one the rate can give: whole steps, 1 to 6 of them,
// the number of steps the units would get.
TEST(RecordingRules, ARecordTimeIsMadeOneTheRateCanGive) {
  struct Case {
    const char* text;
    int rate;
    const char* valid;
  };
  const Case cases[] = {
      {"1", 1, "2"},  {"3", 1, "4"},   {"5", 1, "4"},    {"13", 1, "12"}, {"64", 1, "12"}, {"0", 1, "2"},
      {"x", 1, "2"},  {"-4", 1, "2"},  {"2.5", 0, "2"},  {"7", 0, "6"},   {"100", 6, "128"}, {"400", 6, "384"},
      {"1e300", 3, "48"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidRecordTime(c.text, c.rate), c.valid) << c.text << " at " << c.rate;
  // Every time a rate's steps give stays as it is.
  for (int k = 0; k <= 6; ++k)
    for (int m = 1; m <= 6; ++m) EXPECT_EQ(ValidRecordTime(std::to_string(m << k), k), std::to_string(m << k));
}

}  // namespace
}  // namespace quorvane::instrument
