// quorvane-inspect regression-fit: the power-law fits of the regression
// graph over a regression database, as Accept runs them.
//
//   quorvane-inspect regression-fit DB --kind K[,K...] [--formula 0..5]
//                   [--powers a,b,c] [--answer yes|no]
//
// The kinds are fitted in order on one state (each kind as GraphKind, its
// fit writing AirblastFit or SeismicFit). --answer answers the slope
// question (yes when not given). Prints {GraphKind, TextBuffer,
// messages:[{message,text,reply}], points:[{X,y,field}] (the last fit's, in
// record order, y as rounded for the fit), AirblastFit, SeismicFit, the four
// point counts, captions:{InterceptLabel, SlopeLabel, Lower95Label,
// Upper95Label, CorrelationLabel, YLabel2}}. Exit 0; 1 when the last fit
// failed or the database cannot be opened; 2 bad arguments.

#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/RuntimeError.h"
#include "inspect/Json.h"
#include "platform/widgets/MessageSink.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "regression/RegressionGraph.h"
#include "shell/Workspace.h"
#include "toolkit/RegressionJson.h"

namespace quorvane::tools {
namespace {

int FitUsage(const std::string& why = {}) {
  if (!why.empty()) std::cerr << "quorvane-inspect regression-fit: " << why << "\n";
  std::cerr << "usage: quorvane-inspect regression-fit DB --kind K[,K...] [--formula 0..5] [--powers a,b,c]\n"
               "                                      [--answer yes|no]\n";
  return 2;
}

std::string U(const QString& s) { return s.toStdString(); }

}  // namespace

int RegressionFitCommand(const std::vector<std::string>& args) {
  QString path, answer = QStringLiteral("yes");
  QStringList kinds;
  int formula = 3;
  std::vector<float> powers = {1, 1, 1};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--kind") {
      if (!hasValue) return FitUsage("--kind needs K[,K...]");
      kinds = QString::fromStdString(args[++i]).split(QLatin1Char(','));
    } else if (a == "--formula") {
      bool ok = false;
      formula = hasValue ? QString::fromStdString(args[++i]).toInt(&ok) : -1;
      if (!ok || formula < 0 || formula > 5) return FitUsage("--formula takes 0 to 5");
    } else if (a == "--powers") {
      const QStringList parts = hasValue ? QString::fromStdString(args[++i]).split(QLatin1Char(',')) : QStringList();
      if (parts.size() != 3) return FitUsage("--powers takes a,b,c");
      for (int k = 0; k < 3; ++k) {
        bool ok = false;
        powers[static_cast<size_t>(k)] = parts[k].toFloat(&ok);
        if (!ok) return FitUsage("--powers takes three numbers");
      }
    } else if (a == "--answer") {
      answer = hasValue ? QString::fromStdString(args[++i]) : QString();
      if (answer != QLatin1String("yes") && answer != QLatin1String("no")) return FitUsage("--answer takes yes or no");
    } else if (!a.empty() && a[0] == '-') {
      return FitUsage("unknown option " + a);
    } else if (path.isEmpty()) {
      path = QString::fromStdString(a);
    } else {
      return FitUsage("one DB only");
    }
  }
  if (path.isEmpty()) return FitUsage("DB is missing");
  if (kinds.isEmpty() || kinds.contains(QString())) return FitUsage("--kind is missing");

  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  shell::RegressionState& r = ws.regression;
  r.RegressionDatabasePath = path;
  r.Graph.DSFormula = static_cast<int16_t>(formula);
  r.Graph.DistancePower = powers[0];
  r.Graph.TotalPower = powers[1];
  r.Graph.ChargePower = powers[2];
  try {
    ws.SharedDatabase = regression::OpenRegressionDatabase(path, [] { return false; });
    if (!ws.SharedDatabase) {
      std::cerr << "quorvane-inspect regression-fit: the database has the older layout\n";
      return 1;
    }
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, regression::kDataTable);
  } catch (const RuntimeError& e) {
    std::cerr << "quorvane-inspect regression-fit: " << e.what() << "\n";
    return 1;
  }

  std::string points;
  bool ok = true;
  for (const QString& kind : kinds) {
    r.GraphKind = kind;
    points = "[";
    bool first = true;
    // One answer for the slope question of each fit (the same for all).
    if (sink->Pending().empty()) sink->Queue(answer);
    ok = regression::RunRegressionFit(ws, formula, nullptr, [&](const regression::FitPoint& p) {
      JsonObject point;
      point.Number("X", p.X).Number("y", p.y).Text("field", U(p.field));
      points += (first ? "" : ",") + point.Str();
      first = false;
    });
    points += "]";
  }

  std::string messages = "[";
  bool first = true;
  for (const platform::QueuedMessageSink::Entry& e : sink->Log()) {
    if (e.kind != QLatin1String("message")) continue;
    JsonObject m;
    m.Integer("message", e.number).Text("text", U(e.text)).Text("reply", U(e.reply));
    messages += (first ? "" : ",") + m.Str();
    first = false;
  }
  messages += "]";
  const regression::GraphCaptions c = regression::RegressionCaptions(ws);
  JsonObject captions;
  captions.Text("InterceptLabel", U(c.InterceptLabel))
      .Text("SlopeLabel", U(c.SlopeLabel))
      .Text("Lower95Label", U(c.Lower95Label))
      .Text("Upper95Label", U(c.Upper95Label))
      .Text("CorrelationLabel", U(c.CorrelationLabel))
      .Text("YLabel2", U(c.YLabel2));
  JsonObject out;
  out.Text("GraphKind", U(r.GraphKind))
      .Text("TextBuffer", ws.events.Status.TextBuffer)
      .Raw("messages", messages)
      .Raw("points", points);
  AddFitState(r, out);
  out.Raw("captions", captions.Str());
  std::cout << out.Str() << "\n";
  return ok ? 0 : 1;
}

}  // namespace quorvane::tools
