// Downloads over a real serial port from the simulated seismograph: the
// files read back as the events the unit holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "eventfile/EventReader.h"
#include "instrument/GuidedDownload.h"
#include "instrument/PtyRig.h"
#include "support/SampleEvents.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;

// The rig, at 38400 bit/s unless told, with a download folder of its own.
struct Rig : PtyRig {
  explicit Rig(ts::UnitConfig config, int32_t baud = 38400) : PtyRig(std::move(config), baud) {
    settings.ContactChecks = {1, 0, 0, 0, 0};
    dir = FreshTestFolder("qv_ptydl_");
  }
  ~Rig() { fs::remove_all(dir); }
  std::unique_ptr<Link> MakeInFolder() {
    auto link = std::make_unique<Link>(line, clock, ui, strings, settings);
    link->state.DownloadDirectory = dir.string() + "/";
    link->window.Code = "SIM";
    return link;
  }
  // No temporary or partial files are left behind.
  bool OnlyFiles(const std::set<std::string>& names) const {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().string());
    return found == names;
  }

  fs::path dir;
};

ts::EventFileSpec Event(int n, int recordLength = 300) {
  ts::SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.recordLength = recordLength;
  o.serial = 1234;
  return ts::MakeBlastEvent(o);
}

eventfile::EventWorkspace Read(const fs::path& path, const StringTable& strings) {
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = path.string();
  ws.Current.CurrentFileName = path.filename().string();
  ws.Status.ModeFlag = eventfile::kModeNoProgress;
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  eventfile::ReadEvent(ws, env);
  return ws;
}

// The samples of a downloaded file are the samples the unit recorded.
void ExpectSameSamples(const fs::path& path, const ts::EventFileSpec& spec, const StringTable& strings) {
  const eventfile::EventWorkspace ws = Read(path, strings);
  ASSERT_EQ(ws.Status.TextBuffer, "") << path;
  const auto scaled = ts::ScaledRows(spec.wave, ts::AcousticRangeOf(spec.header, true));
  const auto& data = ws.Current.EventData;
  ASSERT_EQ(data.Bound(), spec.wave.sampleBound) << path;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= spec.wave.sampleBound; ++i)
      ASSERT_EQ(data(c, i), scaled[static_cast<size_t>(c)][static_cast<size_t>(i)]) << path << " channel " << c << " sample " << i;
}

TEST(PtyDownload, ARangeOfFiveEventsReadsBackSampleForSample) {
  ts::UnitConfig config;
  config.lastRecord = 5;
  for (int n = 1; n <= 5; ++n) config.events[n] = Event(n);
  Rig rig(config);
  auto link = rig.MakeInFolder();
  link->window.EventStart = "1";
  link->window.EventEnd = "5";
  link->DownLoadRange();
  ASSERT_TRUE(rig.ui.Shown("Process Finished."));
  EXPECT_TRUE(link->RecordsFailed.empty());
  EXPECT_TRUE(link->Succeeded);
  std::set<std::string> names;
  for (int n = 1; n <= 5; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SIM@@%03d.dtb", n);
    names.insert(name);
    ExpectSameSamples(rig.dir / name, config.events[n], rig.strings);
  }
  EXPECT_TRUE(rig.OnlyFiles(names));
  EXPECT_TRUE(rig.EventuallyInRunMode());
}

TEST(PtyDownload, AMemoryImageOfTwelveBlocksIsCutIntoEventFiles) {
  ts::UnitConfig config;
  // Enough long events to fill the data pages of 12 blocks.
  const int count = 48;
  for (int n = 0; n < count; ++n) config.events[n] = Event(n + 1, 2048);
  config.lastRecord = count - 1;
  Rig rig(config);
  auto link = rig.MakeInFolder();
  rig.ui.answers = {LinkUi::Answer::No};  // keep the image
  link->DownloadAll();
  ASSERT_TRUE(rig.ui.Shown("Process Finished."));
  int lines = 0;
  for (const std::string& l : rig.ui.lines)
    if (l.find("Bytes Downloaded") != std::string::npos) ++lines;
  const size_t blocks = (rig.unit.Image().bytes.size() - 16399) / 16384 + 1;
  EXPECT_EQ(blocks, 12u);
  EXPECT_EQ(lines, static_cast<int>(blocks) + 2);  // the header text, the blocks and the end mark
  EXPECT_EQ(link->FilesWritten.size(), static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SIM@@%03d.dtb", n);
    ExpectSameSamples(rig.dir / name, config.events[n], rig.strings);
  }
  EXPECT_TRUE(fs::exists(rig.dir / "SIM@@.dum"));
  EXPECT_TRUE(rig.EventuallyInRunMode());
}

// A record that the unit's memory holds round the end of its circular area
// comes out whole from the image, although the image file ends with the
// reply that carried the end mark.
TEST(PtyDownload, AWrappedRecordSurvivesTheWholeMemoryDownload) {
  for (auto where : {ts::ImageWrap::DataCrossesEnd, ts::ImageWrap::MarkBeforeArea}) {
    SCOPED_TRACE(static_cast<int>(where));
    ts::UnitConfig config;
    config.events[0] = Event(1, 400);
    config.wrapEvent = where;
    config.lastRecord = 0;
    Rig rig(config);
    auto link = rig.MakeInFolder();
    rig.ui.answers = {LinkUi::Answer::No};  // keep the image
    link->DownloadAll();
    ASSERT_TRUE(rig.ui.Shown("Process Finished."));
    ExpectSameSamples(rig.dir / "SIM@@000.dtb", config.events[0], rig.strings);
    EXPECT_EQ(ReadAll(rig.dir / "SIM@@.dum"), rig.unit.Image().bytes + std::string(50, '\0'))
        << "the image file holds what the unit sent";
    EXPECT_TRUE(rig.EventuallyInRunMode());
  }
}

TEST(PtyDownload, ARecordCutShortIsFetchedAgain) {
  ts::UnitConfig config;
  config.lastRecord = 2;
  for (int n = 1; n <= 2; ++n) config.events[n] = Event(n);
  config.cutRecordOnce = true;
  Rig rig(config);
  auto link = rig.MakeInFolder();
  link->window.EventStart = "1";
  link->window.EventEnd = "2";
  link->DownLoadRange();
  const std::string sent = rig.unit.Received();
  for (const char* command : {"001 YD\r", "002 YD\r"}) {
    size_t count = 0;
    for (size_t p = sent.find(command); p != std::string::npos; p = sent.find(command, p + 1)) ++count;
    EXPECT_EQ(count, 2u) << command;
  }
  ExpectSameSamples(rig.dir / "SIM@@001.dtb", config.events[1], rig.strings);
  ExpectSameSamples(rig.dir / "SIM@@002.dtb", config.events[2], rig.strings);
  EXPECT_FALSE(rig.ui.Shown("Download failed."));
}

TEST(PtyDownload, AUnitThatStopsMidRecordLeavesNoPartialFile) {
  ts::UnitConfig config;
  config.lastRecord = 3;
  for (int n = 1; n <= 3; ++n) config.events[n] = Event(n);
  Rig probe(config);
  // Record 1 whole, then silence half-way through record 2.
  const auto first = probe.MakeInFolder();
  first->window.EventStart = first->window.EventEnd = "1";
  first->DownLoadRange();
  const auto size1 = fs::file_size(probe.dir / "SIM@@001.dtb");
  config.stopAfterBytes = static_cast<size_t>(size1) + 200;
  Rig rig(config);
  auto link = rig.MakeInFolder();
  link->window.EventStart = "1";
  link->window.EventEnd = "3";
  link->DownLoadRange();
  ExpectSameSamples(rig.dir / "SIM@@001.dtb", config.events[1], rig.strings);
  EXPECT_TRUE(rig.OnlyFiles({"SIM@@001.dtb"}));
  EXPECT_TRUE(rig.ui.Shown("Download failed."));
  // The unit fell silent for good: the run ends at record 2, and record 3,
  // about which the unit never said a word, is not listed.
  EXPECT_EQ(link->RecordsFailed, (std::vector<int>{2}));
  EXPECT_FALSE(link->Succeeded);
  const bool told = std::any_of(rig.ui.lines.begin(), rig.ui.lines.end(), [](const std::string& l) {
    return l.rfind("Record 002 was not saved", 0) == 0;
  });
  EXPECT_TRUE(told);
  const std::string silent =
      "The seismograph on " + rig.unit.DevicePath() + " stopped answering during record 002; the download ended.";
  EXPECT_TRUE(rig.ui.Shown(silent));
  EXPECT_EQ(rig.ui.messages, std::vector<std::string>{silent});
  EXPECT_EQ(rig.unit.Received().find("003 Y"), std::string::npos) << "record 3 was never asked for";
}

// Downloads against the line's own pace: the unit carries each byte in its
// time at the speed the program set, and the reads end on the replies' own
// ends. Each file holds the record the unit sent, byte for byte, with its
// trailer, whatever the number of records and the speed.
class PacedRange : public ::testing::TestWithParam<std::tuple<int, int32_t>> {};

TEST_P(PacedRange, EachFileHoldsItsRecordByteForByte) {
  const auto [count, baud] = GetParam();
  // Records 1 up to `count`, the whole memory wrapping round to record 0.
  std::vector<int> numbers;
  for (int k = 1; k <= count; ++k) numbers.push_back(k % 341);
  ts::UnitConfig config;
  config.paced = true;
  config.lastRecord = static_cast<uint16_t>(numbers.back());
  // Records of every byte value, short enough that a whole memory crosses
  // the line at 9600 bit/s in well under a minute; record 0 the unit keeps
  // only as an event.
  config.records.resize(340);
  for (int n : numbers) {
    if (n == 0) {
      config.events[0] = Event(1, 72);
      continue;
    }
    char head[8];
    std::snprintf(head, sizeof head, "#%03d", n);
    std::string record = std::string(head) + "\r\n";
    for (int i = 0; i < 30; ++i) record.push_back(static_cast<char>((i * 37 + n * 11) & 0xFF));
    config.records[static_cast<size_t>(n - 1)] = record;
  }
  Rig rig(config, baud);
  rig.settings.ComDelay = 0.5f;  // the shipped silence
  auto link = rig.MakeInFolder();
  link->window.EventStart = "1";
  link->window.EventEnd = std::to_string(numbers.back());
  link->DownLoadRange();
  ASSERT_TRUE(rig.ui.Shown("Process Finished."));
  EXPECT_EQ(link->RecordsFailed, std::vector<int>{});
  ASSERT_EQ(link->FilesWritten.size(), static_cast<size_t>(count));
  for (int n : numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "SIM@@%03d.dtb", n);
    EXPECT_EQ(ReadAll(rig.dir / name), rig.unit.Record(n) + "\r\n#CalDate\r\n") << name;
  }
  const std::string sent = rig.unit.Received();
  size_t requests = 0;
  for (size_t p = sent.find(" YD\r"); p != std::string::npos; p = sent.find(" YD\r", p + 1)) ++requests;
  EXPECT_EQ(requests, static_cast<size_t>(count)) << "one request per record";
  EXPECT_TRUE(rig.EventuallyInRunMode());
}

INSTANTIATE_TEST_SUITE_P(RecordsAndSpeeds, PacedRange,
                         ::testing::Combine(::testing::Values(1, 20, 341), ::testing::Values(38400, 9600)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "At" + std::to_string(std::get<1>(info.param));
                         });

// A unit that stops for a moment in the middle of each record, for less than
// the silence, still gives one whole record per request.
TEST(PtyDownload, APauseInTheMiddleOfARecordIsNoEnd) {
  ts::UnitConfig config;
  config.lastRecord = 3;
  for (int n = 1; n <= 3; ++n) config.events[n] = Event(n);
  config.pauseMidRecord = std::chrono::milliseconds(100);
  Rig rig(config);
  rig.settings.ComDelay = 1.0f;
  auto link = rig.MakeInFolder();
  link->window.EventStart = "1";
  link->window.EventEnd = "3";
  link->DownLoadRange();
  ASSERT_TRUE(rig.ui.Shown("Process Finished."));
  EXPECT_TRUE(link->Succeeded);
  for (int n = 1; n <= 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SIM@@%03d.dtb", n);
    EXPECT_EQ(ReadAll(rig.dir / name), rig.unit.Record(n) + "\r\n#CalDate\r\n") << name;
  }
  const std::string sent = rig.unit.Received();
  for (const char* command : {"001 YD\r", "002 YD\r", "003 YD\r"})
    EXPECT_EQ(sent.find(command), sent.rfind(command)) << command << " was sent once";
}

// The guided download against the line's own pace: the finder lists the
// unit's ten records and Download All saves each as the unit sent it.
TEST(PtyDownload, TheGuidedDownloadAtTheLinesPace) {
  struct QuietGuidedUi : GuidedUi {
    void Status(const std::string&) override {}
    void Message(const std::string& text) override { messages.push_back(text); }
    bool Ask(const std::string&) override { return true; }
    std::vector<std::string> messages;
  };
  ts::UnitConfig config;
  config.paced = true;
  config.lastRecord = 10;
  for (int n = 1; n <= 10; ++n) config.events[n] = Event(n, 72);
  Rig rig(config);
  QuietGuidedUi ui;
  GuidedDownload guided(rig.line, rig.clock, ui, rig.strings, rig.settings);
  guided.settings.ComDelay = 0.5f;  // the shipped silence
  ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed) << (ui.messages.empty() ? "" : ui.messages.back());
  ASSERT_EQ(guided.Rows.size(), 10u);
  const DownloadReport report = guided.DownloadAll(rig.dir.string());
  EXPECT_TRUE(report.NotSavedRecords.empty());
  ASSERT_EQ(report.Written.size(), 10u);
  for (const std::string& path : report.Written) {
    const int n = std::stoi(path.substr(path.size() - 7, 3));
    EXPECT_EQ(ReadAll(path), rig.unit.Record(n) + "\r\n#CalDate" + guided.identity.InstCalDate + "\r\n") << path;
  }
  EXPECT_TRUE(rig.EventuallyInRunMode());
}

TEST(PtyDownload, TheOlderModelsKeystrokeDownload) {
  ts::UnitConfig config;
  config.keystrokeModel = true;
  config.lastRecord = 3;
  for (int n = 1; n <= 3; ++n) config.events[n] = Event(n);
  Rig rig(config);
  rig.settings.InstType = 0;
  auto link = rig.MakeInFolder();
  link->window.EventStart = "1";
  link->window.EventEnd = "3";
  link->DownLoadRange();
  ASSERT_TRUE(rig.ui.Shown("Process Finished."));
  for (int n = 1; n <= 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SIM@@%03d.dta", n);
    ExpectSameSamples(rig.dir / name, config.events[n], rig.strings);
  }
  EXPECT_FALSE(rig.ui.Shown("Decompression of event failed."));

  // From the most recent record back to the end of memory.
  rig.ui.lines.clear();
  link->DownLoadLast();
  EXPECT_TRUE(rig.ui.Shown("End of memory."));
}

}  // namespace
}  // namespace quorvane::instrument
