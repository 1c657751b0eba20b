// The same results, stored values and files on every desktop: each case is
// run as on a C desktop and as on a French and a German one, whose locale
// writes decimals with a comma, and must give the same bytes. The programs'
// tools run as their own processes with the desktop's LANG and LC_ALL; the
// windows' models run in this process, whose application object and C
// library take the desktop's locale.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <regex>
#include <string>

#include "common/NumberFormat.h"
#include "companion/CompanionText.h"
#include "companion/NoticeTexts.h"
#include "regression/DataGrid.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionRecords.h"
#include "shell/ProgramSettings.h"
#include "shell/Recordsets.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "support/DesktopLocale.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"
#include "support/XlsxReader.h"
#include "tools/ToolRun.h"

namespace quorvane {
namespace {

namespace ts = testsupport;

// A file that cannot be opened gives an empty array, the same as an empty file, so a case that
// reads its output this way sees a missing file as text that is absent from its outcome.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheet of a workbook as it is stored: its cells, widths and heights
// (the workbook's other parts hold the time it was written).
std::string SheetXml(const QString& path) {
  const auto entries = ts::ReadZip(ReadAll(path));
  // A missing workbook or sheet comes back as a short text in place of the XML, so it ends up in
  // the case's outcome and can be read in the failure message.
  if (!entries) return "no workbook at " + path.toStdString();
  const auto sheet = entries->find(QStringLiteral("xl/worksheets/sheet1.xml"));
  return sheet == entries->end() ? "no sheet" : sheet->second.toStdString();
}

// Every number of a sheet's XML is written with '.': no value, width or
// height holds a comma.
void ExpectNoCommaNumbers(const std::string& xml) {
  // The third pattern also matches the tail of an attribute such as customHeight=", whose value is
  // then checked like the others.
  for (const char* open : {"<v>", "width=\"", "ht=\""}) {
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
      const size_t start = at + std::char_traits<char>::length(open);
      // A cell's value ends at the '<' of its closing tag and an attribute's at its closing quote:
      // in <v>45.25</v> the text checked is 45.25, in width="9.5" it is 9.5.
      const size_t end = xml.find_first_of("<\"", start);
      EXPECT_EQ(xml.substr(start, end - start).find(','), std::string::npos) << xml.substr(at, end - at);
    }
  }
}

// The sample events, written once for every case.
QTemporaryDir* samples = nullptr;
// Valid only between SetUpTestSuite and TearDownTestSuite; outside them the pointer is null. The
// cases therefore call this inside their produce functions and not while the list is being built.
QString Samples() { return samples->path(); }
QString Sample(const char* name) { return samples->filePath(QString::fromLatin1(name)); }

// A tool's run: its status and what it printed, standard error included.
std::string Run(const char* tool, const QStringList& args, const std::string& input = {}) {
  const ts::ToolRun run = ts::RunTool(tool, args, input, true);
  // The status stands first so that a run which ends differently in one locale gives a different
  // outcome even when it prints the same. Cases that need success test for "status 0" at position
  // 0.
  return "status " + std::to_string(run.status) + "\n" + run.out;
}

struct Case {
  const char* name;  // the test's name
  // Receives the test's working folder, which is the same for each locale the case runs in, so
  // files of the previous locale are still there when the next one starts.
  std::function<std::string(const QTemporaryDir&)> produce;
};

// Each case returns what it gave: a tool's output and the files it wrote, or
// the values a window's model stored and shows. Its own expectations check
// the values themselves.
std::vector<Case> Cases() {
  // Writes the four blasts with decimal points in any locale, since the comma separates the fields
  // here. Opening with WriteOnly truncates the file, so a repeated call leaves the same bytes.
  const auto csv = [](const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("blasts.csv"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "Shot Number,Distance,Charge Size,Total Charge,Peak Velocity\n1,100,50,50,0.8\n2,200,50,50,0.31\n"
        "3,400,60,60,0.12\n4,150,40,40,0.45\n");
    return path;
  };
  return {
      {"RegressionFitOfFourBlasts",
       [=](const QTemporaryDir& dir) {
         const QString db = dir.filePath(QStringLiteral("fit.REG"));
         // The previous locale's database has the same path; removing it lets each locale start
         // from an empty one instead of adding to those records.
         QFile::remove(db);
         const std::string made = Run(QUORVANE_INSPECT, {"regdb", db, "--create", "--rows", csv(dir)});
         const std::string fit = Run(QUORVANE_INSPECT, {"regression-fit", db, "--kind", "Seismic"});
         // The value can be checked by hand. With distance over the square root of the charge, the
         // first blast gives 100 / 7.071 = 14.14; a least-squares line through the logarithms of
         // the four points has a slope of about -1.48 and an intercept of 1.641, and 10^1.641 is
         // 43.75. Further digits are left to the comparison between locales.
         EXPECT_NE(fit.find("\"Intercept\":43.75"), std::string::npos) << fit;
         return made + fit;
       }},
      {"AddSelectedFilesToDatabase",
       [=](const QTemporaryDir& dir) {
         const QString db = dir.filePath(QStringLiteral("add.REG"));
         QFile::remove(db);
         const std::string added = Run(QUORVANE_INSPECT, {"regdb", db, "--create", "--add", Samples(), "--files",
                                                          "EV001.DTB,EV020.DTB", "--units", "us"});
         // These are 0.95 and 0.555 held in single precision and printed as doubles. One search
         // string for the three fields also fixes their order.
         EXPECT_NE(added.find("\"Peak Velocity\":0.949999988079071,\"Radial PPV\":0.949999988079071,\"Vertical "
                              "PPV\":0.5550000071525574"),
                   std::string::npos)
             << added;
         return added;
       }},
      {"FindAndReplaceWithACommaAndAPoint",
       [=](const QTemporaryDir& dir) {
         const QString db = dir.filePath(QStringLiteral("replace.REG"));
         QFile::remove(db);
         std::string out = Run(QUORVANE_INSPECT, {"regdb", db, "--create", "--rows", csv(dir)});
         // The number before '=' is the column: 6 is Distance and 4 is Total Charge, as in the
         // grid case below. The comma in 45,25 is a decimal sign, and must be read so on the C
         // desktop too.
         out += Run(QUORVANE_INSPECT, {"regdb-replace", db, "--replace", "--find", "6=100", "--with", "6=45,25"});
         out += Run(QUORVANE_INSPECT, {"regdb-replace", db, "--replace", "--find", "4=50", "--with", "4=123.5"});
         const std::string records = Run(QUORVANE_INSPECT, {"regdb", db});
         // Replacing rounds the distance to one decimal: 45,25 becomes 45.3, which in single
         // precision prints as 45.29999923706055. Typing the same text into the grid, in the last
         // case, keeps 45.25.
         EXPECT_NE(records.find("\"Distance\":45.29999923706055"), std::string::npos) << records;
         EXPECT_NE(records.find("\"Total Charge\":123.5"), std::string::npos) << records;
         return out + records;
       }},
      {"TelephoneDelaysReadFromAndWrittenToAUnit",
       [=](const QTemporaryDir& dir) {
         ts::UnitConfig config;
         config.telephone.dialDelay = "2.5";
         config.telephone.reDialDelay = "7.5";
         // A new simulator for each locale, so its delays and its record of writes start afresh.
         ts::UnitSimulator unit(config);
         unit.Start();
         const QStringList line = {"--port",      QString::fromStdString(unit.DevicePath()),
                                   "--baud",      "38400",
                                   "--com-delay", "0.1",
                                   "--dir",       dir.path(),
                                   "--code",      "SIM"};
         const std::string read = Run(QUORVANE_LINK, line + QStringList{"telephone-read"});
         EXPECT_NE(read.find("\"DialDelay\":\"2.5\""), std::string::npos) << read;
         EXPECT_NE(read.find("\"ReDialDelay\":\"7.5\""), std::string::npos) << read;
         // One delay is typed with a comma and one with a point. Both equal what the unit already
         // holds, so the check below looks at the commands the unit was sent and not at its state.
         const std::string wrote =
             Run(QUORVANE_LINK, line + QStringList{"telephone-write", "DialDelay=2,5", "ReDialDelay=7.5"});
         std::string writes;
         // The newline after each command closes the search texts below, so that "DN 7.5" cannot
         // match a longer number such as 7.55.
         for (const std::string& w : unit.TelephoneWrites()) writes += w + "\n";
         EXPECT_NE(writes.find("FN 2.5\n"), std::string::npos) << writes;
         EXPECT_NE(writes.find("DN 7.5\n"), std::string::npos) << writes;
         return read + wrote + writes;
       }},
      {"SpectrumSaveAndExcelWithABandFrom2_5Hz",
       [=](const QTemporaryDir& dir) {
         const QString text = dir.filePath(QStringLiteral("band.FFT"));
         const QString book = dir.filePath(QStringLiteral("band.xlsx"));
         const QStringList band = {"--mode", "1", "--low", "2.5", "--high", "100"};
         const std::string saved =
             Run(QUORVANE_INSPECT, QStringList{"output", Sample("EV001.DTB")} + band + QStringList{"--save", text});
         const std::string exported =
             Run(QUORVANE_INSPECT, QStringList{"output", Sample("EV001.DTB")} + band + QStringList{"--xlsx", book});
         // Searching backwards from position 0 can match only at the start, so this is a test for
         // the prefix.
         EXPECT_EQ(saved.rfind("status 0", 0), 0u) << saved;
         EXPECT_EQ(exported.rfind("status 0", 0), 0u) << exported;
         const std::string sheet = SheetXml(book);
         ExpectNoCommaNumbers(sheet);
         return saved + ReadAll(text).toStdString() + exported + sheet;
       }},
      {"EventListWorkbook",
       [=](const QTemporaryDir& dir) {
         const QString book = dir.filePath(QStringLiteral("list.xlsx"));
         // The script "-" is taken from standard input, which is the text passed as the last
         // argument: one command line with its newline.
         const std::string run = Run(QUORVANE_DRIVE, {"--home", dir.filePath(QStringLiteral("home")), "--script", "-"},
                                     "list-xlsx " + Samples().toStdString() + " --marks EV001.DTB,EV014.DTB --out " +
                                         book.toStdString() + "\n");
         const std::string sheet = SheetXml(book);
         ExpectNoCommaNumbers(sheet);
         return run + sheet;
       }},
      {"SummaryWorkbook",
       [=](const QTemporaryDir& dir) {
         const QString book = dir.filePath(QStringLiteral("summary.xlsx"));
         const std::string run = Run(
             QUORVANE_INSPECT, {"summary-xlsx", Samples(), "--files", "EV001.DTB,EV002.DTB,EV014.DTB", "--out", book});
         const std::string sheet = SheetXml(book);
         ExpectNoCommaNumbers(sheet);
         return run + sheet;
       }},
      {"VelocityFrequencyRows",
       [=](const QTemporaryDir& dir) {
         const QString file = dir.filePath(QStringLiteral("curves.PVF"));
         const std::string run = Run(QUORVANE_INSPECT, {"output", Sample("EV001.DTB"), "--mode", "2", "--save", file});
         return run + ReadAll(file).toStdString();
       }},
      {"SummarySortedByPeakVelocity",
       [=](const QTemporaryDir&) {
         // The grid shows each date in the desktop's short form, as the
         // window does; everything else, the order of the rows above all, is
         // the same on every desktop.
         std::string grid = Run(QUORVANE_INSPECT, {"summary-grid", Samples(), "--sort", "2"});
         // Matches 5/7/2026 as well as 07.05.2026, so the order of day and month and the separator
         // drop out of the comparison. The year must have four digits.
         static const std::regex shortDate(R"(\d{1,2}[/.]\d{1,2}[/.]\d{4})");
         return std::regex_replace(grid, shortDate, "<date>");
       }},
      {"EventTextDataFile",
       [=](const QTemporaryDir& dir) {
         const QString folder = dir.filePath(QStringLiteral("text"));
         // Succeeds also when the folder is already there, as it is from the second locale on.
         QDir().mkpath(folder);
         const std::string run = Run(QUORVANE_INSPECT, {"convert-text", Sample("EV014.DTB"), "--folder", folder});
         return run + ReadAll(folder + QStringLiteral("/EV014.txt")).toStdString();
       }},
      {"ToolNumericArguments",
       [=](const QTemporaryDir&) {
         // Both limits have a fraction, so a reader that stopped at the point would take 2 and 40
         // and give another band.
         const std::string spectrum = Run(QUORVANE_INSPECT, {"analyse", Sample("EV001.DTB"), "--what", "spectrum",
                                                             "--low", "2.5", "--high", "40.5"});
         EXPECT_EQ(spectrum.rfind("status 0", 0), 0u) << spectrum.substr(0, 200);
         return spectrum;
       }},
      {"CompanionSmsText",
       [=](const QTemporaryDir&) {
         eventfile::CurrentEvent h;
         h.SerialNumber = "4321";
         h.EventNumber = "010";
         h.EventYear = "2026";
         h.EventMonth = " 5";
         h.EventDay = " 7";
         h.EventHour = "9";
         h.EventMinute = "05";
         h.SeismicScale = 0.5f;
         h.PeakCounts = {20, 296, 40, 60};
         h.PeakFreqA = 25;
         h.PeakFreqR = 121;
         h.PeakFreqV = 80;
         h.PeakFreqT = 310;
         h.VectorSumPeak = 300;
         h.SampleRate = 1024;
         h.RecordLength = 2048;
         const StringTable strings = companion::CompanionStrings();
         companion::NoticeContext c;
         c.numbers = shell::ScreenNumbers();  // as the companion's window gives them
         // The context holds a pointer, so the string table must live until both texts are made.
         c.strings = &strings;
         const std::string sms = companion::SmsText(h, 10, c) + "\n" + companion::SingleSmsMessage(h, 10, c);
         // The second count and its frequency belong to R: 296 counts at a scale of 0.5 give 148,
         // shown as 1.4800 in/s, and the frequency 121 is in tenths of a hertz, 12.1 Hz.
         EXPECT_NE(sms.find("R:1.4800 in/s @ 12.1 Hz"), std::string::npos) << sms;
         return sms;
       }},
      {"SettingWrittenOnOneDesktopReadOnAnother",
       [=](const QTemporaryDir& dir) {
         const QString path = dir.filePath(QStringLiteral("written.ini"));
         QFile::remove(path);
         {
           shell::SettingsStore store(path);
           shell::ProgramSettings s;
           s.Comm.ComDelay = 0.75f;
           shell::SaveExitSettings(store, s, false);
           // The store must have written its file before the bytes are read below; they are also
           // taken before the second pass of the loop replaces them.
           store.Flush();
         }
         const std::string written = ReadAll(path).toStdString();
         EXPECT_NE(written.find("ComDelay=0.75"), std::string::npos) << written;
         // Read back on a C desktop, and a file an earlier run wrote with a
         // comma.
         std::string read;
         {
           // Takes the place of the desktop's locale until this block ends.
           ts::DesktopLocale c("C");
           // The empty text stands for the file just written, left as it is; the second text
           // overwrites it. The quotes around 0,5 matter, because QSettings reads an unquoted
           // comma in an INI value as a list separator.
           for (const QByteArray& text : {QByteArray(), QByteArray("[Communications]\nComDelay=\"0,5\"\n")}) {
             if (!text.isEmpty()) {
               QFile f(path);
               EXPECT_TRUE(f.open(QIODevice::WriteOnly));
               f.write(text);
             }
             shell::SettingsStore store(path);
             // Fresh settings on each pass, so the value read first cannot pass for the second
             // one.
             shell::ProgramSettings s;
             std::array<std::string, 6> headings;
             shell::LoadProgramSettings(store, s, headings, dir.path());
             read += FormatNumber(s.Comm.ComDelay, "0.00") + "\n";
           }
         }
         EXPECT_EQ(read, "0.75\n0.50\n");
         return written + read;
       }},
      {"NumbersTypedIntoTheRegressionGrid",
       [=](const QTemporaryDir& dir) {
         const QString path = dir.filePath(QStringLiteral("grid.REG"));
         QFile::remove(path);
         regression::CreateRegressionDatabase(path);
         std::shared_ptr<shell::Database> db = shell::Database::Open(path);
         regression::DataGridModel model(db);
         std::string out;
         // A refusal adds a line to the outcome, so the exact comparison at the end also shows
         // that no entry was refused.
         model.hooks.inform = [&out](int text) { out += "refused " + std::to_string(text) + "\n"; };
         // A new record: its shot number, then a distance typed with a comma
         // and a charge with a point.
         EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("7"), Qt::EditRole));
         model.setData(model.index(0, 6), QStringLiteral("45,25"), Qt::EditRole);
         model.setData(model.index(0, 4), QStringLiteral("123.5"), Qt::EditRole);
         // The entries belong to a pending row; it has to be stored before the recordset reads the
         // table, or the fields would not be found there.
         model.StorePending();
         auto rs = shell::Recordset::Open(db, regression::kDataTable);
         for (const char* field : {"Shot Number", "Distance", "Total Charge"})
           out += std::string(field) + "=" + rs->Field(QString::fromLatin1(field)).toString().toStdString() + "\n";
         // The model's own display is added after the stored fields, charge (column 4) before
         // distance (column 6), hence 123.5 before 45.25 in the expected text.
         for (int column : {4, 6}) out += model.data(model.index(0, column)).toString().toStdString() + "\n";
         EXPECT_EQ(out, "Shot Number=7\nDistance=45.25\nTotal Charge=123.5\n123.5\n45.25\n");
         return out;
       }},
  };
}

// One test per case, whose parameter is an index into Cases(). The sample folder is shared by the
// whole suite and only read from by the cases, while each test has its own working folder.
class DesktopLocales : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    samples = new QTemporaryDir;
    ts::WriteSampleFolder(samples->path().toStdString());
  }
  static void TearDownTestSuite() {
    delete samples;
    samples = nullptr;
  }

  // The case's outcome in each locale.
  std::map<std::string, std::string> Outcomes(const std::function<std::string()>& produce) {
    std::map<std::string, std::string> out;
    for (const char* name : ts::kDesktopLocales) {
      SCOPED_TRACE(name);
      // Set before the case runs, so that the processes it starts inherit the locale, and undone
      // at the end of each pass, so that one desktop does not carry over into the next.
      ts::DesktopLocale desktop(name);
      out[name] = produce();
    }
    return out;
  }

  // GoogleTest makes a new fixture object for each test, so cases cannot see each other's files,
  // though the locales of one case can.
  QTemporaryDir work;
};

TEST_P(DesktopLocales, GiveTheSameResultStoredValuesAndFiles) {
  // Copied, because Cases() returns a temporary and a reference into it would dangle after this
  // statement.
  const Case c = Cases().at(static_cast<size_t>(GetParam()));
  // The case runs in all locales before anything is compared. The C desktop's outcome is the
  // reference, so "C" must stay among the locales, or at() throws.
  const std::map<std::string, std::string> outcomes = Outcomes([&] { return c.produce(work); });
  for (const char* name : ts::kDesktopLocales)
    EXPECT_EQ(outcomes.at(name), outcomes.at("C")) << c.name << " under " << name;
}

// Evaluated when the tests are registered, before the sample folder exists. The range follows the
// list's size, so a case added to the list becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopLocales, ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and requires them to be unique, which is why the band from 2.5 Hz is
                           // written 2_5Hz.
                           return std::string(Cases().at(static_cast<size_t>(info.param)).name);
                         });

}  // namespace
}  // namespace quorvane
