// The response value list: its grid, rebuilt when it shows, the printed
// pages with their heading on every page and no empty trailing page, the
// copies of the printer dialog and a cancel that prints nothing; F1.
#include <QFontMetrics>
#include <QPushButton>
#include <QTableWidget>

#include "analysiswindow/WindowFixture.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "waveviews/ResponseList.h"

namespace quorvane::waveviews {
namespace {

// Sets up the event, the damping and the spectra by hand, so no computation runs. The cell for
// channel c at f hertz holds 0.01 * f + c, which makes a value tell its own place: 2.01 can only
// be the third channel at 1 Hz. The band is left to each test, as the list takes it from
// ResponseLowFreq and ResponseHighFreq.
class ResponseListTest : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto& ev = ws.events.Current;
    ev.CurrentFileName = "0312a001.dtb";
    ev.EventNumber = "001";
    ev.EventYear = "2003";
    ev.EventMonth = "3";
    ev.EventDay = "12";
    ev.EventHour = "14";
    ev.EventMinute = "05";
    ev.SerialNumber = "1234";
    ev.EventComments = {"Quarry north", "", "", "", "", ""};
    ws.settings.Analysis.Damping = 5;
    // Both pairs of bounds are inclusive: channels 0 to 2 and frequencies 0 to 50.
    ws.analysis.AnalysisData.Reset(0, 2, 0, 50);
    for (int f = 0; f <= 50; ++f)
      for (int c = 0; c < 3; ++c) ws.analysis.AnalysisData(c, f) = 0.01f * f + c;
  }
  const std::array<QString, 3> captions{"Radial", "Vertical", "Transverse"};

  // The printed list on a recording: its text items per page.
  std::vector<QStringList> PrintedPages(int low, int high) {
    ws.ResponseLowFreq = static_cast<int16_t>(low);
    ws.ResponseHighFreq = static_cast<int16_t>(high);
    auto recording = std::make_shared<platform::RecordingSurface>(QSizeF(15840, 12240));
    // The device draws into the recording, which is read back below as one JSON object per
    // operation.
    platform::OutputDevice d(recording, platform::TextMetrics::Synthetic(), true);
    PrintResponseList(d, ws);
    std::vector<QStringList> pages;
    for (const std::string& line : recording->JsonLines()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      const int page = o["page"].toInt();
      // Pages count from 1 and the list grows at the first operation on a page, whatever its kind.
      // A trailing page that holds a line but no text therefore still appears, as an empty list,
      // and changes the page count.
      if (page > static_cast<int>(pages.size())) pages.resize(static_cast<size_t>(page));
      if (o["op"].toString() == "text") pages[static_cast<size_t>(page - 1)] << o["text"].toString();
    }
    return pages;
  }
};

// Both limits belong to the band and a heading row comes first: 1 to 3 Hz gives 1 + 3 = 4 rows,
// and 7 to 7 Hz gives 2.
TEST_F(ResponseListTest, TheGridListsEveryFrequencyOfTheBand) {
  ws.ResponseLowFreq = 1;
  ws.ResponseHighFreq = 3;
  const auto cells = ResponseListCells(ws, captions);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (QStringList{"Frequency Hz", "Radial Response", "Vertical Response", "Transverse Response"}));
  // The millimetres come from the unrounded inches: 1.01 x 25.4 = 25.654, shown as 25.65.
  EXPECT_EQ(cells[1], (QStringList{"1", "0.01in/s - 0.25mm/s", "1.01in/s - 25.65mm/s", "2.01in/s - 51.05mm/s"}));
  EXPECT_EQ(cells[3][0], "3");
  EXPECT_EQ(ResponseValueCell(0.45f), "0.45in/s - 11.43mm/s");

  ws.ResponseLowFreq = ws.ResponseHighFreq = 7;
  EXPECT_EQ(ResponseListCells(ws, captions).size(), 2u);

  // The window builds it when it shows, and again at the next showing.
  ResponseList list(ws, *store, captions);
  list.show();
  EXPECT_EQ(list.MSFlexGrid1->rowCount(), 2);
  EXPECT_EQ(list.MSFlexGrid1->columnCount(), 4);
  EXPECT_EQ(list.MSFlexGrid1->item(1, 0)->text(), "7");
  EXPECT_EQ(list.windowTitle(), "Response Spectra Values");
  list.hide();
  ws.ResponseHighFreq = 9;
  list.show();
  // The band grew to 7 to 9 Hz while the window was hidden, so 4 rows prove that showing it reads
  // the band afresh instead of keeping the old grid.
  EXPECT_EQ(list.MSFlexGrid1->rowCount(), 4);
  // Every heading and value is shown whole in its column at the default
  // font, in every language.
  for (int offset : {0, 5000, 10000, 20000}) {
    ws.strings.SetLanguageOffset(static_cast<int16_t>(offset));
    // A new window for each language, made after the offset is set, so that its texts are taken in
    // that language.
    ResponseList other(ws, *store, captions);
    other.show();
    for (int r = 0; r < other.MSFlexGrid1->rowCount(); ++r)
      for (int c = 0; c < other.MSFlexGrid1->columnCount(); ++c) {
        const QTableWidgetItem* item = other.MSFlexGrid1->item(r, c);
        // A missing cell must stop the test here, before the item's font is read through the
        // pointer.
        ASSERT_NE(item, nullptr);
        const QFontMetrics fm(item->font());
        // The 4 pixels leave room beside the text, so a column exactly as wide as its text fails.
        EXPECT_LE(fm.horizontalAdvance(item->text()) + 4, other.MSFlexGrid1->columnWidth(c))
            << item->text().toStdString() << " in language " << offset;
        EXPECT_LE(fm.height(), other.MSFlexGrid1->rowHeight(r)) << item->text().toStdString();
      }
  }
}

TEST_F(ResponseListTest, PagesBreakOnlyBeforeAFurtherRowAndRepeatTheHeading) {
  const auto one = PrintedPages(1, 1);
  ASSERT_EQ(one.size(), 1u);
  const QStringList& p = one[0];
  EXPECT_EQ(p.value(0), "Response Spectra Values");
  EXPECT_TRUE(p.contains("Quarry north"));
  EXPECT_TRUE(p.contains("0312A001.DTB"));
  EXPECT_TRUE(p.contains("Event: 001     Date: 3/12/2003     Time: 14:05     Serial Number: 1234     Page: 1"));
  EXPECT_TRUE(p.contains("Frequency Limits: 1 Hz. to 1 Hz. - Damping = 5%"));
  // The count takes whole text items equal to the word, one for each channel's column, so the
  // title and the captions do not add to it.
  EXPECT_EQ(p.count("Response"), 3);
  EXPECT_TRUE(p.contains("0.01in/s - 0.25mm/s"));

  const auto all = PrintedPages(0, 50);
  ASSERT_GT(all.size(), 1u);
  int rows = 0;
  for (size_t k = 0; k < all.size(); ++k) {
    EXPECT_EQ(all[k].value(0), "Response Spectra Values") << k;
    // The page number stands inside a longer heading text, so the items are joined before
    // searching.
    EXPECT_TRUE(all[k].join('|').contains(QString("Page: %1").arg(k + 1))) << k;
    // Counts the value cells that carry both units; an item ending right after the inches is not
    // counted.
    for (const QString& t : all[k]) rows += t.endsWith("in/s - ") ? 0 : (t.contains("in/s - ") ? 1 : 0);
  }
  // The band 0 to 50 has 51 rows of three values, 153 cells. A row lost or printed twice at a page
  // break would change the sum.
  EXPECT_EQ(rows, 51 * 3);
  // The last page holds the last row: no empty trailing page.
  EXPECT_TRUE(all.back().contains("50"));
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
}

// Three runs on one list window: printed, cancelled and failed. Each queued text answers the
// printer dialog of the next print, so it must be queued before the call.
TEST_F(ResponseListTest, PrintSendsEachCopyWholeAndACancelPrintsNothing) {
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  ws.ResponseLowFreq = 1;
  ws.ResponseHighFreq = 50;
  ResponseList list(ws, *store, captions);
  sink->Queue("text:copies=2");
  EXPECT_EQ(list.Command_Print_Click(), platform::PrintOutcome::Printed);
  ASSERT_EQ(printers->Commands().size(), 1u);
  EXPECT_EQ(printers->Commands().back().jobs, 2);
  // More than two pages rules out two copies of a single page.
  EXPECT_GT(printers->Commands().back().pages, 2);
  EXPECT_TRUE(printers->Commands().back().committed);

  // Empties the log so that the checks below see just what the cancelled and the failed run leave
  // in it.
  sink->ClearLog();
  sink->Queue("cancel");
  EXPECT_EQ(list.Command_Print_Click(), platform::PrintOutcome::Cancelled);
  // Still the one command of the first run: the cancel did not reach the printer system.
  EXPECT_EQ(printers->Commands().size(), 1u);
  for (const auto& e : sink->Log()) EXPECT_NE(e.kind, "message");

  // A date the header cannot hold ends the job with its message; nothing is sent.
  ws.events.Current.EventYear = "x";
  sink->Queue("text:copies=1");
  EXPECT_EQ(list.Command_Print_Click(), platform::PrintOutcome::Failed);
  EXPECT_EQ(MessageNumbers().size(), 1u);
  // A command left behind by the failed run may exist, but then it must hold no job.
  for (const auto& c : printers->Commands()) EXPECT_TRUE(c.committed || c.jobs == 0);
}

TEST_F(ResponseListTest, F1OpensItsHelpPage) {
  ResponseList list(ws, *store, captions);
  // 112 is the key code of F1, passed straight to the handler without a key event.
  list.Form_KeyDown(112, 0);
  // Must stop the test when no help was requested, since back() needs a request to return.
  ASSERT_FALSE(desktop->Requests().empty());
  EXPECT_EQ(desktop->Requests().back().context, 1930);
}

}  // namespace
}  // namespace quorvane::waveviews
