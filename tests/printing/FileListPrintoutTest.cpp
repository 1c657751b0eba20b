// The file-list printout on printers of the program's own, read back from
// its recording with synthetic metrics.
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "common/StringTable.h"
#include "platform/drawing/Recording.h"
#include "platform/widgets/MessageSink.h"
#include "printing/FileListPrintout.h"

namespace quorvane::printing {
namespace {

using platform::DrawOp;
using platform::TextOp;

// A grid of `rows` files, every `marked`-th one marked (0: none).
class TestGrid : public FileListGrid {
 public:
  TestGrid(int rows, int marked, QString name = QStringLiteral("EV%1.DTB")) : rows_(rows), marked_(marked), name_(name) {}
  // Counts the heading row too, so a grid of no files still has one row.
  int Rows() const override { return rows_ + 1; }
  QString Cell(int row, int column) const override {
    static const QStringList headings = {"Selected", "File Name", "Number",     "Date",     "Time",    "End Date",
                                         "End Time", "PPV (in/s)", "PPV (mm/s)", "Air (dB)", "Comments"};
    if (row == 0) return headings[column];
    // The test of marked_ comes first because a remainder by 0 is undefined; 0 therefore means no
    // row is marked.
    if (column == 0) return marked_ && row % marked_ == 0 ? QStringLiteral("X") : QString();
    // Pads the row number to three digits, so row 2 is EV002.DTB and every file name in a grid has
    // the same length.
    if (column == 1) return name_.arg(row, 3, 10, QLatin1Char('0'));
    // Other cells carry their column number, which lets a test find a column's position by its
    // text.
    return QStringLiteral("c%1").arg(column);
  }

 private:
  int rows_, marked_;
  QString name_;
};

// Prints go to a fake printer system, and what they draw is copied to `recording`. The tests check
// paper and page counts on the system, and positions and fonts on the recording.
class FileListPrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system = std::make_shared<platform::FakePrinterSystem>();
    // System, metrics and monitor are set before the printer dialog is loaded and before a print
    // begins, so no real printer or installed font affects the results.
    state.CurrentPrinter.SetSystem(system);
    state.CurrentPrinter.SetMetrics(platform::TextMetrics::Synthetic());
    state.CurrentPrinter.SetMonitor(recording);
    platform::PrintEnvironment env = Env();
    platform::LoadPrinterDialog(env);
    state.PrinterDialog->Orientation = 2;  // the dialog's choice does not count
  }
  platform::PrintEnvironment Env() { return {state, page, sink, strings, {}}; }
  void Print(const FileListGrid& grid, bool events, const std::function<void()>& logo = {}) {
    platform::PrintEnvironment env = Env();
    PrintFileList(env, {grid, events, "/data/site"}, logo);
  }
  // Printed pages count from 1, so 0 is free to mean the texts of all pages.
  std::vector<TextOp> Texts(int pageNumber = 0) const {
    std::vector<TextOp> out;
    for (const DrawOp& op : recording->Ops())
      if (const auto* t = std::get_if<TextOp>(&op.body); t && (!pageNumber || op.page == pageNumber)) out.push_back(*t);
    return out;
  }
  // Returns the first match in drawing order, so a text repeated on several pages needs a page
  // number to be told apart.
  std::optional<TextOp> Find(const QString& text, int pageNumber = 0) const {
    for (const TextOp& t : Texts(pageNumber))
      if (t.text == text) return t;
    return std::nullopt;
  }
  // Takes the highest page number in the recording, or 0 when nothing was drawn. The recording
  // grows with each print, so it has to be cleared before a second count.
  int Pages() const {
    int pages = 0;
    for (const DrawOp& op : recording->Ops()) pages = std::max(pages, op.page);
    return pages;
  }

  std::shared_ptr<platform::FakePrinterSystem> system;
  std::shared_ptr<platform::RecordingSurface> recording = std::make_shared<platform::RecordingSurface>(QSizeF());
  platform::PrintState state;
  platform::PageSetup page;
  platform::QueuedMessageSink sink;
  StringTable strings = StringTable::BuiltIn();
};

TEST_F(FileListPrintoutTest, AnEmptyListPrintsOnePortraitPageWithItsHeader) {
  Print(TestGrid(0, 0), true);
  ASSERT_EQ(system->Commands().size(), 1u);
  EXPECT_EQ(system->Commands()[0].pages, 1);
  EXPECT_EQ(system->Commands()[0].papers[0], QSizeF(12240, 15840));  // portrait, whatever the dialog said
  EXPECT_EQ(recording->Ops().front().scale, (platform::ScaleRect{0, 0, 100, 60}));
  // Synthetic metrics: a 10-point glyph is 100 twips, 100/12240 of the width.
  const std::optional<TextOp> label = Find("Page 1");
  ASSERT_TRUE(label);
  EXPECT_DOUBLE_EQ(label->y, 58);
  // The label is centred at 45; half its width is added so that the check does not depend on how
  // long the text is.
  EXPECT_NEAR(label->x + label->w / 2, 45, 1e-9);
  EXPECT_TRUE(label->font.bold);
  EXPECT_EQ(label->font.name, "Times New Roman");
  const std::optional<TextOp> title = Find("Files in File Review List");
  ASSERT_TRUE(title);
  EXPECT_DOUBLE_EQ(title->y, 5);
  EXPECT_EQ(title->font.size, 18);
  const std::optional<TextOp> folder = Find("/data/site");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->font.size, 12);
  // The headings: file name ending at 15, comments from 78; no end date.
  const std::optional<TextOp> name = Find("File Name");
  ASSERT_TRUE(name);
  // The heading is aligned right, so its end is compared and not its start.
  EXPECT_NEAR(name->x + name->w, 15, 1e-9);
  EXPECT_EQ(name->font.size, 10);
  EXPECT_DOUBLE_EQ(Find("Comments")->x, 78);
  EXPECT_FALSE(Find("End Date"));
  // EndDoc has to be the very last operation: nothing may be drawn once the document is closed.
  const auto* last = std::get_if<platform::MarkOp>(&recording->Ops().back().body);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->mark, platform::Mark::EndDoc);
}

TEST_F(FileListPrintoutTest, UnmarkedRowsLeaveEmptyLinesAndOnlyAFollowingRowStartsAPage) {
  Print(TestGrid(200, 2), true);
  const int pages = Pages();
  ASSERT_GT(pages, 1);
  EXPECT_EQ(system->Commands()[0].pages, pages);
  EXPECT_TRUE(Find(QStringLiteral("Page %1").arg(pages), pages));
  // Marked rows only, one line apart from each other: 2 lines at size 8.
  const std::optional<TextOp> second = Find("EV002.DTB");
  const std::optional<TextOp> fourth = Find("EV004.DTB");
  ASSERT_TRUE(second);
  ASSERT_TRUE(fourth);
  EXPECT_FALSE(Find("EV003.DTB"));
  // Size 8 is 160 twips and a line is 1.2 times that, 192. Two lines, one of them left empty by
  // the unmarked row 3, are 384 twips, or about 1.45 units on a page of 60 units and 15840 twips.
  EXPECT_NEAR(fourth->y - second->y, 2 * 160 * 1.2 * 60 / 15840, 1e-9);
  EXPECT_EQ(second->font.size, 8);
  EXPECT_FALSE(second->font.bold);
  // Every row stands above the page label and the page breaks after 57.
  for (const TextOp& t : Texts()) {
    if (t.text.startsWith("EV")) {
      EXPECT_LE(t.y, 57 + 1e-9) << t.text.toStdString();
    }
  }
  // A list that ends exactly at a page break starts no empty page.
  const int rowsPerPage = [&] {
    int n = 0;
    for (const TextOp& t : Texts(1))
      if (t.text.startsWith("EV")) ++n;
    return n;
  }();
  recording->Clear();
  Print(TestGrid(rowsPerPage * 2, 2), true);
  EXPECT_EQ(Pages(), 1);
}

TEST_F(FileListPrintoutTest, LongNamesAreShortenedInEventListsAndBarListsPrintLandscape) {
  Print(TestGrid(2, 1, QStringLiteral("03121405A%1.dtb")), true);
  // An event name of more than 12 characters, extension included, keeps its first five and last
  // eight with "... " between: 03121405A001.dtb has 16 and becomes 03121... A001.dtb.
  EXPECT_TRUE(Find("03121... A001.dtb"));
  recording->Clear();
  Print(TestGrid(2, 1, QStringLiteral("ABCDEF%1.DTB")), true);  // 13 characters
  EXPECT_TRUE(Find("ABCDE... F001.DTB"));
  recording->Clear();
  Print(TestGrid(2, 1, QStringLiteral("ABCDE%1.DTB")), true);  // 12 characters: whole
  EXPECT_TRUE(Find("ABCDE001.DTB"));
  recording->Clear();
  // With `events` false the 16 characters stay whole and the page turns landscape.
  Print(TestGrid(2, 1, QStringLiteral("03121405A%1.bar")), false);
  // Clearing the recording does not clear the printer's commands, so the latest one is at the
  // back.
  EXPECT_EQ(system->Commands().back().papers[0], QSizeF(15840, 12240));
  const std::optional<TextOp> whole = Find("03121405A001.bar");
  ASSERT_TRUE(whole);
  EXPECT_NEAR(whole->x + whole->w / 2, 5, 1e-9);  // column 1 centred at 5
  EXPECT_NEAR(Find("c9")->x + Find("c9")->w / 2, 85, 1e-9);
  EXPECT_DOUBLE_EQ(Find("c10")->x, 88);
  EXPECT_EQ(Find("File Name")->font.size, 8);
}

TEST_F(FileListPrintoutTest, TheLogoIsPaintedInPageTwipsOfThePrintoutsOrientation) {
  std::vector<platform::ScaleRect> scales;
  // A known value before the print, to show that the printout puts back the device it borrowed for
  // the logo.
  state.OutputDevice = nullptr;
  Print(TestGrid(1, 1), false, [&] {
    platform::OutputDevice& d = state.Device();
    scales.push_back(d.UserScale());
    // Draws in the logo's own scale, so the page label checked below proves that the scale is
    // changed back afterwards.
    d.PSet(100, 100);
  });
  // One page, so the logo is painted once.
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0], (platform::ScaleRect{0, 0, 15840, 12240}));
  EXPECT_EQ(state.OutputDevice, nullptr);  // given back
  const std::optional<TextOp> label = Find("Page 1");
  EXPECT_DOUBLE_EQ(label->y, 58);  // the printout's own scale again
}

}  // namespace
}  // namespace quorvane::printing
