/*
 * Checks the program's table of texts in two ways: small tables written in the tests show how
 * lines are parsed and lookups fall back, and the built-in table is held against the source code
 * and the .tsv files. A text is found by its number plus the current language's offset: 0, 5000,
 * 10000 or 20000 for English, French, Spanish and Italian. Two of the tests read the folder
 * QUORVANE_SOURCE_DIR, so they need the source tree on the machine that runs them.
 */
#include "common/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace quorvane {
namespace {

TEST(StringTable, LanguageOffsetSelectsTheLanguage) {
  StringTable t = StringTable::BuiltIn();
  EXPECT_EQ(t.Text(4322), "Processing okay.");
  t.SetLanguageOffset(LanguageOffsetOf(Language::French));
  EXPECT_EQ(t.LanguageOffset(), 5000);
  EXPECT_EQ(t.Text(1229), "Date");
  // "Date" is an English word too, so this text is the one that proves the change of language.
  EXPECT_EQ(t.Text(1230), "Heure");
  t.SetLanguageOffset(LanguageOffsetOf(Language::Spanish));
  EXPECT_EQ(t.LanguageOffset(), 10000);
  EXPECT_EQ(t.Text(1230), "Hora");
  t.SetLanguageOffset(LanguageOffsetOf(Language::Italian));
  EXPECT_EQ(t.LanguageOffset(), 20000);
  EXPECT_EQ(t.Text(1230), "Ora");
  // Entries live at the text number plus the offset.
  ASSERT_NE(t.Entry(20000 + 1230), nullptr);
  EXPECT_EQ(*t.Entry(20000 + 1230), "Ora");
  EXPECT_EQ(LanguageFromCode(4), Language::Italian);
  // No language has code 3, and such a code gives English.
  EXPECT_EQ(LanguageFromCode(3), Language::English);
}

TEST(StringTable, ParsesEscapesAndFallsBackToEnglish) {
  StringTable t;
  // The two blanks inside the text survive, the backslash and t become a tab, the carriage return
  // is dropped, and the comment, the empty line and the line without a tab are passed over.
  t.AddLanguage(Language::English, "# comment\n10\tTwo  spaces\\tand tab\r\n11\tOnly English\n\nbad line\n");
  t.AddLanguage(Language::French, "10\tDeux\\nlignes\n");
  t.SetLanguageOffset(5000);
  EXPECT_EQ(t.Text(10), "Deux\nlignes");
  EXPECT_EQ(t.Text(11), "Only English");
  EXPECT_EQ(t.Text(12), "");
  t.SetLanguageOffset(0);
  EXPECT_EQ(t.Text(10), "Two  spaces\tand tab");
}

// Every text number that the program's code asks for must exist in all four
// languages. Code names text numbers as `kText... = NNNN` constants or as
// literal `Text(NNNN)` calls. The companion program's folders use its own
// table, which its tests check.
TEST(StringTable, EveryTextTheCodeUsesExistsInEveryLanguage) {
  const std::regex constant(R"(kText\w+\s*=\s*(\d+))");
  // The \b keeps out longer names that end in Text, such as FixedText(8).
  const std::regex call(R"(\bText\((\d+)\))");
  std::set<int> used;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QUORVANE_SOURCE_DIR) + "/src")) {
    if (!entry.is_regular_file()) continue;
    const std::string folder = entry.path().parent_path().filename().string();
    if (folder == "companion" || folder == "zestrel") continue;
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream f(entry.path());
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    for (const auto* re : {&constant, &call})
      for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it) used.insert(std::stoi((*it)[1]));
  }
  // With nothing collected the loops below would pass without checking a text.
  ASSERT_FALSE(used.empty());
  StringTable t = StringTable::BuiltIn();
  for (Language lang : {Language::English, Language::French, Language::Spanish, Language::Italian}) {
    for (int n : used) {
      // Entry is asked, not Text, because Text falls back to English and would hide a missing
      // translation.
      const std::string* s = t.Entry(LanguageOffsetOf(lang) + n);
      EXPECT_TRUE(s != nullptr && !s->empty()) << "text " << n << " missing in language " << static_cast<int>(lang);
    }
  }
}

// A number given twice in one table would leave one of its texts unseen,
// the later silently winning.
TEST(StringTable, EveryTableGivesEachNumberOnce) {
  for (const char* language : {"en", "fr", "es", "it"}) {
    std::ifstream table(std::string(QUORVANE_SOURCE_DIR) + "/resources/strings/" + language + ".tsv");
    ASSERT_TRUE(table) << language;
    std::set<int> seen;
    std::string line;
    while (std::getline(table, line)) {
      const size_t tab = line.find('\t');
      if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
      // insert() reports false in `second` when the number was there already.
      EXPECT_TRUE(seen.insert(std::stoi(line.substr(0, tab))).second)
          << language << ".tsv gives " << line.substr(0, tab) << " twice";
    }
  }
}

TEST(StringTable, EveryLanguageHasTheSameTexts) {
  StringTable t = StringTable::BuiltIn();
  auto english = t.Numbers(Language::English);
  EXPECT_EQ(t.Numbers(Language::French), english);
  EXPECT_EQ(t.Numbers(Language::Spanish), english);
  EXPECT_EQ(t.Numbers(Language::Italian), english);
}

}  // namespace
}  // namespace quorvane
