// The regression windows in the drive tool. `filtersort DB` opens the
// filter and sort window on DB as the database window's menu does (on the
// whole of "Data"); the creation window opens from the main window's
// Regression menu (click Menu_Regression_Create). `regression DB` opens the
// database window on DB, as the main window's Regression > Open will. Every
// dump's state adds the regression values the windows share and the
// current selection; the database window's adds SuppressGridError.

#include <QFileInfo>

#include "common/RuntimeError.h"
#include "drive/Drive.h"
#include "regression/Filtersort.h"
#include "regression/RegressionData.h"
#include "mainwindow/MainForm.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionWindows.h"

namespace quorvane::drive {
namespace {

void RegressionState(Session& s, QWidget&, tools::JsonObject& state) {
  shell::Workspace& ws = s.Ws();
  const shell::RegressionState& r = ws.regression;
  state.Text("RegressionDatabasePath", r.RegressionDatabasePath.toStdString());
  state.Text("FilterClause", r.FilterClause.text.toStdString());
  std::vector<std::string> values;
  for (const QVariant& v : r.FilterClause.values) values.push_back(v.toString().toStdString());
  state.Raw("FilterValues", tools::JsonTextArray(values));
  state.Text("SortClause", r.SortClause.toStdString());
  state.Text("GraphKind", r.GraphKind.toStdString());
  state.Integer("MsgAnswer", ws.MsgAnswer);
  tools::JsonObject selection;
  std::vector<long long> shots;
  int count = 0;
  if (shell::Recordset* rs = ws.SharedRecordset.get()) {
    count = rs->RecordCount();
    const int at = rs->AbsolutePosition();
    try {
      if (count > 0) rs->MoveFirst();
      for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant shot = rs->Field(QStringLiteral("Shot Number"));
        shots.push_back(shot.isValid() ? shot.toLongLong() : -1);
      }
      if (at >= 0) {
        rs->MoveFirst();
        rs->Move(at);
      }
    } catch (const RuntimeError&) {
      // A record set on another table: no shot numbers.
    }
  }
  selection.Integer("RecordCount", count).Raw("ShotNumbers", tools::JsonIntArray(shots));
  state.Raw("Selection", selection.Str());
}

void OpenFiltersort(Session& s, const QStringList& args) {
  shell::Workspace& ws = s.Ws();
  const QString path = QFileInfo(args[0]).absoluteFilePath();
  try {
    ws.SharedDatabase = regression::OpenRegressionDatabase(ws, path, s.Main());
    if (!ws.SharedDatabase) return;
    ws.regression.RegressionDatabasePath = path;
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, regression::kDataTable);
  } catch (const RuntimeError& e) {
    return s.Fail(QStringLiteral("cannot open ") + args[0] + QStringLiteral(": ") + QString::fromStdString(e.what()));
  }
  regression::ShowFiltersort(ws, s.Main());
}

void DataWindowState(Session&, QWidget& window, tools::JsonObject& state) {
  if (auto* data = qobject_cast<regression::Regression_Data*>(&window))
    state.Raw("SuppressGridError", data->SuppressGridError() ? "true" : "false");
}

void OpenDatabaseWindow(Session& s, const QStringList& args) {
  shell::Workspace& ws = s.Ws();
  ws.regression.RegressionDatabasePath = QFileInfo(args[0]).absoluteFilePath();
  std::unique_ptr<QDialog> window = ws.tools.Make(QStringLiteral("Regression_Data"), s.Main());
  if (!window) return s.Fail(QStringLiteral("the database window is not installed"));
  window->exec();
}

}  // namespace

void RegisterRegression(Registry& r) {
  r.AddState(QStringLiteral("*"), RegressionState);
  r.AddState(QStringLiteral("Regression_Data"), DataWindowState);
  r.AddVerb({QStringLiteral("regression"), QStringLiteral("regression DB          the regression database window on DB"),
             OpenDatabaseWindow, false, 1});
  r.AddVerb({QStringLiteral("filtersort"), QStringLiteral("filtersort DB          the filter and sort window on DB"),
             OpenFiltersort, false, 1});
}

}  // namespace quorvane::drive
