/*
 * Names the record's fields and checks its texts before use: phone numbers against a list of
 * allowed characters, addresses and file names against refused ones. It also picks out the
 * addresses long enough to count.
 */
#include "companion/UnitRecord.h"

#include <algorithm>
#include <cctype>

#include <QString>

#include "common/TextUtil.h"

namespace quorvane::companion {

const char* RecordFieldName(int field) {
  static constexpr const char* kNames[kRecordFieldCount] = {
      "Serial Number", "Project",  "Data Folder", "Binary",     "File Name", "Save SMS", "SMS Folder",
      "Send SMS",      "SMS Trigger", "SMS Phone", "Save Email", "Email1",    "Email2",   "Email3"};
  return field >= 0 && field < kRecordFieldCount ? kNames[field] : "";
}

bool SafePhone(std::string_view phone) {
  return std::all_of(phone.begin(), phone.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '*' || c == '#' || c == '-' || c == '(' ||
           c == ')' || c == '"';
  });
}

bool SafeAddress(std::string_view address) {
  if (!address.empty() && address.front() == '-') return false;
  // Decoded to UTF-16 so that blanks and control characters beyond ASCII are recognised, which a
  // test byte by byte would miss.
  const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
  return std::none_of(text.begin(), text.end(), [](QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
  });
}

bool PlainFileName(std::string_view name) {
  if (name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Unsigned, because the bytes of UTF-8 letters are negative where char is signed and would
    // count as below 0x20.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

std::array<std::string, 3> UsableAddresses(const UnitRecord& record, size_t& count) {
  std::array<std::string, 3> out;
  count = 0;
  // Kept addresses close up: if just the second is long enough, it lands in out[0] and count is 1.
  for (const std::string& address : record.Email)
    if (Utf8Length(address) > 4) out[count++] = address;
  return out;
}

}  // namespace quorvane::companion
