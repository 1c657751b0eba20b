// The conversion window: its folder and list of text files, the conversion
// of the marked files with its questions, cancel and failures, closing, and
// viewing and deleting text files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "batch/Savewave.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/Workspace.h"
#include "support/SampleEvents.h"

namespace quorvane::batch {
namespace {

// A file that cannot be opened reads as empty text, the same as an empty file. It is opened
// without the text flag, so "\r\n" line ends reach the checks unchanged.
QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Replaces whatever the file held. A failing ASSERT leaves this helper only; the calling test goes
// on.
void WriteText(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Works on real folders below a temporary one: data holds the event files and out receives the
// text files, which keeps what the conversion writes apart from its input.
class SavewaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    sink = std::make_shared<platform::QueuedMessageSink>();
    desktop = std::make_shared<platform::RecordingDesktop>();
    ws.messages = sink;
    ws.desktop = desktop;
    ws.ShowActivity = [this](const QString& text) { activity << text; };
    // Both paths end with a separator so that file names can be appended directly and the paths
    // compare equal to ConvertFolder().
    data = root.filePath("data") + "/";
    out = root.filePath("out") + "/";
    QDir().mkpath(data);
    QDir().mkpath(out);
    ws.CurrentFolder = data;
  }
  // An event file in the data folder, under its name on disk.
  void Event(const char* name, int number, int recordLength = 300) {
    testsupport::SynthOptions options;
    options.eventNo = number;
    options.recordLength = recordLength;
    testsupport::WriteFile((data + name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(options)));
  }
  // Marks the files as the main window does: upper-cased names.
  void Mark(const QStringList& names) {
    ws.SelectedFiles.clear();
    for (const QString& n : names) ws.SelectedFiles << n.toUpper();
    // Both lists are filled because the window looks at the marked names as well as the selected
    // ones; the test with nothing marked shows them apart.
    ws.MarkedFiles = ws.SelectedFiles;
  }
  Savewave& Open() {
    window = std::make_unique<Savewave>(ws);
    window->show();
    // The window opens on ws.CurrentFolder, which is data, so the target folder has to be moved to
    // out before anything is converted.
    window->Dir2_Change(out);
    return *window;
  }
  QStringList Listed() const {
    QStringList names;
    for (int row = 0; row < window->File1->count(); ++row) names << window->File1->item(row)->text();
    return names;
  }
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const auto& e : sink->Log()) numbers.push_back(e.number);
    return numbers;
  }

  QTemporaryDir root;
  QString data, out;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink;
  std::shared_ptr<platform::RecordingDesktop> desktop;
  std::unique_ptr<Savewave> window;
  QStringList activity;
};

TEST_F(SavewaveTest, OpensOnTheListedFolderAndListsItsTextFiles) {
  for (const char* name : {"c.Txt", "a.txt", "B.TXT", "d.dat"}) WriteText(data + name, "x");
  // Built here and not through Open(), which would move the window away from the folder whose
  // opening state is checked.
  window = std::make_unique<Savewave>(ws);
  window->show();
  auto& w = *window;
  EXPECT_EQ(w.windowTitle(), "Save as Text Files");
  EXPECT_EQ(w.ConvertFolder(), data);
  // The extension matches in any case and d.dat is left out. The order ignores case too: sorting
  // by character code would put "B.TXT" first.
  EXPECT_EQ(Listed(), (QStringList{"a.txt", "B.TXT", "c.Txt"}));
  EXPECT_EQ(w.File1->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(w.Command_Cancel->isEnabled());
  EXPECT_FALSE(w.Command_ViewFile->isEnabled());
  EXPECT_EQ(w.Command_Begin->toolTip(), "Begin Conversion");
  EXPECT_EQ(w.Label6->text(), "Original File");
  EXPECT_EQ(w.Label2->text(), "Converting to");
  EXPECT_EQ(activity.value(0), "Save as Text Files");
  // Another folder: the list follows, the folder ends with a separator.
  w.Dir2_Change(root.filePath("out"));
  // The path was given without a separator at its end, and the window added one.
  EXPECT_EQ(w.ConvertFolder(), out);
  EXPECT_TRUE(Listed().isEmpty());
  // A drive that cannot be read is reported; the folder stays.
  w.Drive2_Change(root.filePath("no such drive"));
  EXPECT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(w.ConvertFolder(), out);
  // F1 opens the window's help.
  QTest::keyClick(w.File1, Qt::Key_F1);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].context, 16);
}

TEST_F(SavewaveTest, NothingMarkedSaysSoAndAnEmptySelectionConvertsNothing) {
  // One empty entry means nothing is marked and brings message 3210. Two empty entries, set
  // further down, count as a selection that happens to hold no file, so the run ends without a
  // message or an output file.
  ws.MarkedFiles = QStringList{QString()};  // after Clear All
  auto& w = Open();
  w.Command_Begin->click();
  EXPECT_EQ(Numbers(), std::vector<int>{3210});
  ws.MarkedFiles = QStringList{QString(), QString()};  // a selection of nothing
  ws.SelectedFiles.clear();
  sink->ClearLog();
  w.Command_Begin->click();
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_TRUE(Listed().isEmpty());
}

// A file that cannot be converted says why, and the user may go on or stop.
TEST_F(SavewaveTest, ConvertsEveryMarkedFileAndSaysWhichItCouldNot) {
  Event("EV001.DTB", 1);
  Event("cal02.dtb", 2, 64);  // a calibration record, named in lower case on disk
  testsupport::WriteFile((data + "JUNK.DTB").toStdString(), "no event");
  Event("EV009.DTB", 9);
  // Mark() upper-cases the names, so "cal02.dtb" is asked for as "CAL02.DTB" and has to be found
  // whatever the case of its name on disk.
  Mark({"EV001.DTB", "cal02.dtb", "JUNK.DTB", "GONE.DTB", "EV009.DTB"});
  auto& w = Open();
  ws.events.ErrorMode = 0;
  // One answer for each of the two questions expected, first for JUNK.DTB and then for GONE.DTB;
  // both say go on.
  sink->Answer({true, true});
  w.Command_Begin->click();
  ASSERT_EQ(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[0].number, 4640);
  EXPECT_EQ(sink->Log()[0].text, "JUNK.DTB is not an event file: its header could not be read.\n\nContinue?");
  EXPECT_EQ(sink->Log()[1].number, 53);
  EXPECT_EQ(sink->Log()[1].text, "File not found\nGONE.DTB\n\nContinue?");
  // The text file takes its name from the upper-cased marked name, hence "CAL02.txt". EV009
  // follows both failures in the list, so its presence shows that the run went on after them.
  EXPECT_EQ(Listed(), (QStringList{"CAL02.txt", "EV001.txt", "EV009.txt"}));
  const QString text = ReadText(out + "EV001.txt");
  EXPECT_TRUE(text.startsWith("File          " + out + "EV001.txt\r\nEvent         001\r\n")) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains("Calibration Data"));
  EXPECT_TRUE(ReadText(out + "CAL02.txt").contains("Calibration Data"));
  EXPECT_EQ(ws.events.ErrorMode, 0);
  EXPECT_TRUE(w.Label3->text().isEmpty());
  EXPECT_TRUE(w.Label4->text().isEmpty());
  EXPECT_TRUE(w.Command_Begin->isEnabled());
  EXPECT_FALSE(w.Running());
  // The run leaves no event behind as the current one.
  EXPECT_TRUE(ws.events.Current.CurrentFileName.empty());
  // No stops the conversion there.
  for (const QString& name : Listed()) QFile::remove(out + name);
  sink->ClearLog();
  // The earlier text files are gone, so no question about replacing comes up and this single No
  // answers the failure of JUNK.DTB.
  sink->Answer({false});
  w.Command_Begin->click();
  EXPECT_EQ(sink->Log().size(), 1u);
  // JUNK.DTB is third of five. The two files before it stay converted; GONE.DTB and EV009.DTB are
  // not reached.
  EXPECT_EQ(Listed(), (QStringList{"CAL02.txt", "EV001.txt"}));
}

TEST_F(SavewaveTest, AnExistingTextFileIsReplacedOnlyAsTheUserSays) {
  // The replies to queue, the numbers of the questions they should meet in order, and whether each
  // old text file ends up replaced.
  struct Case {
    QStringList replies;
    std::vector<int> asked;
    bool first, second;  // replaced
  };
  // Question 3212 comes for an existing file, and a yes leads to 3213. Yes to 3213 also covers the
  // files after it, so two replies replace both; no to 3213 replaces this file and asks 3212 again
  // for the next. Cancel at 3213 leaves even the first file alone, though its 3212 was answered
  // yes.
  const std::vector<Case> cases = {
      {{"no", "no"}, {3212, 3212}, false, false},
      {{"yes", "yes"}, {3212, 3213}, true, true},
      {{"yes", "no", "no"}, {3212, 3213, 3212}, true, false},
      {{"cancel"}, {3212}, false, false},
      {{"yes", "cancel"}, {3212, 3213}, false, false},
  };
  Event("EV001.DTB", 1);
  Event("EV002.DTB", 2);
  Mark({"EV001.DTB", "EV002.DTB"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replies.join(",").toStdString());
    WriteText(out + "EV001.txt", "old one");
    WriteText(out + "EV002.txt", "old two");
    // A new sink for each case, so that neither log entries nor unused replies carry over. The
    // workspace must have it before the window opens.
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
    auto& w = Open();
    sink->Queue(c.replies);
    w.Command_Begin->click();
    EXPECT_EQ(Numbers(), c.asked);
    EXPECT_EQ(ReadText(out + "EV001.txt") != "old one", c.first);
    EXPECT_EQ(ReadText(out + "EV002.txt") != "old two", c.second);
    // The workspace keeps the last answer under the usual Windows button codes: 6 for Yes, 7 for
    // No, 2 for Cancel.
    EXPECT_EQ(ws.MsgAnswer, static_cast<int16_t>(c.replies.back() == "yes"      ? 6
                                                 : c.replies.back() == "no"     ? 7
                                                                                : 2));
  }
}

TEST_F(SavewaveTest, CancelDuringARecordKeepsTheFinishedFilesAndTheOneItWouldReplace) {
  Event("EV001.DTB", 1);
  Event("EV002.DTB", 2);
  Event("EV003.DTB", 3);
  Mark({"EV001.DTB", "EV002.DTB", "EV003.DTB"});
  WriteText(out + "EV002.txt", "old two");
  auto& w = Open();
  int yields = 0;
  // The conversion calls this while it works, which is the test's only chance to press Cancel
  // during a run. It waits until Label3 names the second file, so the first is already finished.
  w.SetYield([&] {
    ++yields;
    EXPECT_TRUE(w.Running());
    if (w.Label3->text().endsWith("EV002.DTB")) w.Command_Cancel->click();
  });
  // Only EV002.txt exists beforehand, so both replies belong to it: yes to replacing it, no to the
  // follow-up question.
  sink->Queue(QStringList{"yes", "no"});
  w.Command_Begin->click();
  EXPECT_GE(yields, 2);
  EXPECT_EQ(w.ConvertStopWord(), "quit");
  EXPECT_TRUE(QFile::exists(out + "EV001.txt"));
  // The old text survives although its replacement was agreed to, so the old file must not be
  // given up before the new one is complete.
  EXPECT_EQ(ReadText(out + "EV002.txt"), "old two");
  EXPECT_FALSE(QFile::exists(out + "EV003.txt"));
  // The full listing also shows that no partly written file stays in the folder.
  EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"EV001.txt", "EV002.txt"}));
  EXPECT_FALSE(w.Running());
  EXPECT_EQ(ws.events.ErrorMode, 0);
}

TEST_F(SavewaveTest, TheWindowDoesNotCloseWhileItConverts) {
  Event("EV001.DTB", 1);
  Mark({"EV001.DTB"});
  auto& w = Open();
  // Starts as true so that the check below fails if the conversion never yields and the close is
  // never tried.
  bool closedMeanwhile = true, asked = false;
  w.SetYield([&] {
    if (asked) return;  // the close box once, however often the conversion yields
    asked = true;
    w.close();
    closedMeanwhile = !w.isVisible();
  });
  w.Command_Begin->click();
  EXPECT_FALSE(closedMeanwhile);
  // The refused close gives message 3215 and nothing more: the file is still finished and the stop
  // word stays empty.
  EXPECT_EQ(Numbers(), std::vector<int>{3215});
  EXPECT_TRUE(QFile::exists(out + "EV001.txt"));
  EXPECT_TRUE(w.ConvertStopWord().isEmpty());
  w.close();
  EXPECT_FALSE(w.isVisible());
  // Once the run is over the same close succeeds, and it leaves the same stop word as Cancel does.
  EXPECT_EQ(w.ConvertStopWord(), "quit");
}

TEST_F(SavewaveTest, AFileThatCannotBeWrittenAsksWhetherToGoOn) {
  Event("EV001.DTB", 1);
  Event("EV002.DTB", 2);
  Mark({"EV001.DTB", "EV002.DTB"});
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn);
    QDir(out).removeRecursively();
    // The name is taken by a folder, so it counts as existing and brings the replace questions
    // first; writing then fails and brings 3214.
    QDir().mkpath(out + "EV001.txt");  // a folder where the text file would go
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
    auto& w = Open();
    // Yes to replacing, no to the follow-up, and the last reply decides whether the run goes on
    // after the failure.
    sink->Queue(QStringList{"yes", "no", goOn ? "yes" : "no"});
    w.Command_Begin->click();
    EXPECT_EQ(Numbers(), (std::vector<int>{3212, 3213, 3214}));
    EXPECT_TRUE(sink->Log().back().text.endsWith("\n\nContinue?"));
    EXPECT_EQ(QFile::exists(out + "EV002.txt"), goOn);
    // Saying No to 3214 sets the stop word, and EV002.DTB is not converted; going on leaves the
    // word empty.
    EXPECT_EQ(w.ConvertStopWord().isEmpty(), goOn);
  }
}

TEST_F(SavewaveTest, ViewAndDeleteTheListedTextFiles) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteText(out + name, "x");
  auto& w = Open();
  // Called directly because the button is disabled while no file is selected, and a click on a
  // disabled button does nothing. The handler still has to cope with an empty selection.
  w.Command_ViewFile_Click();
  EXPECT_EQ(Numbers(), std::vector<int>{3211});
  w.File1->setCurrentRow(1);
  EXPECT_TRUE(w.Command_ViewFile->isEnabled());
  w.Command_ViewFile->click();
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].kind, "file");
  EXPECT_TRUE(desktop->Requests()[0].args.value(0).endsWith("/out/b.txt"));
  // The desktop cannot open it: text 1628 and why.
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  sink->ClearLog();
  w.File1->setCurrentRow(2);
  // A double click takes the same way as the button. It is emitted by hand, on the third row, so
  // the request can be told from the one before.
  emit w.File1->itemDoubleClicked(w.File1->item(2));
  EXPECT_TRUE(desktop->Requests().back().args.value(0).endsWith("/out/c.txt"));
  EXPECT_EQ(Numbers(), std::vector<int>{1628});
  EXPECT_TRUE(sink->Log().front().text.contains("\n\n"));

  // Delete asks first; No keeps the files.
  sink->ClearLog();
  // Rows 0 and 2 are picked with a gap between them, so b.txt has to survive the deletion.
  w.File1->clearSelection();
  w.File1->item(0)->setSelected(true);
  w.File1->item(2)->setSelected(true);
  sink->Queue("no");
  QTest::keyClick(w.File1, Qt::Key_Delete);
  EXPECT_EQ(Numbers(), std::vector<int>{3216});
  EXPECT_EQ(Listed().size(), 3);
  sink->Queue("yes");
  // The refused attempt left the selection in place, so the same two files are offered again.
  QTest::keyClick(w.File1, Qt::Key_Delete);
  EXPECT_EQ(Listed(), QStringList{"b.txt"});

  // A file that cannot be deleted stops the deletion and is named.
  WriteText(out + "a.txt", "x");
  w.File1_KeyDown(0);  // any other key lists the folder again
  ASSERT_EQ(Listed(), (QStringList{"a.txt", "b.txt"}));
  w.File1->selectAll();
  // Removed behind the window's back: the list still shows a.txt as selected, and deleting it must
  // fail.
  QFile::remove(out + "a.txt");
  sink->ClearLog();
  sink->Queue("yes");
  // 46 is the key code for Delete, so this takes the same path as the key presses above.
  w.File1_KeyDown(46);
  ASSERT_EQ(Numbers(), (std::vector<int>{3216, 0}));
  EXPECT_TRUE(sink->Log().back().text.contains("a.txt"));
  // a.txt comes first and fails, so b.txt is not touched although it was selected and the question
  // was answered yes.
  EXPECT_TRUE(QFile::exists(out + "b.txt"));
  // The list is read again even after the failure, which drops the vanished a.txt.
  EXPECT_EQ(Listed(), QStringList{"b.txt"});
}

}  // namespace
}  // namespace quorvane::batch
