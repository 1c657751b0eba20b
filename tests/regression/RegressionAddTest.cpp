// Add Selected Files to Database: the record one event header gives, and the
// whole command on marked files of a folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/widgets/MessageSink.h"
#include "OlderDatabase.h"
#include "regression/RegressionAdd.h"
#include "regression/RegressionFile.h"
#include "shell/Recordsets.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::regression {
namespace {

TEST(RecordOfEvent, ConvertsAndRoundsAsStored) {
  struct Case {
    const char* name;
    std::array<int, 4> counts;  // acoustic, radial, vertical, transverse
    float scale, vectorSum;
    bool metric;
    double peak, radial, vertical, transverse, vs, air;
  } cases[] = {
      {"U.S.", {123, 1000, 400, 250}, 0.5f, 1100, false, 5.0, 5.0, 2.0, 1.25, 5.5, 1.23},
      {"metric", {123, 1000, 400, 250}, 0.5f, 1100, true, 127.0, 127.0, 50.8, 31.75, 139.7, 1.23},
      // The peak is the largest channel; values round to their decimals.
      {"U.S. rounded", {5, 7, 333, 1}, 0.125f, 334, false, 0.4163, 0.0088, 0.4163, 0.0013, 0.4175, 0.05},
      {"metric rounded", {5, 7, 333, 1}, 0.125f, 334, true, 10.573, 0.222, 10.573, 0.032, 10.605, 0.05},
  };
  for (const Case& c : cases) {
    EventHeaderValues h;
    h.PeakCounts = c.counts;
    h.SeismicScale = c.scale;
    h.VectorSumPeak = c.vectorSum;
    h.year = 2026;
    h.month = 3;
    h.day = 7;
    h.hour = 9;
    h.minute = 5;
    const EventRecord r = RecordOfEvent(h, c.metric);
    // The comparison allows just a few units in the last place, so a value that was converted but
    // not rounded fails.
    EXPECT_DOUBLE_EQ(r.PeakVelocity, c.peak) << c.name;
    EXPECT_DOUBLE_EQ(r.RadialPPV, c.radial) << c.name;
    EXPECT_DOUBLE_EQ(r.VerticalPPV, c.vertical) << c.name;
    EXPECT_DOUBLE_EQ(r.TransversePPV, c.transverse) << c.name;
    EXPECT_DOUBLE_EQ(r.VectorSum, c.vs) << c.name;
    EXPECT_DOUBLE_EQ(r.Airblast, c.air) << c.name;
    EXPECT_EQ(r.ShotDate, QDate(2026, 3, 7)) << c.name;
    EXPECT_EQ(r.ShotTime, QTime(9, 5)) << c.name;
  }
}

// A folder of event files and a database, with the command's answers queued.
struct AddFixture : ::testing::Test {
  // Declared first and therefore destroyed last: the workspace and any database it still holds are
  // gone before the folder is removed.
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  QString db;

  void SetUp() override {
    ws.messages = sink;
    ws.CurrentFolder = dir.path() + QLatin1Char('/');
    db = dir.filePath(QStringLiteral("site.reg"));
    CreateRegressionDatabase(db);
  }
  // An event whose header holds the given peaks at gain 0.5, acoustic bits 123.
  void WriteEvent(const QString& name, int radial, int vertical, int transverse, int minute) {
    testsupport::SynthOptions o;
    o.minute = minute;
    testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
    // The gain sits above the acoustic bits in one word. With this gain a peak of 1000 becomes 5.0
    // in U.S. units and 127.0 in metric ones.
    spec.header.gainAndAcoustic = static_cast<uint16_t>((1 << testsupport::kGainShift) | 123);
    spec.header.flags = 0;
    spec.header.peakR = static_cast<uint16_t>(radial);
    spec.header.peakV = static_cast<uint16_t>(vertical);
    spec.header.peakT = static_cast<uint16_t>(transverse);
    spec.comments.reset();
    Write(name, testsupport::WriteBinaryEvent(spec));
  }
  void Write(const QString& name, const std::string& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  std::vector<float> Radials() {
    std::vector<float> out;
    // Opens the file that db names at the time of the call, so a test that switches to another
    // database reads the new one. Values come back in record order.
    auto rs = shell::Recordset::Open(shell::Database::Open(db), kDataTable);
    for (; !rs->Eof(); rs->MoveNext()) out.push_back(rs->Field(QStringLiteral("Radial PPV")).toFloat());
    return out;
  }
  std::vector<QString> Kinds() const {
    std::vector<QString> out;
    for (const auto& e : sink->Log()) out.push_back(e.kind);
    return out;
  }
};

TEST_F(AddFixture, AddsTheMarkedEventsInListOrderAndSkipsBarGraphs) {
  WriteEvent(QStringLiteral("ev001.dtb"), 1000, 400, 250, 5);
  WriteEvent(QStringLiteral("EV002.DTB"), 200, 100, 50, 6);
  WriteEvent(QStringLiteral("EV003.DTB"), 600, 100, 50, 7);
  Write(QStringLiteral("SITE.BAR"), "not an event");
  // Two files apart in the list, one by another letter case than on disk.
  ws.MarkedFiles = {QStringLiteral("EV003.DTB"), QStringLiteral("SITE.BAR"), QStringLiteral("EV001.DTB"), QString()};
  // Replies are used in the order in which the command asks: first the units, where "yes" means
  // U.S. and "no" metric, then the database to open.
  sink->Queue({QStringLiteral("yes"), QStringLiteral("open:") + db});
  const AddOutcome outcome = AddSelectedFilesToDatabase(ws, nullptr);
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.added, 2);
  // 600 and 1000 counts give 3.0 and 5.0, in the order of the marks and not of the names.
  EXPECT_EQ(Radials(), (std::vector<float>{3.0f, 5.0f}));
  auto rs = shell::Recordset::Open(shell::Database::Open(db), kDataTable);
  rs->MoveLast();
  EXPECT_FLOAT_EQ(rs->Field(QStringLiteral("Peak Velocity")).toFloat(), 5.0f);
  EXPECT_FLOAT_EQ(rs->Field(QStringLiteral("Transverse PPV")).toFloat(), 1.25f);
  // An acoustic count of 123 makes 1.23 in the record test above, so the bits in the file's header
  // are not yet the count itself.
  EXPECT_FLOAT_EQ(rs->Field(QStringLiteral("Airblast")).toFloat(), 2.46f);
  EXPECT_EQ(rs->Field(QStringLiteral("Shot Time")).toDateTime().time(), QTime(9, 5));
  // An event header has no values for these fields, and they must stay null instead of becoming 0
  // or an empty text.
  for (const char* empty : {"Shot Number", "Station", "Total Charge", "Charge Size", "Distance", "Comments"})
    EXPECT_FALSE(rs->Field(QString::fromLatin1(empty)).isValid()) << empty;
  EXPECT_EQ(ws.regression.RegressionDatabasePath, db);
}

TEST_F(AddFixture, AnUnreadableHeaderAddsNothingAndTheRunGoesOn) {
  WriteEvent(QStringLiteral("EV001.DTB"), 1000, 400, 250, 5);
  // Far too short to hold a header. It is marked first, so the record added after it proves that
  // the run went on.
  Write(QStringLiteral("EV002.DTB"), "#00");
  ws.MarkedFiles = {QStringLiteral("EV002.DTB"), QStringLiteral("EV001.DTB")};
  sink->Queue({QStringLiteral("no"), QStringLiteral("open:") + db});
  const AddOutcome outcome = AddSelectedFilesToDatabase(ws, nullptr);
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.added, 1);
  // Metric was chosen, so the radial peak is 5.0 x 25.4 = 127.0.
  EXPECT_EQ(Radials(), (std::vector<float>{127.0f}));
  ASSERT_EQ(sink->Log().size(), 3u);  // the units, the box, the unreadable file
  EXPECT_NE(sink->Log()[2].error, 0);
  EXPECT_TRUE(sink->Log()[2].text.contains(QStringLiteral("EV002.DTB")));
}

TEST_F(AddFixture, EndsWithoutChangesWhereTheUserStops) {
  WriteEvent(QStringLiteral("EV001.DTB"), 1000, 400, 250, 5);
  ws.MarkedFiles = {QStringLiteral("EV001.DTB")};
  // An older file: "Data" without "Total Charge".
  const QString older = dir.filePath(QStringLiteral("older.reg"));
  ASSERT_TRUE(CreateOlderDatabase(older));
  // The bytes of both files are kept so that the cases can show that stopping early writes
  // nothing, not even to a database that was opened.
  const QByteArray olderBytes = Bytes(older);
  const QByteArray dbBytes = Bytes(db);
  const QString missing = dir.filePath(QStringLiteral("missing.reg"));
  struct Case {
    const char* name;
    QStringList replies;
    std::vector<QString> kinds;
    int error;
  } cases[] = {
      {"cancel at the units", {QStringLiteral("cancel")}, {QStringLiteral("message")}, 0},
      {"cancelled box", {QStringLiteral("yes"), QStringLiteral("cancel")}, {QStringLiteral("message"), QStringLiteral("open")}, 0},
      {"declined upgrade", {QStringLiteral("no"), QStringLiteral("open:") + older, QStringLiteral("no")},
       {QStringLiteral("message"), QStringLiteral("open"), QStringLiteral("message")}, 0},
      {"missing file", {QStringLiteral("yes"), QStringLiteral("open:") + missing},
       {QStringLiteral("message"), QStringLiteral("open"), QStringLiteral("message")}, 3024},
  };
  for (const Case& c : cases) {
    sink->ClearLog();
    sink->Queue(c.replies);
    const AddOutcome outcome = AddSelectedFilesToDatabase(ws, nullptr);
    EXPECT_FALSE(outcome.done) << c.name;
    EXPECT_EQ(Kinds(), c.kinds) << c.name;
    EXPECT_EQ(sink->Log().back().error, c.error) << c.name;
    EXPECT_EQ(Bytes(older), olderBytes) << c.name;
    EXPECT_EQ(Bytes(db), dbBytes) << c.name;
    // Opening a database that does not exist must report it and not create an empty file in its
    // place.
    EXPECT_FALSE(QFile::exists(missing)) << c.name;
  }

  // Yes to the upgrade: the field is appended last and the records are metric.
  sink->Queue({QStringLiteral("no"), QStringLiteral("open:") + older, QStringLiteral("yes")});
  // Whatever the cases above left open is released, so the upgrade starts without an earlier hold
  // on a database.
  ws.SharedRecordset.reset();
  ws.SharedDatabase.reset();
  const AddOutcome outcome = AddSelectedFilesToDatabase(ws, nullptr);
  EXPECT_TRUE(outcome.done);
  auto d = shell::Database::Open(older);
  EXPECT_EQ(d->Fields(kDataTable).back().name, kTotalCharge);
  auto rs = shell::Recordset::Open(d, kDataTable);
  // The older file already has one record, so the new one is found at the end: 400 x 0.5 / 100 x
  // 25.4 = 50.8.
  rs->MoveLast();
  EXPECT_FLOAT_EQ(rs->Field(QStringLiteral("Vertical PPV")).toFloat(), 50.8f);
}

// A calibration record holds the calibration pulse, not a blast: Add leaves
// it out and one message after the run names every one left out; the
// blasts marked around it are added.
TEST_F(AddFixture, CalibrationRecordsAreLeftOutAndNamed) {
  const std::string folder = dir.path().toStdString();
  testsupport::WriteSampleFolder(folder);
  testsupport::WriteCalibrationRecordCutInItsTrailer(folder, "CALCUT.DTB");
  // The names left out are expected in the order of the marks and in capitals, even when marked in
  // small letters. The marks put EV001 before, after and between calibration records.
  struct Case {
    QStringList marked;
    QStringList left;
  } cases[] = {
      {{"EV006.DTB", "EV001.DTB"}, {"EV006.DTB"}},
      {{"EV001.DTB", "EV011.DTE"}, {"EV011.DTE"}},
      {{"ev015.dtb", "EV001.DTB"}, {"EV015.DTB"}},
      {{"CALCUT.DTB", "EV001.DTB"}, {"CALCUT.DTB"}},
      {{"EV006.DTB", "EV001.DTB", "EV011.DTE", "EV015.DTB", "CALCUT.DTB"},
       {"EV006.DTB", "EV011.DTE", "EV015.DTB", "CALCUT.DTB"}},
  };
  int databases = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked.join(QLatin1Char(',')).toStdString());
    // A new database for each case, since the record count below would otherwise include those of
    // earlier cases.
    db = dir.filePath(QStringLiteral("calibrations%1.reg").arg(++databases));
    CreateRegressionDatabase(db);
    sink->ClearLog();
    ws.MarkedFiles = c.marked;
    sink->Queue({QStringLiteral("yes"), QStringLiteral("open:") + db});
    const AddOutcome outcome = AddSelectedFilesToDatabase(ws, nullptr);
    // Leaving records out does not make the run a failure.
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.added, 1);
    EXPECT_EQ(outcome.left, c.left);
    // EV001's record alone.
    EXPECT_EQ(Radials().size(), 1u);
    ASSERT_EQ(sink->Log().size(), 3u);  // the units, the box, the calibration records
    EXPECT_EQ(sink->Log()[2].number, kTextCalibrationRecordsLeft);
    EXPECT_EQ(sink->Log()[2].text, ws.Text(kTextCalibrationRecordsLeft).arg(c.left.join(QStringLiteral(", "))));
  }
}

}  // namespace
}  // namespace quorvane::regression
