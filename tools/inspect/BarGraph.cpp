// The bar-graph outputs in the inspector:
//   quorvane-inspect bar-text FILE [--left L] [--right R] --out PATH
// writes the bar data text file of bars L..R (default the whole record) as
// the bar-graph window's Save does, and prints {"file","rows","bytes"}.
//   quorvane-inspect bar-grid FILE [--left L] [--right R]
// prints the bar-graph window's data list of bars L..R as JSON.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include "bargraph/BarRows.h"
#include "bargraph/BarTextFile.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "eventfile/EventReader.h"
#include "eventfile/MemoryImage.h"
#include "inspect/Json.h"

namespace quorvane::tools {
namespace {

struct BarOptions {
  std::string file;
  std::optional<long long> left, right;
  std::string out;
};

std::optional<long long> WholeNumber(const std::string& text) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// FILE, --left, --right and (when `needOut`) --out; false on a bad argument.
bool ParseBarOptions(const std::vector<std::string>& args, BarOptions& o, bool needOut) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--left" || a == "--right" || a == "--out") && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (a == "--out") {
        o.out = v;
        continue;
      }
      const auto n = WholeNumber(v);
      if (!n) return false;
      (a == "--left" ? o.left : o.right) = *n;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      return false;
    }
  }
  return !o.file.empty() && (!needOut || !o.out.empty());
}

// Reads the record; false (said) when it cannot be read.
bool ReadBars(const BarOptions& o, eventfile::EventWorkspace& ws) {
  if (!std::filesystem::is_regular_file(o.file)) {
    std::cerr << "cannot read " << o.file << "\n";
    return false;
  }
  ws.Current.EventFileName = o.file;
  ws.Current.CurrentFileName = std::filesystem::path(o.file).filename().string();
  eventfile::ReadBarEvent(ws);
  if (ws.Bar.BarData.Bound() < ws.Bar.BarCount) ws.Bar.BarData.Reset(3, std::max(0, ws.Bar.BarCount));
  return true;
}

int BarUsage() {
  std::cerr << "usage: quorvane-inspect bar-text FILE [--left L] [--right R] --out PATH\n";
  return 2;
}

}  // namespace

int BarTextCommand(const std::vector<std::string>& args) {
  BarOptions o;
  if (!ParseBarOptions(args, o, true)) return BarUsage();
  eventfile::EventWorkspace ws;
  if (!ReadBars(o, ws)) return 2;
  const StringTable strings = StringTable::BuiltIn();
  const std::array<std::string, 6> headings{};
  const long long left = o.left.value_or(0), right = o.right.value_or(ws.Bar.BarCount);
  const std::string path = bargraph::BarTextFileName(o.out);
  try {
    const std::string bytes = bargraph::BarTextFile(bargraph::BarTextInputs{ws, headings, strings, {}, {}}, left, right);
    eventfile::WriteFileAtomically(path, bytes);
    std::cout << JsonObject()
                     .Text("file", path)
                     .Integer("rows", std::max(0LL, right - left + 1))
                     .Integer("bytes", static_cast<long long>(bytes.size()))
                     .Str()
              << "\n";
  } catch (const RuntimeError& e) {
    std::cout << JsonObject().Integer("error", e.Number()).Text("message", e.what()).Str() << "\n";
    return 1;
  }
  return 0;
}

int BarGridCommand(const std::vector<std::string>& args) {
  BarOptions o;
  if (!ParseBarOptions(args, o, false)) {
    std::cerr << "usage: quorvane-inspect bar-grid FILE [--left L] [--right R]\n";
    return 2;
  }
  eventfile::EventWorkspace ws;
  if (!ReadBars(o, ws)) return 2;
  const StringTable strings = StringTable::BuiltIn();
  const long long left = o.left.value_or(0), right = o.right.value_or(ws.Bar.BarCount);
  try {
    std::vector<std::string> titles;
    for (int c = 0; c < 6; ++c) titles.push_back(strings.Text(920 + c));
    std::string rows = "[";
    for (long long i = left; i <= right; ++i) {
      const bargraph::BarListCells cells = bargraph::ListCells(bargraph::MakeBarRow(ws, i, DateLocale{}), {});
      if (rows.size() > 1) rows += ",";
      rows += JsonTextArray(std::vector<std::string>(std::begin(cells.cells), std::end(cells.cells)));
    }
    std::cout << JsonObject()
                     .Raw("columns", JsonTextArray(titles))
                     .Integer("first", left)
                     .Integer("last", right)
                     .Raw("rows", rows + "]")
                     .Str()
              << "\n";
  } catch (const RuntimeError& e) {
    std::cout << JsonObject().Integer("error", e.Number()).Text("message", e.what()).Str() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quorvane::tools
