// The bar-graph pages in the preview, through the report catalog.
#include <gtest/gtest.h>

#include "../printing/PreviewTestSupport.h"
#include "bargraph/BarReports.h"
#include "platform/widgets/PictureBox.h"
#include "support/BarRecordInMemory.h"

namespace quorvane::bargraph {
namespace {

class BarPreviewTest : public printing::PreviewFixture {
 protected:
  void Load(int bars) {
    testsupport::SetBarRecord(ws.events, "BG001.BAR", {2026, 11, 3, 8, 0}, {2026, 11, 3, 9, 0}, 1, bars);
    RegisterBarReports(ws);
  }
  // The first time of the page shown.
  bool Shows(const QString& text) {
    for (const std::string& op : preview->Picture2->Recording())
      if (op.find("\"" + text.toStdString() + "\"") != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<printing::General_Preview> preview;
};

TEST_F(BarPreviewTest, ListPagesReachTheLastBarAndNoFurther) {
  Load(2000);
  preview = Open("Bar Graph List");
  const int32_t rows = ws.printing.PagingState.PageRowCount;
  ASSERT_GT(rows, 0);
  // A window whose rows fill two pages exactly and one more bar: the third
  // page shows that bar alone.
  ws.events.Current.RightSample = 2 * rows;
  preview = Open("Bar Graph List");
  preview->DoNext();
  preview->DoNext();
  EXPECT_EQ(ws.printing.PagingState.PageStart, 2 * rows + 1);
  EXPECT_EQ(ws.printing.PagingState.PageNumber, 3);
  const int seconds = 2 * rows * 6;
  EXPECT_TRUE(Shows(QString::asprintf("%02d:%02d:%02d", 8 + seconds / 3600, seconds / 60 % 60, seconds % 60)));
  preview->DoNext();
  EXPECT_EQ(ws.printing.PagingState.PageStart, 2 * rows + 1);  // no empty page after it
  // Exactly two pages: no third.
  ws.events.Current.RightSample = 2 * rows - 1;
  preview = Open("Bar Graph List");
  preview->DoNext();
  preview->DoNext();
  EXPECT_EQ(ws.printing.PagingState.PageStart, rows + 1);
}

TEST_F(BarPreviewTest, GraphPageDrawsThroughTheCatalog) {
  Load(300);
  ws.BarReport = shell::BarReportInputs{-1, -1, -1, 140, 20};
  preview = Open("Bar Graph");
  EXPECT_TRUE(Shows("VS"));
  EXPECT_TRUE(sink->Log().empty());
}

}  // namespace
}  // namespace quorvane::bargraph
