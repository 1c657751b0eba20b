// The converted-wave views in the drive tool: what their drawings laid out
// in the analysis window's dump, and the criteria database of the run
// (--vfcurves DB).

#include <QFile>

#include "analysiswindow/Standardwave.h"
#include "convertedviews/ConvertedViews.h"
#include "drive/Drive.h"
#include "graphs/CriteriaStore.h"

namespace quorvane::drive {
namespace {

void ConvertedState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* w = qobject_cast<analysiswindow::Standardwave*>(&window);
  if (!w) return;
  const convertedviews::ConvertedMemory& memory = convertedviews::ConvertedMemory::Of(*w);
  // The criteria graph's amplitude axis and band width in decades, null
  // before its first drawing.
  const convertedviews::ConvertedCurvesFrame& curves = memory.curves;
  if (curves.frame.drawn) {
    state.Number("ConvertAxisBottom", curves.axis.Bottom);
    state.Number("ConvertAxisTop", curves.axis.Top);
    state.Number("BandSpan", curves.BandSpan);
  } else {
    state.Raw("ConvertAxisBottom", "null");
    state.Raw("ConvertAxisTop", "null");
    state.Raw("BandSpan", "null");
  }
  // The spectra's common maximum ("Relative"; 0 on the "Scaled" axis).
  state.Number("CommonMaximum", memory.CommonMaximum);
  state.Integer("HanningWindow", s.Ws().settings.Analysis.HanningWindow);
  // The half cycles the criteria graph marked, per channel (radial,
  // vertical, transverse).
  std::string rows = "[";
  for (size_t c = 0; c < memory.marked.size(); ++c) {
    if (c) rows += ",";
    rows += tools::JsonIntArray(memory.marked[c]);
  }
  state.Raw("convertMarked", rows + "]");
}

// --vfcurves DB: the run's criteria database is a copy of DB.
void UseCriteria(Session& s) {
  if (!s.Args().Has(QStringLiteral("--vfcurves"))) return;
  const QString source = s.Args().Value(QStringLiteral("--vfcurves"));
  const QString path = graphs::CriteriaStore::PathIn(s.Ws().ProgramFolder);
  QFile::remove(path);
  if (!QFile::copy(source, path)) s.Fail(QStringLiteral("cannot read ") + source);
}

}  // namespace

void RegisterConvertedViews(Registry& r) {
  r.AddState(QStringLiteral("Standardwave"), ConvertedState);
  r.AddOption({QStringLiteral("--vfcurves"), true,
               QStringLiteral("--vfcurves DB         the criteria database of the run (else the standard one)")});
  r.AddStartup(UseCriteria);
}

}  // namespace quorvane::drive
