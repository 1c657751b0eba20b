/*
 * Turns values into JSON text and joins the members of an object, each already rendered when it is
 * added, into one line.
 */
#include "inspect/Json.h"

#include <charconv>
#include <cmath>

#include "common/TextUtil.h"

namespace quorvane::tools {

std::string JsonNumber(double value) {
  // JSON has no notation for infinity or NaN, so these become null.
  if (!std::isfinite(value)) return "null";
  char buf[64];
  // to_chars without a precision writes the shortest text that reads back as the same double,
  // whatever the locale: 0.1 gives 0.1.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string JsonTextArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    out += JsonString(items[i]);
  }
  return out + "]";
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
  // The value is stored as given, so it must be complete JSON already.
  members_.emplace_back(std::string(key), std::string(json));
  return *this;
}
JsonObject& JsonObject::Text(std::string_view key, std::string_view utf8) { return Raw(key, JsonString(utf8)); }
JsonObject& JsonObject::Number(std::string_view key, double value) { return Raw(key, JsonNumber(value)); }
JsonObject& JsonObject::Integer(std::string_view key, long long value) { return Raw(key, std::to_string(value)); }
JsonObject& JsonObject::Bool(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }

std::string JsonObject::Str() const {
  std::string out = "{";
  for (size_t i = 0; i < members_.size(); ++i) {
    if (i) out += ",";
    out += JsonString(members_[i].first) + ":" + members_[i].second;
  }
  return out + "}";
}

}  // namespace quorvane::tools
