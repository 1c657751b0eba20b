/*
 * Carries one render command from its parsed options to its output files. Prepare builds a private
 * workspace with settings, language, messages and printers; LoadEvent then fills it with an event,
 * Device hands out the printer or preview to draw on, and Finish closes the print command and
 * writes the recording and images. Printer output is observed through a monitor that counts pages
 * and may record them, while a preview draws straight into a recording and perhaps an image.
 * Prepare must succeed first, because the other steps use the workspace, printers and flags it
 * sets.
 */
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <utility>
#include <variant>

#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "platform/drawing/PagePainter.h"
#include "platform/printer/PaperSizes.h"
#include "program/ProgramParts.h"
#include "render/Render.h"
#include "shell/Environments.h"
#include "shell/ProgramSettings.h"

namespace quorvane::render {

std::string JsonText(const QString& text) { return JsonString(text.toStdString()); }

// Counts the pages of the jobs ended on the printer: the highest page an
// operation of the job was drawn on, added up at each EndDoc.
class PageCounter final : public platform::Surface {
 public:
  // Sizes are in units of 1440 to the inch, so this is a sheet of 8.5 by 11 inches.
  QSizeF PhysicalSize() const override { return QSizeF(12240, 15840); }
  void Draw(const platform::DrawOp& op) override {
    // The page is taken before the mark is looked at, so the page of the EndDoc operation itself
    // counts too. A job drawn on pages 1 to 3 adds 3 at its EndDoc; a killed job resets the count
    // and adds nothing.
    open_ = std::max(open_, op.page);
    if (const auto* mark = std::get_if<platform::MarkOp>(&op.body)) {
      if (mark->mark == platform::Mark::EndDoc) ended_ += open_;
      if (mark->mark == platform::Mark::EndDoc || mark->mark == platform::Mark::KillDoc) open_ = 0;
    }
  }
  int Ended() const { return ended_; }

 private:
  int open_ = 0;
  int ended_ = 0;
};

// The first kind with exactly this name, case included, or null when there is none.
const Kind* Registry::Find(const QString& name) const {
  for (const Kind& k : kinds_)
    if (k.name == name) return &k;
  return nullptr;
}

std::vector<tools::OptionSpec> CommonOptions() {
  return {
      {"--ops", true, "--ops OUT.jsonl       the recording, one operation a line"},
      {"--pdf", true, "--pdf OUT.pdf         the printer's output as a PDF"},
      {"--png", true, "--png OUT.png         the page as an image (OUT-2.png ... for more pages)"},
      {"--dpi", true, "--dpi N               the image's resolution (default 150)"},
      {"--device", true, "--device printer|preview"},
      {"--printer-system", true, "--printer-system fake|qt  the printers: the program's own, writing PDF (the default),\n"
                                 "                      or the platform's (a real queue)"},
      {"--printer", true, "--printer NAME        the printer of that system to print on (else its default)"},
      {"--compare", true, "--compare EVENT2      the second event of a comparison"},
      {"--offset", true, "--offset N            the second event's shift in samples"},
      {"--left", true, "--left N              the first sample of the analysis window"},
      {"--right", true, "--right N             the last sample of the analysis window"},
      {"--set", true, "--set SECTION/KEY=VALUE  a setting (repeatable)"},
      {"--lang", true, "--lang en|fr|es|it"},
      {"--metrics", true, "--metrics real|synthetic"},
  };
}

// The stream is kept by reference and must outlive the context.
Context::Context(const Kind& kind, tools::ParsedArgs args, std::ostream& out)
    : kind_(kind), args_(std::move(args)), out_(out) {}

Context::~Context() = default;

// Returns kBadArguments so that a caller can report and leave in one statement. The text goes to
// standard error, apart from the JSON that Print writes.
int Context::Error(const QString& why) {
  std::cerr << "quorvane-render " << kind_.name.toStdString() << ": " << why.toStdString() << "\n";
  return kBadArguments;
}

// A failed parse has already set value to 0 when this returns false, so a caller must not go on to
// use it.
bool Context::IntValue(const QString& option, int& value) {
  bool ok = false;
  value = args_.Value(option).toInt(&ok);
  if (!ok) Error(option + QStringLiteral(" takes a whole number"));
  return ok;
}

void Context::Print(const std::string& json) { out_ << json << '\n' << std::flush; }

// Takes the members without their braces. The finished line is kept as well as printed, because
// Finish appends it to the --ops file; a second call replaces the kept line.
void Context::Values(const std::string& members) {
  values_ = "{\"op\":\"values\"," + members + "}";
  Print(values_);
}

// Both devices are flushed first so that operations they still hold reach the recording. The list
// is empty when nothing was recorded, as for a printer without --ops.
std::vector<std::string> Context::Recording() {
  if (preview_) preview_->Flush();
  ws_.printing.CurrentPrinter.Device().Flush();
  return recording_ ? recording_->JsonLines() : std::vector<std::string>{};
}

// The save callback captures this context, so the environment must not be used after the context
// is gone.
platform::PrintEnvironment Context::Printing() {
  return platform::PrintEnvironment{ws_.printing, ws_.settings.Page, *ws_.messages, ws_.strings,
                                    [this](const QString& section, const QString& key, const QString& value) {
                                      store_->SaveSetting(section, key, value);
                                    }};
}

bool Context::ApplySecondEventColours() {
  // The program keeps these for the session only (the Preferences set them
  // while two events are compared), so they are not among the settings read
  // at start: a --set of them stands for that choice.
  shell::ColorSettings& c = ws_.settings.Colors;
  const std::pair<const char*, int32_t*> keys[] = {{"Acoustic2", &c.ColorAcoustic2},
                                                   {"Radial2", &c.ColorRadial2},
                                                   {"Vertical2", &c.ColorVertical2},
                                                   {"Transverse2", &c.ColorTransverse2},
                                                   {"VS2", &c.ColorVS2}};
  // The assignments are taken in order, so the last --set of the same colour wins. Section and key
  // are compared without regard to case.
  for (const QString& s : args_.Values("--set")) {
    const auto setting = tools::ParseSetting(s);
    if (!setting || setting->section.compare(QLatin1String("Colors"), Qt::CaseInsensitive) != 0) continue;
    for (const auto& [key, field] : keys) {
      if (setting->key.compare(QLatin1String(key), Qt::CaseInsensitive) != 0) continue;
      bool ok = false;
      // Parsed wider than the field, so a number outside 32 bits is refused instead of being cut
      // down by the cast.
      const qlonglong value = setting->value.trimmed().toLongLong(&ok);
      if (!ok || value < INT32_MIN || value > INT32_MAX) {
        Error(QStringLiteral("--set Colors/") + QLatin1String(key) + QStringLiteral(" takes a whole number"));
        return false;
      }
      *field = static_cast<int32_t>(value);
    }
  }
  return true;
}

// Sets up everything the kinds rely on and returns false, with the reason printed, at the first
// option it cannot accept. The order matters: settings are stored, then loaded, and the language,
// colours and page set-up are taken from what was loaded.
bool Context::Prepare() {
  // The settings file lives in a temporary folder that is deleted with the context, so a --set
  // lasts for this command only.
  folder_ = std::make_unique<QTemporaryDir>();
  store_ = std::make_unique<shell::SettingsStore>(folder_->filePath(QStringLiteral("Quorvane2003.ini")));
  for (const QString& s : args_.Values("--set")) {
    const auto setting = tools::ParseSetting(s);
    if (!setting) {
      Error(QStringLiteral("--set takes SECTION/KEY=VALUE, not ") + s);
      return false;
    }
    store_->SaveSetting(setting->section, setting->key, setting->value);
  }
  if (args_.Has("--lang")) {
    const auto code = tools::LanguageCode(args_.Value("--lang"));
    if (!code) {
      Error(QStringLiteral("--lang takes en, fr, es or it"));
      return false;
    }
    // Saved after the --set options, so --lang wins over a --set of Startup/Language.
    store_->SaveSetting(QStringLiteral("Startup"), QStringLiteral("Language"), QString::number(*code));
  }
  ws_.ProgramFolder = folder_->path();
  // Pages are drawn whole, without letting an event loop run between blocks.
  ws_.printing.EventLoopYield = [] {};
  // The report pages, as the program installs them.
  pages_ = program::InstallProgramParts(ws_, *store_);
  // Everything saved above has to be in the store by now. The second event's colours follow the
  // load because they are written straight into the loaded settings.
  shell::LoadProgramSettings(*store_, ws_.settings, ws_.UserHeadings, folder_->path());
  if (!ApplySecondEventColours()) return false;
  ws_.strings.SetLanguageOffset(LanguageOffsetOf(LanguageFromCode(ws_.settings.Startup.Language)));
  const auto metrics = tools::MetricsNamed(args_.Value("--metrics", "real"));
  if (!metrics) {
      Error(QStringLiteral("--metrics takes real or synthetic"));
      return false;
    }
  ws_.metrics = *metrics;

  const QString device = args_.Value("--device", "printer");
  if (device != QLatin1String("printer") && device != QLatin1String("preview"))
    {
      Error(QStringLiteral("--device takes printer or preview"));
      return false;
    }
  printer_ = device == QLatin1String("printer");
  if (args_.Has("--dpi")) {
    int dpi = 0;
    if (!IntValue("--dpi", dpi)) return false;
    if (dpi < 10 || dpi > 1200) {
      Error(QStringLiteral("--dpi takes 10 to 1200"));
      return false;
    }
    dpi_ = dpi;
  }
  if (args_.Has("--pdf") && !printer_) {
      Error(QStringLiteral("--pdf is the printer's output"));
      return false;
    }

  sink_ = std::make_shared<platform::QueuedMessageSink>();
  // Each message becomes one JSON line on standard error with the reply it was given, so a message
  // box never mixes with the command's printed result.
  sink_->onEntry = [](const platform::QueuedMessageSink::Entry& e) {
    std::cerr << "{\"message\":" << e.number << ",\"text\":" << JsonText(e.text) << ",\"reply\":" << JsonText(e.reply)
              << "}\n";
  };
  ws_.messages = sink_;
  ws_.desktop = std::make_shared<platform::RecordingDesktop>();

  // The printers: one of the program's own, or none when the output is a
  // PDF file (the PDF choice); or the platform's printer system.
  const QString system = args_.Value("--printer-system", "fake");
  if (system != QLatin1String("fake") && system != QLatin1String("qt")) {
    Error(QStringLiteral("--printer-system takes fake or qt"));
    return false;
  }
  const bool platformPrinters = system == QLatin1String("qt");
  // A preview may still use --png with the platform's printers, since its image comes from the
  // preview surface and not from a print job.
  if (platformPrinters && (args_.Has("--pdf") || (printer_ && args_.Has("--png")))) {
    Error(QStringLiteral("--printer-system qt prints on a printer: its pages are neither a --pdf nor a --png"));
    return false;
  }
  printers_ = std::make_shared<platform::FakePrinterSystem>();
  if (args_.Has("--pdf")) printers_->printers.clear();
  platform::CurrentPrinter& printer = ws_.printing.CurrentPrinter;
  if (platformPrinters)
    printer.SetSystem(std::make_shared<platform::QtPrinterSystem>());
  else
    printer.SetSystem(printers_);
  printer.SetMetrics(ws_.metrics);
  // Each job carries the name the program's print command would give it,
  // worked out when the job ends (the kind has set its report by then).
  printer.JobName = [this] {
    static const std::map<QString, QString> titles = {
        {QStringLiteral("standard"), QStringLiteral("Standard")},
        {QStringLiteral("response-wave"), QStringLiteral("PSRV Waveform")},
        {QStringLiteral("response"), QStringLiteral("PSRV")},
        {QStringLiteral("bar-page"), QStringLiteral("Bar Graph")},
        {QStringLiteral("bar-list"), QStringLiteral("Bar Graph List")},
        {QStringLiteral("filelist"), QStringLiteral("File List")},
        {QStringLiteral("summary"), QStringLiteral("Summary")},
        {QStringLiteral("regression-cover"), QStringLiteral("Regression")},
        {QStringLiteral("regression-graph"), QStringLiteral("Regression")},
        {QStringLiteral("regression-data"), QStringLiteral("Regression Database")},
        {QStringLiteral("predictions"), QStringLiteral("Predictions")},
        {QStringLiteral("transcription"), QStringLiteral("Transcription")},
        {QStringLiteral("status-report"), QStringLiteral("AutoProcess")},
        {QStringLiteral("batch"), QStringLiteral("AutoProcess")},
    };
    // A kind that sets ReportName, such as compare-waves with "Compare", keeps that name.
    // Otherwise the table decides, so "bar-page" gives "Bar Graph", and a kind missing from the
    // table goes by its own name.
    QString report = ws_.printing.ReportName;
    if (report.isEmpty()) {
      const auto it = titles.find(kind_.name);
      report = it != titles.end() ? it->second : kind_.name;
    }
    const bool ofRecord = kind_.name != QLatin1String("filelist");
    return shell::JobName(ws_, report, ofRecord);
  };
  printer.OutputFile = args_.Value("--pdf");
  // With qt the --pdf option was refused above, so a printer that stands at a PDF file here is
  // taken to mean that the platform offers none.
  if (platformPrinters && printer.IsPdfFile()) {
    Error(QStringLiteral("the platform's printer system has no printer"));
    return false;
  }
  if (args_.Has("--printer")) {
    const QString wanted = args_.Value("--printer");
    bool found = false;
    // The name is matched without regard to case, and the found flag keeps a later printer of the
    // same name from being selected over the first.
    for (const platform::PrinterInfo& p : printer.Printers())
      if (!found && p.DeviceName.compare(wanted, Qt::CaseInsensitive) == 0) {
        printer.Select(p);
        found = true;
      }
    if (!found) {
      Error(QStringLiteral("no printer ") + wanted);
      return false;
    }
  }
  // The counter is attached whether or not the job is recorded, because PagesDrawn needs it. With
  // --ops a tee sends each operation to both the recording and the counter.
  pageCounter_ = std::make_shared<PageCounter>();
  if (printer_ && args_.Has("--ops")) {
    recording_ = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    printer.SetMonitor(std::make_shared<platform::TeeSurface>(recording_, pageCounter_));
  } else {
    printer.SetMonitor(pageCounter_);
  }
  if (printer_ && args_.Has("--png")) {
    // Draws each page of a job into its own image and keeps it for Finish to save. Pixels are
    // paper units times dpi over 1440: at 150 dpi a sheet of 12240 by 15840 becomes 1275 by 1650.
    printers_->onJob = [this](const platform::PrintJob& job) {
      const QSize pixels(static_cast<int>(std::lround(job.paper.width() * dpi_ / 1440)),
                         static_cast<int>(std::lround(job.paper.height() * dpi_ / 1440)));
      for (const auto& ops : job.pages) {
        // A new QImage of a given size holds undefined pixels, so the white fill has to come
        // before any drawing.
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::PagePainter page(painter, job.paper, QSizeF(pixels), ws_.metrics, false);
        for (const platform::DrawOp& op : ops) page.Paint(op);
        painter.end();
        printedPages_.push_back(image);
      }
    };
  }
  // The printer stands as the page set-up says, as after the print dialog.
  const platform::PageSetup& page = ws_.settings.Page;
  // Only an exact match of both width and height selects a paper; with no match the printer keeps
  // the size it had.
  for (const platform::PaperSize& p : platform::PaperTable())
    if (p.height == page.PageHeight && p.width == page.PageWidth) {
      printer.Set(platform::PrinterSetting::PaperSize, p.code);
      break;
    }
  // Orientation 0 is the upright page, as Device also reads it, and becomes the printer's 1; any
  // other value becomes 2.
  printer.Set(platform::PrinterSetting::Orientation, page.PageOrientation == 0 ? 1 : 2);
  platform::PrintEnvironment env = Printing();
  // The dialog is loaded first and its fields are then overwritten from the printer, so that it
  // agrees with the paper, orientation and output file chosen above.
  platform::LoadPrinterDialog(env);
  env.Dialog().Orientation = printer.Orientation();
  env.Dialog().PaperSize = printer.Get(platform::PrinterSetting::PaperSize);
  env.Dialog().OutputFile = printer.OutputFile;
  // Opens the print command that Finish closes with EndCommand.
  printer.BeginCommand();
  return true;
}

// Uses the total of the ended jobs once there is one. Before that, and for a preview, the device's
// current page is the count.
int Context::PagesDrawn(const platform::OutputDevice& device) const {
  return device.IsPrinter() && pageCounter_->Ended() > 0 ? pageCounter_->Ended() : device.Page();
}

// May be called more than once: the preview is built on the first call and reused, while the
// workspace's device and font scale are set again each time.
platform::OutputDevice& Context::Device() {
  platform::OutputDevice* device = nullptr;
  if (printer_) {
    device = &ws_.printing.CurrentPrinter.Device();
  } else {
    if (!preview_) {
      const platform::PageSetup& page = ws_.settings.Page;
      // The settings hold the upright size, so a turned page swaps the sides: 12240 by 15840
      // becomes 15840 by 12240.
      const QSizeF paper = page.PageOrientation == 0 ? QSizeF(page.PageWidth, page.PageHeight)
                                                     : QSizeF(page.PageHeight, page.PageWidth);
      std::shared_ptr<platform::Surface> surface;
      if (args_.Has("--png")) surface = image_ = platform::ImageSurface::Page(paper, dpi_, ws_.metrics);
      // A preview is always recorded, even without --ops, so Recording has lines to give; the
      // image surface joins it only for --png.
      recording_ = std::make_shared<platform::RecordingSurface>(paper);
      surface = surface ? std::make_shared<platform::TeeSurface>(surface, recording_)
                        : std::static_pointer_cast<platform::Surface>(recording_);
      preview_ = std::make_unique<platform::OutputDevice>(surface, ws_.metrics, false);
    }
    device = preview_.get();
  }
  ws_.printing.OutputDevice = device;
  ws_.printing.FontScale = 1;
  return *device;
}

// Returns false for a path that is not a file or that the reader rejects. Results left from an
// earlier event are reset before the read, so the same context can load another one.
bool Context::LoadEvent(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  eventfile::ReaderEnvironment env;
  env.strings = &ws_.strings;
  eventfile::EventWorkspace& events = ws_.events;
  events.Current.EventFileName = QFileInfo(path).absoluteFilePath().toStdString();
  events.Current.CurrentFileName = QFileInfo(path).fileName().toUpper().toStdString();
  events.Status.TextBuffer.clear();
  events.Status.ModeFlag.clear();
  events.WaveFiltered = 0;
  ws_.analysis.PeakAcceleration = 0;
  ws_.analysis.PeakDisplacement = 0;
  eventfile::ReadEvent(events, env);
  // As the program opens it: a file without heading lines shows the user's.
  shell::TakeUserHeadingsWhenNone(ws_);
  // The reader signals failure by leaving "F" in TextBuffer, so the test has to come before the
  // buffer is cleared.
  const bool ok = events.Status.TextBuffer != "F";
  events.Status.TextBuffer.clear();
  if (ok) {
    // A failed computation is reported on standard error but does not fail the load, since the
    // event itself was read. A cancelled one passes silently.
    const analysis::AnalysisStatus status = shell::ComputeOpenedEvent(ws_);
    if (!status.ok && !status.cancelled)
      std::cerr << "quorvane-render: " << status.description << "\n";
  }
  return ok;
}

namespace {

// QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
// was.
bool SaveImage(const QImage& image, const QString& path) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

// The first page keeps the given path and later ones are numbered from 2: index 1 of "out/a.b.png"
// gives "out/a.b-2.png", as only the last suffix is split off.
QString PagePath(const QString& first, size_t index) {
  if (index == 0) return first;
  const QFileInfo info(first);
  return info.dir().filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(index + 1).arg(info.suffix()));
}

}  // namespace

// Returns the status it was given unless ending the job or writing a file fails. Files are written
// even when the page ended in an error, so what was drawn up to then can be examined.
int Context::Finish(int status) {
  // Pending operations must reach the recording and the images before the command is closed and
  // the files are written.
  if (preview_) preview_->Flush();
  ws_.printing.CurrentPrinter.Device().Flush();
  try {
    // Only a complete status ends the command as a success. An exception here turns the result
    // into kErrorPath but does not stop the files below.
    ws_.printing.CurrentPrinter.EndCommand(status == kComplete);
  } catch (const std::exception& e) {
    std::cerr << "quorvane-render: " << e.what() << "\n";
    status = kErrorPath;
  }
  if (args_.Has("--ops") && recording_) {
    QSaveFile file(args_.Value("--ops"));
    bool ok = file.open(QIODevice::WriteOnly);
    for (const std::string& line : recording_->JsonLines()) {
      // Once a write fails, ok stays false and the remaining writes are skipped; the commit is
      // then not reached and the old file stays.
      ok = ok && file.write(line.data(), static_cast<qint64>(line.size())) >= 0 && file.write("\n", 1) == 1;
    }
    if (!values_.empty()) ok = ok && file.write(values_.data(), static_cast<qint64>(values_.size())) >= 0 && file.write("\n", 1) == 1;
    if (!ok || !file.commit()) return Error(QStringLiteral("cannot write ") + args_.Value("--ops"));
  }
  if (args_.Has("--png")) {
    // A preview with --png has its own image surface; otherwise the pages are those gathered from
    // print jobs, which is why the command is ended first.
    const std::vector<QImage> pages = image_ ? image_->Pages() : printedPages_;
    for (size_t i = 0; i < pages.size(); ++i)
      if (!SaveImage(pages[i], PagePath(args_.Value("--png"), i)))
        return Error(QStringLiteral("cannot write ") + PagePath(args_.Value("--png"), i));
  }
  return status;
}

}  // namespace quorvane::render
