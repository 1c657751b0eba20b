// The Excel button in the converted views: the workbook holds the sheet of
// the converted spectra or of the converted half cycles the view shows.

#include <QToolButton>

#include "ConvertedFixture.h"
#include "analysisoutput/OutputCommands.h"
#include "support/XlsxReader.h"

namespace quorvane::convertedviews::testing {
namespace {

TEST_F(ConvertedTest, TheExcelButtonWritesTheSheetOfTheConvertedView) {
  MakeCriteria();
  ws.CurrentFolder = dir.path() + "/";
  ws.SpreadsheetFolder = dir.filePath("Exports");
  analysisoutput::InstallOutputCommands(catalog);
  struct Case {
    const char* command;
    int16_t mode;
    int row;             // the row of the column headings
    const char* second;  // its second cell
  };
  const Case cases[] = {{"Command_FFT", 31, 23, "Radial"}, {"Command_Curves", 32, 23, "In"}};
  for (const Case& c : cases) {
    OpenConverted(c.command);
    ASSERT_EQ(ws.ProcessType, c.mode);
    ASSERT_TRUE(Find("Command_Excel")->isEnabled()) << c.command;
    Find<QToolButton>("Command_Excel")->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    QString path;
    for (const auto& r : desktop->Requests())
      if (r.kind == "file" && !r.args.isEmpty()) path = r.args.last();
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(path);
    ASSERT_TRUE(sheet.ok) << c.command;
    EXPECT_EQ(sheet.Text(c.row, 1), "Frequency") << c.command;
    EXPECT_EQ(sheet.Text(c.row, 2), c.second) << c.command;
    ASSERT_TRUE(sheet.At(c.row + 2, 1)) << c.command;
  }
}

}  // namespace
}  // namespace quorvane::convertedviews::testing
