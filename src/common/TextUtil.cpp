/*
 * Converts text between Windows-1252 bytes and UTF-8, cuts, pads and capitalises it, and reads or
 * writes small formats such as JSON strings and leading numbers. The functions that work on UTF-8
 * by character step through it with NextCodePoint, which moves on by at least one byte at each
 * call, so their loops end on malformed text too. Nothing is kept between calls, so they can be
 * used in any order. ErrorDescription supplies the message of a RuntimeError made from a number
 * alone.
 */
#include "common/TextUtil.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "common/RuntimeError.h"

namespace quorvane {

// Some numbers, such as 3024 with its file's name, have no case here and get the general text; the
// two-argument RuntimeError carries words of its own for them.
std::string ErrorDescription(int number) {
  switch (number) {
    case kErrInvalidArgument: return "Invalid procedure call or argument";
    case kErrOverflow: return "Overflow";
    case kErrOutOfMemory: return "Out of memory";
    case kErrSubscript: return "Subscript out of range";
    case kErrDivisionByZero: return "Division by zero";
    case kErrTypeMismatch: return "Type mismatch";
    case kErrFileNotFound: return "File not found";
    case kErrInputPastEnd: return "Input past end of file";
    case kErrPathAccess: return "Path/File access error";
    case kErrNoObject: return "Object variable or With block variable not set";
    case kErrBadFileFormat: return "Invalid file format";
    case kErrInvalidPropertyValue: return "Invalid property value";
    case kErrPrinter: return "Printer error";
    case kErrCancelled: return "Cancel was selected.";
    case kErrUpdateWithoutEdit: return "Update or CancelUpdate without AddNew or Edit.";
    case kErrNoCurrentRecord: return "No current record.";
    case kErrFieldTooSmall:
      return "The field is too small to accept the amount of data you attempted to add.  Try inserting or pasting "
             "less data.";
    case kErrRecordDeleted: return "Record is deleted.";
    case kErrItemNotFound: return "Item not found in this collection.";
    case kErrNumericFieldOverflow: return "Numeric field overflow.";
    case kErrDataConversion: return "Data type conversion error.";
    default: return "Application-defined or object-defined error";
  }
}

namespace {

// The characters of bytes 0x80..0x9F; the unused ones keep their number.
constexpr unsigned kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The limits are what 7, 11 and 16 bits can hold, for one, two and three bytes. The euro sign,
// 0x20AC, takes three: E2 82 AC.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The byte of a character, or -1 when the code page has none.
int Cp1252Byte(unsigned cp) {
  // Outside 0x80..0x9F a byte equals its code point, so only the rest needs the table. The unused
  // places hold their own number, which is why 0x81 is found there and does not give -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The loop variable is unsigned so that bytes from 0x80 up compare as such; as signed chars they
  // would be negative and miss the table.
  for (unsigned char c : bytes) AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
  return out;
}

namespace {
// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
// A malformed byte decodes as itself.
unsigned NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte alone tells how many bytes should follow. ASCII and stray continuation bytes
  // (0x80..0xBF) get 0 and are returned as they are.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // The last byte needed is s[i + extra]. A sequence cut short by the end of the text is taken as
  // malformed, one byte at a time, instead of being read past the end.
  if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return c;
  }
  // The mask removes the length bits of the lead byte: with two more bytes to come it is 0x3F >> 2
  // = 0x0F, so E2 leaves 2.
  unsigned cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // i still points at the lead byte here, so only that byte is used up and the ones after it are
    // decoded afresh.
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}
}  // namespace

bool Utf8ToCp1252(std::string_view utf8, std::string& out, std::string* offending) {
  out.clear();
  bool whole = true;
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    const int byte = Cp1252Byte(NextCodePoint(utf8, i));
    if (byte < 0) {
      // Only the first failure finds `whole` still true, so later ones do not replace the reported
      // character. `offending` is left untouched when all the text fits.
      if (whole && offending) *offending = std::string(utf8.substr(start, i - start));
      whole = false;
    }
    out.push_back(static_cast<char>(byte < 0 ? '?' : byte));
  }
  return whole;
}

size_t Utf8Length(std::string_view utf8) {
  size_t n = 0, i = 0;
  while (i < utf8.size()) {
    NextCodePoint(utf8, i);
    ++n;
  }
  return n;
}

std::string Utf8Mid(std::string_view utf8, size_t first, size_t count) {
  size_t i = 0, n = 0;
  while (i < utf8.size() && n < first) {
    NextCodePoint(utf8, i);
    ++n;
  }
  // When `first` lies past the end, i has stopped at the text's size, where substr gives an empty
  // text and does not throw.
  const size_t from = i;
  for (n = 0; i < utf8.size() && n < count; ++n) NextCodePoint(utf8, i);
  return std::string(utf8.substr(from, i - from));
}

std::string FixedText(std::string_view utf8, size_t width) {
  size_t i = 0, n = 0;
  while (i < utf8.size() && n < width) {
    NextCodePoint(utf8, i);
    ++n;
  }
  std::string out(utf8.substr(0, i));
  // n cannot pass `width`, so the unsigned difference never wraps. "é" at width 3 gets two spaces
  // although it takes two bytes.
  out.append(width - n, ' ');
  return out;
}

std::string TrimRight(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

std::string Trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return TrimRight(s.substr(b));
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

namespace {
unsigned CapitalOf(unsigned cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  // This leaves ß (0xDF) alone along with the capitals and signs below 0xE0.
  if (cp < 0xE0) return cp;
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 0x20;  // ÷ is no letter
  if (cp == 0xFF) return 0x178;                          // ÿ
  if (cp >= 0x100 && cp <= 0x17E) {
    // Latin Extended-A pairs its letters: capital then small, with the
    // pairing shifted by one between ĸ (0x138) and ŉ (0x149) and from Ÿ on.
    if (cp == 0x131 || cp == 0x138 || cp == 0x149) return cp;
    // In the plain stretch small letters are odd: 0x161 gives 0x160. In the shifted ones they are
    // even: 0x17E gives 0x17D.
    const bool shifted = (cp > 0x138 && cp < 0x149) || cp > 0x178;
    const bool small = shifted ? (cp % 2 == 0) : (cp % 2 == 1);
    return small ? cp - 1 : cp;
  }
  if (cp >= 0x3B1 && cp <= 0x3CB) return cp == 0x3C2 ? 0x3A3 : cp - 0x20;  // Greek, final sigma too
  if (cp == 0x3AC) return 0x386;                                           // and with an accent
  // The accented Greek capitals do not lie at the usual distance of 0x20: 0x3AD gives 0x388, and
  // further down 0x3CD gives 0x38E.
  if (cp >= 0x3AD && cp <= 0x3AF) return cp - 0x25;
  if (cp == 0x3CC) return 0x38C;
  if (cp >= 0x3CD && cp <= 0x3CE) return cp - 0x3F;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;                         // Cyrillic
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  return cp;
}
}  // namespace

std::string UCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    // The start is kept to tell a malformed byte from a real character: a valid one-byte sequence
    // is below 0x80, so one byte used with a higher value is malformed. AppendUtf8 would turn it
    // into two bytes.
    const size_t start = i;
    const unsigned cp = NextCodePoint(utf8, i);
    // A byte that is no UTF-8 sequence stays the byte it is.
    if (i - start == 1 && cp >= 0x80)
      out.push_back(utf8[start]);
    else
      AppendUtf8(out, CapitalOf(cp));
  }
  return out;
}

// Counts bytes, not characters; Utf8Mid is the one for UTF-8 text. A length beyond the end is cut:
// Mid("abc", 2, 5) gives "bc".
std::string Mid(std::string_view s, long long start, long long length) {
  if (start < 1) throw RuntimeError(kErrInvalidArgument);
  if (length < 0) throw RuntimeError(kErrInvalidArgument);
  if (start > static_cast<long long>(s.size())) return {};
  return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  // Unsigned bytes keep UTF-8 sequences out of the control character test below, so they pass
  // through unescaped.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          // The escape is six characters and its end mark one, which fits the buffer of 8.
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out += "\"";
  return out;
}

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  // Notes whether a digit was seen on either side of the point: ".5" and "5." are numbers, while
  // "-" or "." alone ends as 0.
  const auto take = [&] {
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  };
  take();
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    take();
  }
  if (!digits) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::string exponent = "e";
    // The exponent is read ahead with its own index and joined only when it has a digit, so "2e"
    // and "2e+" read as 2 and "2.5e3 Hz" as 2500.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const size_t start = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) exponent += text[j++];
    if (j > start) number += exponent;
  }
  // from_chars accepts a leading minus but not a plus.
  if (number.front() == '+') number.erase(0, 1);
  double v = 0.0;
  // from_chars ignores the locale, so '.' stays the decimal separator. A number out of range, such
  // as "1e999", leaves v at 0.
  std::from_chars(number.data(), number.data() + number.size(), v);
  return v;
}

std::string Filled(std::string text, std::initializer_list<std::string> values) {
  // One pass over the text: a value that holds "%2" itself (a file name)
  // stays as it is.
  const std::vector<std::string> given(values);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "%1" gives index 0. A character below '1' goes negative and turns into a huge size_t, so it
    // fails the range test like a number with no value, and the text is kept. Only one digit is
    // read: "%10" is the first value followed by "0".
    const size_t k = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : given.size();
    if (text[i] == '%' && k < given.size()) {
      out += given[k];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace quorvane
