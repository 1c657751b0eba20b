// The transfer function's page and data file as the checks reach them:
// quorvane-inspect transfer --tff, quorvane-render transfer and Save in
// quorvane-drive.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <tuple>
#include <utility>

#include "ToolRun.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

// Makes a ground and a response event with the inspect tool, then follows the transfer function
// through three outlets: the data file, the rendered page and Save in the drive tool. The
// fixture's two folders are new for each test, so files written by one test can't satisfy another.
// Event files and outputs share the data folder, while the other one serves as the drive tool's
// home. Expected figures follow from the tones and peaks put into the events.
struct TransferPageTools : ::testing::Test {
  QTemporaryDir data, home;
  QString Path(const char* name) { return data.filePath(name); }
  // Both events carry a 12 Hz tone on the radial channel, the ground at twice the response's
  // count, so a peak near 12 Hz is known beforehand. A failed assertion here is fatal, and the
  // test body then doesn't run.
  void SetUp() override {
    for (auto [name, channel] : {std::pair{"gnd.dtb", "R=sine:12:1500"}, std::pair{"resp.dtb", "R=sine:12:750"}})
      ASSERT_EQ(RunTool(QUORVANE_INSPECT, {"make-event", Path(name), "--rate", "1024", "--length", "3000", "--lead",
                                           "100", "--channel", channel, "--date", "2026-05-07", "--time", "09:05"})
                    .status,
                0);
  }
};

// The data file as Save writes it, whatever limits the boxes hold (typed
// with a decimal comma, without a span, without a number): its range line
// states the range its rows cover, the one the analysis computed.
TEST_F(TransferPageTools, InspectWritesTheDataFileWithTheRangeItsRowsCover) {
  // The extension is added unless the name already ends in it, in either case: B.TFF stays as it
  // is, while c.txt becomes c.txt.tff because a different extension is kept and not replaced. The
  // limits run from none through reversed ones to text that isn't a plain number.
  struct Case {
    const char* name;
    QStringList limits;
    const char* written;
  } cases[] = {
      {"Site12", {}, "Site12.tff"},
      {"B.TFF", {"--low", "10", "--high", "30"}, "B.TFF"},
      {"c.txt", {"--low", "30", "--high", "10"}, "c.txt.tff"},
      {"d", {"--low", "2,5", "--high", "40"}, "d.tff"},
      {"e", {"--low", "7,5", "--high", "30.5"}, "e.tff"},
      {"f", {"--low", "5 Hz", "--high", "30"}, "f.tff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(QUORVANE_INSPECT, QStringList{"transfer", Path("resp.dtb"), Path("gnd.dtb"), "--tff",
                                                              Path(c.name)} + c.limits);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(run.lines.size(), 1u);
    const QJsonObject o = run.lines[0];
    // keys() comes sorted, and the exact match means that an extra key, such as an error, fails
    // the case.
    EXPECT_EQ(o.keys(), QStringList({"bytes", "path", "rows"}));
    EXPECT_EQ(o["path"].toString(), Path(c.written));
    EXPECT_EQ(o["rows"].toInt(), 401);
    QFile file(Path(c.written));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(o["bytes"].toInt(), bytes.size());
    const QList<QByteArray> lines = bytes.split('\n');
    // Sixteen heading lines, 401 rows, and the empty piece that split leaves after the last
    // newline. Rows evenly spaced from 0 to 100 Hz lie 100 / 400 = 0.25 Hz apart.
    ASSERT_EQ(lines.size(), 16 + 401 + 1);
    // Splitting at the newline leaves the carriage return on each line, so the expected text has
    // to end with it.
    EXPECT_EQ(lines.at(13), "Frequency Range: 0 to 100 Hz\r");
    EXPECT_TRUE(lines.at(16).startsWith("0.0 "));
    EXPECT_TRUE(lines.at(16 + 400).startsWith("100.0 "));
  }
}

// A response of 8, 2 and 5 in/s (radial, vertical, transverse) over a
// ground of 4, 3 and 6 in/s: each amplitude line of the data file is the
// peak of the channel analysed for its event, and names it.
TEST_F(TransferPageTools, InspectWritesEachAmplitudeOnTheChannelAnalysed) {
  // Counts are a hundred times the in/s value, 800 for 8 in/s. The six peaks all differ, so a line
  // taken from the wrong channel or the wrong event shows a wrong number.
  for (auto [name, r, v, t] : {std::tuple{"q.dtb", "800", "200", "500"}, std::tuple{"p.dtb", "400", "300", "600"}}) {
    QStringList args{"make-event", Path(name), "--rate", "1024", "--length", "3000", "--lead", "100"};
    for (auto [channel, counts] : {std::pair{"R", r}, std::pair{"V", v}, std::pair{"T", t}})
      args << "--channel" << QStringLiteral("%1=sine:12:%2").arg(channel, counts) << "--peak"
           << QStringLiteral("%1=%2").arg(channel, counts);
    ASSERT_EQ(RunTool(QUORVANE_INSPECT, args).status, 0) << name;
  }
  // The inputs name the response first, but the expected lines have the ground first, as in the
  // file. For response T over ground V, p.dtb's 300 counts give 3.0000 in/s and 3 * 25.4 = 76.200,
  // and q.dtb's 500 give 5.0000 and 127.000.
  struct Case {
    const char *response, *ground;
    const char *groundLine, *responseLine;
  } cases[] = {
      {"R", "R", "4.0000        101.600       Radial", "8.0000        203.200       Radial"},
      {"V", "R", "4.0000        101.600       Radial", "2.0000        50.800        Vertical"},
      {"R", "V", "3.0000        76.200        Vertical", "8.0000        203.200       Radial"},
      {"T", "V", "3.0000        76.200        Vertical", "5.0000        127.000       Transverse"},
      {"V", "T", "6.0000        152.400       Transverse", "2.0000        50.800        Vertical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("response ") + c.response + ", ground " + c.ground);
    // The response event is the first path and the ground the second. Each case writes q.tff anew.
    const ToolRun run = RunTool(QUORVANE_INSPECT, {"transfer", Path("q.dtb"), Path("p.dtb"), "--response-channel",
                                                   c.response, "--ground-channel", c.ground, "--tff", Path("q")});
    ASSERT_EQ(run.status, 0) << run.out;
    QFile file(Path("q.tff"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 12);
    // The first 28 characters are skipped, so the comparison covers the two amplitudes, the
    // channel name and the carriage return, with the column spacing included.
    EXPECT_EQ(lines.at(6).mid(28), QByteArray(c.groundLine) + "\r");
    EXPECT_EQ(lines.at(11).mid(28), QByteArray(c.responseLine) + "\r");
  }
}

// The peaks the page states lie within its limits, whatever the analysis
// found over its own range.
TEST_F(TransferPageTools, RenderStatesThePeaksWithinThePagesLimits) {
  // The range from 15 to 40 is the telling one: the events' tone at 12 Hz lies below it, so a peak
  // carried over unchanged from the whole analysis would fail the lower bound. The other three
  // ranges contain the tone.
  const std::pair<const char*, const char*> limits[] = {{"0", "40"}, {"15", "40"}, {"0", "20"}, {"10", "30"}};
  for (const auto& [low, high] : limits) {
    SCOPED_TRACE(std::string(low) + " to " + high);
    const ToolRun run = RunTool(QUORVANE_RENDER, {"transfer", Path("resp.dtb"), Path("gnd.dtb"), "--metrics",
                                                  "synthetic", "--low", low, "--high", high});
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject v = run.lines.back();
    for (const char* key : {"GroundPeakFreq", "ResponsePeakFreq", "TransferMaxFreq"}) {
      // Both bounds are inclusive, since a peak may fall on the limit itself.
      EXPECT_GE(v[key].toDouble(), QString::fromLatin1(low).toDouble()) << key;
      EXPECT_LE(v[key].toDouble(), QString::fromLatin1(high).toDouble()) << key;
    }
  }
}

TEST_F(TransferPageTools, RenderDrawsThePageAndReportsItsPlaces) {
  const QString ops = data.filePath("page.jsonl");
  // Five bars separate six headings, so the empty ones between keep "Six" in the last place.
  ToolRun run = RunTool(QUORVANE_RENDER, {"transfer", Path("resp.dtb"), Path("gnd.dtb"), "--metrics", "synthetic",
                                          "--headings", "One|||||Six", "--ops", ops});
  ASSERT_EQ(run.status, 0) << run.out;
  QJsonObject v = run.lines.back();
  EXPECT_DOUBLE_EQ(v["x_c"].toDouble(), 6120);
  EXPECT_DOUBLE_EQ(v["x_L"].toDouble(), 820);
  EXPECT_DOUBLE_EQ(v["y_0"].toDouble(), 1800 + 42.5 + 6 * 336);  // from clear of the frame's top line
  // An exact comparison works because 12 Hz falls on a row of the 0.25 Hz spacing, the 48th step
  // from 0.
  EXPECT_EQ(v["GroundPeakFreq"].toDouble(), 12.0);
  // Without --low and --high the page spans 0 to 40 Hz, narrower than the 0 to 100 Hz of the data
  // file.
  EXPECT_EQ(v["TransferLowFreq"].toInt(), 0);
  EXPECT_EQ(v["TransferHighFreq"].toInt(), 40);
  EXPECT_EQ(v["job"].toString(), "ended");
  EXPECT_TRUE(v["error"].isNull());

  // A limit box without a number ends the page through its error path.
  run = RunTool(QUORVANE_RENDER, {"transfer", Path("resp.dtb"), Path("gnd.dtb"), "--high", "x", "--ops", ops});
  EXPECT_EQ(run.status, 1) << run.out;
  // The values line still comes last after the failure, with the job "killed" where a finished
  // page has "ended". The data file, by contrast, is written even with "5 Hz" as a limit.
  v = run.lines.back();
  EXPECT_EQ(v["job"].toString(), "killed");
  EXPECT_EQ(v["error"].toObject()["number"].toInt(), 13);
}

TEST_F(TransferPageTools, DriveSavesTheDataFileAndOffersToOpenIt) {
  const std::string saved = data.filePath("Site12").toStdString();
  // Replies are queued ahead of the click that uses them: the first answers the save dialog, the
  // next the question about viewing. The second save names the file with its extension and so
  // reaches the same Site12.tff. The third is cancelled at the dialog and needs no second reply.
  const std::string script = "menu Menu_Analysis_Transfer\nopen-folder " + data.path().toStdString() +
                             "\ndblclick File1 1\ncheck Option_Ground 1\ndblclick File1 0\nclick Command_Analyze\n"
                             "reply save:" + saved + "\nreply no\nclick Command_Save\n"
                             "reply save:" + saved + ".tff\nreply yes\nclick Command_Save\n"
                             "reply cancel\nclick Command_Save\n";
  const ToolRun run = RunTool(QUORVANE_DRIVE, {"--home", home.path(), "--script", "-"}, script);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(QFileInfo::exists(Path("Site12.tff")));
  const auto messages = run.With("message");
  // Three clicks on Save give two messages, because the cancelled one stores nothing and asks
  // nothing.
  ASSERT_EQ(messages.size(), 2u) << run.out;
  EXPECT_EQ(messages[0]["text"].toString(),
            "The file is stored as " + Path("Site12.tff") + ".  Do you want to view it?");
  EXPECT_EQ(messages[0]["reply"].toString(), "no");
  const auto opened = run.With("desktop");
  // Only the save answered with yes hands the file to the desktop.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["args"].toArray().at(0).toString(), Path("Site12.tff"));
}

}  // namespace
}  // namespace quorvane
