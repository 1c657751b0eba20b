// Every date a window, a page or a report shows reads as itself on the
// desktop it is shown on: in the short form of the desktop's date settings
// (LC_ALL, else LC_TIME, else LANG), whatever language the messages use, on
// desktops of one locale and of mixed settings alike; and a date typed into
// a box is read in that order. Each case runs in this process as on the
// desktop its variables make; the check tools run as their own processes
// with those variables, as a user's session starts them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <span>
#include <string>

#include "analysiswindow/EventHeading.h"
#include "batch/StatusReport.h"
#include "common/DateForms.h"
#include "communications/SetupUnits.h"
#include "eventfile/EventReader.h"
#include "instrument/LinkTestSupport.h"
#include "mainwindow/FileReviewList.h"
#include "platform/DrawingTestSupport.h"
#include "platform/widgets/MessageSink.h"
#include "regression/RegressionFile.h"
#include "regression/Selection.h"
#include "reports/EventPages.h"
#include "shell/Environments.h"
#include "shell/ProgramSettings.h"
#include "shell/Recordsets.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/DesktopLocale.h"
#include "support/ListMessageSink.h"
#include "support/SampleEvents.h"
#include "tools/ToolRun.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace quorvane {
namespace {

namespace ts = testsupport;

// A desktop: the variables its session sets, and the short date its date
// settings give, as a pattern of d, M and y.
struct Desktop {
  ts::LocaleVariables variables;
  const char* pattern;
};

const Desktop kDesktops[] = {
    // French or German dates with English messages.
    {{"fr_FR.UTF-8", "C"}, "dd/MM/yyyy"},
    {{"de_DE.UTF-8", "C.UTF-8"}, "dd.MM.yyyy"},
    // The date settings apart from the rest of the desktop.
    {{"C.UTF-8", nullptr, "de_DE.UTF-8"}, "dd.MM.yyyy"},
    {{"de_DE.UTF-8", nullptr, "C.UTF-8"}, "MM/dd/yyyy"},
    {{"C.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}, "M/d/yyyy"},
    // LC_ALL before them all; one set empty counts as unset.
    {{"en_GB.UTF-8", nullptr, "it_IT.UTF-8", "es_ES.UTF-8"}, "d/M/yyyy"},
    {{"fr_FR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "C"}, "MM/dd/yyyy"},
    {{"de_DE.UTF-8", nullptr, nullptr, ""}, "dd.MM.yyyy"},
    // Desktops of one locale.
    {{"fr_FR.UTF-8"}, "dd/MM/yyyy"},
    {{"de_DE.UTF-8"}, "dd.MM.yyyy"},
    {{"es_ES.UTF-8"}, "d/M/yyyy"},
    {{"it_IT.UTF-8"}, "dd/MM/yyyy"},
    {{"en_GB.UTF-8"}, "dd/MM/yyyy"},
    {{"en_US.UTF-8"}, "M/d/yyyy"},
    {{"C"}, "MM/dd/yyyy"},
};

std::string Name(const Desktop& d) {
  std::string name;
  const std::pair<const char*, const char*> variables[] = {{"LANG", d.variables.lang},
                                                           {"LC_MESSAGES", d.variables.messages},
                                                           {"LC_TIME", d.variables.time},
                                                           {"LC_ALL", d.variables.all}};
  for (const auto& [variable, value] : variables)
    if (value) name += std::string(name.empty() ? "" : " ") + variable + "=" + value;
  return name;
}

// A date as the desktop writes it.
QString Shown(const Desktop& d, int year, int month, int day) {
  return QString::fromStdString(FormatDate(CivilDate{year, month, day}, d.pattern));
}

// The sample events: EV001 was recorded on 3 November 2026 (a day that
// reads as another date in the other order) and every sample carries the
// calibration date 14 March 2026.
QTemporaryDir* samples = nullptr;
QString Sample(const char* name) { return samples->filePath(QString::fromLatin1(name)); }

class DesktopDates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    samples = new QTemporaryDir;
    ts::WriteSampleFolder(samples->path().toStdString());
  }
  static void TearDownTestSuite() {
    delete samples;
    samples = nullptr;
  }

  // A workspace with the program's settings as a first start loads them.
  std::unique_ptr<shell::Workspace> Workspace() {
    auto ws = std::make_unique<shell::Workspace>();
    ws->messages = std::make_shared<platform::QueuedMessageSink>();
    shell::SettingsStore store(dir.filePath(QStringLiteral("Quorvane2003.ini")));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(store, ws->settings, comments, dir.path());
    return ws;
  }
  // Reads the sample `name` as the windows read it.
  static void Read(shell::Workspace& ws, const char* name, eventfile::ReaderEnvironment env) {
    eventfile::CurrentEvent& e = ws.events.Current;
    e.EventFileName = Sample(name).toStdString();
    e.CurrentFileName = name;
    ws.events.Status.TextBuffer.clear();
    eventfile::ReadEvent(ws.events, env);
    ASSERT_NE(ws.events.Status.TextBuffer, "F") << name;
  }
  // The texts of a recording, those on one line joined from left to right.
  static QStringList Lines(platform::testing::RecordedDevice& recorded) {
    std::map<double, std::vector<platform::TextOp>> byY;
    for (const platform::TextOp& t : recorded.OpsOf<platform::TextOp>()) byY[t.y].push_back(t);
    QStringList lines;
    for (auto& [y, texts] : byY) {
      std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
      QString line;
      for (const platform::TextOp& t : texts) line += t.text;
      lines << line;
    }
    return lines;
  }
  static bool AnyEndsWith(const QStringList& lines, const QString& end) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(end); });
  }

  QTemporaryDir dir;
};

TEST_F(DesktopDates, TheMainListShowsEachFilesDateInTheDesktopsForm) {
  for (const Desktop& d : kDesktops) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    auto ws = Workspace();
    mainwindow::FileReviewList list;
    list.Load(samples->path(), QStringLiteral("Wave Form"), *ws, nullptr, [] { return false; });
    const auto& rows = list.Rows();
    const auto ev001 = std::find_if(rows.begin(), rows.end(), [](const mainwindow::FileRow& r) {
      return r.Col[mainwindow::Col_FileName] == QLatin1String("EV001.DTB");
    });
    ASSERT_NE(ev001, rows.end());
    EXPECT_EQ(ev001->Col[mainwindow::Col_Date], Shown(d, 2026, 11, 3));
  }
}

TEST_F(DesktopDates, TheAnalysisHeadingShowsTheEventAndCalibrationDatesInTheDesktopsForm) {
  for (const Desktop& d : kDesktops) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    auto ws = Workspace();
    Read(*ws, "EV001.DTB", shell::ReaderEnvironmentOf(*ws));
    platform::testing::RecordedDevice recorded(QSizeF(8080, 1920));
    analysiswindow::DrawEventHeading(recorded.device, *ws, true);
    QStringList texts;
    for (const platform::TextOp& t : recorded.OpsOf<platform::TextOp>()) texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Date: ") + Shown(d, 2026, 11, 3))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Last Calibration Date: ") + Shown(d, 2026, 3, 14)))
        << texts.join('|').toStdString();
  }
}

TEST_F(DesktopDates, TheStandardPageShowsTheEventAndCalibrationDatesInTheDesktopsForm) {
  for (const Desktop& d : kDesktops) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    auto ws = Workspace();
    ws->metrics = platform::TextMetrics::Synthetic();
    ws->settings.Startup.UseCalDate = true;
    Read(*ws, "EV001.DTB", shell::ReaderEnvironmentOf(*ws));
    platform::testing::RecordedDevice page;
    ws->printing.OutputDevice = &page.device;
    ws->printing.FontScale = 1;
    reports::EventPages pages(*ws);
    int16_t headingOnly = 0;
    pages.PrintStandard(headingOnly);
    const QStringList lines = Lines(page);
    EXPECT_TRUE(AnyEndsWith(lines, QStringLiteral("Date: ") + Shown(d, 2026, 11, 3))) << lines.join('\n').toStdString();
    EXPECT_TRUE(AnyEndsWith(lines, QStringLiteral("Calibration Date:") + Shown(d, 2026, 3, 14)))
        << lines.join('\n').toStdString();
  }
}

// The batch window's lines as a batch read prints them.
class PanelLines : public eventfile::InformationSink {
 public:
  void Clear() override { lines.clear(); }
  void PrintLine(const std::string& utf8) override { lines << QString::fromStdString(utf8); }
  QStringList lines;
};

// A batch run's read of EV001 through the readers' environment of the
// workspace, as the run makes it: the progress panel's date line and the
// log's date, which the status report prints beside the report's own date.
TEST_F(DesktopDates, TheBatchPanelAndStatusReportShowTheDatesInTheDesktopsForm) {
  for (const Desktop& d : kDesktops) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    auto ws = Workspace();
    ws->events.Status.ModeFlag = eventfile::kModeAuto;
    ws->events.ErrorMode = 1;
    ws->events.FileIndex = 1;
    eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(*ws);
    const std::vector<std::string> selected(1);
    env.SelectedFiles = &selected;
    PanelLines panel;
    env.batchWindow = &panel;
    Read(*ws, "EV001.DTB", env);
    EXPECT_TRUE(panel.lines.contains(QStringLiteral("Date: ") + Shown(d, 2026, 11, 3))) << panel.lines.join('|').toStdString();

    batch::StatusReportInput input;
    input.rows = std::span<const eventfile::BatchLogLine>(ws->events.BatchLog.data() + 1, 1);
    input.comments = ws->events.Current.EventComments;
    input.now = QDateTime(QDate(2026, 3, 14), QTime(8, 30, 5));
    platform::testing::RecordedDevice printer({12240, 15840}, true);
    const batch::StatusReportResult result =
        batch::PrintStatusReport(printer.device, input, [&](int number) { return ws->Text(number); });
    EXPECT_EQ(result.error, 0);
    QStringList texts;
    for (const platform::TextOp& t : printer.OpsOf<platform::TextOp>()) texts << t.text;
    EXPECT_TRUE(texts.contains(Shown(d, 2026, 11, 3))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(Shown(d, 2026, 3, 14) + QStringLiteral("  08:30:05"))) << texts.join('|').toStdString();
  }
}

// A unit on a scripted line that answers the setup upload.
struct Unit {
  instrument::FakeClock clock;
  instrument::ScriptedLine line{clock};
  instrument::RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  std::unique_ptr<instrument::Link> link;
  bool commandMode = false;
  std::string last;
  Unit() {
    instrument::LinkSettings settings;
    settings.BaudRate = 9600;
    settings.ContactChecks = {1, 0, 0, 0, 0};
    line.respond = [this](const std::string& w) -> std::string {
      const std::string before = std::exchange(last, w);
      if (w == "\x01" || (before == "\x03" && w == "\x04\xD2")) return std::string("\xA5\x5A", 2);
      if (w == "^") commandMode = true;
      if (w == "\r" && !commandMode) return "REC 12";
      if (w == "GO\r") commandMode = false;
      if (w == "B604 1 DUMP\r") return "B604 1 DUMP\r\nB604  04 D2\r\n";
      if (w == "COLD\r") return "COLD OK\r\n";
      return {};
    };
    link = std::make_unique<instrument::Link>(line, clock, ui, strings, settings);
  }
  // Month, day and year of the clock the last V2 line set.
  QString SentDate() const {
    for (auto w = line.writes.rbegin(); w != line.writes.rend(); ++w)
      if (w->size() > 4 && w->substr(w->size() - 4) == " V2\r")
        return QString::fromStdString(w->substr(0, w->size() - 4)).split(' ').mid(3, 3).join(' ');
    return {};
  }
};

// F9 Upload Setup Parameters: the date typed as the desktop writes 5 March
// sets the unit's clock to 5 March; the same day typed in the other order
// names no date or another one, never 5 March.
TEST_F(DesktopDates, UploadSetupParametersReadsTheTypedDateInTheDesktopsOrder) {
  for (const Desktop& d : kDesktops) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    shell::SettingsStore store(dir.filePath(QStringLiteral("Quorvane2003.ini")));
    Unit unit;
    ts::ListMessageSink sink;
    communications::UploadSetupCommand command(*unit.link, store, QStringLiteral("Karvel"), dir.path());
    const QString typed = Shown(d, 2026, 3, 5);
    QString shownToday;
    command.Run([&](communications::SetupUnits& dialog) {
      dialog.messages = &sink;
      dialog.now = [] { return QDateTime(QDate(2026, 11, 3), QTime(9, 30)); };
      dialog.findChild<QLineEdit*>(QStringLiteral("SNText_0"))->setText(QStringLiteral("1234"));
      // The scripted unit reports no transducer: the user chooses one.
      dialog.findChild<QRadioButton*>(QStringLiteral("TransducerOption_0"))->click();
      QTimer::singleShot(0, &dialog, [&] {
        auto* date = dialog.findChild<QLineEdit*>(QStringLiteral("DateText"));
        shownToday = date->text();
        date->selectAll();
        QTest::keyClicks(date, typed);
        dialog.Command1_Click();
        if (dialog.isVisible()) dialog.Command2_Click();
      });
    });
    EXPECT_EQ(shownToday, Shown(d, 2026, 11, 3));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.messages.join('|').toStdString();
    EXPECT_EQ(unit.SentDate(), QStringLiteral("3 5 2026")) << typed.toStdString();
  }
}

// The regression database's filter: a shot date typed as the desktop writes
// 5 November selects the shot of 5 November, not the one of 11 May.
TEST_F(DesktopDates, TheRegressionFilterReadsTheTypedDateInTheDesktopsOrder) {
  const QString path = dir.filePath(QStringLiteral("site.reg"));
  regression::CreateRegressionDatabase(path);
  {
    auto db = regression::OpenRegressionDatabase(path, {});
    auto rs = shell::Recordset::Open(db, regression::kDataTable);
    for (const auto& [shot, date] : {std::pair{1, QDate(2026, 11, 5)}, std::pair{2, QDate(2026, 5, 11)}}) {
      rs->AddNew();
      rs->SetField(QStringLiteral("Shot Number"), shot);
      rs->SetField(QStringLiteral("Shot Date"), date);
      rs->Update();
    }
  }
  int dateRow = -1;
  for (int r = 0; r < regression::kFilterRows; ++r)
    if (regression::RowField(r) == QLatin1String("Shot Date")) dateRow = r;
  ASSERT_GE(dateRow, 0);
  for (const Desktop& d : kDesktops) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    auto ws = Workspace();
    ws->regression.RegressionDatabasePath = path;
    shell::FilterRowChoice& row = ws->regression.Filtersort.Rows[static_cast<size_t>(dateRow)];
    row = {true, 0, Shown(d, 2026, 11, 5)};
    ASSERT_TRUE(regression::AcceptSelection(*ws)) << row.Value.toStdString();
    std::vector<long long> shots;
    shell::Recordset& rs = *ws->SharedRecordset;
    if (rs.RecordCount() > 0) rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) shots.push_back(rs.Field(QStringLiteral("Shot Number")).toLongLong());
    EXPECT_EQ(shots, std::vector<long long>{1}) << row.Value.toStdString();
  }
}

// The batch run of the check tool, started with the desktop's variables as
// a session starts a program: the log its status report prints holds each
// file's date in the desktop's form, as the report's pages print it.
TEST_F(DesktopDates, TheToolsBatchStatusReportShowsTheDatesInTheDesktopsForm) {
  for (const Desktop& d : {kDesktops[0], kDesktops[3], kDesktops[5], kDesktops[8]}) {
    SCOPED_TRACE(Name(d));
    const ts::DesktopLocale desktop(d.variables);
    const QString ops = dir.filePath(QStringLiteral("run.jsonl"));
    const ts::ToolRun run = ts::RunTool(
        QUORVANE_RENDER, {"batch", samples->path(), "--files", "EV001.DTB", "--now", "2026-03-14T08:30:05", "--analyses",
                          "1", "--channels", "R", "--status-report", "--ops", ops});
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonArray log = run.lines.back()["BatchLog"].toArray();
    ASSERT_EQ(log.size(), 1) << run.out;
    EXPECT_EQ(log[0].toObject()["BatchLogDate"].toString(), Shown(d, 2026, 11, 3));
    QFile file(ops);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject op = QJsonDocument::fromJson(line).object();
      if (op["op"] == QLatin1String("text")) texts << op["text"].toString();
    }
    EXPECT_TRUE(texts.contains(Shown(d, 2026, 11, 3))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(Shown(d, 2026, 3, 14) + QStringLiteral("  08:30:05"))) << texts.join('|').toStdString();
  }
}

}  // namespace
}  // namespace quorvane
