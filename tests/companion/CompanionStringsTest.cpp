// Zestrel's own string table: its texts in four languages at 0, 1000, 2000
// and 3000, and every text its code asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "companion/CompanionText.h"

namespace quorvane::companion {
namespace {

TEST(CompanionStrings, EnglishTextsOfTheWindowAndTheCalls) {
  const StringTable t = CompanionStrings();
  EXPECT_EQ(t.LanguageOffset(), 0);
  // These numbers are spelled out here and not taken from the code's constants, so a text that
  // moves to another number is noticed.
  const std::pair<int, const char*> texts[] = {
      {102, "Inactive"},
      {103, "Active"},
      {105, "Seismograph Data"},
      {106, "Communications"},
      {110, "Baud Rate"},
      {111, "Modem Receive Initialization String"},
      {112, "Communications Delay"},
      {113, "File Name"},
      {123, "Starting Download of Event"},
      {127, "Properties"},
      {142, "Serial Number"},
      {143, "Zestrel events have occurred and are ready to be sent by email to the selected recipients."},
      {144, "Receiving Data"},
      {145, "First Event"},
      {146, "Last Event"},
      {147, "Downloading"},
      {154, "Attempting download mode"},
  };
  for (const auto& [number, text] : texts) EXPECT_EQ(t.Text(number), text) << number;
  // The table's numbering: text n of language k at n + 1000 k.
  ASSERT_NE(t.Entry(1102), nullptr);
  // Entry takes the number in the whole table, while Text above is asked with the plain one: 102
  // in language 1 is 1102, and 103 in language 3 is 3103.
  EXPECT_EQ(*t.Entry(1102), "Inactif");
  ASSERT_NE(t.Entry(3103), nullptr);
  EXPECT_EQ(*t.Entry(3103), "Attivo");
  for (int n = 101; n <= 154; ++n) EXPECT_FALSE(t.Text(n).empty()) << n;
}

TEST(CompanionStrings, EveryLanguageHasTheSameTexts) {
  const StringTable t = CompanionStrings();
  const auto english = t.Numbers(0, kCompanionLanguageStep);
  // Two empty lists would be equal, so the comparison below means something only if the English
  // list has texts.
  ASSERT_FALSE(english.empty());
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(t.Numbers(k * kCompanionLanguageStep, (k + 1) * kCompanionLanguageStep), english) << k;
}

TEST(CompanionStrings, EveryTextTheCodeUsesExistsInEveryLanguage) {
  // Matches constants set to a plain number: kTextSample = 147 would yield 147. One computed from
  // another constant is not found.
  const std::regex constant(R"(kText\w+\s*=\s*(\d+))");
  std::set<int> used;
  for (const char* folder : {"/src/companion", "/src/zestrel"}) {
    const std::filesystem::path root = std::string(QUORVANE_SOURCE_DIR) + folder;
    // A folder that does not exist is passed over; the check after the loop fails if no constant
    // was found at all.
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream f(entry.path());
      std::stringstream ss;
      // The file is read whole, so a number on the line after its name is still matched.
      ss << f.rdbuf();
      const std::string text = ss.str();
      for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
        used.insert(std::stoi((*it)[1]));
    }
  }
  ASSERT_FALSE(used.empty());
  const StringTable t = CompanionStrings();
  for (int k = 0; k <= 3; ++k)
    for (int n : used) {
      // Each number is looked up in all four languages, 147 as 147, 1147, 2147 and 3147. An empty
      // text counts as missing too.
      const std::string* s = t.Entry(k * kCompanionLanguageStep + n);
      EXPECT_TRUE(s != nullptr && !s->empty()) << "text " << n << " missing in language " << k;
    }
}

}  // namespace
}  // namespace quorvane::companion
