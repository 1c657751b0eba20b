// One verdict on every file wherever the program lists or picks it: an
// event, a damaged event (its wave data cut short, also with the trailers a
// download writes behind it) or not an event file (random bytes, an empty
// file, a header cut short). The main list, the comparison's picker, the
// thumbnails, the summary review, the transfer function's pick and
// `quorvane-inspect list` each give the same one; a damaged file's words
// name the end the main list names, and a file that is no event file
// shows no date and no value and cannot be picked.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>
#include <random>

#include "common/NumberFormat.h"
#include "comparison/Get_Wave2.h"
#include "eventfile/EventVerdict.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "program/ProgramParts.h"
#include "shell/Environments.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "summary/Reviewsummary.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "transfer/Get_Transfer.h"

namespace quorvane {
namespace {

using eventfile::FileVerdict;

// What a list or a pick made of one file: its verdict, and for a damaged
// event the words that say where its wave data ends.
struct Seen {
  FileVerdict verdict = FileVerdict::NotAnEvent;
  QString note;
};

const char* Name(FileVerdict v) {
  switch (v) {
    case FileVerdict::Event: return "event";
    case FileVerdict::Damaged: return "damaged";
    case FileVerdict::NotAnEvent: return "not an event file";
  }
  return "no verdict";
}

struct FileCase {
  const char* what;
  QString file;
  FileVerdict verdict;
};

class Verdicts : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    folder = QDir(dir.path()).filePath("events");
    QDir().mkpath(folder);
    ws.CurrentFolder = folder + "/";
    ws.ComparePath = ws.CurrentFolder;

    testsupport::SynthOptions o;
    o.recordLength = 1024;  // 1024 samples a second
    const std::string whole = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 256);
    Write("EV001.DTB", whole);
    Write("EV020.DTB", cut);
    // Exactly what a download writes behind a record.
    Write("EV021.DTB", cut + "\r\n#CalDate12/31/2005\r\n");
    Write("RANDOM.DTE", noise);
    Write("RAND3.DTA", noise.substr(0, 3000));
    Write("EMPTY.DTB", "");
    Write("SHORT.DTB", whole.substr(0, whole.find('#') + 20));

    // Where the cut record's wave data ends, as the list says it.
    const eventfile::FileJudgement damaged = eventfile::JudgeEventFile(
        QDir(folder).filePath("EV020.DTB").toStdString(), "EV020.DTB", shell::ReaderEnvironmentOf(ws));
    ASSERT_EQ(damaged.verdict, FileVerdict::Damaged);
    end = QString::fromStdString(FormatNumber(
              static_cast<double>(damaged.event.WaveDataEnd) / damaged.event.SampleRate, "0.00")) +
          " s";
  }
  void Write(const QString& name, const std::string& bytes) {
    testsupport::WriteFile(QDir(folder).filePath(name).toStdString(), bytes);
  }
  std::unique_ptr<mainwindow::MainForm> OpenMain(const QString& view) {
    store->SaveSetting("Startup", "DefaultPath", folder);
    store->SaveSetting("Startup", "ViewType", view);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    auto form = std::make_unique<mainwindow::MainForm>(ws, *store);
    program::InstallProgramParts(ws, *store, form.get());
    form->resize(1000, 700);
    form->show();
    return form;
  }
  int LastMessage() const { return sink->Log().empty() ? 0 : sink->Log().back().number; }

  QTemporaryDir dir;
  QString folder;
  QString end;  // "1.16 s"
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
};

TEST_F(Verdicts, EveryListAndPickGivesEachFileTheVerdictOfTheMainList) {
  const FileCase files[] = {
      {"an event", "EV001.DTB", FileVerdict::Event},
      {"a damaged event", "EV020.DTB", FileVerdict::Damaged},
      {"a damaged event with the trailers of a download", "EV021.DTB", FileVerdict::Damaged},
      {"random bytes", "RANDOM.DTE", FileVerdict::NotAnEvent},
      {"random bytes, hexadecimal", "RAND3.DTA", FileVerdict::NotAnEvent},
      {"an empty file", "EMPTY.DTB", FileVerdict::NotAnEvent},
      {"a header cut short", "SHORT.DTB", FileVerdict::NotAnEvent},
  };
  std::map<QString, std::map<QString, Seen>> seen;  // surface -> file -> what it showed

  // The main list, then its thumbnails.
  {
    auto main = OpenMain("List");
    for (const mainwindow::FileRow& row : main->ReviewList().Rows()) {
      Seen s;
      s.verdict = row.kind == mainwindow::RowKind::Failed    ? FileVerdict::NotAnEvent
                  : row.kind == mainwindow::RowKind::Damaged ? FileVerdict::Damaged
                                                             : FileVerdict::Event;
      if (s.verdict == FileVerdict::NotAnEvent) {
        EXPECT_EQ(row.Col[mainwindow::Col_Date] + row.Col[mainwindow::Col_PPVInch] + row.Col[mainwindow::Col_Air], "")
            << row.Col[mainwindow::Col_FileName].toStdString();
      }
      if (s.verdict == FileVerdict::Damaged) s.note = row.Col[mainwindow::Col_Comments];
      seen["main list"][row.Col[mainwindow::Col_FileName]] = s;
    }
    main->Action("Menu_View_Thumbnails")->trigger();
    for (const auto& cell : main->ThumbnailCells()) {
      if (cell.file.isEmpty()) continue;
      using Kind = mainwindow::MainForm::ThumbnailCell::Kind;
      Seen s;
      s.verdict = cell.kind == Kind::NotAnEvent ? FileVerdict::NotAnEvent
                  : cell.kind == Kind::Damaged  ? FileVerdict::Damaged
                  : cell.kind == Kind::Event    ? FileVerdict::Event
                                                : FileVerdict(-1);
      s.note = cell.note;
      // No date on a file that is no event file: its name alone.
      if (cell.kind == Kind::NotAnEvent) {
        EXPECT_EQ(cell.title, cell.file.left(cell.file.size() - 4) + "   ") << cell.file.toStdString();
      }
      seen["thumbnails"][cell.file] = s;
    }
  }
  EXPECT_TRUE(sink->Log().empty()) << "the lists say nothing in boxes: " << sink->Log().front().text.toStdString();

  // The comparison's picker: its rows, then a pick of each file.
  ws.events.Current.SampleRate = 1024;
  ws.events.Current.RecordLength = 1024;
  ws.events.Current.SampleBound = 1024 + 562;
  {
    comparison::Get_Wave2 picker(ws);
    QTableWidget* grid = picker.MSFlexGrid1;
    for (int r = 0; r < grid->rowCount(); ++r) {
      const QString name = grid->item(r, 0)->data(Qt::UserRole).toString().toUpper();
      Seen s;
      s.verdict = grid->item(r, 1)->text() == ws.Text(eventfile::kTextNotAnEventFile) ? FileVerdict::NotAnEvent
                  : grid->item(r, 0)->toolTip().isEmpty()                             ? FileVerdict::Event
                                                                                      : FileVerdict::Damaged;
      if (s.verdict == FileVerdict::NotAnEvent) {
        for (int c = 2; c < grid->columnCount(); ++c)
          EXPECT_EQ(grid->item(r, c)->text(), "") << name.toStdString() << " column " << c;
      }
      if (s.verdict == FileVerdict::Damaged) s.note = grid->item(r, 0)->toolTip();
      seen["comparison picker"][name] = s;
    }
  }
  for (const FileCase& f : files) {
    sink->ClearLog();
    ws.CompareFileName.clear();
    comparison::Get_Wave2 picker(ws);
    int row = -1;
    for (int r = 0; r < picker.MSFlexGrid1->rowCount(); ++r)
      if (picker.MSFlexGrid1->item(r, 0)->data(Qt::UserRole).toString() == f.file) row = r;
    ASSERT_GE(row, 0) << f.file.toStdString();
    picker.MSFlexGrid1_DblClick(row);
    Seen s;
    s.verdict = LastMessage() == 4640 ? FileVerdict::NotAnEvent
                : LastMessage() == 4641 ? FileVerdict::Damaged
                : ws.CompareFileName == f.file ? FileVerdict::Event
                                               : FileVerdict(-1);
    if (s.verdict == FileVerdict::Damaged) s.note = sink->Log().back().text;
    // A refused pick leaves the window open for another.
    if (s.verdict != FileVerdict::Event) {
      EXPECT_EQ(picker.result(), 0) << f.file.toStdString();
    }
    seen["comparison pick"][f.file] = s;
  }

  // The summary review of every file, marked or not.
  {
    ws.SelectedFiles.clear();
    for (const FileCase& f : files) ws.SelectedFiles << f.file;
    ws.FilesSelected = true;
    NullProgress progress;
    ASSERT_EQ(summary::GenerateSummary(ws, {}, progress, nullptr), summary::BuildOutcome::Built);
    summary::Reviewsummary review(ws, *store);
    const QAbstractItemModel* model = review.MSFlexGrid1->model();
    for (int i = 0; i < static_cast<int>(std::size(files)); ++i) {
      // Entry i + 1 shows its rows 3i and 3i + 1 below the captions.
      const QModelIndex first = model->index(3 * i, 1), second = model->index(3 * i + 1, 1);
      const QString name = files[i].file.left(files[i].file.size() - 4);
      ASSERT_EQ(model->index(3 * i, 0).data().toString(), name);
      Seen s;
      const QString tip = model->index(3 * i, 0).data(Qt::ToolTipRole).toString();
      s.verdict = first.data().toString() == "Bad" ? FileVerdict::NotAnEvent
                  : tip.isEmpty()                  ? FileVerdict::Event
                                                   : FileVerdict::Damaged;
      if (s.verdict == FileVerdict::NotAnEvent) {
        EXPECT_EQ(model->index(3 * i, 2).data().toString(), "") << "no date for " << name.toStdString();
      }
      if (s.verdict == FileVerdict::Damaged) {
        s.note = second.data().toString();
        EXPECT_EQ(s.note, tip);
      }
      seen["summary review"][files[i].file] = s;
    }
  }

  // The transfer function's pick.
  for (const FileCase& f : files) {
    sink->ClearLog();
    transfer::Get_Transfer pick(ws, *store);
    const auto found = pick.File1->findItems(f.file, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << f.file.toStdString();
    pick.File1->setCurrentItem(found[0]);
    pick.File1_DblClick();
    Seen s;
    s.verdict = LastMessage() == 4640 ? FileVerdict::NotAnEvent
                : LastMessage() == 4642 ? FileVerdict::Damaged
                : sink->Log().empty() && pick.File_Name[0]->text() == f.file ? FileVerdict::Event
                                                                             : FileVerdict(-1);
    if (s.verdict == FileVerdict::Damaged) s.note = sink->Log().back().text;
    if (s.verdict != FileVerdict::Event) {
      EXPECT_EQ(ws.transfer.TransferFileNames[0], "") << f.file.toStdString();
    }
    seen["transfer pick"][f.file] = s;
  }

  // The check tool's list.
  {
    QProcess inspect;
    inspect.start(QStringLiteral(QUORVANE_INSPECT), {QStringLiteral("list"), folder});
    ASSERT_TRUE(inspect.waitForFinished(60000));
    for (const QString& line : QString::fromUtf8(inspect.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      Seen s;
      s.verdict = line.contains("not an event file") ? FileVerdict::NotAnEvent
                  : line.contains("damaged event")   ? FileVerdict::Damaged
                                                     : FileVerdict::Event;
      if (s.verdict == FileVerdict::Damaged) s.note = line;
      seen["inspect list"][line.section(' ', 0, 0)] = s;
    }
  }

  // Every surface names the end the main list names; the cut record's is
  // where its wave data ends, with or without the download's trailers.
  const auto endOf = [](const QString& note) {
    static const QRegularExpression seconds(QStringLiteral("\\d+\\.\\d\\d s"));
    return seconds.match(note).captured(0);
  };
  EXPECT_EQ(endOf(seen["main list"]["EV020.DTB"].note), end);
  EXPECT_EQ(endOf(seen["main list"]["EV021.DTB"].note), end);
  for (const auto& [surface, shown] : seen) {
    for (const FileCase& f : files) {
      SCOPED_TRACE(surface.toStdString() + ": " + f.what);
      const auto it = shown.find(f.file);
      ASSERT_NE(it, shown.end()) << f.file.toStdString() << " is not listed";
      EXPECT_STREQ(Name(it->second.verdict), Name(f.verdict));
      if (f.verdict == FileVerdict::Damaged) {
        const QString listed = endOf(seen["main list"][f.file].note);
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(endOf(it->second.note), listed) << it->second.note.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
