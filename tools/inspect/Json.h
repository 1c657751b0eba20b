/*
 * Builds JSON by appending text: objects collect rendered members until Str() joins them, and the
 * array functions return text that Raw can take as a nested value.
 */
#pragma once
// A small JSON writer for the developer tools.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::tools {

// Members keep the order in which they were added, and a key added twice is written twice. The
// adders return the object itself so that calls can be chained.
class JsonObject {
 public:
  JsonObject& Raw(std::string_view key, std::string_view json);
  JsonObject& Text(std::string_view key, std::string_view utf8);
  JsonObject& Number(std::string_view key, double value);
  JsonObject& Integer(std::string_view key, long long value);
  JsonObject& Bool(std::string_view key, bool value);
  std::string Str() const;

 private:
  std::vector<std::pair<std::string, std::string>> members_;
};

std::string JsonNumber(double value);
std::string JsonTextArray(const std::vector<std::string>& utf8);

template <typename Range>
std::string JsonIntArray(const Range& values) {
  std::string out = "[";
  bool first = true;
  for (auto v : values) {
    if (!first) out += ",";
    first = false;
    out += std::to_string(v);
  }
  return out + "]";
}

// The rows of a sample array, samples 0..bound each.
template <typename Samples>
std::string SampleRowsJson(const Samples& data) {
  std::string rows = "[";
  for (int row = 0; row < data.Channels(); ++row) {
    if (row) rows += ",";
    // Bound() is the last index, so a bound of 99 gives 100 values.
    rows += JsonIntArray(std::span(data.Row(row), static_cast<size_t>(data.Bound()) + 1));
  }
  return rows + "]";
}

}  // namespace quorvane::tools
