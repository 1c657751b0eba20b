// The summary in quorvane-inspect:
//
//   quorvane-inspect summary SOURCE [--files A,B] [--heading K=TEXT]... [--set S/K=V]...
//   quorvane-inspect summary-grid SOURCE [--files A,B] [--sort K] [--set S/K=V]... [--lang L]
//                    [--metrics real|synthetic]
//   quorvane-inspect summary-xlsx SOURCE [--files A,B] [--set S/K=V]... [--lang L] --out X.xlsx
//
// SOURCE is a folder (the summary build over --files, the main window's
// selection in that order, or else every file of the folder its data type
// lists) or a stored summary file (the summary file reader).
//
// summary prints {"built","message","error","bound","SummaryHeadings",
// "rows":[{"row","name","cols":[24]}]}: the table's rows 1..k of its extent,
// its upper bound, the first message's text number (or null) and the
// run-time error that ended a build (or null).
// summary-grid fills the review grid as the window does (--sort K clicks
// option K, 4 Original Order included) and prints {"SummaryRowCount","Rows","Cols","FixedRows",
// "cells":[[...]],"ColWidth":[...],"failed":[entries from 1],"order":[table rows]}.
// summary-xlsx writes the review window's spreadsheet to X.xlsx and prints
// {"file","rows","lastRow","error"}.
//
// Exit status: 0 done; 1 the build was refused or ended in an error, the
// file was refused, or the spreadsheet's rows stopped at an error (the
// workbook is still written); 2 bad arguments.

#include <QString>
#include <QStringList>
#include <iostream>
#include <string>
#include <vector>

#include "common/TextUtil.h"
#include "inspect/Json.h"
#include "platform/spreadsheet/SheetModel.h"
#include "summary/SummaryGrid.h"
#include "summary/SummarySheet.h"
#include "summary/SummaryTable.h"
#include "summarytool/SummarySource.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {
namespace {

int Usage(const std::string& verb, const QString& error, const std::vector<OptionSpec>& options) {
  if (!error.isEmpty()) std::cerr << "quorvane-inspect " << verb << ": " << error.toStdString() << "\n";
  std::cerr << "usage: quorvane-inspect " << verb << " SOURCE [options]\n" << UsageOf(options).toStdString();
  return 2;
}

std::string TextArray(const QStringList& texts) {
  std::vector<std::string> utf8;
  for (const QString& t : texts) utf8.push_back(t.toStdString());
  return JsonTextArray(utf8);
}

std::string HeadingsJson(const shell::Workspace& ws) {
  std::vector<std::string> lines;
  for (const std::string& h : ws.SummaryHeadings) lines.push_back(Cp1252ToUtf8(h));
  return JsonTextArray(lines);
}

// The tool's application, headless.
struct App {
  int argc = 1;
  char name[17] = "quorvane-inspect";
  char* argv[2] = {name, nullptr};
  ToolApplication app{argc, argv};
};

// Parses the arguments, sets up the workspace and loads SOURCE; 0 when it
// went on, else the exit status.
int Start(const std::string& verb, const std::vector<std::string>& raw, const std::vector<OptionSpec>& options,
          ParsedArgs& args, SummarySource& source) {
  QStringList list;
  for (const std::string& a : raw) list << QString::fromStdString(a);
  args = ParseArgs(list, options);
  if (!args.error.isEmpty()) return Usage(verb, args.error, options);
  if (args.positional.size() != 1) return Usage(verb, QStringLiteral("one SOURCE is needed"), options);
  QString error;
  if (!source.Prepare(args, error) || !source.Load(args.positional[0], args, error))
    return Usage(verb, error, options);
  return 0;
}

}  // namespace

int SummaryCommand(const std::vector<std::string>& raw) {
  App app;
  std::vector<OptionSpec> options = SummarySourceOptions();
  ParsedArgs args;
  SummarySource source;
  if (const int status = Start("summary", raw, options, args, source)) return status;
  const shell::Workspace& ws = source.Ws();
  std::string rows = "[";
  const int k = summary::SummaryExtent(ws);
  for (int r = 1; r <= k; ++r) {
    if (r > 1) rows += ",";
    rows += JsonObject()
                .Integer("row", r)
                .Text("name", ws.SummaryFileNames.value(r).toStdString())
                .Raw("cols", JsonIntArray(ws.SummaryTable[static_cast<size_t>(r)]))
                .Str();
  }
  const int message = source.FirstMessage();
  const auto error = source.Error();
  std::cout << JsonObject()
                   .Bool("built", source.Built())
                   .Raw("message", message ? std::to_string(message) : "null")
                   .Raw("error", ErrorJson(error))
                   .Integer("bound", static_cast<long long>(ws.SummaryTable.size()) - 1)
                   .Raw("SummaryHeadings", HeadingsJson(ws))
                   .Raw("rows", rows + "]")
                   .Str()
            << "\n";
  return source.Built() && !error ? 0 : 1;
}

int SummaryGridCommand(const std::vector<std::string>& raw) {
  App app;
  std::vector<OptionSpec> options = SummarySourceOptions();
  options.push_back({"--sort", true, "--sort K              the sort option chosen (0..4; 4 the original order)"});
  ParsedArgs args;
  SummarySource source;
  if (const int status = Start("summary-grid", raw, options, args, source)) return status;
  bool ok = true;
  const int sort = args.Value("--sort", "4").toInt(&ok);
  if (!ok || sort < 0 || sort > 4) return Usage("summary-grid", QStringLiteral("--sort takes 0..4"), options);
  shell::Workspace& ws = source.Ws();
  summary::SummaryGrid grid;
  const summary::GridInputs in = summary::GridInputsOf(ws);
  int status = source.Built() ? 0 : 1;
  try {
    grid.LoadSummaryGrid(in);
    // A --sort is the option's click, Original Order's too (it refills the grid).
    if (args.Has("--sort")) grid.SortSummary(in, sort);
  } catch (const RuntimeError& e) {
    std::cerr << "quorvane-inspect summary-grid: " << e.what() << "\n";
    status = 1;
  }
  std::string cells = "[";
  for (int r = 0; r < grid.Rows(); ++r) {
    QStringList row;
    for (int c = 0; c < grid.Cols(); ++c) row << grid.Text(r, c);
    if (r) cells += ",";
    cells += TextArray(row);
  }
  std::vector<int> failed;
  for (int e = 1; e <= grid.EntryCount(); ++e)
    if (grid.Failed(e)) failed.push_back(e);
  std::cout << JsonObject()
                   .Integer("SummaryRowCount", in.rowCount)
                   .Integer("Rows", grid.Rows())
                   .Integer("Cols", grid.Cols())
                   .Integer("FixedRows", grid.FixedRows())
                   .Raw("cells", cells + "]")
                   .Raw("ColWidth", JsonIntArray(grid.ColWidths()))
                   .Raw("failed", JsonIntArray(failed))
                   .Raw("order", JsonIntArray(grid.Order()))
                   .Str()
            << "\n";
  return status;
}

int SummaryXlsxCommand(const std::vector<std::string>& raw) {
  App app;
  std::vector<OptionSpec> options = SummarySourceOptions();
  options.push_back({"--out", true, "--out X.xlsx          the workbook written"});
  ParsedArgs args;
  SummarySource source;
  if (const int status = Start("summary-xlsx", raw, options, args, source)) return status;
  if (!args.Has("--out")) return Usage("summary-xlsx", QStringLiteral("--out is needed"), options);
  const shell::Workspace& ws = source.Ws();
  const summary::SheetInputs in = summary::SheetInputsOf(ws);
  platform::SheetModel sheet;
  summary::Set_Excel(in, sheet);
  const std::optional<summary::SheetError> error = summary::Load_Excel(in, sheet);
  QString written;
  const QString path = args.Value("--out");
  if (!sheet.Write(path, &written)) {
    std::cerr << "quorvane-inspect summary-xlsx: " << written.toStdString() << "\n";
    return 1;
  }
  std::optional<std::pair<int, QString>> trapped;
  if (error) trapped = std::pair{error->number, error->description};
  std::cout << JsonObject()
                   .Text("file", path.toStdString())
                   .Integer("rows", in.rowCount)
                   .Integer("lastRow", sheet.LastRow())
                   .Raw("error", ErrorJson(trapped))
                   .Str()
            << "\n";
  return error || !source.Built() ? 1 : 0;
}

}  // namespace quorvane::tools
