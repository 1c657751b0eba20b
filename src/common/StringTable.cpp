/*
 * Keeps the texts of all languages in one ordered map, keyed by text number plus language offset,
 * and answers look-ups from it. BuiltIn fills the map from the four tables through AddLanguage and
 * AddTable. Text then adds the current offset to the number asked for; that offset starts at 0, so
 * a fresh table answers in English until SetLanguageOffset is called.
 */
#include "common/StringTable.h"

#include <charconv>

namespace quorvane {
namespace strings_data {
std::string_view Table_en();
std::string_view Table_fr();
std::string_view Table_es();
std::string_view Table_it();
}  // namespace strings_data

// The largest offset, Italian's 4 x 5000 = 20000, fits int16_t.
int16_t LanguageOffsetOf(Language language) { return static_cast<int16_t>(static_cast<int>(language) * 5000); }

Language LanguageFromCode(int code) {
  switch (code) {
    case 1: return Language::French;
    case 2: return Language::Spanish;
    case 4: return Language::Italian;
    default: return Language::English;
  }
}

StringTable StringTable::BuiltIn() {
  StringTable t;
  t.AddLanguage(Language::English, strings_data::Table_en());
  t.AddLanguage(Language::French, strings_data::Table_fr());
  t.AddLanguage(Language::Spanish, strings_data::Table_es());
  t.AddLanguage(Language::Italian, strings_data::Table_it());
  return t;
}

void StringTable::AddLanguage(Language language, std::string_view text) { AddTable(LanguageOffsetOf(language), text); }

void StringTable::AddTable(int offset, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    int number = 0;
    auto res = std::from_chars(line.data(), line.data() + tab, number);
    // The whole field before the tab must be a number that fits an int; "12x" stops the parse at
    // the x and the line is skipped.
    if (res.ec != std::errc() || res.ptr != line.data() + tab) continue;
    std::string value;
    std::string_view raw = line.substr(tab + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      // A backslash that ends the line has nothing to escape and is kept.
      if (raw[i] == '\\' && i + 1 < raw.size()) {
        char n = raw[++i];
        value.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
      } else {
        value.push_back(raw[i]);
      }
    }
    // A number given twice keeps the later text.
    entries_[offset + number] = std::move(value);
  }
}

const std::string* StringTable::Entry(int index) const {
  auto it = entries_.find(index);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string StringTable::Text(int number) const {
  if (const std::string* s = Entry(languageOffset_ + number)) return *s;
  // Only a missing entry falls back; one that is present but empty is returned empty.
  if (const std::string* s = Entry(number)) return *s;
  return {};
}

std::vector<int> StringTable::Numbers(Language language) const {
  const int offset = LanguageOffsetOf(language);
  return Numbers(offset, offset + 5000);
}

std::vector<int> StringTable::Numbers(int offset, int next) const {
  std::vector<int> out;
  // The map is ordered, so the numbers come out ascending.
  for (auto it = entries_.lower_bound(offset); it != entries_.end() && it->first < next; ++it)
    out.push_back(it->first - offset);
  return out;
}

}  // namespace quorvane
