// The analysis window's spreadsheet export: the workbook saved and opened
// at a normal end and after a writer's error, nothing after Cancel, the
// progress frame, the cancel word and the pointer afterwards.
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

#include "analysisoutput/ExcelCommand.h"
#include "analysisoutput/OutputCommands.h"
#include "analysiswindow/ViewProcedures.h"
#include "analysiswindow/WindowFixture.h"
#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Workbooks.h"
#include "support/XlsxReader.h"

namespace quorvane::analysisoutput {
namespace {

using analysiswindow::testing::WindowTest;

// Runs the spreadsheet export on a real analysis window and judges it by what is left behind:
// workbooks in the export folder, files handed to the recording desktop, messages, the progress
// frame and the pointer. Each test opens a window, sets the sample range or mode in the shared
// workspace, then starts the export directly or through its button or menu handler. Where
// something must happen in mid-export, the test replaces the window's yield hook and acts from
// inside it. The commands go into the catalog and the folder is set before any window opens.
class ExcelCommandTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallOutputCommands(catalog);
    ws.SpreadsheetFolder = dir.filePath("Exports");
  }
  // Gives bare file names, not paths. A folder that does not exist yields an empty list, so a test
  // can expect no workbook even if the folder was never created.
  QStringList Workbooks() const { return QDir(ws.SpreadsheetFolder).entryList({"*.xlsx"}, QDir::Files); }
  QStringList Opened() const {
    QStringList files;
    for (const auto& r : desktop->Requests())
      if (r.kind == "file") files << r.args;
    return files;
  }
};

TEST_F(ExcelCommandTest, TheButtonWritesTheModesSheetAndOpensTheWorkbook) {
  Open(0);
  ws.events.Current.LeftSample = 100;
  ws.events.Current.RightSample = 140;
  ASSERT_TRUE(window->Procedures().Command_Excel_Click);
  window->Procedures().Command_Excel_Click();
  ASSERT_EQ(Opened().size(), 1);
  const auto sheet = testsupport::ReadXlsx(Opened()[0]);
  ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
  EXPECT_EQ(sheet.Text(24, 1), "Sample Time");
  // At returns a pointer that is null for a cell not in the sheet, so it is asserted before the
  // lines below dereference it.
  ASSERT_TRUE(sheet.At(25, 1));
  // The time counts from the start of the record, not from the left edge: sample 100 gives 100 /
  // SampleRate, not 0.
  EXPECT_DOUBLE_EQ(sheet.At(25, 1)->number, 100.0 / ws.events.Current.SampleRate);
  EXPECT_EQ(sheet.At(25, 1)->numberFormat, "0.0000000");
  EXPECT_TRUE(sheet.At(24, 1)->bold);
  EXPECT_EQ(sheet.Text(65, 1), "");
  // The range is 140 - 100 = 40 samples wide and 25 + 40 = 65, with the heading expected one row
  // lower. These row numbers belong to the edges set above and need checking if those change.
  EXPECT_EQ(sheet.Text(66, 1), "Calibration Data");
  EXPECT_FALSE(Find<QGroupBox>("FrameMessage")->isVisible());
  EXPECT_FALSE(platform::BusyPointerShown());
  EXPECT_TRUE(Messages().isEmpty());
  // The menu entry does the same: a second workbook of its own.
  window->Procedures().Menu_Options_Excel_Click();
  EXPECT_EQ(Opened().size(), 2);
  EXPECT_EQ(Workbooks().size(), 2);
}

TEST_F(ExcelCommandTest, CancelWritesAndOpensNothingAndClearsTheCancelWord) {
  Open(0);
  ws.events.Current.LeftSample = 0;
  ws.events.Current.RightSample = 2000;
  int yields = 0;
  bool frameShown = false;
  window->yield = [&] {
    // Latched, because the frame is hidden again by the time the export returns.
    frameShown = frameShown || Find<QGroupBox>("FrameMessage")->isVisible();
    // The equality makes the click happen once, on the twelfth yield.
    if (++yields == 12) Find<QPushButton>("Command_CancelFrame")->click();
  };
  ExcelAnalysis(*window);
  EXPECT_TRUE(frameShown);
  EXPECT_EQ(Find<QGroupBox>("FrameMessage")->title(), "Writing to Excel");
  // At most 19 yields means the export stops within seven yields of the click, instead of running
  // through the range.
  EXPECT_LT(yields, 20);
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_TRUE(Workbooks().isEmpty());
  EXPECT_FALSE(Find<QGroupBox>("FrameMessage")->isVisible());
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(ExcelCommandTest, AWritersErrorIsShownThenTheWorkbookWithTheRowsWrittenSoFar) {
  Open(0);
  // A window past the recorded samples: the rows stop at the last sample.
  const int bound = ws.events.Current.SampleBound;
  // Row 25 holds sample bound - 5, so the last sample, bound, lands in row 25 + 5 = 30 and row 31
  // would be the first one past the record.
  ws.events.Current.LeftSample = bound - 5;
  ws.events.Current.RightSample = bound + 5;
  ExcelAnalysis(*window);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QString::fromStdString(ErrorDescription(kErrSubscript))))
      << Messages()[0].toStdString();
  ASSERT_EQ(Opened().size(), 1);
  const auto sheet = testsupport::ReadXlsx(Opened()[0]);
  ASSERT_TRUE(sheet.At(30, 1));
  EXPECT_FALSE(sheet.At(30, 1)->blank);
  // A cell that was never written and one written blank both count as no row; the null test has to
  // come first.
  EXPECT_TRUE(sheet.At(31, 1) == nullptr || sheet.At(31, 1)->blank);
  EXPECT_FALSE(Find<QGroupBox>("FrameMessage")->isVisible());
  EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(ExcelCommandTest, ASecondExportWhileOneRunsIsRefusedAndTheCommandsAreDisabled) {
  Open(0);
  ws.events.Current.LeftSample = 0;
  ws.events.Current.RightSample = 200;
  QWidget* button = window->Control("Command_Excel");
  ASSERT_TRUE(button);
  // Without this, a button that was disabled from the start would pass the check made during the
  // export.
  ASSERT_TRUE(button->isEnabled());
  bool disabledMeanwhile = false;
  int yields = 0;
  window->yield = [&] {
    // Acting on the twentieth yield alone also keeps the inner call from starting further exports,
    // should it yield through this same hook.
    if (++yields != 20) return;
    disabledMeanwhile = !button->isEnabled() && !window->MenuItem("Menu_Options_Excel")->isEnabled();
    ExcelAnalysis(*window);  // the click of a second export
  };
  ExcelAnalysis(*window);
  // Also fails if the export yields fewer than 20 times, so the refusal below cannot pass
  // untested.
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_EQ(Opened().size(), 1);
  EXPECT_EQ(Workbooks().size(), 1);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(window->MenuItem("Menu_Options_Excel")->isEnabled());
}

TEST_F(ExcelCommandTest, AWorkbookThatCannotBeSavedGivesAMessageAndOpensNothing) {
  Open(0);
  // The export folder's place is taken by a file.
  QFile blocker(dir.filePath("Blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A folder cannot be created beneath a plain file, so saving fails on any platform without
  // changing permissions.
  ws.SpreadsheetFolder = dir.filePath("Blocked/Exports");
  ExcelAnalysis(*window);
  EXPECT_TRUE(Opened().isEmpty());
  ASSERT_EQ(Messages().size(), 1);
  // Compares only the text before the first percent sign, where the placeholder begins: "Failed:
  // %1" would be cut to "Failed: ".
  EXPECT_TRUE(Messages()[0].startsWith(ws.Text(shell::kTextWorkbookNotSaved).section('%', 0, 0)))
      << Messages()[0].toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.xlsx", "*.part"}, QDir::Files).isEmpty());
  EXPECT_FALSE(Find<QGroupBox>("FrameMessage")->isVisible());
  EXPECT_FALSE(platform::BusyPointerShown());
}

TEST_F(ExcelCommandTest, AModeWithoutASheetShowsAnEmptyWorkbook) {
  Open(0);
  // Changed after opening, so the window is one for mode 0 while the export meets mode 60.
  ws.ProcessType = 60;
  ExcelAnalysis(*window);
  ASSERT_EQ(Opened().size(), 1);
  const auto sheet = testsupport::ReadXlsx(Opened()[0]);
  // Checked apart from the cells, since a file that could not be read might also show none.
  EXPECT_TRUE(sheet.ok);
  EXPECT_TRUE(sheet.cells.empty());
}

TEST_F(ExcelCommandTest, NoProgramForTheWorkbookNamesTheSavedFile) {
  Open(0);
  // The desktop refuses every request, as if no program were there for the file; the workbook must
  // stay on disk all the same.
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  ExcelAnalysis(*window);
  ASSERT_EQ(Workbooks().size(), 1);
  ASSERT_EQ(Messages().size(), 1);
  // The bare name is found whether the message shows it alone or within a full path.
  EXPECT_TRUE(Messages()[0].contains(Workbooks()[0])) << Messages()[0].toStdString();
}

}  // namespace
}  // namespace quorvane::analysisoutput
