// quorvane-inspect predictions: the predictions window's Calculate on the
// given box texts, with the given fit in place of the graph window's.
//
//   quorvane-inspect predictions --kind K --fit I,S,C,SD,L95,U95,L99,U99
//                   --start TEXT --end TEXT --step TEXT [--decimal-comma]
//                   [--lang en|fr|es|it]
//
// K is the GraphKind ("Acoustic" takes the airblast fit's three decimals);
// a box not given is empty. Prints {RowCount, headers:[6], rows:[[6 texts]
// ...], buttons:"enabled"|"disabled", message:{number,text,error}|null}:
// the table as the calculation left it, the Print, Preview and Word
// buttons of a window that ran it once, and the message it showed (number
// the text number or null, error the run-time error number or null). Exit
// 0 built; 1 a message; 2 bad arguments.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "common/StringTable.h"
#include "inspect/Json.h"
#include "regression/PredictionsTable.h"
#include "toolkit/RegressionJson.h"
#include "toolkit/ToolArgs.h"

namespace quorvane::tools {
namespace {

int PredictionsUsage(const std::string& why = {}) {
  if (!why.empty()) std::cerr << "quorvane-inspect predictions: " << why << "\n";
  std::cerr << "usage: quorvane-inspect predictions --kind K --fit I,S,C,SD,L95,U95,L99,U99 --start TEXT --end TEXT\n"
               "                                    --step TEXT [--decimal-comma] [--lang en|fr|es|it]\n";
  return 2;
}

}  // namespace

int PredictionsCommand(const std::vector<std::string>& args) {
  regression::PredictionInputs in;
  QString kind;
  std::string lang = "en";
  bool fitGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    auto text = [&](QString& out) {
      if (!hasValue) return false;
      out = QString::fromStdString(args[++i]);
      return true;
    };
    if (a == "--kind") {
      if (!text(kind)) return PredictionsUsage("--kind needs K");
    } else if (a == "--fit") {
      QString list;
      const std::optional<shell::RegressionFit> fit = text(list) ? FitOption(list) : std::nullopt;
      if (!fit) return PredictionsUsage("--fit takes eight numbers");
      in.fit = *fit;
      fitGiven = true;
    } else if (a == "--start") {
      if (!text(in.start)) return PredictionsUsage("--start needs TEXT");
    } else if (a == "--end") {
      if (!text(in.end)) return PredictionsUsage("--end needs TEXT");
    } else if (a == "--step") {
      if (!text(in.step)) return PredictionsUsage("--step needs TEXT");
    } else if (a == "--decimal-comma") {
      if (!UseDecimalCommaDesktop()) return PredictionsUsage(kNoDecimalCommaLocale);
    } else if (a == "--lang") {
      if (!hasValue) return PredictionsUsage("--lang takes en, fr, es or it");
      lang = args[++i];
      if (lang != "en" && lang != "fr" && lang != "es" && lang != "it")
        return PredictionsUsage("--lang takes en, fr, es or it");
    } else {
      return PredictionsUsage("unknown argument " + a);
    }
  }
  static const char* const kKinds[] = {"Seismic", "Radial", "Vertical", "Transverse", "VS", "RVT", "Acoustic"};
  if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == QLatin1String(k); }))
    return PredictionsUsage("--kind takes Seismic, Radial, Vertical, Transverse, VS, RVT or Acoustic");
  if (!fitGiven) return PredictionsUsage("--fit is missing");

  StringTable strings = StringTable::BuiltIn();
  strings.SetLanguageOffset(LanguageOffsetOf(lang == "fr"   ? Language::French
                                             : lang == "es" ? Language::Spanish
                                             : lang == "it" ? Language::Italian
                                                            : Language::English));
  in.airblast = regression::IsAirblastKind(kind);
  in.xAxis = QString::fromStdString(strings.Text(regression::kTextGridXAxis));
  in.yAxis = QString::fromStdString(strings.Text(regression::kTextGridYAxis));
  regression::PredictionsTable table;
  const regression::CalculateOutcome outcome = regression::CalculatePredictions(table, in);

  std::vector<std::string> headers;
  for (int c = 0; c < regression::PredictionsTable::kColumns; ++c) headers.push_back(table.Cell(0, c));
  std::string rows = "[";
  for (int32_t r = 1; r < table.Rows(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < regression::PredictionsTable::kColumns; ++c) cells.push_back(table.Cell(r, c));
    if (r > 1) rows += ",";
    rows += JsonTextArray(cells);
  }
  rows += "]";
  std::string message = "null";
  if (outcome.status == regression::CalculateOutcome::Status::Refused) {
    JsonObject m;
    m.Integer("number", outcome.message).Text("text", strings.Text(outcome.message)).Raw("error", "null");
    message = m.Str();
  } else if (outcome.status == regression::CalculateOutcome::Status::Failed) {
    JsonObject m;
    m.Raw("number", "null").Text("text", outcome.description.toStdString()).Integer("error", outcome.error);
    message = m.Str();
  }
  JsonObject out;
  out.Integer("RowCount", table.Rows())
      .Raw("headers", JsonTextArray(headers))
      .Raw("rows", rows)
      .Text("buttons", outcome.Built() ? "enabled" : "disabled")
      .Raw("message", message);
  std::cout << out.Str() << "\n";
  return outcome.Built() ? 0 : 1;
}

}  // namespace quorvane::tools
