// quorvane-inspect bandpass: reads an event, band-pass filters it in place
// the way the analysis window does (once, or twice with --again) and prints
// the filtered event and the filter state as JSON, with the event file's
// SHA-256 before and after to show that the file is never written.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/BandPassFilter.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "inspect/EventInput.h"
#include "inspect/Json.h"
#include "printing/Captions.h"

namespace quorvane::tools {
namespace {

using analysis::AnalysisStatus;
using analysis::FilterBands;

int Usage() {
  std::cerr << "usage: quorvane-inspect bandpass EVENT --seismic FROM TO --acoustic FROM TO\n"
               "       [--left SAMPLE] [--right SAMPLE] [--again SEISMIC_FROM SEISMIC_TO ACOUSTIC_FROM ACOUSTIC_TO]\n";
  return 2;
}

std::optional<double> Number(const std::string& text) {
  return NumberFromText(text);
}

// Accepts a whole decimal number that fits 32 bits, negative ones included. "12x", "1.5" and the
// empty text are refused, and so is 3000000000, which strtoll reads but int32_t cannot hold.
std::optional<int32_t> SampleIndex(const std::string& text) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look bad.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Reads `count` numbers after option i into `out`; false when they are missing.
bool Numbers(const std::vector<std::string>& args, size_t& i, int count, std::vector<double>& out) {
  // Leaves i on the last number read, so the caller's own ++i reaches the next option: with
  // "--seismic 2 250" at 0, i ends at 2. After a failure `out` may hold the first few numbers.
  out.clear();
  for (int k = 0; k < count; ++k) {
    if (++i >= args.size()) return false;
    const auto v = Number(args[i]);
    if (!v) return false;
    out.push_back(*v);
  }
  return true;
}

// A file that cannot be opened gives an empty string, not an error.
std::string Sha256Of(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&f);
  return hash.result().toHex().toStdString();
}

// The filter note of the window title, as the caption helper writes it.
std::string FilterNote(eventfile::EventWorkspace& ws, const StringTable& strings) {
  // GetFilterText leaves its note in the shared TextBuffer. The buffer's content is set aside, the
  // note is swapped out, and the old content is put back, so the caller's status text survives.
  const std::string kept = ws.Status.TextBuffer;
  ws.Status.TextBuffer.clear();
  printing::GetFilterText(ws, strings);
  std::string note;
  note.swap(ws.Status.TextBuffer);
  ws.Status.TextBuffer = kept;
  return note;
}

}  // namespace

// Both bands are required, and --again adds a second pass. The status is 2 for bad arguments, 1
// for an unreadable event or a refused filter, and 0 otherwise.
int BandpassCommand(const std::vector<std::string>& args) {
  std::string file;
  std::optional<FilterBands> again;
  std::optional<int32_t> left, right;
  FilterBands bands;
  bool seismic = false, acoustic = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::vector<double> v;
    if (a == "--seismic" || a == "--acoustic") {
      if (!Numbers(args, i, 2, v)) return Usage();
      (a == "--seismic" ? bands.Seismic : bands.Acoustic) = {v[0], v[1]};
      (a == "--seismic" ? seismic : acoustic) = true;
    } else if (a == "--again") {
      if (!Numbers(args, i, 4, v)) return Usage();
      // The seismic pair comes first: "--again 2 30 20 200" gives Seismic 2 to 30 and Acoustic 20
      // to 200.
      again = FilterBands{{v[0], v[1]}, {v[2], v[3]}};
    } else if (a == "--left" || a == "--right") {
      if (++i >= args.size()) return Usage();
      const auto s = SampleIndex(args[i]);
      if (!s) return Usage();
      (a == "--left" ? left : right) = *s;
    } else if (!TakeFileArgument(a, file)) {
      return Usage();
    }
  }
  if (file.empty() || !seismic || !acoustic) return Usage();

  StringTable strings = StringTable::BuiltIn();
  eventfile::EventWorkspace ws;
  // Taken before the event is read, so the comparison with the second hash covers the reading as
  // well as the filtering.
  const std::string before = Sha256Of(file);
  if (!ReadEventFile(file, strings, ws)) return 1;
  eventfile::CurrentEvent& ev = ws.Current;
  if (left) ev.LeftSample = *left;
  if (right) ev.RightSample = *right;

  analysis::AnalysisEnvironment env;
  env.strings = &strings;
  analysis::AnalysisResult res;
  // This bare text stays as the caption when the first pass is refused.
  std::string caption = strings.Text(1200);
  AnalysisStatus status;
  // The second entry is null without --again, which ends the loop. Both passes share one
  // workspace, so the second filters the wave that the first has already filtered.
  for (const FilterBands* run : {&bands, again ? &*again : nullptr}) {
    if (!run) break;
    // Each pass overwrites the status, so the output reports the last pass that ran. If the second
    // is refused, the caption is still that of the first.
    status = FilterWaveForm(ws, res, *run, env);
    if (!status.ok) break;
    // Built after the pass, because the note describes the filter state that the pass has just
    // left in the workspace.
    caption = strings.Text(1200) + " [" + ToUpperAscii(ev.CurrentFileName) + "] " + FilterNote(ws, strings);
  }

  JsonObject o;
  o.Text("status", status.ok ? "ok" : "refused").Integer("textNumber", status.textNumber);
  if (!status.ok) {
    o.Integer("errorNumber", status.errorNumber)
        .Text("message", strings.Text(status.textNumber) + " " + status.description);
  }
  // Printed after a refusal too, showing the event as it then stands in memory. The second hash is
  // computed here, once all passes are over; equal hashes mean the file's bytes did not change.
  o.Integer("FFTSize", res.FFTSize)
      .Integer("LeftSample", ev.LeftSample)
      .Integer("RightSample", ev.RightSample)
      .Integer("SampleBound", ev.SampleBound)
      .Raw("EventData", SampleRowsJson(ev.EventData))
      .Raw("PeakCounts", JsonIntArray(ev.PeakCounts))
      .Integer("PeakFreqA", ev.PeakFreqA)
      .Integer("PeakFreqR", ev.PeakFreqR)
      .Integer("PeakFreqV", ev.PeakFreqV)
      .Integer("PeakFreqT", ev.PeakFreqT)
      .Number("VectorSumPeak", ev.VectorSumPeak)
      .Integer("WaveFiltered", ws.WaveFiltered)
      .Integer("SeismicFilterFrom", ws.SeismicFilterFrom)
      .Integer("SeismicFilterTo", ws.SeismicFilterTo)
      .Integer("AcousticFilterFrom", ws.AcousticFilterFrom)
      .Integer("AcousticFilterTo", ws.AcousticFilterTo)
      .Text("Caption", caption)
      .Text("sha256Before", before)
      .Text("sha256After", Sha256Of(file));
  std::cout << o.Str() << "\n";
  return status.ok ? 0 : 1;
}

}  // namespace quorvane::tools
