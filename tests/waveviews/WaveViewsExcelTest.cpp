// The Excel button in the displacement, acceleration and ponderation views:
// the workbook holds the sheet of the wave the view computed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "analysisoutput/OutputCommands.h"
#include "analysiswindow/WindowFixture.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "support/XlsxReader.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::waveviews {
namespace {

// Opens the analysis window with the output commands and the views installed, then reads back the
// workbook that a click on the Excel button handed to the desktop.
class WaveViewsExcel : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.CurrentFolder = dir.path() + "/";
    ws.SpreadsheetFolder = dir.filePath("Exports");
    // The catalog is filled before a test calls Open, so the window finds the commands and views
    // it needs.
    analysisoutput::InstallOutputCommands(catalog);
    spectrumviews::InstallSpectrumViews(catalog);
    InstallWaveViews(catalog);
  }
  // The workbook the last click opened.
  testsupport::XlsxSheet LastWorkbook() const {
    // Later requests overwrite earlier ones, so after several clicks in one test the newest
    // workbook is read. Requests of another kind, or without arguments, are passed over.
    QString path;
    for (const auto& r : desktop->Requests())
      if (r.kind == "file" && !r.args.isEmpty()) path = r.args.last();
    return testsupport::ReadXlsx(path);
  }
};

TEST_F(WaveViewsExcel, EachViewWritesTheSheetOfItsWave) {
  struct Case {
    const char* menu;
    int16_t mode;
    // Samples start on the row below it: row 25 for displacement and acceleration, row 26 for
    // ponderation.
    int unitRow;  // the row of "Sample Time"
    const char* unit;  // column B of that row
    bool millimetres;  // column C is column B × 25.4
  } cases[] = {
      {"Menu_Analyses_Displacement", 3, 24, "        In", true},
      {"Menu_Analyses_Acceleration", 4, 24, "      g's", false},
      {"Menu_Analyses_Ponderation", 10, 25, "in/s", true},
  };
  for (const Case& c : cases) {
    // The previous window is closed before the next opens, so the three views do not build on each
    // other's window.
    window.reset();
    Open();
    Item(c.menu)->trigger();
    ASSERT_EQ(ws.ProcessType, c.mode) << c.menu;
    ASSERT_TRUE(Find("Command_Excel")->isEnabled()) << c.menu;
    Find<QToolButton>("Command_Excel")->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    const testsupport::XlsxSheet sheet = LastWorkbook();
    ASSERT_TRUE(sheet.ok) << c.menu;
    EXPECT_EQ(sheet.Text(c.unitRow, 1), "Sample Time") << c.menu;
    EXPECT_EQ(sheet.Text(c.unitRow, 2), c.unit) << c.menu;
    // The first sample row: the window's first sample of the view's wave.
    const int first = c.unitRow + 1;
    // Read after the view was chosen, so it is the window edge the sheet was written from.
    const int32_t left = ws.events.Current.LeftSample;
    ASSERT_TRUE(sheet.At(first, 2)) << c.menu;
    EXPECT_DOUBLE_EQ(sheet.At(first, 1)->number, static_cast<double>(left) / ws.events.Current.SampleRate);
    // The wave is held in single precision; widening it to double loses nothing, so the cell must
    // hold that very value and not a rounded display text.
    EXPECT_DOUBLE_EQ(sheet.At(first, 2)->number, static_cast<double>(ws.analysis.AnalysisData(0, left))) << c.menu;
    if (c.millimetres) {
      ASSERT_TRUE(sheet.At(first, 3));
      EXPECT_DOUBLE_EQ(sheet.At(first, 3)->number, ws.analysis.AnalysisData(0, left) * 25.4) << c.menu;
    }
    // One row per sample of the window.
    const int32_t n = ws.events.Current.RightSample - left;
    EXPECT_TRUE(sheet.At(first + n - 1, 1)) << c.menu;
    EXPECT_FALSE(sheet.At(first + n, 1) && !sheet.At(first + n, 1)->blank) << c.menu;
  }
}

// The spectrum sheet has one row per whole hertz, while the wave sheet has one row per sample, so
// the second index into AnalysisData is a frequency in the first half and a sample in the second.
TEST_F(WaveViewsExcel, TheResponseViewsWriteTheirSpectraAndTheirWave) {
  // Both values are set before the window opens and come back in the sheet's heading lines, as 5%
  // and 8 Hz.
  ws.settings.Analysis.Damping = 5;
  ws.settings.Analysis.ResponseFrequency = 8;
  Open();
  Item("Menu_Analyses_Response")->trigger();
  Find<QPushButton>("Command_AcceptDamping")->click();
  ASSERT_EQ(ws.ProcessType, 5);
  const int low = window->LowHz->text().toInt(), high = window->UpHz->text().toInt();
  // Without a real range the loop below could pass without comparing a row.
  ASSERT_LT(low, high);
  Find<QToolButton>("Command_Excel")->click();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
  testsupport::XlsxSheet sheet = LastWorkbook();
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.Text(23, 1), "Pseudo Response Spectra Data File");
  EXPECT_EQ(sheet.Text(24, 1), "Damping Value = 5%");
  for (int f = low; f <= high; ++f) {
    // The lowest frequency stands on row 27. With limits of 2 and 10 the last would be row 35, and
    // row 36 has to be empty.
    const int row = 27 + f - low;
    ASSERT_TRUE(sheet.At(row, 2)) << f;
    EXPECT_DOUBLE_EQ(sheet.At(row, 1)->number, f);
    EXPECT_DOUBLE_EQ(sheet.At(row, 2)->number, static_cast<double>(ws.analysis.AnalysisData(0, f))) << f;
  }
  EXPECT_FALSE(sheet.At(28 + high - low, 1) && !sheet.At(28 + high - low, 1)->blank);

  window.reset();
  Open();
  Item("Menu_Analyses_ResponseWave")->trigger();
  Find<QPushButton>("Command_AcceptDamping")->click();
  ASSERT_EQ(ws.ProcessType, 51);
  Find<QToolButton>("Command_Excel")->click();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
  // The same variable now takes the second workbook, since the newest file request wins.
  sheet = LastWorkbook();
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.Text(23, 1), "Pseudo Response Wave Form Data File");
  EXPECT_EQ(sheet.Text(25, 1), "Natural Frequency =  8 Hz");
  const int32_t left = ws.events.Current.LeftSample;
  ASSERT_TRUE(sheet.At(28, 2));
  EXPECT_DOUBLE_EQ(sheet.At(28, 2)->number, static_cast<double>(ws.analysis.AnalysisData(0, left)));
  // This alignment centres a text across neighbouring cells without merging them, so both cells of
  // the heading must carry it.
  EXPECT_EQ(sheet.At(26, 2)->align, "centerContinuous");
  EXPECT_EQ(sheet.At(26, 3)->align, "centerContinuous");
}

}  // namespace
}  // namespace quorvane::waveviews
