#pragma once
// The regression fit's state as the check tools print it: a fit's eight
// fields (each as the shortest text of its single-precision value), the
// point counts, and the graph's markers and lines.

#include <charconv>
#include <string>

#include "inspect/Json.h"
#include "regression/RegressionGraph.h"
#include "shell/RegressionState.h"

namespace quorvane::tools {

inline std::string SingleJson(float value) {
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

}  // namespace quorvane::tools
