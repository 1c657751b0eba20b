// The render tool's printer kinds, as the checks run them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <set>

#include "ToolRun.h"
#include "graphs/CriteriaFixture.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

using testsupport::RunTool;

// The paper kind gives the sizes behind a paper code and pagescale the scale a page would get from
// paper and settings; neither needs an event file.
TEST(RenderTool, PaperSizesPageScaleAndBadArguments) {
  auto paper = RunTool(QUORVANE_RENDER, {"paper", "12"});
  ASSERT_EQ(paper.status, 0);
  EXPECT_EQ(paper.lines[0]["PageHeight"].toInt(), 20072);
  EXPECT_EQ(paper.lines[0]["PageWidth"].toInt(), 14175);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"paper", "7"}).lines[0]["PageWidth"].toInt(), 12240);
  // Four ways to be refused with status 2: a code that is not a number, a code left out, an
  // unknown kind and an unknown option.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"paper", "twelve"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"paper"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"no-such-kind"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"paper", "1", "--no-such-option"}).status, 2);

  // Code 4 is wider than high: in portrait the scale is 24480 wide.
  auto scale = RunTool(QUORVANE_RENDER, {"pagescale", "--paper", "4"});
  ASSERT_EQ(scale.status, 0);
  EXPECT_EQ(scale.lines[0]["ScaleWidth"].toInt(), 24480);
  EXPECT_EQ(scale.lines[0]["ScaleHeight"].toInt(), 15840);
  // Here the orientation comes from a setting and not from the paper: PageType=1 gives a page
  // wider than high, 15840 by 12240.
  auto landscape = RunTool(QUORVANE_RENDER, {"pagescale", "--set", "Margins/PageType=1", "--device", "preview"});
  EXPECT_EQ(landscape.lines[0]["ScaleWidth"].toInt(), 15840);
  EXPECT_EQ(landscape.lines[0]["ScaleHeight"].toInt(), 12240);
}

// The first run shows a choice carried through to the page and the saved settings, the second that
// refused values leave the earlier ones standing.
TEST(RenderTool, ApplyPrinterTakesTheChoiceAndKeepsWhatThePrinterRefuses) {
  auto chosen = RunTool(QUORVANE_RENDER, {"apply-printer", "--printers", "Office,lab laser", "--choose", "LAB LASER",
                                          "--paper", "12", "--orientation", "2"});
  ASSERT_EQ(chosen.status, 0);
  const QJsonObject& r = chosen.lines[0];
  // The name is matched without regard to case, and the printer keeps the spelling of the list:
  // "LAB LASER" finds "lab laser".
  EXPECT_EQ(r["printer"].toObject()["DeviceName"].toString(), "lab laser");
  // The printer counts orientations from 1 and the page from 0, so the 2 asked for becomes 1 here,
  // and the 1 kept in the refused run below becomes 0.
  EXPECT_EQ(r["PageOrientation"].toInt(), 1);
  EXPECT_EQ(r["PageHeight"].toInt(), 20072);
  // The saved settings are checked by position: the height comes first, then the width, both the
  // sizes of paper 12.
  EXPECT_EQ(r["saved"].toArray()[0].toString(), "Margins/PageHeight=20072");
  EXPECT_EQ(r["saved"].toArray()[1].toString(), "Margins/PageWidth=14175");

  // "Gone" is not among the printers, so the default one stays. --refuse names a setting and value
  // the printer will not take and may be repeated; orientation therefore stays at 1 and quality at
  // -4, and the run goes on with what the printer has.
  auto refused = RunTool(QUORVANE_RENDER, {"apply-printer", "--choose", "Gone", "--orientation", "2", "--refuse",
                                           "orientation=2", "--quality", "600", "--refuse", "quality=600"});
  const QJsonObject printer = refused.lines[0]["printer"].toObject();
  EXPECT_EQ(printer["DeviceName"].toString(), "Quorvane Test Printer");
  EXPECT_EQ(printer["Orientation"].toInt(), 1);
  EXPECT_EQ(refused.lines[0]["PageOrientation"].toInt(), 0);
  EXPECT_EQ(printer["PrintQuality"].toInt(), -4);
}

TEST(RenderTool, CaptionsOfAnEventAndAnUnreadableEvent) {
  QTemporaryDir dir;
  const auto names = testsupport::WriteSampleFolder(dir.path().toStdString());
  // The sample folder's writer returns the names it wrote, so the test does not depend on what the
  // first event is called.
  const QString event = dir.filePath(QString::fromStdString(names.front()));
  // The pair is the lower and upper frequency. With 2,250 the caption names both; with 0 as the
  // upper one, as in 5,0, it names the 5 alone.
  auto run = RunTool(QUORVANE_RENDER, {"captions", event, "--seismic", "2,250", "--acoustic", "5,0"});
  ASSERT_EQ(run.status, 0);
  const QJsonObject& c = run.lines[0];
  EXPECT_EQ(c["filter"].toString(), "Filtered: Seismic 2 to 250 hertz.  Filtered: Acoustic Frequencies Below 5 hertz.");
  EXPECT_TRUE(c["file"].toString().startsWith("File: "));
  EXPECT_TRUE(c["trigger"].toString().startsWith("Acoustic Trigger: "));
  auto french = RunTool(QUORVANE_RENDER, {"captions", event, "--lang", "fr"});
  EXPECT_TRUE(french.lines[0]["file"].toString().startsWith("Fichier: "));
  // An event that cannot be read is reported as a bad argument, status 2, not as a page that
  // failed.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"captions", dir.filePath("missing.dtb")}).status, 2);
}

TEST(RenderTool, TheFileListPrintoutOnTheRecordingAndAsAPdf) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("list.jsonl"), pdf = dir.filePath("list.pdf");
  // The marks are given in mixed case on purpose: ev001.dtb must find EV001.DTB. EV002.DTB stays
  // unmarked and so must not be listed.
  auto run = RunTool(QUORVANE_RENDER, {"filelist", dir.path(), "--mark", "ev001.dtb,EV003.DTA", "--metrics",
                                       "synthetic", "--ops", ops, "--pdf", pdf});
  ASSERT_EQ(run.status, 0);
  QFile file(ops);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList texts;
  QString last;
  // One pass collects the texts, checks the scale of every operation and leaves in last the name
  // of the final one, which has to be the end of the document.
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonObject op = QJsonDocument::fromJson(line).object();
    last = op["op"].toString();
    if (last == "text") texts << op["text"].toString();
    EXPECT_EQ(op["scale"].toArray()[2].toInt(), 100);
  }
  EXPECT_EQ(last, "enddoc");
  EXPECT_TRUE(texts.contains("Page 1"));
  EXPECT_TRUE(texts.contains("EV001.DTB"));
  EXPECT_TRUE(texts.contains("EV003.DTA"));
  EXPECT_FALSE(texts.contains("EV002.DTB"));
  // A loose lower bound: a file that was never written has size 0 and fails, while small changes
  // in the PDF's content do not matter.
  EXPECT_TRUE(QFile(pdf).size() > 1000);
  // A mark that names no file of the folder is refused; it does not print an empty list.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"filelist", dir.path(), "--mark", "NOPE.DTB"}).status, 2);
}

// The recording's lines of a render run.
std::vector<QJsonObject> OpsOf(const QString& path) {
  // The lines are returned in the order they were recorded, so back() is the values line that
  // closes a page's recording. Tests run the tool several times on one path and read it again
  // after each run.
  std::vector<QJsonObject> ops;
  QFile file(path);
  // A recording that cannot be opened gives an empty list, on which back() must not be called;
  // tests assert the run's status or the list before relying on it.
  if (!file.open(QIODevice::ReadOnly)) return ops;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) ops.push_back(QJsonDocument::fromJson(line).object());
  return ops;
}

// Three endings of one page are compared through the job value: ended for a whole page, open for
// the heading alone, killed after an error.
TEST(RenderTool, TheStandardPageEndsItsRecordingWithTheValuesOfItsBlocks) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString event = dir.filePath("EV001.DTB"), ops = dir.filePath("page.jsonl"), pdf = dir.filePath("page.pdf");
  auto whole = RunTool(QUORVANE_RENDER, {"standard", event, "--metrics", "synthetic", "--channels", "RVS", "--ops", ops,
                                         "--pdf", pdf, "--seismic-ips", "2"});
  ASSERT_EQ(whole.status, 0);
  std::vector<QJsonObject> lines = OpsOf(ops);
  ASSERT_FALSE(lines.empty());
  // The values line is the last one, after the drawing operations, and holds the positions the
  // page computed for its blocks.
  QJsonObject values = lines.back();
  EXPECT_EQ(values["op"].toString(), "values");
  EXPECT_EQ(values["ColumnCentre"].toDouble(), 6120);
  EXPECT_NEAR(values["SecondColumnX"].toDouble(), 3690, 1e-6);
  // Y grows down the page, so the upper rule, the top of the table and its bottom must come in
  // rising order.
  EXPECT_GT(values["TableBottom"].toDouble(), values["TableTop"].toDouble());
  EXPECT_GT(values["TableTop"].toDouble(), values["UpperRuleY"].toDouble());
  EXPECT_EQ(values["job"].toString(), "ended");
  EXPECT_TRUE(values["error"].isNull());
  EXPECT_GT(QFile(pdf).size(), 1000);
  QStringList texts;
  for (const QJsonObject& op : lines)
    if (op["op"] == "text") texts << op["text"].toString();
  // The scale of 2 in/s given by --seismic-ips is spread over four divisions, 2 / 4 = 0.5, and
  // each figure is repeated in millimetres: 2 x 25.4 = 50.80 and 0.5 x 25.4 = 12.70.
  EXPECT_TRUE(texts.contains("2.00in/s (0.500in/s/div)  50.80mm/s (12.700mm/s/div)"));
  // The channels asked for are RVS, without A, so no acoustic heading may appear.
  EXPECT_FALSE(texts.contains("Acoustic: "));

  // The heading part of an analysis page leaves the job open.
  auto heading = RunTool(QUORVANE_RENDER, {"standard", event, "--heading-only", "--ops", ops});
  ASSERT_EQ(heading.status, 0);
  EXPECT_EQ(OpsOf(ops).back()["job"].toString(), "open");

  // A date text that is not a whole number ends the page through its error
  // path: the job is killed and nothing reaches the PDF.
  QFile::remove(pdf);
  auto failed = RunTool(QUORVANE_RENDER, {"standard", event, "--event", "EventYear=20x3", "--ops", ops, "--pdf", pdf});
  EXPECT_EQ(failed.status, 1);
  values = OpsOf(ops).back();
  EXPECT_EQ(values["job"].toString(), "killed");
  // The error is recorded in the values line, so the reason for a killed job can be read even
  // though the page is incomplete.
  EXPECT_EQ(values["error"].toObject()["number"].toInt(), 13);
  EXPECT_EQ(values["error"].toObject()["message"].toString(), "Type mismatch");
  EXPECT_FALSE(QFile::exists(pdf));

  // An unknown header field, an unknown channel letter and a missing event are caught before any
  // page starts and give 2. The bad year above names a known field and fails only when the page
  // uses it, which gives 1.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"standard", event, "--event", "Nothing=1"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"standard", event, "--channels", "XYZ"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"standard", dir.filePath("missing.dtb")}).status, 2);
}

// The tool computes what opening the event computes: with
// IncludeOtherPeaks the standard page shows the displacement and
// acceleration peaks, as the program's print does.
TEST(RenderTool, TheStandardPageShowsThePeaksOpeningTheEventComputes) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("page.jsonl");
  auto run = RunTool(QUORVANE_RENDER, {"standard", dir.filePath("EV001.DTB"), "--set", "Startup/IncludeOtherPeaks=True",
                                       "--ops", ops});
  ASSERT_EQ(run.status, 0);
  QStringList texts;
  for (const QJsonObject& op : OpsOf(ops))
    if (op["op"] == "text") texts << op["text"].toString();
  // The recording holds each peak as the text that follows its label, so the label's index plus
  // one finds it. The asserts matter: a label not found gives -1, and -1 + 1 would read the first
  // text of the page.
  const qsizetype displacement = texts.indexOf("Displacement:");
  const qsizetype acceleration = texts.indexOf("Acceleration:");
  ASSERT_GE(displacement, 0);
  ASSERT_GE(acceleration, 0);
  EXPECT_TRUE(texts.value(displacement + 1).endsWith("mm"));
  // A row of zeros would mean that the label was printed without the peaks having been computed.
  EXPECT_NE(texts.value(displacement + 1), "0.000000in  0.000000mm");
  EXPECT_NE(texts.value(acceleration + 1), "0.000000g's");
}

// The printers: the program's own (the default) or the platform's; a
// printer is chosen by name. The platform's printers print on paper, never
// into a PDF or an image.
TEST(RenderTool, ThePrinterSystemAndThePrinterAreChosen) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString event = dir.filePath("EV001.DTB"), ops = dir.filePath("page.jsonl");
  // As with apply-printer, the printer's name is found whatever its case.
  EXPECT_EQ(RunTool(QUORVANE_RENDER,
                    {"standard", event, "--printer-system", "fake", "--printer", "quorvane test printer", "--ops", ops})
                .status,
            0);
  // A printer that does not exist is an error here, not a reason to fall back on the default.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"standard", event, "--printer", "No Such Printer", "--ops", ops}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"standard", event, "--printer-system", "lpr"}).status, 2);
  EXPECT_EQ(
      RunTool(QUORVANE_RENDER, {"standard", event, "--printer-system", "qt", "--pdf", dir.filePath("x.pdf")}).status,
      2);
  EXPECT_EQ(
      RunTool(QUORVANE_RENDER, {"standard", event, "--printer-system", "qt", "--png", dir.filePath("x.png")}).status,
      2);
}

TEST(RenderTool, TheComparedEventAndTheLogoOnTheStandardPage) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("page.jsonl"), logo = dir.filePath("logo.png");
  // The logo has to exist before the run. Any image that can be loaded will do, as only its place
  // and width on the page are checked.
  QImage(96, 48, QImage::Format_RGB32).save(logo);
  auto run = RunTool(QUORVANE_RENDER, {"standard", dir.filePath("EV001.DTB"), "--compare", dir.filePath("EV007.DTB"),
                                       "--offset", "5", "--device", "preview", "--metrics", "synthetic", "--logo", logo,
                                       "--logo-position", "4", "--ops", ops});
  ASSERT_EQ(run.status, 0);
  const std::vector<QJsonObject> lines = OpsOf(ops);
  int second = 0;
  bool picture = false;
  for (const QJsonObject& op : lines) {
    // Counts the texts that start at x 3690, the SecondColumnX of the standard page. The compared
    // event is written in that column, and the small tolerance allows for rounding in the computed
    // position.
    if (op["op"] == "text" && std::abs(op["x"].toDouble() - 3690) < 1e-6) ++second;
    if (op["op"] == "picture") {
      picture = true;
      // The place that goes with logo position 4: x is 720 + 5400 - 720 = 5400 and y is 15840 -
      // 1800 + 360 = 14400. These checks run only when a picture is met, which is why the flag is
      // tested after the loop.
      EXPECT_EQ(op["x"].toDouble(), 720 + 5400 - 720);
      EXPECT_EQ(op["y"].toDouble(), 15840 - 1800 + 360);
      EXPECT_EQ(op["w"].toDouble(), 1440);
    }
  }
  EXPECT_EQ(second, 6);
  EXPECT_TRUE(picture);
  // On the preview the job is left open after the page, unlike on the printer, where it ends.
  EXPECT_EQ(lines.back()["job"].toString(), "open");
}

TEST(RenderTool, TheResponseWavePageRunsTheResponseComputationUnderTheHeading) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("page.jsonl");
  // --channels says which traces are drawn and --order how they are stacked. A is in the order but
  // not among the channels and drops out; S has no place in the order and follows last as VS,
  // giving T, R, V, VS.
  auto run = RunTool(QUORVANE_RENDER, {"response-wave", dir.filePath("EV007.DTB"), "--damping", "2", "--frequency",
                                       "12.5", "--channels", "RVTS", "--order", "T,R,V,A", "--ops", ops});
  ASSERT_EQ(run.status, 0);
  const std::vector<QJsonObject> lines = OpsOf(ops);
  const QJsonObject values = lines.back();
  EXPECT_EQ(values["job"].toString(), "ended");
  QStringList bands;
  for (const QJsonValue& b : values["bands"].toArray()) bands << b.toObject()["channel"].toString();
  EXPECT_EQ(bands, (QStringList{"T", "R", "V", "VS"}));
  // The size of the count is the four bands drawn; the sign is part of the value expected.
  EXPECT_EQ(values["TraceCount"].toInt(), -4);
  EXPECT_GT(values["VectorSumMax"].toDouble(), 0);
  // The heading part's checks, one per seismic band of the event.
  EXPECT_EQ(values["calibration"].toArray().size(), 3);
  bool title = false;
  // The flag stays true once a text has matched. Operations without a text compare as empty and do
  // no harm, so no filter on the kind of operation is needed.
  for (const QJsonObject& op : lines)
    title = title || op["text"].toString() == "Response Wave Form: 2% Damping,  Frequency = 12.5 Hz.";
  EXPECT_TRUE(title);
  // Damping must read as a number, or the page is not begun.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"response-wave", dir.filePath("EV007.DTB"), "--damping", "x"}).status, 2);
}

TEST(RenderTool, TheSpectrumPageAfterTheWindowsTransformAndBandSearch) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("page.jsonl");
  // The options stand in for the choices made in the analysis window; transform and band search
  // run before the page is drawn, with EV001.DTB as the second event.
  auto run = RunTool(QUORVANE_RENDER, {"fft", dir.filePath("EV007.DTB"), "--compare", dir.filePath("EV001.DTB"),
                                       "--low", "0", "--high", "100", "--hanning", "1", "--fft-type", "Power",
                                       "--amplitude-axis", "Relative", "--frequency-axis", "Linear", "--order",
                                       "T,R,V,A", "--metrics", "synthetic", "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<QJsonObject> lines = OpsOf(ops);
  const QJsonObject values = lines.back();
  EXPECT_EQ(values["job"].toString(), "ended");
  EXPECT_EQ(values["TraceCount"].toInt(), -4);
  QList<int> channels;
  for (const QJsonValue& s : values["slots"].toArray()) channels << s.toObject()["channel"].toInt();
  // The slots follow --order and hold channel numbers, not letters: T,R,V,A comes out as 3, 1, 2,
  // 0.
  EXPECT_EQ(channels, (QList<int>{3, 1, 2, 0}));
  EXPECT_GT(values["BinsPerHz"].toDouble(), 0);
  // The second event has a scale of its own for turning frequencies into bins, and it must be
  // filled as well when an event is compared.
  EXPECT_GT(values["BinsPerHz2"].toDouble(), 0);
  EXPECT_GT(values["CommonPeak"].toDouble(), 0);
  EXPECT_EQ(values["divisors"].toArray().size(), 8);
  bool title = false, label = false;
  for (const QJsonObject& op : lines) {
    title = title || op["text"].toString() == "Fourier Analysis (Power Spectrum - Hanning Window)";
    // On a linear axis from 0 to 100 hertz, 75 is one of the labels; the text must match exactly,
    // so the label carries no decimals or unit.
    label = label || op["text"].toString() == "75";
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(label);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"fft", dir.filePath("EV007.DTB"), "--fft-type", "Energy"}).status, 2);
  // --hanning is a switch of 0 or 1; another number is refused, as is an unknown type of spectrum.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"fft", dir.filePath("EV007.DTB"), "--hanning", "2"}).status, 2);
}

TEST(RenderTool, TheCurvesPageWithTheStandardCriteriaOrAGivenDatabase) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("page.jsonl");
  // No --vfcurves is given, so the limits drawn over the velocities are the standard criteria.
  // Criterion 0 must bring up the USBM title checked below.
  auto run = RunTool(QUORVANE_RENDER, {"curves", dir.filePath("EV007.DTB"), "--compare", dir.filePath("EV001.DTB"),
                                       "--criterion", "0", "--curves-low", "1", "--curves-high", "250",
                                       "--vf-units", "1", "--channels", "RT", "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<QJsonObject> lines = OpsOf(ops);
  QJsonObject values = lines.back();
  EXPECT_EQ(values["job"].toString(), "ended");
  // One slot for each of the two channels in RT; the compared event does not add to them.
  EXPECT_EQ(values["slots"].toArray().size(), 2);
  EXPECT_EQ(values["curves"].toArray().size(), 6);
  EXPECT_EQ(values["marked"].toArray().size(), 4);
  // The velocity axis is worked out by the page, so only its order is checked and not its ends.
  EXPECT_GT(values["VelocityHigh"].toDouble(), values["VelocityLow"].toDouble());
  bool title = false;
  for (const QJsonObject& op : lines)
    title = title || op["text"].toString() == "Particle Velocity Versus Frequency - USBM Limits (RI 8507, 1980)";
  EXPECT_TRUE(title);
  // A database without the criterion: the page's error path.
  const QString empty = dir.filePath("empty.mdb");
  // The database can be opened but holds criterion 1 alone, and the page is asked for 2. The
  // lookup therefore fails while the page is being made, with error 3021 and status 1.
  testing::WriteCriteria(empty, {{1, QStringLiteral("One")}}, {});
  run = RunTool(QUORVANE_RENDER, {"curves", dir.filePath("EV007.DTB"), "--vfcurves", empty, "--criterion", "2",
                                  "--ops", ops});
  EXPECT_EQ(run.status, 1);
  values = OpsOf(ops).back();
  EXPECT_EQ(values["error"].toObject()["number"].toInt(), 3021);
  EXPECT_EQ(values["job"].toString(), "killed");
  // A unit out of range and a database file that is not there are both found before the page
  // starts, so they give 2 and not 1.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"curves", dir.filePath("EV007.DTB"), "--vf-units", "2"}).status, 2);
  EXPECT_EQ(
      RunTool(QUORVANE_RENDER, {"curves", dir.filePath("EV007.DTB"), "--vfcurves", dir.filePath("no.mdb")}).status, 2);
}

// Each comparison page draws both events under one heading and ends its
// recording with records of both; it needs the second event.
TEST(RenderTool, TheComparisonPagesDrawBothEvents) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString first = dir.filePath("EV007.DTB"), second = dir.filePath("EV001.DTB"), ops = dir.filePath("page.jsonl");
  struct Case {
    const char* kind;
    QStringList options;
    const char* records;  // a list of the values line holding both events' records
  } const cases[] = {
      {"compare-waves", {"--channels", "RVT"}, "blocks"},
      {"compare-fft", {"--low", "1", "--high", "100", "--hanning", "1"}, "slots"},
      {"compare-curves", {"--criterion", "0", "--curves-low", "1", "--curves-high", "250"}, "curves"},
  };
  // All three kinds share one test body; they differ in their options and in the values list that
  // tells which event a record belongs to. A new comparison page can be added as one more row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    QStringList args = {c.kind, first, "--compare", second, "--event2", "EventNumber2=4321", "--ops", ops};
    args += c.options;
    auto run = RunTool(QUORVANE_RENDER, args);
    // The cases write to the same recording, so a failed run must stop here, before the lines of
    // the case before it could be read as its own.
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<QJsonObject> lines = OpsOf(ops);
    ASSERT_FALSE(lines.empty());
    const QJsonObject values = lines.back();
    EXPECT_EQ(values["job"].toString(), "ended");
    EXPECT_TRUE(values["error"].isNull());
    // A set reduces the records to the events they name. Exactly {1, 2} is wanted: one event
    // missing fails, and so does a record without an event number, which reads as 0.
    std::set<int> events;
    for (const QJsonValue& r : values[c.records].toArray()) events.insert(r.toObject()["event"].toInt());
    EXPECT_EQ(events, (std::set<int>{1, 2}));
    // The second event's file line takes the header field given.
    bool number = false;
    // 4321 was given as EventNumber2 for this run, so finding it in a text shows that the second
    // event's heading uses the value given.
    for (const QJsonObject& op : lines) number = number || op["text"].toString().contains("4321");
    EXPECT_TRUE(number);
    // The same command without --compare is refused, since these pages have nothing to set beside
    // the first event.
    EXPECT_EQ(RunTool(QUORVANE_RENDER, {c.kind, first}).status, 2);
  }
  // The header field is a known one, but its value has to be a number and is refused with the
  // arguments.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"compare-waves", first, "--compare", second, "--event2", "PeakFreqR2=x"}).status,
            2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"compare-fft", first, "--compare", second, "--hanning", "2"}).status, 2);
}

// The second event's colours are those the Preferences set during a
// comparison; --set gives them, and the second event's spectra take them.
TEST(RenderTool, TheComparisonPageDrawsTheSecondEventInItsColours) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString first = dir.filePath("EV007.DTB"), second = dir.filePath("EV001.DTB"), ops = dir.filePath("page.jsonl");
  const QStringList page = {"compare-fft", first, "--compare", second, "--low", "1", "--high", "100", "--ops", ops};
  // The three values are 0x0000FF, 0x00FF00 and 0xFF0000, one full colour component each, which
  // makes them easy to tell from the colours the page uses by itself.
  const std::set<int> chosen = {255, 65280, 16711680};
  // Prints the page with the extra options and returns the colours of its polylines. EXPECT is
  // used inside because ASSERT returns without a value, which a lambda that returns a set does not
  // allow.
  auto colours = [&](const QStringList& extra) {
    std::set<int> seen;
    EXPECT_EQ(RunTool(QUORVANE_RENDER, page + extra).status, 0);
    for (const QJsonObject& op : OpsOf(ops))
      if (op["op"] == "polyline") seen.insert(op["color"].toInt());
    return seen;
  };
  const std::set<int> given = colours({"--set", "Colors/Radial2=255", "--set", "Colors/Vertical2=65280", "--set",
                                       "Colors/Transverse2=16711680"});
  for (int c : chosen) EXPECT_TRUE(given.count(c)) << c;
  // The same page without the settings must show none of the chosen colours; only then does
  // finding them above prove that the settings put them there.
  for (int c : colours({})) EXPECT_FALSE(chosen.count(c)) << c;
  // A colour is given as a number; a name such as red is refused.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, page + QStringList{"--set", "Colors/Radial2=red"}).status, 2);
}

TEST(RenderTool, TheResponseSpectraPageAfterTheResponseComputation) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString ops = dir.filePath("page.jsonl");
  // The response computation runs for the range of 2 to 40 hertz before the page is drawn. On the
  // preview the finished page leaves its job open.
  auto run = RunTool(QUORVANE_RENDER, {"response", dir.filePath("EV007.DTB"), "--damping", "2", "--response-low",
                                       "2", "--response-high", "40", "--device", "preview", "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<QJsonObject> lines = OpsOf(ops);
  const QJsonObject values = lines.back();
  EXPECT_EQ(values["job"].toString(), "open");
  // One slot for each of the three seismic channels; the acoustic channel has no response spectrum
  // here.
  EXPECT_EQ(values["slots"].toArray().size(), 3);
  EXPECT_GT(values["VelocityLow"].toDouble(), 0);
  bool title = false, ends = false;
  for (const QJsonObject& op : lines) {
    title = title || op["text"].toString() == "Response Spectra - Damping = 2%";
    // The upper end of the range, 40, must stand as a label of its own on the page.
    ends = ends || op["text"].toString() == "40";
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(ends);
  // An upper end of 60 is accepted as an argument, yet the page stops with error 9. The status is
  // therefore 1, and the error is read from the recording.
  run = RunTool(QUORVANE_RENDER, {"response", dir.filePath("EV007.DTB"), "--response-high", "60", "--ops", ops});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(OpsOf(ops).back()["error"].toObject()["number"].toInt(), 9);
}

TEST(RenderTool, TheDerivedWavePagesAfterTheConversionOfTheirMode) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString event = dir.filePath("EV007.DTB"), ops = dir.filePath("page.jsonl");
  // Four bands for RVTS but three calibration entries: the vector sum is drawn as a band and has
  // no calibration of its own.
  auto wave = RunTool(QUORVANE_RENDER, {"convert", event, "--mode", "3", "--channels", "RVTS", "--ops", ops});
  ASSERT_EQ(wave.status, 0) << wave.out;
  QJsonObject values = OpsOf(ops).back();
  EXPECT_EQ(values["job"].toString(), "ended");
  EXPECT_EQ(values["bands"].toArray().size(), 4);
  EXPECT_EQ(values["calibration"].toArray().size(), 3);
  EXPECT_GT(values["DisplayScale"].toDouble(), 0);
  EXPECT_EQ(values["TextBuffer"].toString().left(6), "Scale:");

  // The spectra of the acceleration wave, and its criteria page.
  auto spectra = RunTool(QUORVANE_RENDER, {"convert-fft", event, "--mode", "41", "--low", "1", "--high", "200",
                                           "--amplitude-axis", "Relative", "--ops", ops});
  ASSERT_EQ(spectra.status, 0) << spectra.out;
  values = OpsOf(ops).back();
  EXPECT_EQ(values["slots"].toArray().size(), 3);
  EXPECT_EQ(values["AnalysisPeaks"].toArray().size(), 3);
  EXPECT_GT(values["FFTSize"].toInt(), 0);
  EXPECT_GT(values["CommonPeak"].toDouble(), 0);
  // On a relative axis the first spectrum is divided by the peak common to all, so the two values
  // are the same number and may be compared exactly.
  EXPECT_EQ(values["divisors"].toArray()[0].toObject()["divisor"].toDouble(), values["CommonPeak"].toDouble());
  // Spectra below the heading need a line between the two parts; the heading printed alone,
  // further down, has none and records null.
  ASSERT_FALSE(values["SeparatorY"].isNull());
  auto curves = RunTool(QUORVANE_RENDER, {"convert-curves", event, "--mode", "32", "--criterion", "0",
                                          "--curves-low", "1", "--curves-high", "250", "--ops", ops});
  ASSERT_EQ(curves.status, 0) << curves.out;
  values = OpsOf(ops).back();
  EXPECT_EQ(values["curves"].toArray().size(), 9);
  EXPECT_LT(values["AmplitudeLow"].toDouble(), values["AmplitudeHigh"].toDouble());

  // The heading alone, its pulses flattened: the job ends with the page.
  auto heading = RunTool(QUORVANE_RENDER, {"convert-heading", event, "--mode", "42", "--whole-page", "--samples",
                                           "1:end-50..end-10=0", "--ops", ops});
  ASSERT_EQ(heading.status, 0) << heading.out;
  values = OpsOf(ops).back();
  EXPECT_EQ(values["job"].toString(), "ended");
  EXPECT_TRUE(values["SeparatorY"].isNull());
  const QJsonObject radial = values["calibration"].toArray()[0].toObject();
  EXPECT_EQ(radial["channel"].toString(), "R");
  // With its pulse flattened, the radial calibration must come out as exactly 0, which shows that
  // the overwritten samples reached the computation.
  EXPECT_EQ(radial["value"].toDouble(), 0);

  // The cancel word kills the job after the first band.
  auto cancelled = RunTool(QUORVANE_RENDER, {"convert", event, "--mode", "4", "--mode-flag", "Cancel Print", "--ops",
                                             ops});
  EXPECT_EQ(cancelled.status, 0);
  values = OpsOf(ops).back();
  EXPECT_EQ(values["job"].toString(), "killed");
  EXPECT_TRUE(values["error"].isNull());
  EXPECT_EQ(values["bands"].toArray().size(), 1);

  // Mode 31 is no mode of the wave page, and convert-fft cannot go without a mode; both are
  // refused as arguments.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"convert", event, "--mode", "31"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"convert-fft", event}).status, 2);
  // The channel and the range of --samples are checked before use: there is no channel 5, and
  // end+1 lies past the last sample.
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"convert", event, "--mode", "3", "--samples", "5:0..1=0"}).status, 2);
  EXPECT_EQ(RunTool(QUORVANE_RENDER, {"convert", event, "--mode", "3", "--samples", "1:0..end+1=0"}).status, 2);
}

TEST(RenderTool, ThePonderationPageAfterTheWeighting) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString event = dir.filePath("EV007.DTB"), ops = dir.filePath("page.jsonl");
  // The page carries two blocks of the same event, the weighted wave above and the recorded one
  // below, each with its own entry in the values line. French is asked for so that the translated
  // texts can be checked too.
  auto run = RunTool(QUORVANE_RENDER, {"ponderation", event, "--ops", ops, "--lang", "fr"});
  ASSERT_EQ(run.status, 0) << run.out;
  std::vector<QJsonObject> lines = OpsOf(ops);
  QJsonObject values = lines.back();
  EXPECT_EQ(values["job"].toString(), "ended");
  EXPECT_EQ(values["weighted"].toObject()["bands"].toArray().size(), 4);
  EXPECT_EQ(values["recorded"].toObject()["bands"].toArray().size(), 4);
  EXPECT_EQ(values["calibration"].toArray().size(), 3);
  // The separator lies below the weighted plot, y growing down the page.
  EXPECT_GT(values["SeparatorY"].toDouble(), values["weighted"].toObject()["PlotBottom"].toDouble());
  // The page's own PlotTop is that of the recorded block, the lower of the two.
  EXPECT_EQ(values["PlotTop"].toDouble(), values["recorded"].toObject()["PlotTop"].toDouble());
  EXPECT_GT(values["PonderationFreqR"].toDouble(), 0);
  bool duration = false, caption = false;
  for (const QJsonObject& op : lines) {
    duration = duration || op["text"].toString() == QStringLiteral("Durée: ");
    caption = caption || op["text"].toString() == QStringLiteral("Vibration originale");
  }
  EXPECT_TRUE(duration);
  EXPECT_TRUE(caption);
  // A weighted wave of no full scale: the error path before any trace.
  auto flat = RunTool(QUORVANE_RENDER, {"ponderation", event, "--samples", "1:0..end-0=0", "--samples",
                                        "2:0..end-0=0", "--samples", "3:0..end-0=0", "--ops", ops});
  EXPECT_EQ(flat.status, 1);
  values = OpsOf(ops).back();
  EXPECT_EQ(values["error"].toObject()["number"].toInt(), 11);
  EXPECT_EQ(values["job"].toString(), "killed");
  EXPECT_TRUE(values["weighted"].toObject()["bands"].toArray().isEmpty());
}

// The title a PDF's document information holds (a UTF-16 text).
QString PdfTitle(const QString& path) {
  // Returns an empty text when the file cannot be opened or holds no title, so a comparison with
  // the expected title then fails by itself.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const qsizetype at = bytes.indexOf("/Title (");
  if (at < 0) return {};
  // The 8 is the length of "/Title (", which puts start on the first byte of the text. The end is
  // a closing bracket followed by a newline, so a bracket inside the text does not cut it short.
  const qsizetype start = at + 8, end = bytes.indexOf(")\n", start);
  QByteArray text = bytes.mid(start, end - start);
  // UTF-16 text in a PDF opens with the bytes FE FF. Without them the bytes are taken one to a
  // character.
  if (!text.startsWith("\xfe\xff")) return QString::fromLatin1(text);
  QString out;
  // Starts after the two mark bytes and joins each pair with the high byte first: 00 45 gives
  // 0x0045, the letter E. The casts to uchar keep bytes from 0x80 up from turning negative and
  // spoiling the sum. An odd byte at the end is left out.
  for (qsizetype k = 2; k + 1 < text.size(); k += 2)
    out += QChar((static_cast<uchar>(text[k]) << 8) | static_cast<uchar>(text[k + 1]));
  return out;
}

// A printed page's job carries the event's file name and the report kind,
// a printout of many files its own title; the PDF takes it as its title.
TEST(RenderTool, APrintJobIsNamedForTheEventAndTheReport) {
  QTemporaryDir dir;
  testsupport::WriteSampleFolder(dir.path().toStdString());
  const QString standard = dir.filePath("standard.pdf"), list = dir.filePath("list.pdf");
  // The PDF must have been written before its title can be read, hence the assert on the status.
  ASSERT_EQ(RunTool(QUORVANE_RENDER, {"standard", dir.filePath("EV014.DTB"), "--pdf", standard}).status, 0);
  EXPECT_EQ(PdfTitle(standard), "EV014.DTB Standard Report");
  ASSERT_EQ(RunTool(QUORVANE_RENDER, {"filelist", dir.path(), "--mark", "EV001.DTB", "--pdf", list}).status, 0);
  // The list is not about one event, so its title carries no file name even though just one file
  // is marked.
  EXPECT_EQ(PdfTitle(list), "File List");
  // The comparison pages as the analysis window prints them: the two wave
  // forms under "Compare", the two spectra under "FFT".
  for (const auto& [kind, title] : {std::pair{"compare-waves", "EV001.DTB Compare Report"},
                                    std::pair{"compare-fft", "EV001.DTB FFT Report"}}) {
    // Each kind writes its own PDF, so a title cannot be read from the page of the other kind.
    const QString pdf = dir.filePath(QString::fromLatin1(kind) + ".pdf");
    ASSERT_EQ(RunTool(QUORVANE_RENDER,
                      {kind, dir.filePath("EV001.DTB"), "--compare", dir.filePath("EV003.DTA"), "--pdf", pdf})
                  .status,
              0)
        << kind;
    // The title takes the name of the first event alone; EV003.DTA, the one compared, does not
    // appear in it.
    EXPECT_EQ(PdfTitle(pdf), title);
  }
}

}  // namespace
}  // namespace quorvane
