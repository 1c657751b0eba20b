// The predictions table, its page and its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "common/RuntimeError.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "regression/Predictions.h"
#include "regression/PredictionsPage.h"
#include "regression/PredictionsTable.h"
#include "regression/SeismicGraph.h"
#include "shell/Workspace.h"
#include "GraphFixture.h"

namespace quorvane::regression {
namespace {

using platform::TextOp;

// The range values stay text, as the window's boxes deliver them, so a test can pass empty or
// non-numeric input. The number format keeps its default; the decimal comma case sets it
// afterwards.
PredictionInputs Inputs(const char* start, const char* end, const char* step, shell::RegressionFit fit = {},
                        bool airblast = false) {
  PredictionInputs in;
  in.start = QString::fromLatin1(start);
  in.end = QString::fromLatin1(end);
  in.step = QString::fromLatin1(step);
  in.fit = fit;
  in.airblast = airblast;
  in.xAxis = QStringLiteral("X Axis");
  in.yAxis = QStringLiteral("Y Axis");
  return in;
}

// The four bounds are derived from the intercept so that each equation on the page shows a
// different number: 123.456 gives 61.728 and 246.912 for 95%, 41.152 and 370.368 for 99%. The
// slope is shared by the five equations.
shell::RegressionFit Fit(float intercept, float slope) {
  shell::RegressionFit f;
  f.Intercept = intercept;
  f.Slope = slope;
  f.Lower95 = intercept / 2;
  f.Upper95 = intercept * 2;
  f.Lower99 = intercept / 3;
  f.Upper99 = intercept * 3;
  f.Correlation = 0.9123f;
  return f;
}

// The X column's written rows.
std::vector<std::string> Xs(const PredictionsTable& t) {
  std::vector<std::string> out;
  // Row 0 is the header. Empty cells are skipped because a table can have rows that received no X,
  // so the size of the result can be less than DataRows().
  for (int32_t r = 1; r < t.Rows(); ++r)
    if (!t.Cell(r, 0).empty()) out.push_back(t.Cell(r, 0));
  return out;
}

TEST(PredictionsTable, TheRangeGivesItsRows) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    const char* step;
    int32_t rows;  // the row count, header included
    size_t xs;     // rows that received an X
    const char* firstX;
    const char* lastX;
  };
  // 10 to 100 by 10 gives ten values, and the header makes 11 rows. The replacement step 1.8 is
  // (100 - 10) / 50: fifty steps, so 51 values and 52 rows. 0.04 to 1 by 0.5 runs 0.0, 0.5, 1.0.
  // The row limit counts the header too: 2 to 100000 by 1 is 99999 values and just fits.
  const Case cases[] = {
      {"10 to 100 by 10", "10", "100", "10", 11, 10, "10.0", "100.0"},
      {"step 0 becomes 1.8", "10", "100", "0", 52, 51, "10.0", "100.0"},
      {"negative step becomes 1.8", "10", "100", "-5", 52, 51, "10.0", "100.0"},
      {"step 0.04 rounds to 0", "10", "100", "0.04", 52, 51, "10.0", "100.0"},
      {"downwards by -1.8", "100", "10", "0", 52, 51, "100.0", "10.0"},
      {"downwards with a positive step", "100", "10", "10", 7, 0, "", ""},
      {"start equal to end", "5", "5", "5", 2, 1, "5.0", "5.0"},
      {"start 0.04 rounds to 0.0", "0.04", "1", "0.5", 4, 3, "0.0", "1.0"},
      {"the most rows a table holds", "2", "1e5", "1", kMostPredictionRows, 99999, "2.0", "100000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionsTable t;
    const CalculateOutcome out = CalculatePredictions(t, Inputs(c.start, c.end, c.step));
    ASSERT_TRUE(out.Built()) << out.description.toStdString();
    EXPECT_EQ(t.Rows(), c.rows);
    EXPECT_EQ(t.DataRows(), c.rows - 1);
    EXPECT_EQ(t.Cols(), 6);
    const std::vector<std::string> xs = Xs(t);
    ASSERT_EQ(xs.size(), c.xs);
    // Calling front() or back() on an empty vector is undefined, and the downwards case with a
    // positive step has rows but no X.
    if (!xs.empty()) {
      EXPECT_EQ(xs.front(), c.firstX);
      EXPECT_EQ(xs.back(), c.lastX);
    }
    EXPECT_EQ(t.Text(0, 0), QStringLiteral("X Axis\nValue"));
    EXPECT_EQ(t.Text(0, 5), QStringLiteral("Y Axis\nMaximum (99%)"));
  }
  // The second X of the 1.8 steps, and the six empty rows of 100 to 10 by 10.
  PredictionsTable t;
  ASSERT_TRUE(CalculatePredictions(t, Inputs("10", "100", "0")).Built());
  EXPECT_EQ(t.Cell(2, 0), "11.8");
  // The table is reused on purpose: the calculation before it filled these rows, so they are empty
  // now only if the old cells were cleared.
  ASSERT_TRUE(CalculatePredictions(t, Inputs("100", "10", "10")).Built());
  for (int32_t r = 1; r < 7; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(t.Cell(r, c).empty());
}

TEST(PredictionsTable, RefusalsAndFailuresKeepWhatWasWritten) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    const char* step;
    shell::RegressionFit fit;
    int message;      // 2408 / 2409 / 2412, or 0
    int error;        // the run-time error, or 0
    bool untouched;   // the table of the calculation before is as it was
    int32_t rows;     // the row count afterwards
  };
  // Refusals carry a message number, run-time errors an error number, and the other one stays 0.
  // With start equal to end no step can be derived from the range, and the overflow comes after
  // the old cells were cleared but before the row count changed, hence 11 rows. The power fails
  // later, when the new count of 4 is already set. 0.1 to 9e8 by 0.1 asks for about 9e9 rows, more
  // than a 32-bit count holds, so the limit has to be tested before the count is narrowed.
  const Case cases[] = {
      {"empty start", "", "100", "10", {}, kTextStartNeeded, 0, true, 11},
      {"zero start", "0", "100", "10", {}, kTextStartNeeded, 0, true, 11},
      {"negative end", "10", "-1", "10", {}, kTextEndNeeded, 0, true, 11},
      {"empty end", "10", "", "10", {}, kTextEndNeeded, 0, true, 11},
      {"start that is no number", "ab", "100", "10", {}, 0, kErrTypeMismatch, true, 11},
      {"empty step", "10", "100", "", {}, 0, kErrTypeMismatch, true, 11},
      {"start equal to end, step 0", "5", "5", "0", {}, 0, kErrOverflow, false, 11},
      {"0.0 to a negative power", "0.04", "1", "0.5", Fit(10, -1.6f), 0, kErrDivisionByZero, false, 4},
      {"one row too many", "1", "1e5", "1", {}, kTextTooManyPredictions, 0, true, 11},
      {"to 9e8 by 1", "1", "9e8", "1", {}, kTextTooManyPredictions, 0, true, 11},
      {"down from 9e8 by 1, no X", "9e8", "1", "1", {}, kTextTooManyPredictions, 0, true, 11},
      {"to 9e8 by 0.1", "0.1", "9e8", "0.1", {}, kTextTooManyPredictions, 0, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionsTable t;
    // A good calculation fills the table first. Its 11 rows and the 10.0 in the first row are what
    // tells an untouched table from a cleared or half-written one.
    ASSERT_TRUE(CalculatePredictions(t, Inputs("10", "100", "10")).Built());
    const CalculateOutcome out = CalculatePredictions(t, Inputs(c.start, c.end, c.step, c.fit));
    EXPECT_FALSE(out.Built());
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.error, c.error);
    if (c.error) {
      EXPECT_EQ(out.description.toStdString(), ErrorDescription(c.error));
    }
    EXPECT_EQ(t.Rows(), c.rows);
    // Three states are possible: 10.0 is left from the calculation before, 0.0 is the first X
    // written before the power failed, and an empty cell means that the table was cleared and
    // nothing was written after it.
    EXPECT_EQ(t.Cell(1, 0), c.untouched ? "10.0" : c.rows == 4 ? "0.0" : "");
  }
  // The power fails after the header row and column 0 of its row.
  PredictionsTable t;
  // The outcome is ignored here because the loop above has already checked this failure; what
  // matters now is how far the writing got.
  CalculatePredictions(t, Inputs("0.04", "1", "0.5", Fit(10, -1.6f)));
  EXPECT_EQ(t.Text(0, 1), QStringLiteral("Y Axis\nMean"));
  EXPECT_TRUE(t.Cell(1, 1).empty());
}

TEST(PredictionsTable, PredictionsUseTheRoundedCoefficients) {
  PredictionsTable t;
  // 123.456 computes as 123.46 and -1.6 as -1.600: 123.46 x 10^-1.6.
  ASSERT_TRUE(CalculatePredictions(t, Inputs("10", "20", "10", Fit(123.456f, -1.6f))).Built());
  // X is 10, so the power is simply 10^-1.6 = 0.0251189. The value tells whether the intercept was
  // rounded first: 123.46 gives 3.10117 and so 3.1012, while the unrounded 123.456 would give
  // 3.10107 and so 3.1011.
  EXPECT_EQ(t.Cell(1, 0), "10.0");
  EXPECT_EQ(t.Cell(1, 1), "3.1012");
  EXPECT_EQ(t.Cell(1, 3), "6.2021");  // 246.91 x 10^-1.6
  // Airblast: three decimals.
  ASSERT_TRUE(CalculatePredictions(t, Inputs("10", "20", "10", Fit(123.456f, -1.6f), true)).Built());
  EXPECT_EQ(t.Cell(1, 1), "3.101");
  // Before any fit every prediction is 0.
  for (bool airblast : {false, true}) {
    ASSERT_TRUE(CalculatePredictions(t, Inputs("1", "3", "1", {}, airblast)).Built());
    for (int c = 1; c < 6; ++c) EXPECT_EQ(t.Cell(2, c), airblast ? "0.000" : "0.0000");
  }
  // A decimal comma in the boxes and the cells.
  PredictionInputs in = Inputs("1,5", "2", "0,5", Fit(2, 1));
  in.numbers.decimalSeparator = ',';
  // The rows are 1,5 and 2,0. With intercept 2 and slope 1 the second row's mean is 2 x 2^1 = 4,
  // written with the same comma as the X column.
  ASSERT_TRUE(CalculatePredictions(t, in).Built());
  EXPECT_EQ(t.Cell(1, 0), "1,5");
  EXPECT_EQ(t.Cell(2, 1), "4,0000");
}

// The page on a recording: a picture or the program's printer.
struct PredictionsPageTest : GraphFixture {
  PredictionsTable table;

  void SetUp() override {
    GraphFixture::SetUp();
    // GraphKind decides which fit the page prints: SeismicFit here, AirblastFit once a test sets
    // it to "Acoustic".
    ws.regression.GraphKind = QStringLiteral("Seismic");
    ws.regression.SeismicFit = Fit(123.456f, -1.6f);
    Device(false);
  }
  // Starts a fresh recording on either kind of device. Counts taken after a drawing therefore
  // cover that drawing alone; the preview check for no EndDoc mark right after a printed run
  // depends on this.
  void Device(bool printer) {
    if (printer)
      Printer();
    else
      Recorder();
  }
  // Takes the fit from the workspace, where the page's equations come from as well, so table and
  // heading agree. A failed assertion ends this helper but not the test that called it.
  void Calculate(const char* start, const char* end, const char* step) {
    PredictionInputs in = Inputs(start, end, step, ws.regression.SeismicFit);
    ASSERT_TRUE(CalculatePredictions(table, in).Built());
  }
  PredictionsDrawn Draw(int32_t first, bool printer) {
    Device(printer);
    // PrintPredictions carries paging state over from call to call, and a printed run leaves
    // PageNumber at its last page. Both values are reset so that the order of drawings in a test
    // does not matter.
    ws.printing.PagingState.PageNumber = 1;
    ws.printing.PagingState.PageRowCount = 0;
    return PrintPredictions(ws, table, first);
  }
  // The texts come back as copies in drawing order. Tests index into that order, and may draw
  // again or drop the device while they still hold the result.
  std::vector<TextOp> TextOps() {
    std::vector<TextOp> out;
    for (const platform::DrawOp& op : Ops())
      if (const auto* t = std::get_if<TextOp>(&op.body)) out.push_back(*t);
    return out;
  }
  // Compares whole texts, so a cell "10.0" is not found inside the range line.
  int Count(const QString& text) {
    int n = 0;
    for (const TextOp& t : TextOps()) n += t.text == text ? 1 : 0;
    return n;
  }
  size_t Marks(platform::Mark mark) {
    const std::vector<platform::DrawOp>& ops = Ops();
    return static_cast<size_t>(std::count_if(ops.begin(), ops.end(), [mark](const platform::DrawOp& op) {
      const auto* m = std::get_if<platform::MarkOp>(&op.body);
      return m && m->mark == mark;
    }));
  }
};

TEST_F(PredictionsPageTest, OnePageCarriesTheHeadingAndEveryRow) {
  // Two of the six lines are filled, and the empty ones between them must draw nothing, which is
  // why "North" comes second below. The outer blanks of the first line are kept in the drawn text
  // but left out when it is centred.
  ws.regression.GraphInformation = [] {
    return std::array<QString, 6>{QStringLiteral("  Acme Quarry  "), QString(), QStringLiteral("North"), QString(),
                                  QString(), QString()};
  };
  Calculate("10", "100", "10");
  const PredictionsDrawn drawn = Draw(1, false);
  EXPECT_TRUE(drawn.ok);
  EXPECT_EQ(drawn.rows, 10);
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, 10);
  std::vector<QString> texts;
  for (const TextOp& t : TextOps()) texts.push_back(t.text);
  // Intercepts are shown with one decimal and slopes with three, so 61.728 reads 61.7 and 41.152
  // reads 41.2. The correlation 0.9123 is shown as a percentage with one decimal.
  const std::vector<QString> heading = {
      "  Acme Quarry  ", "North", "Seismic Regression - Peak Measurements",
      "Average Equation: Y = 123.5(X)^-1.600", "Lower 95% Equation: Y = 61.7(X)^-1.600",
      "Upper 95% Equation: Y = 246.9(X)^-1.600", "Lower 99% Equation: Y = 41.2(X)^-1.600",
      "Upper 99% Equation: Y = 370.4(X)^-1.600", "Correlation Coefficient: 91.2%",
      "X Axis Range: 10.0 to 100.0 in steps of 10.0", "X Axis", "Y Axis"};
  ASSERT_GE(texts.size(), heading.size());
  EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + 12), heading);
  // The column headings are drawn one text line at a time across the six columns: texts 10 to 15
  // are the upper lines and 16 to 21 the lower ones. Index 16 is therefore column 0, 18 is column
  // 2 and 21 is column 5.
  EXPECT_EQ(texts[16], QStringLiteral("Value"));
  EXPECT_EQ(texts[18], QStringLiteral("Minimum (95%)"));
  EXPECT_EQ(texts[21], QStringLiteral("Maximum (99%)"));
  EXPECT_EQ(texts.back(), QStringLiteral("Page: 1"));
  EXPECT_EQ(Count(QStringLiteral("3.1012")), 1);
  // The heading line is centred by its trimmed width; cells at their column centres.
  const std::vector<TextOp> ops = TextOps();
  const platform::PageSetup& p = ws.settings.Page;
  // The print width is what the margins leave of a page 12240 wide. The expected positions below
  // are fractions of this width, measured from the left margin.
  const double width = 12240 - p.MarginLeft - p.MarginRight;
  // TextWidth measures in the font set on the device, so the heading's size and weight have to be
  // set before the expected position is worked out.
  ws.printing.Device().SetFontSize(12);
  ws.printing.Device().SetFontBold(true);
  EXPECT_NEAR(ops[0].x, p.MarginLeft + width / 2 - ws.printing.Device().TextWidth(u"Acme Quarry") / 2, 1e-6);
  const auto mean = std::find_if(ops.begin(), ops.end(), [](const TextOp& t) { return t.text == "3.1012"; });
  ASSERT_NE(mean, ops.end());
  // A text's x is its left edge, so half its width is added to get the centre. The mean column is
  // centred at a quarter of the print width.
  EXPECT_NEAR(mean->x + mean->w / 2, p.MarginLeft + 0.25 * width, 1e-6);
  // The page number ends at 0.9 of the print width under the bottom line,
  // clear of it.
  EXPECT_NEAR(ops.back().x + ops.back().w, p.MarginLeft + 0.9 * width, 1e-6);
  EXPECT_NEAR(ops.back().y, 15840 - p.MarginBottom + 42.5, 1e-6);
}

// The range line states the rows below it: their first X, their last X and
// the step taken.
TEST_F(PredictionsPageTest, TheRangeLineStatesTheTablesRows) {
  struct Case {
    const char* start;
    const char* end;
    const char* step;
    const char* line;
  };
  // 10 to 95 by 10 stops at 90.0 because the next value, 100, lies past the end. 2.46 and 0.44 are
  // rounded to 2.5 and 0.4 first, which gives 2.5 and 2.9; 3.3 would be past 3. A step of -5 is
  // replaced by (10 - 100) / 50 = -1.8.
  const Case cases[] = {
      {"10", "100", "10", "X Axis Range: 10.0 to 100.0 in steps of 10.0"},
      {"10", "95", "10", "X Axis Range: 10.0 to 90.0 in steps of 10.0"},
      {"10", "100", "0", "X Axis Range: 10.0 to 100.0 in steps of 1.8"},
      {"100", "10", "-5", "X Axis Range: 100.0 to 10.0 in steps of -1.8"},
      {"2.46", "3", "0.44", "X Axis Range: 2.5 to 2.9 in steps of 0.4"},
      {"100", "10", "10", "X Axis Range: 100.0 to 10.0 in steps of 10.0"},  // no rows: the range asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Calculate(c.start, c.end, c.step);
    Draw(1, false);
    EXPECT_EQ(Count(QString::fromLatin1(c.line)), 1);
    const std::vector<std::string> xs = Xs(table);
    if (!xs.empty()) {
      const QString line = QString::fromLatin1(c.line);
      // Ties the expected line to the cells actually written, so the two cannot drift apart in the
      // table of cases. Without rows there are no cells to compare with.
      EXPECT_TRUE(line.contains(QStringLiteral(": %1 to %2 ").arg(QString::fromStdString(xs.front()),
                                                                  QString::fromStdString(xs.back()))));
    }
  }
}

TEST_F(PredictionsPageTest, PagesOnThePrinterAndInThePreview) {
  ws.settings.Logo.UseLogo = 1;
  ws.settings.Logo.LogoFileName = "logo.png";
  ws.settings.Logo.LogoPosition = 2;
  ws.LogoPicture = QImage(20, 10, QImage::Format_RGB32);
  ws.LogoSize = QSizeF(300, 150);
  Calculate("1", "200", "1");  // 200 rows
  const PredictionsDrawn printed = Draw(1, true);
  EXPECT_TRUE(printed.ok);
  EXPECT_EQ(printed.rows, 200);
  ASSERT_GT(printed.pages, 2);
  // After a printed run PageRowCount holds the rows of a full page, not those of the last one. The
  // page count is the rounded-up quotient: at 45 rows a page, (200 + 44) / 45 = 5, four full pages
  // and one of 20 rows.
  const int32_t perPage = ws.printing.PagingState.PageRowCount;
  ASSERT_GT(perPage, 0);
  EXPECT_EQ(printed.pages, (200 + perPage - 1) / perPage);
  EXPECT_EQ(ws.printing.PagingState.PageNumber, printed.pages);
  // A new page is started between pages but not after the last one, where the document is ended
  // instead.
  EXPECT_EQ(Marks(platform::Mark::NewPage), static_cast<size_t>(printed.pages - 1));
  EXPECT_EQ(Marks(platform::Mark::EndDoc), 1u);
  EXPECT_EQ(OpsOf<platform::PictureOp>().size(), 1u);  // the logo on the first page only
  // Unlike the logo, the equations are repeated on each printed page.
  EXPECT_EQ(Count(QStringLiteral("Average Equation: Y = 123.5(X)^-1.600")), printed.pages);
  for (int n = 1; n < printed.pages; ++n) EXPECT_EQ(Count(QStringLiteral("Page: %1").arg(n)), 1) << n;
  EXPECT_EQ(Count(QStringLiteral("Page: %1").arg(printed.pages)), 1);

  // The preview: one page a call, the logo on each, "Page: " on full pages.
  PredictionsDrawn shown = Draw(1, false);
  EXPECT_EQ(shown.rows, perPage);
  EXPECT_EQ(shown.pages, 1);
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, perPage);
  EXPECT_EQ(OpsOf<platform::PictureOp>().size(), 1u);
  EXPECT_EQ(Marks(platform::Mark::EndDoc), 0u);
  EXPECT_EQ(Count(QStringLiteral("Page: 1")), 1);
  // The last page from its first row, with a PageRowCount already set.
  Device(false);
  // Draw is bypassed because it would reset the paging state under test. Row 0 is the header, so
  // page 4 starts at 1 + 3 x perPage. At 60 rows a page, for instance, that is row 181 with 20
  // rows left, while PageRowCount must stay at 60.
  ws.printing.PagingState.PageNumber = 4;
  const int32_t start = 1 + 3 * perPage;
  shown = PrintPredictions(ws, table, start);
  EXPECT_EQ(shown.rows, std::min(perPage, 200 - 3 * perPage));
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, perPage);
  // A first row past the end: the heading and the page number only.
  shown = Draw(500, false);
  EXPECT_EQ(shown.rows, 0);
  // Draw set the count to 0, and with no row drawn there is nothing to raise it.
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, 0);
  EXPECT_EQ(Count(QStringLiteral("Page: 1")), 1);
}

TEST_F(PredictionsPageTest, EmptyHeadingLinesAndEmptyRowsAndTheErrorTrap) {
  Calculate("100", "10", "10");  // six empty rows
  Draw(1, false);
  const std::vector<TextOp> ops = TextOps();
  ASSERT_FALSE(ops.empty());
  // No heading lines: the caption follows one empty line below the top
  // margin, from clear of the frame's top line.
  const platform::PageSetup& p = ws.settings.Page;
  ws.printing.Device().SetFontSize(12);
  ws.printing.Device().SetFontBold(true);
  EXPECT_EQ(ops[0].text, QStringLiteral("Seismic Regression - Peak Measurements"));
  // The caption's top is the margin, plus the 42.5 that keeps it clear of the line, plus the
  // height of one text line in the heading font. The page number keeps the same 42.5 from the
  // bottom line.
  EXPECT_NEAR(ops[0].y, p.MarginTop + 42.5 + ws.printing.Device().TextHeight(u"A"), 1e-6);
  // Rows without any text still take up their place on the page and are counted.
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, 6);
  // The airblast fit for "Acoustic".
  ws.regression.GraphKind = QStringLiteral("Acoustic");
  ws.regression.AirblastFit = Fit(7, 0.5f);
  Draw(1, false);
  EXPECT_EQ(Count(QStringLiteral("Acoustic Regression")), 1);
  EXPECT_EQ(Count(QStringLiteral("Average Equation: Y = 7.0(X)^0.500")), 1);
  // With no surface: the description, nothing else.
  ws.printing.OutputDevice = nullptr;
  const PredictionsDrawn failed = PrintPredictions(ws, table, 1);
  EXPECT_FALSE(failed.ok);
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().error, kErrNoObject);
}

// The window over a workspace without the rest of the program.
struct PredictionsWindowTest : PredictionsPageTest {
  // Windows keep using the store they are given, so it belongs to the fixture and outlives the
  // windows that the tests create.
  std::unique_ptr<shell::SettingsStore> store;
  void SetUp() override {
    PredictionsPageTest::SetUp();
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
  }
  template <typename W>
  static W* Child(QWidget& window, const char* name) {
    // Looks the widget up by its object name. A fatal assertion is not possible in a function that
    // returns a value, so a wrong name is reported here and the caller still receives null.
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

TEST_F(PredictionsWindowTest, CalculateFillsTheGridAndTurnsTheOutputsOn) {
  ws.ShowActivity = [](const QString&) {};
  Predictions w(ws, *store);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Regression Predictions"));
  EXPECT_EQ(Child<QPushButton>(w, "Command_Calculate")->toolTip(), QStringLiteral("Calculate"));
  EXPECT_EQ(Child<QPushButton>(w, "Command_Word")->toolTip(), QStringLiteral("Word"));
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  QPushButton* outputs[] = {Child<QPushButton>(w, "Command_Print"), Child<QPushButton>(w, "Command_Preview"),
                            Child<QPushButton>(w, "Command_Word")};
  // There is no table to print, preview or export until a first calculation succeeds.
  for (QPushButton* b : outputs) EXPECT_FALSE(b->isEnabled());
  // The catalog reaches this window's table while it is open.
  ASSERT_TRUE(ws.printing.Catalog.PrintPredictions);
  ASSERT_TRUE(ws.printing.Catalog.Predictions.DataRowCount);
  EXPECT_EQ(Child<QLineEdit>(w, "Text1")->maxLength(), 4);

  Child<QLineEdit>(w, "Text1")->setText(QStringLiteral("10"));
  Child<QLineEdit>(w, "Text2")->setText(QStringLiteral("100"));
  Child<QLineEdit>(w, "Text3")->setText(QStringLiteral("10"));
  Child<QPushButton>(w, "Command_Calculate")->click();
  for (QPushButton* b : outputs) EXPECT_TRUE(b->isEnabled());
  auto* grid = Child<QTableView>(w, "MSFlexGrid1");
  // The grid's model leaves the header row out: model row 0 is table row 1, and the table's header
  // cells are served as headerData.
  ASSERT_EQ(grid->model()->rowCount(), 10);
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("3.1012"));
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("X Axis\nValue"));
  EXPECT_EQ(ws.printing.Catalog.Predictions.DataRowCount(), 10);

  // A failure keeps the buttons on and shows its description.
  Child<QLineEdit>(w, "Text3")->clear();
  Child<QPushButton>(w, "Command_Calculate")->click();
  // The earlier table is still complete, so it can still be printed after the failed calculation.
  for (QPushButton* b : outputs) EXPECT_TRUE(b->isEnabled());
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().error, kErrTypeMismatch);
  EXPECT_EQ(grid->model()->rowCount(), 10);
  // A table longer than the window shows and the report prints: its text,
  // and the grid as it was.
  Child<QLineEdit>(w, "Text2")->setText(QStringLiteral("9e8"));
  // The step was emptied above and has to be filled again, or the type mismatch would come before
  // the row limit is reached.
  Child<QLineEdit>(w, "Text3")->setText(QStringLiteral("1"));
  Child<QPushButton>(w, "Command_Calculate")->click();
  EXPECT_EQ(sink->Log().back().number, kTextTooManyPredictions);
  EXPECT_EQ(sink->Log().back().text, ws.Text(kTextTooManyPredictions));
  EXPECT_EQ(grid->model()->rowCount(), 10);
  EXPECT_EQ(ws.printing.Catalog.Predictions.DataRowCount(), 10);
  // A refusal: its text.
  Child<QLineEdit>(w, "Text1")->clear();
  Child<QPushButton>(w, "Command_Calculate")->click();
  EXPECT_EQ(sink->Log().back().number, kTextStartNeeded);

  // The page states the range of the table it prints, not the boxes.
  int32_t first = 1;
  Device(false);
  ws.printing.PagingState.PageRowCount = 0;
  ws.printing.Catalog.PrintPredictions(first);
  EXPECT_EQ(Count(QStringLiteral("X Axis Range: 10.0 to 100.0 in steps of 10.0")), 1);
}

// A box edited after Calculate changes nothing on the report: printed,
// previewed or exported to the word processor, its range line states the
// table's first row, last row and step.
TEST_F(PredictionsWindowTest, ABoxEditedAfterCalculateLeavesTheReportsRange) {
  ws.ShowActivity = [](const QString&) {};
  ws.printing.EventLoopYield = [] {};
  ws.desktop = std::make_shared<platform::RecordingDesktop>();
  ws.SpreadsheetFolder = dir.filePath(QStringLiteral("exports"));
  Predictions w(ws, *store);
  const std::array<QLineEdit*, 3> boxes = {Child<QLineEdit>(w, "Text1"), Child<QLineEdit>(w, "Text2"),
                                           Child<QLineEdit>(w, "Text3")};
  const char* calculated[] = {"10", "100", "10"};
  for (size_t i = 0; i < 3; ++i) boxes[i]->setText(QString::fromLatin1(calculated[i]));
  Child<QPushButton>(w, "Command_Calculate")->click();
  ASSERT_TRUE(Child<QPushButton>(w, "Command_Print")->isEnabled());

  using Texts = std::vector<QString>;
  // Each entry runs one output path to its end and returns the texts it drew, so the same checks
  // serve all three.
  struct Output {
    const char* name;
    std::function<Texts()> run;
  };
  const Output outputs[] = {
      {"Print",
       [&] {
         Device(true);
         // The reply has to be waiting before the click, since the click asks for it and finishes
         // the job before it returns. The EndDoc mark then proves that the job was printed and not
         // cancelled.
         sink->Queue(QStringLiteral("text:copies=1"));
         w.Command_Print_Click();
         EXPECT_EQ(Marks(platform::Mark::EndDoc), 1u);
         Texts out;
         for (const TextOp& t : TextOps()) out.push_back(t.text);
         return out;
       }},
      {"Preview",
       [&] {
         Texts out;
         // The preview is modal, so the click below does not return while it is open. The timer is
         // started first and fires inside the preview's own event loop, where it reads the picture
         // and closes the window; without it the test would hang.
         QTimer::singleShot(0, [&out] {
           for (QWidget* top : QApplication::topLevelWidgets())
             if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
               // The picture's recording is a list of JSON objects, one operation to a line. Only
               // those of kind "text" carry what the checks compare.
               for (const std::string& line : p->Picture2->Recording()) {
                 const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
                 if (op[QStringLiteral("op")].toString() == QLatin1String("text"))
                   out.push_back(op[QStringLiteral("text")].toString());
               }
               p->reject();
             }
         });
         w.Command_Preview_Click();
         return out;
       }},
      {"Word",
       [&] {
         // The export's pages are pictures: what it draws is recorded here.
         Texts out;
         // The window's callback is kept and wrapped, and put back after the click. The wrapper
         // refers to locals of this function, so it must not stay in the catalog once the function
         // returns.
         const std::function<void(int32_t&)> page = ws.printing.Catalog.PrintPredictions;
         ws.printing.Catalog.PrintPredictions = [&](int32_t& first) {
           auto recording = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
           platform::OutputDevice recorder(recording, ws.metrics, false);
           // The recorder takes the place of the export's device just for this page. It must be
           // flushed before its operations are read, and the export's own device put back before
           // the export goes on. The row number is passed through by reference, so paging works as
           // without the wrapper.
           platform::OutputDevice* exported = std::exchange(ws.printing.OutputDevice, &recorder);
           page(first);
           recorder.Flush();
           ws.printing.OutputDevice = exported;
           for (const platform::DrawOp& op : recording->Ops())
             if (const auto* t = std::get_if<TextOp>(&op.body)) out.push_back(t->text);
         };
         w.Command_Word_Click();
         ws.printing.Catalog.PrintPredictions = page;
         return out;
       }},
  };
  const QString range = QStringLiteral("X Axis Range: 10.0 to 100.0 in steps of 10.0");
  const char* edited[] = {"50", "20", "2.5"};
  // One box differs from the calculated range at a time, and each edit is tried against the three
  // outputs. The box is put back at the end of the round, so a failure points to a single box.
  for (size_t i = 0; i < 3; ++i) {
    boxes[i]->setText(QString::fromLatin1(edited[i]));
    for (const Output& output : outputs) {
      SCOPED_TRACE(std::string(output.name) + ", box " + std::to_string(i + 1) + " = " + edited[i]);
      // Emptied before the run so that any message found afterwards was caused by this output and
      // not by an earlier one.
      sink->ClearLog();
      const Texts texts = output.run();
      EXPECT_TRUE(sink->Texts().isEmpty()) << sink->Texts().join(QLatin1Char('|')).toStdString();
      auto count = [&texts](const QString& text) { return std::count(texts.begin(), texts.end(), text); };
      EXPECT_EQ(count(range), 1);
      // The rows it states: the first 10.0, the last 100.0.
      EXPECT_EQ(count(QStringLiteral("10.0")), 1);
      EXPECT_EQ(count(QStringLiteral("100.0")), 1);
      EXPECT_EQ(count(QStringLiteral("110.0")), 0);
    }
    boxes[i]->setText(QString::fromLatin1(calculated[i]));
  }
}

TEST_F(PredictionsWindowTest, HelpAndTheCatalogAfterClosing) {
  std::vector<int> help;
  {
    Predictions w(ws, *store);
    w.help = [&help](int context) { help.push_back(context); };
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the event can live on the stack. It goes to
    // a box, not to the window, to show that help works while a box has the focus.
    QCoreApplication::sendEvent(Child<QLineEdit>(w, "Text2"), &f1);
    EXPECT_EQ(help, std::vector<int>{kPredictionsHelp});
  }
  // The callbacks reach into the window's own table, so they have to be gone once the window is
  // destroyed.
  EXPECT_FALSE(ws.printing.Catalog.PrintPredictions);
  EXPECT_FALSE(ws.printing.Catalog.Predictions.DataRowCount);
  // Registered, the window opens from the graph window's button.
  RegisterPredictions(ws, *store);
  EXPECT_TRUE(ws.tools.Has(QStringLiteral("Predictions")));
}

// Installed, the window opens from the graph window's button once the
// graph of the database shown is drawn: before that there is no fit of it
// to predict from.
TEST_F(PredictionsWindowTest, TheGraphWindowsButtonOpensIt) {
  // Two records at different distances are enough to fit a line, and drawing the graph is what
  // produces that fit.
  Database({{{"Distance", 100}, {"Charge Size", 4}, {"Peak Velocity", 1}},
            {{"Distance", 1000}, {"Charge Size", 4}, {"Peak Velocity", 0.1}}});
  RegisterPredictions(ws, *store);
  Seismic_Graph graph(ws, *store);
  auto* button = Child<QPushButton>(graph, "Command_Predictions");
  EXPECT_FALSE(button->isEnabled());
  graph.Command_Accept_Click();
  ASSERT_TRUE(sink->Log().empty());
  ASSERT_TRUE(button->isEnabled());
  QString opened;
  // Stands in for the modal run, which would otherwise block the test, and notes which dialog was
  // about to be shown.
  graph.showModal = [&opened](QDialog& d) {
    opened = d.objectName();
    return 0;
  };
  button->click();
  EXPECT_EQ(opened, QStringLiteral("Predictions"));
}

}  // namespace
}  // namespace quorvane::regression
