// A record's duration as each output states it: the event text file, the
// workbook, the analysis window's heading and the standard page all give
// the record's own time, never one rounded to whole seconds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iterator>
#include <map>
#include <string>

#include "ToolRun.h"
#include "support/XlsxReader.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

struct Record {
  const char* name;
  int length, rate;
  const char* seconds;  // as the analysis window states it
};

// Half a second at 2048 per second (a unit's shortest), one, one and a
// half, and two and a half.
constexpr Record kRecords[] = {
    {"EV001.DTB", 1024, 2048, "0.5"},
    {"EV002.DTB", 1024, 1024, "1"},
    {"EV003.DTB", 1536, 1024, "1.5"},
    {"EV004.DTB", 5120, 2048, "2.5"},
};

class RecordDuration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    ASSERT_TRUE(QDir().mkpath(Events()));
    for (const Record& r : kRecords) {
      const ToolRun made = RunTool(QUORVANE_INSPECT, {"make-event", Event(r), "--rate", QString::number(r.rate),
                                                      "--length", QString::number(r.length), "--channel",
                                                      "R=sine:10:200", "--date", "2026-05-07", "--time", "09:05"});
      ASSERT_EQ(made.status, 0) << made.out;
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QString Events() { return dir_->filePath(QStringLiteral("events")); }
  static QString Event(const Record& r) { return Events() + QLatin1Char('/') + QLatin1String(r.name); }
  static QString Path(const QString& name) { return dir_->filePath(name); }
  static QTemporaryDir* dir_;
};

QTemporaryDir* RecordDuration::dir_ = nullptr;

// The number of seconds in `text` after `label` and before the unit.
std::string SecondsAfter(const QString& text, const QString& label) {
  const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\s*([0-9.]+) ?(s|Seconds)\\b"));
  const QRegularExpressionMatch m = re.match(text);
  return (m.hasMatch() ? m.captured(1) : QStringLiteral("(none in \"%1\")").arg(text)).toStdString();
}

TEST_F(RecordDuration, TheTextFileTheWorkbookTheWindowAndThePageStateTheRecordsOwnTime) {
  // The window: each event opened from the main window in turn.
  std::string script = "open-folder " + Events().toStdString() + "\n";
  for (size_t k = 0; k < std::size(kRecords); ++k)
    script += "select MSFlexGrid1 " + std::to_string(k + 1) +
              "\nclick Command_DisplayWaveForm\ndump Picture_Headings\nmenu Menu_Options_Exit\n";
  QTemporaryDir home;
  const ToolRun drive = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(drive.status, 0) << drive.out;
  std::map<QString, std::string> window;  // the window's title → its heading's duration
  for (const QJsonObject& dump : drive.With("window")) {
    QString heading;
    for (const auto& op : dump["pictures"].toObject()["Picture_Headings"].toArray())
      heading += op.toObject()["text"].toString() + QLatin1Char('\n');
    window[dump["title"].toString()] = SecondsAfter(heading, QStringLiteral("Duration:"));
  }

  for (const Record& r : kRecords) {
    SCOPED_TRACE(r.name);
    const std::string seconds = r.seconds;
    EXPECT_EQ(window[QStringLiteral("Wave Form Analysis [%1]").arg(QLatin1String(r.name))], seconds);

    // The event text file.
    const QString text = Path(QLatin1String(r.name) + QStringLiteral(".txt"));
    const ToolRun saved = RunTool(QUORVANE_INSPECT, {"output", Event(r), "--mode", "0", "--save", text});
    ASSERT_EQ(saved.status, 0) << saved.out;
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(SecondsAfter(QString::fromUtf8(file.readAll()), QStringLiteral("Duration")), seconds);

    // The workbook.
    const QString book = Path(QLatin1String(r.name) + QStringLiteral(".xlsx"));
    const ToolRun written = RunTool(QUORVANE_INSPECT, {"output", Event(r), "--mode", "0", "--xlsx", book});
    ASSERT_EQ(written.status, 0) << written.out;
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(book);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    QString cells;
    for (const auto& [place, cell] : sheet.cells)
      if (cell.isText) cells += cell.text + QLatin1Char('\n');
    EXPECT_EQ(SecondsAfter(cells, QStringLiteral("Duration =")), seconds);

    // The standard page: the caption, then its value on the same line.
    const QString ops = Path(QLatin1String(r.name) + QStringLiteral(".jsonl"));
    const ToolRun page = RunTool(QUORVANE_RENDER, {"standard", Event(r), "--ops", ops});
    ASSERT_EQ(page.status, 0) << page.out;
    QFile recording(ops);
    ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
    QString line;
    double captionY = -1;
    for (const QByteArray& json : recording.readAll().split('\n')) {
      const QJsonObject o = QJsonDocument::fromJson(json).object();
      if (o["op"].toString() != QLatin1String("text")) continue;
      if (o["text"].toString() == QLatin1String("Record Duration: ")) captionY = o["y"].toDouble();
      if (captionY >= 0 && o["y"].toDouble() == captionY) line += o["text"].toString();
    }
    EXPECT_EQ(SecondsAfter(line, QStringLiteral("Record Duration:")), seconds);
  }
}

}  // namespace
}  // namespace quorvane
