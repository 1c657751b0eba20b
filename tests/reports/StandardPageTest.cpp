// The standard page's heading block, peak table, report logo and error
// trap, on the recording with synthetic metrics: every position can be
// worked out by hand (a 10-point glyph is 100 twips wide, its line 240
// twips high; letter paper, margins 720 / 720 / 1800 / 720).
#include <cmath>

#include "ReportTestSupport.h"
#include "analysis/ZeroLineFilter.h"
#include "common/NumberFormat.h"
#include "eventfile/EventReader.h"
#include "reports/PageParts.h"
#include "shell/ScreenForms.h"
#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::reports {
namespace {

using StandardPageTest = ReportFixture;

TEST_F(StandardPageTest, TheInformationRowsBesideTheHeadingLines) {
  Standard();
  const std::map<double, QString> lines = Lines();
  // The rows start at the column centre plus 30 blanks, half a 10-point
  // line below the top margin, one line apart.
  const double x = 6120 + 30 * 100;
  const QString rows[] = {"File Name: 0312A001.DTB",
                          "Number: 007",
                          "Date: 7/4/2003",
                          "Time: 9:05",
                          "Serial Number: 1234",
                          "Seismic Trigger: 0.0125 in/s 0.3175 mm/s",
                          "Acoustic Trigger: 120 dB",
                          "Sample Rate:  1024 ",
                          "Record Duration: 2 Seconds",
                          "Pre-Trigger: 0.50 Seconds",
                          "Sensor Gain: 4x",
                          "Battery: 6.5"};
  for (int k = 0; k < 12; ++k) {
    const double y = 1800 + 120 + 240 * k;
    std::optional<DrawnText> label = Find(rows[k].left(rows[k].indexOf(':') + 1));
    ASSERT_TRUE(label) << rows[k].toStdString();
    EXPECT_EQ(label->x, x);
    EXPECT_EQ(label->y, y);
    EXPECT_FALSE(label->bold);
    EXPECT_EQ(label->size, 10);
    EXPECT_TRUE(lines.count(y) && lines.at(y).endsWith(rows[k])) << lines.at(y).toStdString();
  }
  // The heading lines: 15 point, bold, in the headings' colour, empty ones
  // keeping their place.
  const std::optional<DrawnText> first = Find("Quarry north");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 720 + 150);
  EXPECT_EQ(first->y, 1800 + 180);
  EXPECT_TRUE(first->bold);
  EXPECT_EQ(Find("Line six")->y, 1800 + 180 + 5 * 360);
  const StandardPageValues& v = pages.Values();
  EXPECT_EQ(v.ColumnCentre, 6120);
  // The rule half a 12-point line under the last row, the headings half a
  // line under it.
  EXPECT_EQ(v.UpperRuleY, 1920 + 12 * 240 + 144);
  const std::optional<DrawnText> amplitudes = Find("Amplitudes and Frequencies");
  ASSERT_TRUE(amplitudes);
  EXPECT_EQ(amplitudes->y, v.UpperRuleY + 144);
  EXPECT_EQ(amplitudes->x, 720 + (6120 - 720) / 2.0 - 26 * 140 / 2.0);
  EXPECT_EQ(Find("Graph Information")->y, amplitudes->y);
  EXPECT_EQ(v.TableTop, amplitudes->y + 14 * 20 * 1.2);
}

// A heading line longer than its room steps down until it ends a blank
// before the rows (9120); the next line stands where it would have.
TEST_F(StandardPageTest, ALongHeadingLineStepsDownShortOfTheRows) {
  ws.events.Current.EventComments = {std::string(60, 'x'), "Shot 12", "", "", "", ""};
  Standard();
  const std::optional<DrawnText> first = Find(QString(60, QLatin1Char('x')));
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->size, 13.5);  // 60 glyphs of 135 twips from 870
  EXPECT_DOUBLE_EQ(first->x, 870);
  EXPECT_LE(first->x + 60 * 135, 9120 - 100);
  const std::optional<DrawnText> second = Find(QStringLiteral("Shot 12"));
  ASSERT_TRUE(second);
  EXPECT_DOUBLE_EQ(second->size, 15);
  EXPECT_DOUBLE_EQ(second->y, 1800 + 180 + 360);
}

TEST_F(StandardPageTest, TheFilterNoteStandsAboveTheFrameAndTheHeadingsKeepTheirBold) {
  eventfile::EventWorkspace& events = ws.events;
  events.WaveFiltered = -1;
  events.SeismicFilterFrom = 2;
  events.SeismicFilterTo = 250;
  events.AcousticFilterFrom = 5;
  Standard();
  const QString note = "Filtered: Seismic 2 to 250 hertz.  Filtered: Acoustic Frequencies Below 5 hertz.";
  const std::optional<DrawnText> drawn = Find("Filtered:");
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->text, note);
  EXPECT_EQ(drawn->x, 12240 - 720 - note.size() * 100.0);
  EXPECT_EQ(drawn->y, 1800 - 240);
  EXPECT_TRUE(drawn->bold);
  EXPECT_TRUE(Find("Quarry north")->bold);

  // Filtered, but no band edge: an empty note, the headings bold.
  page->Clear();
  events.SeismicFilterFrom = events.SeismicFilterTo = events.AcousticFilterFrom = 0;
  Standard();
  EXPECT_FALSE(Find("Filtered"));
  EXPECT_TRUE(Find("Quarry north")->bold);
}

// --- The peak table ---

struct AcousticCase {
  int16_t count;
  QStringList lines;
};

TEST_F(StandardPageTest, TheAcousticRowGivesTheLevelAndPressureOrLessThan100dB) {
  const AcousticCase cases[] = {
      {0, {"Acoustic: <100 dB"}},
      {-3, {"Acoustic: <100 dB"}},
      {1, {"Acoustic: 94 dB @ 12.5 Hz", "(0.01Mb 0.0001psi 0.0010kPa)"}},
      {200, {"Acoustic: 140 dB @ 12.5 Hz", "(2.00Mb 0.0290psi 0.2000kPa)"}},
      // As the analysis window shows it: 2.24 mb is 0.2240 kPa.
      {224, {"Acoustic: 141 dB @ 12.5 Hz", "(2.24Mb 0.0325psi 0.2240kPa)"}},
  };
  for (const AcousticCase& c : cases) {
    page->Clear();
    ws.events.Current.PeakCounts[0] = c.count;
    Standard();
    for (const QString& line : c.lines) EXPECT_TRUE(HasLine(line)) << c.count << " " << line.toStdString();
    EXPECT_EQ(Find("(") != std::nullopt, c.lines.size() == 2) << c.count;
  }
}

TEST_F(StandardPageTest, SeismicRowsInChannelOrderTheLargestBoldTiesToo) {
  eventfile::CurrentEvent& e = ws.events.Current;
  e.SeismicScale = 1;
  e.PeakCounts = {200, 50, 50, 30};
  e.PeakFreqR = 125;
  e.PeakFreqV = 125;
  e.PeakFreqT = 125;
  ws.settings.Startup.ChannelOrder = {"Transverse", "Vertical", "Radial", "Acoustic"};
  Standard();
  const std::optional<DrawnText> t = Find("Transverse:"), v = Find("Vertical:"), r = Find("Radial:"),
                                 a = Find("Acoustic:"), vs = Find("Vector Sum (VS):");
  ASSERT_TRUE(t && v && r && a && vs);
  EXPECT_LT(t->y, v->y);
  EXPECT_LT(v->y, r->y);
  EXPECT_LT(r->y, a->y);
  EXPECT_LT(a->y, vs->y);
  EXPECT_TRUE(r->bold && v->bold);
  EXPECT_FALSE(t->bold);
  EXPECT_TRUE(r->italic);
  EXPECT_TRUE(HasLine("Radial: 0.50in/s  12.70mm/s  @ 12.5Hz"));
  EXPECT_TRUE(HasLine("Vector Sum (VS): 0.60in/s  15.24mm/s"));
  // Rows a line and a quarter apart; labels two blanks in from the margin.
  EXPECT_EQ(v->y - t->y, 11 * 24 * 1.25);
  EXPECT_EQ(t->x, 720 + 2 * 110);
  EXPECT_EQ(pages.Values().TableBottom, vs->y + 11 * 24 * 1.25);
  // The table yields after each of its four positions; the trace area
  // before each position, after the loop and after each of its five bands.
  EXPECT_EQ(yields, 4 + 4 + 1 + 5);

  page->Clear();
  e.PeakCounts = {200, 123, 50, 30};
  Standard();
  EXPECT_TRUE(HasLine("Radial: 1.23in/s  31.242mm/s  @ 12.5Hz"));
}

TEST_F(StandardPageTest, OnlyIncludedChannelsAndEveryOccurrenceOfAnEntryHaveRows) {
  ws.settings.Startup.ChannelOrder = {"Radial", "radial", "Xylophone", "Radial"};
  ws.PrintVectorSum = 0;
  ws.PrintVertical = 0;
  Standard();
  int radial = 0;
  for (const DrawnText& t : Texts()) radial += t.text == "Radial: ";
  EXPECT_EQ(radial, 2);
  EXPECT_FALSE(Find("Vector Sum"));
  EXPECT_FALSE(Find("Vertical:"));
  EXPECT_EQ(yields, 4 + 4 + 1 + 2);
  // A report for the word processor does not yield.
  yields = 0;
  ws.printing.ReportName = "Word Standard";
  Standard();
  EXPECT_EQ(yields, 0);
}

TEST_F(StandardPageTest, TheComparedEventStandsInTheSecondColumnOfEachRow) {
  ws.CompareMode = -1;
  ws.events.Current.PeakCounts[0] = 0;  // a first column that fits in 8 points
  eventfile::CompareEvent& c = ws.events.Compare;
  c.PeakCounts2 = {0, 20, 10, 20};
  c.SeismicScale2 = 1;
  c.PeakFreqR2 = 50;
  c.PeakFreqT2 = 40;
  c.VectorSumPeak2 = 25;
  ws.settings.Colors.ColorAcoustic2 = 255;
  Standard();
  const double second = 720 + 1.1 * (6120 - 720) / 2;
  EXPECT_EQ(pages.Values().SecondColumnX, second);
  const std::optional<DrawnText> acoustic = Find("Acoustic:");
  ASSERT_TRUE(acoustic);
  EXPECT_EQ(acoustic->size, 8);
  std::vector<DrawnText> column;
  for (const DrawnText& t : Texts())
    if (t.x == second) column.push_back(t);
  ASSERT_EQ(column.size(), 6u);
  // The acoustic row: "<100 dB" and, under it, its pressure line.
  EXPECT_EQ(column[0].text, "<100 dB");
  EXPECT_EQ(column[0].y, acoustic->y);
  EXPECT_EQ(column[0].color, 255);
  EXPECT_EQ(column[1].text, "(0.00Mb 0.0000psi 0.0000kPa)");
  EXPECT_EQ(column[1].y, acoustic->y + 8 * 24);
  // Each second-event text begins on the first line of its row; ties bold.
  EXPECT_EQ(column[2].text, "0.20in/s  5.08mm/s  @ 5.0Hz");
  EXPECT_EQ(column[2].y, Find("Radial:")->y);
  EXPECT_TRUE(column[2].bold);
  EXPECT_FALSE(column[3].bold);
  EXPECT_TRUE(column[4].bold);
  EXPECT_EQ(column[5].text, "0.25in/s  6.35mm/s");
  // The next row a quarter line below the second event's last line.
  EXPECT_EQ(Find("Radial:")->y, acoustic->y + 2 * 8 * 24 + 0.25 * 8 * 24);
}

QString Format(double value, const char* pattern) { return reports::PageFormat(value, pattern); }

// Two events read from their files: the second one's reading leaves the
// loaded event's trigger, heading lines and calibration date on the page,
// and each event's peaks stand in its own column.
TEST_F(StandardPageTest, AComparisonShowsEachEventsOwnValues) {
  auto write = [&](const char* name, uint8_t triggerByte, const char* heading, const char* date, unsigned seed) {
    testsupport::SynthOptions o;
    o.seed = seed;
    o.eventNo = static_cast<int>(seed);
    testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
    spec.header.acousticTrigger = triggerByte;  // 9: 119 dB, 11: 121 dB
    spec.header.flags = testsupport::kFlagHeadingBlock;
    spec.comments = std::array<std::string, 6>{heading, "", "", "", "", ""};
    spec.calDate = date;
    const QString path = dir.filePath(QString::fromLatin1(name));
    testsupport::WriteFile(path.toStdString(), testsupport::WriteBinaryEvent(spec));
    return spec;
  };
  const testsupport::EventFileSpec first = write("FIRST.DTB", 9, "First site", "03/12/2003", 3);
  const testsupport::EventFileSpec second = write("SECOND.DTB", 11, "Second site", "05/06/2004", 4);
  eventfile::ReaderEnvironment env;
  env.strings = &ws.strings;
  eventfile::CurrentEvent& e = ws.events.Current;
  e.EventFileName = dir.filePath("FIRST.DTB").toStdString();
  e.CurrentFileName = "FIRST.DTB";
  eventfile::ReadEvent(ws.events, env);
  ASSERT_NE(ws.events.Status.TextBuffer, "F");
  e.EventFileName = dir.filePath("SECOND.DTB").toStdString();
  e.CurrentFileName = "SECOND.DTB";
  eventfile::ReadEvent2(ws.events, env);
  ASSERT_NE(ws.events.Status.TextBuffer, "F");
  e.EventFileName = dir.filePath("FIRST.DTB").toStdString();
  e.CurrentFileName = "FIRST.DTB";
  EXPECT_EQ(ws.events.Compare.AcousticTrigger2, 121);
  EXPECT_EQ(ws.events.Compare.EventComments2[0], "Second site");

  ws.CompareMode = -1;
  Standard();
  const auto hasRow = [&](const QString& row) {
    for (const auto& [y, line] : Lines())
      if (line.endsWith(row)) return true;
    return false;
  };
  EXPECT_TRUE(hasRow("Acoustic Trigger: 119 dB"));
  EXPECT_FALSE(hasRow("Acoustic Trigger: 121 dB"));
  EXPECT_TRUE(Find("First site"));
  EXPECT_FALSE(Find("Second site"));
  EXPECT_TRUE(HasLine("Calibration Date:3/12/2003"));
  // The radial peaks, each in its own event's column.
  EXPECT_EQ(e.PeakCounts[1], static_cast<int16_t>(first.header.peakR));
  EXPECT_EQ(ws.events.Compare.PeakCounts2[1], static_cast<int16_t>(second.header.peakR));
  const auto values = [](int16_t count, float scale, int16_t tenths) {
    const double inches = count * static_cast<double>(scale) / 100;
    return Format(inches, "0.00##") + QStringLiteral("in/s  ") + Format(25.4 * inches, "0.00##") +
           QStringLiteral("mm/s  @ ") + Format(tenths / 10.0, "0.0") + QStringLiteral("Hz");
  };
  const eventfile::CompareEvent& c = ws.events.Compare;
  EXPECT_TRUE(HasLine(QStringLiteral("Radial: ") + values(e.PeakCounts[1], e.SeismicScale, e.PeakFreqR) +
                      values(c.PeakCounts2[1], c.SeismicScale2, c.PeakFreqR2)));
}

// The first event's texts of a comparison end a blank before the second
// event's column: a longer row takes a smaller font, half a point at a
// time, never below 6, and keeps the 8-point line's advance (the acoustic
// row's pressure line stands where the second event's does); the second
// event's texts stay 8 points.
TEST_F(StandardPageTest, TheFirstColumnOfAComparisonKeepsOutOfTheSecond) {
  ws.CompareMode = -1;
  ws.events.Compare.SeismicScale2 = 1;
  Standard();
  const double second = pages.Values().SecondColumnX;
  // 8-point glyphs are 80 twips wide; the room from the labels (two blanks
  // in) to the second column is 2810 twips.
  struct Row {
    const char* label;
    double points;
    int lines;  // the acoustic row's pressure line stands under its level
  } const rows[] = {{"Acoustic:", 7, 2},
                    {"Radial:", 7, 1},
                    {"Vertical:", 7, 1},
                    {"Transverse:", 6.5, 1},
                    {"Vector Sum (VS):", 7.5, 1}};
  for (const Row& row : rows) {
    const std::optional<DrawnText> drawn = Find(row.label);
    ASSERT_TRUE(drawn) << row.label;
    EXPECT_DOUBLE_EQ(drawn->size, row.points) << row.label;
    double end = drawn->x;
    int texts = 0;
    for (const DrawnText& t : Texts())
      for (int k = 0; k < row.lines; ++k)
        if (t.x < second && t.y == drawn->y + k * 8 * 24) {
          EXPECT_DOUBLE_EQ(t.size, row.points) << t.text.toStdString();
          end = std::max(end, t.x + t.text.size() * row.points * 10);
          ++texts;
        }
    EXPECT_EQ(texts, row.lines + 1) << row.label;  // the label and its values
    EXPECT_LE(end + row.points * 10, second) << row.label;
  }
  for (const DrawnText& t : Texts()) {
    if (t.x == second) {
      EXPECT_EQ(t.size, 8) << t.text.toStdString();
    }
  }
  // Alone, the table keeps its 11 points.
  ws.CompareMode = 0;
  page->Clear();
  Standard();
  EXPECT_EQ(Find("Transverse:")->size, 11);
}

// The calibration date row reads the file's date in the file's own order
// and prints it as the desktop writes dates, on every desktop.
TEST_F(StandardPageTest, TheCalibrationDateReadsAsItsOwnDateOnEveryDesktop) {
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
      page->Clear();
      ws.events.Current.CalibrationDate = trailer;
      Standard();
      EXPECT_TRUE(HasLine(QStringLiteral("Calibration Date:") + (dec31 ? desktop.dec31 : desktop.mar5)))
          << desktop.name << " " << trailer;
    }
  }
}

TEST_F(StandardPageTest, OtherPeaksAndTheCalibrationDate) {
  ws.settings.Startup.IncludeOtherPeaks = true;
  eventfile::CurrentEvent& e = ws.events.Current;
  for (int i = 0; i <= e.SampleBound; ++i) {
    e.EventData(1, i) = static_cast<int32_t>(std::lround(400 * std::sin(i * 0.07)));
    e.EventData(2, i) = static_cast<int32_t>(std::lround(-250 * std::sin(i * 0.2 + 0.3)));
    e.EventData(3, i) = static_cast<int32_t>(std::lround(150 * std::cos(i * 0.031)));
  }
  analysis::AnalysisEnvironment env;
  const std::optional<analysis::EventPeaks> own = analysis::EventPeaksOver(e, e.LeftSample, e.RightSample, env);
  ASSERT_TRUE(own);
  const auto line = [](const analysis::EventPeaks& p) {
    return std::pair{QStringLiteral("Displacement:") + PageFormat(p.displacement, "0.000000") + "in  " +
                         PageFormat(p.displacement * 25.4, "0.000000") + "mm",
                     QStringLiteral("Acceleration:") + PageFormat(p.acceleration, "0.000000") + "g's"};
  };
  // What a converted view left in the analysis result is not the event's.
  ws.analysis.PeakDisplacement = 0.001234f;
  ws.analysis.PeakAcceleration = 0.25f;
  const std::pair<const char*, const char*> dates[] = {{"03/12/2003", "3/12/2003"}, {"3/12/2003", "3/12/2003"},
                                                       {"2003-03-12", "3/12/2003"}, {"", nullptr},
                                                       {"Unavailable", nullptr},    {"13/45/2003", nullptr}};
  for (const auto& [stored, shown] : dates) {
    page->Clear();
    e.CalibrationDate = stored;
    Standard();
    EXPECT_TRUE(HasLine(line(*own).first)) << line(*own).first.toStdString();
    EXPECT_TRUE(HasLine(line(*own).second)) << line(*own).second.toStdString();
    EXPECT_FALSE(HasLine("Displacement:0.001234in  0.031344mm"));
    if (shown)
      EXPECT_TRUE(HasLine(QStringLiteral("Calibration Date:") + shown)) << stored;
    else
      EXPECT_FALSE(Find("Calibration Date")) << stored;
  }

  // The peaks of the span the page states: a zoomed window's, a damaged
  // record's up to its last sample read; none where they cannot be computed.
  struct Span {
    const char* name;
    int32_t left, right, waveDataEnd;
    int16_t bound;
    bool otherPeaks;
    int32_t computedRight;  // -1: no lines
  };
  const int32_t last = e.SampleBound - 50;
  const Span spans[] = {
      {"zoomed", 900, 1300, -1, e.SampleBound, true, 1300},
      {"damaged", 0, last, 1200, e.SampleBound, true, 1200},
      {"damaged, nothing of the window read", 1300, last, 1200, e.SampleBound, true, -1},
      {"the setting off", 0, last, -1, e.SampleBound, false, -1},
      {"a window the peaks cannot be computed for", 0, last + 40, -1, e.SampleBound, true, -1},
      {"50 samples", 0, 40, -1, 50, true, -1},
  };
  const eventfile::CurrentEvent kept = e;
  for (const Span& span : spans) {
    SCOPED_TRACE(span.name);
    e = kept;
    e.LeftSample = span.left;
    e.RightSample = span.right;
    e.WaveDataEnd = span.waveDataEnd;
    e.SampleBound = span.bound;
    ws.settings.Startup.IncludeOtherPeaks = span.otherPeaks;
    page->Clear();
    Standard();
    if (span.computedRight < 0) {
      EXPECT_FALSE(Find("Displacement"));
      EXPECT_FALSE(Find("Acceleration"));
      continue;
    }
    eventfile::CurrentEvent read = e;
    read.RightSample = span.computedRight;
    analysis::AnalysisResult res;
    eventfile::StatusWords status;
    ASSERT_TRUE(analysis::ComputeOtherPeaks(read, res, env, status).ok);
    const analysis::EventPeaks expected{span.left, span.computedRight, res.PeakDisplacement, res.PeakAcceleration};
    EXPECT_TRUE(HasLine(line(expected).first)) << line(expected).first.toStdString();
    EXPECT_TRUE(HasLine(line(expected).second)) << line(expected).second.toStdString();
  }
  e = kept;
  ws.settings.Startup.IncludeOtherPeaks = true;
  page->Clear();
  ws.settings.Startup.UseCalDate = false;
  e.SampleBound = 50;
  Standard();
  EXPECT_FALSE(Find("Calibration Date"));
  EXPECT_FALSE(Find("Displacement"));
}

// A damaged file's page says where its wave data ends, above the frame in
// bold red, and gives no verdict on a calibration pulse never read.
TEST_F(StandardPageTest, ADamagedFileSaysWhereItsWaveDataEndsAndJudgesNoPulseNeverRead) {
  eventfile::CurrentEvent& e = ws.events.Current;
  e.WaveDataEnd = 600;  // 0.59 s at 1024 samples a second, long before the pulse
  Standard();
  const std::optional<DrawnText> note = Find("Damaged file:");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text, "Damaged file: the wave data ends at 0.59 s.");
  EXPECT_TRUE(note->bold);
  EXPECT_EQ(note->color, 0x0000FF);
  EXPECT_LT(note->y, 1800) << "above the frame";
  ASSERT_FALSE(pages.Values().calibration.empty());
  for (const CalibrationRecord& c : pages.Values().calibration) EXPECT_EQ(c.text, "No pulse") << c.channel.toStdString();

  // A whole record: no note, and each pulse judged.
  page->Clear();
  e.WaveDataEnd = -1;
  Standard();
  EXPECT_FALSE(Find("Damaged"));
  ASSERT_FALSE(pages.Values().calibration.empty());
  for (const CalibrationRecord& c : pages.Values().calibration) EXPECT_NE(c.text, "No pulse") << c.channel.toStdString();
}

TEST_F(StandardPageTest, TheLabelsComeFromTheLanguageOfTheTables) {
  ws.strings.SetLanguageOffset(5000);
  Standard();
  EXPECT_TRUE(Find("Nom du fichier: "));
  EXPECT_TRUE(Find("Amplitudes et fréquences"));
}

// The unit of the record's lengths and the word between the window's ends
// are the page language's, where the tables hold them.
TEST_F(StandardPageTest, SecondsAndToAreInThePagesLanguage) {
  struct Case {
    Language language;
    QString seconds, to;
  };
  const Case cases[] = {{Language::English, "Seconds", "To"},
                        {Language::French, "Secondes", QStringLiteral("\u00e0")},
                        {Language::Spanish, "Segundos", "A"},
                        {Language::Italian, "Secondi", "A"}};
  for (const Case& c : cases) {
    ws.strings.SetLanguageOffset(LanguageOffsetOf(c.language));
    page->Clear();
    Standard();
    QStringList texts;
    for (const DrawnText& t : Texts()) texts << t.text;
    EXPECT_TRUE(texts.contains("2 " + c.seconds)) << c.seconds.toStdString();
    EXPECT_TRUE(texts.contains("0.50 " + c.seconds)) << c.seconds.toStdString();
    const QString window = "s " + c.to + ": ";
    EXPECT_EQ(texts.filter(window).size(), 1) << window.toStdString();
    if (c.language != Language::English) {
      EXPECT_TRUE(texts.filter("Seconds").isEmpty()) << c.seconds.toStdString();
      EXPECT_TRUE(texts.filter("s To: ").isEmpty()) << c.seconds.toStdString();
    }
  }
  ws.strings.SetLanguageOffset(0);
}

// --- The report logo ---

TEST_F(StandardPageTest, TheLogoStandsAtItsSixPlacesMeasuredFromTheMargins) {
  ws.LogoPicture = QImage(96, 48, QImage::Format_RGB32);
  ws.LogoSize = QSizeF(1440, 720);
  ws.settings.Logo.UseLogo = 1;
  ws.settings.Logo.LogoFileName = "logo.png";
  const std::tuple<int, double, double> places[] = {{0, 720, 360},   {1, 5400, 360},   {2, 10080, 360},
                                                    {3, 720, 14400}, {4, 5400, 14400}, {5, 10080, 14400}};
  for (const auto& [code, x, y] : places) {
    page->Clear();
    ws.settings.Logo.LogoPosition = static_cast<int16_t>(code);
    Standard();
    const auto* picture = std::get_if<platform::PictureOp>(&page->Ops().front().body);
    ASSERT_TRUE(picture) << code;
    EXPECT_EQ(QRectF(picture->x, picture->y, picture->w, picture->h), QRectF(x, y, 1440, 720)) << code;
  }
  // Unequal side margins: centred between them.
  page->Clear();
  ws.settings.Page.MarginLeft = 1440;
  ws.settings.Logo.LogoPosition = 1;
  Standard();
  EXPECT_EQ(std::get<platform::PictureOp>(page->Ops().front().body).x, 1440 + (12240 - 720 - 1440) / 2.0 - 720);

  auto noPicture = [&] {
    for (const platform::DrawOp& op : page->Ops())
      if (std::holds_alternative<platform::PictureOp>(op.body)) return false;
    return true;
  };
  const std::function<void()> off[] = {[&] { ws.settings.Logo.UseLogo = 0; }, [&] { ws.settings.Logo.UseLogo = -1; },
                                       [&] { ws.settings.Logo.LogoPosition = 6; },
                                       [&] { ws.settings.Logo.LogoPosition = -1; },
                                       [&] { ws.settings.Logo.LogoFileName.clear(); },
                                       // Switched on, but its picture could not be loaded: the page goes on.
                                       [&] { ws.LogoPicture = QImage(); }};
  for (const auto& switchOff : off) {
    ws.settings.Logo.UseLogo = 1;
    ws.settings.Logo.LogoPosition = 2;
    ws.settings.Logo.LogoFileName = "logo.png";
    ws.LogoPicture = QImage(96, 48, QImage::Format_RGB32);
    switchOff();
    page->Clear();
    Standard();
    EXPECT_TRUE(noPicture());
    EXPECT_TRUE(Find("Amplitudes and Frequencies"));
  }
  EXPECT_TRUE(sink->Log().empty());
}

// --- Page end and the error trap ---

TEST_F(StandardPageTest, ThePageEndsItsJobOnlyAsAWholePageOnThePrinter) {
  // The preview: a closing rule, the current point on it.
  Standard();
  EXPECT_TRUE(Marks().empty());
  const double y = ws.PlotArea.PlotBottom + 240;
  EXPECT_EQ(ws.printing.Device().CurrentY(), y);
  const auto* rule = std::get_if<platform::LineOp>(&page->Ops().back().body);
  ASSERT_TRUE(rule);
  EXPECT_EQ(QLineF(rule->x1, rule->y1, rule->x2, rule->y2), QLineF(720, y, 12240 - 720, y));
  EXPECT_EQ(rule->pen.width, 3);

  UsePrinter();
  page->Clear();
  Standard(1);
  EXPECT_TRUE(Marks().empty());
  EXPECT_TRUE(ws.printing.CurrentPrinter.JobOpen());
  EXPECT_EQ(ws.printing.Device().CurrentY(), ws.PlotArea.PlotBottom + 240);
  ws.printing.Device().EndDoc();
  page->Clear();
  Standard(0);
  EXPECT_EQ(Marks(), std::vector<std::string>{"enddoc"});
  EXPECT_FALSE(ws.printing.CurrentPrinter.JobOpen());
}

TEST_F(StandardPageTest, AnErrorShowsItsTextAndKillsThePrintersJobForGood) {
  const std::tuple<const char*, const char*, int> cases[] = {{"EventYear", "20x3", kErrTypeMismatch},
                                                             {"EventDay", " ", kErrTypeMismatch},
                                                             {"SampleRate", "0", kErrDivisionByZero}};
  UsePrinter();
  for (const auto& [field, value, number] : cases) {
    ws.events.Current.EventYear = "2003";
    ws.events.Current.EventDay = "4";
    ws.events.Current.SampleRate = 1024;
    if (std::string_view(field) == "EventYear") ws.events.Current.EventYear = value;
    if (std::string_view(field) == "EventDay") ws.events.Current.EventDay = value;
    if (std::string_view(field) == "SampleRate") ws.events.Current.SampleRate = 0;
    sink->ClearLog();
    page->Clear();
    ws.printing.CurrentPrinter.BeginCommand();
    Standard(1);
    ASSERT_EQ(sink->Log().size(), 1u) << field;
    EXPECT_EQ(sink->Log()[0].error, number) << field;
    EXPECT_EQ(Marks(), std::vector<std::string>{"killdoc"}) << field;
    // The renderer that followed draws and ends nothing: the job stays killed.
    platform::OutputDevice& printer = ws.printing.Device();
    printer.Print("the lower half");
    printer.EndDoc();
    printer.Flush();
    EXPECT_FALSE(Find("the lower half"));
    ws.printing.CurrentPrinter.EndCommand(true);
    EXPECT_TRUE(printers->Commands().empty()) << field;
  }
  // The next page starts a new job.
  ws.events.Current.SampleRate = 1024;
  ws.events.Current.EventYear = "2003";
  page->Clear();
  Standard(0);
  EXPECT_EQ(Marks(), std::vector<std::string>{"enddoc"});
}

}  // namespace
}  // namespace quorvane::reports
