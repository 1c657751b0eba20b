// The program's windows driven from outside, as the checks drive them.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <utility>
#include <vector>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "shell/Databases.h"
#include "shell/ScreenForms.h"
#include "support/SampleEvents.h"
#include "support/XlsxReader.h"
#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// These tests run the drive tool as a program, hand it a script of commands one per line, and
// compare the JSON records it gives back with expected windows, state, controls, drawings,
// messages and files. Drive adds the shared options and returns a ToolRun, whose exit status the
// tests read and whose records they fetch by key with With. Records come in script order, so a
// test with several dumps reads them by index, while LastDump serves those that need the last. An
// answer to a dialog or message must stand in the script before the command that raises it. Runs
// in one test share the home folder.
class DriveTool : public ::testing::Test {
 protected:
  // The caller's options go in first and the shared ones after them. QStringList is taken by
  // value, so appending here leaves the caller's list alone. The script may be empty: the
  // word-processor export passes "" and works through options.
  ToolRun Drive(const std::string& script, QStringList args = {}) {
    args << "--home" << home.path() << "--script" << "-";
    return RunTool(QUORVANE_DRIVE, args, script);
  }
  // With no window record this gives an empty object. Reading a missing key from it yields an
  // undefined value, whose toString is empty and toInt is 0, so a test then fails on its
  // comparison and does not crash. Use it only where the last dump is the one meant.
  static QJsonObject LastDump(const ToolRun& run) {
    const auto dumps = run.With("window");
    return dumps.empty() ? QJsonObject() : dumps.back();
  }
  // Googletest builds a new fixture for each test, so each test has its own directory, deleted
  // with the fixture. Output files are placed here too, which keeps them out of the sample folder
  // that the tool lists.
  QTemporaryDir home;
};

// One dump is checked from three sides: the window's state, the grid's contents and a button's
// properties. Values that depend on the samples, such as the number of files, are compared with
// each other and not with fixed numbers.
TEST_F(DriveTool, AFolderIsListedMarkedAndDumpedWithTheWindowsState) {
  QTemporaryDir samples;
  const auto names = testsupport::WriteSampleFolder(samples.path().toStdString());
  // The order matters: the grid has rows to select only after open-folder, and the button then
  // marks the files while row 2 stays highlighted, which HighlightedRow and the grid's value both
  // confirm.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 2\nclick Command_SelectAll\ndump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject dump = LastDump(run);
  EXPECT_EQ(dump["window"].toString(), "MainForm");
  EXPECT_EQ(dump["title"].toString(), "Quorvane 2003");
  const QJsonObject state = dump["state"].toObject();
  // The state holds the folder with a closing slash, which QTemporaryDir::path() does not give, so
  // the slash is added for the comparison.
  EXPECT_EQ(state["CurrentFolder"].toString(), samples.path() + "/");
  EXPECT_EQ(state["HighlightedRow"].toInt(), 2);
  EXPECT_TRUE(state["FilesSelected"].toBool());
  const QJsonObject grid = dump["controls"].toObject()["MSFlexGrid1"].toObject();
  EXPECT_EQ(grid["value"].toInt(), 2);
  EXPECT_EQ(grid["headings"].toArray()[7].toString(), "PPV (in/s)");
  const QJsonArray rows = grid["rows"].toArray();
  // Row numbers in a script count from 1 while the JSON array counts from 0 and leaves out the
  // headings: "select MSFlexGrid1 2" is rows[1]. The size is asserted first because that element
  // is read below.
  ASSERT_GT(rows.size(), 2);
  EXPECT_EQ(state["SelectedFiles"].toArray().size(), state["ListCount"].toInt());
  // Column 0 holds the mark that Command_SelectAll set and column 1 the file name. The highlighted
  // row's name must agree with CurrentFileName, which ties the grid to the window's state.
  EXPECT_EQ(rows[1].toArray()[0].toString(), "X");
  EXPECT_EQ(rows[1].toArray()[1].toString(), state["CurrentFileName"].toString());
  const QJsonObject all = dump["controls"].toObject()["Command_SelectAll"].toObject();
  // Only the presence of these keys is checked, since their values differ from control to control.
  // Other tests read "text", "value", "visible" and "enabled" without asking first, so a renamed
  // key shows up here by name.
  for (const char* key : {"visible", "enabled", "text", "value", "min", "max", "checked"})
    EXPECT_TRUE(all.contains(key)) << key;
  // The folder the user chose is written at once.
  ASSERT_FALSE(run.With("setting").empty());
  EXPECT_EQ(run.With("setting").front()["setting"].toString(), "Startup/DefaultPath");
}

// The preview and the thumbnail page as the checks see them: the picture's
// recording, the thumbnails' operations named by their picture, and the
// page's state.
TEST_F(DriveTool, DumpPicture2GivesThePreviewOrTheThumbnailPage) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // The same picture is dumped twice: first with the preview of the file in row 2, then after the
  // menu has turned it into the thumbnail page. That is why two window records are expected,
  // dumps[0] for the preview and dumps[1] for the page.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nmenu Menu_View_ListGraph\nselect MSFlexGrid1 2\ndump Picture2\n"
                            "menu Menu_View_Thumbnails\nclick Thumbnail_4\ndblclick Thumbnail_4\ndump Picture2\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  const QJsonArray preview = dumps[0]["pictures"].toObject()["Picture2"].toArray();
  const QString second = dumps[0]["state"].toObject()["CurrentFileName"].toString();
  QStringList texts;
  int traces = 0;
  // One pass sorts the recording into its texts, kept in drawing order, and a count of polylines.
  // The first text must be the current file's name followed by three spaces, and four polylines
  // must have been drawn, one for each trace.
  for (const auto& v : preview) {
    const QJsonObject op = v.toObject();
    if (op["op"] == "text") texts << op["text"].toString();
    if (op["op"] == "polyline") ++traces;
  }
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.first(), second + "   ");
  EXPECT_EQ(traces, 4);

  const QJsonObject state = dumps[1]["state"].toObject();
  const QJsonObject page = state["Thumbnails"].toObject();
  EXPECT_EQ(page["pages"].toInt(), 1);
  EXPECT_FALSE(page["scrollVisible"].toBool());
  // Thumbnail indexes count from 0, so Thumbnail_4 is the fifth cell: framed is 4 and its entry is
  // cells[4]. The cell count is asserted before that entry is read.
  EXPECT_EQ(page["framed"].toInt(), 4);
  const QJsonArray cells = page["cells"].toArray();
  ASSERT_EQ(cells.size(), 20);
  const QJsonObject fifth = cells[4].toObject();
  EXPECT_EQ(fifth["file"].toString(), page["current"].toString());
  EXPECT_EQ(fifth["kind"].toString(), "event");
  EXPECT_TRUE(fifth["selected"].toBool());
  // chopped(4) drops the dot and the three-letter extension: a name such as EV001.DTB must give a
  // title that starts with "EV001" and three spaces.
  EXPECT_TRUE(fifth["title"].toString().startsWith(fifth["file"].toString().chopped(4) + "   "));
  bool thumbnailOps = false, frame = false;
  // Operations that belong to a thumbnail carry its name under "picture"; those of the page itself
  // have no such key. The frame is therefore looked for among the untagged overlays, and its x1
  // must be 4, the index of the clicked thumbnail.
  for (const auto& v : dumps[1]["pictures"].toObject()["Picture2"].toArray()) {
    const QJsonObject op = v.toObject();
    if (op["picture"].toString() == "Thumbnail_4" && op["op"] == "polyline") thumbnailOps = true;
    if (!op.contains("picture") && op["op"] == "overlay" && op["name"] == "frame") frame = op["x1"].toDouble() == 4;
  }
  EXPECT_TRUE(thumbnailOps);
  EXPECT_TRUE(frame);
}

// The tool installs the report pages the program installs: the bar-graph
// window's preview draws its page.
TEST_F(DriveTool, TheBarGraphWindowsPreviewDrawsItsPage) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // The bar-graph data type is given with --set, so it is in force before the first script line
  // runs. Preview is clicked in the window that Command_DisplayWaveForm has opened, and the last
  // dump must then come from General_Preview.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                                "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nclick Command_Preview\ndump Picture2\n",
                            {"--set", "Startup/DataType=Bar Graph"});
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject dump = LastDump(run);
  EXPECT_EQ(dump["window"].toString(), "General_Preview");
  bool information = false;
  // The search goes through every drawn text and does not rely on a position in the recording, so
  // a changed layout does not break it. The prefix "File: BG00" shows that a bar-graph sample was
  // drawn, not a wave form one.
  for (const auto& v : dump["pictures"].toObject()["Picture2"].toArray())
    if (v.toObject()["op"] == "text" && v.toObject()["text"].toString().startsWith("File: BG00")) information = true;
  EXPECT_TRUE(information) << run.out;
}

// The main window in Spanish: every caption from the string table.
TEST_F(DriveTool, CaptionsComeFromTheStringTableOfTheLanguageOfTheStart) {
  // This run gets no --lang, so it also pins the language used when none is asked for. The
  // ampersand in "&File" is part of the caption and must come through the dump unchanged.
  const ToolRun english = Drive("dump\n");
  ASSERT_EQ(english.status, 0);
  EXPECT_EQ(LastDump(english)["window"].toString(), "MainForm");
  QJsonObject controls = LastDump(english)["controls"].toObject();
  EXPECT_EQ(controls["Menu_File"].toObject()["text"].toString(), "&File");
  EXPECT_EQ(controls["Menu_File_Exit_Program"].toObject()["text"].toString(), "Exit Program");

  // A second process is started because the language is an option of the start. The variable
  // controls is filled again from this run; from here on it holds the Spanish captions.
  const ToolRun spanish = Drive("dump\n", {"--lang", "es"});
  controls = LastDump(spanish)["controls"].toObject();
  EXPECT_EQ(controls["Menu_File_Exit_Program"].toObject()["text"].toString(), "Salir del programa");
  EXPECT_EQ(controls["StatusPanel1"].toObject()["text"].toString(), "Karvel Seismographs");
  EXPECT_EQ(LastDump(spanish)["state"].toObject()["LanguageOffset"].toInt(), 10000);
}

// File > Exit Program writes the exit set, and closing the window writes it
// again with the modem string first: the modem string once, the rest twice.
TEST_F(DriveTool, ExitProgramWritesTheExitSetTwiceAndTheModemStringOnce) {
  // The modem string is preset so that there is a value to write. The dump after the exit finds no
  // program left, which is what the empty window list below confirms; such a line counts as
  // failed, so the exit status is not asserted here.
  const ToolRun run = Drive("menu Menu_File_Exit_Program\ndump\n", {"--set", "Communications/ModemString=ATZ"});
  const auto settings = run.With("setting");
  // The total follows from the two passes: one modem string plus twice the exit set, 1 + 2 * 25 =
  // 51. Adding one setting to the exit set raises the number by 2.
  ASSERT_EQ(settings.size(), 51u);
  int modem = 0, hanning = 0;
  // Each comparison gives a bool that adds 0 or 1 to its counter. FFT/Hanning stands for the
  // settings written in both passes, and being the very last record it also marks the end of the
  // second pass.
  for (const QJsonObject& s : settings) {
    modem += s["setting"].toString() == "Communications/ModemString";
    hanning += s["setting"].toString() == "FFT/Hanning";
  }
  EXPECT_EQ(modem, 1);
  EXPECT_EQ(hanning, 2);
  EXPECT_EQ(settings.back()["setting"].toString(), "FFT/Hanning");
  EXPECT_TRUE(run.With("window").empty()) << "the program ended with the window";
}

// The lines after the first menu command go to the About window for as long as it is open. The
// dump proves this by naming AboutProgram, and once Command1 has been clicked the next menu line
// reaches the main window again.
TEST_F(DriveTool, AModalWindowTakesTheNextLinesAndRepliesAnswerTheBoxes) {
  const ToolRun run = Drive(
      "menu Menu_Help_About\n"
      "dump\n"
      "click cmdSysInfo\n"
      "click Command1\n"
      "menu Menu_Help_WebPage\n"
      "click NoSuchControl\n");
  EXPECT_EQ(run.status, 1);  // the last line failed
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["window"].toString(), "AboutProgram");
  const auto desktop = run.With("desktop");
  // The web page is the last thing the script asks of the desktop, so the last record is the one
  // to read; an earlier line may have added records of its own. The check for an empty list
  // protects the call to back().
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(desktop.back()["desktop"].toString(), "open");
  EXPECT_EQ(desktop.back()["args"].toArray()[0].toString(), "https://www.karvel.example/");
  EXPECT_EQ(run.With("error").back()["error"].toString(), "no control NoSuchControl");
}

// `properties FILE` gives the box's text exactly; a fake window shows a
// launcher row: what is set before, the window, and the focus afterwards.
TEST_F(DriveTool, PropertiesAndALauncherRowThroughAFakeWindow) {
  QTemporaryDir samples;
  const auto names = testsupport::WriteSampleFolder(samples.path().toStdString());
  QString first;
  // Picks the first sample with a .dtb extension in either case and cuts any folder part off its
  // name. It is lowered on purpose: the script then names the file in lower case, while the box's
  // heading is expected in upper case.
  for (const std::string& n : names)
    if (first.isEmpty() && QString::fromStdString(n).endsWith(".dtb", Qt::CaseInsensitive))
      first = QString::fromStdString(n).section('/', -1).toLower();
  ASSERT_FALSE(first.isEmpty());
  // The fake window must be registered before the menu command that would open Get_Transfer. The
  // first dump is taken while it is showing, the second after Command_Close has handed the focus
  // back to MainForm.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() + "\nproperties " + first.toStdString() +
                            "\nfake-window Get_Transfer\nmenu Menu_Analysis_Transfer\ndump\nclick Command_Close\ndump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto messages = run.With("message");
  // Only the properties command may raise a message here. A second one would mean that opening the
  // folder or the launcher had complained, so the count is part of the check.
  ASSERT_EQ(messages.size(), 1u) << run.out;
  const QString text = messages[0]["text"].toString();
  EXPECT_TRUE(text.startsWith(first.toUpper() + " (Properties)\n\nEvent: ")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nSerial Number: "));
  EXPECT_TRUE(text.contains("\nCalibration Date"));
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Get_Transfer");
  EXPECT_EQ(dumps[0]["state"].toObject()["ErrorMode"].toInt(), 0);
  EXPECT_EQ(dumps[0]["state"].toObject()["FileIndex"].toInt(), 0);
  EXPECT_EQ(dumps[1]["window"].toString(), "MainForm");
}

// `save-list` writes the list file as Save List would, sorted when asked.
TEST_F(DriveTool, SaveListWritesTheListFile) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  const QString out = home.filePath("list.txt");
  // This command works on a folder named in its own line, so no window has to open the folder
  // first. The result goes to home, not into the sample folder.
  const ToolRun run =
      Drive("save-list " + samples.path().toStdString() + " --out " + out.toStdString() + " --sort 0 1\n");
  ASSERT_EQ(run.status, 0) << run.out;
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The list file ends its lines with CR LF, so splitting on both characters leaves no stray CR in
  // the fields. More than three pieces means that at least the heading line and two file lines are
  // there for the comparisons below.
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
  ASSERT_GT(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("File Name"));
  // The first 14 characters hold the start of the name column. The earlier line must compare
  // greater, which is the order that "--sort 0 1" produces.
  EXPECT_GT(lines[1].left(14), lines[2].left(14)) << "names in descending order";
}

// The list file shows the events' dates as the main window's Save List does:
// in the desktop's short date form.
TEST_F(DriveTool, SaveListWritesTheDatesInTheDesktopsForm) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // The day and the month differ, 3 and 11, so a swapped order is noticed: "11/03/2026" in the C
  // locale against "03/11/2026" in the French one. The German case differs from the French only in
  // its separators.
  const struct {
    const char* locale;
    const char* date;  // the samples' 3 November 2026
  } cases[] = {{"C", "11/03/2026"}, {"fr_FR.UTF-8", "03/11/2026"}, {"de_DE.UTF-8", "03.11.2026"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Declared inside the loop, the object covers both the direct call to ShortDateText in this
    // process and the tool's run below, and it is gone before the next locale is set. The two
    // results can so be held against the same expected text.
    const testsupport::DesktopLocale desktop(c.locale);
    EXPECT_EQ(shell::ShortDateText(2026, 11, 3), c.date) << "the window's form";
    // The locale becomes part of the file name, so each case reads its own output. With one shared
    // name, a run that wrote nothing could pass on the file of the case before.
    const QString out = home.filePath(QStringLiteral("list-%1.txt").arg(QString::fromLatin1(c.locale)));
    const ToolRun run = Drive("save-list " + samples.path().toStdString() + " --out " + out.toStdString() + "\n");
    ASSERT_EQ(run.status, 0) << run.out;
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.date))) << text.toStdString();
  }
}

// `email-args` prints xdg-email's argument vector of either e-mail command;
// the attachments are the files' own paths.
TEST_F(DriveTool, EmailArgsPrintsTheArgumentVector) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // The names are read back from the folder, sorted by QDir::Name, so they have the spelling used
  // on the disk. The expected attachment paths need that spelling, whatever case the script uses.
  const QStringList names = QDir(samples.path()).entryList({"*.dt?", "*.DT?"}, QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 2);
  const std::string dir = samples.path().toStdString();
  // Three requests in one run: a current file given in lower case, a selection given in reverse
  // order, and a file that is not in the folder. The first two must print a vector and the third
  // an error, hence the two lines and the status 1.
  const ToolRun run = Drive("email-args " + dir + " --current " + names[0].toLower().toStdString() +
                            "\nemail-args " + dir + " --selected " + names[1].toStdString() + "," +
                            names[0].toStdString() + "\nemail-args " + dir + " --current NOSUCH.DTB\n");
  EXPECT_EQ(run.status, 1) << "the unknown file";
  const auto lines = run.With("email-args");
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // Turns the JSON array of a record into a QStringList, so the whole vector is compared at once:
  // a missing, additional or misplaced argument fails the test.
  const auto args = [](const QJsonObject& o) {
    QStringList list;
    for (const auto& v : o["email-args"].toArray()) list << v.toString();
    return list;
  };
  const QString first = QDir(samples.path()).filePath(names[0]), second = QDir(samples.path()).filePath(names[1]);
  // For the current file the body is just a space and two line feeds. The attachment keeps the
  // spelling of the disk although the script gave the name in lower case.
  EXPECT_EQ(args(lines[0]), QStringList({"--utf8", "--subject", "Seismograph Data", "--body", " \n\n", "--attach", first}));
  // The selection was typed as names[1],names[0] but comes out in folder order, in the body as
  // well as in the attachments. The body lists the names in upper case, each ended by CR LF, and
  // every file has an --attach of its own.
  EXPECT_EQ(args(lines[1]), QStringList({"--utf8", "--subject", "Seismograph Data", "--body",
                                         names[0].toUpper() + "\r\n" + names[1].toUpper() + "\r\n", "--attach",
                                         first, "--attach", second}));
  // The unknown file gives one error record and no argument vector; the two requests before it are
  // not affected.
  EXPECT_EQ(run.With("error").size(), 1u);
}

// `list-xlsx` writes the spreadsheet list of exactly the files named.
TEST_F(DriveTool, ListXlsxWritesTheMarkedFiles) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  const QStringList names = QDir(samples.path()).entryList({"*.dt?", "*.DT?"}, QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 3);
  const QString out = home.filePath("list.xlsx");
  // The marks are given out of order and in mixed case, names[2] lowered before names[0]. names[1]
  // is left out, so a list of the whole folder would show in the rows checked below.
  const ToolRun run = Drive("list-xlsx " + samples.path().toStdString() + " --marks " +
                            names[2].toLower().toStdString() + "," + names[0].toStdString() + " --out " +
                            out.toStdString() + "\n");
  ASSERT_EQ(run.status, 0) << run.out;
  // The workbook is read back through the test reader, and ok is asserted first so that an
  // unreadable file is reported with the reader's own error and not as a wrong cell.
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(out);
  ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
  EXPECT_EQ(sheet.Text(1, 1), "Files in File Review List");
  EXPECT_EQ(sheet.Text(4, 1), "File Name");
  // Rows and columns count from 1: the title is in row 1, the headings in row 4 and the files from
  // row 5. They appear in list order and upper case, names[0] before names[2], though the script
  // named them the other way round.
  EXPECT_EQ(sheet.Text(5, 1), names[0].toUpper());
  EXPECT_EQ(sheet.Text(6, 1), names[2].toUpper());
  // A null pointer means there is no such cell. Two files fill rows 5 and 6, so row 7 must be
  // absent, not just empty.
  EXPECT_EQ(sheet.At(7, 1), nullptr);

  // A name that is not in the folder fails the command before any workbook is left behind. The
  // file's absence is checked beside the status, since a half-made list could be taken for a good
  // one.
  const ToolRun bad = Drive("list-xlsx " + samples.path().toStdString() + " --marks NOSUCH.DTB --out " +
                            home.filePath("bad.xlsx").toStdString() + "\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(QFile::exists(home.filePath("bad.xlsx")));
}

// Print List: the dialog, one copy whatever it asks, a PDF from the
// program's printer; cancel prints nothing and says nothing.
TEST_F(DriveTool, PrintListPrintsTheMarkedFilesOnceAndCancelEndsSilently) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // Each reply line stands before the command whose dialog it answers: copies=3 for the button,
  // cancel for the menu command. Both ways of printing the list are covered in a single run.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nclick Command_SelectAll\nreply text:copies=3\nclick Command_PrintList\n"
                            "reply cancel\nmenu Menu_File_Print_List\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto prints = run.With("print");
  // Two dialogs but one print record: the cancelled command adds nothing. The three copies asked
  // for still give one job of one page, unlike the analysis views, where two copies make two jobs.
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0]["jobs"].toInt(), 1);
  EXPECT_EQ(prints[0]["pages"].toInt(), 1);
  EXPECT_TRUE(QFile::exists(prints[0]["print"].toString()));
  EXPECT_TRUE(run.With("message").empty());
  const auto dialogs = run.With("dialog");
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0]["dialog"].toString(), "PrinterDialog");
  EXPECT_EQ(dialogs[1]["reply"].toString(), "cancel");
}

// No command raises the message; the run merely starts and dumps. The logo is switched on and
// pointed at a file that does not exist, and the script has no reply line, so the record also
// shows that an unscripted message is answered with "ok".
TEST_F(DriveTool, ABrokenLogoIsReportedWhenTheWindowIsActivated) {
  const ToolRun run = Drive("dump\n", {"--set", "Logo/UseLogo=1", "--set", "Logo/LogoFileName=missing.png"});
  const auto messages = run.With("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front()["message"].toInt(), 154);
  EXPECT_EQ(messages.front()["reply"].toString(), "ok");
}

// The preview on stand-in renderers: paging, zoom and the renderer calls
// in the dump; a print through the owner; the word-processor export.
TEST_F(DriveTool, ThePreviewPagesZoomsPrintsAndExports) {
  // With 25 rows at 10 to a page the pages begin at rows 1, 11 and 21. Two clicks on Next reach
  // the third page; zooming then draws from row 1 again, which is why PageStart and PageNumber are
  // both 1 in the dump at the end.
  const ToolRun run = Drive("click Toolbar1_Next\nclick Toolbar1_Next\nclick Toolbar1_Zoom\nreply ok\nclick Toolbar1_Print\ndump\n",
                            {"--kind", "Predictions", "--stub", "rows=25,perpage=10"});
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonObject dump = LastDump(run);
  EXPECT_EQ(dump["window"].toString(), "General_Preview");
  EXPECT_EQ(dump["title"].toString(), "Preview");
  // The state is that of the zoomed preview after printing. ZoomState is -1 when zoomed in, so the
  // tool tip offers "Zoom Out". The font follows the picture's height: 13320 / 15840 is about
  // 0.841.
  const QJsonObject state = dump["state"].toObject();
  EXPECT_EQ(state["PageStart"].toInt(), 1);
  EXPECT_EQ(state["PageNumber"].toInt(), 1);
  EXPECT_EQ(state["PageRowCount"].toInt(), 10);
  EXPECT_EQ(state["ZoomState"].toInt(), -1);
  EXPECT_EQ(state["ZoomToolTip"].toString(), "Zoom Out");
  EXPECT_EQ(state["Picture2"].toObject()["Height"].toDouble(), 13320);
  EXPECT_NEAR(state["FontScale"].toDouble(), 13320.0 / 15840, 1e-6);
  QStringList calls;
  // Each recorded call is written as name@argument:device, so the whole sequence can be compared
  // as one string. "PrintPredictions@11:preview" is the second page drawn on the screen.
  for (const QJsonValue& c : state["calls"].toArray())
    calls << c.toObject()["name"].toString() + "@" + QString::number(c.toObject()["arg"].toInt()) + ":" +
                 c.toObject()["device"].toString();
  // In order: the opening page, two Next clicks, the zoom, the owner's print command, the drawing
  // on the printer, and the preview drawn once more. That last call matters, because it shows that
  // printing hands the drawing back to the preview.
  EXPECT_EQ(calls.join(' ').toStdString(),
            "PrintPredictions@1:preview PrintPredictions@11:preview PrintPredictions@21:preview "
            "PrintPredictions@1:preview Predictions.Command_Print_Click@0:preview PrintPredictions@1:printer "
            "PrintPredictions@1:preview");
  ASSERT_EQ(run.With("print").size(), 1u);
  // Twenty-five rows at ten a page need three pages, 10 + 10 + 5, so the short last page must be
  // printed too.
  EXPECT_EQ(run.With("print")[0]["pages"].toInt(), 3);

  const QString odt = home.filePath("out.odt");
  // The export is asked for by options alone, so the script is empty. Besides the file itself, the
  // run must hand its path to the desktop, and the path in that record must be the one given with
  // --odt.
  const ToolRun word = Drive("", {"--kind", "Word Summary", "--stub", "rows=40", "--odt", odt});
  ASSERT_EQ(word.status, 0) << word.out;
  ASSERT_EQ(word.With("odt").size(), 1u);
  EXPECT_TRUE(word.With("odt")[0]["exported"].toBool());
  EXPECT_EQ(word.With("odt")[0]["pages"].toInt(), 3);
  ASSERT_EQ(word.With("desktop").size(), 1u);
  EXPECT_EQ(word.With("desktop")[0]["args"].toArray()[0].toString(), odt);
  EXPECT_TRUE(QFile::exists(odt));
}

// The analysis window from the main window's button: its state, its
// overlays and the heading picture's recording.
TEST_F(DriveTool, TheAnalysisWindowOpensOnTheHighlightedEventAndDumpsItsState) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // Four dumps follow one path through the window: the plain state, the wave form picture, the
  // particle motion with its neighbours, and the main window after the exit. F1 is sent between
  // them and leaves a help record, not a window record.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nscroll HScrollLocator 100\n"
                            "key Picture_WaveForm F1\ndump\ndump Picture_WaveForm\nmenu Menu_Analyses_Motion\n"
                            "scroll Slider_Motion 10\nclick Command_Go\n"
                            "dump Picture_WaveForm Picture_Calibration Picture_Motion\nmenu Menu_Options_Exit\ndump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 4u);
  const QJsonObject dump = dumps[0];
  EXPECT_EQ(dump["window"].toString(), "Standardwave");
  EXPECT_EQ(dump["title"].toString(), "Wave Form Analysis [EV001.DTB]");
  const QJsonObject state = dump["state"].toObject();
  EXPECT_EQ(state["ProcessType"].toInt(), 0);
  EXPECT_EQ(state["LeftSample"].toInt(), 0);
  // The right edge of the opened window lies 50 samples before SampleBound. It is compared with
  // the bound from the same dump, so the test does not depend on the sample's length.
  EXPECT_EQ(state["RightSample"].toInt(), state["SampleBound"].toInt() - 50);
  EXPECT_EQ(state["LocatorSample"].toInt(), 100);
  // The locator bar was moved to 100, and the overlay's line stands at x = 100: the wave form
  // picture is measured in samples across. A bar that changed the state without moving the line
  // would fail here.
  EXPECT_EQ(state["overlays"].toObject()["Picture_WaveForm"].toObject()["Locator"].toObject()["x1"].toDouble(), 100);
  EXPECT_EQ(dump["controls"].toObject()["Command_FFT"].toObject()["enabled"].toBool(), true);
  EXPECT_EQ(dump["controls"].toObject()["Command_Redraw"].toObject()["enabled"].toBool(), true);
  // A plain dump records the heading picture.
  const QJsonArray headings = dump["pictures"].toObject()["Picture_Headings"].toArray();
  ASSERT_FALSE(headings.isEmpty());
  EXPECT_EQ(headings[1].toObject()["text"].toString(), "Event: 001");
  const QJsonArray wave = dumps[1]["pictures"].toObject()["Picture_WaveForm"].toArray();
  ASSERT_FALSE(wave.isEmpty());
  // Overlays are recorded after the drawing they lie on, so with the locator showing the last
  // operation must be one.
  EXPECT_EQ(wave.last().toObject()["op"].toString(), "overlay");
  EXPECT_EQ(run.With("help").front()["help"].toInt(), 1900);
  // The plot, the pulses and the particle motion with their overlays.
  const QJsonObject pictures = dumps[2]["pictures"].toObject();
  // Counts the operations of one kind in one picture. An overlay is matched by its name, anything
  // else by its text, because overlays are told apart by name. Without a prefix every operation of
  // that kind counts, even a polyline, which has no text.
  const auto count = [&](const char* picture, const char* op, const QString& prefix = {}) {
    int n = 0;
    for (const auto& v : pictures[picture].toArray()) {
      const QJsonObject o = v.toObject();
      const QString key = QLatin1String(op) == "overlay" ? o["name"].toString() : o["text"].toString();
      if (o["op"].toString() == op && key.startsWith(prefix)) ++n;
    }
    return n;
  };
  EXPECT_GE(count("Picture_WaveForm", "polyline"), 4);
  EXPECT_EQ(count("Picture_Calibration", "text", "Cal "), 4);
  EXPECT_EQ(count("Picture_Motion", "overlay", "MotionDisc"), 1);
  EXPECT_EQ(count("Picture_Motion", "text"), 3);
  EXPECT_EQ(dumps[3]["window"].toString(), "MainForm");
}

// A key without a control goes to the window that has just opened, not to
// the one underneath it; the dump after a resize holds the repaint it
// queued.
TEST_F(DriveTool, AKeyGoesToTheWindowJustOpenedAndADumpFollowsTheRepaint) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // F1 is sent with no control named, directly after the command that opens the analysis window.
  // Then come a resize with a dump, and F5 with a second dump of the same picture.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nkey F1\nresize 700 500\n"
                            "dump Picture_Headings\nkey F5\ndump Picture_Headings\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto help = run.With("help");
  // One help record with topic 1900, the number F1 also gives on the wave form picture, shows that
  // the analysis window took the key.
  ASSERT_EQ(help.size(), 1u) << run.out;
  EXPECT_EQ(help[0]["help"].toInt(), 1900);
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Standardwave");
  // The two recordings must be equal. Had the first dump been taken before the repaint queued by
  // the resize, it would still hold the drawing for the old size and differ from the one after F5.
  EXPECT_EQ(dumps[0]["pictures"], dumps[1]["pictures"]);
}

// One run covers the band's limits, the readout, a refused limit and the two-event spectra. The
// linear axis is set at the start because the expected 50 Hz in the middle of the graph holds for
// a linear band from 0 to 100; a logarithmic one reads otherwise there.
TEST_F(DriveTool, TheSpectrumViewIsDrivenByItsBandAndReadOutUnderThePointer) {
  QTemporaryDir samples;
  const auto names = testsupport::WriteSampleFolder(samples.path().toStdString());
  const std::string folder = samples.path().toStdString();
  // A typed limit takes effect when its box is left, so each type line is followed by leave. The
  // pointer at 1.75 is half a unit right of the margin at 1.25; in a graph one unit wide that is
  // the middle, 50 of 100 Hz. The 5000 typed later is the entry to be refused.
  const ToolRun run = Drive("open-folder " + folder +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nclick Command_FFT\n"
                            "scroll VscrollFrequency_0 0\ntype UpHz 100\nleave UpHz\n"
                            "dump Picture_DataValues\nmouse Picture_DataValues move 1.75 0.5\ndump\n"
                            "type UpHz 5000\nleave UpHz\ncompare " + folder + "/" + names[0] +
                            "\nclick Command_FFT\ndump Picture_WaveForm Picture_DataValues\n",
                            {"--set", "FFT/FrequencyAxis=Linear"});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 3u);
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["ProcessType"].toInt(), 1);
  EXPECT_EQ(state["FFTLowFreq"].toInt(), 0);
  EXPECT_EQ(state["FFTHighFreq"].toInt(), 100);
  EXPECT_EQ(state["FFTFrequencyAxis"].toString(), "Linear");
  // The trace count is checked by the view tests: a resize the window
  // settles late may repaint the wave plot above and set it again.
  EXPECT_DOUBLE_EQ(state["GraphLeftMargin"].toDouble(), 1.25);
  // There is one peak and one peak frequency for each of the four graphs, the same four whose axis
  // titles are counted below.
  EXPECT_EQ(state["AnalysisPeaks"].toArray().size(), 4);
  EXPECT_EQ(state["AnalysisPeakFreqs"].toArray().size(), 4);
  int axisTitles = 0;
  for (const auto& v : dumps[0]["pictures"].toObject()["Picture_DataValues"].toArray())
    if (v.toObject()["text"].toString() == "Frequency (Hz)") ++axisTitles;
  EXPECT_EQ(axisTitles, 4);
  // The middle of the radial graph: 50 Hz.
  EXPECT_TRUE(dumps[1]["tooltips"].toObject()["Picture_DataValues"].toString().startsWith("Frequency = 50.00  Value = "))
      << dumps[1]["tooltips"].toObject()["Picture_DataValues"].toString().toStdString();
  // An upper bound above half the rate is refused with its message.
  int refusals = 0;
  // Counts just message 1617, since opening the event may raise others. Exactly one is wanted:
  // none would mean the limit of 5000 was accepted, two that it was checked twice.
  for (const QJsonObject& m : run.With("message")) refusals += m["message"].toInt() == 1617 ? 1 : 0;
  EXPECT_EQ(refusals, 1);
  // The two events' spectra, one above the other.
  EXPECT_EQ(dumps[2]["state"].toObject()["ProcessType"].toInt(), 61);
  const QJsonObject pictures = dumps[2]["pictures"].toObject();
  // Each event has a picture of its own here, with four graphs in each. The title must match as a
  // whole: these graphs say "Frequency", while the single-event spectra above say "Frequency
  // (Hz)".
  for (const char* picture : {"Picture_WaveForm", "Picture_DataValues"}) {
    int titles = 0;
    for (const auto& v : pictures[picture].toArray())
      if (v.toObject()["text"].toString() == "Frequency") ++titles;
    EXPECT_EQ(titles, 4) << picture;
  }
}

// The Compare command through its picker: the listing, a refused and a
// granted pick, then the overlay shifted by a key and the correlation.
TEST_F(DriveTool, TheComparePickerPicksASecondEventForTheComparisonViews) {
  QTemporaryDir folder;
  // Writes a made-up blast event under the given name. The event number doubles as the seed, so
  // the events differ in their data as well as in their number; doubleRate decides which of them
  // can be compared.
  const auto write = [&](const char* name, int number, bool doubleRate) {
    testsupport::SynthOptions o;
    o.eventNo = number;
    o.seed = static_cast<unsigned>(number);
    o.doubleRate = doubleRate;
    testsupport::WriteFile(folder.filePath(name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
  };
  // A and b share the doubled rate and C has the plain one, which makes C the file to be refused.
  // The lower-case name of the second file checks that the picker lists it as "B.DTB".
  write("A.DTB", 1, true);
  write("b.dtb", 2, true);
  write("C.DTB", 3, false);
  // Row 3 is tried first. Its refusal must leave the picker open, or the double click on row 2
  // would have no grid to go to. The first dump is taken before either pick, so CompareFileName is
  // still empty in it.
  const ToolRun run = Drive("open-folder " + folder.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nclick Menu_Analyses_Compare\ndump\n"
                            "dblclick MSFlexGrid1 3\ndblclick MSFlexGrid1 2\ndump\nclick MenuComparePopUp_Overlay\n"
                            "key Picture_WaveForm Right\nclick MenuComparePopUp_CrossCorrelate\ndump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["window"].toString(), "Get_Wave2");
  const QJsonObject picker = dumps[0]["state"].toObject();
  EXPECT_EQ(picker["ComparePath"].toString(), folder.path() + "/");
  EXPECT_EQ(picker["CompareFileName"].toString(), "");
  const QJsonArray rows = dumps[0]["controls"].toObject()["MSFlexGrid1"].toObject()["rows"].toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].toArray()[0].toString(), "B.DTB");
  // The other rate is refused; the matching file opens the separate view.
  int refused = 0;
  // The refusal is recognised by its full text and must come once, for row 3 alone; the pick of
  // row 2 must pass without it.
  for (const QJsonObject& m : run.With("message"))
    refused += m["text"].toString() == "You cannot compare two events with different sample rates." ? 1 : 0;
  EXPECT_EQ(refused, 1);
  const QJsonObject compared = dumps[1]["state"].toObject();
  EXPECT_EQ(dumps[1]["window"].toString(), "Standardwave");
  // ProcessType 60 is the view with the two events apart, reached by the pick itself with no
  // further command. The second event's number is kept as the padded text "002".
  EXPECT_EQ(compared["ProcessType"].toInt(), 60);
  EXPECT_EQ(compared["CompareFileName"].toString(), "B.DTB");
  EXPECT_EQ(compared["EventNumber2"].toString(), "002");
  EXPECT_EQ(compared["MenuComparePopUpItems"].toArray().size(), 6);
  const QJsonObject overlaid = dumps[2]["state"].toObject();
  EXPECT_EQ(overlaid["ProcessType"].toInt(), 65);
  // CompareMode is -1 while the events are overlaid and 0 when they are apart. One press of Right
  // changes the offset by one step, from 0 to -1.
  EXPECT_EQ(overlaid["CompareMode"].toInt(), -1);
  EXPECT_EQ(overlaid["CompareOffset"].toInt(), -1);
  bool correlation = false;
  // The result comes as a message, not as a drawing, so it is searched for among all messages of
  // the run. Only its beginning is compared, as the figures depend on the made-up data.
  for (const QJsonObject& m : run.With("message"))
    correlation = correlation || m["text"].toString().startsWith("Cross Correlation results\n\nAcoustic: ");
  EXPECT_TRUE(correlation);
}

// The window bars moved without a ReDraw, as the checks move them: a zoom
// starts from the window the boxes show, and Excel in the wave form view
// exports that window; no window runs backwards, no run-time text shows.
TEST_F(DriveTool, AfterTheBarsMovedZoomAndExcelTakeTheBoxesWindow) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  struct Case {
    const char* steps;
    int left, right;  // the window in force after; -1: the right edge as it opened
  };
  // In the first case the left bar alone is moved, to 1230, and the zoom must leave the window as
  // it opened. In the second both bars are moved and the zoom keeps the left edge at 300 and
  // brings the right one in to 684. Excel, in the third, takes the bars' window as it is, 300 to
  // 1196.
  const Case cases[] = {
      {"scroll VScrollTime_0 1230\nclick Command_ZoomIn\n", 0, -1},
      {"scroll VScrollTime_0 300\nscroll VScrollTime_1 1196\nclick Command_ZoomIn\n", 300, 684},
      {"scroll VScrollTime_0 300\nscroll VScrollTime_1 1196\nclick Command_Excel\n", 300, 1196},
  };
  for (const Case& c : cases) {
    // Every case has a run of its own, so the bars start from the opening window and not from
    // where the case before left them. The first dump records that opening window for comparison.
    const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                              "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\ndump\n" + c.steps + "dump\n");
    ASSERT_EQ(run.status, 0) << run.out;
    // Messages are allowed, but none may carry an "error" field or a number other than 0. The
    // steps are printed with a failure because the cases share these lines.
    for (const QJsonObject& m : run.With("message")) {
      EXPECT_FALSE(m.contains("error")) << c.steps << run.out;
      EXPECT_EQ(m["message"].toInt(), 0) << c.steps << m["text"].toString().toStdString();
    }
    const auto dumps = run.With("window");
    ASSERT_EQ(dumps.size(), 2u) << run.out;
    const QJsonObject opened = dumps[0]["state"].toObject();
    const QJsonObject state = dumps[1]["state"].toObject();
    // A right edge of -1 in the table stands for the value found in the first dump, so that case
    // needs no fixed length. For the others the table's own number is used.
    const int right = c.right < 0 ? opened["RightSample"].toInt() : c.right;
    EXPECT_EQ(state["LeftSample"].toInt(), c.left) << c.steps;
    EXPECT_EQ(state["RightSample"].toInt(), right) << c.steps;
  }
}

// The comparison's spectra and velocity/frequency views, overlaid and apart.
TEST_F(DriveTool, TheComparisonsSpectraAndCurvesAreDrivenFromTheirCommands) {
  QTemporaryDir folder;
  for (const char* name : {"A.DTB", "B.DTB"}) {
    testsupport::SynthOptions o;
    // Different seeds give the two events different data, so curves lying over each other can be
    // told apart. The rate is left at its default for both, and events with equal rates can be
    // compared.
    o.seed = name[0] == 'A' ? 1 : 2;
    testsupport::WriteFile(folder.filePath(name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
  }
  // The second event is given by path, without the picker. Overlay stays in force through the
  // spectra and the curves. After the switch to Separate, Command_Curves is clicked again to bring
  // up the criteria graphs for the last dump.
  const ToolRun run = Drive("open-folder " + folder.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\ncompare " +
                            folder.filePath("B.DTB").toStdString() +
                            "\nclick MenuComparePopUp_Overlay\nclick Command_FFT\ndump Picture_DataValues\n"
                            "click Command_Curves\ndump\nclick MenuComparePopUp_Separate\nclick Command_Curves\n"
                            "dump Picture_WaveForm Picture_DataValues\n",
                            {"--metrics", "synthetic"});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 3u);
  const QJsonObject spectra = dumps[0]["state"].toObject();
  EXPECT_EQ(spectra["ProcessType"].toInt(), 61);
  EXPECT_EQ(spectra["CompareMode"].toInt(), -1);
  EXPECT_GT(spectra["SeismicReference"].toDouble(), 0);
  // Overlaid, the spectra of both events share one picture, so the four titles are counted in
  // Picture_DataValues alone.
  int axes = 0;
  for (const auto& v : dumps[0]["pictures"].toObject()["Picture_DataValues"].toArray())
    if (v.toObject()["text"].toString() == "Frequency") ++axes;
  EXPECT_EQ(axes, 4) << run.out;
  const QJsonObject overlaid = dumps[1]["state"].toObject();
  EXPECT_EQ(overlaid["ProcessType"].toInt(), 62);
  EXPECT_EQ(overlaid["CurvesLowFreq"].toInt(), 1);
  EXPECT_EQ(overlaid["CurvesHighFreq"].toInt(), 100);
  EXPECT_EQ(overlaid["CriterionIndex"].toInt(), 0);
  // There is one list of marked points for each of three panels. The list in marked2 must not be
  // empty either, or the overlay would show just one set of points.
  EXPECT_EQ(overlaid["marked"].toArray().size(), 3);
  EXPECT_FALSE(overlaid["marked2"].toArray()[0].toArray().isEmpty());
  const QJsonObject separate = dumps[2]["state"].toObject();
  EXPECT_EQ(separate["CompareMode"].toInt(), 0);
  // Apart, each picture holds three panels of its own, so three titles are expected in both and
  // not six in one.
  for (const char* picture : {"Picture_WaveForm", "Picture_DataValues"}) {
    int titles = 0;
    for (const auto& v : dumps[2]["pictures"].toObject()[picture].toArray())
      if (v.toObject()["text"].toString() == "Frequency (Hz)") ++titles;
    EXPECT_EQ(titles, 3) << picture;
  }
}

// The criteria view from the Curves button: the criteria state, the
// recording of the panels, the units option and the readout.
TEST_F(DriveTool, TheCriteriaViewDrawsItsPanelsAndReadsThePointerBack) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // The pointer is moved twice and the dump comes after the second move, so the readout must be
  // that of the position 4.1, 1. The units option is clicked after the first dump, which therefore
  // shows the graph before the change.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nclick Command_Curves\n"
                            "dump Picture_DataValues\nclick OptionFrequencyAxis_1\n"
                            "mouse Picture_DataValues move 0.5 0\nmouse Picture_DataValues move 4.1 1\ndump\n",
                            {"--metrics", "synthetic"});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  const QJsonObject state = dumps[0]["state"].toObject();
  EXPECT_EQ(state["ProcessType"].toInt(), 2) << run.out;
  EXPECT_EQ(state["CurvesLowFreq"].toInt(), 1);
  EXPECT_EQ(state["CurvesHighFreq"].toInt(), 100);
  EXPECT_EQ(state["CriterionIndex"].toInt(), 0);
  // The trace count is checked by the view tests: a resize the window
  // settles late may repaint the wave plot above and set it again.
  EXPECT_EQ(state["StatusPanel4"].toString(), "Velocity v. Frequency");
  // Three lists, one for each panel. The size is asserted before the first list is looked into,
  // and that one must hold points, or the graph would have been drawn without data.
  const QJsonArray marked = state["marked"].toArray();
  ASSERT_EQ(marked.size(), 3);
  EXPECT_FALSE(marked[0].toArray().isEmpty());
  int titles = 0;
  for (const auto& v : dumps[0]["pictures"].toObject()["Picture_DataValues"].toArray())
    if (v.toObject()["text"].toString() == "Frequency (Hz)") ++titles;
  EXPECT_EQ(titles, 3);
  // With this option the readout gives both units. Both axes are logarithmic: halfway along a band
  // of 1 to 100 Hz lies 10 Hz, and a height of 1 stands for 10 to the power 1, or 10 mm/s. Divided
  // by 25.4 that is 0.394 in/s.
  EXPECT_EQ(dumps[1]["state"].toObject()["VFUnits"].toInt(), 1);
  // The transverse panel starts at 3.6: 4.1 is its middle, 10 Hz.
  EXPECT_EQ(dumps[1]["tooltips"].toObject()["Picture_DataValues"].toString(),
            "Frequency =  10.00  Value = 10.00mm/s 0.394in/s");
}

// The converted views from the displacement view: the spectra and the
// criteria graph with both pictures and their state, over a criteria
// database given to the run.
TEST_F(DriveTool, TheConvertedViewsDrawTheSpectraAndTheCriteriaGraphOfTheDisplacement) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  const QString criteria = home.filePath("criteria.mdb");
  // The database is made by the program's own function, so it has the tables the tool expects. One
  // title is changed afterwards to mark this copy.
  ASSERT_TRUE(shell::Create_VFCurvesDatabase(criteria).ok);
  {
    // The block ends the life of db and q before removeDatabase is called. Qt warns that a
    // connection is still in use, and its queries stop working, if it is removed while such
    // objects exist. The file is also closed before the tool opens it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("given-criteria"));
    db.setDatabaseName(criteria);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // This title is the evidence: it is looked for in the criteria graph further down, and finding
    // it there shows that the graph was drawn from the given file and not from another criteria
    // database.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE \"Titles\" SET \"Title\" = 'Given criteria' WHERE \"Index\" = 0")));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("given-criteria"));
  const ToolRun run =
      Drive("open-folder " + samples.path().toStdString() +
                "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nmenu Menu_Analyses_Displacement\n"
                "click Command_FFT\nclick OptionAmplitudeAxis_1\ndump Picture_DataValues Picture_WaveForm\n"
                "click Command_Curves\ndump Picture_DataValues Picture_WaveForm\n",
            {"--metrics", "synthetic", "--vfcurves", criteria});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  const QJsonObject spectra = dumps[0]["state"].toObject();
  // The number grows out of the view it came from: displacement is 3, its spectra are 31 and its
  // criteria graph, further down, is 32.
  EXPECT_EQ(spectra["ProcessType"].toInt(), 31) << run.out;
  EXPECT_EQ(spectra["FFTAmplitudeAxis"].toString(), "Relative");
  EXPECT_GT(spectra["CommonMaximum"].toDouble(), 0);
  EXPECT_EQ(spectra["HanningWindow"].toInt(), 0);
  // isNull is true for a JSON null but not for a missing key, so the state must carry this field
  // even before the criteria graph has been drawn. After Command_Curves it holds a number, which
  // the comparison of top and bottom uses.
  EXPECT_TRUE(spectra["ConvertAxisBottom"].isNull());
  const QJsonObject pictures = dumps[0]["pictures"].toObject();
  EXPECT_FALSE(pictures["Picture_WaveForm"].toArray().isEmpty());
  int titles = 0;
  for (const auto& v : pictures["Picture_DataValues"].toArray())
    if (v.toObject()["text"].toString() == "Frequency (Hz)") ++titles;
  EXPECT_EQ(titles, 3);

  const QJsonObject curves = dumps[1]["state"].toObject();
  EXPECT_EQ(curves["ProcessType"].toInt(), 32);
  EXPECT_GT(curves["ConvertAxisTop"].toDouble(), curves["ConvertAxisBottom"].toDouble());
  // The span is counted in decades: a band from 1 to 100 Hz gives log10(100 / 1) = 2. The value is
  // computed, so a tiny tolerance is allowed.
  EXPECT_NEAR(curves["BandSpan"].toDouble(), 2, 1e-12);
  const QJsonArray marked = curves["convertMarked"].toArray();
  ASSERT_EQ(marked.size(), 3);
  int marks = 0;
  bool given = false;
  // Each marked point is drawn as the text "x". The number of those texts must equal the sum of
  // the three lists in the state, so a point that is marked but not drawn, or drawn twice, is
  // noticed.
  for (const auto& v : dumps[1]["pictures"].toObject()["Picture_DataValues"].toArray()) {
    if (v.toObject()["text"].toString() == "x") ++marks;
    given = given || v.toObject()["text"].toString() == "Given criteria";
  }
  EXPECT_TRUE(given);
  EXPECT_EQ(marks, marked[0].toArray().size() + marked[1].toArray().size() + marked[2].toArray().size());
  // The given database answered: nothing was reported of it.
  for (const QJsonObject& m : run.With("message")) {
    EXPECT_NE(m["message"].toInt(), 4935) << run.out;
    EXPECT_NE(m["message"].toInt(), 4936) << run.out;
  }
}

// The converted views' files through Save, and their readouts under the
// pointer: the spectra, the criteria graph, and the trace with the zoom box.
TEST_F(DriveTool, TheConvertedViewsSaveTheirFilesAndReadThePointerBack) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // One name is given without an extension and one with it, to cover both ways: "spectra" must
  // become "spectra.FFT", while "points.pvf" must stay as it is.
  const QString spectra = home.filePath("spectra"), points = home.filePath("points.pvf");
  // Each save needs two replies in this order: the path for the save dialog, then "no" to the
  // offer that follows. The zoom box is left open on purpose, with the button pressed at 500 and
  // no release before the dump, so that Shape1 is still showing.
  const ToolRun run = Drive(
      "open-folder " + samples.path().toStdString() +
          "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nmenu Menu_Analyses_Acceleration\n"
          "click Command_FFT\nreply save:" +
          spectra.toStdString() +
          "\nreply no\nclick Command_Save\nmouse Picture_DataValues move 0.5 0.5\n"
          "mouse Picture_WaveForm move 500 0.5\nmouse Picture_WaveForm down 500 0.5 left\n"
          "mouse Picture_WaveForm move 900 -2\ndump\n"
          "click Command_Curves\nreply save:" +
          points.toStdString() + "\nreply no\nmenu Menu_Options_Save\nmouse Picture_DataValues move 0.5 -1\ndump\n",
      {"--metrics", "synthetic"});
  ASSERT_EQ(run.status, 0) << run.out;
  // The closing offers, by their text number.
  int offers = 0;
  // The offer is found by its number 1626, so other messages do not disturb the count. One must
  // come for each of the two files, and each must have been given the scripted "no".
  for (const QJsonObject& m : run.With("message"))
    if (m["message"].toInt() == 1626) {
      ++offers;
      EXPECT_EQ(m["reply"].toString(), "no");
    }
  EXPECT_EQ(offers, 2) << run.out;
  QFile fft(spectra + ".FFT"), pvf(points);
  ASSERT_TRUE(fft.open(QIODevice::ReadOnly));
  // The heading names the kind of wave converted, here Acceleration, and the lines end in CR LF.
  // The files are compared as bytes, so a change of line ending is caught.
  EXPECT_TRUE(fft.readAll().startsWith("FFT (Acceleration)\r\n\r\n"));
  ASSERT_TRUE(pvf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pvf.readAll().startsWith("Particle Velocity and Frequency Data File - Acceleration\r\n"));

  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 2u);
  const QJsonObject tips = dumps[0]["tooltips"].toObject();
  EXPECT_TRUE(tips["Picture_DataValues"].toString().startsWith("Frequency =  10.00  Value = "))
      << tips["Picture_DataValues"].toString().toStdString();
  EXPECT_TRUE(tips["Picture_WaveForm"].toString().startsWith("V: = "))
      << tips["Picture_WaveForm"].toString().toStdString();
  // The readout belongs to the last position of the pointer, sample 900. At 1024 samples a second
  // that is 900 / 1024 = 0.8789 s.
  EXPECT_TRUE(tips["Picture_WaveForm"].toString().endsWith(" g's (0.8789s)"));
  // The box follows from the two pointer positions, pressed at (500, 0.5) and moved to (900, -2):
  // its left edge is 500, its width 900 - 500 = 400 and its height 0.5 - (-2) = 2.5.
  const QJsonObject shape = dumps[0]["state"].toObject()["Shape1"].toObject();
  EXPECT_EQ(shape["BorderStyle"].toInt(), 3);
  EXPECT_DOUBLE_EQ(shape["Left"].toDouble(), 500);
  EXPECT_DOUBLE_EQ(shape["Width"].toDouble(), 400);
  EXPECT_DOUBLE_EQ(shape["Height"].toDouble(), 2.5);
  EXPECT_EQ(dumps[1]["tooltips"].toObject()["Picture_DataValues"].toString(),
            "Frequency =  10.00  Value = 0.10000g's ");
}

// The displacement, acceleration and weighted-velocity views from the menu:
// the state of each, the readout under the pointer on the vertical trace
// (zero line -2) in the quiet start of the record and between two traces,
// and Save in the weighted view.
TEST_F(DriveTool, TheDerivedWaveViewsReadThePointerBackAndSaveTheWeightedFile) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  const QString saved = home.filePath("shot");
  // The four dumps are: displacement with the pointer on the trace, displacement with it between
  // two traces, acceleration, and the weighted view. The pointer is moved again after each menu
  // command, so that each readout belongs to the view being checked.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\n"
                            "menu Menu_Analyses_Displacement\nmouse Picture_DataValues move 5 -2\n"
                            "dump Picture_DataValues\nmouse Picture_DataValues move 5 -1\ndump\n"
                            "menu Menu_Analyses_Acceleration\nmouse Picture_DataValues move 5 -2\ndump\n"
                            "menu Menu_Analyses_Ponderation\nmouse Picture_DataValues move 5 -2\ndump\n"
                            "reply save:" + saved.toStdString() + "\nreply no\nclick Command_Save\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 4u);
  const auto tooltip = [&](size_t i) { return dumps[i]["tooltips"].toObject()["Picture_DataValues"].toString(); };
  const auto control = [&](size_t i, const char* name) { return dumps[i]["controls"].toObject()[name].toObject(); };

  // The pointer sits on the vertical trace: it is within 0.2 of its zero
  // line there (the record's start is quiet).
  const QJsonArray picture = dumps[0]["pictures"].toObject()["Picture_DataValues"].toArray();
  QJsonArray vertical;
  // The vertical trace is recognised by its first point, which lies exactly on the zero line at
  // -2; the recording gives its polylines no name. This depends on the record starting at rest.
  for (const auto& v : picture)
    if (v.toObject()["op"].toString() == "polyline" && v.toObject()["points"].toArray()[0].toArray()[1].toDouble() == -2)
      vertical = v.toObject()["points"].toArray();
  // More than ten points are needed, as the next line reads the first ten. They must stay within
  // 0.1 of the zero line; otherwise a readout missing at the pointer could come from the data and
  // not from the view.
  ASSERT_GT(vertical.size(), 10);
  for (int i = 0; i < 10; ++i) ASSERT_NEAR(vertical[i].toArray()[1].toDouble(), -2, 0.1) << i;

  struct View {
    int mode;
    const char* panel;
    const char* unit;
    const char* readout;  // the text after the value
  };
  const View views[] = {{3, "Displacement", "in", " in.  "}, {4, "Acceleration", "g's", " g's ("},
                        {10, "Ponderation", "in/s", " in/s  "}};
  // Maps a view to its dump. Dump 1 is passed over because it holds the displacement view with the
  // pointer between the traces, where the tool tip is empty; it is checked separately after the
  // loop.
  const size_t dumpOf[] = {0, 2, 3};
  for (size_t v = 0; v < 3; ++v) {
    const QJsonObject state = dumps[dumpOf[v]]["state"].toObject();
    EXPECT_EQ(state["ProcessType"].toInt(), views[v].mode);
    EXPECT_EQ(state["StatusPanel4"].toString(), views[v].panel);
    EXPECT_GT(state["DisplayScale"].toDouble(), 0);
    EXPECT_EQ(control(dumpOf[v], "Label_Convert_0")["text"].toString(), views[v].unit);
    EXPECT_TRUE(control(dumpOf[v], "VScrollConvert")["visible"].toBool());
    // The readout is checked in pieces: the trace letter, the unit after the value and the closing
    // time. The value itself is left open, since it depends on the sample's data.
    EXPECT_TRUE(tooltip(dumpOf[v]).startsWith("V: = ")) << views[v].panel << ": " << tooltip(dumpOf[v]).toStdString();
    EXPECT_TRUE(tooltip(dumpOf[v]).contains(views[v].readout)) << tooltip(dumpOf[v]).toStdString();
    EXPECT_TRUE(tooltip(dumpOf[v]).endsWith("s)")) << tooltip(dumpOf[v]).toStdString();
  }
  // Between the radial and vertical traces nothing is read.
  EXPECT_EQ(tooltip(1), "");
  // The weighted view's scale box has two decimals; its page prints.
  EXPECT_EQ(control(3, "Text_Convert_0")["text"].toString().section('.', 1).size(), 2);
  EXPECT_TRUE(control(3, "Command_Print")["enabled"].toBool());
  EXPECT_TRUE(control(3, "Command_Save")["enabled"].toBool());

  // Save: the file with ".PON" added, then the offer to view it, declined.
  QFile file(saved + ".PON");
  // The dialog was given "shot" without an extension, so opening "shot.PON" also proves that the
  // extension was added.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("Ponderation Wave Form Data File\r\n\r\n"));
  // The offer to view the file is the last message of the run. As it was declined, the desktop
  // must not have been asked to open anything, which the empty "desktop" list confirms.
  const auto messages = run.With("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages.back()["text"].toString().startsWith("The file is stored as " + saved + ".PON"));
  EXPECT_EQ(messages.back()["reply"].toString(), "no");
  EXPECT_TRUE(run.With("desktop").empty());
  // The save dialog's line carries the name it proposed.
  const auto dialogs = run.With("dialog");
  ASSERT_FALSE(dialogs.empty());
  // The proposed name is made from the event's file name with the view's extension, EV001.DTB
  // giving EV001.PON. Case is ignored, and only the end is compared because a folder may stand
  // before it.
  EXPECT_EQ(dialogs.back()["dialog"].toString(), "save");
  EXPECT_TRUE(dialogs.back()["proposed"].toString().endsWith("EV001.PON", Qt::CaseInsensitive))
      << dialogs.back()["proposed"].toString().toStdString();
}

// Print in the derived-wave views gives their pages on the printer: the
// displacement wave page, the converted spectra and criteria pages under
// the converted-wave heading, and the ponderation page, a job a copy.
TEST_F(DriveTool, TheDerivedWaveViewsPrintTheirPages) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // Four views are printed in turn, with a copies reply before each Print. The criteria page asks
  // for two copies and the others for one, so a reply given to the wrong dialog would show in the
  // job counts.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\n"
                            "menu Menu_Analyses_Displacement\nreply text:copies=1\nclick Command_Print\n"
                            "click Command_FFT\nreply text:copies=1\nclick Command_Print\n"
                            "click Command_Curves\nreply text:copies=2\nclick Command_Print\n"
                            "menu Menu_Analyses_Ponderation\nreply text:copies=1\nclick Command_Print\ndump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto prints = run.With("print");
  ASSERT_EQ(prints.size(), 4u) << run.out;
  // The numbers follow the copies asked for. Every view prints a single page, so the number of
  // pages equals the number of jobs: two jobs of one page for the criteria graph.
  const int jobs[] = {1, 1, 2, 1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(prints[i]["jobs"].toInt(), jobs[i]) << i << run.out;
    EXPECT_EQ(prints[i]["pages"].toInt(), jobs[i]) << i;
    EXPECT_TRUE(QFile::exists(prints[i]["print"].toString())) << i;
  }
  // No page reported an error: the one message is the opening's peak note.
  for (const QJsonObject& m : run.With("message"))
    EXPECT_TRUE(m["text"].toString().startsWith("There is a difference between the reported peak")) << run.out;
  // The dump after the last print shows that the weighted view, number 10, is still in force.
  const QJsonObject last = LastDump(run);
  EXPECT_EQ(last["state"].toObject()["ProcessType"].toInt(), 10);
  EXPECT_EQ(last["controls"].toObject()["FrameMessage"].toObject()["text"].toString(), "Ponderation");
}

// The response views from the frame: the settings in the order Accept
// writes them, the spectra with the units option and the readout, the
// list with its grid and help, and the response wave.
TEST_F(DriveTool, TheResponseViewsAreDrivenFromTheirFrameToTheList) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // Accept is clicked twice, first for the spectra with the damping bar at 8, then for the
  // response wave with the frequency bar at 125. F1 and Escape go to the list window; Escape
  // closes it so that the following menu command reaches the analysis window.
  const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                            "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nmenu Menu_Analyses_Response\n"
                            "scroll HScroll1 8\nclick Command_AcceptDamping\ndump Picture_DataValues\n"
                            "click OptionFrequencyAxis_1\nmouse Picture_DataValues move 0.5 2\ndump\n"
                            "click Command_List\ndump\nkey F1\nkey Escape\n"
                            "menu Menu_Analyses_ResponseWave\nscroll HScroll2 125\nclick Command_AcceptDamping\n"
                            "dump Picture_DataValues\n",
                            {"--metrics", "synthetic"});
  ASSERT_EQ(run.status, 0) << run.out;
  QStringList settings;
  // Settings of other groups are passed over. The rest keep the order in which they were written,
  // because the comparison below is about that order.
  for (const QJsonObject& o : run.With("setting"))
    if (o["setting"].toString().startsWith("Response/"))
      settings << o["setting"].toString() + "=" + o["value"].toString();
  // The frequency is written before the damping at each Accept. The bar counts in tenths, so 125
  // is stored as 12.5. The damping of 8 from the first time is still in force and is written
  // again.
  EXPECT_EQ(settings, (QStringList{"Response/NaturalFrequency=10", "Response/Damping=8",
                                   "Response/NaturalFrequency=12.5", "Response/Damping=8"}));
  const auto dumps = run.With("window");
  ASSERT_EQ(dumps.size(), 4u);
  const QJsonObject spectra = dumps[0]["state"].toObject();
  EXPECT_EQ(spectra["ProcessType"].toInt(), 5);
  EXPECT_EQ(spectra["Damping"].toInt(), 8);
  EXPECT_EQ(spectra["ResponseBand"].toArray(), (QJsonArray{1, 25}));
  EXPECT_EQ(spectra["StatusPanel4"].toString(), "Response Spectra");
  EXPECT_DOUBLE_EQ(spectra["GraphLeftMargin"].toDouble(), 2.0);
  int panels = 0;
  for (const auto& v : dumps[0]["pictures"].toObject()["Picture_DataValues"].toArray())
    if (v.toObject()["text"].toString() == "PSRV") ++panels;
  EXPECT_EQ(panels, 3);
  // The readout below follows from logarithmic axes. The middle of a band from 1 to 25 Hz is the
  // square root of 1 * 25, or 5 Hz, and a height of 2 is 10 to the power 2, 100 mm/s; divided by
  // 25.4 this gives 3.937 in/s.
  EXPECT_EQ(dumps[1]["state"].toObject()["VFUnits"].toInt(), 1);
  // The middle of the first panel, 100 mm/s: 5 Hz on 1..25.
  EXPECT_EQ(dumps[1]["tooltips"].toObject()["Picture_DataValues"].toString(),
            "Frequency =  5.00  Value = 100.00mm/s 3.937in/s");
  // The list of the band drawn.
  EXPECT_EQ(dumps[2]["window"].toString(), "ResponseList");
  EXPECT_EQ(dumps[2]["state"].toObject()["ResponseLowFreq"].toInt(), 1);
  EXPECT_EQ(dumps[2]["state"].toObject()["ResponseHighFreq"].toInt(), 25);
  EXPECT_EQ(dumps[2]["controls"].toObject()["MSFlexGrid1"].toObject()["rows"].toArray().size(), 26);
  // The list has a help topic of its own, 1930 against 1900 for the wave form window, so the
  // number shows which window received F1.
  ASSERT_EQ(run.With("help").size(), 1u);
  EXPECT_EQ(run.With("help")[0]["help"].toInt(), 1930);
  // The response wave at 12.5 Hz.
  const QJsonObject wave = dumps[3]["state"].toObject();
  // The response wave counts as a view of its own, 51, beside 5 for the spectra. The frequency in
  // the state must equal the setting written by the second Accept.
  EXPECT_EQ(wave["ProcessType"].toInt(), 51);
  EXPECT_DOUBLE_EQ(wave["ResponseFrequency"].toDouble(), 12.5);
  EXPECT_EQ(wave["StatusPanel4"].toString(), "Response Wave Form");
  EXPECT_EQ(dumps[3]["controls"].toObject()["VScrollConvert"].toObject()["visible"].toBool(), true);
}

// One refused entry gives one message, and the user's next entry in the
// same box is checked and taken: its box, its partner box and its bar show
// it.
TEST_F(DriveTool, ARefusedScaleOrTimeLeavesTheNextEntryCheckedAndTaken) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // One row is one box: the text to be refused and the number of its message, then a good text
  // with what the controls must show afterwards. A null bar means that no bar is checked, as for
  // the two time boxes.
  struct Case {
    const char* box;
    const char* refused;
    int message;
    const char* typed;
    std::vector<std::pair<const char*, QString>> texts;  // control: text afterwards
    const char* bar;
    int value;
  };
  // The seismic scale is kept in inches with a partner box in millimetres, and its bar counts in
  // hundredths: 2 gives 2 * 25.4 = 50.80 and a bar at 200, while 25.4 typed in the metric box
  // gives 1.00 and 100. The air bar has the value itself. The 170 row is refused for its size, not
  // for its letters.
  const Case cases[] = {
      {"Seis_Scale", "abc", 1610, "2", {{"Seis_Scale", "2.00"}, {"Seis_Scale_Metric", "50.80"}}, "VscrollSeismic", 200},
      {"Seis_Scale_Metric", "?", 1610, "25.4", {{"Seis_Scale", "1.00"}, {"Seis_Scale_Metric", "25.40"}},
       "VscrollSeismic", 100},
      {"Air_Scale", "abc", 1268, "150", {{"Air_Scale", "150"}}, "VScrollAir", 150},
      {"Air_Scale", "170", 1268, "140", {{"Air_Scale", "140"}}, "VScrollAir", 140},
      {"LeftTime", "abc", 1278, "0.25", {{"LeftTime", "0.2500"}}, nullptr, 0},
      {"RightTime", "x", 1295, "0.75", {{"RightTime", "0.7500"}}, nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::string box = c.box;
    // A box is checked when it is left, so both entries are typed and left in turn. The single
    // "reply ok" answers the message for the first one; the second is expected to raise none.
    const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                              "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\nreply ok\ntype " + box + " " +
                              c.refused + "\nleave " + box + "\ntype " + box + " " + c.typed + "\nleave " + box +
                              "\ndump\n");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto messages = run.With("message");
    // Exactly one message covers both halves of the rule: the bad entry is not reported twice, and
    // the good entry after it is not refused.
    ASSERT_EQ(messages.size(), 1u) << box << ": " << run.out;
    EXPECT_EQ(messages[0]["message"].toInt(), c.message) << box;
    const QJsonObject controls = LastDump(run)["controls"].toObject();
    for (const auto& [name, text] : c.texts)
      EXPECT_EQ(controls[name].toObject()["text"].toString(), text) << box << " " << name;
    if (c.bar) {
      EXPECT_EQ(controls[c.bar].toObject()["value"].toInt(), c.value) << box;
    }
  }
}

// A key no keyboard has is refused in words, and the run ends with status 1;
// the program goes on with the next line.
TEST_F(DriveTool, AnUnknownKeyIsRefusedAndTheRunFails) {
  // The four names differ in kind: a word that is no key, the name of a sign, a function key
  // number out of reach, and a valid modifier with an invalid key.
  for (const char* key : {"Foo", "Plus", "F99", "Ctrl+Foo"}) {
    SCOPED_TRACE(key);
    const ToolRun run = Drive(std::string("key ") + key + "\ndump\n");
    EXPECT_EQ(run.status, 1) << run.out;
    const auto errors = run.With("error");
    ASSERT_EQ(errors.size(), 1u) << run.out;
    EXPECT_EQ(errors[0]["error"].toString(), QStringLiteral("not a key: ") + key);
    EXPECT_EQ(run.With("window").size(), 1u) << "the next line ran";
  }
  // The counterpart to the loop: ordinary names must pass, among them a key with its modifier as a
  // separate word and the short form "Esc".
  EXPECT_EQ(Drive("key Home\nkey End shift\nkey Esc\n").status, 0) << "keys a keyboard has";
}

// Texts a French or German user types reach the box and the grid cell as
// typed: a new folder's name, a criterion's description.
TEST_F(DriveTool, TextsWithLettersBeyondASCIIAreTypedAsTheyAre) {
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  // The name mixes spaces, accented letters and a dash from outside Latin-1, so a conversion
  // through an 8-bit character set would spoil it. toStdString hands it to the script as UTF-8.
  // The check looks for the folder on the disk, not just for text in the box.
  const QString folder = QStringLiteral("Carrière – Süd ç");
  const ToolRun made = Drive("open-folder " + samples.path().toStdString() +
                             "\nmenu Menu_Edit_New_Directory\ntype NewDirectory " + folder.toStdString() +
                             "\nclick OKButton\n");
  ASSERT_EQ(made.status, 0) << made.out;
  EXPECT_TRUE(QFileInfo(QDir(samples.path()).filePath(folder)).isDir()) << made.out;

  const QString description = QStringLiteral("Façade – Straße 😀");
  // The rest of the line after the row and column is the text, spaces included. Columns 3 and 4 of
  // the new row are filled as well, then the script moves to a cell in another row before the
  // dump.
  const ToolRun run = Drive("menu Menu_Analysis_VFCurves\ncell TDBGrid1 8 1 " + description.toStdString() +
                            "\ncell TDBGrid1 8 3 1\ncell TDBGrid1 8 4 100\ncell TDBGrid1 1 1\ndump\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const QJsonArray rows = LastDump(run)["controls"].toObject()["TDBGrid1"].toObject()["rows"].toArray();
  // Row 8 of the script is rows[7] in the dump, while column 1 is element 1: rows count from 1 in
  // a script but columns from 0. The emoji takes two UTF-16 units, so the text is compared whole.
  ASSERT_EQ(rows.size(), 9) << run.out;
  EXPECT_EQ(rows[7].toArray()[1].toString(), description);
}

// Once a line has closed the main window the program has ended: every line
// after it is reported as not run, and the run fails.
TEST_F(DriveTool, LinesAfterTheProgramEndedAreReportedAndTheRunFails) {
  // Five lines follow close, but the note and the empty line are not commands. Three errors are
  // expected, each ending with the line it stands for, in script order. NoSuchThing is reported as
  // not run, like the others, and not looked up.
  const ToolRun run = Drive("close\nclick Command_SelectAll\n# a note\n\nclick NoSuchThing\ndump\n");
  EXPECT_EQ(run.status, 1) << run.out;
  const auto errors = run.With("error");
  ASSERT_EQ(errors.size(), 3u) << run.out;
  EXPECT_TRUE(errors[0]["error"].toString().endsWith("click Command_SelectAll")) << run.out;
  EXPECT_TRUE(errors[1]["error"].toString().endsWith("click NoSuchThing")) << run.out;
  EXPECT_TRUE(errors[2]["error"].toString().endsWith("dump")) << run.out;
  EXPECT_EQ(Drive("close\n").status, 0) << "a script that ends with the program";
}

// The lower picture holds both lines of the locator's readout, the acoustic
// one and "R: ... V: ... T: ... VS: ...", on the screens users have.
TEST_F(DriveTool, TheLocatorReadoutHoldsItsTwoLinesOnEveryScreen) {
  // The samples are written once and shared by the three runs, while the screen description is
  // made anew for each size.
  QTemporaryDir samples;
  testsupport::WriteSampleFolder(samples.path().toStdString());
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1600, 1000}, std::pair{1920, 1080}}) {
    QTemporaryDir config;
    const QString file = config.filePath("screen.json");
    {
      // The block closes the file, and so writes it out, before the tool is started. Without it
      // the text could still be in the buffer when the platform plugin reads the file. Only the
      // size varies; resolution and scaling stay at 96 dpi and 1.
      QFile json(file);
      ASSERT_TRUE(json.open(QIODevice::WriteOnly));
      json.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"screen\", \"x\": 0, "
                                "\"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                     .arg(width)
                     .arg(height)
                     .toUtf8());
    }
    // The tool inherits this process's environment, so the screen is chosen by changing the
    // variable around the run. The old value is put back before the first assertion: a failing
    // ASSERT returns at once and would otherwise leave the later tests on this screen.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    const ToolRun run = Drive("open-folder " + samples.path().toStdString() +
                              "\nselect MSFlexGrid1 1\nclick Command_DisplayWaveForm\ncheck Check5 1\n"
                              "scroll HScrollLocator 700\ndump Picture_DataValues\n");
    qputenv("QT_QPA_PLATFORM", platform);
    ASSERT_EQ(run.status, 0) << run.out;
    QStringList lines;
    double bottom = 0, right = 0;
    // Collects the texts in drawing order and the furthest lower and right edges they reach. Each
    // edge is the position plus the size, y + h and x + w, so a text that begins inside the
    // picture but runs out of it is found.
    for (const auto& v : LastDump(run)["pictures"].toObject()["Picture_DataValues"].toArray()) {
      const QJsonObject op = v.toObject();
      if (op["op"].toString() != "text") continue;
      lines << op["text"].toString();
      bottom = std::max(bottom, op["y"].toDouble() + op["h"].toDouble());
      right = std::max(right, op["x"].toDouble() + op["w"].toDouble());
    }
    // At least five texts are needed, the acoustic one and then R, V, T and VS. The first and the
    // last are checked by their beginnings, which shows that both lines were written and not only
    // the upper one.
    ASSERT_GE(lines.size(), 5) << width << "x" << height;
    EXPECT_TRUE(lines[0].startsWith("A: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines.last().startsWith("VS:[")) << lines.last().toStdString();
    // The picture's scale runs from 0 to 1 both ways.
    EXPECT_LE(bottom, 1.0) << width << "x" << height << ": the second line is cut";
    // The width is checked as well as the height, since on a narrow screen the second line, with
    // its four values, could run past the right edge.
    EXPECT_LE(right, 1.0) << width << "x" << height;
  }
}

}  // namespace
}  // namespace quorvane
