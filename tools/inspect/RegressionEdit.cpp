// quorvane-inspect regdb-merge and regdb-replace: the merge window's and the
// find-and-replace window's runs on regression databases.
//
//   quorvane-inspect regdb-merge TARGET SOURCE... [--replace yes|no]
//
// merges the sources, in order, into TARGET as the merge window's Merge does
// once the save box has given TARGET (fewer than two sources: 2809; a target
// that is one of the sources: 2808; an existing TARGET is replaced only with
// --replace yes, the answer to 2811). Prints {"records","message","error"}:
// the records of the new "Data", the last message shown, the run-time error
// {number,message}. Exit 0 merged; 1 refused or failed; 2 bad arguments.
//
//   quorvane-inspect regdb-replace DB (--replace|--delete) --find ROW=TEXT...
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

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/RuntimeError.h"
#include "inspect/Json.h"
#include "platform/widgets/MessageSink.h"
#include "regression/GlobalReplace.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionMerge.h"
#include "regression/Selection.h"
#include "shell/Workspace.h"
#include "toolkit/RegressionSelection.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {
namespace {

std::string U(const QString& s) { return s.toStdString(); }

std::string ErrorJson(const platform::QueuedMessageSink& sink) {
  for (const platform::QueuedMessageSink::Entry& e : sink.Log())
    if (e.error != 0) {
      JsonObject err;
      err.Integer("number", e.error).Text("message", U(e.text));
      return err.Str();
    }
  return "null";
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

}  // namespace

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

int RegdbReplaceCommand(const std::vector<std::string>& args) {
  auto usage = [](const std::string& why) {
    std::cerr << "quorvane-inspect regdb-replace: " << why << "\n"
              << "usage: quorvane-inspect regdb-replace DB (--replace|--delete) --find ROW=TEXT... [--with ROW=TEXT...]\n"
                 "                                      [--answers yes,no,cancel,...] [--sort I,J] [--descending]\n"
                 "                                      [--filter ROW:OP:VALUE]... [--or]\n";
    return 2;
  };
  QString path, mode, answers, sort;
  QStringList filters;
  bool descending = false, orJoin = false, select = false, answered = false;
  regression::ReplaceRequest request;
  static const QRegularExpression rowText(QStringLiteral("^([0-6])=(.*)$"), QRegularExpression::DotMatchesEverythingOption);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    } else if (a == "--sort" || a == "--filter") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      const QString value = QString::fromStdString(args[++i]);
      if (a == "--sort")
        sort = value;
      else
        filters << value;
      select = true;
    } else if (a == "--descending" || a == "--or" || a == "--select") {
      (a == "--descending" ? descending : a == "--or" ? orJoin : select) = true;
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
  if (select && !ApplySelectionOptions(sort, descending, filters, orJoin, regression::FieldCaptions(ws),
                                       ws.regression.Filtersort, error))
    return usage(U(error));

  regression::ReplaceRun run;
  run.end = regression::ReplaceEnd::Failed;
  std::string errorJson = "null";
  try {
    ws.regression.RegressionDatabasePath = path;
    std::shared_ptr<shell::Database> db = regression::OpenRegressionDatabase(path, [] { return false; });
    if (!db) throw RuntimeError(kErrDatabaseEngine, U(ws.Text(regression::kTextUpgradeQuestion)));
    ws.SharedDatabase = db;
    if (select) {
      if (!regression::AcceptSelection(ws)) throw RuntimeError(kErrInvalidArgument, U(LastMessage(*sink)));
    } else {
      ws.SharedRecordset = shell::Recordset::Open(db, regression::kDataTable);
    }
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

}  // namespace quorvane::tools
