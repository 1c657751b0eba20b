// Merging regression databases: the copy, its refusals and the merge window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "OlderDatabase.h"
#include "common/RuntimeError.h"
#include "platform/widgets/MessageSink.h"
#include "regression/MergeWindow.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionMerge.h"
#include "regression/RegressionRecords.h"
#include "shell/Recordsets.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// gtest builds a new fixture for each test, so each one starts with its own temporary folder
// holding a.reg (shots 1 to 3), b.reg (shots 10 to 14) and empty.reg. Questions and file boxes are
// answered through `sink`, in the order the answers were queued.
struct MergeFixture : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  QString a, b, empty;

  // Only a.reg gets a company record. Without it, the check that a merged file holds no company
  // lines would pass whatever the merge did.
  void SetUp() override {
    ws.messages = sink;
    a = Made("a.reg", {1, 2, 3});
    b = Made("b.reg", {10, 11, 12, 13, 14});
    empty = Made("empty.reg", {});
    auto d = shell::Database::Open(a);
    auto company = shell::Recordset::Open(d, kCompanyTable);
    company->AddNew();
    company->SetField(QStringLiteral("Field1"), QStringLiteral("Project A"));
    company->Update();
  }
  // Adds one record per shot. The date follows from the shot number: shot 1 gets 2 January 2026,
  // one day after 1 January. An empty list leaves the data table without records.
  QString Made(const char* name, std::vector<int> shots) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    CreateRegressionDatabase(path);
    auto d = shell::Database::Open(path);
    for (int shot : shots)
      AddRecord(d, {{QStringLiteral("Shot Number"), shot}, {QStringLiteral("Station"), QStringLiteral("Pit")},
                    {QStringLiteral("Distance"), 0.35}, {QStringLiteral("Shot Date"), QDate(2026, 1, 1).addDays(shot)}});
    return path;
  }
  // Keeps the record order and any repeats, so comparing the result checks order and duplicates as
  // well as which shots are there.
  static std::vector<int> Shots(const QString& path) {
    std::vector<int> out;
    auto rs = shell::Recordset::Open(shell::Database::Open(path), kDataTable);
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(rs->Field(QStringLiteral("Shot Number")).toInt());
    return out;
  }
  // A file that cannot be opened gives an empty array, so a target that had been deleted would
  // differ from the bytes taken before.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(MergeFixture, CopiesEverySourceInOrderWithoutTheCompanyLines) {
  const QString merged = dir.filePath(QStringLiteral("merged.reg"));
  // a (3), empty (0), b (5) and a again (3) make 11 records.
  EXPECT_EQ(MergeRegressionDatabases(merged, {a, empty, b, a}, false), 11);
  // Duplicates are copied; values arrive as they are.
  EXPECT_EQ(Shots(merged), (std::vector<int>{1, 2, 3, 10, 11, 12, 13, 14, 1, 2, 3}));
  auto d = shell::Database::Open(merged);
  EXPECT_TRUE(HasCurrentLayout(*d));
  EXPECT_EQ(d->Fields(kDataTable).size(), 14u);
  auto rs = shell::Recordset::Open(d, kDataTable);
  // The distance comes back in single precision, widened to double; a comparison with the plain
  // double 0.35 would fail. This first record is shot 1 of a.reg, hence the date 2 January below.
  EXPECT_DOUBLE_EQ(rs->Field(QStringLiteral("Distance")).toDouble(), static_cast<double>(0.35f));
  EXPECT_EQ(rs->Field(QStringLiteral("Shot Date")).toDateTime().date(), QDate(2026, 1, 2));
  EXPECT_EQ(shell::Recordset::Open(d, kCompanyTable)->RecordCount(), 0);
}

// Each bad source comes second, after a.reg, and is tried against a target that does not exist and
// one that does. In the first case no file may appear; in the second the old file must stay the
// same byte for byte.
TEST_F(MergeFixture, AFailedMergeLeavesNoFileAndKeepsTheTarget) {
  const QString older = dir.filePath(QStringLiteral("older.reg"));
  ASSERT_TRUE(CreateOlderDatabase(older));
  const QString notOurs = dir.filePath(QStringLiteral("notes.reg"));
  {
    QFile f(notOurs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text, not a database");
  }
  struct Case {
    const char* name;
    QString source;
    int error;
  } cases[] = {{"no Total Charge", older, kErrItemNotFound},
               {"not a database", notOurs, kErrUnrecognizedFormat},
               {"missing", dir.filePath(QStringLiteral("gone.reg")), kErrCouldNotFindFile}};
  const QString existing = Made("existing.reg", {99});
  const QByteArray before = Bytes(existing);
  for (const Case& c : cases) {
    const QString fresh = dir.filePath(QStringLiteral("fresh.reg"));
    try {
      MergeRegressionDatabases(fresh, {a, c.source}, false);
      // Reached only when the merge throws nothing; without it a source that was wrongly accepted
      // would go unnoticed here.
      ADD_FAILURE() << c.name;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), c.error) << c.name;
    }
    EXPECT_FALSE(QFile::exists(fresh)) << c.name;
    EXPECT_THROW(MergeRegressionDatabases(existing, {a, c.source}, true), RuntimeError) << c.name;
    EXPECT_EQ(Bytes(existing), before) << c.name;
  }
  // a, b, empty, older, notes and existing make six. Hidden files are counted so that a leftover
  // working file under a dotted name would show too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);  // nothing left behind
}

TEST_F(MergeFixture, MergeIntoAsksAndRefusesBeforeAnythingIsDeleted) {
  const QByteArray aBytes = Bytes(a);
  // The target is one of the sources under another spelling of its path:
  // refused, naming it, before any question.
  EXPECT_FALSE(MergeInto(ws, dir.path() + QStringLiteral("/./a.reg"), {b, a}, nullptr));
  // A single entry means that no question went with the refusal. ASSERT ends the test here if the
  // log is empty, before back() is called on it.
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log().back().number, kTextTargetIsSource);
  EXPECT_EQ(sink->Log().back().text,
            QStringLiteral("%1 is one of the databases to merge. A source cannot be the merge target: choose a new "
                           "file for the merged database.")
                .arg(QDir::toNativeSeparators(dir.path() + QStringLiteral("/./a.reg"))));
  EXPECT_EQ(Bytes(a), aBytes);

  const QString existing = Made("existing.reg", {99});
  sink->Queue(QStringLiteral("no"));
  // On "no" the call returns false and the target still has its one record, shot 99.
  EXPECT_FALSE(MergeInto(ws, existing, {a, b}, nullptr));
  EXPECT_EQ(sink->Log().back().number, kTextReplaceExisting);
  EXPECT_EQ(Shots(existing), (std::vector<int>{99}));

  sink->Queue(QStringLiteral("yes"));
  long long records = 0;
  // After "yes" the target is replaced, not extended: shot 99 is gone and 3 + 5 = 8 records are
  // reported and found.
  EXPECT_TRUE(MergeInto(ws, existing, {a, b}, nullptr, &records));
  EXPECT_EQ(records, 8);
  EXPECT_EQ(Shots(existing), (std::vector<int>{1, 2, 3, 10, 11, 12, 13, 14}));
}

TEST_F(MergeFixture, TheWindowListsMergesAndOpensTheNewDatabase) {
  int helped = 0, shown = 0;
  QString shownPath;
  // The factory notes the path at the moment the data window is made, so the check at the end
  // shows that the merged file was set in the workspace before that window was built.
  ws.tools.Register(QStringLiteral("Regression_Data"), [&](QWidget* owner) {
    shownPath = ws.regression.RegressionDatabasePath;
    return std::make_unique<QDialog>(owner);
  });
  Regression_Merge w(ws);
  w.help = [&](int context) { helped = context; };
  // Counts the call instead of running the dialog, so the test does not wait in a modal loop.
  w.showModal = [&](QDialog&) { ++shown; };
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Regression Database Merge"));
  EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Command_Merge"))->toolTip(), QStringLiteral("Merge"));
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(helped, kRegressionMergeHelp);
  auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));

  // One database: 2809 and no box. A cancelled box is silent.
  sink->Queue(QStringLiteral("open:") + a);
  w.Command_AddDatabase_Click();
  w.Command_Merge_Click();
  EXPECT_EQ(sink->Log().back().number, kTextTwoDatabases);
  // With the log cleared, the cancelled box itself is the one entry expected below; a message
  // would make it two.
  sink->ClearLog();
  sink->Queue(QStringLiteral("cancel"));
  w.Command_AddDatabase_Click();
  ASSERT_EQ(sink->Log().size(), 1u);
  // The same path again is refused; another letter case is another entry.
  sink->Queue({QStringLiteral("open:") + a, QStringLiteral("open:") + a.toUpper(), QStringLiteral("open:") + b});
  // Three answers serve three clicks: a is refused as a repeat, then the upper-case path and b are
  // added. The workspace path ends at b, the last one added.
  w.Command_AddDatabase_Click();
  EXPECT_EQ(sink->Log().back().number, kTextAlreadySelected);
  w.Command_AddDatabase_Click();
  w.Command_AddDatabase_Click();
  EXPECT_EQ(w.Databases(), (QStringList{a, a.toUpper(), b}));
  EXPECT_EQ(ws.regression.RegressionDatabasePath, b);
  // Remove with nothing selected does nothing; then the selected entry goes.
  w.Command_RemoveDatabase_Click();
  EXPECT_EQ(list->count(), 3);
  // Row 1 is the upper-case path, so a and b are left for the merge.
  list->setCurrentRow(1);
  w.Command_RemoveDatabase_Click();
  EXPECT_EQ(w.Databases(), (QStringList{a, b}));

  // The save box never offers a source (the last database added): it opens
  // in its folder without a name. The open box offers the new database.
  const QString merged = dir.filePath(QStringLiteral("merged.reg"));
  sink->ClearLog();
  sink->Queue({QStringLiteral("save:") + merged, QStringLiteral("open:") + merged});
  // One click runs the whole chain: the save box, the merge, the open box and the data window. The
  // queued answers must therefore stand in that order, save before open.
  w.Command_Merge_Click();
  ASSERT_EQ(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[0].proposed, QFileInfo(b).absolutePath());
  EXPECT_TRUE(sink->Log()[1].proposed.endsWith(QStringLiteral("merged.reg")));
  EXPECT_EQ(Shots(merged), (std::vector<int>{1, 2, 3, 10, 11, 12, 13, 14}));
  EXPECT_EQ(shownPath, merged);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

// A source typed into the save box anyway (under any spelling of its
// path): the message says why before anything is asked, nothing is
// touched, and the window stays open with its list; the next box does not
// offer that name either.
TEST_F(MergeFixture, ASourceTypedAsTheTargetIsRefusedBeforeAnyQuestion) {
  Regression_Merge w(ws);
  w.showModal = [](QDialog&) {};
  sink->Queue({QStringLiteral("open:") + a, QStringLiteral("open:") + b});
  w.Command_AddDatabase_Click();
  w.Command_AddDatabase_Click();
  const QByteArray aBytes = Bytes(a);
  // Climbs out of the folder and back in, so the text differs from a's path while the file is the
  // same. Comparing the strings alone would not find the match.
  const QString elsewhere = dir.path() + QStringLiteral("/../") + QDir(dir.path()).dirName() + QStringLiteral("/a.reg");
  // Both rounds use the same window, so the second also shows that a refusal leaves it ready for
  // another try.
  for (const QString& typed : {a, elsewhere}) {
    SCOPED_TRACE(typed.toStdString());
    sink->ClearLog();
    sink->Queue(QStringLiteral("save:") + typed);
    w.Command_Merge_Click();
    ASSERT_EQ(sink->Log().size(), 2u);
    EXPECT_EQ(sink->Log()[0].kind, QStringLiteral("save"));
    EXPECT_EQ(sink->Log()[0].proposed, QFileInfo(a).absolutePath());
    EXPECT_EQ(sink->Log()[1].number, kTextTargetIsSource);
    // OK as the only button makes this a statement, not a question.
    EXPECT_EQ(sink->Log()[1].buttons, platform::MessageButtons::OK);
    EXPECT_EQ(Bytes(a), aBytes);
    EXPECT_EQ(w.Databases(), (QStringList{a, b}));
    EXPECT_NE(w.result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace quorvane::regression
