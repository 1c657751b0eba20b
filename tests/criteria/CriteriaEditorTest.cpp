// The criteria editor on a small database: the checks before a row is
// saved, the Index a new criterion gets, deleting with its question, the
// Set buttons, the graph over the grid, and what stays stored when the
// database fails or is busy.
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "criteria/CriteriaFixture.h"
#include "criteria/CriteriaModels.h"
#include "criteria/InstallCriteria.h"
#include "criteria/VF_Curves.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/SettingsStore.h"

namespace quorvane::criteria {
namespace {

class CriteriaEditorTest : public testing::CriteriaTest {
 protected:
  std::unique_ptr<VF_Curves> Open() {
    auto w = std::make_unique<VF_Curves>(ws, nullptr, 50);
    w->showModal = [this](QDialog& d) {
      opened << d.objectName();
      return 0;
    };
    w->show();
    return w;
  }
  static QAbstractItemModel& Model(VF_Curves& w) { return *w.TDBGrid1->model(); }
  // A user typing `text` into cell (row, column) from 0.
  static void Type(VF_Curves& w, int row, int column, const QString& text) {
    const QModelIndex index = Model(w).index(row, column);
    w.TDBGrid1->setCurrentIndex(index);
    ASSERT_TRUE(Model(w).setData(index, text));
  }
  // The user moves to row `row`.
  static void Go(VF_Curves& w, int row) { w.TDBGrid1->setCurrentIndex(Model(w).index(row, 1)); }
  static int NewRow(VF_Curves& w) { return Model(w).rowCount() - 1; }
  static QString Cell(VF_Curves& w, int row, int column) { return Model(w).index(row, column).data().toString(); }

  QStringList opened;
};

TEST_F(CriteriaEditorTest, TheGridListsEveryCriterionInStoredOrderWithAnEmptyRowLast) {
  // A batch run can leave a negative criterion: every criterion is listed all the same.
  ws.CriterionIndex = -1;
  auto w = Open();
  ASSERT_TRUE(w->Opened());
  EXPECT_EQ(w->windowTitle(), "Velocity/Frequency Curves");
  EXPECT_EQ(Model(*w).rowCount(), 5);
  EXPECT_EQ(Cell(*w, 0, 1), "Alpha");
  EXPECT_EQ(Cell(*w, 1, 0), "2");
  EXPECT_EQ(Cell(*w, 3, 1), "Twin");
  EXPECT_EQ(Cell(*w, 4, 1), "");
  EXPECT_TRUE(w->TDBGrid1->isColumnHidden(0));
  const QStringList headers = {"index", "Criteria", "Title", "Start Frequency (Hz)", "End Frequency (Hz)"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(Model(*w).headerData(c, Qt::Horizontal).toString(), headers[c]);
  EXPECT_EQ(w->Command_Set[1]->text(), "Access Set 2 Data");
  EXPECT_EQ(w->Command_View->text(), "View Graph");
  EXPECT_TRUE(w->Picture1->isHidden());
  // Activation: the caption in the main window's second panel; F1.
  EXPECT_EQ(ws.status->Panel2Text(), "Velocity/Frequency Curves");
  w->Form_KeyDown(112);
  ASSERT_FALSE(desktop->Requests().empty());
  EXPECT_EQ(desktop->Requests().back().context, 99009);
  // The orphan points of Index 9 count as in use.
  EXPECT_EQ(ws.HighestCriterionIndex, 9);
}

TEST_F(CriteriaEditorTest, ARowIsSavedWhenLeftOnlyWhenItsValuesPassTheChecks) {
  struct Case {
    const char* name;
    QString start, end, criteria, title;
    int message;  // 0: saved
  };
  const std::vector<Case> cases = {
      {"start 0", "0", "250", "N", "T", 3712},
      {"empty start", "", "250", "N", "T", 3712},
      {"start 1 end 250", "1", "250", "N", "T", 0},
      {"end 251", "1", "251", "N", "T", 3713},
      {"end 0", "1", "0", "N", "T", 3713},
      {"start above end", "300", "250", "N", "T", 4436},
      {"end 1 below start 2", "2", "1", "N", "T", 4436},
      {"end equal to start", "5", "5", "Five", "T", 0},
      {"no name", "1", "250", "", "T", 4434},
      {"a name of blanks", "1", "250", "   ", "T", 4434},
      {"the name of another criterion", "1", "250", "Alpha", "T", 4435},
      {"that name in other letters and blanks", "1", "250", " bETA ", "T", 4435},
      {"start not a number", "abc", "250", "N", "T", 3720},
      {"end not a number", "1", "2x", "N", "T", 3720},
      {"name of 41", "1", "250", QString(41, 'n'), "T", 3721},
      {"title of 81", "1", "250", "Long title", QString(81, 't'), 3722},
      {"name of 40 and title of 80", "1", "250", QString(40, 'n'), QString(80, 't'), 0},
      {"a name saved before in this table", "1", "250", "n", "T", 4435},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink->ClearLog();
    const int before = sql->Count("Titles");
    auto w = Open();
    const int row = NewRow(*w);
    Type(*w, row, 1, c.criteria);
    Type(*w, row, 2, c.title);
    Type(*w, row, 3, c.start);
    Type(*w, row, 4, c.end);
    Go(*w, 0);
    if (c.message) {
      EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message});
      EXPECT_EQ(sql->Count("Titles"), before);
      // The row stays current, in editing, with the user's values.
      EXPECT_EQ(w->TDBGrid1->currentIndex().row(), row);
      EXPECT_EQ(Cell(*w, row, 3), c.start);
      // Escape undoes it; then the row can be left.
      QTest::keyClick(w.get(), Qt::Key_Escape);
      Go(*w, 0);
      EXPECT_EQ(w->TDBGrid1->currentIndex().row(), 0);
    } else {
      EXPECT_TRUE(MessageNumbers().empty());
      EXPECT_EQ(sql->Count("Titles"), before + 1);
      EXPECT_EQ(NewRow(*w), row + 1);
      EXPECT_EQ(sql->Rows("Titles").back().section('|', 1), c.criteria + "|" + c.title + "|" + c.start + "|" + c.end);
    }
  }
}

// The refusals name what is wrong by the values the user sees.
TEST_F(CriteriaEditorTest, TheNewRefusalsNameTheNameAndTheFrequencies) {
  auto w = Open();
  const int row = NewRow(*w);
  Type(*w, row, 1, "alpha");
  Type(*w, row, 3, "1");
  Type(*w, row, 4, "100");
  Go(*w, 0);
  EXPECT_EQ(sink->Texts(), QStringList{"The name \"alpha\" is already used by another criterion. Give this criterion another name."});
  sink->ClearLog();
  Type(*w, row, 1, "Gamma");
  Type(*w, row, 3, "40");
  Type(*w, row, 4, "30");
  Go(*w, 0);
  EXPECT_EQ(sink->Texts(), QStringList{"The End Frequency (Hz) value (30) is below the Start Frequency (Hz) value (40). A "
                                    "criterion's frequency range cannot end below its start."});
  sink->ClearLog();
  Type(*w, row, 4, "40");
  Go(*w, 0);
  EXPECT_TRUE(sink->Texts().isEmpty());
  EXPECT_EQ(sql->Rows("Titles").back(), "10|Gamma|NULL|40|40");
  // A criterion stored twin-named before keeps its name while it changes;
  // renamed to a name in use it is refused.
  Type(*w, 3, 2, "Twin limits, revised");
  Go(*w, 0);
  EXPECT_TRUE(sink->Texts().isEmpty());
  Type(*w, 3, 1, "Beta");
  Go(*w, 0);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{4435});
}

TEST_F(CriteriaEditorTest, ANewCriterionGetsAnIndexAboveEveryOneInUseEvenOnceDeleted) {
  auto w = Open();
  // Above the orphan points of 9: 10, then 11 in the same opening.
  for (const char* name : {"First", "Second"}) {
    const int row = NewRow(*w);
    Type(*w, row, 1, name);
    Type(*w, row, 3, "1");
    Type(*w, row, 4, "100");
    Go(*w, 0);
  }
  EXPECT_EQ(sql->Rows("Titles").mid(4), (QStringList{"10|First|NULL|1|100", "11|Second|NULL|1|100"}));
  EXPECT_EQ(ws.HighestCriterionIndex, 11);

  // The highest one deleted: the next still gets 12 in this run, in a new
  // opening too.
  sink->Queue("yes");
  w->TDBGrid1->selectRow(5);
  w->DeleteSelected();
  EXPECT_EQ(sql->Count("Titles", "\"Index\" = 11"), 0);
  w.reset();
  w = Open();
  Type(*w, NewRow(*w), 1, "Third");
  Type(*w, NewRow(*w), 3, "1");
  Type(*w, NewRow(*w), 4, "50");
  Go(*w, 0);
  EXPECT_EQ(sql->Count("Titles", "\"Index\" = 12"), 1);

  // A later run starts from the tables: the number of a criterion deleted
  // earlier is handed out again.
  w.reset();
  sql->Exec("DELETE FROM \"Titles\" WHERE \"Index\" = 12");
  ws.HighestCriterionIndex = 0;
  w = Open();
  Type(*w, NewRow(*w), 1, "Fourth");
  Type(*w, NewRow(*w), 3, "1");
  Type(*w, NewRow(*w), 4, "50");
  Go(*w, 0);
  EXPECT_EQ(sql->Count("Titles", "\"Index\" = 11"), 1);
}

TEST_F(CriteriaEditorTest, AnEditChangesOnlyTheRowTheUserWorkedOnNeverItsTwin) {
  auto w = Open();
  Type(*w, 3, 4, "50");
  Go(*w, 0);
  EXPECT_EQ(sql->Rows("Titles").mid(2), (QStringList{"4|Twin|Twin limits|1|250", "4|Twin|Twin limits|1|50"}));
  // An edit waiting at closing is saved.
  Type(*w, 0, 2, "Alpha limits, revised");
  w->close();
  EXPECT_EQ(sql->Rows("Titles").front(), "0|Alpha|Alpha limits, revised|1|250");
}

TEST_F(CriteriaEditorTest, DeletingAsksForEachCriterionAndTakesItsPointsInEveryCurveTable) {
  const QStringList before = testing::Snapshot(*sql);
  auto w = Open();
  // No: nothing goes.
  sink->Queue("no");
  w->TDBGrid1->selectRow(1);
  QTest::keyClick(w->TDBGrid1, Qt::Key_Delete);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{3711});
  EXPECT_EQ(testing::Snapshot(*sql), before);
  EXPECT_EQ(Model(*w).rowCount(), 5);

  // Yes: Beta's title and its points in all three sets go; the rest stays.
  sink->ClearLog();
  sink->Queue("yes");
  QTest::keyClick(w->TDBGrid1, Qt::Key_Delete);
  QStringList expected = before;
  expected.removeIf([](const QString& r) { return r.contains(": 2|"); });
  EXPECT_EQ(testing::Snapshot(*sql), expected);
  EXPECT_EQ(Model(*w).rowCount(), 4);
  EXPECT_EQ(Cell(*w, 1, 1), "Twin");

  // Several rows selected: one question each.
  sink->ClearLog();
  sink->Queue(QStringList{"yes", "no"});
  w->TDBGrid1->selectionModel()->clearSelection();
  w->TDBGrid1->selectionModel()->select(Model(*w).index(0, 1),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w->TDBGrid1->selectionModel()->select(Model(*w).index(2, 1),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w->DeleteSelected();
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{3711, 3711}));
  EXPECT_EQ(sql->Rows("Titles"), (QStringList{"4|Twin|Twin limits|1|250", "4|Twin|Twin limits|1|250"}));
  EXPECT_EQ(sql->Count("Set 1 Curves"), 0);
  EXPECT_EQ(sql->Count("Set 2 Curves", "\"Index\" = 9"), 2);
}

// Deleting a criterion that Preferences has chosen moves the choice to
// criteria that exist, in the workspace and in the settings, so that no
// criteria view offers one that is gone. The Curves view keeps the
// criterion it showed, in its new slot.
TEST_F(CriteriaEditorTest, DeletingAChosenCriterionMovesPreferencesToOneThatExists) {
  struct Case {
    const char* what;
    std::array<int16_t, 3> chosen;
    int16_t shown;  // the Curves view's slot
    int row;        // deleted: 0 Alpha (Index 0), 1 Beta (2), 2 and 3 the Twins (4)
    std::array<int16_t, 3> after;
    int16_t shownAfter;
  };
  const Case cases[] = {
      {"the only one chosen", {2, -1, -1}, 0, 1, {0, -1, -1}, 0},
      {"one of three: the others move up", {0, 2, 4}, 2, 1, {0, 4, -1}, 1},
      {"the one the view shows", {0, 2, -1}, 0, 0, {2, -1, -1}, 0},
      {"one not chosen", {0, -1, -1}, 0, 1, {0, -1, -1}, 0},
      {"a twin whose Index the other row keeps", {4, -1, -1}, 0, 2, {4, -1, -1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sql->Exec("DELETE FROM \"Titles\"");
    const QString title = "INSERT INTO \"Titles\" VALUES (?, ?, ?, ?, ?)";
    sql->Exec(title, {0, "Alpha", "Alpha limits", 1, 250});
    sql->Exec(title, {2, "Beta", "Beta limits", 1, 100});
    sql->Exec(title, {4, "Twin", "Twin limits", 1, 250});
    sql->Exec(title, {4, "Twin", "Twin limits", 1, 250});
    QFile::remove(dir.filePath("Quorvane2003.ini"));
    shell::SettingsStore store(dir.filePath("Quorvane2003.ini"));
    ws.settings.Startup.VFIndex = c.chosen;
    ws.SelectedCriterion = c.shown;
    auto w = Open();
    w->store = &store;
    sink->Queue("yes");
    w->TDBGrid1->selectRow(c.row);
    w->DeleteSelected();
    EXPECT_EQ(sql->Count("Titles"), 3);
    EXPECT_EQ(ws.settings.Startup.VFIndex, c.after);
    EXPECT_EQ(ws.SelectedCriterion, c.shownAfter);
    for (int k = 0; k < 3; ++k) {
      const QString key = QStringLiteral("VF Index %1").arg(k + 1);
      EXPECT_EQ(store.GetSetting("Startup", key, "unset"),
                c.after == c.chosen ? QStringLiteral("unset") : QString::number(c.after[static_cast<size_t>(k)]))
          << k;
      const int16_t index = c.after[static_cast<size_t>(k)];
      if (index >= 0) {
        EXPECT_GT(sql->Count("Titles", QStringLiteral("\"Index\" = %1").arg(index)), 0) << k;
      }
    }
  }
  // The last criterion gone: nothing is left to choose.
  EXPECT_EQ(ChoiceWithout({2, -1, -1}, 2, {}), (std::array<int16_t, 3>{-1, -1, -1}));
  EXPECT_EQ(ChoiceWithout({-1, 2, -1}, 2, {7, 3}), (std::array<int16_t, 3>{7, -1, -1}));
}

TEST_F(CriteriaEditorTest, AFailingOrBusyDeleteLeavesEveryStoredRowAsItWas) {
  // A table missing: the points of sets 1 and 2 are not lost either.
  auto w = Open();
  sql->Exec("ALTER TABLE \"Set 3 Curves\" RENAME TO \"Kept\"");
  const QStringList before = sql->Rows("Titles") + sql->Rows("Set 1 Curves") + sql->Rows("Set 2 Curves");
  sink->Queue("yes");
  w->TDBGrid1->selectRow(1);
  w->DeleteSelected();
  ASSERT_EQ(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[1].error, kErrMissingTable);
  EXPECT_TRUE(sink->Log()[1].text.contains("Set 3 Curves"));
  EXPECT_EQ(sql->Rows("Titles") + sql->Rows("Set 1 Curves") + sql->Rows("Set 2 Curves"), before);
  EXPECT_EQ(Model(*w).rowCount(), 5);
  sql->Exec("ALTER TABLE \"Kept\" RENAME TO \"Set 3 Curves\"");

  // Another program holds the database: the delete waits briefly, then
  // reports, and nothing changes.
  const QStringList all = testing::Snapshot(*sql);
  testing::Sql other(Path());
  other.Exec("BEGIN IMMEDIATE");
  sink->ClearLog();
  sink->Queue("yes");
  w->DeleteSelected();
  ASSERT_EQ(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[1].error, kErrLocked);
  other.Exec("ROLLBACK");
  EXPECT_EQ(testing::Snapshot(*sql), all);
  // A save refused by the busy database keeps the row in editing.
  other.Exec("BEGIN IMMEDIATE");
  sink->ClearLog();
  Type(*w, 0, 4, "200");
  Go(*w, 2);
  EXPECT_EQ(w->TDBGrid1->currentIndex().row(), 0);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{kErrLocked});
  other.Exec("ROLLBACK");
  Go(*w, 2);
  EXPECT_EQ(sql->Rows("Titles").front(), "0|Alpha|Alpha limits|1|200");
}

TEST_F(CriteriaEditorTest, ADatabaseThatCannotBeOpenedIsNamedAndNoWindowOpens) {
  QFile::remove(Path());
  shell::SettingsStore store(QDir(dir.path()).filePath(QStringLiteral("Quorvane2003.ini")));
  RegisterCriteriaEditor(ws, store);
  EXPECT_EQ(ws.tools.Make("VF_Curves", nullptr), nullptr);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].error, kErrCannotOpen);
  EXPECT_TRUE(sink->Log()[0].text.contains("VFCurves.mdb"));

  // Not a database at all.
  QFile junk(Path());
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  sink->ClearLog();
  EXPECT_EQ(ws.tools.Make("VF_Curves", nullptr), nullptr);
  EXPECT_EQ(sink->Log().size(), 1u);
}

// A database that cannot be written opens read-only: its title says so, an
// entry or a delete is refused at once with one message naming the file,
// the grid shows what is stored, and closing says nothing more.
TEST_F(CriteriaEditorTest, AReadOnlyDatabaseRefusesEditsAtOnce) {
  const QStringList before = testing::Snapshot(*sql);
  ASSERT_TRUE(QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  auto w = Open();
  ASSERT_TRUE(w->Opened());
  EXPECT_EQ(w->windowTitle(), "Velocity/Frequency Curves (read-only)");
  const QModelIndex title = Model(*w).index(0, 2);
  w->TDBGrid1->setCurrentIndex(title);
  QTest::keyClick(w->TDBGrid1, 'X');
  QTest::keyClick(w->TDBGrid1->indexWidget(title), Qt::Key_Down);
  const QString refusal = QStringLiteral("The database %1 is read-only; the change was not saved.").arg(Path());
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  EXPECT_EQ(Cell(*w, 0, 2), "Alpha limits");
  sink->ClearLog();
  w->TDBGrid1->selectRow(1);
  QTest::keyClick(w->TDBGrid1, Qt::Key_Delete);
  EXPECT_EQ(sink->Texts(), QStringList{refusal});
  sink->ClearLog();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(testing::Snapshot(*sql), before);
}

TEST_F(CriteriaEditorTest, TheSetButtonsPassTheCurrentCriterionToThePointEditor) {
  auto w = Open();
  Go(*w, 1);
  w->Command_Set_Click(2);
  EXPECT_EQ(opened, QStringList{"VF_Data2"});
  EXPECT_EQ(ws.CriterionIndex, 2);
  EXPECT_EQ(ws.CriterionName, "Beta");
  EXPECT_EQ(ws.CriterionStartFreq, 1);
  EXPECT_EQ(ws.CriterionEndFreq, 100);

  // The new empty row holds no criterion.
  Go(*w, NewRow(*w));
  w->Command_Set_Click(1);
  EXPECT_EQ(MessageNumbers(), std::vector<int>{3709});
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(ws.CriterionIndex, 2);
}

TEST_F(CriteriaEditorTest, TheGraphShowsOverTheGridFollowsTheCriteriaColumnAndHidesOnAClick) {
  auto w = Open();
  ws.CriterionStartFreq = 77;
  Go(*w, 1);
  w->Command_View_Click();
  EXPECT_FALSE(w->Picture1->isHidden());
  EXPECT_EQ(ws.CriterionIndex, 2);
  EXPECT_EQ(ws.CriterionName, "Beta");
  EXPECT_EQ(ws.CriterionEndFreq, 100);
  EXPECT_EQ(ws.CriterionStartFreq, 77);  // the graph leaves it
  const auto texts = [&] {
    QStringList out;
    for (const std::string& op : w->Picture1->Recording())
      if (op.find("\"op\":\"text\"") != std::string::npos)
        out << QJsonDocument::fromJson(QByteArray::fromStdString(op)).object()["text"].toString();
    return out;
  };
  EXPECT_EQ(texts().value(0), "Beta limits");

  // A click in the Criteria column of another row draws that criterion;
  // in another column nothing is drawn again.
  const auto click = [&](int row, int column) {
    const QModelIndex index = Model(*w).index(row, column);
    w->TDBGrid1->scrollTo(index);
    QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, w->TDBGrid1->visualRect(index).center());
  };
  w->resize(1200, 600);
  w->Picture1->move(w->width() - w->Picture1->width(), w->height() - w->Picture1->height());
  click(0, 2);
  EXPECT_EQ(texts().value(0), "Beta limits");
  click(0, 1);
  EXPECT_EQ(texts().value(0), "Alpha limits");
  EXPECT_EQ(ws.CriterionIndex, 0);

  // A click on the graph clears and hides it; a click in the grid does not draw it.
  w->Picture1_Click();
  EXPECT_TRUE(w->Picture1->isHidden());
  for (const std::string& op : w->Picture1->Recording()) EXPECT_EQ(op.find("\"op\":\"text\""), std::string::npos);
  click(2, 1);
  EXPECT_TRUE(w->Picture1->isHidden());

  // The new row has no criterion to draw: the error is shown.
  Go(*w, NewRow(*w));
  sink->ClearLog();
  EXPECT_FALSE(platform::RunGuarded(*sink, w.get(), [&] { w->Command_View_Click(); }));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{94});
}

// The graph shown follows its criterion as stored: after its row is saved
// and after a point editor closes it is what a fresh View Graph draws.
TEST_F(CriteriaEditorTest, TheGraphShownFollowsItsCriterionAfterARowSaveAndAPointEditor) {
  auto w = Open();
  Go(*w, 0);
  w->Command_View_Click();
  const std::vector<std::string> shownFirst = w->Picture1->Recording();
  const auto fresh = [&] {
    Go(*w, 0);
    w->Command_View_Click();
    return w->Picture1->Recording();
  };

  // Alpha's end frequency of 250 Hz typed as 100, the row left: stored.
  Type(*w, 0, 4, "100");
  Go(*w, 1);
  ASSERT_TRUE(MessageNumbers().empty());
  ASSERT_EQ(sql->Rows("Titles").value(0), "0|Alpha|Alpha limits|1|100");
  const std::vector<std::string> afterSave = w->Picture1->Recording();
  EXPECT_FALSE(w->Picture1->isHidden());
  EXPECT_NE(afterSave, shownFirst);
  EXPECT_EQ(afterSave, fresh());

  // A point of set 1 added in the point editor.
  w->showModal = [this](QDialog& d) {
    opened << d.objectName();
    sql->Exec("INSERT INTO \"Set 1 Curves\" VALUES (0, 50, 2)");
    return 0;
  };
  Go(*w, 0);
  w->Command_Set_Click(1);
  ASSERT_EQ(opened, QStringList{"VF_Data1"});
  const std::vector<std::string> afterPoints = w->Picture1->Recording();
  EXPECT_NE(afterPoints, afterSave);
  EXPECT_EQ(afterPoints, fresh());

  // Another criterion's row saved leaves the graph on its criterion.
  Type(*w, 1, 2, "Beta limits again");
  Go(*w, 0);
  ASSERT_TRUE(MessageNumbers().empty());
  EXPECT_EQ(w->Picture1->Recording(), afterPoints);
}

}  // namespace
}  // namespace quorvane::criteria
