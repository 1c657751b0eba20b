// The batch run's printouts in the render tool:
//   batch DIR --files A,B,... [choices of the batch window]
// runs the batch window's Begin headless over the files of DIR; the values
// line holds every page the run produced, its log and what it left.
//   status-report LOG.tsv [--stopped] [--heading K=TEXT] [--now ISO]
// prints the status report on the current printer from a log of five
// tab-separated fields a row (file, number, date, time, comment); the values
// line holds the pages, the rows and the last page line.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextStream>

#include "batch/AutomaticProcessing.h"
#include "batch/StatusReport.h"
#include "common/TextUtil.h"
#include "printing/GeneralPreview.h"
#include "render/Render.h"
#include "shell/ScreenForms.h"

namespace quorvane::render {
namespace {

using tools::JsonObject;

// --heading K=TEXT options as six lines; false (with the error said) for a
// wrong one.
bool Headings(Context& c, std::array<QString, 6>& lines, int& status) {
  // Options are taken in order, so a later one for the same K replaces the earlier. Lines not
  // named stay null, which Batch uses to tell them from lines given.
  for (const QString& h : c.Args().Values("--heading")) {
    const qsizetype eq = h.indexOf(QLatin1Char('='));
    bool ok = false;
    const int k = eq > 0 ? h.left(eq).toInt(&ok) : 0;
    if (!ok || k < 1 || k > 6) {
      status = c.Error(QStringLiteral("--heading takes K=TEXT with K from 1 to 6, not ") + h);
      return false;
    }
    // K counts from 1 and the array from 0.
    lines[static_cast<size_t>(k - 1)] = h.mid(eq + 1);
  }
  return true;
}

// Without --now the current time is used. status is written only on failure, so a caller may
// return it directly when this gives false.
bool NowOption(Context& c, QDateTime& now, int& status) {
  now = QDateTime::currentDateTime();
  if (!c.Has("--now")) return true;
  now = QDateTime::fromString(c.Value("--now"), Qt::ISODate);
  if (now.isValid()) return true;
  status = c.Error(QStringLiteral("--now takes an ISO date and time"));
  return false;
}

// Gives one page of the run as JSON text, ready for Array to join.
std::string PageJson(const batch::BatchPage& p) {
  JsonObject o;
  o.Text("file", p.file.toStdString())
      .Text("kind", p.kind.toStdString())
      .Integer("ProcessType", p.ProcessType)
      .Integer("CriterionIndex", p.CriterionIndex)
      .Text("CriterionName", p.CriterionName.toStdString())
      .Integer("LeftSample", p.LeftSample)
      .Integer("RightSample", p.RightSample)
      .Number("SeismicFullScale", p.SeismicFullScale)
      .Number("AcousticFullScale", p.AcousticFullScale)
      .Integer("BarAirScale", p.BarAirScale)
      .Number("BarSeisScale", p.BarSeisScale)
      .Integer("CurvesLowFreq", p.CurvesLowFreq)
      .Integer("CurvesHighFreq", p.CurvesHighFreq)
      .Number("ResponseMax", p.ResponseMax)
      .Text("progress", p.progress.toStdString())
      .Integer("jobs", p.jobs);
  return o.Str();
}

// The items must already be JSON, since nothing is quoted or escaped here. A comma goes before
// each item but the first, and no items give "[]".
std::string Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + items[k];
  return out + "]";
}


// Works in a fixed order: the workspace is filled, the window is built on it, options are put into
// the window's controls, dialog answers are queued, and only then is Begin clicked. A wrong option
// returns an error before the run starts.
int Batch(Context& c) {
  shell::Workspace& ws = c.Ws();
  const QDir dir(c.Positional(0));
  if (!dir.exists()) return c.Error(QStringLiteral("no folder ") + c.Positional(0));
  if (!c.Has("--files")) return c.Error(QStringLiteral("--files A,B,... names the files of the run"));
  QStringList files;
  // Names are trimmed and upper-cased, so the BAR tests below work however they were typed:
  // "a.bar, b.bar" becomes A.BAR and B.BAR.
  for (const QString& f : c.Value("--files").split(QLatin1Char(','), Qt::SkipEmptyParts)) files << f.trimmed().toUpper();
  int status = kComplete;
  // The main window's list: the folder, the marked files and the pattern.
  ws.CurrentFolder = dir.absolutePath() + QLatin1Char('/');
  ws.SelectedFiles = files;
  ws.MarkedFiles = files;
  ws.FilesSelected = !files.isEmpty();
  const bool anyBar = std::any_of(files.begin(), files.end(), [](const QString& f) { return f.endsWith(QLatin1String("BAR")); });
  // all_of is true for an empty list, so the emptiness test is needed to keep a list without files
  // from counting as all bar files.
  const bool allBar = !files.isEmpty() && std::all_of(files.begin(), files.end(), [](const QString& f) { return f.endsWith(QLatin1String("BAR")); });
  // Without --pattern the names decide: all ending in BAR gives bar, some gives both, none gives
  // wave.
  QString pattern = c.Value("--pattern", allBar ? QStringLiteral("bar") : anyBar ? QStringLiteral("both") : QStringLiteral("wave"));
  if (pattern == QLatin1String("wave"))
    ws.settings.Startup.DataType = QStringLiteral("Wave Form");
  else if (pattern == QLatin1String("bar"))
    ws.settings.Startup.DataType = QStringLiteral("Bar Graph");
  else if (pattern == QLatin1String("both"))
    ws.settings.Startup.DataType = QStringLiteral("Wave Bar");
  else
    return c.Error(QStringLiteral("--pattern takes wave, bar or both"));
  // Any result but kComplete ends the command with that status, before the window exists.
  if (const int made = InstallCriteria(c); made != kComplete) return made;
  if (c.Has("--headings-exclusive")) {
    int v = 0;
    if (!c.IntValue("--headings-exclusive", v) || v < 0 || v > 1)
      return c.Error(QStringLiteral("--headings-exclusive takes 0 or 1"));
    ws.HeadingsExclusive = static_cast<int16_t>(v);
  }
  QDateTime now;
  if (!NowOption(c, now, status)) return status;
  std::array<QString, 6> headings;
  if (!Headings(c, headings, status)) return status;
  // The path also serves as the switch after the run: InsertBatchPages is called only when it is
  // not empty.
  if (c.Has("--odt")) ws.printing.ExportPath = c.Value("--odt");

  // The window is built on the workspace, so the folder, the file lists and the settings above
  // have to be in place first.
  batch::AutomaticProcessing w(ws, c.Store());
  // The time is captured by value, so the report gets one fixed time however long the run takes.
  w.ReportTime = [now] { return now; };
  for (size_t k = 0; k < 6; ++k)
    if (!headings[k].isNull()) {
      w.TextHeading[k]->setText(headings[k]);
      w.TextHeading_Change(static_cast<int>(k));
    }
  if (c.Has("--analyses")) {
    int bits = 0;
    if (!c.IntValue("--analyses", bits) || bits < 0 || bits > 255) return c.Error(QStringLiteral("--analyses takes 0 to 255"));
    // All eight boxes are set, not just the ticked ones: 5 is binary 101, so boxes 0 and 2 are
    // ticked and the other six cleared.
    for (size_t k = 0; k < 8; ++k) w.Auto_Option[k]->setChecked((bits >> k) & 1);
  }
  if (c.Has("--channels")) {
    const QString letters = c.Value("--channels").toUpper();
    // One table serves both the check of the letters and the setting of the boxes, so a new
    // channel needs just one entry here.
    const std::pair<QChar, QCheckBox*> boxes[] = {{QLatin1Char('A'), w.IncludeAcoustic}, {QLatin1Char('R'), w.IncludeRadial},
                                                  {QLatin1Char('V'), w.IncludeVertical}, {QLatin1Char('T'), w.IncludeTransverse},
                                                  {QLatin1Char('S'), w.IncludeVS}};
    // All letters are checked before a box changes.
    for (QChar ch : letters)
      if (std::none_of(std::begin(boxes), std::end(boxes), [ch](const auto& b) { return b.first == ch; }))
        return c.Error(QStringLiteral("--channels takes letters of ARVTS"));
    // Boxes whose letter is missing are cleared: "AV" leaves only acoustic and vertical ticked,
    // and an empty value clears all five.
    for (const auto& [ch, box] : boxes) box->setChecked(letters.contains(ch));
  }
  if (c.Has("--bar-reports")) {
    const QStringList reports = c.Value("--bar-reports").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& r : reports)
      if (r != QLatin1String("graph") && r != QLatin1String("list"))
        return c.Error(QStringLiteral("--bar-reports takes graph and list"));
    w.Check1[0]->setChecked(reports.contains(QStringLiteral("graph")));
    w.Check1[1]->setChecked(reports.contains(QStringLiteral("list")));
    // Both boxes are set before either handler runs, so each handler sees the final pair and not a
    // half-made choice.
    w.Check1_Click(0);
    w.Check1_Click(1);
  }
  if (c.Has("--show")) {
    const QStringList panes = c.Value("--show").toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The order matches the Check2 boxes: 0 is A, 1 is S and 2 is VS.
    const char* names[] = {"A", "S", "VS"};
    for (const QString& p : panes)
      if (p != QLatin1String("A") && p != QLatin1String("S") && p != QLatin1String("VS"))
        return c.Error(QStringLiteral("--show takes A, S and VS"));
    for (size_t k = 0; k < 3; ++k) w.Check2[k]->setChecked(panes.contains(QString::fromLatin1(names[k])));
  }
  if (c.Has("--output")) {
    const QString output = c.Value("--output");
    if (output != QLatin1String("printer") && output != QLatin1String("word"))
      return c.Error(QStringLiteral("--output takes printer or word"));
    // These are positions in Print_Option: 0 for the printer and 2 for the word processor. The
    // click handler gets the same index as the button that was checked.
    const int index = output == QLatin1String("printer") ? 0 : 2;
    w.Print_Option[static_cast<size_t>(index)]->setChecked(true);
    w.Print_Option_Click(index);
  } else if (w.BatchOutput == QLatin1String("Screen")) {
    // A headless run has no screen to show pages on, so when --output is absent and the window
    // stands on Screen, the printer is chosen instead. Other outputs already chosen are left
    // alone.
    w.Print_Option[0]->setChecked(true);
    w.Print_Option_Click(0);
  }
  if (c.Has("--error-mode")) {
    int mode = 0;
    if (!c.IntValue("--error-mode", mode) || mode < 0 || mode > 1) return c.Error(QStringLiteral("--error-mode takes 0 or 1"));
    // The mode is the index of the button: 0 displays errors, 1 logs them and goes on.
    w.Error_Option[static_cast<size_t>(mode)]->setChecked(true);
  }
  // The option can only tick the box; without it the window's own state stays.
  if (c.Has("--status-report")) w.Print_Status->setChecked(true);
  if (c.Has("--spectrum")) {
    const QString type = c.Value("--spectrum");
    if (type != QLatin1String("amplitude") && type != QLatin1String("power"))
      return c.Error(QStringLiteral("--spectrum takes amplitude or power"));
    w.Spectrum_Option[type == QLatin1String("power") ? 1 : 0]->setChecked(true);
  }
  if (c.Has("--start-time")) w.StartTime->setText(c.Value("--start-time"));
  if (c.Has("--end-time")) w.EndTime->setText(c.Value("--end-time"));
  // The texts go into the boxes as typed, with no check here, and boxes whose option is absent
  // keep their contents.
  const std::pair<const char*, QLineEdit*> boxes[] = {
      {"--low", w.AutoLowFFT},          {"--high", w.AutoHighFFT},          {"--curves-low", w.AutoCurvesLow},
      {"--curves-high", w.AutoCurvesHigh}, {"--damping", w.AutoDamping},     {"--response-low", w.AutoResponseLow},
      {"--response-high", w.AutoResponseHigh}};
  for (const auto& [option, box] : boxes)
    if (c.Has(QString::fromLatin1(option))) box->setText(c.Value(QString::fromLatin1(option)));
  // The print dialog of a printer run (or of a word run's status report) is
  // accepted, with the copies asked for.
  if (c.Has("--copies")) {
    // Answers have to be queued before Begin, because the dialogs come up while it runs. The order
    // counts too: the print dialog's answer goes in before the file name that a PDF choice asks
    // for.
    int copies = 0;
    if (!c.IntValue("--copies", copies) || copies < 0 || copies > 999) return c.Error(QStringLiteral("--copies takes 0 to 999"));
    c.Messages().Queue(QStringLiteral("text:copies=") + QString::number(copies));
  } else if (w.BatchOutput == QLatin1String("Printer")) {
    c.Messages().Queue(QStringLiteral("ok"));
  }
  // With --pdf there is no printer: the dialog's PDF choice then asks for the
  // file, and the run's pages go to the one given.
  if (c.Has("--pdf") && w.BatchOutput == QLatin1String("Printer"))
    c.Messages().Queue(QStringLiteral("save:") + QFileInfo(c.Value("--pdf")).absoluteFilePath());
  // A word-processor run asks where its status report goes when it ends:
  // the print dialog is accepted with the copies asked for (an answer no box
  // of the run takes meanwhile), and with --pdf the report goes there.
  if (c.Has("--status-report") && w.BatchOutput == QLatin1String("Word")) {
    // With --copies the answer was already queued above, so a second one here would be left over
    // for some later dialog.
    if (!c.Has("--copies")) c.Messages().Queue(QStringLiteral("text:copies=1"));
    if (c.Has("--pdf")) c.Messages().Queue(QStringLiteral("save:") + QFileInfo(c.Value("--pdf")).absoluteFilePath());
  }
  // Zero means the run is not cancelled; since values below 1 are refused, it cannot come from the
  // option.
  int cancelAfter = 0;
  if (c.Has("--cancel-after") && (!c.IntValue("--cancel-after", cancelAfter) || cancelAfter < 1))
    return c.Error(QStringLiteral("--cancel-after takes 1 or more"));
  int returned = 0;
  // The hook counts returned outputs and sets the cancel word once, when the count equals the
  // option: --cancel-after 3 stops at the third. It holds both counters by reference, so they must
  // stay in scope while Begin runs.
  w.OutputReturned = [&] {
    if (cancelAfter > 0 && ++returned == cancelAfter) w.BatchCancel = QStringLiteral("STOP");
  };

  // The results are read straight after this call, so the run has to be over when it returns.
  w.Command_Begin_Click();
  // Copied before InsertBatchPages works on the same workspace, so the value reported is the count
  // the run itself left.
  const int wordPages = ws.printing.WordPageCount;
  if (!ws.printing.ExportPath.isEmpty()) printing::InsertBatchPages(ws);

  std::vector<std::string> pages, log, messages;
  for (const batch::BatchPage& p : w.Pages) pages.push_back(PageJson(p));
  const auto& entries = ws.events.BatchLog;
  // FilesReached is not asked after a refused run, which reports an empty log. Otherwise it limits
  // the rows below, so entries beyond the last file reached are not listed.
  const int reached = w.Outcome == batch::AutomaticProcessing::RunOutcome::Refused ? 0 : w.FilesReached();
  // The log is read from index 1: with 3 files reached, entries 1, 2 and 3 are written. The size
  // test guards against a log shorter than that count.
  for (int k = 1; k <= reached && static_cast<size_t>(k) < entries.size(); ++k) {
    const eventfile::BatchLogLine& e = entries[static_cast<size_t>(k)];
    JsonObject o;
    // The log's fields are in the code page, while the JSON text is built from UTF-8, so each one
    // is converted.
    o.Text("BatchLogFile", shell::FromCodePage(e.BatchLogFile).toStdString())
        .Text("BatchLogNumber", shell::FromCodePage(e.BatchLogNumber).toStdString())
        .Text("BatchLogDate", shell::FromCodePage(e.BatchLogDate).toStdString())
        .Text("BatchLogTime", shell::FromCodePage(e.BatchLogTime).toStdString())
        .Text("BatchLogComment", shell::FromCodePage(e.BatchLogComment).toStdString());
    log.push_back(o.Str());
  }
  for (const auto& e : c.Messages().Log()) {
    // The log holds other kinds of entries too; just the messages go into the values line.
    if (e.kind != QLatin1String("message")) continue;
    JsonObject o;
    o.Integer("message", e.number).Text("text", e.text.toStdString());
    messages.push_back(o.Str());
  }
  JsonObject values;
  // BatchCancel is reported from RunCancelWord, not from the BatchCancel member that the cancel
  // hook sets.
  values.Raw("pages", Array(pages))
      .Raw("BatchLog", Array(log))
      .Integer("WordPageCount", wordPages)
      .Integer("ErrorMode", ws.events.ErrorMode)
      .Text("BatchCancel", w.RunCancelWord.toStdString())
      .Raw("messages", Array(messages))
      .Integer("error", w.RunError);
  const std::string s = values.Str();
  // The outer braces are cut off, since Values is handed the members alone.
  c.Values(s.substr(1, s.size() - 2));
  // Only a run that Ended counts as complete; a refused run, like any other outcome, gives
  // kErrorPath.
  return c.Finish(w.Outcome == batch::AutomaticProcessing::RunOutcome::Ended ? kComplete : kErrorPath);
}

// Reads the whole log and checks every option before the device is used, so bad input prints
// nothing. Text is converted to Windows-1252 on the way in, and a character that does not fit ends
// the command with an error.
int StatusReport(Context& c) {
  QFile file(c.Positional(0));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return c.Error(QStringLiteral("cannot read ") + file.fileName());
  std::vector<eventfile::BatchLogLine> rows;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const QStringList f = line.split(QLatin1Char('\t'));
    // An empty last line is not a row. An empty line further up is kept and gives a row of five
    // empty fields.
    if (line.isEmpty() && in.atEnd()) break;
    eventfile::BatchLogLine row;
    // The order of these pointers ties the columns to the fields. A line with fewer than five
    // columns leaves the remaining fields empty, and columns after the fifth are ignored.
    std::string* cells[] = {&row.BatchLogFile, &row.BatchLogNumber, &row.BatchLogDate, &row.BatchLogTime,
                            &row.BatchLogComment};
    // The log's fields are Windows-1252 bytes, as the run writes them.
    for (int i = 0; i < 5 && i < f.size(); ++i)
      if (!Utf8ToCp1252(f[i].toStdString(), *cells[i]))
        return c.Error(QStringLiteral("the log holds a character outside Windows-1252: ") + f[i]);
    // The row is built afresh for each line, so moving it away is harmless.
    rows.push_back(std::move(row));
  }
  batch::StatusReportInput input;
  // rows is not moved from, because its size is reported after the printing.
  input.rows = rows;
  input.stopped = c.Has("--stopped");
  int status = kComplete;
  if (!NowOption(c, input.now, status)) return status;
  std::array<QString, 6> headings;
  if (!Headings(c, headings, status)) return status;
  for (size_t k = 0; k < 6; ++k)
    if (!Utf8ToCp1252(headings[k].toStdString(), input.comments[k]))
      return c.Error(QStringLiteral("--heading holds a character outside Windows-1252: ") + headings[k]);
  shell::Workspace& ws = c.Ws();
  platform::OutputDevice& device = c.Device();
  // The report asks for its texts by number, and the lambda answers from the workspace.
  const batch::StatusReportResult r =
      batch::PrintStatusReport(device, input, [&](int number) { return ws.Text(number); });
  device.Flush();
  JsonObject values;
  values.Integer("pages", r.pages)
      .Integer("rows", static_cast<long long>(rows.size()))
      .Text("TextBuffer", r.TextBuffer.toStdString());
  const std::string s = values.Str();
  c.Values(s.substr(1, s.size() - 2));
  // An error number of 0 means success; the values line is written in either case.
  return c.Finish(r.error == 0 ? kComplete : kErrorPath);
}

}  // namespace

void RegisterBatchKinds(Registry& r) {
  // An option's name here has to match the one the code above looks up. The flag is false for
  // --status-report alone, which takes no value; the others are followed by one.
  r.Add({"batch",
         {"DIR"},
         {{"--files", true, "--files A,B,...       the marked files of DIR, in order"},
          {"--pattern", true, "--pattern wave|bar|both  the files the list shows (else from the names)"},
          {"--analyses", true, "--analyses N          the analysis boxes ticked, bit k for box k"},
          {"--channels", true, "--channels ARVTS      the channels ticked (\"\": none)"},
          {"--bar-reports", true, "--bar-reports graph,list  the bar reports"},
          {"--show", true, "--show A,S,VS         the bar panes ticked (\"\": none)"},
          {"--output", true, "--output printer|word"},
          {"--error-mode", true, "--error-mode 0|1      display errors, or log them and go on"},
          {"--status-report", false, "--status-report       print the status report at the end (after a word run\n"
                                     "                      on the printer, or with --pdf into that file)"},
          {"--start-time", true, "--start-time S        the event time window's start, seconds"},
          {"--end-time", true, "--end-time S          its end"},
          {"--low", true, "--low T               the spectrum band's low box"},
          {"--high", true, "--high T              its high box"},
          {"--curves-low", true, "--curves-low T        the criteria band's low box"},
          {"--curves-high", true, "--curves-high T       its high box"},
          {"--damping", true, "--damping T           the damping box"},
          {"--response-low", true, "--response-low T      the response band's low box"},
          {"--response-high", true, "--response-high T     its high box"},
          {"--spectrum", true, "--spectrum amplitude|power"},
          {"--copies", true, "--copies N            the printer dialog's copies"},
          {"--cancel-after", true, "--cancel-after K      Cancel when the K-th output returns"},
          {"--heading", true, "--heading K=TEXT      heading line K (1..6) of the batch (repeatable)"},
          {"--headings-exclusive", true, "--headings-exclusive 0|1  the heading lines replace the events' own"},
          {"--vfcurves", true, "--vfcurves DB         the criteria database (else the standard one)"},
          {"--odt", true, "--odt OUT.odt         the word processor's document"},
          {"--now", true, "--now ISO             the date and time of the status report"}},
         "the batch run of the batch window over the files of DIR",
         Batch});
  // --stopped is a bare switch. --heading and --now are read by the same helpers as in the batch
  // kind, so their rules are the same.
  r.Add({"status-report",
         {"LOG.tsv"},
         {{"--stopped", false, "--stopped             the run was stopped by the operator"},
          {"--heading", true, "--heading K=TEXT      heading line K (1..6) of the report (repeatable)"},
          {"--now", true, "--now ISO             the date and time printed in the heading"}},
         "the batch status report of a log of five tab-separated fields a row",
         StatusReport});
}

}  // namespace quorvane::render
