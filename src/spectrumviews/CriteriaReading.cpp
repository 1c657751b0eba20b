#include "spectrumviews/CriteriaReading.h"

#include <QDir>

#include "analysiswindow/Standardwave.h"
#include "common/RuntimeError.h"
#include "graphs/CriteriaStore.h"
#include "shell/Workspace.h"

namespace quorvane::spectrumviews {

CriteriaRead ReadCriteria(const QString& path, const std::vector<int>& indexes, bool withCurves) {
  CriteriaRead read;
  try {
    // The store's connection closes when it goes out of scope, before the
    // drawing goes on.
    const graphs::CriteriaStore store(path);
    for (int index : indexes) {
      try {
        const graphs::CriterionRow row = store.Row(index);
        read.rows.push_back(row);
      } catch (const RuntimeError& e) {
        if (e.Number() != graphs::kErrNoCurrentRecord) throw;
        read.rows.push_back(std::nullopt);
      }
    }
    if (withCurves && !indexes.empty())
      for (int set = 1; set <= 3; ++set)
        for (const graphs::CriterionPoint& p : store.CurveSet(set, indexes.front()))
          read.sets[static_cast<size_t>(set - 1)].push_back(p);
    read.readable = true;
  } catch (const RuntimeError&) {
    // The file is missing, is no database, or lacks a table or value the
    // views need.
    read = CriteriaRead{};
  }
  return read;
}

namespace {

enum CriteriaText : int {
  kTextCriteriaUnreadable = 4935,
  kTextCriterionMissing = 4936,
};

}  // namespace

QString CriteriaDatabasePath(const shell::Workspace& ws) { return graphs::CriteriaStore::PathIn(ws.ProgramFolder); }

void ShowCriteriaUnreadable(analysiswindow::Standardwave& w, const QString& path) {
  shell::Workspace& ws = w.Ws();
  ws.Messages().Inform(ws.Text(kTextCriteriaUnreadable).arg(QDir::toNativeSeparators(path)), kTextCriteriaUnreadable,
                       &w);
}

void ShowCriterionMissing(analysiswindow::Standardwave& w, int) {
  // The row is gone with its name; the Index is nothing the user ever sees.
  shell::Workspace& ws = w.Ws();
  ws.Messages().Inform(ws.Text(kTextCriterionMissing), kTextCriterionMissing, &w);
}

}  // namespace quorvane::spectrumviews
