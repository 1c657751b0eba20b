// A spreadsheet export's workbook: saved in the user's export folder and
// handed to the desktop's spreadsheet program, with a message naming the
// file when no program opens it and a message when it cannot be saved.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/spreadsheet/SheetModel.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"
#include "support/ListMessageSink.h"
#include "support/XlsxReader.h"

namespace quorvane::shell {
namespace {

class WorkbooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.SpreadsheetFolder = dir.filePath("Exports");
    sheet.SetText(1, 1, "Quarry");
  }
  QTemporaryDir dir;
  Workspace ws;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  platform::SheetModel sheet;
};

TEST_F(WorkbooksTest, SavesANewWorkbookInTheExportFolderAndOpensIt) {
  const QString first = ShowWorkbook(ws, sheet, "Waveform", nullptr);
  const QString second = ShowWorkbook(ws, sheet, "Waveform", nullptr);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(ws.SpreadsheetFolder).absolutePath());
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith("Waveform-"));
  EXPECT_EQ(testsupport::ReadXlsx(first).Text(1, 1), "Quarry");
  ASSERT_EQ(desktop->Requests().size(), 2u);
  EXPECT_EQ(desktop->Requests()[0].kind, "file");
  EXPECT_EQ(desktop->Requests()[0].args, QStringList{first});
  EXPECT_TRUE(sink->messages.isEmpty());
  // The next start clears them; the word processor's documents in the same
  // folder stay.
  const QString document = QDir(ws.SpreadsheetFolder).filePath("Report.odt");
  QFile odt(document);
  ASSERT_TRUE(odt.open(QIODevice::WriteOnly));
  odt.close();
  ClearEarlierWorkbooks(ws);
  EXPECT_FALSE(QFile::exists(first));
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_TRUE(QFile::exists(document));
}

// Workbooks and documents share one folder: the one set for the run, else
// the program folder's "Exports".
TEST_F(WorkbooksTest, OneExportFolderForWorkbooksAndDocuments) {
  EXPECT_EQ(ExportsFolder(ws), ws.SpreadsheetFolder);
  ws.SpreadsheetFolder.clear();
  ws.ProgramFolder = dir.filePath("user");
  EXPECT_EQ(ExportsFolder(ws), QDir(dir.filePath("user")).filePath("Exports"));
  const QString path = ShowWorkbook(ws, sheet, "FFT", nullptr);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.filePath("user/Exports")).absolutePath());
}

TEST_F(WorkbooksTest, NoProgramForTheWorkbookSaysWhereItWasSaved) {
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  const QString path = ShowWorkbook(ws, sheet, "FFT", nullptr);
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(QFile::exists(path));
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].startsWith("The workbook was saved as " + path)) << sink->messages[0].toStdString();
}

// The desktop answers after the call: a workbook that no spreadsheet
// program opened says so then, naming the file and the kind of program.
TEST_F(WorkbooksTest, AWorkbookNoSpreadsheetProgramOpenedIsReportedWhenTheDesktopAnswers) {
  const QString path = ShowWorkbook(ws, sheet, "FileReviewList", nullptr);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_TRUE(sink->messages.isEmpty());
  desktop->Requests()[0].later("the application could not open it");
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0], "The workbook was saved as " + path +
                                   ", but no spreadsheet program opened it (the application could not open it).");
}

// Nobody could have seen a workbook that no program opened: it stays where
// the message says, at the next start too, whether the desktop said so at
// once or later. One a program opened goes as before.
TEST_F(WorkbooksTest, AWorkbookNoProgramOpenedStaysAtTheNextStart) {
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  const QString refused = ShowWorkbook(ws, sheet, "FFT", nullptr);
  desktop->answer = nullptr;
  const QString failedLater = ShowWorkbook(ws, sheet, "FFT", nullptr);
  desktop->Requests().back().later("the application could not open it");
  const QString opened = ShowWorkbook(ws, sheet, "FFT", nullptr);
  ASSERT_EQ(sink->messages.size(), 2);
  EXPECT_TRUE(sink->messages[0].startsWith("The workbook was saved as " + refused));
  EXPECT_TRUE(sink->messages[1].startsWith("The workbook was saved as " + failedLater));
  ClearEarlierWorkbooks(ws);
  EXPECT_TRUE(QFile::exists(refused));
  EXPECT_TRUE(QFile::exists(failedLater));
  EXPECT_FALSE(QFile::exists(opened));
  EXPECT_EQ(testsupport::ReadXlsx(refused).Text(1, 1), "Quarry");
}

// A workbook the user saved in place from the spreadsheet program is the
// user's: the next start keeps it, and removes the one nobody changed.
TEST_F(WorkbooksTest, AWorkbookTheUserSavedInPlaceStaysAtTheNextStart) {
  const QString saved = ShowWorkbook(ws, sheet, "FileReviewList", nullptr);
  const QString untouched = ShowWorkbook(ws, sheet, "FileReviewList", nullptr);
  platform::SheetModel edited;
  edited.SetText(1, 1, "Quarry, checked");
  ASSERT_TRUE(edited.Write(saved));
  ClearEarlierWorkbooks(ws);
  EXPECT_TRUE(QFile::exists(saved));
  EXPECT_EQ(testsupport::ReadXlsx(saved).Text(1, 1), "Quarry, checked");
  EXPECT_FALSE(QFile::exists(untouched));
  ClearEarlierWorkbooks(ws);
  EXPECT_TRUE(QFile::exists(saved));
}

TEST_F(WorkbooksTest, AFolderThatCannotBeMadeGivesAMessageAndOpensNothing) {
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ws.SpreadsheetFolder = dir.filePath("file/Exports");
  EXPECT_TRUE(ShowWorkbook(ws, sheet, "FFT", nullptr).isEmpty());
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].startsWith("The workbook could not be saved: ")) << sink->messages[0].toStdString();
  EXPECT_TRUE(desktop->Requests().empty());
}

}  // namespace
}  // namespace quorvane::shell
