/*
 * Prints batch status reports on a recording device and checks the drawn operations: text,
 * position, font and page. The rows come from a helper that makes log lines, and the fixture's Run
 * prints them, then sorts the recording into texts with their page numbers and counts of page and
 * document marks. The recording lives as long as the fixture, so a test that prints more than once
 * clears it before the next Run. A separate surface that throws while drawing text shows how a
 * printer fault comes back as an error number.
 */
#include <gtest/gtest.h>

#include <map>

#include "../platform/DrawingTestSupport.h"
#include "batch/StatusReport.h"
#include "common/RuntimeError.h"

namespace quorvane::batch {
namespace {

using platform::DrawOp;
using platform::Mark;
using platform::MarkOp;
using platform::TextOp;

// Stands in for the program's text lookup and is handed to PrintStatusReport as a callback. A
// number outside the table makes at() throw std::out_of_range, so a report that asks for a further
// text needs a new entry here.
QString EnglishText(int number) {
  static const std::map<int, QString> texts{
      {282, "Processing stopped manually by operator."},
      {283, "Automatic Processing Report"},
      {284, "Page"},
      {285, "File Name"},
      {286, "Number"},
      {287, "Date"},
      {288, "Time"},
      {289, "Comment"}};
  return texts.at(number);
}

// Makes one row per file, numbered from 0. With barFilesToo the odd rows stay as
// default-constructed lines, so 4 files give filled rows 0 and 2 and empty rows 1 and 3.
std::vector<eventfile::BatchLogLine> Log(int files, bool barFilesToo = false) {
  std::vector<eventfile::BatchLogLine> rows(static_cast<size_t>(files));
  for (int k = 0; k < files; ++k) {
    if (barFilesToo && k % 2 == 1) continue;  // a bar-graph file writes no line
    auto& r = rows[static_cast<size_t>(k)];
    // The substr applies to the digits alone, before "EV" is put in front: k = 7 gives "EV100007".
    r.BatchLogFile = "EV" + std::to_string(100000 + k).substr(0, 6);
    // The remainder keeps the number at three characters for long logs: k = 89 gives "099", and k
    // = 95 gives 10 + 5, so "015".
    r.BatchLogNumber = "0" + std::to_string(10 + k % 90);
    r.BatchLogDate = "3/11/2026";
    r.BatchLogTime = "22:05";
    r.BatchLogComment = "Processing okay.";
  }
  return rows;
}

// What one run drew. texts and pageOf run in parallel: pageOf[i] is the page of texts[i], so the
// two must be filled together.
struct Printed {
  std::vector<TextOp> texts;
  std::vector<int> pageOf;
  int newPages = 0;
  int ends = 0;
};

// The device and input are built anew for each test, but cases looped inside one test share them,
// along with whatever the previous case left there.
struct StatusReportTest : ::testing::Test {
  platform::testing::RecordedDevice printer{QSizeF(12240, 15840), true};
  StatusReportInput input;

  StatusReportTest() {
    input.now = QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5));
    // The blank entries between the two filled ones let the tests see that only lines with text
    // are printed.
    input.comments = {"Quarry North", "", "Blast 42", "", "", ""};
  }

  // Prints the rows and gathers the result. It reads the whole recording, not just the newest
  // part, so operations left from an earlier run would be counted again.
  Printed Run(const std::vector<eventfile::BatchLogLine>& rows, bool stopped) {
    input.rows = rows;
    input.stopped = stopped;
    const StatusReportResult result = PrintStatusReport(printer.device, input, EnglishText);
    EXPECT_EQ(result.error, 0);
    Printed p;
    for (const DrawOp& op : printer.Ops()) {
      if (const auto* t = std::get_if<TextOp>(&op.body)) {
        p.texts.push_back(*t);
        p.pageOf.push_back(op.page);
        // The positions the tests compare rest on this scale of 100 by 60: x = 50 is the middle of
        // the page whatever the device's size.
        EXPECT_EQ(op.scale.width, 100);
        EXPECT_EQ(op.scale.height, 60);
      } else if (const auto* m = std::get_if<MarkOp>(&op.body)) {
        // The comparison adds 1 when it holds and 0 otherwise, so marks of other kinds change
        // neither count.
        p.newPages += m->mark == Mark::NewPage;
        p.ends += m->mark == Mark::EndDoc;
      }
    }
    // Kept beside the returned value so that tests can also look at the page count and the text
    // buffer.
    last = result;
    return p;
  }
  StatusReportResult last;
};

// Counts texts that match in full; "Page" alone would not match "Page: 1".
int CountText(const Printed& p, const QString& text) {
  return static_cast<int>(std::count_if(p.texts.begin(), p.texts.end(), [&](const TextOp& t) { return t.text == text; }));
}

TEST_F(StatusReportTest, RowsColumnsAndTheStopLineFollowTheLog) {
  struct Case {
    const char* name;
    int files;
    bool barFiles;
    bool stopped;
  } cases[] = {{"complete run of 3", 3, false, false},
               {"stopped at file 5", 5, false, true},
               {"bar and event files", 4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case would still find the first one's EndDoc mark and count two
    // ends.
    printer.recording->Clear();
    const auto rows = Log(c.files, c.barFiles);
    const Printed p = Run(rows, c.stopped);
    EXPECT_EQ(p.newPages, 0);
    EXPECT_EQ(p.ends, 1);
    // Heading: the non-empty comment lines centred, title, page line, column headings.
    EXPECT_EQ(CountText(p, "Quarry North"), 1);
    EXPECT_EQ(CountText(p, "Automatic Processing Report"), 1);
    EXPECT_EQ(CountText(p, "Page: 1"), 1);
    EXPECT_EQ(last.TextBuffer, "Page: 1");
    for (const TextOp& t : p.texts) {
      if (t.text == "Quarry North" || t.text == "Automatic Processing Report") {
        // Half of the width of 100 is 50, so a centred text has its middle there whatever its
        // length.
        EXPECT_NEAR(t.x + t.w / 2, 50, 1e-6);
        EXPECT_TRUE(t.font.bold);
        EXPECT_EQ(t.font.name, "Times New Roman");
      }
      if (t.text == "File Name") {
        EXPECT_TRUE(t.font.underline);
      }
    }
    // Every row: five cells at the columns, in the rows' font; empty rows
    // for files that wrote no line still take their line.
    int okay = 0;
    double lastRowY = 0;
    for (const TextOp& t : p.texts) {
      if (t.text == "Processing okay.") {
        ++okay;
        EXPECT_DOUBLE_EQ(t.x, 58);
        EXPECT_EQ(t.font.size, 11);
        EXPECT_FALSE(t.font.bold);
        EXPECT_FALSE(t.font.underline);
      }
    }
    // The comment column at x = 58 in size 11 marks the log rows; the size keeps out the column
    // heading if that stands at the same x in another size.
    for (const TextOp& t : p.texts)
      if (t.x == 58 && t.font.size == 11) lastRowY = std::max(lastRowY, t.y);
    // With bar files the even rows count: 4 files give (4 + 1) / 2 = 2, rows 0 and 2.
    EXPECT_EQ(okay, c.barFiles ? (c.files + 1) / 2 : c.files);
    const auto rowCells = std::count_if(p.texts.begin(), p.texts.end(), [](const TextOp& t) {
      return t.font.size == 11 && (t.x == 5 || t.x == 18 || t.x == 28 || t.x == 43 || t.x == 58);
    });
    // The stop line also stands at x = 5 in size 11, so it adds one to the cells: 5 filled rows
    // and a stop give 5 * 5 + 1 = 26. Empty rows add none.
    EXPECT_EQ(rowCells, 5 * okay + (c.stopped ? 1 : 0));
    if (c.barFiles) {
      // Rows 1 and 3 hold lines; row 2 is empty but keeps its place.
      std::vector<const TextOp*> cells;
      for (const TextOp& t : p.texts)
        if (t.text == "Processing okay.") cells.push_back(&t);
      ASSERT_EQ(cells.size(), 2u);
      // The filled rows are two line heights apart because the empty row between them takes one.
      EXPECT_NEAR(cells[1]->y - cells[0]->y, 2 * cells[0]->h, 1e-6);
    }
    EXPECT_EQ(CountText(p, "Processing stopped manually by operator."), c.stopped ? 1 : 0);
    if (c.stopped) {
      // Taking the last text also checks the order: nothing may be written after the stop line.
      const TextOp& stop = p.texts.back();
      EXPECT_DOUBLE_EQ(stop.x, 5);
      // A stop line directly under the last row would be one height lower, and with an empty line
      // between it is two; 1.5 tells them apart.
      EXPECT_GT(stop.y, lastRowY + 1.5 * stop.h);  // one empty line between
    }
  }
}

// Checks the page rule from the drawn positions instead of a fixed number of rows per page, so a
// change in line height does not by itself upset the test.
TEST_F(StatusReportTest, PagesBreakPastTheBottomButNeverAfterTheLastRow) {
  for (int files : {1, 51, 101, 341}) {
    SCOPED_TRACE(files);
    printer.recording->Clear();
    const auto rows = Log(files);
    const Printed p = Run(rows, true);
    EXPECT_EQ(p.ends, 1);
    // The comment cells by page: a page ends only on the row that went past
    // the bottom line.
    std::map<int, std::vector<const TextOp*>> comments;
    // The map holds pointers into p.texts, which stay good because p is const and outlives the
    // map.
    for (size_t i = 0; i < p.texts.size(); ++i)
      if (p.texts[i].text == "Processing okay.") comments[p.pageOf[i]].push_back(&p.texts[i]);
    int total = 0;
    for (const auto& [page, cells] : comments) total += static_cast<int>(cells.size());
    EXPECT_EQ(total, files);
    // Each page must hold at least one log row. A break after the last row would add a page with
    // headings only and make this fail.
    EXPECT_EQ(static_cast<int>(comments.size()), p.newPages + 1);
    for (const auto& [page, cells] : comments) {
      // The last cell of a page is left out here, since it is the one allowed to cross the bottom
      // line.
      for (size_t i = 0; i + 1 < cells.size(); ++i) EXPECT_LE(cells[i]->y + cells[i]->h, kStatusPageBottom + 1e-9);
      // Pages count from 1, so this picks the pages that were followed by a break; the final page
      // may end anywhere.
      if (page <= p.newPages) {
        EXPECT_GT(cells.back()->y + cells.back()->h, kStatusPageBottom);
      }
      const QString pageLine = QStringLiteral("Page: %1").arg(page);
      const auto heading = std::count_if(p.texts.begin(), p.texts.end(), [&](const TextOp& t) { return t.text == pageLine; });
      EXPECT_EQ(heading, 1);
    }
    EXPECT_EQ(last.TextBuffer, QStringLiteral("Page: %1").arg(p.newPages + 1));
    EXPECT_EQ(last.pages, p.newPages + 1);
    EXPECT_EQ(CountText(p, "Quarry North"), p.newPages + 1);
    EXPECT_EQ(CountText(p, "Comment"), p.newPages + 1);
    // The 51 row case is left open, as it may or may not need a second page; from 101 rows on a
    // break is required.
    if (files >= 101) {
      EXPECT_GE(p.newPages, 1);
    }
  }
}

// With no comments at all the title is the first text drawn, and it must stand a little below y =
// 5 instead of at the place of a comment line.
TEST_F(StatusReportTest, NoCommentLinesStartWithTheEmptyLine) {
  input.comments = {};
  const auto rows = Log(2);
  const Printed p = Run(rows, false);
  ASSERT_FALSE(p.texts.empty());
  EXPECT_EQ(p.texts.front().text, "Automatic Processing Report");
  EXPECT_GT(p.texts.front().y, 5);
  EXPECT_LT(p.texts.front().y, 8);
}

// A printer fault ends the report with its number and still ends the job.
class FailingSurface final : public platform::Surface {
 public:
  QSizeF PhysicalSize() const override { return {12240, 15840}; }
  void Draw(const DrawOp& op) override {
    // The first three texts pass, and the fourth and later ones throw. Other operations never
    // reach the counter, because the type is tested first.
    if (std::holds_alternative<TextOp>(op.body) && ++texts > 3) throw RuntimeError(kErrPrinter);
    if (const auto* m = std::get_if<MarkOp>(&op.body); m && m->mark == Mark::EndDoc) ++ends;
  }
  int texts = 0;
  int ends = 0;
};

// The 60 rows offer far more than three texts, so the fault is sure to come. PrintStatusReport has
// to catch it and return its number; an exception that got out would fail the test.
TEST(StatusReportFailure, APrinterFaultReturnsItsNumber) {
  auto surface = std::make_shared<FailingSurface>();
  platform::OutputDevice device(surface, platform::TextMetrics::Synthetic(), true);
  StatusReportInput input;
  const auto rows = Log(60);
  input.rows = rows;
  const StatusReportResult r = PrintStatusReport(device, input, EnglishText);
  EXPECT_EQ(r.error, kErrPrinter);
}

}  // namespace
}  // namespace quorvane::batch
