// quorvane-inspect make-event: writes one binary event whose channels hold
// sums of sines, for the checks of the transfer function and for the
// records a simulated unit serves (--serial writes the unit's serial number
// into the header; without it the header holds 0).

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "support/SineEvents.h"

namespace quorvane::tools {
namespace {

int Usage() {
  std::cerr << "usage: quorvane-inspect make-event OUT --rate R --length N\n"
               "       [--channel C=sine:HZ:COUNTS[+sine:HZ:COUNTS...]|zero]... [--lead N] [--peak C=COUNTS]...\n"
               "       [--gain CODE] [--serial N] [--date YYYY-MM-DD --time HH:MM]   (C = A, R, V or T)\n";
  return 2;
}

std::optional<double> Number(const std::string& text) {
  return NumberFromText(text);
}

// Accepts only whole values within a billion either way, which fit an int: 2.5 differs from its
// truncated value 2 and is refused.
std::optional<int> Whole(const std::string& text) {
  const std::optional<double> v = Number(text);
  if (!v || *v != static_cast<double>(static_cast<long long>(*v)) || *v < -1e9 || *v > 1e9) return std::nullopt;
  return static_cast<int>(*v);
}

// The result is the index into the options' channels and peaks; -1 must be refused before it is
// used as one.
int ChannelOf(const std::string& letter) {
  if (letter == "A") return 0;
  if (letter == "R") return 1;
  if (letter == "V") return 2;
  if (letter == "T") return 3;
  return -1;
}

// "sine:HZ:COUNTS+sine:HZ:COUNTS..." or "zero".
bool ParseTerms(const std::string& text, std::vector<testsupport::SineTerm>& terms) {
  // The list is emptied first, so a second --channel for the same channel replaces the first one's
  // terms. For "zero" it stays empty and the call still succeeds, while an empty text fails at the
  // end.
  terms.clear();
  if (text == "zero") return true;
  std::stringstream parts(text);
  std::string part;
  // For example "sine:10:500+sine:20:250" splits into two parts and gives the terms {10, 500} and
  // {20, 250}. Since the split is at each plus sign, a number cannot contain one.
  while (std::getline(parts, part, '+')) {
    if (part.rfind("sine:", 0) != 0) return false;
    const std::string rest = part.substr(5);
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    const std::optional<double> hz = Number(rest.substr(0, colon));
    const std::optional<double> counts = Number(rest.substr(colon + 1));
    if (!hz || !counts) return false;
    terms.push_back({*hz, *counts});
  }
  return !terms.empty();
}

}  // namespace

// Arguments are collected into the options first, and the output file is opened only when the
// complete event exists in memory.
int MakeEventCommand(const std::vector<std::string>& args) {
  testsupport::SineEventOptions o;
  std::string out;
  bool rate = false, length = false;
  std::optional<std::string> date, time;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = a == "--rate" || a == "--length" || a == "--channel" || a == "--lead" || a == "--peak" ||
                        a == "--gain" || a == "--serial" || a == "--date" || a == "--time";
    // This one test covers every option that takes a value, so the ++i in the branches below
    // cannot run past the end.
    if (valued && i + 1 >= args.size()) return Usage();
    if (a == "--rate" || a == "--length" || a == "--lead" || a == "--gain" || a == "--serial") {
      const std::optional<int> v = Whole(args[++i]);
      if (!v) return Usage();
      if (a == "--rate") o.rate = *v, rate = true;
      if (a == "--length") o.recordLength = *v, length = true;
      if (a == "--lead") {
        if (*v < 0) return Usage();
        o.lead = *v;
      }
      if (a == "--gain") o.gainCode = *v;
      if (a == "--serial") {
        if (*v < 0 || *v > 65535) return Usage();
        o.serial = *v;
      }
    } else if (a == "--channel" || a == "--peak") {
      const std::string spec = args[++i];
      // Channel letter and value are divided at the first equals sign: "V=300" gives channel 2 and
      // the text "300".
      const size_t eq = spec.find('=');
      if (eq == std::string::npos) return Usage();
      const int c = ChannelOf(spec.substr(0, eq));
      if (c < 0) return Usage();
      if (a == "--channel") {
        if (!ParseTerms(spec.substr(eq + 1), o.channels[static_cast<size_t>(c)])) return Usage();
      } else {
        const std::optional<int> v = Whole(spec.substr(eq + 1));
        if (!v || *v < 0 || *v > 65535) return Usage();
        o.peaks[static_cast<size_t>(c)] = *v;
      }
    } else if (a == "--date") {
      date = args[++i];
    } else if (a == "--time") {
      time = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      if (!out.empty()) return Usage();
      out = a;
    }
  }
  // Rate and length have to be given explicitly, and date and time only together.
  if (out.empty() || !rate || !length || date.has_value() != time.has_value()) return Usage();
  if (date) {
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    // The final %c catches trailing text: "2024-05-06" converts three fields, but "2024-05-06x"
    // converts four and is refused. The time below is checked the same way with two fields.
    if (std::sscanf(date->c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
      return Usage();
    if (std::sscanf(time->c_str(), "%2d:%2d%c", &h, &mi, &tail) != 2 || h < 0 || h > 23 || mi < 0 || mi > 59)
      return Usage();
    o.year = y, o.month = m, o.day = d, o.hour = h, o.minute = mi;
  }
  std::string bytes;
  try {
    // An exception while the event is made or encoded ends with status 2, as for bad arguments,
    // before the output path is touched; a failed write below ends with 1.
    bytes = testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(o));
  } catch (const std::exception& e) {
    std::cerr << "make-event: " << e.what() << "\n";
    return 2;
  }
  try {
    testsupport::WriteFile(out, bytes);
  } catch (const std::exception& e) {
    std::cerr << "cannot write " << out << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quorvane::tools
