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
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <random>

#include "analysiswindow/Standardwave.h"
#include "common/Progress.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "batch/AutomaticProcessing.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "regression/RegressionAdd.h"
#include "regression/RegressionData.h"
#include "regression/RegressionFile.h"
#include "shell/Databases.h"
#include "shell/FileDateText.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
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
  bool headings = true;  // the six heading lines (a hexadecimal "A" file also its three leading ones)
  bool calDate = true;   // the calibration date ("B" files; the others hold none)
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
      o.headingBlock = f.headings;
      testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
      if (!f.calDate) spec.calDate.reset();
      const QString name = QString::fromLatin1(f.name).toUpper();
      testsupport::WriteFile(Path(f.name), name.endsWith('B') ? testsupport::WriteBinaryEvent(spec)
                                                              : testsupport::WriteHexEvent(spec, name.endsWith('A')));
    }
    shell::SettingsStore& s = *store;
    s.SaveSetting("Startup", "DefaultPath", folder);
    shell::LoadProgramSettings(s, ws.settings, ws.UserHeadings, dir.path());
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
    pageTexts = texts;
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
  QStringList pageTexts;  // every text of the page previewed last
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
  const QString heading1 = "Event: 001 | Last Calibration Date: 3/14/2026";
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
        "Event:  | Last Calibration Date: Not stored in file",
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
        "Event: 001 | Last Calibration Date: Not stored in file",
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
        "Event: 020 | Last Calibration Date: 3/14/2026",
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

// What one event shows: the window's event and calibration lines and its
// six heading boxes, the page's heading lines, number and calibration row,
// the summary row and the regression row.
struct Shown {
  QString heading;
  QStringList boxes;
  QStringList pageLines;  // the expected lines found on the page, in order
  QString pageNumber;
  QString pageCalibration;  // the value after "Calibration Date:", or empty
  QStringList summaryRow;
  QStringList regressionRow;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  const auto list = [](const QStringList& l) { return "[" + l.join(" | ").toStdString() + "]"; };
  *os << "heading " << s.heading.toStdString() << "; boxes " << list(s.boxes) << "; page lines "
      << list(s.pageLines) << "; page number " << s.pageNumber.toStdString() << "; page calibration "
      << s.pageCalibration.toStdString() << "; summary " << list(s.summaryRow) << "; regression "
      << list(s.regressionRow);
}

// The summary row and the regression row a workspace builds of `file`.
QStringList SummaryRowOf(shell::Workspace& ws, const QString& folder, const QString& file) {
  ws.CurrentFolder = folder + "/";
  ws.SelectedFiles = QStringList{file};
  ws.MarkedFiles = ws.SelectedFiles;
  ws.FilesSelected = true;
  NullProgress progress;
  summary::GenerateSummary(ws, {}, progress, nullptr);
  QStringList row;
  for (int32_t v : ws.SummaryTable.at(1)) row << QString::number(v);
  return row;
}
QStringList RegressionRowOf(shell::Workspace& ws, const QString& db, const QString& folder, const QString& file) {
  regression::CreateRegressionDatabase(db);
  const auto database = shell::Database::Open(db);
  regression::AddEventRecords(ws, database, folder, {file}, false);
  auto rs = shell::Recordset::Open(database, regression::kDataTable);
  QStringList row;
  if (rs->RecordCount() == 0) return row;
  rs->MoveFirst();
  for (const char* field : {"Shot Date", "Shot Time", "Peak Velocity", "Radial PPV", "Vertical PPV", "Transverse PPV",
                            "Vector Sum", "airblast"})
    row << rs->Field(QString::fromLatin1(field)).toString();
  return row;
}

// The order of reads. Whatever the user did just before (nothing; opened an
// event of each layout, with or without heading lines; opened a file that
// failed; changed settings in Preferences), the file opened next shows its
// own values: its event and calibration date ("Not stored in file" without
// one), its own heading lines or, when it has none, the user's own lines of
// the settings, in the window's boxes and on its page; and the summary and
// regression rows of a fresh program.
TEST_F(ActionSequences, EveryFileShowsItsOwnValuesWhateverWasReadBefore) {
  // Binary files with and without heading lines and calibration date; the
  // hexadecimal ones, which hold no date, with and without heading lines.
  std::vector<File> files = {
      {"EV001.DTB", 1, 9, 7},
      {"EV004.DTB", 4, 12, 1, 2, File::None, false, false},
      {"EV005.DTA", 5, 8, 30},
      {"EV006.DTA", 6, 8, 45, 4, File::None, false},
      {"EV007.DTE", 7, 14, 2},
      {"EV008.DTE", 8, 15, 20, 4, File::None, false},
  };
  files.push_back({"GONE.DTB", 9, 9, 9, 2, File::Deleted});
  const QStringList user = {"User line 1", "User line 2", "User line 3", "User line 4", "User line 5", "User line 6"};

  using Step = std::function<void(ActionSequences&)>;
  const auto open = [](const char* name) { return Step([name](ActionSequences& t) { t.Display(name, nullptr); }); };
  const std::pair<const char*, Step> befores[] = {
      {"nothing", [](ActionSequences&) {}},
      {"a binary file with heading lines and date", open("EV001.DTB")},
      {"a binary file without heading lines or date", open("EV004.DTB")},
      {"an A file with heading lines", open("EV005.DTA")},
      {"an A file without heading lines", open("EV006.DTA")},
      {"an E file with heading lines", open("EV007.DTE")},
      {"an E file without heading lines", open("EV008.DTE")},
      {"a file that failed, looked at anyway",
       [](ActionSequences& t) {
         t.sink->Queue("yes");
         t.Display("GONE.DTB", nullptr);
       }},
      {"the peaks and the channel order changed in Preferences from the plot",
       [](ActionSequences& t) {
         t.windows["Preferences"] = [](QDialog& d) {
           if (auto* box = d.findChild<QCheckBox*>("Check4")) box->setChecked(!box->isChecked());
           if (auto* list = d.findChild<QListWidget*>("List1")) list->setCurrentRow(0);
           if (auto* down = d.findChild<QPushButton*>("Command2")) down->click();
           d.reject();
         };
         t.Display("EV001.DTB", [](analysiswindow::Standardwave& w) { w.MenuItem("Menu_PopUpColors")->trigger(); });
         t.windows.erase("Preferences");
       }},
  };

  // What a file holds, read on its own.
  const auto own = [&](const File& f) {
    eventfile::EventWorkspace alone;
    alone.Current.EventFileName = Path(f.name);
    alone.Current.CurrentFileName = f.name;
    eventfile::ReadEvent(alone, eventfile::ReaderEnvironment{});
    return alone.Current;
  };

  std::map<std::string, std::pair<QStringList, QStringList>> freshRows;
  int k = 0;
  for (const auto& [what, before] : befores) {
    Begin(++k);
    for (int n = 0; n < 6; ++n) store->SaveSetting("Startup", QStringLiteral("Heading%1").arg(n + 1), user[n]);
    List(files);
    for (const File& f : files) {
      if (f.damage != File::None) continue;
      SCOPED_TRACE(std::string(what) + ", then " + f.name);
      before(*this);
      const eventfile::CurrentEvent file = own(f);
      const bool ownLines = std::any_of(file.EventComments.begin(), file.EventComments.end(),
                                        [](const std::string& line) { return !line.empty(); });
      ASSERT_EQ(ownLines, f.headings);
      Shown expected;
      expected.heading = QStringLiteral("Event: %1 | Last Calibration Date: %2")
                             .arg(QString::fromStdString(file.EventNumber),
                                  file.CalibrationDate.empty()
                                      ? QStringLiteral("Not stored in file")
                                      : shell::ShortDateOfFile(file.CalibrationDate)
                                            .value_or(QString::fromStdString(file.CalibrationDate)));
      for (int n = 0; n < 6; ++n)
        expected.boxes << (ownLines ? QString::fromStdString(Cp1252ToUtf8(file.EventComments[static_cast<size_t>(n)]))
                                    : user[n]);
      for (const QString& line : expected.boxes)
        if (!line.isEmpty()) expected.pageLines << line;
      expected.pageNumber = QString::fromStdString(file.EventNumber);
      expected.pageCalibration = f.calDate && QString(f.name).endsWith('B') ? "3/14/2026" : "";
      const QString databases = QStringLiteral("%1-%2").arg(k).arg(f.number);
      // The rows of a fresh program with the same settings.
      const std::string fresher = f.name + std::to_string(ws.settings.Startup.IncludeOtherPeaks);
      if (!freshRows.contains(fresher)) {
        shell::Workspace fresh;
        fresh.messages = sink;
        fresh.settings = ws.settings;
        freshRows[fresher] = {SummaryRowOf(fresh, folder, f.name),
                             RegressionRowOf(fresh, dir.filePath("fresh" + databases + ".REG"), folder, f.name)};
      }
      std::tie(expected.summaryRow, expected.regressionRow) = freshRows[fresher];

      Shown shown;
      seen = {};
      pageTexts.clear();
      Display(f.name, [&](analysiswindow::Standardwave& w) {
        for (QLineEdit* box : w.Text1) shown.boxes << box->text();
        Click(w, "Command_Preview");
      });
      shown.heading = seen.heading;
      for (const QString& line : expected.pageLines)
        if (pageTexts.contains(line)) shown.pageLines << line;
      shown.pageNumber = seen.pageNumber;
      shown.pageCalibration = After(pageTexts, "Calibration Date:");
      shown.summaryRow = SummaryRowOf(ws, folder, f.name);
      shown.regressionRow = RegressionRowOf(ws, dir.filePath("blasts" + databases + ".REG"), folder, f.name);
      EXPECT_EQ(shown, expected);
      EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join(" | ").toStdString();
    }
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
