// Every window and view of the program, opened on sample data and checked
// with quorvane-drive's `fit`: no text cut short, no controls over each
// other, no control partly outside its container, nothing over a menu bar,
// toolbar or status bar; at the desktop's font and at 12 points, on a
// 1024 x 768 and a 1920 x 1080 screen, and at 12 points on a 1366 x 768
// laptop screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// The parameter of the suite: both tests read one with GetParam() and turn it into a screen
// description, a window size and, where one is asked for, a font size.
struct Screen {
  int width = 0, height = 0;
  double points = 0;  // 0: the desktop's font
};

// Gives the last part of a test's name: {1024, 768, 0} becomes "1024x768_default" and {1366, 768,
// 12} becomes "1366x768_12pt". Every size above 0 gets the same "_12pt", so two screens of equal
// width and height may differ only in having a font size or not; gtest refuses two parameters of
// one name.
std::string PrintTo(const Screen& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + (s.points > 0 ? "_12pt" : "_default");
}

// One window: the script that opens it (the folder of sample events is
// {S}, the regression database {DB}), the name the check must report, and
// the settings of the start.
struct Window {
  // Appears only in the failure messages, to tell which entry went wrong.
  const char* label;
  // Compared with the "window" field of the report, so a script that ends up in some other window
  // fails even if that window fits.
  const char* expected;
  // One command to a line. The test wants exactly one report from each run, so a script holds a
  // single `fit`, placed after the commands that bring the window into the wanted state.
  std::string script;
  // Extra arguments, placed before --script. An option and its value are separate items, and a
  // value with a space, as in "Startup/DataType=Bar Graph", stays a single item.
  QStringList options = {};
  bool unit = false;  // it talks to the simulated seismograph
};

// The shared beginnings of the scripts. Each must end with a line break, since the entries append
// their next command directly: kWave + "click Command_FFT\nfit\n" makes five lines, the last being
// `fit`. kCompare is built from kWave when the program starts, and constants of one source file
// are set up from top to bottom, so kWave has to stay above it.
const std::string kWave = "open-folder {S}\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\n";
const std::string kCompare = kWave + "menu Menu_Analyses_Compare\ndblclick MSFlexGrid1 3\n";
const std::string kMarked = "open-folder {S}\nclick Command_SelectAll\n";

std::vector<Window> Windows() {
  // The fields are filled in the order they are declared, so an entry that needs the simulated
  // unit writes {} for its options to reach the final true. An entry that stops after its script
  // gets no options and no unit.
  return {
      {"main window", "MainForm", "open-folder {S}\nfit\n"},
      {"main window, list and graph", "MainForm",
       "open-folder {S}\nmenu Menu_View_ListGraph\nselect MSFlexGrid1 2\nfit\n"},
      {"main window, thumbnails", "MainForm", "open-folder {S}\nmenu Menu_View_Thumbnails\nfit\n"},
      {"about", "AboutProgram", "menu Menu_Help_About\nfit\n"},
      {"preferences", "Preferences", "menu Menu_File_Preferences\nfit\n"},
      {"headings", "Edit_Headings", kMarked + "menu Menu_Analysis_Headings\nfit\n"},
      {"analysis, wave form", "Standardwave", kWave + "fit\n"},
      {"analysis, FFT", "Standardwave", kWave + "click Command_FFT\nfit\n"},
      {"analysis, curves", "Standardwave", kWave + "click Command_Curves\nfit\n"},
      {"analysis, motion", "Standardwave", kWave + "menu Menu_Analyses_Motion\nfit\n"},
      {"analysis, displacement", "Standardwave", kWave + "menu Menu_Analyses_Displacement\nfit\n"},
      {"analysis, acceleration", "Standardwave", kWave + "menu Menu_Analyses_Acceleration\nfit\n"},
      {"analysis, response spectrum", "Standardwave", kWave + "menu Menu_Analyses_Response\nfit\n"},
      {"analysis, response wave", "Standardwave", kWave + "menu Menu_Analyses_ResponseWave\nfit\n"},
      {"analysis, ponderation", "Standardwave", kWave + "menu Menu_Analyses_Ponderation\nfit\n"},
      {"analysis, filter", "Standardwave", kWave + "menu Menu_Analyses_Filter\nfit\n"},
      {"headings database", "HeadingsDatabase", kWave + "click Command_Headings\nfit\n"},
      {"preview", "General_Preview", kWave + "click Command_Preview\nfit\n"},
      {"limit list", "VFList", kWave + "click Command_Curves\nclick Command_List\nfit\n"},
      {"second event", "Get_Wave2", kWave + "menu Menu_Analyses_Compare\nfit\n"},
      {"comparison", "Standardwave", kCompare + "fit\n"},
      {"comparison, FFT", "Standardwave", kCompare + "click Command_FFT\nfit\n"},
      {"comparison, curves", "Standardwave", kCompare + "click Command_Curves\nfit\n"},
      {"criteria editor", "VF_Curves", "menu Menu_Analysis_VFCurves\nfit\n"},
      {"point editor 1", "VF_Data1", "menu Menu_Analysis_VFCurves\nselect TDBGrid1 2\nclick Command_Set1\nfit\n"},
      {"point editor 2", "VF_Data2", "menu Menu_Analysis_VFCurves\nselect TDBGrid1 2\nclick Command_Set2\nfit\n"},
      {"point editor 3", "VF_Data3", "menu Menu_Analysis_VFCurves\nselect TDBGrid1 2\nclick Command_Set3\nfit\n"},
      {"create summary", "Createsummary", kMarked + "click Command_CreateSummary\nfit\n"},
      {"summary review", "Reviewsummary", kMarked + "click Command_CreateSummary\nclick Command_Create\nfit\n"},
      {"summary review, by number", "Reviewsummary",
       kMarked + "click Command_CreateSummary\nclick Command_Create\nclick Option1_0\nfit\n"},
      {"summary review, by date", "Reviewsummary",
       kMarked + "click Command_CreateSummary\nclick Command_Create\nclick Option1_1\nfit\n"},
      {"summary review, by peak velocity", "Reviewsummary",
       kMarked + "click Command_CreateSummary\nclick Command_Create\nclick Option1_2\nfit\n"},
      {"summary review, by peak airblast", "Reviewsummary",
       kMarked + "click Command_CreateSummary\nclick Command_Create\nclick Option1_3\nfit\n"},
      {"summary file", "Getsummary", "menu Menu_Analysis_SummaryFile\nfit\n"},
      {"batch", "AutomaticProcessing", kMarked + "menu Menu_Analysis_AutoProcess\nfit\n"},
      {"conversion", "Savewave", kMarked + "menu Menu_Analysis_Convert\nfit\n"},
      {"transcription", "Transcribe", kMarked + "menu Menu_Analysis_Transcribe\nfit\n"},
      {"transfer files", "Get_Transfer", "menu Menu_Analysis_Transfer\nopen-folder {S}\nfit\n"},
      {"bar graph",
       "Display_Bar_Graph",
       "open-folder {S}\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nfit\n",
       {"--set", "Startup/DataType=Bar Graph"}},
      {"communications", "Comm_Binary", "open-folder {S}\nclick Command_ContactInstrument\nfit\n"},
      {"communications, modem", "Comm_Binary",
       "open-folder {S}\nclick Command_ContactInstrument\nmenu Menu_Options_Modem\nfit\n"},
      {"communications, preferences", "Preferences",
       "open-folder {S}\nclick Command_ContactInstrument\nmenu Menu_Options_Setup\nfit\n"},
      {"unit setup",
       "SetupUnits",
       "open-folder {S}\nclick Command_ContactInstrument\nreply ok\nmenu Menu_Options_UploadSetup\nfit\n",
       {},
       true},
      {"telephone download setup",
       "SetupTelephone",
       "open-folder {S}\nclick Command_ContactInstrument\nreply ok\nmenu Menu_Telephone_Download_Setup\nfit\n",
       {},
       true},
      {"simple communications",
       "Communications_Simple",
       "open-folder {S}\nclick Command_CommunicationsSimple\nfit\n",
       {},
       true},
      {"communications finder",
       "Communications_Find",
       "open-folder {S}\nclick Command_CommunicationsSimple\nwindow Communications_Find\nfit\n",
       {},
       true},
      {"regression merge", "Regression_Merge", "menu Menu_Regression_Merge\nfit\n"},
      {"regression create", "Create_Database", "menu Menu_Regression_Create\nfit\n"},
      {"find and replace", "Regression_Replace", "regression {DB}\nmenu Menu_Actions_FindReplace\nfit\n"},
      {"regression database", "Regression_Data", "regression {DB}\nfit\n"},
      {"filter and sort", "Filtersort", "filtersort {DB}\nfit\n"},
      {"regression graph", "Seismic_Graph", "regression-graph {DB} Seismic\nfit\n"},
      {"zestrel", "Zestrel", "zestrel\nfit\n"},
      {"zestrel, browsing", "Zestrel", "zestrel\nclick CmdBrowse_0\nfit\n"},
      {"predictions", "Predictions",
       "regression-graph {DB} Seismic\nclick Command_Accept\nclick Command_Predictions\nfit\n"},
      {"predictions, calculated", "Predictions",
       "regression-graph {DB} Seismic\nclick Command_Accept\nclick Command_Predictions\ntype Text1 10\n"
       "type Text2 1000\ntype Text3 10\nclick Command_Calculate\nfit\n"},
      {"transfer function", "Transferfunction",
       "menu Menu_Analysis_Transfer\nopen-folder {S}\ndblclick File1 1\ncheck Option_Ground 1\ndblclick File1 0\n"
       "click Command_Analyze\nfit\n"},
      {"response list", "ResponseList",
       kWave + "menu Menu_Analyses_Response\nclick Command_AcceptDamping\nclick Command_List\nfit\n"},
      {"criteria graph", "VF_Curves", "menu Menu_Analysis_VFCurves\nselect TDBGrid1 2\nclick Command_View\nfit\n"},
  };
}

// The sample folder, the regression database and the simulated unit are made once and shared by
// the tests through static members. What depends on the screen goes into home_, which is new for
// each test because gtest builds a new fixture object for each.
class FitTool : public ::testing::TestWithParam<Screen> {
 protected:
  // gtest calls this once, before the first test of the suite. It must return void for the ASSERT
  // macros to compile, and they end it at the first failed step.
  static void SetUpTestSuite() {
    unit_ = new testsupport::UnitSimulator(testsupport::UnitHolding(3));
    unit_->Start();
    data_ = new QTemporaryDir;
    // A folder some way down, as a user's would be, with a file named as
    // downloads name theirs.
    samples_ = data_->filePath("QuorvaneExports/BlastingSamples2026/samples");
    // Has to come before the copy below, which takes EV001.DTB from this folder. QFile::copy
    // returns false if the source is missing or the target already exists.
    testsupport::WriteSampleFolder(samples_.toStdString());
    ASSERT_TRUE(QFile::copy(samples_ + "/EV001.DTB", samples_ + "/SN6553520261231001.DTB"));
    db_ = data_->filePath("shots.reg");
    QFile csv(data_->filePath("rows.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Nine columns in the heading and in each row. The second shot ends with a comma, so its
    // comment is present but empty, while the first has a long one.
    csv.write(
        "Shot Number,Station,Distance,Charge Size,Peak Velocity,Radial PPV,Transverse PPV,Airblast,Comments\n"
        "1,Quarry North gate,10,4,1,0.5,0.2,0.5,Wet holes on the east bench\n"
        "2,Pit,100,4,0.1,0.05,0.04,0.0004,\n"
        "3,Quarry office,50,12,0.3,0.2,0.1,0.002,Quiet\n");
    // Closing writes out what is still buffered; the tool started next is a separate program and
    // would otherwise find the rows missing or cut short. The file name stays available after
    // closing.
    csv.close();
    // Makes the database that {DB} stands for in the scripts. Its status is checked here so that a
    // failure shows the tool's output at once, not later as a window that did not open.
    const ToolRun made = RunTool(QUORVANE_INSPECT, {"regdb", db_, "--create", "--rows", csv.fileName()});
    ASSERT_EQ(made.status, 0) << made.out;
  }
  // Deleting the QTemporaryDir also removes its folder from the disk, with the samples, the rows
  // and the database in it, so this must wait until the last test has run.
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
    delete unit_;
    unit_ = nullptr;
  }

  // The offscreen screen of the run, as the platform reads it.
  QString ScreenConfig(const Screen& s) {
    const QString path = home_.filePath("screen.json");
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // QString.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // With both DPI values at 96 and a pixel ratio of 1 nothing is scaled: 12 points come to 12 *
    // 96 / 72 = 16 pixels, on whatever machine the test runs.
    file.write(QStringLiteral("{\"screens\":[{\"name\":\"fit\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                              "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                   .arg(s.width)
                   .arg(s.height)
                   .toUtf8());
    // The file is closed as the function returns, so its text is complete before the path reaches
    // the driver. It lies in home_ and so lasts until the test ends.
    return path;
  }

  static QTemporaryDir* data_;
  static testsupport::UnitSimulator* unit_;
  static QString samples_, db_;
  QTemporaryDir home_;
};

QTemporaryDir* FitTool::data_ = nullptr;
testsupport::UnitSimulator* FitTool::unit_ = nullptr;
QString FitTool::samples_, FitTool::db_;

// Starts the driver anew for each entry of Windows(), so no window inherits the state another left
// behind. Misfits are reported with EXPECT, so one test can list those of several windows.
TEST_P(FitTool, EveryWindowShowsAllOfItsText) {
  const Screen screen = GetParam();
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // Qt reads this variable when an application starts, so it must be set before the driver is run.
  // The screen is the same for the whole loop, and once is enough.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + ScreenConfig(screen)).toUtf8());
  for (const Window& w : Windows()) {
    QString script = QString::fromStdString(w.script);
    // Replaces every occurrence in place; a script without either mark passes through unchanged.
    script.replace(QLatin1String("{S}"), samples_).replace(QLatin1String("{DB}"), db_);
    // A short per-user folder of digits, the same width at every run: the
    // companion program shows its data folder in a box.
    QDir home(QDir::temp().filePath(QStringLiteral("qf%1").arg(getpid())));
    // Removed before the run as well as after it: the name depends only on the process number, so
    // an earlier process with the same number may have left a folder, and the windows of this loop
    // share it. Removing a folder that does not exist is no error.
    home.removeRecursively();
    // The window is asked for at the full width and 60 less than the height of the screen:
    // 1024x708 on 1024 x 768, 1920x1020 on 1920 x 1080.
    QStringList args = {"--home", home.path(), "--size",
                        QStringLiteral("%1x%2").arg(screen.width).arg(screen.height - 60)};
    // With 0 the option is left out altogether, which is how the desktop's font is kept.
    if (screen.points > 0) args << "--font-size" << QString::number(screen.points);
    // Only entries marked for the unit are given a port, the device path of the simulator started
    // in SetUpTestSuite.
    if (w.unit)
      args << "--port" << QString::fromStdString(unit_->DevicePath()) << "--set"
           << "Communications/ComDelay=0.06"
           << "--set"
           << "Communications/BaudRate=38400";
    args << w.options << "--script"
         << "-";
    const ToolRun run = RunTool(QUORVANE_DRIVE, args, script.toStdString());
    home.removeRecursively();
    const auto checks = run.With("fit");
    // Ends the test unless there is exactly one report, since the lines below read checks[0].
    ASSERT_EQ(checks.size(), 1u) << w.label << "\n" << run.out;
    const QJsonObject fit = checks[0]["fit"].toObject();
    // The output is cut to 600 characters to keep the message readable.
    EXPECT_EQ(fit["window"].toString().toStdString(), w.expected) << w.label << "\n" << run.out.substr(0, 600);
    const QJsonArray findings = fit["findings"].toArray();
    EXPECT_TRUE(findings.isEmpty()) << w.label << ": "
                                    << QJsonDocument(findings).toJson(QJsonDocument::Indented).toStdString();
  }
  // Puts back the value found at the start, for the tests that follow in this process.
  qputenv("QT_QPA_PLATFORM", platform);
}

// A file name of 244 characters: the main list shows it cut, whole in its
// tool tip, and every other column and caption whole.
TEST_P(FitTool, TheMainListWithAVeryLongFileName) {
  const Screen screen = GetParam();
  QTemporaryDir folder;
  // 13 times the 18 characters of "Quarry_north_face_" are 234, with six x 240, with ".DTB" 244.
  // That stays below the 255 bytes usual file systems allow for a name, so the copy can succeed.
  const QString longName = QString("Quarry_north_face_").repeated(13) + QString(6, 'x') + ".DTB";
  ASSERT_TRUE(QFile::copy(samples_ + "/EV001.DTB", folder.filePath(longName)));
  // A second file with a short name, so the list holds an ordinary row beside the long one.
  ASSERT_TRUE(QFile::copy(samples_ + "/EV002.DTB", folder.filePath("EV002.DTB")));
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + ScreenConfig(screen)).toUtf8());
  QStringList args = {"--home", home_.filePath("home"), "--size",
                      QStringLiteral("%1x%2").arg(screen.width).arg(screen.height - 60)};
  if (screen.points > 0) args << "--font-size" << QString::number(screen.points);
  args << "--script" << "-";
  const ToolRun run = RunTool(QUORVANE_DRIVE, args, "open-folder " + folder.path().toStdString() + "\nfit\n");
  // Restored before the checks, since a failed ASSERT leaves the test at once.
  qputenv("QT_QPA_PLATFORM", platform);
  const auto checks = run.With("fit");
  ASSERT_EQ(checks.size(), 1u) << run.out;
  const QJsonArray findings = checks[0]["fit"].toObject()["findings"].toArray();
  EXPECT_TRUE(findings.isEmpty()) << QJsonDocument(findings).toJson(QJsonDocument::Indented).toStdString();
}

// Five screens and two tests make ten runs, each named by PrintTo, for example
// Screens/FitTool.EveryWindowShowsAllOfItsText/1366x768_12pt. A screen added here is taken up by
// both tests.
INSTANTIATE_TEST_SUITE_P(Screens, FitTool,
                         ::testing::Values(Screen{1024, 768, 0}, Screen{1024, 768, 12}, Screen{1366, 768, 12},
                                           Screen{1920, 1080, 0}, Screen{1920, 1080, 12}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return PrintTo(info.param); });

}  // namespace
}  // namespace quorvane
