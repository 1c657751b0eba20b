#pragma once
// The program's texts in four languages.
//
// Each language's table lists texts by their text number. Languages sit at
// fixed offsets in one numbering: English 0, French 5000, Spanish 10000,
// Italian 20000 (language codes 0, 1, 2 and 4 times 5000). A caller asks for
// a text number; the table adds the current LanguageOffset.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class Language : int { English = 0, French = 1, Spanish = 2, Italian = 4 };

int16_t LanguageOffsetOf(Language language);
// Language code as stored in settings (0, 1, 2 or 4); anything else is English.
Language LanguageFromCode(int code);

class StringTable {
 public:
  // The tables that ship inside the program.
  static StringTable BuiltIn();

  // Adds one language's table from its text: lines "NUMBER<TAB>TEXT", UTF-8.
  // "\t", "\n" and "\\" in TEXT stand for a tab, a line break and a backslash.
  // Blank lines and lines starting with '#' are ignored.
  void AddLanguage(Language language, std::string_view tableText);
  // The same for a table whose entries sit at text number + `offset` (a
  // program with a numbering of its own, such as the companion's 0, 1000,
  // 2000 and 3000).
  void AddTable(int offset, std::string_view tableText);

  void SetLanguageOffset(int16_t offset) { languageOffset_ = offset; }
  int16_t LanguageOffset() const { return languageOffset_; }

  // Text `number` of the current language. A text missing in that language
  // falls back to English; a number missing everywhere gives "".
  std::string Text(int number) const;

  // Entry at an absolute index (text number plus offset), or nullptr.
  const std::string* Entry(int index) const;

  // Text numbers (without offset) present for a language.
  std::vector<int> Numbers(Language language) const;
  // Text numbers present from `offset` up to, not including, `next`, less `offset`.
  std::vector<int> Numbers(int offset, int next) const;

 private:
  std::map<int, std::string> entries_;
  int16_t languageOffset_ = 0;
};

}  // namespace quorvane
