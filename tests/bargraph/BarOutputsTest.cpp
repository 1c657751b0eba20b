// The bar-graph window's outputs: the data list, the spreadsheet, save,
// headings and the preview's way back to the window's print procedures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "bargraph/DisplayBarGraph.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/BarRecordInMemory.h"
#include "support/ListMessageSink.h"

namespace quorvane::bargraph {
namespace {

// Answers the save box with `saveAs` (none: Cancel).
class SaveSink : public testsupport::ListMessageSink {
 public:
  std::optional<QString> saveAs;
  QString proposed;
  std::optional<QString> SaveFileName(const platform::FileRequest& r) override {
    proposed = r.fileName;
    return saveAs;
  }
};

class BarOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    sink = std::make_shared<SaveSink>();
    ws.messages = sink;
    ws.printing.EventLoopYield = [] {};
    ws.ProgramFolder = dir.path();
    ws.desktop = desktop;
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
  }
  Display_Bar_Graph& Open(int bars, int hour = 8, int minute = 0) {
    testsupport::SetBarRecord(ws.events, "BG001.BAR", {2026, 11, 3, hour, minute}, {2026, 11, 4, 8, 0}, 10, bars);
    window = std::make_unique<Display_Bar_Graph>(ws, *store, nullptr);
    window->show();
    return *window;
  }
  QString Cell(int row, int column) {
    const QAbstractItemModel* m = window->MSFlexGrid1->model();
    return m->data(m->index(row, column)).toString();
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<SaveSink> sink;
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<Display_Bar_Graph> window;
};

TEST_F(BarOutputsTest, ListShowsTheWindowsBarsComputedOnDemand) {
  auto& w = Open(100, 23, 58);
  ws.events.Bar.BarData(0, 3) = 100;
  ws.events.Bar.BarData(1, 3) = 2;
  w.LeftTime->setText("2");
  w.RightTime->setText("4");
  w.Command_List->click();
  EXPECT_TRUE(w.Frame1->isVisible());
  const QAbstractItemModel* m = w.MSFlexGrid1->model();
  ASSERT_EQ(m->rowCount(), 3);
  ASSERT_EQ(m->columnCount(), 6);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Date and Time");
  EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "Vector Sum (mm/s)");
  EXPECT_EQ(Cell(0, 0), "11/04/2026  00:00:00");
  EXPECT_EQ(Cell(0, 1), "0");
  EXPECT_EQ(Cell(1, 1), "140");
  EXPECT_EQ(Cell(1, 2), "0.0200");
  EXPECT_EQ(Cell(1, 3), "0.508");
  // One bar; then the whole of a long record at once.
  w.RightTime->setText("2");
  w.Command_List->click();
  EXPECT_EQ(m->rowCount(), 1);
  w.Command_ExitList->click();
  EXPECT_FALSE(w.Frame1->isVisible());
  Open(32767);
  window->Command_List->click();
  EXPECT_EQ(window->MSFlexGrid1->model()->rowCount(), 32768);
}

TEST_F(BarOutputsTest, SaveSuggestsTheRecordsNameAndCancelWritesNothing) {
  auto& w = Open(20);
  w.Command_Save->click();
  EXPECT_TRUE(sink->proposed.endsWith("BG001.txt"));
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.txt", "*.TXT"}).isEmpty());
  sink->saveAs = dir.filePath("bars");
  sink->answers = {false};
  w.Command_Save->click();
  EXPECT_TRUE(QFile::exists(dir.filePath("bars.TXT")));
}

TEST_F(BarOutputsTest, HeadingsWithoutTheirDatabaseSay927) {
  auto& w = Open(20);
  w.Command_Headings->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].startsWith("The headings database does not exist or has been corrupted."));
}

TEST_F(BarOutputsTest, ThePreviewPrintsThroughTheOpenWindow) {
  {
    Open(20);
    EXPECT_TRUE(ws.printing.Catalog.Display_Bar_Graph.Command_Print_Click);
    EXPECT_TRUE(ws.printing.Catalog.Display_Bar_Graph.Command_PrintList_Click);
    // The report inputs follow the boxes, switched off as well as on.
    window->Check3->click();
    window->Air_Scale->setText("140");
    window->Seis_Scale->setText("0.5");
    ws.printing.ReportName.clear();
    window->Command_Word->click();
    EXPECT_EQ(ws.BarReport.BarShowVectorSum, 0);
    EXPECT_EQ(ws.BarReport.BarShowSeismic, -1);
    EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, 50);
    EXPECT_EQ(ws.printing.ReportName, "Word Bar Graph");
    window.reset();
  }
  EXPECT_FALSE(ws.printing.Catalog.Display_Bar_Graph.Command_Print_Click);
}

}  // namespace
}  // namespace quorvane::bargraph
