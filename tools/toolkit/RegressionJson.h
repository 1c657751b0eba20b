#pragma once
// The regression fit's state as the check tools print it: a fit's eight
// fields (each as the shortest text of its single-precision value), the
// point counts, and the graph's markers and lines; and the options that set
// a fit and the graph window's heading lines.

#include <QStringList>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "inspect/Json.h"
#include "regression/RegressionGraph.h"
#include "shell/RegressionState.h"

namespace quorvane::tools {

// A Single as JSON; one beyond the Single's range (a stored limit the
// graph refuses) is null, which JSON has for it.
inline std::string SingleJson(float value) {
  if (!std::isfinite(value)) return "null";
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

inline std::string FitJson(const shell::RegressionFit& f) {
  JsonObject o;
  o.Raw("Intercept", SingleJson(f.Intercept))
      .Raw("Slope", SingleJson(f.Slope))
      .Raw("Correlation", SingleJson(f.Correlation))
      .Raw("StdDev", SingleJson(f.StdDev))
      .Raw("Lower95", SingleJson(f.Lower95))
      .Raw("Upper95", SingleJson(f.Upper95))
      .Raw("Lower99", SingleJson(f.Lower99))
      .Raw("Upper99", SingleJson(f.Upper99));
  return o.Str();
}

// AirblastFit, SeismicFit and the four point counts.
inline void AddFitState(const shell::RegressionState& r, JsonObject& out) {
  out.Raw("AirblastFit", FitJson(r.AirblastFit))
      .Raw("SeismicFit", FitJson(r.SeismicFit))
      .Integer("SeismicPointCount", r.SeismicPointCount)
      .Integer("RadialPointCount", r.RadialPointCount)
      .Integer("VerticalPointCount", r.VerticalPointCount)
      .Integer("TransversePointCount", r.TransversePointCount);
}

// [{c, first, last} | null] for the mean and the two 95% lines.
inline std::string LinesJson(const regression::GraphOutcome& outcome) {
  std::string out = "[";
  for (size_t i = 0; i < outcome.lines.size(); ++i) {
    if (i) out += ",";
    if (!outcome.lines[i]) {
      out += "null";
      continue;
    }
    JsonObject line;
    line.Raw("c", SingleJson(outcome.lines[i]->c))
        .Number("first", outcome.lines[i]->first)
        .Number("last", outcome.lines[i]->last);
    out += line.Str();
  }
  return out + "]";
}

// --info L1|...|L6: the graph window's six heading lines as the pages read
// them (lines not given are empty).
inline void SetInformationLines(shell::RegressionState& r, const QString& text) {
  const QStringList lines = text.split(QLatin1Char('|'));
  r.GraphInformation = [lines] {
    std::array<QString, 6> info;
    for (int i = 0; i < 6 && i < lines.size(); ++i) info[static_cast<size_t>(i)] = lines[i];
    return info;
  };
}

// --fit I,S,C,SD,L95,U95,L99,U99 as a fit; nothing when it is not eight
// numbers.
inline std::optional<shell::RegressionFit> FitOption(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 8) return std::nullopt;
  float v[8];
  for (int k = 0; k < 8; ++k) {
    bool ok = false;
    v[k] = parts[k].toFloat(&ok);
    if (!ok) return std::nullopt;
  }
  return shell::RegressionFit{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

}  // namespace quorvane::tools
