#pragma once
// Small text helpers shared by the readers and the output code.

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvane {

// Text bytes that cross to a unit or into an event file (heading and
// comment lines, unit replies) are in the code page Windows-1252: Latin-1
// plus € ‚ „ … ‘ ’ “ ” – — ™ and the rest of 0x80..0x9F, one byte a
// character. The five bytes the code page leaves unused (81, 8D, 8F, 90, 9D)
// stand for the control characters of the same number, so every byte reads
// and writes back unchanged.
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 text to those bytes. A character the code page cannot hold becomes
// '?' in `out` and makes the result false; `offending` (when given) receives
// the first such character, as UTF-8.
bool Utf8ToCp1252(std::string_view utf8, std::string& out, std::string* offending = nullptr);

// A fixed text of `width` characters: cut or padded with spaces on the right.
// Counts characters, not bytes, of UTF-8 text.
std::string FixedText(std::string_view utf8, size_t width);
size_t Utf8Length(std::string_view utf8);
// The `count` characters of UTF-8 text from character `first` (0-based), as
// many as there are.
std::string Utf8Mid(std::string_view utf8, size_t first, size_t count);

std::string TrimRight(std::string_view s);  // spaces only
std::string Trim(std::string_view s);       // spaces only
std::string ToUpperAscii(std::string_view s);
// UTF-8 text in capitals, as names are shown: every small letter of the code
// page above (é, ñ, ø, œ, š, ÿ ...) and of the other Latin, Greek and
// Cyrillic alphabets becomes its capital; ß and the letters without a
// one-character capital stay as they are, as does every other byte.
std::string UCase(std::string_view utf8);

// The number a text begins with, as the classic Val reads it: blanks before
// it are skipped, '.' is the decimal separator, an exponent is taken; 0 when
// the text does not begin with a number ("2.5 Hz" gives 2.5, "Hz" 0).
double LeadingNumber(std::string_view text);

// Classic Mid$: 1-based start, at most `length` characters; empty past the end.
std::string Mid(std::string_view s, long long start, long long length);

// Writes a JSON string literal (with quotes) of UTF-8 text.
std::string JsonString(std::string_view utf8);

// `text` with %1, %2 ... replaced by `values` in turn.
std::string Filled(std::string text, std::initializer_list<std::string> values);

// The value of a hexadecimal digit of either case, or -1 for any other
// character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace quorvane
