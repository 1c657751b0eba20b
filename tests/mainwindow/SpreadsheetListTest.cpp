// The spreadsheet list of the marked files.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "mainwindow/MainForm.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "platform/spreadsheet/SheetModel.h"
#include "support/XlsxReader.h"

namespace quorvane::mainwindow {
namespace {

class SpreadsheetList : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SynthOptions o;
    o.eventNo = 7;
    const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    for (const char* name : {"ev001.dtb", "EV002.DTB", "EV003.DTB"})
      testsupport::WriteFile(folder.filePath(name).toStdString(), bytes);
    ws.messages = sink;
    ws.desktop = desktop;
    ws.SpreadsheetFolder = home.filePath("exports");
    store = std::make_unique<shell::SettingsStore>(home.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder.path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, home.path());
    form = std::make_unique<MainForm>(ws, *store);
    form->resize(1000, 700);
    form->show();
    grid = form->findChild<QAbstractItemView*>("MSFlexGrid1");
  }
  void Mark(int row) {
    grid->setCurrentIndex(grid->model()->index(row, 1));
    form->MSFlexGrid1_DblClick();
  }
  QString Cell(int row, int column) const {
    return form->findChild<QAbstractItemView*>("MSFlexGrid1")->model()->index(row, column).data().toString();
  }

  QTemporaryDir home, folder;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  QAbstractItemView* grid = nullptr;
};

// Title and folder in 18 pt bold, the bold captions in row 4, the marked
// rows from row 5 in list order; the number is text, dates and times real
// dates and times, the velocities numbers with four decimals; widths are the
// longest value + 2, the time column's aside.
TEST_F(SpreadsheetList, TheCellsFormatsAndWidths) {
  Mark(2);
  Mark(0);
  const QString path = home.filePath("list.xlsx");
  QString error;
  ASSERT_TRUE(form->WriteListWorkbook(path, error)) << error.toStdString();
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(path);
  ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
  EXPECT_EQ(sheet.Text(1, 1), "Files in File Review List");
  EXPECT_EQ(sheet.Text(2, 1), folder.path());
  for (int r : {1, 2}) {
    EXPECT_TRUE(sheet.At(r, 1)->bold);
    EXPECT_EQ(sheet.At(r, 1)->size, 18);
  }
  EXPECT_EQ(sheet.At(3, 1), nullptr);
  EXPECT_EQ(sheet.Text(4, 1), "File Name");
  for (int c = 1; c <= 10; ++c) EXPECT_TRUE(sheet.At(4, c) && sheet.At(4, c)->bold) << c;
  EXPECT_EQ(sheet.Text(5, 1), "EV001.DTB");
  EXPECT_EQ(sheet.Text(6, 1), "EV003.DTB");
  EXPECT_EQ(sheet.At(7, 1), nullptr) << "only the marked rows";
  EXPECT_FALSE(sheet.At(6, 1)->bold);

  // B: text as the grid shows it ("007").
  EXPECT_TRUE(sheet.At(5, 2)->isText);
  EXPECT_EQ(sheet.Text(5, 2), Cell(0, 2));
  // C: a real date; D: a time of day with "hh:mm".
  const testsupport::XlsxCell* date = sheet.At(5, 3);
  ASSERT_FALSE(date->isText);
  EXPECT_GT(date->number, 40000);
  EXPECT_FALSE(date->numberFormat.isEmpty());
  const testsupport::XlsxCell* time = sheet.At(5, 4);
  ASSERT_FALSE(time->isText);
  const QStringList hm = Cell(0, 4).split(':');
  EXPECT_NEAR(time->number, (hm[0].toInt() * 60 + hm[1].toInt()) / 1440.0, 1e-9);
  EXPECT_EQ(time->numberFormat, "hh:mm");
  EXPECT_EQ(sheet.At(4, 4)->numberFormat, "hh:mm") << "the caption is formatted but stays text";
  EXPECT_TRUE(sheet.At(4, 4)->isText);
  // G and H: numbers with "0.0000".
  for (int c : {7, 8}) {
    const testsupport::XlsxCell* v = sheet.At(5, c);
    ASSERT_FALSE(v->isText) << c;
    EXPECT_NEAR(v->number, Cell(0, c).toDouble(), 1e-9) << c;
    EXPECT_EQ(v->numberFormat, "0.0000") << c;
  }
  // Alignment: general for A and J, right between.
  EXPECT_EQ(sheet.At(5, 1)->align, "");
  EXPECT_EQ(sheet.At(4, 10)->align, "");
  for (int c = 2; c <= 9; ++c) EXPECT_EQ(sheet.At(4, c)->align, "right") << c;
  // Widths: the longest of the caption and rows + 2, the time column not set.
  platform::SheetModel model;
  form->Do_Excel(model);
  for (int c = 1; c <= 10; ++c) {
    if (c == 4) {
      EXPECT_EQ(sheet.widths.count(4), 0u);
      EXPECT_EQ(model.ColumnWidth(4), platform::kStandardColumnWidth);
      continue;
    }
    int longest = 0;
    for (int r : {0, 2}) longest = std::max<int>(longest, Cell(r, c).size());
    longest = std::max<int>(longest, form->findChild<QAbstractItemView*>("MSFlexGrid1")
                                         ->model()->headerData(c, Qt::Horizontal).toString().size());
    const double expected = std::max(8.43, longest + 2.0);
    EXPECT_DOUBLE_EQ(model.ColumnWidth(c), expected) << c;
  }
}

// The Excel button writes a new workbook of the export folder and opens it;
// a workbook that cannot be written leaves nothing and says why.
TEST_F(SpreadsheetList, TheButtonOpensTheWorkbook) {
  Mark(1);
  ASSERT_TRUE(form->Button("Command_Excel")->isEnabled());
  form->Button("Command_Excel")->click();
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].kind, "file");
  const QString path = desktop->Requests()[0].args.value(0);
  EXPECT_TRUE(path.endsWith(".xlsx"));
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(path);
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.Text(5, 1), "EV002.DTB");
  QFile::remove(path);

  QString error;
  EXPECT_FALSE(form->WriteListWorkbook(home.filePath("no/such/folder/list.xlsx"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(home.filePath("no/such/folder/list.xlsx")));
}

}  // namespace
}  // namespace quorvane::mainwindow
