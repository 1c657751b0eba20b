// What each view of the analysis window and each page of the batch run's
// page list computes of an event: the peaks of the samples read, as
// quorvane-inspect analyses them. A damaged event's window runs past the
// samples its file gave; nothing after them takes part. (The transfer
// function refuses a damaged file, and the transcription only draws what
// was read: neither computes from it.)
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <tuple>

#include "ToolRun.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

struct Sample {
  const char* file;
  int row;  // its row in the main list
};
const Sample kWhole{"EV001.DTB", 1};
const Sample kDamaged{"EV020.DTB", 20};

struct AnalysisCase {
  const char* name;
  bool page;           // a page of the page list, else a view of the analysis window
  std::string steps;   // the view: what the user does on the wave form; the page: its row
  QStringList what;    // quorvane-inspect analyse's --what and options
  QStringList values;  // the analysis result's values compared
};

const QStringList kChannelMaxima{"ChannelMaxR", "ChannelMaxV", "ChannelMaxT"};
const QStringList kPeaks{"AnalysisPeaks", "AnalysisPeakFreqs"};
// The comparison's second event: a record at the same rate, longer than
// either event's window.
const std::string kCompare = "compare %SAMPLES%/EV012.DTB\n";

const AnalysisCase kCases[] = {
    {"SpectrumView", false, "menu Menu_Analyses_FFT\n", {"spectrum"}, kPeaks},
    {"CurvesView", false, "menu Menu_Analyses_Curves\n", {"points"}, {"CurvePeaks"}},
    {"DisplacementView", false, "menu Menu_Analyses_Displacement\n", {"filter"}, kChannelMaxima},
    {"AccelerationView", false, "menu Menu_Analyses_Acceleration\n", {"acceleration"}, kChannelMaxima},
    {"ResponseSpectraView", false, "menu Menu_Analyses_Response\nclick Command_AcceptDamping\n", {"response"}, kPeaks},
    {"ResponseWaveView",
     false,
     "menu Menu_Analyses_ResponseWave\nclick Command_AcceptDamping\n",
     {"response-wave"},
     {"AnalysisPeaks"}},
    {"PonderationView",
     false,
     "menu Menu_Analyses_Ponderation\n",
     {"ponderation"},
     kChannelMaxima + QStringList{"PonderationFreqR", "PonderationFreqV", "PonderationFreqT"}},
    {"DisplacementSpectrumView",
     false,
     "menu Menu_Analyses_Displacement\nclick Command_FFT\n",
     {"convert-spectrum"},
     kPeaks},
    {"DisplacementCurvesView",
     false,
     "menu Menu_Analyses_Displacement\nclick Command_Curves\n",
     {"convert-points"},
     {"ConvertCurvePeaks"}},
    {"AccelerationSpectrumView",
     false,
     "menu Menu_Analyses_Acceleration\nclick Command_FFT\n",
     {"convert-spectrum", "--convert", "acceleration"},
     kPeaks},
    {"ComparedSpectra", false, kCompare + "menu Menu_Analyses_FFT\n", {"spectrum"}, kPeaks},
    {"ComparedCurves", false, kCompare + "click Command_Curves\n", {"points"}, {"CurvePeaks"}},
    // The page list's rows: 1 the standard page, then these.
    {"SpectrumPage", true, "2", {"spectrum"}, kPeaks},
    {"CurvesPage", true, "3", {"points"}, {"CurvePeaks"}},
    {"AccelerationPage", true, "4", {"acceleration"}, kChannelMaxima},
    {"DisplacementPage", true, "5", {"filter"}, kChannelMaxima},
    {"ResponsePage", true, "6", {"response"}, kPeaks},
};

using Param = std::tuple<AnalysisCase, Sample>;

class AnalysesOfSamplesRead : public ::testing::TestWithParam<Param> {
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
QTemporaryDir* AnalysesOfSamplesRead::samples = nullptr;

// The script that shows the case's view or page of `sample`.
std::string ScriptOf(const AnalysisCase& c, const Sample& sample, const std::string& folder) {
  std::string script = "open-folder " + folder + "\n";
  const std::string row = std::to_string(sample.row);
  if (c.page) {
    // The file marked, every analysis ticked (of the criteria, the one
    // active), the screen as the output.
    script += "dblclick MSFlexGrid1 " + row + "\nclick Command_AutoProcessing\n";
    for (int k : {0, 1, 2, 5, 6, 7}) script += "check Auto_Option_" + std::to_string(k) + " 1\n";
    return script + "check Print_Option_1 1\nclick Command_Begin\ndblclick MSFlexGrid1 " + c.steps + "\ndump\n";
  }
  script += "select MSFlexGrid1 " + row + "\n" + (sample.row == kDamaged.row ? "reply yes\n" : "") +
            "click Command_DisplayWaveForm\n";
  std::string steps = c.steps;
  const std::string mark = "%SAMPLES%";
  if (const size_t at = steps.find(mark); at != std::string::npos) steps.replace(at, mark.size(), folder);
  return script + steps + "dump\n";
}

TEST_P(AnalysesOfSamplesRead, AreThoseQuorvaneInspectGives) {
  const auto& [c, sample] = GetParam();
  const std::string folder = samples->path().toStdString();
  const ToolRun run =
      RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--set", "Startup/IncludeOtherPeaks=True", "--script", "-"},
              ScriptOf(c, sample, folder));
  ASSERT_EQ(run.status, 0) << run.out;
  // The view or page was shown, and nothing was refused.
  for (const QJsonObject& m : run.With("message"))
    EXPECT_EQ(m["reply"].toString(), "yes") << "only the question about the damaged file: " << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u) << run.out;
  EXPECT_EQ(dumps[0]["window"].toString(), c.page ? "General_Preview" : "Standardwave");
  const QJsonObject shown = dumps[0]["state"].toObject()["analysis"].toObject();

  const ToolRun inspect =
      RunTool(QUORVANE_INSPECT, QStringList{"analyse", samples->filePath(sample.file), "--what"} + c.what);
  ASSERT_EQ(inspect.status, 0) << inspect.out;
  ASSERT_FALSE(inspect.lines.empty());
  const QJsonObject expected = inspect.lines[0];
  for (const QString& key : c.values) {
    SCOPED_TRACE(key.toStdString());
    ASSERT_TRUE(expected.contains(key)) << inspect.out;
    const QJsonValue want = expected[key];
    EXPECT_TRUE(want.isArray() ? !want.toArray().isEmpty() : want.toDouble() > 0) << "nothing to compare";
    EXPECT_EQ(shown[key], want) << "shown " << QJsonDocument(QJsonObject{{key, shown[key]}}).toJson().toStdString()
                                << "inspect " << QJsonDocument(QJsonObject{{key, want}}).toJson().toStdString();
  }
}

void PrintTo(const Param& p, std::ostream* os) { *os << std::get<0>(p).name << " of " << std::get<1>(p).file; }

INSTANTIATE_TEST_SUITE_P(ViewsAndPages, AnalysesOfSamplesRead,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(kWhole, kDamaged)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param).row == kDamaged.row ? "_Damaged" : "_Whole");
                         });

// A damaged event's window that holds none of the samples read: a view
// refuses it with the file's damage note, and the wave form stays shown.
TEST_F(AnalysesOfSamplesRead, AViewOfAWindowPastTheSamplesReadSaysWhy) {
  const std::string script = "open-folder " + samples->path().toStdString() +
                             "\nselect MSFlexGrid1 20\nreply yes\nclick Command_DisplayWaveForm\n"
                             "type LeftTime 1.5\ntype RightTime 2.0\nclick Command_Redraw\n"
                             "reply ok\nmenu Menu_Analyses_Displacement\ndump\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto messages = run.With("message");
  ASSERT_EQ(messages.size(), 2u) << run.out;
  EXPECT_EQ(messages[1]["text"].toString(), "Damaged file: the wave data ends at 1.16 s.");
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u) << run.out;
  EXPECT_EQ(dumps[0]["state"].toObject()["ProcessType"].toInt(), 0) << "the wave form stays";
}

}  // namespace
}  // namespace quorvane
