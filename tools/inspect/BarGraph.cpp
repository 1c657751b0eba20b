// The bar-graph outputs in the inspector:
//   quorvane-inspect bar-text FILE [--left L] [--right R] --out PATH
// writes the bar data text file of bars L..R (default the whole record) as
// the bar-graph window's Save does, and prints {"file","rows","bytes"}.
//   quorvane-inspect bar-grid FILE [--left L] [--right R]
// prints the bar-graph window's data list of bars L..R as JSON.
//   quorvane-inspect bar-xlsx FILE [--left L] [--right R] --out X.xlsx
// writes the bar-graph window's spreadsheet of bars L..R (empty heading
// lines) as a workbook and prints {"file","rows","lastRow"}.

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include "bargraph/BarRows.h"
#include "bargraph/BarSheet.h"
#include "bargraph/BarTextFile.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "eventfile/EventReader.h"
#include "eventfile/MemoryImage.h"
#include "inspect/Json.h"
#include "platform/spreadsheet/SheetModel.h"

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
  std::error_code ec;
  if (!std::filesystem::is_regular_file(o.file, ec)) {
    std::cerr << "cannot read " << o.file << "\n";
    return false;
  }
  ws.Current.EventFileName = o.file;
  ws.Current.CurrentFileName = std::filesystem::path(o.file).filename().string();
  eventfile::ReadBarEvent(ws);
  if (ws.Bar.BarData.Bound() < ws.Bar.BarCount) ws.Bar.BarData.Reset(3, std::max(0, ws.Bar.BarCount));
  return true;
}

// What every bar command shares: FILE, --left, --right (default the whole
// record) and --out when `needOut`, the record read, the built-in texts.
// `body` prints its JSON line; a run-time error it raises becomes
// {"error","message"} and exit status 1, bad arguments status 2.
struct BarRun {
  const BarOptions& options;
  const eventfile::EventWorkspace& ws;
  const StringTable& strings;
  long long left, right;
};
int RunBarCommand(const std::vector<std::string>& args, bool needOut, const char* usage,
                  const std::function<void(const BarRun&)>& body) {
  BarOptions o;
  if (!ParseBarOptions(args, o, needOut)) {
    std::cerr << "usage: quorvane-inspect " << usage << "\n";
    return 2;
  }
  eventfile::EventWorkspace ws;
  if (!ReadBars(o, ws)) return 2;
  const StringTable strings = StringTable::BuiltIn();
  try {
    body(BarRun{o, ws, strings, o.left.value_or(0), o.right.value_or(ws.Bar.BarCount)});
  } catch (const RuntimeError& e) {
    std::cout << JsonObject().Integer("error", e.Number()).Text("message", e.what()).Str() << "\n";
    return 1;
  }
  return 0;
}

long long RowCount(const BarRun& r) { return std::max(0LL, r.right - r.left + 1); }

}  // namespace

int BarTextCommand(const std::vector<std::string>& args) {
  return RunBarCommand(args, true, "bar-text FILE [--left L] [--right R] --out PATH", [](const BarRun& r) {
    const std::array<std::string, 6> headings{};
    const std::string path = bargraph::BarTextFileName(r.options.out);
    const std::string bytes =
        bargraph::BarTextFile(bargraph::BarTextInputs{r.ws, headings, r.strings, {}, {}}, r.left, r.right);
    eventfile::WriteFileAtomically(path, bytes);
    std::cout << JsonObject()
                     .Text("file", path)
                     .Integer("rows", RowCount(r))
                     .Integer("bytes", static_cast<long long>(bytes.size()))
                     .Str()
              << "\n";
  });
}

int BarGridCommand(const std::vector<std::string>& args) {
  return RunBarCommand(args, false, "bar-grid FILE [--left L] [--right R]", [](const BarRun& r) {
    std::vector<std::string> titles;
    for (int c = 0; c < 6; ++c) titles.push_back(r.strings.Text(920 + c));
    std::string rows = "[";
    for (long long i = r.left; i <= r.right; ++i) {
      const bargraph::BarListCells cells = bargraph::ListCells(bargraph::MakeBarRow(r.ws, i, DateLocale{}), {});
      if (rows.size() > 1) rows += ",";
      rows += JsonTextArray(std::vector<std::string>(std::begin(cells.cells), std::end(cells.cells)));
    }
    std::cout << JsonObject()
                     .Raw("columns", JsonTextArray(titles))
                     .Integer("first", r.left)
                     .Integer("last", r.right)
                     .Raw("rows", rows + "]")
                     .Str()
              << "\n";
  });
}

int BarXlsxCommand(const std::vector<std::string>& args) {
  return RunBarCommand(args, true, "bar-xlsx FILE [--left L] [--right R] --out X.xlsx", [](const BarRun& r) {
    const std::array<QString, 6> headings{};
    platform::SheetModel sheet;
    const int lastRow =
        bargraph::BarSheet(bargraph::BarSheetInputs{r.ws, headings, r.strings, {}, {}}, r.left, r.right, sheet);
    QString error;
    if (!sheet.Write(QString::fromStdString(r.options.out), &error))
      throw RuntimeError(kErrPathAccess, error.toStdString());
    std::cout << JsonObject()
                     .Text("file", r.options.out)
                     .Integer("rows", RowCount(r))
                     .Integer("lastRow", lastRow)
                     .Str()
              << "\n";
  });
}

}  // namespace quorvane::tools
