#pragma once
// Small text helpers shared by the readers and the output code.

#include <string>
#include <string_view>

namespace quorvane {

// Latin-1 bytes (event files, unit replies) to UTF-8 and back. Characters
// beyond Latin-1 become '?'.
std::string Latin1ToUtf8(std::string_view latin1);
std::string Utf8ToLatin1(std::string_view utf8);

// A fixed text of `width` characters: cut or padded with spaces on the right.
// Counts characters, not bytes, of UTF-8 text.
std::string FixedText(std::string_view utf8, size_t width);
size_t Utf8Length(std::string_view utf8);

std::string TrimRight(std::string_view s);  // spaces only
std::string Trim(std::string_view s);       // spaces only
std::string ToUpperAscii(std::string_view s);

// Classic Mid$: 1-based start, at most `length` characters; empty past the end.
std::string Mid(std::string_view s, long long start, long long length);

// Writes a JSON string literal (with quotes) of UTF-8 text.
std::string JsonString(std::string_view utf8);

// The value of a hexadecimal digit of either case, or -1 for any other
// character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace quorvane
