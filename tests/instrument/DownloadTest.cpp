// Record downloads on a scripted line: the record check, the record download
// and its files byte for byte, the runs over a range, back from the most
// recent record and over the memory image, and the older model's keystrokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "eventfile/EventReader.h"
#include "instrument/LinkTestSupport.h"
#include "support/RecordCuts.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/TroubledFolder.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;

std::string Three(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

// A unit that holds records and answers the download commands.
struct RecordUnit {
  std::map<int, std::string> records;  // record text from "#" on
  std::string mode = "REC";
  int mostRecent = 5;
  bool commandMode = false;
  // Replies to the n-th "YD" of any record (0-based), when given.
  std::map<int, std::string> ydOverride;
  int ydCount = 0;
  std::optional<std::string> seReply;
  std::string xdReply;
  std::vector<std::string> blocks;  // answered one per CR after "XD"
  size_t nextBlock = 0;
  bool dumping = false;

  std::string operator()(const std::string& w) {
    if (w == "\x01") return std::string("\xA5\x5A", 2);
    if (w == "^") {
      commandMode = true;
      return {};
    }
    if (w == "\r") {
      if (dumping) return nextBlock < blocks.size() ? blocks[nextBlock++] : std::string();
      return commandMode ? std::string() : mode + " 12";
    }
    if (!commandMode) return {};
    const std::string line = w.substr(0, w.size() - 1);
    if (line == "GO") {
      commandMode = false;
      return {};
    }
    if (line == "HEX") return {};
    if (line == "B604 1 DUMP") return line + "\r\nB604  04 D2\r\n";
    if (line == "SE") return seReply ? "SE" + *seReply : "SE #" + std::string(1, '\0') + char(mostRecent) + "\r";
    if (line == "XD") {
      dumping = true;
      return xdReply;
    }
    if (line.size() == 6 && line.substr(3) == " YC") {
      const int n = std::stoi(line.substr(0, 3));
      auto it = records.find(n);
      if (it == records.end()) return line + " 0000 0000\r\n";
      char len[8];
      std::snprintf(len, sizeof len, "%04X", static_cast<unsigned>(it->second.size() - 3));
      return line + " " + len + " " + Three(n) + "\r\n";
    }
    if (line.size() == 6 && line.substr(3) == " YD") {
      const int n = std::stoi(line.substr(0, 3));
      auto o = ydOverride.find(ydCount++);
      if (o != ydOverride.end()) return o->second;
      auto it = records.find(n);
      if (it == records.end()) return line + " NO EVENT\r\n";
      return line + " " + it->second + "\r";
    }
    return line + " ?\r\n";
  }
};

class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("qv_download_");
    line.respond = [this](const std::string& w) { return unit(w); };
    settings.ComDelay = 0.5f;
    settings.ContactChecks = {1, 0, 0, 0, 0};
  }
  void TearDown() override { fs::remove_all(dir); }
  std::unique_ptr<Link> Make() {
    auto link = std::make_unique<Link>(line, clock, ui, strings, settings);
    link->state.DownloadDirectory = dir.string() + "/";
    link->state.OperatingMode = "Waveform";
    link->state.FileCode = "SN1234";
    link->CalibrationDate = "12/31/2005";
    return link;
  }
  std::vector<std::string> Commands(std::string_view suffix) const {
    std::vector<std::string> out;
    for (const auto& w : line.writes)
      if (w.size() >= suffix.size() && w.compare(w.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(w);
    return out;
  }

  fs::path dir;
  FakeClock clock;
  ScriptedLine line{clock};
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  RecordUnit unit;
};

// A waveform record as the unit keeps it (binary bytes, high values included).
std::string Record(int n, size_t bodyBytes = 300) {
  std::string r = "#" + Three(n) + "\r\n";
  for (size_t i = 0; i < bodyBytes; ++i) r.push_back(static_cast<char>((i * 37 + n) & 0xFF));
  return r;
}

// A wave-form record as a unit sends it: a blast event with its heading
// block, stored as the unit's memory holds it.
std::string UnitRecord(int n, std::array<std::string, 6> headings = {"North wall", "", "Shot 12", "", "", ""}) {
  ts::SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.recordLength = 256;
  o.serial = 1234;
  ts::UnitConfig config;
  config.events[n] = ts::MakeBlastEvent(o);
  config.events[n].comments = headings;
  return ts::UnitRecords(config).at(n);
}

std::string BarRecord(int n, int bars = 20) { return ts::MakeUnitBarRecord(n, bars); }

TEST_F(DownloadFixture, RecordCheckReplies) {
  auto link = Make();
  link->session.RecordNumber = 7;
  link->state.RecordSize = 99;
  struct Case {
    std::string reply;
    int32_t size;
    bool available;
    std::string textBuffer;
    int checks;
  };
  const Case cases[] = {
      {"007 YC 0000 0000\r\n", 99, false, "", 1},
      {"007 YC 0A3C 0001", 2620, true, "", 1},
      // A late answer to the check of another record is none of this one's.
      {"006 YC 0A3C 0006\r\n007 YC 0100 0007\r\n", 256, true, "", 1},
      {"006 YC 0A3C 0006\r\n", 99, false, "Quit", 3},
      {"", 99, false, "Quit", 3},
  };
  for (const Case& c : cases) {
    line.writes.clear();
    ui.lines.clear();
    line.respond = [&](const std::string&) { return c.reply; };
    link->Check_Event();
    EXPECT_EQ(link->state.RecordSize, c.size) << c.reply;
    EXPECT_EQ(ui.Shown("Record available."), c.available) << c.reply;
    EXPECT_EQ(link->TextBuffer, c.textBuffer) << c.reply;
    EXPECT_EQ(static_cast<int>(Commands("007 YC\r").size()), c.checks) << c.reply;
    EXPECT_EQ(ui.Shown("Command to check record failed.  Quitting this record."), c.checks == 3);
    link->state.RecordSize = 99;
  }
}

TEST_F(DownloadFixture, MostRecentRecordNumber) {
  auto link = Make();
  struct Case {
    std::string reply;
    int record;
    std::string textBuffer;
    bool message;
  };
  const Case cases[] = {
      {std::string("SE #\x01\x2C\r", 7), 300, "", false},
      {std::string("SE #\x01\x2C", 6), -1, "Failed", true},
      {std::string("SE #\x80\x01\r", 7), -1, "Failed", true},
      {"SE ?\r\n", -1, "Failed", false},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    line.writes.clear();
    link->session.RecordNumber = -1;
    line.respond = [&](const std::string&) { return c.reply; };
    link->Get_Event_Number();
    EXPECT_EQ(link->session.RecordNumber, c.record);
    EXPECT_EQ(link->TextBuffer, c.textBuffer);
    EXPECT_EQ(!ui.messages.empty(), c.message);
    if (c.reply == "SE ?\r\n") {
      EXPECT_EQ(Commands("SE\r").size(), 3u);
    }
  }
}

TEST_F(DownloadFixture, EventFilesByteForByte) {
  unit.commandMode = true;
  unit.records[7] = Record(7);
  auto link = Make();
  link->session.RecordNumber = 7;
  link->window.SaveWithHeadings = true;
  link->window.Headings = {"North", "", "Shot 12", "", "", ""};
  link->Check_Event();
  link->Download_Event();
  const std::string headings = "North" + std::string(35, ' ') + std::string(40, ' ') + "Shot 12" +
                               std::string(33, ' ') + std::string(120, ' ');
  EXPECT_EQ(ReadAll(dir / "SN1234007.dtb"), unit.records[7] + "\r\n#Comments" + headings + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_TRUE(ui.Shown("Saving wave form event: " + (dir / "SN1234007.dtb").string()));
  EXPECT_EQ(link->TextBuffer, "");
  // The capture log holds the record with its trailers.
  EXPECT_NE(link->state.CaptureBuffer.find(unit.records[7] + "\r\n#Comments"), std::string::npos);

  // Without headings and without a calibration date; a bar-graph record; the
  // printed hexadecimal dump.
  link->window.SaveWithHeadings = false;
  link->CalibrationDate.clear();
  unit.records[8] = BarRecord(8);  // "BIN" near the start: bar graph
  unit.records[9] = "#009" + std::string(130, 'w') + "BIN";  // far in: still a waveform record
  for (int n : {8, 9}) {
    link->session.RecordNumber = static_cast<int16_t>(n);
    link->Check_Event();
    link->Download_Event();
  }
  EXPECT_EQ(ReadAll(dir / "SN1234008.bar"), unit.records[8] + "\r\n#CalDate\r\n");
  EXPECT_EQ(ReadAll(dir / "SN1234009.dtb"), unit.records[9] + "\r\n#CalDate\r\n");
  EXPECT_TRUE(ui.Shown("Saving bar graph job: " + (dir / "SN1234008.bar").string()));

  settings.UseHexDump = true;
  auto hex = Make();
  hex->CalibrationDate.clear();
  hex->session.RecordNumber = 3;
  const std::string printed = ts::PrintedForm(UnitRecord(3));
  line.respond = [&](const std::string& w) { return w == " " ? "GO\r\n" + printed : std::string(); };
  hex->Download_Event();
  // The record as printed, its closing line feed left off.
  EXPECT_EQ(ReadAll(dir / "SN1234003.dta"), "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n" +
                                                printed.substr(0, printed.size() - 1) + "\r\n#CalDate\r\n");
  EXPECT_EQ(line.writes.back(), "^");
}

TEST_F(DownloadFixture, OverwrittenAndEmptyRecords) {
  unit.commandMode = true;
  auto link = Make();
  link->session.RecordNumber = 4;
  unit.ydOverride[0] = "004 YD DATA OVERWRITTEN\r\n";
  link->Download_Event();
  EXPECT_TRUE(ui.Shown("Data overwritten"));
  EXPECT_EQ(ReadAll(dir / "SN1234004.dtb"), "004 YD DATA OVERWRITTEN\r\n\r\n#CalDate12/31/2005\r\n");
  for (int n : {0, 12}) {
    link->session.RecordNumber = static_cast<int16_t>(n);
    link->Download_Event();
    EXPECT_FALSE(fs::exists(dir / ("SN1234" + Three(n) + ".dtb")));
    EXPECT_EQ(link->TextBuffer, n == 0 ? "" : "Quit");
  }
}

TEST_F(DownloadFixture, ShortRecordsAreFetchedAgainAndNeverSavedWrong) {
  unit.commandMode = true;
  unit.records[7] = Record(7);
  auto link = Make();
  link->session.RecordNumber = 7;
  link->Check_Event();
  // The first reply is cut short; the second is whole.
  unit.ydOverride[0] = "007 YD " + unit.records[7].substr(0, 100) + "\r";
  link->Download_Event();
  EXPECT_EQ(Commands("007 YD\r").size(), 2u);
  EXPECT_EQ(ReadAll(dir / "SN1234007.dtb"), unit.records[7] + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_FALSE(ui.Shown("Download failed."));

  // A record that never has the length its own check announced: four
  // requests, no file, and the record is reported as not downloaded.
  line.writes.clear();
  unit.records[8] = Record(8, 2);  // the check announces 5
  link->session.RecordNumber = 8;
  link->Check_Event();
  EXPECT_EQ(link->state.RecordSize, 5);
  unit.records[8] = Record(8);
  link->Download_Event();
  EXPECT_EQ(Commands("008 YD\r").size(), 4u);
  EXPECT_TRUE(ui.Shown("Download failed."));
  EXPECT_FALSE(fs::exists(dir / "SN1234008.dtb"));
  EXPECT_EQ(link->RecordsFailed, std::vector<int>{8});
  // "Ignore Checksum" saves it as it comes.
  link->window.IgnoreChecksum = true;
  link->Download_Event();
  EXPECT_TRUE(fs::exists(dir / "SN1234008.dtb"));

  // A unit that stops after the echo leaves no file and says so.
  line.writes.clear();
  link->session.RecordNumber = 9;
  line.respond = [](const std::string& w) { return w == "009 YD\r" ? std::string("009 YD ") : std::string(); };
  link->Download_Event();
  EXPECT_FALSE(fs::exists(dir / "SN1234009.dtb"));
  EXPECT_TRUE(ui.Shown("Download failed."));
  EXPECT_EQ(link->RecordsFailed.back(), 9);
}

// Each record is judged by itself alone: the number it names, and its own
// length: a bar-graph record the length its header gives it, a wave-form
// record the length its own check announced.
TEST(RecordVerdicts, EachRecordIsJudgedByItselfAlone) {
  const std::string wave = Record(7, 300);
  const std::string bar = BarRecord(7, 40);  // "#BIN007" CR LF, 50 block bytes, 40 bars
  const size_t barLength = 9 + 50 + 5 * 40;
  ASSERT_EQ(bar.size(), barLength);
  EXPECT_EQ(BarRecordLength(bar), barLength);
  EXPECT_EQ(RecordNumberOf(bar, true), 7);
  EXPECT_EQ(RecordNumberOf(wave, false), 7);
  const int32_t announced = static_cast<int32_t>(wave.size() - 3);
  const std::string twice = wave + "\r007 YD " + wave;
  struct Case {
    const char* what;
    std::string record;
    bool barGraph;
    bool testLength;
    std::optional<int32_t> announced;
    RecordFault fault;
  };
  const Case cases[] = {
      {"a whole wave-form record", wave, false, true, announced, RecordFault::None},
      {"a wave-form record cut short", wave.substr(0, 200), false, true, announced, RecordFault::WrongLength},
      {"a wave-form record one byte long", wave + "x", false, true, announced, RecordFault::WrongLength},
      {"no length announced for it", wave.substr(0, 200), false, true, std::nullopt, RecordFault::None},
      {"Ignore Checksum", wave.substr(0, 200), false, false, announced, RecordFault::None},
      {"another record", Record(6, 300), false, true, announced, RecordFault::OtherRecord},
      {"the reply twice", twice, false, false, std::nullopt, RecordFault::SeveralReplies},
      {"a whole bar graph", bar, true, true, std::nullopt, RecordFault::None},
      {"whatever the check announced", bar, true, true, announced, RecordFault::None},
      {"a bar graph cut in its header line", bar.substr(0, 5), true, true, std::nullopt, RecordFault::WrongLength},
      {"cut just after it", bar.substr(0, 9), true, true, std::nullopt, RecordFault::WrongLength},
      {"cut inside bar 1", bar.substr(0, 9 + 52), true, true, std::nullopt, RecordFault::WrongLength},
      {"cut in the middle", bar.substr(0, bar.size() / 2), true, true, std::nullopt, RecordFault::WrongLength},
      {"one byte short", bar.substr(0, bar.size() - 1), true, true, std::nullopt, RecordFault::WrongLength},
      {"with a trailer behind it", bar + "\r\n#CalDate12/31/2005", true, true, std::nullopt, RecordFault::WrongLength},
      {"a cut bar graph with Ignore Checksum", bar.substr(0, 100), true, false, std::nullopt, RecordFault::None},
      {"another bar graph", BarRecord(6, 40), true, true, std::nullopt, RecordFault::OtherRecord},
      {"a bar graph twice", bar + "\r007 YD " + bar, true, true, std::nullopt, RecordFault::SeveralReplies},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JudgeRecord(c.record, 7, c.barGraph, c.testLength, c.announced).fault, c.fault) << c.what;
  EXPECT_EQ(JudgeRecord(Record(6, 300), 7, false, true, announced).number, 6);
}

// A reply that brings another record, or more than one, is fetched again and
// is never saved: after three more tries the record is said not saved, and
// why.
TEST_F(DownloadFixture, AReplyOfAnotherRecordOrOfSeveralIsNeverSaved) {
  unit.commandMode = true;
  unit.records[6] = Record(6);
  unit.records[7] = Record(7);
  unit.records[9] = BarRecord(9);
  const std::string whole7 = "007 YD " + unit.records[7] + "\r";
  const std::string other7 = "007 YD " + unit.records[6] + "\r";
  const std::string twice7 = whole7 + whole7;
  const std::string other9 = "009 YD " + BarRecord(8) + "\r";
  struct Case {
    const char* what;
    int record;
    std::vector<std::string> replies;  // then the unit's own answer
    bool ignoreChecksum;
    size_t requests;
    std::string notSaved;  // why, when the record is not saved
  };
  const std::string anotherRecord = "the seismograph sent record 006 instead.";
  const Case cases[] = {
      {"another record once", 7, {other7}, false, 2, ""},
      {"two records once", 7, {twice7}, false, 2, ""},
      {"another record every time", 7, {other7, other7, other7, other7}, false, 4, anotherRecord},
      {"two records every time, no length test", 7, {twice7, twice7, twice7, twice7}, true, 4,
       "the seismograph's reply held more than one record."},
      {"another bar graph every time", 9, {other9, other9, other9, other9}, false, 4,
       "the seismograph sent record 008 instead."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = RecordingUi{};
    line.writes.clear();
    const std::string file = (dir / ("SN1234" + Three(c.record) + (c.record == 9 ? ".bar" : ".dtb"))).string();
    fs::remove(file);
    auto link = Make();
    link->window.IgnoreChecksum = c.ignoreChecksum;
    link->session.RecordNumber = static_cast<int16_t>(c.record);
    unit.ydCount = 0;
    unit.ydOverride.clear();
    for (size_t i = 0; i < c.replies.size(); ++i) unit.ydOverride[static_cast<int>(i)] = c.replies[i];
    link->Check_Event();
    link->Download_Event();
    EXPECT_EQ(Commands(Three(c.record) + " YD\r").size(), c.requests);
    if (c.notSaved.empty()) {
      EXPECT_EQ(ReadAll(file), unit.records[c.record] + "\r\n#CalDate12/31/2005\r\n");
      EXPECT_TRUE(link->RecordsFailed.empty());
    } else {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_TRUE(ui.Shown("Record " + Three(c.record) + " was not saved: " + c.notSaved))
          << ::testing::PrintToString(ui.lines);
      EXPECT_EQ(link->RecordsFailed, std::vector<int>{c.record});
    }
  }
}

// ---- replies that end when they are complete -----------------------------------

TEST(ReplyEnds, TheRecordExchangesKnowWhenTheirReplyIsComplete) {
  const std::string record = Record(7, 100);  // 106 bytes: the check announces 103
  struct Case {
    std::string reply;
    bool complete;
  };
  const Case checks[] = {
      {"007 YC 0067 0007\r\n", true},
      {"DECIMAL OK\r\n007 YC 0067 0007\r\n", true},  // an earlier echo before it
      {"007 YC 0000 0000\r\n", true},
      {"007 YC 0067 007\r\n", true},  // a second field of another width
      {"007 YC NO EVENT\r\n", true},
      {"007 YC DATA OVERWRITTEN\r\n", true},
      {"007 YC 0067 0007\r", false},  // the line end not whole yet
      {"007 YC 0067", false},          // the first burst of two
      {"007 YC ?\r\n", false},         // no form of a check reply: the silence ends it
      {"\r\n", false},
  };
  for (const Case& c : checks) EXPECT_EQ(RecordCheckComplete(c.reply), c.complete) << c.reply;

  const std::string echo = "007 YD ";
  const Case records[] = {
      {echo + record + "\r", true},
      {echo + record, false},                 // the byte after the record still to come
      {echo + record.substr(0, 60), false},   // half a record
      {record + "\r", false},                  // no echo of the command
      {echo + "#008 BIN" + std::string(98, 'b') + "\r", false},  // a bar-graph record is not measured
  };
  for (const Case& c : records) EXPECT_EQ(BinaryRecordComplete(c.reply, 103), c.complete) << c.reply.size();
  EXPECT_FALSE(BinaryRecordComplete(echo + record + "\r", 0));
  EXPECT_TRUE(BinaryRecordComplete(echo + record + "\r" + "next", 103));  // what follows does not matter

  EXPECT_EQ(AnnouncedLength("007 YC 0A3C 0001\r\n"), 2620);
  EXPECT_EQ(AnnouncedLength("007 YC 0000 0000\r\n"), 0);
  EXPECT_EQ(AnnouncedLength("007 YC 0A3"), std::nullopt);
  EXPECT_EQ(AnnouncedLength("007 YC ?\r\n"), std::nullopt);
}

// A read that knows its reply's end ends with the reply; one that does not
// waits for the silence. A reply in bursts a moment apart is still one reply,
// and bytes after a complete reply stay in the port for the next read.
TEST(ReplyEnds, AReadEndsWhenItsReplyIsComplete) {
  FakeClock clock;
  ScriptedLine line(clock);
  const float comDelay = 0.5f;
  const std::chrono::milliseconds maxRead(60000);
  Exchange ex(line, clock, comDelay, maxRead);
  ReadRule check;
  check.complete = RecordCheckComplete;

  auto start = clock.now;
  std::string reply;
  line.waiting = "007 YC 0A3C";
  line.Later(std::chrono::milliseconds(300), " 0007\r\n");
  line.Later(std::chrono::milliseconds(600), "007 YD ");
  ex.Read(reply, check);
  EXPECT_EQ(reply, "007 YC 0A3C 0007\r\n");
  EXPECT_LT(clock.now - start, std::chrono::milliseconds(400));

  // The silence rule for a read without an end test.
  start = clock.now;
  reply.clear();
  ex.Read(reply);
  EXPECT_EQ(reply, "007 YD ");
  EXPECT_GT(clock.now - start, std::chrono::milliseconds(500));

  // A reply that never completes ends with the silence as well.
  start = clock.now;
  reply.clear();
  line.waiting = "007 YC 0A3C";
  ex.Read(reply, check);
  EXPECT_EQ(reply, "007 YC 0A3C");
  EXPECT_GT(clock.now - start, std::chrono::milliseconds(500));

  // The yield still runs after the arrival that completes the reply, and a
  // stop there still ends the exchange.
  int yields = 0;
  check.yield = [&] { return ++yields > 0; };
  line.waiting = "007 YC 0A3C 0007\r\n";
  reply.clear();
  EXPECT_THROW(ex.Read(reply, check), detail::Stopped);
  EXPECT_EQ(yields, 1);
}

// The record check and the binary record of one record cost no silence: each
// read ends with its reply. Without a length announced by this record's own
// check, or when it is not to be trusted, the silence ends the record.
TEST_F(DownloadFixture, ARecordWhoseLengthWasAnnouncedEndsWithIt) {
  unit.commandMode = true;
  unit.records[7] = Record(7, 2000);
  unit.records[6] = Record(6, 1000);
  unit.records[8] = BarRecord(8, 100);
  auto link = Make();
  link->session.RecordNumber = 7;
  auto start = clock.now;
  link->Check_Event();
  link->Download_Event();
  EXPECT_LT(clock.now - start, std::chrono::milliseconds(100));
  EXPECT_EQ(ReadAll(dir / "SN1234007.dtb"), unit.records[7] + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(Commands(" YD\r").size(), 1u);

  struct Case {
    const char* what;
    int checked, downloaded;
    bool ignoreChecksum;
  };
  const Case cases[] = {
      {"Ignore Checksum", 7, 7, true},
      {"the length announced for another record", 6, 7, false},
      {"a bar-graph record", 8, 8, false},
      {"no record at the check", 9, 7, false},
  };
  for (const Case& c : cases) {
    link->window.IgnoreChecksum = c.ignoreChecksum;
    link->session.RecordNumber = static_cast<int16_t>(c.checked);
    link->Check_Event();
    link->session.RecordNumber = static_cast<int16_t>(c.downloaded);
    start = clock.now;
    link->Download_Event();
    EXPECT_GT(clock.now - start, std::chrono::milliseconds(500)) << c.what;
  }
  EXPECT_EQ(ReadAll(dir / "SN1234008.bar"), unit.records[8] + "\r\n#CalDate12/31/2005\r\n");
}

// Replies that take their time: a record check in two bursts, a record with
// a pause shorter than the silence in its middle, a record followed by other
// bytes, a unit that stops in the middle of a record once and one that stops
// for good.
TEST_F(DownloadFixture, RepliesInBurstsAndUnitsThatStopMidRecord) {
  unit.commandMode = true;
  unit.records[7] = Record(7, 2000);
  const std::string whole = "007 YD " + unit.records[7] + "\r";
  auto link = Make();
  link->session.RecordNumber = 7;
  line.respond = [&](const std::string& w) -> std::string {
    if (w == "007 YC\r") {
      line.Later(std::chrono::milliseconds(300), " 0007\r\n");
      return "007 YC 07D3";
    }
    if (w == "007 YD\r") {
      line.Later(std::chrono::milliseconds(400), whole.substr(1000));
      line.Later(std::chrono::milliseconds(450), "trailing");
      return whole.substr(0, 1000);
    }
    return unit(w);
  };
  link->Check_Event();
  EXPECT_TRUE(ui.Shown("Record available."));
  EXPECT_EQ(link->state.RecordSize, 0x07D3);
  link->Download_Event();
  EXPECT_EQ(ReadAll(dir / "SN1234007.dtb"), unit.records[7] + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(Commands("007 YD\r").size(), 1u);
  EXPECT_EQ(link->state.CaptureBuffer.find("trailing"), std::string::npos);
  ASSERT_EQ(line.scheduled.size(), 1u);  // still on its way: the next check discards it
  EXPECT_EQ(line.scheduled.front().second, "trailing");
  line.scheduled.clear();

  // Cut short once: the length test fetches it again.
  int yd = 0;
  line.respond = [&](const std::string& w) -> std::string {
    if (w == "007 YD\r") return ++yd == 1 ? whole.substr(0, 1000) : whole;
    return unit(w);
  };
  line.writes.clear();
  link->Check_Event();
  ui.answers = {LinkUi::Answer::Yes};
  link->Download_Event();
  EXPECT_EQ(Commands("007 YD\r").size(), 2u);
  EXPECT_EQ(ReadAll(dir / "SN1234007.dtb"), unit.records[7] + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_FALSE(ui.Shown("Download failed."));

  // Stopped for good after half the record: the wrong length asks again,
  // the silence after it gives up, and the record is skipped.
  yd = 0;
  line.respond = [&](const std::string& w) -> std::string {
    if (w == "007 YD\r") return ++yd == 1 ? whole.substr(0, 1000) : std::string();
    return unit(w);
  };
  line.writes.clear();
  fs::remove(dir / "SN1234007.dtb");
  link->Check_Event();
  link->Download_Event();
  EXPECT_EQ(Commands("007 YD\r").size(), 3u);
  EXPECT_FALSE(fs::exists(dir / "SN1234007.dtb"));
  EXPECT_TRUE(ui.Shown("Download failed."));
  EXPECT_EQ(link->RecordsFailed.back(), 7);
}

// The reply that carries the memory image's end mark ends with it: what the
// unit sends after it is not part of the image.
TEST_F(DownloadFixture, TheMemoryImageEndsWithItsEndMark) {
  const std::string header = "0002 0001 ABCDE";
  unit.xdReply = "XD\r\nXD " + header;
  unit.blocks = {std::string(16384, '\xFF'), std::string(16384, 'b'), std::string(50, '\0')};
  line.respond = [&](const std::string& w) {
    std::string reply = unit(w);
    if (w == "\r" && unit.nextBlock == 3) line.Later(std::chrono::milliseconds(50), "after");
    return reply;
  };
  auto link = Make();
  link->window.Code = "MEM";
  ui.answers = {LinkUi::Answer::No};  // keep the image
  link->DownloadAll();
  EXPECT_TRUE(ReadAll(dir / "MEM@@.dum") ==
              header + std::string(16384, '\xFF') + std::string(16384, 'b') + std::string(50, '\0'));
}

TEST_F(DownloadFixture, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  unit.commandMode = true;
  unit.records[7] = Record(7);
  auto link = Make();
  link->session.RecordNumber = 7;
  const fs::path file = dir / "SN1234007.dtb";
  std::ofstream(file) << "older event";
  struct Case {
    LinkUi::Answer answer;
    std::string textBuffer, shown;
    bool replaced;
  };
  const Case cases[] = {
      {LinkUi::Answer::Cancel, "Quit", "Download canceled.", false},
      {LinkUi::Answer::No, "No", "Existing file will not be replaced.", false},
      {LinkUi::Answer::Yes, "", "Existing file will be replaced.", true},
  };
  for (const Case& c : cases) {
    ui.answers = {c.answer};
    link->Check_Event();
    link->Download_Event();
    EXPECT_EQ(link->TextBuffer, c.textBuffer);
    EXPECT_TRUE(ui.Shown(c.shown));
    EXPECT_EQ(ReadAll(file) == "older event", !c.replaced);
  }
  EXPECT_EQ(ui.questions.front().rfind("This file already exists.  Replace it?", 0), 0u);
}

TEST_F(DownloadFixture, RangeRunsWrapAndEndInRunMode) {
  for (int n : {338, 339, 340, 0, 1, 2, 3}) unit.records[n] = Record(n, 40);
  auto link = Make();
  link->window.Code = "AB";
  link->window.EventStart = "338";
  link->window.EventEnd = "2";
  link->DownLoadRange();
  std::vector<std::string> expected;
  for (int n : {338, 339, 340, 0, 1, 2}) expected.push_back(Three(n) + " YD\r");
  EXPECT_EQ(Commands(" YD\r"), expected);
  EXPECT_EQ(Commands(" YC\r").size(), 6u);
  EXPECT_TRUE(fs::exists(dir / "AB@@@340.dtb"));
  EXPECT_TRUE(fs::exists(dir / "AB@@@000.dtb"));  // record 0 exists here
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_FALSE(unit.commandMode);
  EXPECT_TRUE(ui.Shown("Process Finished."));
  const auto time = std::find_if(ui.lines.begin(), ui.lines.end(),
                                 [](const std::string& s) { return s.rfind("Download time was ", 0) == 0; });
  ASSERT_NE(time, ui.lines.end());
  EXPECT_EQ(time->size(), std::string("Download time was 00:00:00").size());
  EXPECT_EQ(link->FilesWritten.size(), 6u);

  // Start equal to end: one record. An end that is never met: 341 records.
  line.writes.clear();
  link->window.EventStart = link->window.EventEnd = "339";
  link->DownLoadRange();
  EXPECT_EQ(Commands(" YD\r").size(), 1u);
  line.writes.clear();
  ui.answers.assign(400, LinkUi::Answer::Yes);
  unit.records.clear();
  for (int n = 0; n <= 340; ++n) unit.records[n] = Record(n, 8);
  link->window.EventStart = "5";
  link->window.EventEnd = "500";
  link->DownLoadRange();
  EXPECT_EQ(Commands(" YD\r").size(), 341u);
  EXPECT_TRUE(ui.Shown("341 events have been downloaded."));
}

// The records a run could not save are listed after it, ten numbers a line,
// so no line runs past the terminal's edge.
TEST_F(DownloadFixture, TheRecordsNotSavedAreListedTenALine) {
  for (int n = 1; n <= 12; ++n) unit.records[n] = Record(n, 20);
  line.respond = [this](const std::string& w) {
    // The unit answers each download with its echo and nothing more.
    if (w.size() == 7 && w.compare(3, 4, " YD\r") == 0 && unit.commandMode) return w.substr(0, 6) + " ";
    return unit(w);
  };
  auto link = Make();
  link->window.EventStart = "1";
  link->window.EventEnd = "12";
  link->DownLoadRange();
  std::vector<int> all;
  for (int n = 1; n <= 12; ++n) all.push_back(n);
  EXPECT_EQ(link->RecordsFailed, all);
  const auto heading = std::find(ui.lines.begin(), ui.lines.end(), "12 records could not be downloaded:");
  ASSERT_NE(heading, ui.lines.end());
  ASSERT_GE(ui.lines.end() - heading, 3);
  EXPECT_EQ(heading[1], "001, 002, 003, 004, 005, 006, 007, 008, 009, 010,");
  EXPECT_EQ(heading[2], "011, 012.");
  EXPECT_TRUE(ui.Shown("Record 012 was not saved: the seismograph stopped before sending the record."));

  // One record: its own line.
  ui.lines.clear();
  link->window.EventStart = link->window.EventEnd = "5";
  link->DownLoadRange();
  EXPECT_TRUE(ui.Shown("1 record could not be downloaded:"));
  EXPECT_TRUE(ui.Shown("005."));
}

TEST_F(DownloadFixture, ElapsedTimeInHoursMinutesSeconds) {
  unit.records[1] = Record(1, 20);
  settings.ComDelay = 0.001f;
  auto link = Make();
  link->window.EventStart = link->window.EventEnd = "1";
  line.respond = [this](const std::string& w) {
    if (w == "001 YD\r") clock.now += std::chrono::seconds(83);
    return unit(w);
  };
  link->DownLoadRange();
  EXPECT_TRUE(ui.Shown("Download time was 00:01:23"));
}

// The time a question waits for its answer is not download time.
TEST_F(DownloadFixture, ElapsedTimeLeavesOutTheTimeAQuestionWaited) {
  struct SlowAnswer : RecordingUi {
    FakeClock* clock = nullptr;
    Answer Ask(const std::string& s, bool withCancel, bool defaultNo) override {
      clock->now += std::chrono::minutes(10);
      return RecordingUi::Ask(s, withCancel, defaultNo);
    }
  };
  unit.records[1] = Record(1, 20);
  settings.ComDelay = 0.001f;
  auto first = Make();
  first->window.EventStart = first->window.EventEnd = "1";
  first->DownLoadRange();
  ASSERT_EQ(first->FilesWritten.size(), 1u);
  const std::string path = first->FilesWritten[0];
  std::ofstream(path, std::ios::binary) << "other bytes";

  SlowAnswer slow;
  slow.clock = &clock;
  Link link(line, clock, slow, strings, settings);
  link.state = first->state;
  link.CalibrationDate = first->CalibrationDate;
  link.window.EventStart = link.window.EventEnd = "1";
  line.respond = [this](const std::string& w) {
    if (w == "001 YD\r") clock.now += std::chrono::seconds(83);
    return unit(w);
  };
  link.DownLoadRange();
  ASSERT_EQ(slow.questions.size(), 1u) << "the file of record 1 is there: replace it?";
  EXPECT_TRUE(slow.Shown("Download time was 00:01:23"));
}

// A range that meets a record the unit does not hold ends there and says so.
TEST_F(DownloadFixture, ARangeThatEndsOnAnEmptyRecordSaysSo) {
  unit.records[1] = Record(1, 20);
  unit.records[2] = Record(2, 20);
  auto link = Make();
  link->window.EventStart = "1";
  link->window.EventEnd = "5";
  link->DownLoadRange();
  EXPECT_EQ(link->FilesWritten.size(), 2u);
  EXPECT_TRUE(ui.Shown("Record 003 holds no recording (NO EVENT); the range ends there.")) << ::testing::PrintToString(ui.lines);
  EXPECT_TRUE(Commands(" YD\r") == std::vector<std::string>({"001 YD\r", "002 YD\r", "003 YD\r"}));
  EXPECT_TRUE(ui.Shown("Process Finished."));

  // A range whose records are all there says nothing of the kind.
  ui.lines.clear();
  link->window.EventEnd = "2";
  link->DownLoadRange();
  EXPECT_FALSE(std::any_of(ui.lines.begin(), ui.lines.end(),
                           [](const std::string& l) { return l.find("holds no recording") != std::string::npos; }));
}

TEST_F(DownloadFixture, RangeRunsRefuseBadInputBeforeTouchingTheUnit) {
  auto link = Make();
  for (const char* code : {"../up", "a/b"}) {
    ui.messages.clear();
    line.writes.clear();
    link->window.Code = code;
    link->window.EventStart = "1";
    link->window.EventEnd = "2";
    link->DownLoadRange();
    EXPECT_TRUE(line.writes.empty()) << code;
    EXPECT_EQ(ui.messages.size(), 1u) << code;
  }
  // A start box without a number: a message, and the unit is back in run mode.
  ui.messages.clear();
  link->window.Code = "AB";
  link->window.EventStart = "x";
  link->DownLoadRange();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_FALSE(unit.commandMode);
}

TEST_F(DownloadFixture, LatestFirstWalksBackUntilAnEmptyRecord) {
  for (int n : {5, 4, 3, 2, 1, 340, 339}) unit.records[n] = Record(n, 20);
  unit.mostRecent = 5;
  auto link = Make();
  link->DownLoadLast();
  std::vector<std::string> expected;
  for (int n : {5, 4, 3, 2, 1, 0, 340, 339, 338}) expected.push_back(Three(n) + " YD\r");
  EXPECT_EQ(Commands(" YD\r"), expected);
  EXPECT_EQ(link->FilesWritten.size(), 7u);
  EXPECT_TRUE(ui.Shown("Process Finished."));
  EXPECT_FALSE(unit.commandMode);

  // No number from "SE": nothing is checked and the unit goes back to run mode.
  line.writes.clear();
  unit.seReply = "?\r\n";
  link->DownLoadLast();
  EXPECT_TRUE(ui.Shown("Can't get most recent event number.  Process finished."));
  EXPECT_TRUE(Commands(" YC\r").empty());
  EXPECT_EQ(line.writes.back(), "GO\r");

  // In bar-graph mode every record is checked as well: a record's kind is
  // known only once it has come. Each is saved whole, as a bar graph.
  line.writes.clear();
  unit.seReply.reset();
  unit.mode = "INTERVAL";
  for (auto& [n, r] : unit.records) r = BarRecord(n, 10 + n % 7);
  link->state.OperatingMode = "Bargraph";
  link->DownLoadLast();
  EXPECT_EQ(Commands(" YC\r").size(), Commands(" YD\r").size());
  EXPECT_EQ(Commands(" YD\r"), expected);
  for (int n : {5, 4, 3, 2, 1, 340, 339})
    EXPECT_EQ(ReadAll(dir / (link->state.FileCode + Three(n) + ".bar")),
              unit.records[n] + eventfile::CalDateTrailer(link->CalibrationDate))
        << n;
  EXPECT_EQ(link->FilesWritten.size(), 7u);
  EXPECT_TRUE(link->Succeeded);
}

TEST_F(DownloadFixture, StopEndsTheRunAtItsNextStep) {
  for (int n = 0; n <= 20; ++n) unit.records[n] = Record(n, 20);
  auto link = Make();
  link->window.EventStart = "0";
  link->window.EventEnd = "20";
  // The user presses Stop while record 3 is being downloaded.
  struct StopUi : RecordingUi {
    Link* link = nullptr;
    ScriptedLine* line = nullptr;
    void Yield() override {
      if (link && !line->writes.empty() && line->writes.back() == "003 YD\r") link->RequestStop();
    }
  } stopUi;
  Link stopping(line, clock, stopUi, strings, settings);
  stopping.state = link->state;
  stopping.window = link->window;
  stopUi.link = &stopping;
  stopUi.line = &line;
  stopping.DownLoadRange();
  EXPECT_EQ(Commands(" YD\r").back(), "003 YD\r");
  EXPECT_FALSE(fs::exists(dir / "SN1234003.dtb"));
  EXPECT_TRUE(stopUi.Shown("Process Finished."));
  EXPECT_EQ(line.writes.back(), "GO\r");
}

std::string Block(char fill) { return std::string(16384, fill); }

// A file that cannot be saved (here: its folder is gone) ends the run
// there, whichever run it is: one message naming the file and the cause, in
// a box and in the terminal, the record listed, no record after it asked
// for, "GO" last, and never "Process Finished.".
TEST_F(DownloadFixture, AFileThatCannotBeSavedEndsTheRunThere) {
  for (int n = 1; n <= 5; ++n) unit.records[n] = Record(n, 20);
  unit.mostRecent = 5;
  unit.xdReply = "XD\r\nXD 0001 0001 ABCDE";
  unit.blocks = {Block('a'), std::string(50, '\0')};
  struct Case {
    const char* name;
    std::function<void(Link&)> run;
    std::string file;       // the file that could not be saved
    std::vector<int> notSaved;
    std::string notAsked;   // a command the run never came to
  };
  const Case cases[] = {
      {"range", [](Link& l) { l.DownLoadRange(); }, "CUT@@002.dtb", {2}, "003 YC\r"},
      {"walk back", [](Link& l) { l.DownLoadLast(); }, "CUT@@005.dtb", {5}, "004 YC\r"},
      {"memory image", [](Link& l) { l.DownloadAll(); }, "CUT@@.dum", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui = RecordingUi{};
    line.writes.clear();
    unit.nextBlock = 0;
    unit.dumping = false;
    auto link = Make();
    link->window.Code = "CUT";
    link->window.EventStart = "2";
    link->window.EventEnd = "4";
    const fs::path missing = dir / "missing";
    link->state.DownloadDirectory = missing.string() + "/";
    c.run(*link);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0];
    EXPECT_NE(text.find("The file " + (missing / c.file).string() + " could not be saved."), std::string::npos) << text;
    EXPECT_NE(text.find("does not exist"), std::string::npos) << text;
    EXPECT_TRUE(ui.Shown(text));
    EXPECT_FALSE(ui.Shown("Process Finished."));
    EXPECT_EQ(link->RecordsFailed, c.notSaved);
    if (!c.notAsked.empty()) {
      EXPECT_EQ(std::count(line.writes.begin(), line.writes.end(), c.notAsked), 0);
    }
    EXPECT_FALSE(link->Succeeded);
    EXPECT_EQ(line.writes.back(), "GO\r");
    EXPECT_FALSE(unit.commandMode);
  }
}

TEST_F(DownloadFixture, MemoryImageBlocksAndFailures) {
  // A header that announces 12 blocks, then 12 blocks and the end mark.
  const std::string header = "0012 0001 ABCDE";
  unit.xdReply = "XD\r\nXD " + header;
  // The image's compaction mark is set, so cutting reads it as it is.
  auto fill = [](int i) { return i == 0 ? '\xFF' : static_cast<char>('a' + i); };
  for (int i = 0; i < 12; ++i) unit.blocks.push_back(Block(fill(i)));
  unit.blocks.push_back("tail" + std::string(50, '\0'));
  auto link = Make();
  link->window.Code = "MEM";
  ui.answers = {LinkUi::Answer::No};  // keep the image after cutting
  link->DownloadAll();
  const fs::path image = dir / "MEM@@.dum";
  std::string expected = header;
  for (int i = 0; i < 12; ++i) expected += Block(fill(i));
  expected += "tail" + std::string(50, '\0');
  EXPECT_TRUE(ReadAll(image) == expected);
  const auto xd = std::find(line.writes.begin(), line.writes.end(), "XD\r");
  EXPECT_EQ(std::count(xd, line.writes.end(), "\r"), 13);
  EXPECT_TRUE(ui.Shown("Process Finished."));
  EXPECT_EQ(line.writes.back(), "GO\r");

  // A short block ends the image; what arrived is kept, the unit goes back to run mode.
  struct Case {
    std::string xd;
    std::vector<std::string> blocks;
    std::string shown;
    bool file;
  };
  const Case cases[] = {
      {"XD\r\nXD " + header, {Block('a'), std::string(16383, 'b')}, "Wrong number of bytes acquired.  Process terminated.", true},
      {"XD ?\r\n", {}, "The memory download feature is not supported.", false},
      {"X?\r\n", {}, "Command to download memory failed.", false},
  };
  for (const Case& c : cases) {
    fs::remove(image);
    ui.lines.clear();
    unit.xdReply = c.xd;
    unit.blocks = c.blocks;
    unit.nextBlock = 0;
    unit.dumping = false;
    link->DownloadAll();
    EXPECT_TRUE(ui.Shown(c.shown)) << c.shown;
    EXPECT_EQ(fs::exists(image), c.file) << c.shown;
    if (c.file) {
      EXPECT_TRUE(ReadAll(image) == header + Block('a') + std::string(16383, 'b'));
    }
    EXPECT_EQ(line.writes.back(), "GO\r");
  }
}

// The memory image from a unit that sends at 9600 bit/s, sixteen bytes at a
// time, with the program or the unit stopping for a while in the middle of
// a block. Only a silence of the unit longer than ComDelay ends a block:
// time the program spends in the window's events (a busy machine) does not,
// whether bytes had come before it or not.
TEST_F(DownloadFixture, TheMemoryImageAtTheLinesPaceEndsABlockOnlyOnTheUnitsSilence) {
  using std::chrono::milliseconds;
  const std::string header = "0002 0001 ABCDE";
  const std::vector<std::string> blocks = {Block('\xFF'), Block('b'), std::string(50, '\0')};
  struct Case {
    const char* what;
    milliseconds unitFirstByte;  // from the CR to the block's first bytes
    milliseconds unitStall;      // the unit's pause half-way through block 2
    milliseconds programPause;   // one pass of the window's events, during block 2
    bool whole;
  };
  const Case cases[] = {
      {"an even stream", milliseconds(0), milliseconds(0), milliseconds(0), true},
      {"the unit pauses less than the silence", milliseconds(0), milliseconds(400), milliseconds(0), true},
      {"the program is held up after bytes came", milliseconds(0), milliseconds(0), milliseconds(1500), true},
      {"the program is held up before the block began", milliseconds(120), milliseconds(0), milliseconds(1500), true},
      {"the unit pauses longer than the silence", milliseconds(0), milliseconds(900), milliseconds(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "MEM@@.dum");
    size_t next = 0;
    bool dumping = false, inBlock2 = false;
    line.respond = [&](const std::string& w) -> std::string {
      if (w == "XD\r") {
        dumping = true;
        return "XD " + header;
      }
      if (w != "\r" || !dumping || next >= blocks.size()) return unit(w);
      const std::string& bytes = blocks[next];
      inBlock2 = next == 1;
      ++next;
      // Ten bits a byte at 9600 bit/s, handed over sixteen at a time.
      std::chrono::duration<double, std::milli> t = c.unitFirstByte;
      for (size_t at = 0; at < bytes.size(); at += 16) {
        if (inBlock2 && at == bytes.size() / 2) t += c.unitStall;
        t += std::chrono::duration<double, std::milli>(16 * 10 * 1000.0 / 9600);
        line.Later(std::chrono::duration_cast<milliseconds>(t), bytes.substr(at, 16));
      }
      return {};
    };
    struct PausingUi : RecordingUi {
      std::function<void()> step;
      void Yield() override {
        if (step) step();
      }
    } pausing;
    bool paused = false;
    pausing.step = [&] {
      if (paused || !inBlock2 || c.programPause.count() == 0) return;
      paused = true;
      clock.now += c.programPause;
    };
    pausing.answers = {LinkUi::Answer::No};  // keep the image
    Link link(line, clock, pausing, strings, settings);
    link.state = Make()->state;
    link.CalibrationDate = "12/31/2005";
    link.window.Code = "MEM";
    link.DownloadAll();
    EXPECT_EQ(pausing.Shown("Wrong number of bytes acquired.  Process terminated."), !c.whole);
    if (c.whole) {
      EXPECT_TRUE(ReadAll(dir / "MEM@@.dum") == header + blocks[0] + blocks[1] + blocks[2]);
      EXPECT_EQ(paused, c.programPause.count() != 0);
    }
    EXPECT_EQ(line.writes.back(), "GO\r");
    line.scheduled.clear();
  }
}

TEST_F(DownloadFixture, MemoryImageCutIntoEventFiles) {
  const ts::MemoryImage img = ts::SampleMemoryImage();
  const std::string bytes = img.bytes;
  // The unit sends the image as its header text and blocks of 16384.
  const std::string afterXd = bytes.substr(0, 15);
  unit.xdReply = "XD\r\nXD " + afterXd;
  size_t pos = 15;
  while (pos < bytes.size()) {
    std::string b = bytes.substr(pos, 16384);
    pos += b.size();
    if (b.size() < 16384) b += std::string(50, '\0');
    unit.blocks.push_back(b);
  }
  if (unit.blocks.back().size() == 16384) unit.blocks.push_back(std::string(50, '\0'));
  const int announced = static_cast<int>(unit.blocks.size()) - 1;
  char head[32];
  std::snprintf(head, sizeof head, "%04d 0001", announced);
  unit.xdReply = "XD\r\nXD " + std::string(head) + afterXd.substr(9);
  auto link = Make();
  link->window.Code = "IMG";
  ui.answers = {LinkUi::Answer::No};  // keep the image
  link->DownloadAll();
  ASSERT_FALSE(link->FilesWritten.empty()) << (ui.messages.empty() ? "" : ui.messages.front());
  EXPECT_TRUE(fs::exists(dir / "IMG@@000.dtb"));
  EXPECT_TRUE(fs::exists(dir / "IMG@@.dum"));
}

// The memory image and any file beside it (a part of it under another name).
std::vector<std::string> ImageFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("SITEA.dum", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

// What the terminal says a file holds: every "N Bytes Downloaded" and "The
// N bytes that arrived are kept in X." line, with the count it states.
struct StatedCount {
  long long bytes;
  std::string file;  // empty for a count of the image being made
};
std::vector<StatedCount> StatedCounts(const std::vector<std::string>& lines) {
  std::vector<StatedCount> counts;
  for (const std::string& l : lines) {
    const size_t kept = l.find(" bytes that arrived are kept in ");
    if (l.rfind("The ", 0) == 0 && kept != std::string::npos)
      counts.push_back({std::stoll(l.substr(4, kept - 4)), l.substr(kept + 32, l.size() - kept - 33)});
    else if (l.size() > 17 && l.compare(l.size() - 17, 17, " Bytes Downloaded") == 0)
      counts.push_back({std::stoll(l), ""});
  }
  return counts;
}

// The memory image goes to a file beside its name and takes the name only
// once it is whole: on a disk that fills up part-way, an earlier image of
// that name stays as it was, and every count the terminal states is what
// the file it names holds.
TEST_F(DownloadFixture, AMemoryImageOnAFullDiskLeavesTheEarlierOneAsItWas) {
  const std::string header = "0002 0001 ABCDE";
  const std::string image = header + Block('\xFF') + Block('b') + std::string(50, '\0');
  const std::string earlierImage = "0001 0001 EARLY" + Block('e') + std::string(50, '\0');
  enum class Room { Enough, OneBlock, None };
  for (const bool earlier : {false, true}) {
    for (const Room room : {Room::Enough, Room::OneBlock, Room::None}) {
      SCOPED_TRACE(std::string(earlier ? "an earlier image, " : "no earlier image, ") +
                   (room == Room::Enough ? "room enough" : room == Room::OneBlock ? "room for one block" : "no room"));
      const fs::path scratch = dir / ("run" + std::to_string(static_cast<int>(room)) + (earlier ? "e" : ""));
      fs::create_directories(scratch);
      std::unique_ptr<ts::TroubledFolder> troubled;
      fs::path folder = scratch / "plain";
      if (room == Room::Enough) {
        fs::create_directories(folder);
        if (earlier) ts::WriteFile((folder / "SITEA.dum").string(), earlierImage);
      } else {
        std::string whyNot;
        troubled = ts::TroubledFolder::Make(ts::Trouble::DiskFull, scratch.string(), earlier ? "SITEA.dum" : "",
                                            earlierImage, &whyNot);
        ASSERT_TRUE(troubled) << whyNot;
        // The header text and the first block, not the second.
        if (room == Room::OneBlock) troubled->LeaveRoom(24000);
        folder = troubled->Path();
      }
      ui = RecordingUi{};
      // Replace the earlier image; keep the image once it is cut.
      ui.answers = earlier ? std::deque<LinkUi::Answer>{LinkUi::Answer::Yes, LinkUi::Answer::No}
                           : std::deque<LinkUi::Answer>{LinkUi::Answer::No};
      unit.xdReply = "XD\r\nXD " + header;
      unit.blocks = {Block('\xFF'), Block('b'), std::string(50, '\0')};
      unit.nextBlock = 0;
      unit.dumping = false;
      auto link = Make();
      link->window.Code = "SITEA";
      link->state.DownloadDirectory = folder.string() + "/";
      if (troubled)
        troubled->Run([&] { link->DownloadAll(); });
      else
        link->DownloadAll();

      const fs::path named = folder / "SITEA.dum";
      const bool failed = room != Room::Enough;
      EXPECT_EQ(link->Succeeded, !failed);
      EXPECT_EQ(ui.Shown("Process Finished."), !failed);
      if (failed) {
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("The file " + named.string() + " could not be saved."), std::string::npos)
            << ui.messages[0];
        EXPECT_EQ(ReadAll(named), earlier ? earlierImage : "") << "an earlier image stays as it was";
        EXPECT_EQ(ImageFiles(folder), earlier ? std::vector<std::string>{"SITEA.dum"} : std::vector<std::string>{})
            << "nothing left beside it";
        EXPECT_EQ(ui.Shown("The earlier memory dump " + named.string() +
                           " was kept as it was; what arrived was not kept."),
                  earlier);
      } else {
        EXPECT_TRUE(ReadAll(named) == image);
        EXPECT_EQ(!ui.questions.empty() && ui.questions[0].rfind("This file already exists.  Replace it?", 0) == 0,
                  earlier)
            << "an earlier image is replaced only after the question";
      }
      // Every count the terminal states is what the file it names holds;
      // the last count of a whole image is the image's.
      const std::vector<StatedCount> counts = StatedCounts(ui.lines);
      for (const StatedCount& c : counts) {
        if (!c.file.empty()) {
          EXPECT_EQ(c.bytes, static_cast<long long>(fs::file_size(c.file))) << c.file;
        }
      }
      if (!failed) {
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back().bytes, static_cast<long long>(image.size()));
      }
      EXPECT_EQ(line.writes.back(), "GO\r");
    }
  }
}

// An image that does not arrive whole (a Stop, a block of the wrong size, a
// device gone) keeps what arrived under its name only where no file has
// that name, and says how many bytes that file holds; an earlier image
// stays as it was. A whole image replaces an earlier one only on Yes.
TEST_F(DownloadFixture, AMemoryImageThatDidNotArriveWholeNeverTakesAnEarlierOnesName) {
  const std::string header = "0002 0001 ABCDE";
  const std::string earlierImage = "0001 0001 EARLY" + Block('e') + std::string(50, '\0');
  const fs::path named = dir / "SITEA.dum";
  enum class End { Stop, WrongBlock, DeviceGone, Yes, No, Cancel };
  struct Case {
    const char* what;
    End end;
    std::string kept;  // what the part that arrived is, when no file had the name
  };
  const Case cases[] = {
      {"a Stop in block 2", End::Stop, header + Block('\xFF') + Block('b').substr(0, 8000)},
      {"a block of the wrong size", End::WrongBlock, header + Block('\xFF') + std::string(16383, 'b')},
      {"the device gone in block 2", End::DeviceGone, header + Block('\xFF') + Block('b').substr(0, 8000)},
      {"whole, replace: Yes", End::Yes, ""},
      {"whole, replace: No", End::No, ""},
      {"whole, replace: Cancel", End::Cancel, ""},
  };
  const std::string whole = header + Block('\xFF') + Block('b') + std::string(50, '\0');
  for (const Case& c : cases) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (earlier ? ", an earlier image" : ", no earlier image"));
      fs::remove_all(dir);
      fs::create_directories(dir);
      if (earlier) ts::WriteFile(named.string(), earlierImage);
      struct StoppingUi : RecordingUi {
        std::function<void()> step;
        void Yield() override {
          if (step) step();
        }
      } stopping;
      stopping.answers = {c.end == End::No ? LinkUi::Answer::No
                          : c.end == End::Cancel ? LinkUi::Answer::Cancel
                                                 : LinkUi::Answer::Yes,
                          LinkUi::Answer::No};
      line.lost = false;
      line.scheduled.clear();
      size_t cr = 0;  // the block the unit sends next, once the image began
      bool dumping = false;
      line.respond = [&](const std::string& w) -> std::string {
        if (w == "XD\r") {
          dumping = true;
          return "XD " + header;
        }
        if (w != "\r" || !dumping || cr > 2) return unit(w);
        ++cr;
        if (cr == 1) return Block('\xFF');
        if (cr == 2) {
          if (c.end == End::WrongBlock) return std::string(16383, 'b');
          if (c.end == End::Stop || c.end == End::DeviceGone) {
            line.Later(std::chrono::milliseconds(100), Block('b').substr(8000));
            return Block('b').substr(0, 8000);
          }
          return Block('b');
        }
        return std::string(50, '\0');
      };
      Link link(line, clock, stopping, strings, settings);
      link.state = Make()->state;
      link.window.Code = "SITEA";
      stopping.step = [&] {
        if (cr != 2 || line.scheduled.empty()) return;
        if (c.end == End::Stop) link.RequestStop();
        if (c.end == End::DeviceGone) line.lost = true;
      };
      link.DownloadAll();
      stopping.step = nullptr;

      const bool broken = c.end == End::Stop || c.end == End::WrongBlock || c.end == End::DeviceGone;
      const std::string expected = earlier && (broken || c.end != End::Yes) ? earlierImage
                                   : broken                                   ? c.kept
                                                                              : whole;
      EXPECT_TRUE(ReadAll(named) == expected) << ReadAll(named).size() << " bytes; "
                                              << ::testing::PrintToString(stopping.lines);
      EXPECT_EQ(ImageFiles(dir), std::vector<std::string>{"SITEA.dum"}) << "nothing left beside it";
      EXPECT_EQ(link.Succeeded, !broken && !(earlier && c.end == End::Cancel));
      if (broken) {
        const std::string keptLine =
            "The " + std::to_string(c.kept.size()) + " bytes that arrived are kept in " + named.string() + ".";
        EXPECT_EQ(stopping.Shown(keptLine), !earlier) << ::testing::PrintToString(stopping.lines);
        EXPECT_EQ(stopping.Shown("The earlier memory dump " + named.string() +
                                 " was kept as it was; what arrived was not kept."),
                  earlier);
      } else {
        const bool asked = std::count(stopping.questions.begin(), stopping.questions.end(),
                                      "This file already exists.  Replace it?\n" + named.string()) == 1;
        EXPECT_EQ(asked, earlier) << "an earlier image is replaced only after the question";
      }
      for (const StatedCount& s : StatedCounts(stopping.lines)) {
        if (!s.file.empty()) {
          EXPECT_EQ(s.bytes, static_cast<long long>(fs::file_size(s.file)));
        }
      }
      line.respond = [this](const std::string& w) { return unit(w); };
      line.lost = false;
    }
  }
}

// ---- the older model ----------------------------------------------------------

struct KeystrokeUnit {
  std::map<int, std::string> records;  // what the unit prints for a record
  int selected = -1;
  std::string digits;
  int mostRecent = 9;
  bool silent = false;
  // Prints of a record that break off: the bytes of each print (by record,
  // in turn; the last one for every print after it).
  std::map<int, std::vector<size_t>> cuts;
  std::map<int, size_t> prints;
  std::string operator()(const std::string& w) {
    if (w.size() != 1) return {};
    const char c = w[0];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      if (digits.size() == 6) {
        selected = std::stoi(digits.substr(3));
        digits.clear();
      }
      return {};
    }
    if (c == 'Y') selected = mostRecent;
    if (c == 'W') ++selected;
    if (c == 'V') --selected;
    if (c == ' ' && !silent) {
      auto it = records.find(selected);
      if (it == records.end()) return "#" + Three(selected) + "\r\n" + std::string(96, '0') + "\r\n";
      auto cut = cuts.find(selected);
      if (cut == cuts.end()) return it->second;
      const size_t k = prints[selected]++;
      return it->second.substr(0, cut->second[std::min(k, cut->second.size() - 1)]);
    }
    return {};
  }
};

std::string PrintedRecord(int n) {
  ts::SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.recordLength = 256;
  o.headingBlock = false;
  ts::EventFileSpec spec = ts::MakeBlastEvent(o);
  spec.eventNumber = Three(n);
  return ts::WriteHexEvent(spec, false);
}

TEST_F(DownloadFixture, KeystrokeRangeDownload) {
  KeystrokeUnit k;
  for (int n : {7, 8, 9}) k.records[n] = PrintedRecord(n);
  line.respond = [&](const std::string& w) { return k(w); };
  settings.InstType = 0;
  auto link = Make();
  link->window.Code = "OLD12";
  link->window.EventStart = "7";
  link->window.EventEnd = "9";
  link->window.SaveWithHeadings = true;
  link->window.Headings = {"Quarry", "", "", "", "", "Last"};
  link->DownLoadRange();
  std::string keys;
  for (const auto& w : line.writes) keys += w;
  EXPECT_EQ(keys.substr(0, 6), "000007");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 'W'), 2);
  EXPECT_TRUE(ui.Shown("Process Finished."));
  for (int n : {7, 8, 9}) {
    const std::string file = ReadAll(dir / ("OLD12" + Three(n) + ".dta"));
    ASSERT_FALSE(file.empty()) << n;
    EXPECT_EQ(file.rfind("\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n#" + Three(n) + "\r\n", 0), 0u);
    EXPECT_EQ(file.substr(file.size() - 243), "\r\r\n" + ts::HeadingBlock({"Quarry", "", "", "", "", "Last"}));
  }
  EXPECT_TRUE(ui.Shown("Decompression of event passed."));
  EXPECT_FALSE(ui.Shown("Decompression of event failed."));
  EXPECT_EQ(link->EventComments[0], "Quarry");
}

// The older model's printed records are measured by their own header too:
// one that breaks off is printed again, and saved once it comes whole; one
// that never does is not saved, the terminal says so, it is listed, and the
// range goes on to its end.
TEST_F(DownloadFixture, AKeystrokeRecordThatBreaksOffIsPrintedAgainAndNeverSavedCut) {
  KeystrokeUnit k;
  for (int n : {7, 8, 9}) k.records[n] = PrintedRecord(n);
  const size_t whole7 = k.records[7].size(), whole8 = k.records[8].size();
  k.cuts[7] = {whole7 / 2, whole7};        // cut once, then whole
  k.cuts[8] = {whole8 / 2, whole8 - 10};  // never whole
  line.respond = [&](const std::string& w) { return k(w); };
  settings.InstType = 0;
  auto link = Make();
  link->window.Code = "OLD12";
  link->window.EventStart = "7";
  link->window.EventEnd = "9";
  link->DownLoadRange();
  EXPECT_EQ(k.prints[7], 2u);
  EXPECT_EQ(k.prints[8], 4u);
  EXPECT_EQ(ReadAll(dir / "OLD12007.dta"), "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n" + k.records[7] + "\r\n");
  EXPECT_FALSE(fs::exists(dir / "OLD12008.dta"));
  EXPECT_TRUE(fs::exists(dir / "OLD12009.dta"));
  EXPECT_TRUE(ui.Shown("Record 008 was not saved: it arrived incomplete 4 times.")) << ::testing::PrintToString(ui.lines);
  EXPECT_EQ(link->RecordsFailed, std::vector<int>{8});
  EXPECT_TRUE(ui.Shown("Process Finished."));
  EXPECT_FALSE(link->Succeeded);
}

// A keystroke unit that prints nothing at all any more ends a range at
// once; records that never come whole are stepped over to the range's end,
// never asked for round and round.
TEST_F(DownloadFixture, AKeystrokeRangeEndsOnASilentUnitAndStepsOverRecordsThatNeverCome) {
  KeystrokeUnit k;
  k.silent = true;
  line.respond = [&](const std::string& w) { return k(w); };
  settings.InstType = 0;
  auto link = Make();
  link->window.EventStart = "7";
  link->window.EventEnd = "9";
  link->DownLoadRange();
  const std::string silent = "The seismograph on the serial port stopped answering during record 007; the download ended.";
  EXPECT_EQ(ui.messages, std::vector<std::string>{silent});
  EXPECT_TRUE(ui.Shown(silent));
  EXPECT_FALSE(ui.Shown("Process Finished."));
  EXPECT_EQ(link->RecordsFailed, std::vector<int>{7});
  EXPECT_EQ(std::count(line.writes.begin(), line.writes.end(), "W"), 0);
  EXPECT_FALSE(link->Succeeded);

  // A unit that answers each blank with noise: every record fails, the run
  // steps to the end box and stops there.
  ui.messages.clear();
  ui.lines.clear();
  line.writes.clear();
  line.respond = [&](const std::string& w) { return w == " " ? std::string("\x13 noise\r\n") : k(w); };
  link->DownLoadRange();
  EXPECT_EQ(link->RecordsFailed, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(std::count(line.writes.begin(), line.writes.end(), "W"), 2);
  EXPECT_TRUE(ui.Shown("Process Finished."));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(link->Succeeded);
}

TEST_F(DownloadFixture, KeystrokeWalkFromTheMostRecentRecord) {
  KeystrokeUnit k;
  k.mostRecent = 3;
  for (int n : {3, 2}) k.records[n] = PrintedRecord(n);
  // Record 1 prints an empty header: the memory ends there.
  line.respond = [&](const std::string& w) { return k(w); };
  settings.InstType = 0;
  auto link = Make();
  link->DownLoadLast();
  std::string keys;
  for (const auto& w : line.writes) keys += w;
  EXPECT_EQ(keys.front(), 'Y');
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 'V'), 2);
  EXPECT_TRUE(ui.Shown("End of memory."));
  EXPECT_TRUE(fs::exists(dir / "SN1234003.dta"));
  EXPECT_TRUE(fs::exists(dir / "SN1234002.dta"));
  EXPECT_FALSE(fs::exists(dir / "SN1234001.dta"));

  // The first record does not come: "Download failed.", then the run ends
  // without stepping on.
  ui.lines.clear();
  line.writes.clear();
  k.silent = true;
  link->DownLoadLast();
  EXPECT_TRUE(ui.Shown("Download failed."));
  EXPECT_TRUE(ui.Shown("Process Finished."));
  EXPECT_EQ(std::count(line.writes.begin(), line.writes.end(), "V"), 0);
  EXPECT_EQ(std::count(line.writes.begin(), line.writes.end(), " "), 4);
}

}  // namespace
}  // namespace quorvane::instrument
