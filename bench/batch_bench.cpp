// Batch processing at its largest and most frequent:
//   - the text file of a record of 32,767 samples, composed and written,
//     with the conversion window's test before every sample row;
//   - opening the batch window with its stored choices (and closing it,
//     which stores them);
//   - opening the conversion window on a folder of text files;
//   - a batch run of the sample folder's 20 event files with all eight
//     analyses, printed to PDF with the program's own pages;
//   - the status report of a log of 341 files.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QRadioButton>

#include "batch/AutomaticProcessing.h"
#include "batch/Savewave.h"
#include "batch/StatusReport.h"
#include "batch/TextConversion.h"
#include "common/StringTable.h"
#include "graphs/CriteriaStore.h"
#include "platform/widgets/MessageSink.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/SampleEvents.h"

namespace {

using namespace quorvane;

// A record of samples 0..32767 (32,717 sample rows and the calibration
// block), with every channel moving.
eventfile::CurrentEvent LargestRecord() {
  eventfile::CurrentEvent ev;
  ev.EventNumber = "042";
  ev.EventYear = "2026";
  ev.EventMonth = "11";
  ev.EventDay = "3";
  ev.EventHour = "14";
  ev.EventMinute = "27";
  ev.SerialNumber = "5120";
  ev.SampleRate = 1024;
  // The record ends 50 samples before the sample bound, which is the largest value a signed 16-bit
  // number can hold.
  ev.RecordLength = 32717;
  ev.SeismicScale = 0.5f;
  ev.PeakCounts = {310, 2000, 1800, 1650};
  ev.VectorSumPeak = 2300;
  ev.SampleBound = 32767;
  ev.EventData.Reset(5, ev.SampleBound);
  // A fixed seed makes the record the same in every run, so the byte counts of two runs can be
  // compared.
  unsigned seed = 11;
  for (int i = 0; i <= ev.SampleBound; ++i)
    for (int c = 0; c < 4; ++c) {
      // The channel loop is the inner one, so the four channels take successive numbers of one
      // sequence and differ from each other.
      seed = seed * 1103515245u + 12345u;
      // The conversion to a signed number must come before the subtraction, or values under 2000
      // would wrap to huge ones. Results lie between -2000 and 2000; the first sample of channel 0
      // comes from 54149, whose remainder 2136 becomes 136.
      ev.EventData(c, i) = static_cast<int32_t>((seed >> 16) % 4001) - 2000;
    }
  return ev;
}

void BM_TextFileOf32767Samples(benchmark::State& state) {
  const eventfile::CurrentEvent ev = LargestRecord();
  const StringTable strings = StringTable::BuiltIn();
  const batch::ConversionForms forms{strings, {}, {}};
  QTemporaryDir dir;
  const QString path = dir.filePath("EV042.txt");
  // Started before the loop because the callback reads the elapsed time from its first call on.
  QElapsedTimer sinceYield;
  sinceYield.start();
  const QString stop;
  for (auto _ : state) {
    // The callback returns true to let the writing go on. It stands for the window's test: a clock
    // reading and a string comparison per call, with the timer restarted once 50 ms have passed.
    // Nothing sets the stop text to quit, so no run ends early.
    const batch::ConversionResult result = batch::WriteTextFile(ev, forms, path, [&](int) {
      if (sinceYield.elapsed() >= 50) sinceYield.restart();
      return stop != QLatin1String("quit");
    });
    if (result.status != batch::ConversionResult::Status::Written) state.SkipWithError("not written");
    benchmark::DoNotOptimize(result.bytes);
  }
  // The size on disk after the last iteration; each one writes the same path.
  state.counters["bytes"] = static_cast<double>(QFile(path).size());
}
BENCHMARK(BM_TextFileOf32767Samples)->Unit(benchmark::kMillisecond);

void BM_OpenTheBatchWindow(benchmark::State& state) {
  QTemporaryDir dir;
  shell::Workspace ws;
  // The window gets a temporary program folder and settings file, so the user's own choices are
  // neither read nor changed.
  ws.ProgramFolder = dir.path();
  ws.settings.Startup.DataType = QStringLiteral("Wave Form");
  shell::SettingsStore store(dir.filePath("settings.ini"));
  // These choices are what the first window opens with. Closing stores the choices again, so each
  // later window reads what the one before it saved.
  store.SaveSetting("AutoProcess", "Analyses", "147");
  store.SaveSetting("AutoProcess", "FFTLow", "5");
  for (auto _ : state) {
    batch::AutomaticProcessing window(ws, store);
    window.show();
    // Handles the events that showing the window has queued, so its first painting is inside the
    // measured time.
    QApplication::processEvents();
    window.close();
  }
}
BENCHMARK(BM_OpenTheBatchWindow)->Unit(benchmark::kMillisecond);

void BM_OpenTheConversionWindowOn200TextFiles(benchmark::State& state) {
  QTemporaryDir dir;
  for (int k = 0; k < 200; ++k) {
    // The number is padded with zeros to three digits, so 7 gives EV007.txt and the names run from
    // EV000.txt to EV199.txt.
    QFile f(dir.filePath(QStringLiteral("EV%1.txt").arg(k, 3, 10, QLatin1Char('0'))));
    if (f.open(QIODevice::WriteOnly)) f.write("x");
  }
  shell::Workspace ws;
  // The slash is added because the temporary folder's path comes without one.
  ws.CurrentFolder = dir.path() + "/";
  for (auto _ : state) {
    batch::Savewave window(ws);
    window.show();
    QApplication::processEvents();
    window.close();
  }
}
BENCHMARK(BM_OpenTheConversionWindowOn200TextFiles)->Unit(benchmark::kMillisecond);

void BM_BatchRunOf20EventsWithEightAnalysesToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const std::vector<std::string> names = testsupport::WriteSampleFolder(dir.filePath("data").toStdString());
  shell::Workspace ws;
  // Set before the criteria database is created, because that file's path is built from this
  // folder.
  ws.ProgramFolder = dir.path();
  shell::SettingsStore store(dir.filePath("settings.ini"));
  // Holds the installed parts until the function returns, so whatever the result owns outlives
  // every batch run.
  const auto pages = program::InstallProgramParts(ws, store);
  shell::Create_VFCurvesDatabase(graphs::CriteriaStore::PathIn(ws.ProgramFolder));
  ws.settings.Startup.VFIndex = {0, 1, 2};
  ws.settings.Startup.DataType = QStringLiteral("Wave Form");
  ws.settings.AutoProcess.ScaleType = QStringLiteral("Variable");
  // The sink is kept under its own name as well as in the workspace, because answers are queued on
  // it again in each iteration.
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  ws.printing.EventLoopYield = [] {};
  // The printer system is a fake one given a folder under the temporary directory, so no real
  // printer is needed. The folder is created before any job can be printed.
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("pdf"));
  QDir().mkpath(dir.filePath("pdf"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.CurrentFolder = dir.filePath("data") + "/";
  // Takes only the names that begin with EV from the sample folder; the others are left out of the
  // batch.
  for (const std::string& name : names)
    if (QString::fromStdString(name).startsWith(QLatin1String("EV"))) ws.SelectedFiles << QString::fromStdString(name);
  size_t produced = 0;
  for (auto _ : state) {
    batch::AutomaticProcessing window(ws, store);
    // Ticks every analysis and then every channel on each new window, so the run does the full
    // work whatever the window loaded at its start.
    for (QCheckBox* box : window.Auto_Option) box->setChecked(true);
    for (QCheckBox* box : {window.IncludeAcoustic, window.IncludeRadial, window.IncludeVertical, window.IncludeTransverse,
                           window.IncludeVS})
      box->setChecked(true);
    window.Print_Option[0]->setChecked(true);
    // Setting a button from code does not emit its clicked signal, so the handler is called by
    // hand.
    window.Print_Option_Click(0);
    window.Error_Option[1]->setChecked(true);
    // Has to be queued before Begin is pressed, since the print dialog takes its answer during
    // that call. One answer is added for each run.
    sink->Queue(QStringLiteral("ok"));  // the print dialog
    window.Command_Begin_Click();
    // A run that stops for another reason did less work, so its time must not pass as a result.
    if (window.Outcome != batch::AutomaticProcessing::RunOutcome::Ended) state.SkipWithError("the run did not end");
    // Taken while the window still exists. It is replaced in each iteration, so the counter shows
    // the pages of one run and not the sum.
    produced = window.Pages.size();
  }
  state.counters["files"] = static_cast<double>(ws.SelectedFiles.size());
  state.counters["pages"] = static_cast<double>(produced);
}
BENCHMARK(BM_BatchRunOf20EventsWithEightAnalysesToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StatusReportOf341Files(benchmark::State& state) {
  std::vector<eventfile::BatchLogLine> rows(341);
  // Adding 100000 and dropping the first digit pads the number to five digits: row 7 becomes
  // 100007, then 00007, and the file name EV00007.
  for (size_t k = 0; k < rows.size(); ++k)
    rows[k] = {"EV" + std::to_string(100000 + k).substr(1), "042", "3/11/2026", "14:27",
               "Processing okay.                        "};
  const StringTable strings = StringTable::BuiltIn();
  platform::CurrentPrinter printer(std::make_shared<platform::FakePrinterSystem>());
  batch::StatusReportInput input;
  input.rows = rows;
  input.comments = {"Quarry North", "Blast 42", "", "", "", ""};
  input.stopped = true;
  // A fixed date and time instead of the clock, so each report prints the same moment.
  input.now = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
  int pagesPrinted = 0;
  for (auto _ : state) {
    // The report asks for its wording by number, and the callback looks it up in the built-in
    // string table, so those lookups are part of the time.
    const batch::StatusReportResult r =
        batch::PrintStatusReport(printer.Device(), input, [&](int n) { return QString::fromStdString(strings.Text(n)); });
    pagesPrinted = r.pages;
  }
  state.counters["pages"] = pagesPrinted;
}
BENCHMARK(BM_StatusReportOf341Files)->Unit(benchmark::kMillisecond);

}  // namespace
