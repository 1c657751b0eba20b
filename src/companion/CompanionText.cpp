/*
 * Builds one string table from the four language tables, each added at its own multiple of
 * kCompanionLanguageStep, so text 101 becomes entry 1101 in French.
 */
#include "companion/CompanionText.h"

namespace quorvane::companion {
namespace strings_data {
std::string_view Table_en();
std::string_view Table_fr();
std::string_view Table_es();
std::string_view Table_it();
}  // namespace strings_data

StringTable CompanionStrings() {
  StringTable t;
  t.AddTable(0, strings_data::Table_en());
  t.AddTable(kCompanionLanguageStep, strings_data::Table_fr());
  t.AddTable(2 * kCompanionLanguageStep, strings_data::Table_es());
  t.AddTable(3 * kCompanionLanguageStep, strings_data::Table_it());
  return t;
}

}  // namespace quorvane::companion
