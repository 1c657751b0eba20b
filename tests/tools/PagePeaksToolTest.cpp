// The displacement and acceleration a page of an event prints, however the
// analysis window was opened and whatever its views computed: those of the
// samples read in the span the page states, as quorvane-inspect analyses
// that span, or no lines at all. The summary gives a file the same answer.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "support/SampleEvents.h"
#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// What the page printed: the texts that follow "Duration:",
// "Displacement:" and "Acceleration:", and whether it says the file is
// damaged.
struct PageTexts {
  QString duration, displacement, acceleration;
  bool damaged = false;
  QStringList all;
};

PageTexts TextsOf(const QJsonObject& dump) {
  PageTexts page;
  for (const auto& v : dump["pictures"].toObject()["Picture2"].toArray()) {
    const QJsonObject op = v.toObject();
    if (op["op"] == "text") page.all << op["text"].toString();
  }
  for (qsizetype k = 0; k + 1 < page.all.size(); ++k) {
    const QString& label = page.all[k];
    if (label == "Duration:") page.duration = page.all[k + 1];
    if (label == "Displacement:") page.displacement = page.all[k + 1];
    if (label == "Acceleration:") page.acceleration = page.all[k + 1];
    if (label.startsWith("Damaged file:")) page.damaged = true;
  }
  return page;
}

// The peak `key` that `quorvane-inspect analyse --what WHAT` gives for
// samples left..right of `file`.
std::optional<double> InspectPeak(const QString& file, const char* what, const char* key, int left, int right) {
  const ToolRun run = RunTool(QUORVANE_INSPECT, {"analyse", file, "--what", what, "--left", QString::number(left),
                                                 "--right", QString::number(right)});
  if (run.status != 0 || run.lines.empty() || !run.lines[0].contains(key)) return std::nullopt;
  return run.lines[0][key].toDouble();
}

QString Six(double value) { return QString::number(value, 'f', 6); }

struct PeaksCase {
  const char* name;
  bool settingAtStart;
  int row;            // the file's row in the main list
  bool damaged;       // the question about a damaged file is answered Yes
  std::string steps;  // what the user does in the analysis window before Preview
  bool printed;       // the page carries the lines
};

void PrintTo(const PeaksCase& c, std::ostream* os) { *os << c.name; }

class PagePeaks : public ::testing::TestWithParam<PeaksCase> {
 protected:
  static void SetUpTestSuite() {
    samples = new QTemporaryDir;
    testsupport::WriteSampleFolder(samples->path().toStdString());
  }
  static void TearDownTestSuite() {
    delete samples;
    samples = nullptr;
  }
  static QTemporaryDir* samples;
  QTemporaryDir home;
};
QTemporaryDir* PagePeaks::samples = nullptr;

// "Include Peak Displacement and Acceleration" ticked in the preferences
// the plot's pop-up opens.
const std::string kTickTheSetting = "menu Menu_PopUpColors\ncheck Check4 1\nclose\n";
// A window zoomed to 0.9 to 1.2 s, converted to displacement and to
// acceleration, and back on the wave form.
const std::string kZoomAndConvert =
    "type LeftTime 0.9\ntype RightTime 1.2\nclick Command_Redraw\n"
    "menu Menu_Analyses_Displacement\nmenu Menu_Analyses_Acceleration\nclick Command_Basic\n";

TEST_P(PagePeaks, AreThoseOfTheSpanPrintedOrAbsent) {
  const PeaksCase& c = GetParam();
  const std::string script = "open-folder " + samples->path().toStdString() + "\nselect MSFlexGrid1 " +
                             std::to_string(c.row) + "\n" + (c.damaged ? "reply yes\n" : "") +
                             "click Command_DisplayWaveForm\n" + c.steps + "dump\nclick Command_Preview\ndump Picture2\n";
  QStringList args{"--home", home.path(), "--script", "-"};
  if (c.settingAtStart) args << "--set" << "Startup/IncludeOtherPeaks=True";
  const ToolRun run = RunTool(QUORVANE_DRIVE, args, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  ASSERT_EQ(dumps[0]["window"].toString(), "Standardwave");
  ASSERT_EQ(dumps[1]["window"].toString(), "General_Preview");
  const QJsonObject state = dumps[0]["state"].toObject();
  const int left = state["LeftSample"].toInt(), right = state["RightSample"].toInt();
  const double rate = state["SampleRate"].toDouble();
  const PageTexts page = TextsOf(dumps[1]);

  // The span the page states is the window's.
  EXPECT_EQ(page.duration, QString::number(left / rate, 'f', 3) + "s To: " + QString::number(right / rate, 'f', 3) + "s")
      << page.all.join('|').toStdString();
  EXPECT_EQ(page.damaged, c.damaged);
  // No measurement of nothing.
  for (const QString& text : page.all) EXPECT_FALSE(text.startsWith("0.000000")) << text.toStdString();
  if (!c.printed) {
    EXPECT_TRUE(page.displacement.isEmpty()) << page.displacement.toStdString();
    EXPECT_TRUE(page.acceleration.isEmpty()) << page.acceleration.toStdString();
    return;
  }
  const QString file = samples->path() + "/" + (c.damaged ? "EV020.DTB" : "EV001.DTB");
  const std::optional<double> displacement = InspectPeak(file, "filter", "PeakDisplacement", left, right);
  const std::optional<double> acceleration = InspectPeak(file, "acceleration", "PeakAcceleration", left, right);
  ASSERT_TRUE(displacement && acceleration);
  EXPECT_GT(*displacement, 0);
  EXPECT_EQ(page.displacement, Six(*displacement) + "in  " + Six(*displacement * 25.4) + "mm");
  EXPECT_EQ(page.acceleration, Six(*acceleration) + "g's");
  // The event's peaks the window keeps are the whole record's, as far as it
  // was read, whatever its views computed since.
  const int last = state["SampleBound"].toInt() - 50;
  const std::optional<double> wholeDisplacement = InspectPeak(file, "filter", "PeakDisplacement", 0, last);
  const std::optional<double> wholeAcceleration = InspectPeak(file, "acceleration", "PeakAcceleration", 0, last);
  ASSERT_TRUE(wholeDisplacement && wholeAcceleration);
  EXPECT_EQ(Six(state["PeakDisplacement"].toDouble()), Six(*wholeDisplacement));
  EXPECT_EQ(Six(state["PeakAcceleration"].toDouble()), Six(*wholeAcceleration));

  // One file, one answer: its summary row holds the record's peaks, in
  // millionths.
  const ToolRun summary =
      RunTool(QUORVANE_INSPECT, {"summary", samples->path(), "--files", QFileInfo(file).fileName(), "--set",
                                 "Startup/IncludeOtherPeaks=True"});
  ASSERT_EQ(summary.status, 0) << summary.out;
  ASSERT_FALSE(summary.lines.empty());
  const QJsonArray cols = summary.lines[0]["rows"].toArray()[0].toObject()["cols"].toArray();
  EXPECT_EQ(cols[0].toInt(), std::lround(*wholeDisplacement * 1e6));
  EXPECT_EQ(cols[15].toInt(), std::lround(*wholeAcceleration * 1e6));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagePeaks,
    ::testing::Values(PeaksCase{"SettingOnAtOpen", true, 1, false, "", true},
                      PeaksCase{"TickedLater", false, 1, false, kTickTheSetting, true},
                      PeaksCase{"DamagedFile", true, 20, true, "", true},
                      PeaksCase{"DamagedFileTickedLater", false, 20, true, kTickTheSetting, true},
                      PeaksCase{"ZoomedWindow", true, 1, false,
                                "type LeftTime 0.9\ntype RightTime 1.2\nclick Command_Redraw\n", true},
                      PeaksCase{"ConvertedViewsOfAZoomedWindow", true, 1, false, kZoomAndConvert, true},
                      PeaksCase{"AfterReset", true, 1, false, kZoomAndConvert + "click Command_Reset\n", true},
                      // Nothing of the window was read: nothing to print.
                      PeaksCase{"DamagedFileZoomedPastWhatWasRead", true, 20, true,
                                "type LeftTime 1.5\ntype RightTime 2.0\nclick Command_Redraw\n", false},
                      PeaksCase{"SettingOff", false, 1, false, "", false}),
    [](const ::testing::TestParamInfo<PeaksCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
