// Actions in a row, as users chain them, against what the windows and pages
// must show afterwards: whatever ran before, a window or page names the
// event it shows and shows that event's values, or its failure, never
// another event's. Each sequence starts from a folder the main window has
// listed (the list's reads leave the last listed event in memory).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <random>

#include "analysiswindow/Standardwave.h"
#include "batch/AutomaticProcessing.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "regression/RegressionData.h"
#include "regression/RegressionFile.h"
#include "shell/Databases.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// What the user saw by the end of a sequence.
struct Seen {
  QString title;                 // the analysis window's title
  QString heading;               // its heading block's event line and calibration date
  QString pageFile, pageNumber;  // "File Name:" and "Number:" of the page previewed
  QStringList blocks;            // the transcription's blocks: name, time, status
  QStringList jobs;              // the print jobs' names
  QStringList log;               // the batch log's rows: file and comment
  // The boxes shown: their text numbers (the text where there is none), "E"
  // and the error number for run-time failures.
  QStringList messages;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  const auto list = [](const QStringList& l) { return "[" + l.join(" | ").toStdString() + "]"; };
  *os << "title " << s.title.toStdString() << "; heading " << s.heading.toStdString() << "; page "
      << s.pageFile.toStdString() << " / " << s.pageNumber.toStdString() << "; blocks " << list(s.blocks) << "; jobs "
      << list(s.jobs) << "; log " << list(s.log) << "; messages " << list(s.messages);
}

// The texts a picture drew, in order.
QStringList Texts(platform::PictureBox* box) {
  QStringList out;
  if (!box) return out;
  for (const std::string& line : box->Recording()) {
    const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (op["op"].toString() == "text") out << op["text"].toString();
  }
  return out;
}

// The text drawn right after `label`; empty when the label is not there.
QString After(const QStringList& texts, const QString& label) {
  const qsizetype at = texts.indexOf(label);
  return at >= 0 && at + 1 < texts.size() ? texts[at + 1] : QString();
}

// One event file of a folder.
struct File {
  const char* name;  // as on disk
  int number;
  int hour, minute;
  int rateDivisor = 2;  // 1024 samples a second, 512 with 4
  enum Damage { None, Deleted, Truncated, Empty, Noise } damage = None;
};

class ActionSequences : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok); }

  // A program started afresh on folder `k` of its own.
  void Begin(int k) {
    seen = {};
    windows.clear();
    inWindow = nullptr;
    form.reset();
    ws = shell::Workspace();
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("Quorvane2003-%1.ini").arg(k)));
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>();
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    printers->onJob = [this](const platform::PrintJob& job) { seen.jobs << job.name; };
    sink->onEntry = [this](const platform::QueuedMessageSink::Entry& e) {
      if (e.kind != "message") return;
      seen.messages << (e.error ? QStringLiteral("E%1").arg(e.error) : e.number ? QString::number(e.number) : e.text);
    };
    folder = dir.filePath(QStringLiteral("events%1").arg(k));
    QDir().mkpath(folder);
  }

  // Writes the files, lists the folder, then damages the files as their
  // rows say (after the listing, as another program or a full disk would).
  void List(const std::vector<File>& files) {
    for (const File& f : files) {
      testsupport::SynthOptions o;
      o.recordLength = 2048;
      o.eventNo = f.number;
      o.seed = static_cast<unsigned>(f.number);
      o.seismicAmp = 60.0 * f.number;
      o.hour = f.hour;
      o.minute = f.minute;
      o.rateDivisor = f.rateDivisor;
      const testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
      const QString name = QString::fromLatin1(f.name).toUpper();
      testsupport::WriteFile(Path(f.name), name.endsWith('B') ? testsupport::WriteBinaryEvent(spec)
                                                              : testsupport::WriteHexEvent(spec, name.endsWith('A')));
    }
    shell::SettingsStore& s = *store;
    s.SaveSetting("Startup", "DefaultPath", folder);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(s, ws.settings, comments, dir.path());
    form = std::make_unique<MainForm>(ws, s);
    program::InstallProgramParts(ws, s, form.get());
    form->showModal = [this](QDialog& d) {
      if (auto* w = qobject_cast<analysiswindow::Standardwave*>(&d)) {
        // Shown as the program shows it: the first showing activates the view.
        w->show();
        seen.title = w->windowTitle();
        QStringList heading;
        for (const QString& t : Texts(w->Picture_Headings))
          if ((t.startsWith("Event: ") && heading.isEmpty()) || t.startsWith("Last Calibration Date: ")) heading << t;
        seen.heading = heading.join(" | ");
        if (inWindow) inWindow(*w);
        w->hide();
        return 0;
      }
      if (auto* p = qobject_cast<printing::General_Preview*>(&d)) {
        p->Form_Activate();
        Page(*p);
        return 0;
      }
      const auto hook = windows.find(d.objectName());
      if (hook != windows.end()) hook->second(d);
      return 0;
    };
    form->show();
    for (const File& f : files) {
      const QString path = QString::fromStdString(Path(f.name));
      if (f.damage == File::Deleted) QFile::remove(path);
      if (f.damage == File::Truncated) QFile::resize(path, 400);
      if (f.damage == File::Empty) QFile::resize(path, 0);
      if (f.damage == File::Noise) {
        // Random bytes without the marker an event file starts with.
        std::mt19937 random(7);
        std::string bytes(4096, '\0');
        for (char& c : bytes) {
          c = static_cast<char>(random() % 256);
          if (c == '#') c = 'x';
        }
        testsupport::WriteFile(path.toStdString(), bytes);
      }
    }
  }

  std::string Path(const char* name) const { return QDir(folder).filePath(QString::fromLatin1(name)).toStdString(); }

  // The page the preview drew: its file name and event number (both
  // events' on a comparison page, joined by "+") and, for a transcription,
  // its blocks.
  void Page(printing::General_Preview& preview) {
    const QStringList texts = Texts(preview.Picture2);
    seen.pageFile = After(texts, "File Name: ");
    seen.pageNumber = After(texts, "Number: ");
    for (const QString& t : texts) {
      if (!t.startsWith("File: ")) continue;  // "File: EV001     Event: 001     Date: ..."
      const QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      seen.pageFile += (seen.pageFile.isEmpty() ? "" : "+") + words.value(1);
      seen.pageNumber += (seen.pageNumber.isEmpty() ? "" : "+") + words.value(3);
    }
    if (ws.printing.ReportName != "Transcription") return;
    for (qsizetype k = 0; k < texts.size(); ++k) {
      if (!texts[k].startsWith("EV")) continue;
      QString time, status;
      for (qsizetype j = k + 1; j < texts.size() && j <= k + 6 && !texts[j].startsWith("EV"); ++j) {
        if (texts[j].startsWith("Time: ")) time = texts[j];
        if (texts[j] == "Decompress Failed") status = texts[j];
      }
      seen.blocks << texts[k] + "|" + time + "|" + status;
    }
  }

  void Highlight(const QString& name) {
    auto* grid = form->findChild<QTableView*>("MSFlexGrid1");
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) {
        grid->setCurrentIndex(grid->model()->index(i, 1));
        return;
      }
    ADD_FAILURE() << "no row " << name.toStdString();
  }
  // Display Wave Form on `name`, then `act` in the analysis window.
  void Display(const QString& name, std::function<void(analysiswindow::Standardwave&)> act) {
    Highlight(name);
    inWindow = std::move(act);
    form->findChild<QToolButton*>("Command_DisplayWaveForm")->click();
    inWindow = nullptr;
  }
  static void Click(analysiswindow::Standardwave& w, const char* name) {
    if (auto* b = qobject_cast<QAbstractButton*>(w.Control(QString::fromLatin1(name)))) b->click();
  }
  void Print(analysiswindow::Standardwave& w) {
    sink->Queue("ok");
    Click(w, "Command_Print");
  }
  // A command of the main window's menus, with `act` in the window it opens.
  void Menu(const char* command, const QString& window, std::function<void(QDialog&)> act) {
    windows[window] = std::move(act);
    form->Action(QString::fromLatin1(command))->trigger();
    windows.erase(window);
  }

  QTemporaryDir dir;
  QString folder;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::function<void(analysiswindow::Standardwave&)> inWindow;
  std::map<QString, std::function<void(QDialog&)>> windows;
  Seen seen;
};

// The regression database window's new row: `first` typed and left into
// the cells, then `typed` in a cell whose editor the Down key leaves.
void TypeNewRow(QDialog& d, const std::vector<std::pair<int, QString>>& first, std::pair<int, QString> typed) {
  auto& w = static_cast<regression::Regression_Data&>(d);
  w.show();
  QTableView& grid = w.GridView();
  const int row = grid.model()->rowCount() - 1;
  for (const auto& [column, text] : first) grid.model()->setData(grid.model()->index(row, column), text);
  grid.setCurrentIndex(grid.model()->index(row, typed.first));
  // The first key opens the cell's editor; the rest go into it.
  QTest::keyClicks(&grid, typed.second.left(1));
  QWidget* editor = grid.indexWidget(grid.currentIndex());
  if (!editor) {
    ADD_FAILURE() << "no editor";
    return;
  }
  QTest::keyClicks(editor, typed.second.mid(1));
  QTest::keyClick(editor, Qt::Key_Down);
  w.close();
}

TEST_F(ActionSequences, WhatWasDoneBeforeNeverNamesOrShowsAnotherEvent) {
  // Binary files carry the unit's calibration date, hexadecimal ones none.
  const File ev1{"EV001.DTB", 1, 9, 7}, ev20{"EV020.DTB", 20, 13, 15}, slow{"EV003.DTB", 3, 11, 0, 4};
  const QString heading1 = "Event: 001 | Last Calibration Date: 03/14/2026";
  using Step = std::function<void(ActionSequences&)>;
  struct Case {
    const char* what;
    std::vector<File> files;
    Step steps;
    Seen expected;
  };
  const auto previewAndPrint = [](ActionSequences& t, analysiswindow::Standardwave& w) {
    Click(w, "Command_Preview");
    t.Print(w);
  };
  const Case cases[] = {
      {"a file deleted after the list was read, looked at anyway",
       {{"EV001.DTB", 1, 9, 7, 2, File::Deleted}, ev20},
       [&](ActionSequences& t) {
         t.sink->Queue("yes");
         t.Display("EV001.DTB", [&](analysiswindow::Standardwave& w) { previewAndPrint(t, w); });
       },
       {"Wave Form Analysis [EV001.DTB]",
        "Event:  | Last Calibration Date: ",
        "",
        "",
        {},
        {},
        {},
        // The question says the file is gone; the calibration panel says
        // it has no pulse, without an error; the outputs refuse.
        {"4376", "4317", "4317"}}},
      {"a file cut short after the list was read, looked at anyway",
       {{"EV001.DTE", 1, 9, 7, 2, File::Truncated}, ev20},
       [&](ActionSequences& t) {
         t.sink->Queue("yes");
         t.Display("EV001.DTE", [&](analysiswindow::Standardwave& w) { previewAndPrint(t, w); });
       },
       // The question and the title say where the wave data ends; the
       // pages carry the mark and print.
       {"Wave Form Analysis [EV001.DTE]  Damaged file: the wave data ends at 0.13 s.",
        "Event: 001 | Last Calibration Date: ",
        "EV001.DTE",
        "001",
        {},
        {"EV001.DTE Standard Report"},
        {},
        {"4375"}}},
      {"lower-case names on disk, transcribed after another event was read",
       {{"ev004.dtb", 4, 10, 42}, {"ev005.dtb", 5, 8, 30}, ev20},
       [&](ActionSequences& t) {
         t.Display("EV020.DTB", nullptr);
         t.form->findChild<QAbstractButton*>("Command_SelectAll")->click();
         t.Menu("Menu_Analysis_Transcribe", "Transcribe", [&t](QDialog& d) {
           d.show();
           // The preview runs its own loop: its page is read once it shows.
           QTimer::singleShot(0, &d, [&t] {
             if (auto* p = qobject_cast<printing::General_Preview*>(QApplication::activeModalWidget())) {
               t.Page(*p);
               p->reject();
             }
           });
           d.findChild<QAbstractButton*>("Command_Preview")->click();
         });
       },
       {"Wave Form Analysis [EV020.DTB]",
        "Event: 020 | Last Calibration Date: 03/14/2026",
        "",
        "",
        {"EV004|Time: 10:42|", "EV005|Time: 08:30|", "EV020|Time: 13:15|"},
        {},
        {},
        {}}},
      {"Preferences opened from the plot between the opening and the report",
       {ev1, ev20},
       [&](ActionSequences& t) {
         t.windows["Preferences"] = [](QDialog& d) { d.reject(); };
         t.Display("EV001.DTB", [&](analysiswindow::Standardwave& w) {
           w.MenuItem("Menu_PopUpColors")->trigger();
           previewAndPrint(t, w);
         });
       },
       {"Wave Form Analysis [EV001.DTB]", heading1, "EV001.DTB", "001", {}, {"EV001.DTB Standard Report"}, {}, {}}},
      {"a comparison, then a second pick refused for its sample rate",
       {ev1, {"EV002.DTB", 2, 10, 0}, slow},
       [&](ActionSequences& t) {
         const auto pick = [](QDialog& d, const QString& name) {
           auto* grid = d.findChild<QTableWidget*>("MSFlexGrid1");
           for (int r = 0; r < grid->rowCount(); ++r)
             if (grid->item(r, 0) && grid->item(r, 0)->text() == name) emit grid->cellDoubleClicked(r, 0);
         };
         t.windows["Get_Wave2"] = [&](QDialog& d) { pick(d, "EV002.DTB"); };
         t.Display("EV001.DTB", [&](analysiswindow::Standardwave& w) {
           w.MenuItem("Menu_Analyses_Compare")->trigger();
           t.windows["Get_Wave2"] = [&](QDialog& d) {
             pick(d, "EV003.DTB");
             d.findChild<QPushButton*>("Command_Cancel")->click();
           };
           w.MenuItem("Menu_Analyses_Compare")->trigger();
           previewAndPrint(t, w);
         });
       },
       {"Wave Form Analysis [EV001.DTB]",
        heading1,
        "EV001+EV002",
        "001+002",
        {},
        {"EV001.DTB Compare Report"},
        {},
        {"You cannot compare two events with different sample rates."}}},
      {"a peak typed and left with Down: the typed value is judged",
       {ev1},
       [&](ActionSequences& t) {
         const QString db = t.dir.filePath("blasts.REG");
         regression::CreateRegressionDatabase(db);
         for (const auto& [first, typed] :
              std::vector<std::pair<std::vector<std::pair<int, QString>>, std::pair<int, QString>>>{
                  {{{0, "1"}, {11, "0.5"}, {7, "0.9"}}, {7, "0.4"}},  // under the vector sum
                  {{{0, "2"}, {9, "0.7"}, {7, "0.9"}}, {7, "0.7"}},   // the vertical peak
              }) {
           t.sink->Queue("open:" + db);
           t.Menu("Menu_Regression_Open", "Regression_Data", [&](QDialog& d) { TypeNewRow(d, first, typed); });
         }
         auto rs = shell::Recordset::Open(shell::Database::Open(db), regression::kDataTable);
         if (rs->RecordCount() > 0)
           for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
             t.seen.log << rs->Field("Shot Number").toString() + "|" +
                               QString::number(rs->Field("Peak Velocity").toDouble(), 'g', 3);
       },
       {"", "", "", "", {}, {}, {"1|0.4", "2|0.7"}, {}}},
      {"files made unreadable after the list was read, in a batch run to the printer",
       {ev1, {"EMPTY.DTB", 2, 0, 0, 2, File::Empty}, {"NOISE.DTB", 6, 0, 0, 2, File::Noise}},
       [&](ActionSequences& t) {
         t.form->findChild<QAbstractButton*>("Command_SelectAll")->click();
         t.Menu("Menu_Analysis_AutoProcess", "AutomaticProcessing", [&](QDialog& d) {
           auto& w = static_cast<batch::AutomaticProcessing&>(d);
           w.show();
           for (size_t k = 0; k < 8; ++k) w.Auto_Option[k]->setChecked(k == 0);
           for (QCheckBox* b :
                {w.IncludeAcoustic, w.IncludeRadial, w.IncludeVertical, w.IncludeTransverse, w.IncludeVS})
             b->setChecked(true);
           for (QCheckBox* b : w.Check2) b->setChecked(true);
           w.Print_Option[0]->setChecked(true);
           w.Print_Option_Click(0);
           w.Error_Option[1]->setChecked(true);
           w.Print_Status->setChecked(true);
           t.sink->Queue("ok");
           w.Command_Begin_Click();
           for (size_t k = 1; k <= 3; ++k) {
             const eventfile::BatchLogLine& line = t.ws.events.BatchLog[k];
             t.seen.log << QString::fromStdString(line.BatchLogFile + "|" + line.BatchLogComment).trimmed();
           }
         });
       },
       {"",
        "",
        "",
        "",
        {},
        {"EV001.DTB Standard Report", "Automatic Processing"},
        {"EMPTY.DT|File could not be analyzed.", "EV001.DT|Processing okay.", "NOISE.DT|File could not be analyzed."},
        {}}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(++k);
    List(c.files);
    c.steps(*this);
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
