// The "Event Data Summary" pages drawn from the review grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QImage>

#include "../platform/DrawingTestSupport.h"
#include "shell/Workspace.h"
#include "summary/SummaryFixture.h"
#include "summary/SummaryGrid.h"
#include "summary/SummaryPages.h"
#include "summary/SummaryTexts.h"

namespace quorvane::summary {
namespace {

using platform::TextOp;
using testing::BadRow;
using testing::BarRow;
using testing::WaveRow;

struct PagesTest : ::testing::Test, testing::SummaryTableFixture {
  platform::testing::RecordedDevice preview{QSizeF(15840, 12240), false};
  platform::testing::RecordedDevice printer{QSizeF(15840, 12240), true};
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  SummaryGrid grid;

  void SetUp() override {
    ws.messages = sink;
    ws.SummaryHeadings = {"Quarry north", "", "Blast 12", "", "", "Last line"};
    ws.printing.FontScale = 1;
    ws.printing.PagingState.PageNumber = 1;
  }
  void Fill(bool bar = false, int sortOrder = kSortOriginal) {
    GridInputs in = Grid(bar);
    in.strings = &ws.strings;
    grid.LoadSummaryGrid(in);
    if (sortOrder != kSortOriginal) grid.SortSummary(in, sortOrder);
  }
  void AddWaves(int n, int calibrationAt = 0) {
    for (int k = 1; k <= n; ++k) {
      shell::SummaryRow c = WaveRow(k);
      if (k == calibrationAt) c[10] = 64;
      Add(QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0')), c);
    }
  }
  // Draws from `start` on the preview (or the printer).
  void Draw(int32_t start, bool onPrinter = false, int sortOrder = kSortOriginal) {
    ws.printing.OutputDevice = onPrinter ? &printer.device : &preview.device;
    PrintSummaryList(ws, grid, sortOrder, start);
  }
  std::vector<TextOp> Texts(bool onPrinter = false) {
    return (onPrinter ? printer : preview).OpsOf<TextOp>();
  }
  std::vector<TextOp> Named(const QString& text, bool onPrinter = false) {
    std::vector<TextOp> out;
    for (const TextOp& t : Texts(onPrinter))
      if (t.text == text) out.push_back(t);
    return out;
  }
  int Marks(platform::Mark mark, bool onPrinter) {
    int n = 0;
    for (const auto& op : (onPrinter ? printer : preview).Ops())
      if (const auto* m = std::get_if<platform::MarkOp>(&op.body); m && m->mark == mark) ++n;
    return n;
  }
  // The file-name texts drawn (each entry's first item at the name indent).
  int Entries(bool onPrinter = false) {
    int n = 0;
    for (const TextOp& t : Texts(onPrinter)) n += t.text.startsWith(QLatin1String("EV"));
    return n;
  }
};

// 15 entries fill one page without a break; 16 give two printed pages (the
// second with one entry) and, on the preview, a first page of 15 and a
// second drawn from entry 16.
TEST_F(PagesTest, FifteenEntriesAPage) {
  AddWaves(15);
  Fill();
  ws.events.Status.ModeFlag = "Excel";
  Draw(1);
  EXPECT_EQ(Entries(), 15);
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty()) << "the last entry drawn empties ModeFlag";

  table.resize(1);
  names = {QString()};
  AddWaves(16);
  Fill();
  ASSERT_EQ(grid.EntryCount(), 16);
  preview.recording->Clear();
  ws.events.Status.ModeFlag = "Excel";
  Draw(1);
  EXPECT_EQ(Entries(), 15);
  EXPECT_EQ(ws.events.Status.ModeFlag, "Excel") << "a page break on the preview is not the report's end";
  preview.recording->Clear();
  ws.printing.PagingState.PageNumber = 2;
  Draw(16);
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Named("Page: 2 ").size(), 1u);
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());

  ws.printing.PagingState.PageNumber = 1;
  Draw(1, true);
  EXPECT_EQ(Entries(true), 16);
  EXPECT_EQ(Marks(platform::Mark::NewPage, true), 1);
  EXPECT_EQ(Marks(platform::Mark::EndDoc, true), 1);
  EXPECT_EQ(ws.printing.PagingState.PageNumber, 2);
  EXPECT_EQ(Named("Page: 1 ", true).size(), 1u);
  EXPECT_EQ(Named("Page: 2 ", true).size(), 1u);
  EXPECT_EQ(ws.events.Status.TextBuffer, "Page: 2 ");
  // The title, headings and captions on both pages.
  EXPECT_EQ(Named("Event Data Summary", true).size(), 2u);
  EXPECT_EQ(Named("Blast 12", true).size(), 2u);
  EXPECT_EQ(Named("Frequencies (Hz):", true).size(), 16u);
}

// A start entry beyond the last draws the header, the captions and the
// footer only; so does an empty summary.
TEST_F(PagesTest, AStartBeyondTheLastDrawsTheFrameOnly) {
  AddWaves(3);
  Fill();
  Draw(20, false, kSortNumber);
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Named("Event Data Summary").size(), 1u);
  EXPECT_EQ(Named("File Name").size(), 1u);
  EXPECT_EQ(Named("Sorted by Event Number").size(), 1u);
  table.resize(1);
  names = {QString()};
  Fill();
  Draw(1, true);
  EXPECT_EQ(Marks(platform::Mark::EndDoc, true), 1);
  EXPECT_EQ(Named("Quarry north", true).size(), 1u);
}

// Wave names up to 20 characters are drawn whole, longer ones as 15
// characters, "... " and the last 5; bar names up to 12 whole, longer as 5,
// "... " and the last 7. The refill's whole names show it.
TEST_F(PagesTest, LongNamesAreShortened) {
  Add("ABCDEFGHIJKLMNOP.DTB", WaveRow(1));
  Add("ABCDEFGHIJKLMNOPQ.DTB", WaveRow(2));
  Fill(false, kSortNumber);
  Draw(1);
  EXPECT_EQ(Named("ABCDEFGHIJKLMNOP.DTB").size(), 1u);
  EXPECT_EQ(Named("ABCDEFGHIJKLMNO... Q.DTB").size(), 1u);

  table.resize(1);
  names = {QString()};
  Add("ABCDEFGH.BAR", BarRow(1));
  Add("ABCDEFGHI.BAR", BarRow(2));
  Fill(true, kSortNumber);
  preview.recording->Clear();
  Draw(1);
  EXPECT_EQ(Named("ABCDEFGH.BAR").size(), 1u);
  EXPECT_EQ(Named("ABCDE... GHI.BAR").size(), 1u);
}

// The calibration note stands on the wave pages where a "*" number was
// drawn, never on bar pages; the sort caption names the chosen order, none
// for the original order.
TEST_F(PagesTest, TheFooter) {
  AddWaves(16, 16);
  Fill();
  const QString note = QStringLiteral("* Denotes a calibration event.");
  Draw(1, true, kSortPeakVelocity);
  const auto notes = Named(note, true);
  ASSERT_EQ(notes.size(), 1u);
  for (const auto& op : printer.Ops()) {
    if (const auto* t = std::get_if<TextOp>(&op.body); t && t->text == note) {
      EXPECT_EQ(op.page, 2);
    }
  }
  EXPECT_EQ(Named("Sorted by Peak Velocity", true).size(), 2u);
  const auto& page = ws.settings.Page;
  const double width = 15840 - page.MarginLeft - page.MarginRight;
  EXPECT_DOUBLE_EQ(notes[0].x, page.MarginLeft + 0.14 * width);

  struct Case {
    int order;
    const char* caption;
  };
  const Case cases[] = {{kSortNumber, "Sorted by Event Number"},
                        {kSortDateTimeNumber, "Sorted by Date/Time/Event"},
                        {kSortPeakVelocity, "Sorted by Peak Velocity"},
                        {kSortPeakAirblast, "Sorted by Peak Airblast"}};
  for (const Case& k : cases) {
    preview.recording->Clear();
    Draw(1, false, k.order);
    EXPECT_EQ(Named(QString::fromLatin1(k.caption)).size(), 1u) << k.order;
  }
  preview.recording->Clear();
  Draw(1);
  for (const TextOp& t : Texts()) EXPECT_FALSE(t.text.startsWith(QLatin1String("Sorted by"))) << t.text.toStdString();

  table.resize(1);
  names = {QString()};
  shell::SummaryRow bar = BarRow();
  bar[10] = 20;
  Add("BG001.BAR", bar);
  Fill(true);
  preview.recording->Clear();
  Draw(1);
  EXPECT_TRUE(Named(note).empty());
}

// A stored summary's calibration record shown in the bar layout keeps its
// "*" and the page notes it; bar records alone never bring the note.
TEST_F(PagesTest, AMarkedNumberInTheBarLayoutIsNoted) {
  const QString note = QStringLiteral("* Denotes a calibration event.");
  struct Case {
    int calibrationLength;  // of the wave row; 0: bar records only
    size_t notes;
  } cases[] = {{64, 1}, {70, 1}, {71, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calibrationLength);
    table.resize(1);
    names = {QString()};
    Add("BG001.BAR", BarRow());
    if (c.calibrationLength) {
      shell::SummaryRow wave = WaveRow(6);
      wave[10] = c.calibrationLength;
      Add("EV006.DTB", wave);
    }
    Fill(true);
    preview.recording->Clear();
    Draw(1);
    EXPECT_EQ(Named(QStringLiteral("*006")).size(), c.notes);
    EXPECT_EQ(Named(note).size(), c.notes);
  }
}

// The captions follow the language, the unit captions and "Frequencies
// (Hz):" stay; a failed entry reads "Decompress Failed" in the language,
// also after a re-sort, and takes three lines.
TEST_F(PagesTest, CaptionsAndFailedEntriesInFrench) {
  ws.strings.SetLanguageOffset(5000);
  Add("EV001.DTB", WaveRow(1));
  Add("EV002.DTB", BadRow());
  Fill(false, kSortNumber);
  Draw(1);
  EXPECT_EQ(Named("Page: 1 ").size(), 1u);
  EXPECT_EQ(Named("Nom du fichier").size(), 1u);
  EXPECT_EQ(Named("(in/s)/(mm/s)").size(), 6u);
  EXPECT_EQ(Named("Mb/PSI/kPa").size(), 1u);
  EXPECT_EQ(Named("Hz.").size(), 5u);
  EXPECT_EQ(Named("Frequencies (Hz):").size(), 1u);
  const auto failed = Named(QString::fromUtf8("Échec de la décompression"));
  ASSERT_EQ(failed.size(), 1u);
  const auto names1 = Named("EV001.DTB");
  const auto names2 = Named("EV002.DTB");
  ASSERT_EQ(names1.size(), 1u);
  ASSERT_EQ(names2.size(), 1u);
  // The bad entry comes first in the number order; the next entry three lines on.
  EXPECT_DOUBLE_EQ(names1[0].y - names2[0].y, 3 * names2[0].h);
  EXPECT_DOUBLE_EQ(failed[0].y, names2[0].y);
}

// The columns share the printable width as the grid's column widths share
// their total: a cell is centred on its column's share.
TEST_F(PagesTest, ColumnsFollowTheGridWidths) {
  AddWaves(1);
  Fill();
  Draw(1);
  double total = 0;
  for (int c = 0; c < grid.Cols(); ++c) total += grid.ColWidth(c);
  const auto& page = ws.settings.Page;
  const double width = 15840 - page.MarginLeft - page.MarginRight;
  // The radial velocity; the peak velocity beside it may read the same.
  const auto cells = Named(grid.Text(2, 5));
  ASSERT_FALSE(cells.empty());
  double before = 0;
  for (int c = 0; c < 5; ++c) before += grid.ColWidth(c);
  const double centre = page.MarginLeft + width * (before + grid.ColWidth(5) / 2.0) / total;
  EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const auto& t) { return std::abs(t.x + t.w / 2 - centre) < 1e-6; }))
      << grid.Text(2, 5).toStdString();
}

// The logo is painted on every preview page and on the first page of a
// printed copy only.
TEST_F(PagesTest, TheLogoOncePerCall) {
  ws.settings.Logo.UseLogo = 1;
  ws.settings.Logo.LogoFileName = "logo.png";
  ws.settings.Logo.LogoPosition = 2;
  ws.LogoPicture = QImage(20, 10, QImage::Format_RGB32);
  ws.LogoSize = QSizeF(300, 150);
  AddWaves(20);
  Fill();
  Draw(1, true);
  EXPECT_EQ(printer.OpsOf<platform::PictureOp>().size(), 1u);
  Draw(16);
  EXPECT_EQ(preview.OpsOf<platform::PictureOp>().size(), 1u);
}

// With no surface to draw on, the error's number is shown and nothing else.
TEST_F(PagesTest, AnErrorShowsItsNumber) {
  AddWaves(1);
  Fill();
  ws.printing.OutputDevice = nullptr;
  ws.events.Status.ModeFlag = "Excel";
  int32_t start = 1;
  PrintSummaryList(ws, grid, kSortOriginal, start);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].error, kErrNoObject);
  EXPECT_EQ(sink->Log()[0].text, "91");
  EXPECT_EQ(ws.events.Status.ModeFlag, "Excel");
}

}  // namespace
}  // namespace quorvane::summary
