// quorvane-inspect regdb: a regression database as the regression commands
// open it, optionally created first and selected as the filter and sort
// window's Accept selects.
//
//   quorvane-inspect regdb PATH [--create [--rows CSV]] [--select [--sort I,J] [--descending]
//                   [--filter ROW:OP:VALUE]... [--or]]
//                   [--add DIR --files A,B --units us|metric [--upgrade yes|no]]
//
// --add runs the main window's Add Selected Files to Database on PATH with
// the files A,B of folder DIR marked (in that order): the unit question
// answered by --units, the upgrade question of a file of the older layout
// by --upgrade (yes when not given). The JSON then adds "added", the number
// of records added, and "left", the calibration records it left out; a
// declined upgrade adds none and exits 1.
//
// --rows fills the new database's "Data" from the CSV file: a header line of
// field names, then one record per line (an empty cell is Null; cells may be
// quoted with '"'), each added through the record set with its values bound.
//
// Prints {"tables":[{"name","fields":[{"name","type","size"}]}],"Company":[rows],
// "records":[{field:value|null}],"RecordCount","message","error"}. The
// records are the selection with --select, else the whole of "Data". Exit 0;
// 1 when the file cannot be created or opened, is of the older layout (not
// changed here) or the selection is refused; 2 bad arguments.

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QString>
#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/RuntimeError.h"
#include "inspect/Json.h"
#include "platform/widgets/MessageSink.h"
#include "platform/spreadsheet/SheetModel.h"
#include "regression/GlobalReplace.h"
#include "regression/RegressionAdd.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionMerge.h"
#include "regression/RegressionSheet.h"
#include "regression/Selection.h"
#include "shell/Workspace.h"
#include "toolkit/RegressionSelection.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {
namespace {

int Usage(const std::string& why = {}) {
  if (!why.empty()) std::cerr << "quorvane-inspect regdb: " << why << "\n";
  std::cerr << "usage: quorvane-inspect regdb PATH [--create [--rows CSV]] [--select [--sort I,J] [--descending]\n"
               "                              [--filter ROW:OP:VALUE]... [--or]]\n"
               "                              [--add DIR --files A,B --units us|metric [--upgrade yes|no]]\n";
  return 2;
}

std::string U(const QString& s) { return s.toStdString(); }

std::string TypeName(shell::Column::Kind kind) {
  switch (kind) {
    case shell::Column::Integer16:
    case shell::Column::Integer32: return "Long";
    case shell::Column::DateTime: return "Date/Time";
    case shell::Column::Single: return "Single";
    case shell::Column::YesNo: return "Yes/No";
    case shell::Column::Text: break;
  }
  return "Text";
}

std::string ValueJson(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return "null";
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return std::to_string(v.toLongLong());
    case QMetaType::Double: return JsonNumber(v.toDouble());
    default: break;
  }
  const QString text = v.typeId() == QMetaType::QDateTime
                           ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                           : v.toString();
  const std::string quoted = JsonTextArray({U(text)});
  return quoted.substr(1, quoted.size() - 2);
}

std::string RowsJson(shell::Recordset& rs) {
  std::string out = "[";
  if (rs.RecordCount() > 0) rs.MoveFirst();
  bool first = true;
  while (!rs.Eof()) {
    JsonObject row;
    for (const shell::FieldInfo& f : rs.Fields()) row.Raw(U(f.name), ValueJson(rs.Field(f.name)));
    out += (first ? "" : ",") + row.Str();
    first = false;
    rs.MoveNext();
  }
  return out + "]";
}

// The selection options shared by regdb and regdb-xlsx, read at args[i].
struct SelectionArgs {
  QString sort;
  QStringList filters;
  bool descending = false, orJoin = false;
  bool Given() const { return !sort.isEmpty() || descending || !filters.isEmpty() || orJoin; }
};
enum class OptionRead { NotOurs, Read, Missing };
OptionRead ReadSelectionOption(const std::vector<std::string>& args, size_t& i, SelectionArgs& sel, std::string& why) {
  const std::string& a = args[i];
  auto value = [&](QString& out) {
    if (i + 1 >= args.size()) return false;
    out = QString::fromStdString(args[++i]);
    return true;
  };
  if (a == "--sort") {
    if (!value(sel.sort)) {
      why = "--sort needs I,J";
      return OptionRead::Missing;
    }
  } else if (a == "--descending") {
    sel.descending = true;
  } else if (a == "--filter") {
    QString f;
    if (!value(f)) {
      why = "--filter needs ROW:OP:VALUE";
      return OptionRead::Missing;
    }
    sel.filters << f;
  } else if (a == "--or") {
    sel.orJoin = true;
  } else {
    return OptionRead::NotOurs;
  }
  return OptionRead::Read;
}

// The cells of one CSV line: commas separate, '"' quotes ("" inside quotes
// is one quote).
QStringList CsvCells(const QString& line) {
  QStringList cells;
  QString cell;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar ch = line[i];
    if (quoted) {
      if (ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        cell += ch;
        ++i;
      } else if (ch == QLatin1Char('"')) {
        quoted = false;
      } else {
        cell += ch;
      }
    } else if (ch == QLatin1Char('"')) {
      quoted = true;
    } else if (ch == QLatin1Char(',')) {
      cells << cell;
      cell.clear();
    } else {
      cell += ch;
    }
  }
  cells << cell;
  return cells;
}

// Adds the records of the CSV file `csv` to "Data" in one transaction.
void AddCsvRows(const std::shared_ptr<shell::Database>& db, const QString& csv) {
  QFile file(csv);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw RuntimeError(kErrFileNotFound, "File not found: " + csv.toStdString());
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  QStringList header;
  shell::Transaction transaction(*db);
  std::shared_ptr<shell::Recordset> rs = shell::Recordset::Open(db, regression::kDataTable);
  while (!in.atEnd()) {
    QString line = in.readLine();
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (header.isEmpty()) {
      header = CsvCells(line);
      for (QString& h : header) h = h.trimmed();
      continue;
    }
    if (line.trimmed().isEmpty()) continue;
    const QStringList cells = CsvCells(line);
    rs->AddNew();
    for (qsizetype i = 0; i < header.size() && i < cells.size(); ++i)
      if (!cells[i].isEmpty()) rs->SetField(header[i], cells[i]);
    rs->Update();
  }
  transaction.Commit();
}

// Opens DB for a command on its records, as the database window holds
// them: the whole of "Data", or the selection the filter and sort window's
// Accept makes of the choices already set. A file of the older layout is
// refused, not changed.
void OpenRecords(shell::Workspace& ws, const platform::QueuedMessageSink& sink, const QString& path, bool select) {
  ws.regression.RegressionDatabasePath = path;
  std::shared_ptr<shell::Database> db = regression::OpenRegressionDatabase(path, [] { return false; });
  if (!db) throw RuntimeError(kErrDatabaseEngine, U(ws.Text(regression::kTextUpgradeQuestion)));
  ws.SharedDatabase = db;
  if (!select) {
    ws.SharedRecordset = shell::Recordset::Open(db, regression::kDataTable);
  } else if (!regression::AcceptSelection(ws)) {
    const QStringList shown = sink.Texts();
    throw RuntimeError(kErrInvalidArgument, shown.isEmpty() ? std::string() : U(shown.back()));
  }
}

// The last message shown that is not a run-time error's.
QString LastMessage(const platform::QueuedMessageSink& sink, const QString& except = {}) {
  for (auto it = sink.Log().rbegin(); it != sink.Log().rend(); ++it)
    if (it->kind == QLatin1String("message") && it->error == 0 && it->text != except) return it->text;
  return {};
}

void PutMessage(JsonObject& out, const QString& message) {
  if (message.isEmpty())
    out.Raw("message", "null");
  else
    out.Text("message", U(message));
}

std::string ErrorJson(const platform::QueuedMessageSink& sink) {
  for (const platform::QueuedMessageSink::Entry& e : sink.Log())
    if (e.error != 0) {
      JsonObject err;
      err.Integer("number", e.error).Text("message", U(e.text));
      return err.Str();
    }
  return "null";
}

}  // namespace

int RegdbCommand(const std::vector<std::string>& args) {
  QString path, error, rows, addFolder, addFiles, units, upgrade;
  SelectionArgs sel;
  bool create = false, select = false, add = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string why;
    const OptionRead read = ReadSelectionOption(args, i, sel, why);
    if (read == OptionRead::Missing) return Usage(why);
    if (read == OptionRead::Read) continue;
    if (a == "--create") {
      create = true;
    } else if (a == "--rows") {
      if (i + 1 >= args.size()) return Usage("--rows needs a CSV file");
      rows = QString::fromStdString(args[++i]);
    } else if (a == "--select") {
      select = true;
    } else if (a == "--add" || a == "--files" || a == "--units" || a == "--upgrade") {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      const QString value = QString::fromStdString(args[++i]);
      if (a == "--add") {
        add = true;
        addFolder = value;
      } else {
        (a == "--files" ? addFiles : a == "--units" ? units : upgrade) = value;
      }
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (path.isEmpty()) {
      path = QString::fromStdString(a);
    } else {
      return Usage("one PATH only");
    }
  }
  if (path.isEmpty()) return Usage("PATH is missing");
  if (add && units != QLatin1String("us") && units != QLatin1String("metric"))
    return Usage("--add needs --units us|metric");
  if (!upgrade.isEmpty() && upgrade != QLatin1String("yes") && upgrade != QLatin1String("no"))
    return Usage("--upgrade takes yes or no");
  if (!add && (!addFiles.isEmpty() || !units.isEmpty() || !upgrade.isEmpty()))
    return Usage("--files, --units and --upgrade need --add");
  if (!rows.isEmpty() && !create) return Usage("--rows needs --create");
  if (!select && sel.Given()) return Usage("the selection options need --select");

  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  ToolApplication app{argc, argv};
  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  if (select && !ApplySelectionOptions(sel.sort, sel.descending, sel.filters, sel.orJoin, regression::FieldCaptions(ws),
                                       ws.regression.Filtersort, error))
    return Usage(U(error));

  JsonObject out;
  int added = 0;
  std::vector<std::string> left;
  std::string tables = "[]", company = "[]", records = "[]";
  long long count = 0;
  QString message;
  std::string errorJson = "null";
  int status = 0;
  try {
    if (create) regression::CreateRegressionDatabase(path);
    if (!rows.isEmpty()) AddCsvRows(shell::Database::Open(path), rows);
    if (add) {
      // The command's questions and file box answered as the options say.
      ws.CurrentFolder = addFolder;
      ws.MarkedFiles = addFiles.split(QLatin1Char(','), Qt::SkipEmptyParts);
      sink->Queue({units == QLatin1String("us") ? QStringLiteral("yes") : QStringLiteral("no"),
                   QStringLiteral("open:") + path, upgrade == QLatin1String("no") ? QStringLiteral("no") : QStringLiteral("yes")});
      const regression::AddOutcome outcome = regression::AddSelectedFilesToDatabase(ws, nullptr);
      added = outcome.added;
      for (const QString& name : outcome.left) left.push_back(U(name));
      // A failure of the command itself (not a header that could not be read).
      if (!outcome.done)
        for (const platform::QueuedMessageSink::Entry& e : sink->Log())
          if (e.error != 0) throw RuntimeError(e.error, U(e.text));
      ws.SharedRecordset.reset();
      ws.SharedDatabase.reset();
    }
    ws.regression.RegressionDatabasePath = path;
    std::shared_ptr<shell::Database> db = shell::Database::Open(path);
    tables = "[";
    bool firstTable = true;
    for (const QString& table : {regression::kCompanyTable, regression::kDataTable}) {
      if (!db->HasTable(table)) continue;
      std::string fields = "[";
      bool first = true;
      for (const shell::FieldInfo& f : db->Fields(table)) {
        JsonObject field;
        field.Text("name", U(f.name)).Text("type", TypeName(f.kind));
        if (f.kind == shell::Column::Text)
          field.Integer("size", f.size);
        else
          field.Raw("size", "null");
        fields += (first ? "" : ",") + field.Str();
        first = false;
      }
      JsonObject t;
      t.Text("name", U(db->TableName(table))).Raw("fields", fields + "]");
      tables += (firstTable ? "" : ",") + t.Str();
      firstTable = false;
    }
    tables += "]";
    if (!regression::HasCurrentLayout(*db)) {
      // The regression commands ask before they change such a file; this
      // look changes nothing.
      message = ws.Text(regression::kTextUpgradeQuestion);
      status = 1;
    }
    auto companyRows = shell::Recordset::Open(db, regression::kCompanyTable);
    company = RowsJson(*companyRows);
    ws.SharedDatabase = db;
    if (select && status == 0) {
      if (!regression::AcceptSelection(ws)) {
        const QStringList shown = sink->Texts();
        message = shown.isEmpty() ? QString() : shown.back();
        status = 1;
      }
    }
    if (status == 0 || !select) {
      if (!select || !ws.SharedRecordset) ws.SharedRecordset = shell::Recordset::Open(db, regression::kDataTable);
      count = ws.SharedRecordset->RecordCount();
      records = RowsJson(*ws.SharedRecordset);
    }
  } catch (const RuntimeError& e) {
    JsonObject err;
    err.Integer("number", e.Number()).Text("message", e.what());
    errorJson = err.Str();
    status = 1;
  }
  out.Raw("tables", tables).Raw("Company", company).Raw("records", records).Integer("RecordCount", count);
  if (add) out.Integer("added", added).Raw("left", JsonTextArray(left));
  PutMessage(out, message);
  out.Raw("error", errorJson);
  std::cout << out.Str() << "\n";
  return status;
}

// quorvane-inspect regdb-xlsx DB [selection] [--company L1|...|L6] --out X.xlsx:
// the database window's spreadsheet export of DB's whole "Data", or of the
// selection as the filter and sort window's Accept selects it (the options
// of regdb --select; --select itself may be left out), with the company
// boxes holding the lines given. Prints {"file","rows","lastRow","error"};
// exit 1 on the error path (nothing is written), 2 bad arguments.
int RegdbXlsxCommand(const std::vector<std::string>& args) {
  QString path, error, company, outPath;
  SelectionArgs sel;
  bool select = false;
  auto usage = [](const std::string& why) {
    std::cerr << "quorvane-inspect regdb-xlsx: " << why << "\n"
              << "usage: quorvane-inspect regdb-xlsx DB [--select] [--sort I,J] [--descending] [--filter ROW:OP:VALUE]...\n"
                 "                                   [--or] [--company L1|...|L6] --out X.xlsx\n";
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](QString& out) {
      if (i + 1 >= args.size()) return false;
      out = QString::fromStdString(args[++i]);
      return true;
    };
    std::string why;
    const OptionRead read = ReadSelectionOption(args, i, sel, why);
    if (read == OptionRead::Missing) return usage(why);
    if (read == OptionRead::Read) {
      select = true;
      continue;
    }
    if (a == "--select") {
      select = true;
    } else if (a == "--company") {
      if (!value(company)) return usage("--company needs its lines");
    } else if (a == "--out") {
      if (!value(outPath)) return usage("--out needs a file");
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (path.isEmpty()) {
      path = QString::fromStdString(a);
    } else {
      return usage("one DB only");
    }
  }
  if (path.isEmpty()) return usage("DB is missing");
  if (outPath.isEmpty()) return usage("--out is missing");
  const QStringList lines = company.isEmpty() ? QStringList() : company.split(QLatin1Char('|'));
  if (lines.size() > 6) return usage("--company takes at most six lines");

  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  if (select && !ApplySelectionOptions(sel.sort, sel.descending, sel.filters, sel.orJoin, regression::FieldCaptions(ws),
                                       ws.regression.Filtersort, error))
    return usage(U(error));
  std::array<QString, 6> boxes;
  for (qsizetype i = 0; i < lines.size(); ++i) boxes[static_cast<size_t>(i)] = lines[i];

  JsonObject out;
  std::string errorJson = "null";
  regression::DatabaseSheetRows rows;
  bool written = false;
  try {
    OpenRecords(ws, *sink, path, select);
    platform::SheetModel sheet;
    rows = regression::WriteDatabaseSheet(boxes, regression::GridCaptions(ws), *ws.SharedRecordset, sheet);
    QString why;
    if (!sheet.Write(outPath, &why)) throw RuntimeError(kErrPathAccess, U(why));
    written = true;
  } catch (const RuntimeError& e) {
    JsonObject err;
    err.Integer("number", e.Number()).Text("message", e.what());
    errorJson = err.Str();
  }
  if (written)
    out.Text("file", U(outPath));
  else
    out.Raw("file", "null");
  out.Integer("rows", rows.records).Integer("lastRow", rows.lastRow).Raw("error", errorJson);
  std::cout << out.Str() << "\n";
  return written ? 0 : 1;
}

// quorvane-inspect regdb-replace DB (--replace|--delete) --find ROW=TEXT...
//                   [--with ROW=TEXT...] [--answers yes,no,cancel,...] [selection]
//
// runs the find-and-replace window's Accept in Replace or Delete mode on DB's
// whole "Data" or on the selection (the options of regdb --select), with
// Find box ROW (0-6, the window's rows) holding TEXT and Replace With box ROW
// holding its --with TEXT. With --answers the confirmation box is ticked and
// its questions take the answers in order; without, it is not. Prints
// {"matches","replacements","deletions","prompts":[match texts],"summary",
// "message","error"}. Exit 0 when the run completed; 1 refused, cancelled
// or failed; 2 bad arguments.
int RegdbReplaceCommand(const std::vector<std::string>& args) {
  auto usage = [](const std::string& why) {
    std::cerr << "quorvane-inspect regdb-replace: " << why << "\n"
              << "usage: quorvane-inspect regdb-replace DB (--replace|--delete) --find ROW=TEXT... [--with ROW=TEXT...]\n"
                 "                                      [--answers yes,no,cancel,...] [--sort I,J] [--descending]\n"
                 "                                      [--filter ROW:OP:VALUE]... [--or]\n";
    return 2;
  };
  QString path, mode, answers;
  SelectionArgs sel;
  bool select = false, answered = false;
  regression::ReplaceRequest request;
  static const QRegularExpression rowText(QStringLiteral("^([0-6])=(.*)$"), QRegularExpression::DotMatchesEverythingOption);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string why;
    const OptionRead read = ReadSelectionOption(args, i, sel, why);
    if (read == OptionRead::Missing) return usage(why);
    if (read == OptionRead::Read) {
      select = true;
      continue;
    }
    if (a == "--replace" || a == "--delete") {
      if (!mode.isEmpty()) return usage("one of --replace and --delete");
      mode = QString::fromStdString(a);
    } else if (a == "--find" || a == "--with") {
      auto& boxes = a == "--find" ? request.find : request.with;
      bool any = false;
      while (i + 1 < args.size()) {
        const QRegularExpressionMatch m = rowText.match(QString::fromStdString(args[i + 1]));
        if (!m.hasMatch()) break;
        boxes[static_cast<size_t>(m.captured(1).toInt())] = m.captured(2);
        any = true;
        ++i;
      }
      if (!any) return usage(a + " needs ROW=TEXT (ROW 0-6)");
    } else if (a == "--answers") {
      if (i + 1 >= args.size()) return usage("--answers needs yes,no,cancel,...");
      answers = QString::fromStdString(args[++i]);
      answered = true;
    } else if (a == "--select") {
      select = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (path.isEmpty()) {
      path = QString::fromStdString(a);
    } else {
      return usage("one DB only");
    }
  }
  if (path.isEmpty()) return usage("DB is missing");
  if (mode.isEmpty()) return usage("--replace or --delete is missing");
  request.deleteMode = mode == QLatin1String("--delete");
  request.confirm = answered;
  for (const QString& answer : answers.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (answer != QLatin1String("yes") && answer != QLatin1String("no") && answer != QLatin1String("cancel"))
      return usage("--answers takes yes, no and cancel");

  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  ToolApplication app{argc, argv};
  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  QString error;
  if (select && !ApplySelectionOptions(sel.sort, sel.descending, sel.filters, sel.orJoin, regression::FieldCaptions(ws),
                                       ws.regression.Filtersort, error))
    return usage(U(error));

  regression::ReplaceRun run;
  run.end = regression::ReplaceEnd::Failed;
  std::string errorJson = "null";
  try {
    OpenRecords(ws, *sink, path, select);
    sink->Queue(answers.split(QLatin1Char(','), Qt::SkipEmptyParts));
    run = regression::RunGlobalReplace(ws, request);
    errorJson = ErrorJson(*sink);
  } catch (const RuntimeError& e) {
    JsonObject err;
    err.Integer("number", e.Number()).Text("message", e.what());
    errorJson = err.Str();
  }
  std::vector<std::string> prompts;
  for (const QString& p : run.prompts) prompts.push_back(U(p));
  JsonObject out;
  out.Integer("matches", run.matches).Integer("replacements", run.replacements).Integer("deletions", run.deletions);
  out.Raw("prompts", JsonTextArray(prompts));
  if (run.summary.isEmpty())
    out.Raw("summary", "null");
  else
    out.Text("summary", U(run.summary));
  // The refusal's message (2915, 2643); the questions and the summary are reported above.
  QString message;
  for (auto it = sink->Log().rbegin(); it != sink->Log().rend(); ++it)
    if (it->kind == QLatin1String("message") && it->error == 0 && it->buttons == platform::MessageButtons::OK &&
        it->text != run.summary) {
      message = it->text;
      break;
    }
  PutMessage(out, message);
  out.Raw("error", errorJson);
  std::cout << out.Str() << "\n";
  return run.end == regression::ReplaceEnd::Completed ? 0 : 1;
}

// quorvane-inspect regdb-merge TARGET SOURCE... [--replace yes|no]
//
// merges the sources, in order, into TARGET as the merge window's Merge does
// once the save box has given TARGET (fewer than two sources: 2809; a target
// that is one of the sources: 4433; an existing TARGET is replaced only with
// --replace yes, the answer to 2811). Prints {"records","message","error"}:
// the records of the new "Data", the last message shown, the run-time error
// {number,message}. Exit 0 merged; 1 refused or failed; 2 bad arguments.
//
#include <QString>
#include <QStringList>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
int RegdbMergeCommand(const std::vector<std::string>& args) {
  auto usage = [](const std::string& why) {
    std::cerr << "quorvane-inspect regdb-merge: " << why << "\n"
              << "usage: quorvane-inspect regdb-merge TARGET SOURCE... [--replace yes|no]\n";
    return 2;
  };
  QString target, replace;
  QStringList sources;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--replace") {
      if (i + 1 >= args.size()) return usage("--replace needs yes or no");
      replace = QString::fromStdString(args[++i]);
      if (replace != QLatin1String("yes") && replace != QLatin1String("no")) return usage("--replace takes yes or no");
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (target.isEmpty()) {
      target = QString::fromStdString(a);
    } else {
      sources << QString::fromStdString(a);
    }
  }
  if (target.isEmpty()) return usage("TARGET is missing");

  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  ToolApplication app{argc, argv};
  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  long long records = 0;
  bool merged = false;
  if (sources.size() < 2) {
    ws.Inform(regression::kTextTwoDatabases);
  } else {
    sink->Queue(replace == QLatin1String("yes") ? QStringLiteral("yes") : QStringLiteral("no"));
    merged = regression::MergeInto(ws, target, sources, nullptr, &records);
  }
  JsonObject out;
  out.Integer("records", merged ? records : 0);
  PutMessage(out, LastMessage(*sink));
  out.Raw("error", ErrorJson(*sink));
  std::cout << out.Str() << "\n";
  return merged ? 0 : 1;
}

}  // namespace quorvane::tools
