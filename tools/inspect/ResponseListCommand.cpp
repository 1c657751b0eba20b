// quorvane-inspect response-list EVENT --low L --high H [--damping D]
//                                [--metrics real|synthetic] (--ops OUT.jsonl | --pdf OUT.pdf)
//
// The response value list of an event: the response spectra of the whole
// record with the damping (5 % unless given), the list's grid over L..H Hz
// on standard output as JSON ({"grid":[[row 0 ...], ...], "pages":N, ...}),
// and its printed pages as a recording or a PDF file. Exit status 0 when the
// pages were printed, 1 when the event or the output cannot be written or
// the spectra are refused, 2 for bad arguments.

#include <QGuiApplication>
#include <QSaveFile>
#include <charconv>
#include <iostream>
#include <memory>

#include "analysis/Response.h"
#include "common/RuntimeError.h"
#include "inspect/EventInput.h"
#include "inspect/Json.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PrintJob.h"
#include "platform/drawing/Recording.h"
#include "shell/Workspace.h"
#include "toolkit/ToolArgs.h"
#include "waveviews/ResponseList.h"

namespace quorvane::tools {

namespace {

int Usage() {
  std::cerr << "usage: quorvane-inspect response-list EVENT --low L --high H [--damping D] "
               "[--metrics real|synthetic] (--ops OUT.jsonl | --pdf OUT.pdf)\n";
  return 2;
}

bool Whole(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end;
}

// The captions of the analysis window's radial, vertical and transverse
// boxes.
enum CaptionText : int { kTextRadial = 1233, kTextVertical = 1234, kTextTransverse = 1235 };

}  // namespace

int ResponseListCommand(const std::vector<std::string>& args) {
  std::string file, ops, pdf, metricsName = "real";
  int low = -1, high = -1, damping = 5;
  bool haveLow = false, haveHigh = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--low" || a == "--high" || a == "--damping" || a == "--ops" || a == "--pdf" ||
                            a == "--metrics";
    if (takesValue) {
      if (++i >= args.size() || args[i].empty()) return Usage();
      const std::string& v = args[i];
      if (a == "--low" && !(haveLow = Whole(v, low))) return Usage();
      if (a == "--high" && !(haveHigh = Whole(v, high))) return Usage();
      if (a == "--damping" && !Whole(v, damping)) return Usage();
      if (a == "--ops") ops = v;
      if (a == "--pdf") pdf = v;
      if (a == "--metrics") metricsName = v;
    } else if (!TakeFileArgument(a, file)) {
      return Usage();
    }
  }
  // The spectra hold 1 to 50 Hz; the damping bar takes 2 to 50 %.
  if (file.empty() || !haveLow || !haveHigh || low < 1 || high > 50 || low > high || damping < 2 || damping > 50 ||
      ops.empty() == pdf.empty())
    return Usage();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "quorvane-inspect";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  const std::optional<platform::TextMetrics> metrics = MetricsNamed(QString::fromStdString(metricsName));
  if (!metrics) return Usage();

  shell::Workspace ws;
  ws.metrics = *metrics;
  ws.settings.Analysis.Damping = static_cast<int16_t>(damping);
  if (!ReadEventFile(file, ws.strings, ws.events)) return 1;
  analysis::AnalysisEnvironment env;
  env.strings = &ws.strings;
  env.settings.Damping = ws.settings.Analysis.Damping;
  const analysis::AnalysisStatus status = analysis::ComputeResponseSpectra(ws.events.Current, ws.analysis, env);
  if (!status.ok) {
    std::cerr << status.description << "\n";
    return 1;
  }
  ws.ResponseLowFreq = static_cast<int16_t>(low);
  ws.ResponseHighFreq = static_cast<int16_t>(high);

  const std::vector<QStringList> cells =
      waveviews::ResponseListCells(ws, {ws.Text(kTextRadial), ws.Text(kTextVertical), ws.Text(kTextTransverse)});
  std::string grid = "[";
  for (size_t r = 0; r < cells.size(); ++r) {
    std::vector<std::string> row;
    for (const QString& cell : cells[r]) row.push_back(cell.toStdString());
    grid += (r ? "," : "") + JsonTextArray(row);
  }
  grid += "]";

  // The printer's default paper: letter, portrait.
  const QSizeF paper(12240, 15840);
  int pages = 0;
  try {
    if (!ops.empty()) {
      auto recording = std::make_shared<platform::RecordingSurface>(paper);
      platform::OutputDevice d(recording, ws.metrics, true);
      waveviews::PrintResponseList(d, ws);
      QSaveFile out(QString::fromStdString(ops));
      bool ok = out.open(QIODevice::WriteOnly);
      for (const std::string& line : recording->JsonLines()) {
        ok = ok && out.write((line + "\n").c_str()) >= 0;
        if (line.find("\"op\":\"newpage\"") != std::string::npos) ++pages;
      }
      if (!ok || !out.commit()) {
        std::cerr << "cannot write " << ops << "\n";
        return 1;
      }
      ++pages;
    } else {
      platform::PdfJobSink sink(QString::fromStdString(pdf), ws.metrics);
      auto surface = std::make_shared<platform::PrintJobSurface>(
          [paper] { return paper; }, [&sink](platform::PrintJob&& job) { sink.Deliver(std::move(job)); });
      platform::OutputDevice d(surface, ws.metrics, true);
      try {
        waveviews::PrintResponseList(d, ws);
      } catch (...) {
        sink.Abort();
        throw;
      }
      sink.Commit();
      pages = sink.PagesWritten();
    }
  } catch (const RuntimeError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }

  JsonObject o;
  o.Integer("ResponseLowFreq", ws.ResponseLowFreq)
      .Integer("ResponseHighFreq", ws.ResponseHighFreq)
      .Integer("Damping", ws.settings.Analysis.Damping)
      .Number("ResponseMax", ws.analysis.ResponseMax)
      .Raw("grid", grid)
      .Integer("pages", pages);
  std::cout << o.Str() << "\n";
  return 0;
}

}  // namespace quorvane::tools
