// The Excel button in the spectrum view: the workbook holds one row per
// spectrum line of the band the window shows.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>

#include "SpectrumFixture.h"
#include "analysisoutput/OutputCommands.h"
#include "support/XlsxReader.h"

namespace quorvane::spectrumviews::testing {
namespace {

// Checks the Excel export from the open spectrum window to the finished file. The fixture sends
// workbooks to a folder under the test's directory and installs the output commands. The test
// types a band, clicks the button, reads the workbook back and compares its cells with
// ws.analysis.
class SpectrumExcel : public SpectrumTest {
 protected:
  void SetUp() override {
    SpectrumTest::SetUp();
    ws.SpreadsheetFolder = dir.filePath("Exports");
    analysisoutput::InstallOutputCommands(catalog);
  }
};

TEST_F(SpectrumExcel, TheSheetHasTheBandOfTheWindowsBoxes) {
  Standardwave& w = OpenSpectrum();
  ASSERT_EQ(ws.ProcessType, 1);
  w.LowHz->setText(QStringLiteral("10"));
  w.UpHz->setText(QStringLiteral("20"));
  Click("Command_Excel");
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
  QString path;
  // The last argument of the last "file" request is taken as the workbook's path, so its name need
  // not be known.
  for (const auto& r : desktop->Requests())
    if (r.kind == "file" && !r.args.isEmpty()) path = r.args.last();
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(path);
  ASSERT_TRUE(sheet.ok) << path.toStdString();
  EXPECT_EQ(sheet.Text(23, 1), "FFT");
  EXPECT_EQ(sheet.Text(24, 1), "Frequency");
  const auto& r = ws.analysis;
  // Bins per hertz: 2048 points at 1024/s would give 2, putting 10 to 20 Hz in bins 20 to 40 and
  // rows 25 to 45.
  const float perHz = static_cast<float>(r.FFTSize) / static_cast<float>(ws.events.Current.SampleRate);
  const int first = static_cast<int>(std::lround(10 * perHz)), last = static_cast<int>(std::lround(20 * perHz));
  ASSERT_TRUE(sheet.At(25, 1));
  EXPECT_DOUBLE_EQ(sheet.At(25, 1)->number, first / static_cast<double>(perHz));
  const int lastRow = 25 + last - first;
  ASSERT_TRUE(sheet.At(lastRow, 1));
  EXPECT_DOUBLE_EQ(sheet.At(lastRow, 1)->number, 20.0);
  // A filled cell here would mean that the sheet runs on past the band.
  EXPECT_FALSE(sheet.At(lastRow + 1, 1) && !sheet.At(lastRow + 1, 1)->blank);
  // "Scaled": each value relative to its channel's maximum.
  ASSERT_TRUE(sheet.At(25, 3));
  EXPECT_DOUBLE_EQ(sheet.At(25, 3)->number, static_cast<double>(r.AnalysisData(1, first) / r.AnalysisPeaks[1]));
  EXPECT_EQ(sheet.At(25, 3)->numberFormat, "0.000");
}

}  // namespace
}  // namespace quorvane::spectrumviews::testing
