// Global find and replace, global delete: the run and its window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/widgets/MessageSink.h"
#include "regression/GlobalReplace.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionRecords.h"
#include "regression/ReplaceWindow.h"
#include "shell/Recordsets.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// Four known records in a file, opened as the workspace's shared database and recordset, which is
// what the run works on. Replies to its questions are queued in `sink` beforehand.
struct ReplaceFixture : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  QString path;

  // Also called by hand to start a case afresh, so it builds everything from `path` and hands the
  // current `sink` to the workspace. The locale is fixed because tests type and expect dates as
  // month/day/year, such as 3/7/2026, and decimals with a point.
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    path = dir.filePath(QStringLiteral("site.reg"));
    CreateRegressionDatabase(path);
    auto d = shell::Database::Open(path);
    // The values overlap on purpose. Three records have shot 12, two stations differ only in case,
    // and two distances are 12.3. The first and third share a day, the first and fourth a time, so
    // only the first has both 3/7 and 9:05.
    struct Row {
      int shot;
      const char* station;
      double distance;
      QDate date;
      QTime time;
    } rows[] = {{12, "North Pit", 12.3, QDate(2026, 3, 7), QTime(9, 5)},
                {7, "O'Brien Farm", 100, QDate(2026, 3, 8), QTime(9, 6)},
                {12, "north pit", 50, QDate(2026, 3, 7), QTime(14, 30)},
                {12, "Quarry Gate", 12.3, QDate(2026, 3, 9), QTime(9, 5)}};
    for (const Row& r : rows)
      AddRecord(d, {{QStringLiteral("Shot Number"), r.shot}, {QStringLiteral("Station"), QString::fromLatin1(r.station)},
                    {QStringLiteral("Distance"), r.distance}, {QStringLiteral("Shot Date"), r.date},
                    {QStringLiteral("Shot Time"), r.time}, {QStringLiteral("Peak Velocity"), 0.5},
                    {QStringLiteral("Airblast"), 1.23}});
    Reopen();
  }
  // The recordset is opened on the database assigned just before it, so the order of the two lines
  // matters.
  void Reopen() {
    ws.SharedDatabase = shell::Database::Open(path);
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable);
  }
  // Each record as "shot|station|distance".
  QStringList Records() {
    QStringList out;
    // Opening the file separately shows what was really written and leaves the position of the
    // shared recordset alone. An empty table gives an empty list.
    auto rs = shell::Recordset::Open(shell::Database::Open(path), kDataTable);
    for (; !rs->Eof(); rs->MoveNext())
      out << QStringLiteral("%1|%2|%3")
                 .arg(rs->Field(QStringLiteral("Shot Number")).toLongLong())
                 .arg(rs->Field(QStringLiteral("Station")).toString())
                 .arg(rs->Field(QStringLiteral("Distance")).toDouble());
    return out;
  }
};

TEST_F(ReplaceFixture, RunsFindReplaceAndDeleteAsAsked) {
  const QStringList all = Records();
  ASSERT_EQ(all, (QStringList{"12|North Pit|12.3", "7|O'Brien Farm|100", "12|north pit|50", "12|Quarry Gate|12.3"}));
  // Every case starts from the same four records. `matches` counts the records that met all the
  // criteria, `changes` those written or deleted, so three times No gives 3 and 0.
  struct Case {
    const char* name;
    bool deleteMode;
    // Pairs of box row and text; row 0 is the shot number, 1 the date, 2 the time, 3 the station
    // and 6 the distance. Filled Find boxes must all match: 12 with NORTH PIT picks the first and
    // third records, since case does not count. A replacement counts only beside a filled Find
    // box.
    std::vector<std::pair<int, QString>> find, with;
    // Taken in order, one for each match. With yes, then cancel, the first record becomes 15 and
    // stays so, the third is counted as a match but not changed, and the run ends there.
    QStringList answers;  // empty: confirmation off
    // Deleting all of this selection leaves the recordset empty in the middle of the run, which
    // must still end as Completed with its summary.
    bool onlyTwelves;     // the record set is the selection of shot 12
    ReplaceEnd end;
    int matches, changes;
    QStringList records;
    // Filled only by a run that completes, even one with no matches; a cancelled or refused run
    // and one without a criterion leave it empty.
    QString summary;
  } cases[] = {
      {"12 becomes 15", false, {{0, "12"}}, {{0, "15"}, {3, "ignored beside an empty Find"}}, {}, false,
       ReplaceEnd::Completed, 3, 3, {"15|North Pit|12.3", "7|O'Brien Farm|100", "15|north pit|50", "15|Quarry Gate|12.3"},
       "Matches Found: 3   Replacements Made: 3"},
      {"two rows, both written", false, {{0, "12"}, {3, "NORTH PIT"}}, {{0, "13"}, {3, "Pit Rim"}}, {}, false,
       ReplaceEnd::Completed, 2, 2, {"13|Pit Rim|12.3", "7|O'Brien Farm|100", "13|Pit Rim|50", "12|Quarry Gate|12.3"},
       "Matches Found: 2   Replacements Made: 2"},
      {"No to every match", false, {{0, "12"}}, {{0, "15"}}, {"no", "no", "no"}, false, ReplaceEnd::Completed, 3, 0, all,
       "Matches Found: 3   Replacements Made: 0"},
      {"Cancel at the second match", false, {{0, "12"}}, {{0, "15"}}, {"yes", "cancel"}, false, ReplaceEnd::Cancelled, 2, 1,
       {"15|North Pit|12.3", "7|O'Brien Farm|100", "12|north pit|50", "12|Quarry Gate|12.3"}, ""},
      {"a distance of 12.34 finds 12.3", false, {{6, "12.34"}}, {{6, "40"}, {0, "x"}}, {}, false, ReplaceEnd::Completed,
       2, 2, {"12|North Pit|40", "7|O'Brien Farm|100", "12|north pit|50", "12|Quarry Gate|40"},
       "Matches Found: 2   Replacements Made: 2"},
      {"no match", false, {{0, "99"}}, {{0, "15"}}, {"yes"}, false, ReplaceEnd::Completed, 0, 0, all,
       "Matches Found: 0   Replacements Made: 0"},
      {"an apostrophe simply matches", true, {{3, "o'brien farm"}}, {}, {}, false, ReplaceEnd::Completed, 1, 1,
       {"12|North Pit|12.3", "12|north pit|50", "12|Quarry Gate|12.3"}, "Matches Found: 1   Deletions Made: 1"},
      {"the day typed and the time", true, {{1, "3/7/2026"}, {2, "9:05"}}, {}, {"yes"}, false, ReplaceEnd::Completed, 1, 1,
       {"7|O'Brien Farm|100", "12|north pit|50", "12|Quarry Gate|12.3"}, "Matches Found: 1   Deletions Made: 1"},
      {"deleting every record ends with the summary", true, {{0, "12"}}, {}, {}, true, ReplaceEnd::Completed, 3, 3,
       {"7|O'Brien Farm|100"}, "Matches Found: 3   Deletions Made: 3"},
      {"a missing replacement", false, {{0, "12"}}, {}, {}, false, ReplaceEnd::Refused, 0, 0, all, ""},
      {"letters for a shot number", false, {{0, "12"}}, {{0, "twelve"}}, {}, false, ReplaceEnd::Refused, 0, 0, all, ""},
      {"letters in a Find box", true, {{6, "far"}}, {}, {}, false, ReplaceEnd::Refused, 0, 0, all, ""},
      {"nothing to find", false, {}, {{0, "15"}}, {}, false, ReplaceEnd::NoCriterion, 0, 0, all, ""},
  };
  for (const Case& c : cases) {
    // Both handles are let go before the file is removed, the recordset ahead of its database,
    // because some platforms do not remove a file that is still open.
    ws.SharedRecordset.reset();
    ws.SharedDatabase.reset();
    QFile::remove(path);
    // The new sink has to exist before SetUp, which passes it to the workspace. It also drops
    // unused replies: the "no match" case never takes its "yes", which could otherwise answer a
    // later question.
    sink = std::make_shared<platform::QueuedMessageSink>();
    SetUp();
    // Replaces the full recordset that SetUp has just opened, so this must come after it and
    // before the run.
    if (c.onlyTwelves)
      ws.SharedRecordset = shell::Recordset::Open(
          ws.SharedDatabase, kDataTable, shell::SqlClause{QStringLiteral(" WHERE \"Shot Number\" = ?"), {12}});
    ReplaceRequest request;
    request.deleteMode = c.deleteMode;
    for (const auto& [row, text] : c.find) request.find[static_cast<size_t>(row)] = text;
    for (const auto& [row, text] : c.with) request.with[static_cast<size_t>(row)] = text;
    // The "no match" case has a reply only to turn confirmation on, so that asking nothing is a
    // real result there.
    request.confirm = !c.answers.isEmpty();
    sink->Queue(c.answers);
    const ReplaceRun run = RunGlobalReplace(ws, request);
    EXPECT_EQ(run.end, c.end) << c.name;
    EXPECT_EQ(run.matches, c.matches) << c.name;
    EXPECT_EQ(c.deleteMode ? run.deletions : run.replacements, c.changes) << c.name;
    // One prompt for each match until the replies end the run: cancelling gives min(2, 2) = 2, and
    // no match gives min(1, 0) = 0.
    EXPECT_EQ(run.prompts.size(), request.confirm ? std::min<qsizetype>(c.answers.size(), c.matches) : 0) << c.name;
    EXPECT_EQ(Records(), c.records) << c.name;
    EXPECT_EQ(run.summary, c.summary) << c.name;
  }
}

TEST_F(ReplaceFixture, RoundsReplacementsAndShowsTheMatchText) {
  ReplaceRequest request;
  request.find[3] = QStringLiteral("Quarry Gate");
  request.with[3] = QStringLiteral("Quarry Gate");
  request.find[0] = QStringLiteral("12");
  // A shot number is a whole number, so 12.6 is rounded to 13; cutting it off would leave 12 and
  // look like no change.
  request.with[0] = QStringLiteral("12.6");
  // The distance is rounded to one decimal both when searched for and when written: 12.34 finds
  // 12.3 and is stored as 12.3. Together the three criteria leave the fourth record alone.
  request.find[6] = QStringLiteral("12.34");
  request.with[6] = QStringLiteral("12.34");
  // `confirm` is not set here, so its default applies, and that asks: one match, one reply.
  sink->Queue(QStringLiteral("yes"));
  const ReplaceRun run = RunGlobalReplace(ws, request);
  ASSERT_EQ(run.end, ReplaceEnd::Completed);
  // The field holds single precision, so the expected value starts from 12.3f. It is about
  // 12.3000002 as a double, and arg writes it with six significant digits, as Records does, so
  // both sides read 12.3.
  EXPECT_EQ(Records().last(), QStringLiteral("13|Quarry Gate|%1").arg(static_cast<double>(12.3f)));
  ASSERT_EQ(run.prompts.size(), 1);
  const QString cr(QChar(13));
  // The prompt shows the record as it was before the change, with shot 12 and not 13. The time has
  // no seconds, the peak has four decimals, and fields never filled, such as Total Charge, have no
  // line.
  EXPECT_EQ(run.prompts[0], "Match Found" + cr + "Shot Number: 12" + cr + "Shot Date: 3/9/2026" + cr + "Shot Time: 09:05" +
                                cr + "Station: Quarry Gate" + cr + "Distance: 12.3" + cr + "Peak Measurement: 0.5000" + cr +
                                "Airblast: 1.23" + cr + cr);
  // The question shows the match text and asks 2916.
  const auto& question = sink->Log().front();
  EXPECT_EQ(question.number, kTextReplaceWithData);
  EXPECT_TRUE(question.text.endsWith(QStringLiteral("Replace with data?")));
  EXPECT_EQ(question.buttons, platform::MessageButtons::YesNoCancel);
  // A field without a value shows no line.
  ws.SharedRecordset->MoveFirst();
  // SetField works between Edit and Update, and MatchText then reads the current record, which
  // MoveFirst has fixed as the first.
  ws.SharedRecordset->Edit();
  ws.SharedRecordset->SetField(QStringLiteral("Station"), QVariant());
  ws.SharedRecordset->SetField(QStringLiteral("Airblast"), QVariant());
  ws.SharedRecordset->Update();
  EXPECT_FALSE(MatchText(*ws.SharedRecordset).contains(QStringLiteral("Station")));
  // With Airblast Null the peak is the last line, and the text ends in a single CR where the
  // prompt above ends in two.
  EXPECT_TRUE(MatchText(*ws.SharedRecordset).endsWith(QStringLiteral("Peak Measurement: 0.5000") + cr));
}

TEST_F(ReplaceFixture, AValueTheFieldCannotTakeChangesNothing) {
  ReplaceRequest request;
  // Station does not take 41 characters. The run ends as Failed and not as Refused, so the entry
  // gets past the checks made on the boxes and the error arises during the run; the records must
  // be as before and the last log entry must carry an error number.
  request.with[3] = QString(41, QLatin1Char('x'));
  request.find[3] = QStringLiteral("North Pit");
  request.confirm = false;
  const QStringList before = Records();
  const ReplaceRun run = RunGlobalReplace(ws, request);
  EXPECT_EQ(run.end, ReplaceEnd::Failed);
  EXPECT_EQ(Records(), before);
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_NE(sink->Log().back().error, 0);
  // Without a Find box beside it, a replacement is never looked at.
  EXPECT_EQ(ws.SharedRecordset->RecordCount(), 4);
}

TEST_F(ReplaceFixture, TheWindowFollowsItsMode) {
  // The cases share one database and depend on their order: the first turns shot 7 into 8, and the
  // second deletes that shot 8.
  struct Case {
    const char* mode;
    QString title, check;
    bool replaceColumn;
    int help;
  } cases[] = {{"Replace", "Global Find and Replace", "Confirm Before Replacing", true, kReplaceHelp},
               {"Delete", "Global Delete", "Confirm Before Deleting", false, kDeleteHelp}};
  for (const Case& c : cases) {
    // Set before the window is built, since the title, the check box text, the Replace column and
    // the help context all follow it.
    ws.events.Status.ModeFlag = c.mode;
    int helped = 0;
    QString activity;
    ws.ShowActivity = [&](const QString& text) { activity = text; };
    // Declared after `helped` and `activity`, which the callbacks write to by reference, so the
    // window is destroyed before them.
    Regression_Replace w(ws);
    w.help = [&](int context) { helped = context; };
    w.show();
    w.activateWindow();
    // The window's activation comes through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w && activity == c.title; }, 20000))
        << activity.toStdString();
    EXPECT_EQ(w.windowTitle(), c.title);
    auto* check = w.findChild<QCheckBox*>(QStringLiteral("Check1"));
    EXPECT_EQ(check->text(), c.check);
    EXPECT_TRUE(check->isChecked());
    // isVisible is true only once the window itself is shown, so this cannot be checked before
    // show().
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Label3"))->isVisible(), c.replaceColumn);
    for (int i = 0; i < kReplaceRows; ++i)
      EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Text2_%1").arg(i))->isVisible(), c.replaceColumn) << c.mode;
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(helped, c.help);

    // Enter moves on row by row, and from the last row to Check1.
    auto* find0 = w.findChild<QLineEdit*>(QStringLiteral("Text1_0"));
    auto* find6 = w.findChild<QLineEdit*>(QStringLiteral("Text1_6"));
    find0->setFocus();
    QTest::keyClick(find0, Qt::Key_Return);
    QWidget* after = QApplication::focusWidget();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->objectName(), c.replaceColumn ? QStringLiteral("Text2_0") : QStringLiteral("Text1_1"));
    // With the Replace column, Enter goes Text1_0, Text2_0, Text1_1, and the last box is Text2_6.
    // Without it, the Find boxes follow one another and Text1_6 is the last.
    if (c.replaceColumn) {
      QTest::keyClick(after, Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Text1_1"));
      w.findChild<QLineEdit*>(QStringLiteral("Text2_6"))->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
      find6->setFocus();
      QTest::keyClick(find6, Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), check);
    // Enter toggles the box and does not press a button. It was checked, so confirmation is now
    // off, and the run below needs no queued reply.
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked());

    // Accept with confirmation off: a completed run closes the window.
    find0->setText(c.replaceColumn ? QStringLiteral("7") : QStringLiteral("8"));
    // In Delete mode this box is hidden, and the text put in it must not keep the run from
    // completing.
    w.findChild<QLineEdit*>(QStringLiteral("Text2_0"))->setText(QStringLiteral("8"));
    sink->ClearLog();
    w.findChild<QPushButton*>(QStringLiteral("Command_Accept"))->click();
    // click() runs the handler before it returns, so the result of the run can be read at once.
    EXPECT_EQ(w.LastRun().end, ReplaceEnd::Completed) << c.mode;
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.LastRun().matches, 1);
  }
  EXPECT_EQ(Records().size(), 3);  // the Delete mode removed shot 8
}

}  // namespace
}  // namespace quorvane::regression
