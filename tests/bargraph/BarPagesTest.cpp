#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "../platform/DrawingTestSupport.h"
#include "bargraph/BarPages.h"
#include "bargraph/SaveBar.h"
#include "shell/Workspace.h"
#include "support/BarRecordInMemory.h"
#include "support/DesktopLocale.h"

namespace quorvane::bargraph {
namespace {

using platform::LineOp;
using platform::TextOp;

// A workspace with a record of `bars` bars (one-minute bars from 11/3/2026
// 22:00), drawn on a recording with synthetic metrics.
struct BarPageFixture : ::testing::Test {
  platform::testing::RecordedDevice rec{QSizeF(12240, 15840), false};
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();

  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.printing.OutputDevice = &rec.device;
    Load(100);
  }
  void Load(int bars, int interval = 10) {
    testsupport::SetBarRecord(ws.events, "bg001.bar", {2026, 11, 3, 22, 0}, {2026, 11, 4, 23, 40}, interval, bars);
    ws.events.Current.SerialNumber = "5000";
    auto& bar = ws.events.Bar;
    bar.BarEventNumber = "001";
    for (int j = 1; j <= bars; ++j) {
      bar.BarData(0, j) = static_cast<int16_t>(j % 3 == 0 ? 0 : 10 + j % 50);
      bar.BarData(1, j) = static_cast<int16_t>(j % 20);
      bar.BarData(2, j) = static_cast<int16_t>(j % 25);
    }
  }
  // Vertical strokes: the bars.
  std::vector<LineOp> Bars() {
    std::vector<LineOp> out;
    for (const LineOp& l : rec.OpsOf<LineOp>())
      if (l.shape == platform::LineShape::Line && l.x1 == l.x2) out.push_back(l);
    return out;
  }
  std::vector<QString> Texts() {
    std::vector<QString> out;
    for (const TextOp& t : rec.OpsOf<TextOp>()) out.push_back(t.text);
    return out;
  }
  bool TextContains(const QString& part) {
    for (const QString& t : Texts())
      if (t.contains(part)) return true;
    return false;
  }
  bool HasText(const QString& text) {
    for (const QString& t : Texts())
      if (t == text) return true;
    return false;
  }
  int Marks(platform::Mark mark) {
    int n = 0;
    for (const auto& op : rec.Ops())
      if (const auto* m = std::get_if<platform::MarkOp>(&op.body); m && m->mark == mark) ++n;
    return n;
  }
};

TEST_F(BarPageFixture, ThreePanesOfBarsAcrossThePlotWidth) {
  ws.BarReport = shell::BarReportInputs{-1, -1, -1, 140, 20};
  PrintBarGraph(ws);
  const auto bars = Bars();
  // Acoustic bars only where a reading exists; every seismic and vector-sum bar.
  int acoustic = 0;
  for (int j = 0; j <= 100; ++j) acoustic += ws.events.Bar.BarData(0, j) > 0;
  ASSERT_EQ(bars.size(), static_cast<size_t>(acoustic + 2 * 101));
  const auto& page = ws.settings.Page;
  double lo = 1e9, hi = -1e9;
  for (const LineOp& b : bars) {
    lo = std::min(lo, b.x1);
    hi = std::max(hi, b.x1);
  }
  EXPECT_DOUBLE_EQ(lo, page.MarginLeft);
  EXPECT_DOUBLE_EQ(hi, 12240 - page.MarginRight);
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_FLOAT_EQ(ws.PlotArea.TraceHeight, (ws.PlotArea.PlotBottom - ws.PlotArea.PlotTop) / 3);
  for (const char* label : {" A (100 dB)", "S", "VS", " (110.0 dB)", " (0.050 in/s)", "(3.810 mm/s)"})
    EXPECT_TRUE(HasText(QString::fromUtf8(label))) << label;
  EXPECT_EQ(Marks(platform::Mark::EndDoc), 0);  // a page picture ends no document
}

// A bar above the full scale stops halfway between the full-scale line and
// its pane's top, under a cap that marks it as cut: it never reaches into
// the pane above, nor the top pane's bar into the heading. Bars within the
// scale are drawn whole and carry no cap.
TEST_F(BarPageFixture, ABarAboveTheScaleStopsUnderItsPanesTopWithACap) {
  ws.BarReport = shell::BarReportInputs{-1, -1, -1, 140, 20};
  auto& bar = ws.events.Bar;
  bar.BarData(0, 30) = 255;  // 148 dB on a 140 dB scale, in the top pane
  bar.BarData(1, 50) = 100;  // 1 in/s on a 0.2 in/s scale
  bar.BarData(2, 70) = 20;   // exactly the full scale: whole
  PrintBarGraph(ws);
  const double top = ws.PlotArea.PlotTop, h = ws.PlotArea.TraceHeight;
  const auto& page = ws.settings.Page;
  const double step = (12240 - page.MarginRight - page.MarginLeft) / 100.0;
  struct Case {
    int pane, bar;
    double height;  // drawn, in pane heights
    bool cut;
  };
  const Case cases[] = {{0, 30, 0.975, true}, {1, 50, 0.975, true}, {2, 70, 0.95, false}};
  for (const Case& c : cases) {
    const double base = top + (c.pane + 1) * h, x = page.MarginLeft + step * c.bar;
    std::optional<LineOp> stroke;
    for (const LineOp& b : Bars())
      if (std::abs(b.x1 - x) < 1e-6 && std::max(b.y1, b.y2) <= base + 1e-6 && std::min(b.y1, b.y2) >= base - h) stroke = b;
    ASSERT_TRUE(stroke) << c.bar;
    EXPECT_NEAR(std::min(stroke->y1, stroke->y2), base - c.height * h, 1e-3) << c.bar;
    int caps = 0;
    for (const LineOp& l : rec.OpsOf<LineOp>())
      if (l.y1 == l.y2 && std::abs(l.y1 - (base - c.height * h)) < 1e-3 && l.x1 < x && l.x2 > x && l.x2 - l.x1 < step * 2)
        ++caps;
    EXPECT_EQ(caps, c.cut ? 1 : 0) << c.bar;
  }
  // Nothing rises above the heading's rule.
  for (const LineOp& b : Bars()) EXPECT_GT(std::min(b.y1, b.y2), top);
}

// A record of more bars than the plot has twips: one line per column of
// the paper and pane, the tallest bar of each at its own place, so a lone
// spike above the scale and the baseline's ends are still drawn.
TEST_F(BarPageFixture, ALongRecordDrawsTheTallestBarOfEachPaperColumn) {
  Load(32767, 1);
  ws.BarReport = shell::BarReportInputs{0, -1, 0, 140, 20};  // the seismic pane alone
  auto& bar = ws.events.Bar;
  const auto& ev = ws.events.Current;
  for (int j = 0; j <= 32767; ++j) bar.BarData(1, j) = 5;
  bar.BarData(1, 20001) = 100;  // above the full scale
  bar.BarData(1, 20002) = 7;    // beside it, lower
  PrintBarGraph(ws);
  const auto bars = Bars();
  const auto& page = ws.settings.Page;
  const double width = 12240 - page.MarginRight - page.MarginLeft;
  EXPECT_LE(bars.size(), static_cast<size_t>(width) + 1);
  EXPECT_GE(bars.size(), static_cast<size_t>(width) - 1);
  const double step = width / (static_cast<double>(ev.RightSample) - ev.LeftSample);
  const double spike = page.MarginLeft + step * (20001 - ev.LeftSample);
  int spikes = 0;
  double lo = 1e9, hi = -1e9;
  // The spike above the full scale stands cut under the pane's top.
  const double fullScale = ws.PlotArea.PlotBottom - 0.95 * ws.PlotArea.TraceHeight;
  for (const LineOp& b : bars) {
    lo = std::min(lo, b.x1);
    hi = std::max(hi, b.x1);
    if (std::min(b.y1, b.y2) < fullScale) {
      ++spikes;
      EXPECT_DOUBLE_EQ(b.x1, spike);
      EXPECT_NEAR(std::min(b.y1, b.y2), ws.PlotArea.PlotBottom - 0.975 * ws.PlotArea.TraceHeight, 1e-3);
    }
  }
  EXPECT_EQ(spikes, 1);
  EXPECT_DOUBLE_EQ(lo, page.MarginLeft);
  EXPECT_NEAR(hi, 12240 - page.MarginRight, 1.0);
}

// The page's calibration line reads the file's date in the file's own order
// and prints it as the desktop writes dates, on every desktop.
TEST_F(BarPageFixture, TheCalibrationDateReadsAsItsOwnDateOnEveryDesktop) {
  // The desktops, and how each writes 31 December and 5 March 2005.
  const struct {
    const char* name;
    const char* dec31;
    const char* mar5;
  } desktops[] = {{"C", "12/31/2005", "03/05/2005"},
                  {"fr_FR.UTF-8", "31/12/2005", "05/03/2005"},
                  {"de_DE.UTF-8", "31.12.2005", "05.03.2005"},
                  {"en_GB.UTF-8", "31/12/2005", "05/03/2005"}};
  // The form written now, and those earlier versions wrote on a month-first,
  // a German and a French or British desktop; true for 31 December.
  const std::pair<const char*, bool> trailers[] = {{"12/31/2005", true},  {"3/5/2005", false},
                                                   {"03/05/2005", false}, {"31.12.2005", true},
                                                   {"05.03.2005", false}, {"31/12/2005", true}};
  for (const auto& desktop : desktops) {
    testsupport::DesktopLocale locale(desktop.name);
    for (const auto& [trailer, dec31] : trailers) {
      rec.recording->Clear();
      ws.events.Current.CalibrationDate = trailer;
      PrintBarGraph(ws);
      const auto texts = Texts();
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts[0].toStdString(), std::string("Last Calibration Date: ") + (dec31 ? desktop.dec31 : desktop.mar5))
          << desktop.name << " " << trailer;
    }
  }
}

TEST_F(BarPageFixture, InformationBlock) {
  ws.BarHeadings = {"Quarry", "", "", "", "", ""};
  ws.BarReport = shell::BarReportInputs{0, 0, -1, 140, 50};
  ws.events.Current.LeftSample = 30;
  ws.events.Current.RightSample = 90;
  ws.events.Current.CalibrationDate = "10/15/2026";
  PrintBarGraph(ws);
  const auto texts = Texts();
  EXPECT_EQ(texts[0], "Last Calibration Date: 10/15/2026");
  EXPECT_EQ(texts[1], "Quarry");
  EXPECT_TRUE(HasText(
            "File: BG001.BAR   Job Number: 001   Date Range: 11/3/2026 - 11/4/2026   Time Range: 22:00 - 23:40   "
            "Serial Number: 5000"));
  // Only the vector sum: its peak, the seismic scale and no acoustic scale.
  EXPECT_TRUE(HasText("Vector Sum (VS): "));
  EXPECT_FALSE(HasText("Acoustic (A): "));
  EXPECT_TRUE(HasText("Duration: "));
  EXPECT_TRUE(HasText("0.5 hr to 1.5 hr     "));
  EXPECT_FALSE(HasText("Acoustic Scale: "));
  EXPECT_TRUE(HasText("0.50 in/s   12.70 mm/s"));
  EXPECT_TRUE(HasText("1 Minute     "));
  EXPECT_TRUE(HasText("60"));  // bars shown
  EXPECT_TRUE(HasText("VS"));
  EXPECT_FALSE(HasText("S"));
  EXPECT_EQ(ws.TraceCount, -1);
  // No calibration line when the setting is off.
  ws.settings.Startup.UseCalDate = false;
  rec.recording->Clear();
  PrintBarGraph(ws);
  EXPECT_FALSE(HasText("Last Calibration Date: 10/15/2026"));
}

// A start or end the record does not hold (its fields left empty by the
// reader) prints blank on the page and the list: never an error, never a
// neighbouring day.
TEST_F(BarPageFixture, ADateOrTimeTheRecordDoesNotHoldPrintsBlank) {
  struct Case {
    const char* what;
    void (*change)(eventfile::EventWorkspace&);
    const char *dates, *times, *range;
  };
  const Case cases[] = {
      {"no start date", [](auto& e) { e.Current.EventYear = e.Current.EventMonth = e.Current.EventDay = ""; },
       " - 11/4/2026", "22:00 - 23:40", "Range: 22:00 - 11/4/2026 23:40"},
      {"no start time", [](auto& e) { e.Current.EventHour = e.Current.EventMinute = ""; }, "11/3/2026 - 11/4/2026",
       " - 23:40", "Range: 11/3/2026 - 11/4/2026 23:40"},
      {"no end time", [](auto& e) { e.Bar.BarEndHour = e.Bar.BarEndMinute = ""; }, "11/3/2026 - 11/4/2026",
       "22:00 - ", "Range: 11/3/2026 22:00 - 11/4/2026"},
  };
  ws.BarHeadings = {"Quarry", "", "", "", "", ""};
  ws.BarReport = shell::BarReportInputs{0, 0, -1, 140, 50};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(5, 1);
    c.change(ws.events);
    rec.recording->Clear();
    ASSERT_NO_THROW(PrintBarGraph(ws));
    EXPECT_TRUE(HasText(QStringLiteral("File: BG001.BAR   Job Number: 001   Date Range: ") + c.dates +
                        "   Time Range: " + c.times + "   Serial Number: 5000"));
    rec.recording->Clear();
    ws.printing.PagingState.PageNumber = 1;
    int32_t start = 1;
    ASSERT_NO_THROW(PrintBarGraphList(ws, start));
    EXPECT_TRUE(TextContains(c.range)) << c.range;
    EXPECT_EQ(HasText("22:00:06"), std::string(c.what) == "no end time") << "the bars' times need the start";
  }
}

// The information line keeps inside the page frame: a longer one (a long
// record name, a language with longer words) takes a smaller font, half a
// point at a time, never below 6 points. The lines after it keep theirs,
// and the rule under it and the panes stay where the 11-point line puts
// them.
TEST_F(BarPageFixture, TheInformationLineKeepsInsideTheFrame) {
  std::optional<double> firstBarTop;
  struct Case {
    const char* name;
    double points;
  } const cases[] = {// 110 glyphs besides the name, 10 twips wide a point; the frame is 10800 wide
                     {"bg1.bar", 9},
                     {"a-rather-long-record-name.bar", 7.5},
                     {nullptr, 6}};
  for (const Case& c : cases) {
    const std::string name = c.name ? std::string(c.name) : std::string(120, 'x') + ".bar";
    ws.events.Current.CurrentFileName = name;
    rec.recording->Clear();
    PrintBarGraph(ws);
    std::optional<TextOp> line;
    for (const TextOp& t : rec.OpsOf<TextOp>())
      if (t.text.startsWith("File: ")) line = t;
    ASSERT_TRUE(line) << name;
    EXPECT_DOUBLE_EQ(line->font.size, c.points) << name;
    if (c.name) {
      EXPECT_GE(line->x, 720) << name;
      EXPECT_LE(line->x + line->w, 12240 - 720) << name;
    }
    std::optional<double> rule;
    for (const LineOp& l : rec.OpsOf<LineOp>())
      if (!rule && l.shape == platform::LineShape::Line && l.y1 == l.y2 && l.y1 > line->y) rule = l.y1;
    ASSERT_TRUE(rule) << name;
    EXPECT_DOUBLE_EQ(*rule, line->y + 11 * 24) << name;  // one 11-point line below
    ASSERT_FALSE(Bars().empty()) << name;
    if (!firstBarTop) firstBarTop = Bars().front().y1;
    EXPECT_DOUBLE_EQ(Bars().front().y1, *firstBarTop) << name;
    // The peak line's indent is still measured in the 11-point bold font.
    for (const TextOp& t : rec.OpsOf<TextOp>()) {
      if (t.text.startsWith("Peak Amplitudes")) {
        EXPECT_DOUBLE_EQ(t.x, 720 + 110) << name;
      }
    }
  }
}

TEST_F(BarPageFixture, EmptyRecordsAndScalesDrawPanesWithoutBars) {
  struct Case {
    int bars;
    int16_t air;
    float seis;
    size_t expectedBars;
  } cases[] = {{0, 140, 20, 0}, {100, 100, 20, 202}, {100, 90, 20, 202}, {100, 140, 0, 67}};
  for (const Case& c : cases) {
    Load(c.bars);
    ws.BarReport = shell::BarReportInputs{-1, -1, -1, c.air, c.seis};
    rec.recording->Clear();
    ASSERT_NO_THROW(PrintBarGraph(ws)) << c.bars;
    EXPECT_EQ(Bars().size(), c.expectedBars) << c.bars << " " << c.air << " " << c.seis;
    EXPECT_TRUE(HasText(" A (100 dB)"));
    EXPECT_TRUE(HasText("VS"));
  }
}

TEST_F(BarPageFixture, NoPaneShownLeavesThePlotAreaEmpty) {
  ws.BarReport = shell::BarReportInputs{0, 0, 0, 140, 20};
  ws.PlotArea.TraceHeight = 77;
  PrintBarGraph(ws);
  EXPECT_TRUE(Bars().empty());
  EXPECT_FLOAT_EQ(ws.PlotArea.TraceHeight, 77);
  EXPECT_EQ(ws.TraceCount, 0);
}

TEST_F(BarPageFixture, PrinterPageEndsItsDocument) {
  platform::testing::RecordedDevice printer{QSizeF(12240, 15840), true};
  ws.printing.OutputDevice = &printer.device;
  PrintBarGraph(ws);
  int ends = 0;
  for (const auto& op : printer.Ops())
    if (const auto* m = std::get_if<platform::MarkOp>(&op.body); m && m->mark == platform::Mark::EndDoc) ++ends;
  EXPECT_EQ(ends, 1);
}

// Rows of the list: texts of the time column (left group x < half width).
TEST_F(BarPageFixture, PreviewListPageFillsAndCountsItsRows) {
  Load(2000, 1);
  auto& paging = ws.printing.PagingState;
  paging.PageNumber = 1;
  paging.PageRowCount = 0;
  int32_t start = 0;
  EXPECT_TRUE(PrintBarGraphList(ws, start));
  EXPECT_EQ(start, 1);
  const int32_t perPage = paging.PageRowCount;
  EXPECT_GT(perPage, 20);
  EXPECT_EQ(perPage % 2, 0);
  EXPECT_TRUE(HasText("22:00:00"));  // bar 0 at the start time
  EXPECT_TRUE(TextContains("Serial Number: 5000     Page: 1"));
  // The next page keeps the row count already known and goes on 6 s a row.
  rec.recording->Clear();
  int32_t next = start + perPage;
  EXPECT_TRUE(PrintBarGraphList(ws, next));
  EXPECT_EQ(paging.PageRowCount, perPage);
  const int seconds = perPage * 6;
  EXPECT_TRUE(HasText(QString::asprintf("22:%02d:%02d", seconds / 60, seconds % 60)));
  // A list that fits in the left group leaves PageRowCount alone.
  Load(5, 1);
  paging.PageRowCount = 0;
  rec.recording->Clear();
  int32_t one = 1;
  EXPECT_FALSE(PrintBarGraphList(ws, one));
  EXPECT_EQ(paging.PageRowCount, 0);
}

TEST_F(BarPageFixture, PrinterListRunsToTheLastBarWithoutABlankPage) {
  Load(2000, 60);
  auto& paging = ws.printing.PagingState;
  paging.PageNumber = 1;
  paging.PageRowCount = 0;
  int32_t start = 0;
  PrintBarGraphList(ws, start);  // the preview's page: rows per page
  const int32_t perPage = paging.PageRowCount;
  platform::testing::RecordedDevice printer{QSizeF(12240, 15840), true};
  ws.printing.OutputDevice = &printer.device;
  for (int32_t pages : {1, 2, 3}) {
    printer.recording->Clear();
    ws.events.Current.RightSample = pages * perPage - 1;  // the last row ends the last page
    paging.PageNumber = 1;
    int32_t first = 1;
    PrintBarGraphList(ws, first);
    int newPages = 0, ends = 0;
    QString lastTime;
    for (const auto& op : printer.Ops()) {
      if (const auto* m = std::get_if<platform::MarkOp>(&op.body)) {
        newPages += m->mark == platform::Mark::NewPage;
        ends += m->mark == platform::Mark::EndDoc;
      }
    }
    EXPECT_EQ(newPages, pages - 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(paging.PageNumber, pages);
  }
  // Six-minute bars past midnight go on from 00:00:00.
  bool wrapped = false;
  for (const TextOp& t : printer.OpsOf<TextOp>()) wrapped = wrapped || t.text == "00:00:00";
  EXPECT_TRUE(wrapped);
}

TEST_F(BarPageFixture, SaveBarWritesWholeAsksAndOpens) {
  QTemporaryDir dir;
  const QString chosen = dir.filePath("bars");
  sink->Queue("yes");
  EXPECT_EQ(SaveBar(ws, chosen, "0", "100"), chosen + ".TXT");
  QFile file(chosen + ".TXT");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("\r\n"), 12 + 101);
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 959);
  EXPECT_EQ(sink->Log()[0].text, "The file is stored as " + chosen + ".TXT.  Do you want to view it?");
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(ws.events.Status.ModeFlag, sink->Log()[0].text.toStdString());
}

TEST_F(BarPageFixture, SaveBarFailuresLeaveNoFile) {
  QTemporaryDir dir;
  struct Case {
    QString left, right, path;
  } cases[] = {{"0", "abc", dir.filePath("a.txt")},
               {"0", "101", dir.filePath("b.txt")},
               {"0", "10", dir.filePath("missing/c.txt")}};
  for (const Case& c : cases) {
    sink->ClearLog();
    EXPECT_TRUE(SaveBar(ws, c.path, c.left, c.right).isEmpty());
    EXPECT_FALSE(QFile::exists(c.path)) << c.path.toStdString();
    ASSERT_EQ(sink->Log().size(), 1u);
    EXPECT_NE(sink->Log()[0].error, 0);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(BarPageFixture, ViewerFailureSays961) {
  QTemporaryDir dir;
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  sink->Queue("yes");
  SaveBar(ws, dir.filePath("v.txt"), "0", "5");
  ASSERT_EQ(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[1].number, 961);
  EXPECT_TRUE(sink->Log()[1].text.startsWith("An attempt was made"));
  EXPECT_TRUE(QFile::exists(dir.filePath("v.txt")));
}

}  // namespace
}  // namespace quorvane::bargraph
