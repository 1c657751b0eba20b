/*
 * Draws the cover and the listing of a regression database on a recording and checks the texts,
 * their order and the page and job marks. Fill writes the records and accepts the selection,
 * Device chooses a page picture or a recorded printer, and the print functions draw through the
 * output device set in the workspace. Device also starts a new recording, so it must run again
 * before a drawing whose texts are to be counted alone. A change to the sort or filter settings
 * takes part only after another AcceptSelection.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <QTemporaryDir>

#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "common/RuntimeError.h"
#include "platform/widgets/MessageSink.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionPages.h"
#include "regression/Selection.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

using platform::TextOp;

// `records` blasts in a new database, the whole table selected, drawn on
// a recording (a printer when asked).
struct PagesFixture : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingSurface> page;
  // Owns the device that ws.printing.OutputDevice points to when no printer is used. It is
  // declared after `ws` and so destroyed before it, which is why TearDown clears that pointer
  // first.
  std::unique_ptr<platform::OutputDevice> picture;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  // A fixed time, so that the page line can be compared as text: 12/15/2026 07:08:09.
  const QDateTime now{QDate(2026, 12, 15), QTime(7, 8, 9)};
  // Goes into the file name, so that two fills with the same number of records in one test get
  // different files.
  int files = 0;

  // The expected lines have US dates and grouped numbers, such as 3/3/2003 and 1,234.50, so the
  // locale is set here and not taken from the machine.
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    Device(false);
  }
  // The default locale belongs to the whole process; left as it was, it would carry over into
  // tests that run later.
  void TearDown() override {
    ws.printing.OutputDevice = nullptr;
    QLocale::setDefault(QLocale::c());
  }
  // A page picture, or the program's printer with its jobs recorded.
  void Device(bool printer) {
    // Cleared before the old picture is replaced, so that the workspace does not point to a
    // destroyed device in between.
    ws.printing.OutputDevice = nullptr;
    page = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    if (printer) {
      printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath(QStringLiteral("prints")));
      ws.printing.CurrentPrinter.SetSystem(printers);
      ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
      // The printer's output goes to the same `page` as the picture's, so the helpers below read
      // both in the same way.
      ws.printing.CurrentPrinter.SetMonitor(page);
      ws.printing.OutputDevice = &ws.printing.CurrentPrinter.Device();
    } else {
      picture = std::make_unique<platform::OutputDevice>(page, ws.metrics, false);
      ws.printing.OutputDevice = picture.get();
    }
  }
  // Flushes the device first, so that drawing still held back is in the recording when it is read.
  // The result is a reference and Device swaps the recording, so do not keep it across that call.
  const std::vector<platform::DrawOp>& Ops() {
    ws.printing.Device().Flush();
    return page->Ops();
  }
  // Values follow from the record number. Record 2 has date 3/3/2003, time 9:02, charge 20,
  // distance 102 and peak velocity 0.5, and the expected ranges are worked out from this.
  void Fill(int records, bool withCompany = false) {
    const QString path = dir.filePath(QStringLiteral("r%1-%2.reg").arg(records).arg(++files));
    CreateRegressionDatabase(path);
    ws.regression.RegressionDatabasePath = path;
    auto db = OpenRegressionDatabase(path, {});
    auto rs = shell::Recordset::Open(db, kDataTable);
    for (int i = 1; i <= records; ++i) {
      rs->AddNew();
      rs->SetField(QStringLiteral("Shot Number"), i);
      // The remainder keeps the day between 1 and 28: record 27 gets the 28th and record 28 the
      // 1st.
      rs->SetField(QStringLiteral("Shot Date"), QStringLiteral("3/%1/2003").arg(1 + i % 28));
      rs->SetField(QStringLiteral("Shot Time"), QStringLiteral("9:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
      // The first station is the word "Null" as real text, to tell it apart from a field without a
      // value.
      rs->SetField(QStringLiteral("Station"), i == 1 ? QStringLiteral("Null") : QStringLiteral("Gate %1").arg(i));
      rs->SetField(QStringLiteral("Charge Size"), 10.0 * i);
      rs->SetField(QStringLiteral("Distance"), 100.0 + i);
      rs->SetField(QStringLiteral("Peak Velocity"), 0.25 * i);
      rs->SetField(QStringLiteral("Airblast"), 1.5);
      rs->Update();
    }
    if (withCompany) {
      auto company = shell::Recordset::Open(db, kCompanyTable);
      company->AddNew();
      company->SetField(QStringLiteral("Field1"), QStringLiteral("Acme Quarry"));
      company->SetField(QStringLiteral("Field3"), QStringLiteral("North face"));
      company->Update();
    }
    // ASSERT returns from this function only, so a failure here ends Fill while the test goes on.
    // It also requires Fill to return void.
    ASSERT_TRUE(AcceptSelection(ws));
  }
  std::vector<QString> Texts() {
    std::vector<QString> out;
    for (const platform::DrawOp& op : Ops())
      if (const auto* t = std::get_if<TextOp>(&op.body)) out.push_back(t->text);
    return out;
  }
  // Counts the texts that contain the part, not its occurrences; a text that has it twice counts
  // once.
  int Count(const QString& part) {
    int n = 0;
    for (const QString& t : Texts()) n += t.contains(part) ? 1 : 0;
    return n;
  }
  int Marks(platform::Mark mark) {
    int n = 0;
    for (const auto& op : Ops())
      if (const auto* m = std::get_if<platform::MarkOp>(&op.body); m && m->mark == mark) ++n;
    return n;
  }
  // Prints the listing from the first record on a new printer recording and returns the number of
  // pages. The first page has no NewPage mark, hence the added one. The print leaves the shared
  // record set at its end, so it is moved back first.
  int ListingOnPrinter() {
    Device(true);
    ws.SharedRecordset->MoveFirst();
    ws.printing.PagingState.PageNumber = 1;
    ws.printing.PagingState.PageRowCount = 0;
    PrintRegressionData(ws, now);
    return Marks(platform::Mark::NewPage) + 1;
  }
};

TEST_F(PagesFixture, TheDatabaseCoverListsItsBlocksInOrder) {
  Fill(4, true);
  ws.regression.Filtersort.SortFields = {QStringLiteral("Distance")};
  // The row holds the tick, the comparison and the value; this one prints as "Distance > 101". Of
  // the distances 101 to 104 it keeps three, so the ranges below start at record 2.
  ws.regression.Filtersort.Rows[6] = {true, 2, QStringLiteral("101")};
  ws.regression.Filtersort.Rows[7] = {true, 1, QString()};  // ticked without a value: not printed
  ASSERT_TRUE(AcceptSelection(ws));
  PrintRegressionCover(ws, 1);
  const std::vector<QString> expected = {
      "Regression Database", ws.regression.RegressionDatabasePath, "Information Fields", "Acme Quarry", "North face",
      "Sort Fields", "Distance", "[Acending Order]", "Filters", "Distance > 101", "Comparison = AND",
      "Records Selected  3", "Data Ranges", "Shot Number: 2 - 4", "Shot Date: 3/3/2003 - 3/5/2003",
      "Shot Time: 09:02 - 09:04", "Charge Weight: 20 - 40", "Distance: 102 - 104", "Peak Measurement: 0.5000 - 1.0000",
      "Airblast: 1.500 - 1.500"};
  std::vector<QString> drawn = Texts();
  // Empty texts are dropped, so the comparison covers only the lines that can be seen, in drawing
  // order.
  drawn.erase(std::remove(drawn.begin(), drawn.end(), QString()), drawn.end());
  EXPECT_EQ(drawn, expected);
  // Working out the ranges must leave the record set on its first record.
  EXPECT_EQ(ws.SharedRecordset->AbsolutePosition(), 0);
}

// Each cover states the records its values come from, and its lines agree:
// the database report's the selection in force (sort, filters, count and
// ranges alike, whatever the shared record set holds since), the graph
// report's the whole table its fit takes.
TEST_F(PagesFixture, EachCoverStatesTheRecordsItsValuesComeFrom) {
  Fill(4);
  ws.regression.Filtersort.SortFields = {QStringLiteral("Distance")};
  // Charge weight 20 belongs to record 2 alone, which gives a count of 1 and the range 102 to 102.
  ws.regression.Filtersort.Rows[5] = {true, 0, QStringLiteral("20")};
  ASSERT_TRUE(AcceptSelection(ws));
  ws.regression.SeismicFit = {100, -1.5f, 0.9f, 0.2f, 50, 150, 40, 200};
  ws.regression.GraphKind = QStringLiteral("Seismic");
  struct Case {
    const char* name;
    int showRanges;
    bool wholeRecordset;  // another window reopened the shared record set on the whole table
    std::vector<QString> lines;
    std::vector<QString> absent;
  };
  const Case cases[] = {
      {"database report",
       1,
       false,
       {"Distance", "Charge Weight = 20", "Records Selected  1", "Distance: 102 - 102"},
       {"Records Selected  4"}},
      {"database report after a graph",
       1,
       true,
       {"Distance", "Charge Weight = 20", "Records Selected  1", "Distance: 102 - 102"},
       {"Records Selected  4"}},
      {"graph report", 0, true, {"Records Selected  4"}, {"Charge Weight = 20", "Distance", "Comparison = AND"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The replaced record set stays in the workspace for the next round, so the case that needs
    // the selection's own record set has to come first.
    if (c.wholeRecordset) ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable);
    Device(false);
    PrintRegressionCover(ws, c.showRanges);
    const std::vector<QString> drawn = Texts();
    // The whole text must match. "Distance" as an absent line therefore means the sort field's
    // line and does not clash with a text that merely contains the word.
    for (const QString& line : c.lines) EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line.toStdString();
    for (const QString& line : c.absent) EXPECT_EQ(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line.toStdString();
    if (c.showRanges == 0) {
      // One "None" for the sort fields and one for the filters, although both are set in the
      // workspace: the graph report does not state them.
      EXPECT_EQ(Count(QStringLiteral("None")), 2);
    }
  }
}

TEST_F(PagesFixture, CoverEdgeCases) {
  Fill(2);
  struct Case {
    const char* kind;
    int title;
  } titles[] = {{"", 4260}, {"Seismic", 4261}, {"RVT", 4266}, {"Acoustic", 4267}, {"Other", 4267}};
  // An empty kind gives the database report's title. A kind that is not known, like "Other", gets
  // the same title as "Acoustic".
  for (const Case& c : titles) EXPECT_EQ(CoverTitle(QString::fromLatin1(c.kind)), c.title) << c.kind;

  // No sort field: the translated "None"; no filter: the literal "None".
  PrintRegressionCover(ws, 1);
  EXPECT_EQ(Count(QStringLiteral("None")), 2);
  EXPECT_EQ(Count(QStringLiteral("Comparison")), 0);

  // The statistics of an RVT fit with the custom formula.
  Device(false);
  shell::RegressionState& r = ws.regression;
  r.GraphKind = QStringLiteral("RVT");
  r.SeismicFit = {1234.5f, -1.6f, 0.875f, 0.5f, 10, 20, 30, 40};
  r.SeismicPointCount = 12;
  r.RadialPointCount = 4;
  r.VerticalPointCount = 4;
  r.TransversePointCount = 4;
  r.Graph.DSFormula = 5;
  r.Graph.DistancePower = 1;
  r.Graph.TotalPower = 0.5f;
  r.Graph.ChargePower = 0.25f;
  // Only the second of the six lines has text, and it must be drawn although the first is empty.
  r.GraphInformation = [] { return std::array<QString, 6>{"", "Line two", "", "", "", ""}; };
  PrintRegressionCover(ws, 0);
  // The fit's values appear in other forms: 0.875 becomes 87.5%, and the fifth and sixth values
  // become the confidence interval 10.00 to 20.00. The three powers of the custom formula go into
  // the X-axis line.
  for (const char* line : {"Data Points: 12 [R:4 V:4 T:4]", "Slope: -1.60", "Average Intercept: 1,234.50",
                           "95% Confidence Interval: 10.00 to 20.00", "Correlation Coefficient: 87.5%",
                           "X Axis RepresentsD^1.00/(T^0.50 x W^0.25)", "Line two"})
    EXPECT_EQ(Count(QString::fromUtf8(line)), 1) << line;
  EXPECT_EQ(Count(QStringLiteral("D is Distance")), 1);
  // The limits are the intercept divided and multiplied by e to the power 0.5, the fit's
  // deviation: 1234.5 / 1.6487 = 748.76 and 1234.5 x 1.6487 = 2,035.35.
  EXPECT_EQ(Count(QStringLiteral("Standard Deviation: 748.76 to 2,035.35")), 1);

  // The airblast fit has no points line and no X-axis lines.
  Device(false);
  r.GraphKind = QStringLiteral("Acoustic");
  r.AirblastFit = {150, -0.25f, 0.5f, 0.1f, 1, 2, 3, 4};
  PrintRegressionCover(ws, 0);
  EXPECT_EQ(Count(QStringLiteral("Data Points")), 0);
  // The airblast slope has three decimals, where the seismic one above has two.
  EXPECT_EQ(Count(QStringLiteral("Slope: -0.250")), 1);
  EXPECT_EQ(Count(QStringLiteral("X Axis")), 0);
}

TEST_F(PagesFixture, AnEmptySelectionStopsTheCoverAtItsCountAndKillsTheJob) {
  Fill(3);
  ws.regression.Filtersort.Rows[0] = {true, 2, QStringLiteral("99")};
  // A filter that no record passes is still accepted; the failure comes only when the cover is
  // printed.
  ASSERT_TRUE(AcceptSelection(ws));
  Device(true);
  PrintRegressionCover(ws, 1);
  ASSERT_FALSE(sink->Log().empty());
  // The error reaches the user as a message and does not leave PrintRegressionCover as an
  // exception. The lines above the count, such as "Filters", were already drawn by then.
  EXPECT_EQ(sink->Log().back().error, kErrNoCurrentRecord);
  EXPECT_EQ(Marks(platform::Mark::KillDoc), 1);
  EXPECT_EQ(Count(QStringLiteral("Records Selected")), 0);
  EXPECT_EQ(Count(QStringLiteral("Filters")), 1);
}

TEST_F(PagesFixture, TheListingBreaksOnlyBelowTheLimitWithRecordsToFollow) {
  Fill(120);
  const int pages = ListingOnPrinter();
  const int perPage = ws.printing.PagingState.PageRowCount;
  ASSERT_GT(perPage, 10);
  // Rounds up: with 50 rows to a page, (120 + 49) / 50 gives 3 pages.
  EXPECT_EQ(pages, (120 + perPage - 1) / perPage);
  EXPECT_EQ(ws.printing.PagingState.PageNumber, pages);
  EXPECT_EQ(Count(QStringLiteral("Page: 1 12/15/2026 07:08:09")), 1);
  // The space after the number keeps page 1 from matching page 10 and the like.
  EXPECT_EQ(Count(QStringLiteral("Page: %1 ").arg(pages)), 1);
  EXPECT_EQ(Count(QStringLiteral("Regression Database")), pages);
  EXPECT_EQ(Marks(platform::Mark::EndDoc), 1);
  EXPECT_TRUE(ws.SharedRecordset->Eof());
  // A Station "Null" prints; only Null is absent.
  EXPECT_EQ(Count(QStringLiteral("Null")), 1);

  // Exactly one page's worth: the last line ends below the limit, and no
  // page follows it.
  Fill(perPage);
  EXPECT_EQ(ListingOnPrinter(), 1);
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, perPage);

  // The preview draws one page and stays on its last record.
  Fill(120);
  Device(false);
  ws.SharedRecordset->MoveFirst();
  // A number other than 1 shows that the preview prints the page it is given and leaves the number
  // alone.
  ws.printing.PagingState.PageNumber = 4;
  ws.printing.PagingState.PageRowCount = 0;
  PrintRegressionData(ws, now);
  const int previewRows = ws.printing.PagingState.PageRowCount;
  EXPECT_GT(previewRows, 10);
  EXPECT_LT(previewRows, 120);
  // The position counts from 0, so after 40 rows it would be 39: the record set has not moved on
  // to the first record that was not drawn.
  EXPECT_EQ(ws.SharedRecordset->AbsolutePosition(), previewRows - 1);
  EXPECT_EQ(ws.printing.PagingState.PageNumber, 4);
  EXPECT_EQ(Count(QStringLiteral("Page: 4 ")), 1);
}

// The listing's Acoustic column has the form of the velocity columns: a
// leading 0 and four decimals, not the bare ".54".
TEST_F(PagesFixture, TheListingsAcousticColumnHasTheVelocitiesForm) {
  Fill(1);
  ws.SharedRecordset->MoveFirst();
  ws.SharedRecordset->Edit();
  // The 1.5 from Fill would not show whether the leading 0 is there; that takes a value below 1.
  // The 0.2500 checked below is the record's peak velocity.
  ws.SharedRecordset->SetField(QStringLiteral("Airblast"), 0.54);
  ws.SharedRecordset->Update();
  ws.SharedRecordset->MoveFirst();
  ws.printing.PagingState.PageNumber = 1;
  PrintRegressionData(ws, now);
  const std::vector<QString> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("0.2500")), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("0.5400")), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), QStringLiteral(".54")), texts.end());
}

// Unlike the cover, the listing takes an empty selection as normal: one page, the job ended and no
// message. The record set is not moved first, as there is no record to move to.
TEST_F(PagesFixture, AnEmptyListingDrawsItsHeadingAndPageLine) {
  Fill(0);
  Device(true);
  ws.printing.PagingState.PageNumber = 1;
  ws.printing.PagingState.PageRowCount = 0;
  PrintRegressionData(ws, now);
  EXPECT_EQ(ws.printing.PagingState.PageRowCount, 0);
  EXPECT_EQ(Count(QStringLiteral("Page: 1 ")), 1);
  EXPECT_EQ(Marks(platform::Mark::NewPage), 0);
  EXPECT_EQ(Marks(platform::Mark::EndDoc), 1);
  EXPECT_TRUE(sink->Log().empty());
}

}  // namespace
}  // namespace quorvane::regression
