// Heading lines as a user meets them over a day: a line edited on an event
// with heading lines of its own stays with that event, and the user's own
// lines, which every event without heading lines shows, change only in a
// window that showed them, all six together, before and after a restart.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>

#include "analysiswindow/Standardwave.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/HeadingsDatabase.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

using analysiswindow::Standardwave;

// What one opening showed: the six heading boxes, and the heading lines the
// page previewed from the window carries (in the boxes' order).
struct Shown {
  QStringList boxes;
  QStringList page;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  *os << "boxes [" << s.boxes.join(" | ").toStdString() << "] page [" << s.page.join(" | ").toStdString() << "]";
}

QStringList PictureTexts(platform::PictureBox* box) {
  QStringList out;
  if (!box) return out;
  for (const std::string& line : box->Recording()) {
    const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (op["op"].toString() == "text") out << op["text"].toString();
  }
  return out;
}

const QStringList kUser = {"User line 1", "User line 2", "User line 3", "User line 4", "User line 5", "User line 6"};
const QStringList kSet = {"Set line 1", "Set line 2", "", "", "", "Set line 6"};

class HeadingLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    ASSERT_TRUE(shell::Create_Headings(dir.filePath("Headings.mdb")).ok);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "heading-lines-seed");
      db.setDatabaseName(dir.filePath("Headings.mdb"));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      q.prepare("INSERT INTO [Auto Headings] (Code, Heading1, Heading2, Heading6) VALUES ('K7', ?, ?, ?)");
      q.addBindValue(kSet[0]);
      q.addBindValue(kSet[1]);
      q.addBindValue(kSet[5]);
      ASSERT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase("heading-lines-seed");
    // EV001 holds heading lines, EV004 and EV010 hold none.
    for (const auto& [name, number, lines] : {std::tuple{"EV001.DTB", 1, true}, std::tuple{"EV004.DTB", 4, false},
                                              std::tuple{"EV010.DTB", 10, false}}) {
      testsupport::SynthOptions o;
      o.recordLength = 2048;
      o.eventNo = number;
      o.seed = static_cast<unsigned>(number);
      o.headingBlock = lines;
      testsupport::WriteFile(dir.filePath(QString::fromLatin1(name)).toStdString(),
                             testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
    }
  }

  // The settings a user starts the day with: the folder, and the user's
  // own heading lines.
  void FreshSettings() {
    form.reset();
    QFile::remove(dir.filePath("Quorvane2003.ini"));
    shell::SettingsStore first(dir.filePath("Quorvane2003.ini"));
    first.SaveSetting("Startup", "DefaultPath", dir.path());
    for (int n = 0; n < 6; ++n) first.SaveSetting("Startup", QStringLiteral("Heading%1").arg(n + 1), kUser[n]);
  }

  // The program started (again) on the same settings file.
  void Start() {
    form.reset();
    ws = shell::Workspace();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("Quorvane2003.ini"));
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>();
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    shell::LoadProgramSettings(*store, ws.settings, ws.UserHeadings, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    program::InstallProgramParts(ws, *store, form.get());
    form->showModal = [this](QDialog& d) {
      if (auto* w = qobject_cast<Standardwave*>(&d)) {
        w->show();
        if (inWindow) inWindow(*w);
        for (QLineEdit* box : w->Text1) shown.boxes << box->text();
        shown.page = Page(*w);
        w->hide();
        return 0;
      }
      if (auto* p = qobject_cast<printing::General_Preview*>(&d)) {
        p->Form_Activate();
        pageTexts = PictureTexts(p->Picture2);
        return 0;
      }
      if (auto* picker = qobject_cast<shell::HeadingsDatabase*>(&d)) {
        // The set K7, accepted.
        picker->show();
        auto* grid = picker->findChild<QTableView*>("TDBGrid1");
        grid->setCurrentIndex(grid->model()->index(0, 0));
        picker->Command_Accept_Click();
        return picker->result();
      }
      ADD_FAILURE() << "unexpected window " << d.objectName().toStdString();
      return 0;
    };
    form->show();
  }

  // The heading lines of the page previewed from the window, as far as
  // they are among the lines its boxes show.
  QStringList Page(Standardwave& w) {
    pageTexts.clear();
    if (auto* preview = qobject_cast<QAbstractButton*>(w.Control(QStringLiteral("Command_Preview")))) preview->click();
    QStringList lines;
    for (QLineEdit* box : w.Text1)
      if (!box->text().isEmpty() && pageTexts.contains(box->text())) lines << box->text();
    return lines;
  }

  // Display Wave Form on `name`, `act` in its window; what it showed then.
  Shown Open(const QString& name, std::function<void(Standardwave&)> act = nullptr) {
    auto* grid = form->findChild<QTableView*>("MSFlexGrid1");
    bool found = false;
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) {
        grid->setCurrentIndex(grid->model()->index(i, 1));
        found = true;
      }
    EXPECT_TRUE(found) << name.toStdString();
    shown = {};
    inWindow = std::move(act);
    form->findChild<QToolButton*>("Command_DisplayWaveForm")->click();
    inWindow = nullptr;
    return shown;
  }

  // The lines EV001's file holds.
  static QStringList Ev001() {
    testsupport::SynthOptions o;
    o.eventNo = 1;
    o.seed = 1;
    o.recordLength = 2048;
    QStringList lines;
    const testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
    for (const std::string& line : *spec.comments) lines << QString::fromStdString(line);
    return lines;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::function<void(Standardwave&)> inWindow;
  Shown shown;
  QStringList pageTexts;
};

// Types `text` at the end of heading box `k`.
void TypeAtEnd(Standardwave& w, int k, const QString& text) {
  QLineEdit* box = w.Text1[static_cast<size_t>(k)];
  box->setFocus();
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClicks(box, text);
}
// Replaces heading box `k` with `text`, as typed.
void TypeOver(Standardwave& w, int k, const QString& text) {
  QLineEdit* box = w.Text1[static_cast<size_t>(k)];
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}
void PickSet(Standardwave& w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w.Control(QStringLiteral("Command_Headings")))) b->click();
}

Shown ShownAs(QStringList boxes) {
  Shown s;
  s.boxes = boxes;
  for (const QString& line : boxes)
    if (!line.isEmpty()) s.page << line;
  return s;
}

TEST_F(HeadingLines, AnEditStaysWithItsEventAndTheUserLinesChangeOnlyWhereTheyWereShown) {
  const QStringList ev001 = Ev001();
  ASSERT_EQ(ev001[1], "Shot 26-101");
  QStringList ev001Edited = ev001;
  ev001Edited[1] = "Shot 26-101 corrected";
  QStringList typed = kUser;
  typed[1] = "Typed for EV004";

  struct Step {
    const char* file;
    std::function<void(Standardwave&)> act;
    QStringList shownThen;  // the window's lines after the act
  };
  const auto editEv001 = Step{"EV001.DTB", [](Standardwave& w) { TypeAtEnd(w, 1, " corrected"); }, ev001Edited};
  const auto typeOnEv004 = Step{"EV004.DTB", [](Standardwave& w) { TypeOver(w, 1, "Typed for EV004"); }, typed};
  struct Case {
    const char* what;
    std::vector<Step> steps;
    QStringList user;  // the lines an event without heading lines shows next
  };
  const Case cases[] = {
      {"an edit on an event with its own lines", {editEv001}, kUser},
      {"a line typed on an event without", {typeOnEv004}, typed},
      {"an edit on an event with its own lines, then a line typed on one without", {editEv001, typeOnEv004}, typed},
      {"a set picked on an event with its own lines", {{"EV001.DTB", PickSet, kSet}}, kUser},
      {"a set picked on an event without", {{"EV004.DTB", PickSet, kSet}}, kSet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshSettings();
    Start();
    for (const Step& step : c.steps) EXPECT_EQ(Open(step.file, step.act), ShownAs(step.shownThen)) << step.file;
    for (const bool restarted : {false, true}) {
      SCOPED_TRACE(restarted ? "after a restart" : "before a restart");
      if (restarted) Start();
      EXPECT_EQ(Open("EV001.DTB"), ShownAs(ev001));
      EXPECT_EQ(Open("EV004.DTB"), ShownAs(c.user));
      EXPECT_EQ(Open("EV010.DTB"), ShownAs(c.user));
      EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join(" | ").toStdString();
    }
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
