// The Excel button in the displacement, acceleration and ponderation views:
// the workbook holds the sheet of the wave the view computed.
#include <gtest/gtest.h>

#include <QToolButton>

#include "analysisoutput/OutputCommands.h"
#include "analysiswindow/WindowFixture.h"
#include "support/XlsxReader.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::waveviews {
namespace {

class WaveViewsExcel : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.CurrentFolder = dir.path() + "/";
    ws.SpreadsheetFolder = dir.filePath("Exports");
    analysisoutput::InstallOutputCommands(catalog);
    InstallWaveViews(catalog);
  }
  // The workbook the last click opened.
  testsupport::XlsxSheet LastWorkbook() const {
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
    int unitRow;  // the row of "Sample Time"
    const char* unit;  // column B of that row
    bool millimetres;  // column C is column B × 25.4
  } cases[] = {
      {"Menu_Analyses_Displacement", 3, 24, "        In", true},
      {"Menu_Analyses_Acceleration", 4, 24, "      g's", false},
      {"Menu_Analyses_Ponderation", 10, 25, "in/s", true},
  };
  for (const Case& c : cases) {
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
    const int32_t left = ws.events.Current.LeftSample;
    ASSERT_TRUE(sheet.At(first, 2)) << c.menu;
    EXPECT_DOUBLE_EQ(sheet.At(first, 1)->number, static_cast<double>(left) / ws.events.Current.SampleRate);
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

}  // namespace
}  // namespace quorvane::waveviews
