// The guided download on a scripted line: the finder's speed search, mode,
// identity and summary, the downloads of all or the marked records with
// their checks and files, and "GO" on every way out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "eventfile/EventReader.h"
#include "instrument/GuidedDownload.h"
#include "instrument/GuidedTestSupport.h"
#include "instrument/LinkTestSupport.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;

// A unit that answers the guided download's words.
struct GuidedUnit {
  // Read only when onlyAt is set, to compare the speed set last; it must then point at the line
  // before the first wake-up arrives. Inside operator() a local string of the same name hides it
  // once the word has lost its CR.
  const ScriptedLine* line = nullptr;
  std::optional<int32_t> onlyAt;  // answers the wake-up only at this speed
  // One entry is used up per wake-up, and an empty string stands for silence. Wake-ups at a speed
  // ruled out by onlyAt return earlier and leave the queue as it is.
  std::deque<std::string> wakeReplies;  // replies to the next wake-ups, before the signature
  std::string signature = std::string("\xA5\x5A", 2);
  std::string status = "WRAP SN 1234 EV 002\r\n";
  // Dump address to the hex bytes stored there. The tests read these as serial number 0x04D2 =
  // 1234, calibration date 0C 1F 05 = 12/31/2005 and last event 2.
  std::map<std::string, std::string> memory = {
      {"B604", "04 D2"}, {"B608", "0C 1F 05"}, {"B60B", "20"}, {"4002", "00 02"}};
  std::set<std::string> questionMarks;  // addresses whose dump answers with "?"
  // Without a value the unit answers "V# ?", so a failed version query is an answer and not a
  // silence.
  std::optional<std::string> version = std::string("7.07");
  std::optional<std::string> summary;  // the reply to "SD"; none: silence
  std::map<int, std::string> records;  // from "#" on
  // Each reply is removed as it is sent; when the queue is empty the unit goes back to sending the
  // entry in records. A test can so script some bad replies followed by a good one.
  std::map<int, std::deque<std::string>> ydReplies;  // scripted replies to "NNN YD", in turn
  std::set<int> silentChecks;  // records whose "YC" gets no answer
  // Command mode: set by "^", cleared by "GO". Outside it, words ending in CR other than a bare CR
  // get no answer, so a test sees at once if the engine left out "^".
  bool listening = false;

  // Takes one write and returns the reply, an empty string being silence. The wake-up byte, "^"
  // and a bare CR are handled first because they are not commands ending in CR; what is left must
  // arrive in command mode.
  std::string operator()(const std::string& w) {
    // Answered in command mode too, since the downloads repeat the wake-up before each record,
    // after "^".
    if (w == "\x01") {
      if (onlyAt && line->speeds.back() != *onlyAt) return {};
      if (!wakeReplies.empty()) {
        std::string r = wakeReplies.front();
        wakeReplies.pop_front();
        return r;
      }
      return signature + " SN 1234\r\n";
    }
    if (w == "^") {
      listening = true;
      return {};
    }
    // The same word has two meanings: a status line with the mode words outside command mode, only
    // an empty line inside it. A unit left listening therefore cannot give its mode to the next
    // search.
    if (w == "\r") return listening ? std::string("\r\n") : status;
    if (!listening || w.empty() || w.back() != '\r') return {};
    const std::string line = w.substr(0, w.size() - 1);
    if (line == "GO") {
      listening = false;
      return {};
    }
    if (line == "HEX") return "HEX\r\n";
    // Four characters of address and the seven of " 1 DUMP" make 11. Testing the length first also
    // keeps substr from throwing on a shorter line.
    if (line.size() == 11 && line.substr(4) == " 1 DUMP") {
      const std::string address = line.substr(0, 4);
      if (questionMarks.count(address)) return line + " ?\r\n";
      auto it = memory.find(address);
      // The echo comes first, then the address again with its bytes, so a reader has to look past
      // the echo for the values. An address without an entry reads as zeros.
      return line + "\r\n" + address + "  " + (it == memory.end() ? "00 00 00" : it->second) + "\r\n";
    }
    if (line == "V#") return version ? "V# " + *version + "\r\n" : "V# ?\r\n";
    if (line == "SD") return summary ? *summary : std::string();
    // "001 YC" is three digits and three more characters. The first three go to std::stoi, which
    // throws if they do not start with a number.
    if (line.size() == 6 && line.substr(3) == " YC") {
      const int n = std::stoi(line.substr(0, 3));
      if (silentChecks.count(n)) return {};
      auto it = records.find(n);
      if (it == records.end()) return line + " 0000 0000\r\n";
      char len[8];
      // The check gives the record's length less 3, as four hex digits: a record of 206 bytes
      // gives 203, sent as 00CB. A record needs at least 3 bytes here, or the unsigned subtraction
      // wraps.
      std::snprintf(len, sizeof len, "%04X", static_cast<unsigned>(it->second.size() - 3));
      return line + " " + len + " 0000\r\n";
    }
    if (line.size() == 6 && line.substr(3) == " YD") {
      const int n = std::stoi(line.substr(0, 3));
      auto scripted = ydReplies.find(n);
      // Scripted replies win over the stored record and are sent exactly as written, so they must
      // bring their own echo and line end.
      if (scripted != ydReplies.end() && !scripted->second.empty()) {
        std::string r = scripted->second.front();
        scripted->second.pop_front();
        return r;
      }
      auto it = records.find(n);
      // A record ends with a single CR after its last byte, without LF, unlike the other answers.
      return it == records.end() ? line + " NO EVENT\r\n" : line + " " + it->second + "\r";
    }
    return line + " ?\r\n";
  }
};

// Keeps the texts the engine shows, in order, and answers its questions from a queue.
class GuidedUiLog : public GuidedUi {
 public:
  void Status(const std::string& s) override { statuses.push_back(s); }
  void Message(const std::string& s) override { messages.push_back(s); }
  bool Ask(const std::string& s) override {
    questions.push_back(s);
    // With no scripted answer left each question is answered yes, so a test that expects a refusal
    // must queue it.
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> statuses, messages, questions;
  std::deque<bool> answers;
};

// A record as a unit keeps it: "#NNN" CR LF and bytes of every value.
std::string Record(int n, size_t bodyBytes = 200) {
  // "#", three digits and the closing NUL need 5 of the 8 bytes; snprintf cuts off a longer
  // number.
  char head[8];
  std::snprintf(head, sizeof head, "#%03d", n);
  std::string r = std::string(head) + "\r\n";
  // 41 is odd, so the values do not repeat within 256 bytes, and n shifts the pattern so that
  // records differ. CR turns up inside the body, for record 1 at i = 44: 44 * 41 + 1 = 1805, which
  // is 0x0D in its low byte. A reader that stopped at the first CR would cut the record short.
  for (size_t i = 0; i < bodyBytes; ++i) r.push_back(static_cast<char>((i * 41 + n) & 0xFF));
  return r;
}

// Joins the engine to the scripted line, the fake clock, the logging user interface and the unit.
// Tests change the unit or the queued answers, run the engine, and then look at the writes, the
// texts and the files.
class Guided : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("qv_guided_");
    unit.line = &line;
    // The unit is called through the fixture and not copied, so what a test changes in it after
    // Found() still counts for the next word.
    line.respond = [this](const std::string& w) { return unit(w); };
    settings.ComDelay = 0.5f;
    // Records 0, 1 and 2 of 14, 15 and 16 May 2003.
    std::vector<std::string> entries;
    // Entries go in oldest first while the engine lists them newest first, so the order in the
    // list is tested as well: record 002 is row 0. The radial values 100, 200 and 300 tell the
    // rows apart.
    for (int n = 0; n < 3; ++n) {
      WaveEntry e{.month = 5, .day = static_cast<uint8_t>(14 + n), .year = 3, .hour = 10, .gainCode = 0x20,
                  .acoustic = 50, .radial = static_cast<uint16_t>(100 * (n + 1))};
      entries.push_back(e.Bytes());
      unit.records[n] = Record(n);
    }
    unit.summary = SummaryReply(entries);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Destroys the engine of an earlier call, so references to that one must not be used again. The
  // line, the unit and the logs keep their state across calls.
  GuidedDownload& Make() {
    guided = std::make_unique<GuidedDownload>(line, clock, ui, strings, settings);
    return *guided;
  }
  // The download engine after a finder run that listed the records.
  GuidedDownload& Found() {
    GuidedDownload& g = Make();
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function
    // returns a reference. On failure the last message shown to the user is printed.
    EXPECT_EQ(g.Find(), GuidedDownload::FindResult::Listed) << (ui.messages.empty() ? "" : ui.messages.back());
    // From here on the writes and statuses hold only what the download does. Messages and
    // questions from the finder run are kept.
    line.writes.clear();
    ui.statuses.clear();
    return g;
  }
  // Compares whole writes, so a command has to be given with its CR.
  size_t Count(const std::string& w) const { return static_cast<size_t>(std::count(line.writes.begin(), line.writes.end(), w)); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  FakeClock clock;
  // Built from the clock, which must therefore be declared before it.
  ScriptedLine line{clock};
  GuidedUiLog ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  GuidedUnit unit;
  // Declared last so that it is destroyed first, while the line, clock, user interface, strings
  // and settings it was built with still exist.
  std::unique_ptr<GuidedDownload> guided;
};

// ---- the finder -------------------------------------------------------------

TEST_F(Guided, TheSearchStartsAt38400AndHalvesAfterThreeAttempts) {
  unit.onlyAt = 2400;
  GuidedDownload& g = Make();
  ASSERT_TRUE(g.SearchSpeed());
  EXPECT_EQ(line.speeds, (std::vector<int32_t>{38400, 19200, 9600, 4800, 2400}));
  // The speeds 38400, 19200, 9600 and 4800 fail with 3 attempts of 2 wake-ups each, which is 24;
  // the attempt that succeeds at 2400 adds 2.
  EXPECT_EQ(Count("\x01"), 4u * 3 * 2 + 2) << "three attempts of two wake-ups at each speed";
  EXPECT_EQ(g.CurrentBaud, 2400);
  EXPECT_EQ(line.writes.back(), "\r") << "the signature is answered with CR";
  EXPECT_EQ(ui.statuses.front(), "Looking for Seismograph - Please Wait");
}

TEST_F(Guided, NoUnitAtAnySpeed) {
  // Lower than the last speed tried, so the whole search runs without an answer.
  unit.onlyAt = 300;
  GuidedDownload& g = Make();
  EXPECT_EQ(g.Find(), GuidedDownload::FindResult::NotFound);
  EXPECT_EQ(line.speeds.back(), 1200);
  // Six speeds from 38400 down to 1200, each with 3 attempts of 2 wake-ups.
  EXPECT_EQ(Count("\x01"), 36u);
  EXPECT_EQ(line.writes.size(), 36u) << "nothing but the wake-ups: no unit to send GO to";
  ASSERT_EQ(ui.messages.size(), 1u);
  // rfind from position 0 finds the text only at the very start, so this tests the beginning of
  // the message and leaves the rest open.
  EXPECT_EQ(ui.messages[0].rfind("Seismograph not found.", 0), 0u);
}

TEST_F(Guided, SignaturesAreFoundAcrossReadsAndEachIsAnsweredWithCR) {
  // The two bytes of the pair in the replies of two different attempts.
  unit.wakeReplies = {"", "", "", "", "", "\xA5", "\x5A", ""};
  GuidedDownload& g = Make();
  ASSERT_TRUE(g.SearchSpeed());
  // The first six wake-ups use up the three attempts at 38400, and the sixth brings A5. The
  // seventh, already at 19200, brings 5A, and the eighth completes that attempt. The pair is
  // therefore joined even across a change of speed.
  EXPECT_EQ(Count("\x01"), 8u);
  EXPECT_EQ(line.speeds.back(), 19200);

  // The other two byte pairs that count as a signature. Each is found in the first attempt: two
  // wake-ups, then the CR.
  for (const char* pair : {"\xA3\x3A", "\xA4\x4A"}) {
    line.writes.clear();
    unit.wakeReplies.clear();
    unit.signature = pair;
    ASSERT_TRUE(Make().SearchSpeed());
    EXPECT_EQ(line.writes, (std::vector<std::string>{"\x01", "\x01", "\r"}));
  }
}

TEST_F(Guided, TheModeWords) {
  struct Case {
    std::string status;
    std::string mode;
  };
  // The mixed lines fix the precedence: WRAP wins over INTERVAL, and INTERVAL wins over REC,
  // wherever the words stand in the line.
  for (const Case& c : std::vector<Case>{{"WRAP SN 1", "Wave"},
                                         {"INTERVAL SN 1", "Bar"},
                                         {"INTERVAL WRAP", "Wave"},
                                         {"REC SN 1", "Wave"},
                                         {"TRIG SN 1", "Wave"},
                                         {"REC INTERVAL", "Bar"}}) {
    unit.status = c.status + "\r\n";
    GuidedDownload& g = Make();
    ASSERT_TRUE(g.SearchSpeed());
    ASSERT_TRUE(g.GetData()) << c.status;
    EXPECT_EQ(g.identity.InstMode, c.mode) << c.status;
    // Sends "GO", which takes the unit out of command mode. Without it the next case would get an
    // empty line for its mode query instead of the status.
    g.Finish();
  }
}

TEST_F(Guided, NoModeWordAfterElevenTries) {
  unit.status = "HALT SN 1\r\n";
  GuidedDownload& g = Make();
  EXPECT_EQ(g.Find(), GuidedDownload::FindResult::Failed);
  EXPECT_EQ(Count("\r"), 1u + 11) << "the CR after the signature and eleven mode queries";
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Communications Failed."});
  EXPECT_EQ(line.writes.back(), "GO\r");
  // Without a mode the finder gives up before it asks for the summary.
  EXPECT_EQ(Count("SD\r"), 0u);
}

TEST_F(Guided, TheIdentity) {
  struct Case {
    std::map<std::string, std::string> memory;
    int32_t serial;
    std::string calDate;
    std::string gain;
    int32_t lastEvent;
  };
  // Numbers are two bytes, high byte first, without sign: 12 34 is 4660, and FF FF is 65535, not
  // the -1 of a failed query. Dates are month, day and year; year byte 03 gives 2003 and 62, which
  // is 98, gives 1998.
  const std::vector<Case> cases = {
      {{{"B604", "12 34"}, {"B608", "0C 1F 03"}, {"B60B", "00"}, {"4002", "01 55"}}, 4660, "12/31/2003", "X1", 341},
      // Month 13 is no date: nothing is carried into the next year.
      {{{"B604", "FF FF"}, {"B608", "0D 01 03"}, {"B60B", "60"}, {"4002", "80 00"}}, 65535, "", "X8", 32768},
      // 30 February is no date either.
      {{{"B604", "00 07"}, {"B608", "02 1E 62"}, {"B60B", "10"}, {"4002", "00 00"}}, 7, "", "", 0},
      {{{"B604", "00 07"}, {"B608", "02 1C 62"}, {"B60B", "10"}, {"4002", "00 00"}}, 7, "2/28/1998", "", 0},
  };
  for (const Case& c : cases) {
    unit.memory = c.memory;
    // Cleared for each case, so the checks after the loop see the words and statuses of the last
    // case only.
    line.writes.clear();
    ui.statuses.clear();
    GuidedDownload& g = Make();
    ASSERT_TRUE(g.SearchSpeed());
    ASSERT_TRUE(g.GetData());
    EXPECT_EQ(g.identity.InstSerialNumber, c.serial);
    EXPECT_EQ(g.identity.InstCalDate, c.calDate);
    EXPECT_EQ(g.identity.InstGain, c.gain) << "a gain byte of no known value is unavailable";
    EXPECT_EQ(g.identity.InstLastEvent, c.lastEvent);
    EXPECT_EQ(g.identity.InstEpromVersion, "7.07");
    g.Finish();
  }
  // "^" and "HEX" before the queries, each followed by a wait.
  const auto hat = std::find(line.writes.begin(), line.writes.end(), "^");
  ASSERT_NE(hat, line.writes.end());
  EXPECT_EQ(*(hat + 1), "HEX\r");
  EXPECT_EQ(*(hat + 2), "B604 1 DUMP\r");
  EXPECT_EQ(ui.statuses, (std::vector<std::string>{
                             "Looking for Seismograph - Please Wait", "Instrument Found - Retrieving Operating Mode",
                             "Instrument Found - Retrieving Serial Number", "Instrument Found - Retrieving Serial Number",
                             "Instrument Found - Retrieving Calibration Date",
                             "Instrument Found - Retrieving Transducer Type", "Instrument Found - Retrieving Last Event",
                             "Instrument Found - Retrieving Eprom Version"}));
}

TEST_F(Guided, AFailedQueryAsksAndYesGoesOnWithItsFailedValue) {
  unit.questionMarks = {"B604", "B608", "B60B", "4002"};
  // The version query fails as well, but it is handled differently from the four dumps: no
  // question is asked and the value stays empty.
  unit.version.reset();
  GuidedDownload& g = Make();
  // The question queue is empty, so each question is answered yes and the search goes on to the
  // list.
  ASSERT_EQ(g.Find(), GuidedDownload::FindResult::Listed);
  EXPECT_EQ(Count("B604 1 DUMP\r"), 3u) << "an answer with \"?\" fails even when the address is present";
  EXPECT_EQ(ui.questions, (std::vector<std::string>{"Command to retrieve serial number failed.  Continue?",
                                                    "Command to retrieve calibration date failed.  Continue?",
                                                    "Command to retrieve transducer type failed.  Continue?",
                                                    "Command to retrieve last event number failed.  Continue?"}));
  EXPECT_EQ(g.identity.InstSerialNumber, -1);
  EXPECT_EQ(g.identity.InstCalDate, "-1");
  EXPECT_EQ(g.identity.InstGain, "-1");
  EXPECT_EQ(g.identity.InstLastEvent, -1);
  EXPECT_EQ(Count("V#\r"), 3u);
  EXPECT_EQ(g.identity.InstEpromVersion, "") << "three failed version queries, no question";
  EXPECT_EQ(Count("SD\r"), 1u);
  // A date that could not be read is written into no file.
  EXPECT_FALSE(g.CalibrationDateRead);
  // The marks follow the rows of the list, and one mark for three rows is enough: it selects row
  // 0, which is record 002.
  const DownloadReport report = g.DownloadSelected({"X"}, dir.string());
  ASSERT_EQ(report.Written.size(), 1u);
  std::ifstream file(report.Written[0], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Searches from the end because the heading is the last thing in the file. It is still written,
  // with nothing after it, and the "-1" in the identity does not reach the file.
  EXPECT_EQ(bytes.substr(bytes.rfind("#CalDate")), "#CalDate\r\n");
}

TEST_F(Guided, ANoToAQuestionEndsTheSearchWithGo) {
  unit.questionMarks = {"B608"};
  // Only the calibration date fails, so this single answer belongs to that question.
  ui.answers = {false};
  GuidedDownload& g = Make();
  EXPECT_EQ(g.Find(), GuidedDownload::FindResult::Failed);
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_FALSE(unit.listening);
  EXPECT_EQ(g.identity.InstMode, "Wave") << "read before the question";
  // The transducer type comes right after the calibration date; neither it nor the summary is
  // asked for after the refusal.
  EXPECT_EQ(Count("B60B 1 DUMP\r") + Count("SD\r"), 0u);
}

TEST_F(Guided, TheSummary) {
  GuidedDownload& g = Make();
  ASSERT_EQ(g.Find(), GuidedDownload::FindResult::Listed);
  EXPECT_EQ(g.WorkCount, 3);
  ASSERT_EQ(g.Rows.size(), 3u);
  EXPECT_EQ(g.Rows[0].Number, "002");
  EXPECT_EQ(g.Rows[0].Date, "5/16/2003");
  EXPECT_EQ(g.Rows[0].PpvInches, "1.50");
  EXPECT_EQ(g.Summary(3, 1), 1234);
  EXPECT_TRUE(unit.listening) << "the unit stays in command mode for the downloads";
  EXPECT_EQ(ui.statuses.back(), "Instrument Found - Retrieving Summary Data");
  g.Finish();
  EXPECT_EQ(line.writes.back(), "GO\r") << "closing without a download";
  EXPECT_FALSE(unit.listening);
  const size_t sent = line.writes.size();
  // A second Finish must send nothing, so callers may close more than once without a stray "GO".
  g.Finish();
  EXPECT_EQ(line.writes.size(), sent) << "once";
}

TEST_F(Guided, AnEmptySummaryOrNoneEndsWithGo) {
  // Built with a count because a plain literal would end at its first NUL when turned into a
  // string.
  unit.summary = "SD #0000" + std::string(100, '\0');
  GuidedDownload& g = Make();
  EXPECT_EQ(g.Find(), GuidedDownload::FindResult::NoRecords);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"There are no data or the summary is not accessible."});
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_TRUE(g.Rows.empty());

  line.writes.clear();
  ui.messages.clear();
  unit.summary.reset();
  EXPECT_EQ(Make().Find(), GuidedDownload::FindResult::Failed);
  // Silence is tried three times and is a failure; the empty summary above is a valid answer, with
  // another result and another message.
  EXPECT_EQ(Count("SD\r"), 3u);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Command to retrieve summary data failed."});
  EXPECT_EQ(line.writes.back(), "GO\r");
}

TEST_F(Guided, APortThatFailsEndsTheSearchWithItsMessage) {
  line.failWrites = true;
  EXPECT_EQ(Make().Find(), GuidedDownload::FindResult::NotFound);
  // The only message is the one of the line; the text about no seismograph being found is not
  // added to it.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"The line failed."});
}

// ---- the downloads ------------------------------------------------------------

TEST_F(Guided, DownloadAllSavesEveryRecordWithItsCalibrationDate) {
  GuidedDownload& g = Found();
  const DownloadReport report = g.DownloadAll(dir.string());
  EXPECT_FALSE(report.Failed);
  EXPECT_TRUE(report.NotSavedRecords.empty());
  // Newest first: the list's order; names from the summary table's dates.
  EXPECT_EQ(report.Written, (std::vector<std::string>{Path("sn123420030516002.dtb"), Path("sn123420030515001.dtb"),
                                                      Path("sn123420030514000.dtb")}));
  // The file holds the record from "#" on, without the echo "000 YD " and the closing CR of the
  // reply. The engine then adds an empty line end and the date it read from the unit, 0C 1F 05.
  EXPECT_EQ(ts::ReadFile(Path("sn123420030514000.dtb")), Record(0) + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(line.writes.front(), "^");
  EXPECT_EQ(line.writes[1], "\x01") << "the unit is asked who it is before each record";
  EXPECT_EQ(line.writes[2], "002 YC\r");
  EXPECT_EQ(line.writes[3], "002 YD\r");
  EXPECT_EQ(Count("\x01"), 3u);
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_FALSE(unit.listening);
  // The status line says what the run does, then what it did.
  EXPECT_EQ(ui.statuses.back(), "Done: 3 of 3 records saved in " + dir.string() + ".");
  EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "Checking record 002 (1 of 3)."), ui.statuses.end());
  EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "Downloading record 001 (2 of 3)."), ui.statuses.end());
  EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "Saving record " + Path("sn123420030515001.dtb") + "."),
            ui.statuses.end());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Guided, TheCalibrationDateReadsBackAsWritten) {
  // A short date of 8 characters: 1 January 2004.
  unit.memory["B608"] = "01 01 04";
  ts::SynthOptions o;
  o.eventNo = 1;
  o.recordLength = 300;
  o.serial = 1234;
  o.headingBlock = false;
  ts::EventFileSpec spec = ts::MakeBlastEvent(o);
  // With its own date and comments removed from the record, the date found by the reader below can
  // only come from the text the download adds.
  spec.calDate.reset();
  spec.comments.reset();
  std::string file = ts::WriteBinaryEvent(spec);
  // The unit keeps a record from "#" on, so whatever the writer puts before that is dropped.
  unit.records[1] = file.substr(file.find('#'));
  GuidedDownload& g = Found();
  ASSERT_EQ(g.identity.InstCalDate, "1/1/2004");
  const DownloadReport report = g.DownloadSelected({"", "X", ""}, dir.string());
  ASSERT_EQ(report.Written.size(), 1u);
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = report.Written[0];
  ws.Current.CurrentFileName = fs::path(report.Written[0]).filename().string();
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  eventfile::ReadEvent(ws, env);
  EXPECT_NE(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Current.CalibrationDate, "1/1/2004");
}

TEST_F(Guided, ARecordOfTheWrongLengthIsFetchedAgainAndNotSavedAfterThreeMore) {
  GuidedDownload& g = Found();
  // 90 of the 206 bytes the check announces.
  const std::string cut = "001 YD " + Record(1).substr(0, 90) + "\r";
  unit.ydReplies[1] = {cut, cut};  // then whole
  const std::string cut0 = "000 YD " + Record(0).substr(0, 90) + "\r";
  // Two replies too long and two too short, exactly as many as the engine accepts. A fifth command
  // would get the whole record and save it, so the limit itself is tested here.
  unit.ydReplies[0] = {"000 YD " + Record(0) + "xx\r", "000 YD " + Record(0) + "x\r", cut0, cut0};
  const DownloadReport report = g.DownloadSelected({"", "X", "X"}, dir.string());
  EXPECT_EQ(Count("001 YD\r"), 3u);
  EXPECT_EQ(ts::ReadFile(Path("sn123420030515001.dtb")), Record(1) + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(Count("000 YD\r"), 4u) << "one command and three more";
  EXPECT_FALSE(fs::exists(Path("sn123420030514000.dtb")));
  ASSERT_EQ(report.NotSavedRecords.size(), 1u);
  EXPECT_EQ(report.NotSavedRecords[0].Number, "000");
  EXPECT_EQ(report.NotSavedRecords[0].Why, NotSavedReason::WrongLength);
  EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "Checksum failed."), ui.statuses.end());
  EXPECT_EQ(ui.messages, std::vector<std::string>{"These records were not saved: 000."});
  EXPECT_EQ(line.writes.back(), "GO\r");
}

// Each record's check and record end with their replies: a run of three
// records and a review cost only the wait after "^", not a silence per reply.
// A check reply in two bursts and a record with a pause in its middle, both
// pauses shorter than the silence, are still read whole.
TEST_F(Guided, RepliesEndWhenTheyAreComplete) {
  GuidedDownload& g = Found();
  auto start = clock.now;
  const DownloadReport report = g.DownloadAll(dir.string());
  EXPECT_EQ(report.Written.size(), 3u);
  // The fake clock moves only as the scripted line and the waits move it, so this measures waiting
  // and not the speed of the machine.
  EXPECT_LT(clock.now - start, std::chrono::milliseconds(1000));
  start = clock.now;
  EXPECT_EQ(g.Review(1), GuidedDownload::ReviewResult::Fetched);
  EXPECT_EQ(g.RecordBuffer, Record(1));
  EXPECT_LT(clock.now - start, std::chrono::milliseconds(1000));

  const std::string whole = "001 YD " + Record(1) + "\r";
  // Replaces the answers to the check and the record only; other words still go to the unit.
  line.respond = [&](const std::string& w) -> std::string {
    if (w == "001 YC\r") {
      line.Later(std::chrono::milliseconds(300), " 0000\r\n");
      // The first burst stops after the length and has no line end, so the reply is complete only
      // with the second one. 00CB is 203, for a record of 206 bytes.
      return "001 YC 00CB";
    }
    if (w == "001 YD\r") {
      line.Later(std::chrono::milliseconds(400), whole.substr(100));
      return whole.substr(0, 100);
    }
    return unit(w);
  };
  line.writes.clear();
  EXPECT_EQ(g.Review(1), GuidedDownload::ReviewResult::Fetched);
  // RecordSize keeps the number from the check, which is 3 less than the bytes in RecordBuffer.
  EXPECT_EQ(g.RecordSize, 0xCB);
  EXPECT_EQ(g.RecordBuffer, Record(1));
  // One command is enough: the pause in the middle did not count as the end of the record.
  EXPECT_EQ(Count("001 YD\r"), 1u);
}

TEST_F(Guided, BoundedResends) {
  GuidedDownload& g = Found();
  unit.ydReplies[2] = {"garbage\r\n", "garbage\r\n", "garbage\r\n"};          // never echoed
  unit.ydReplies[1] = {"001 YD ERR\r\n", "001 YD ERR\r\n", "001 YD ERR\r\n"};  // echoed, no record
  unit.silentChecks = {0};
  const DownloadReport report = g.DownloadAll(dir.string());
  // A reply without echo or without a record is given three commands in all. A record that arrives
  // but does not pass its checks gets one command and three more.
  EXPECT_EQ(Count("002 YD\r"), 3u);
  EXPECT_EQ(Count("001 YD\r"), 3u);
  EXPECT_EQ(Count("000 YC\r"), 3u);
  EXPECT_EQ(Count("000 YD\r"), 0u) << "a wave-form record whose length cannot be learned is not fetched";
  ASSERT_EQ(report.NotSavedRecords.size(), 3u);
  EXPECT_EQ(report.NotSavedRecords[0].Why, NotSavedReason::NoEcho);
  EXPECT_EQ(report.NotSavedRecords[1].Why, NotSavedReason::NoRecord);
  EXPECT_EQ(report.NotSavedRecords[2].Why, NotSavedReason::NoCheck);
  EXPECT_TRUE(report.Written.empty());
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(line.writes.back(), "GO\r");
}

TEST_F(Guided, AnOverwrittenRecordIsSavedAsItCame) {
  GuidedDownload& g = Found();
  // 16 characters, so the check answers 000D, which is 13.
  unit.records[1] = "DATA OVERWRITTEN";
  unit.ydReplies[1] = {"001 YD DATA OVERWRITTEN\r\n"};
  const DownloadReport report = g.DownloadSelected({"", "X", ""}, dir.string());
  ASSERT_EQ(report.Written.size(), 1u);
  // Unlike an ordinary record, the file keeps the check reply and the echoed record reply in full,
  // and the date follows after them. It is accepted at the first reply.
  EXPECT_EQ(ts::ReadFile(report.Written[0]),
            "001 YC 000D 0000\r\n001 YD DATA OVERWRITTEN\r\n\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(Count("001 YD\r"), 1u);
}

// A bar-graph record is measured by the length its own header gives it,
// whether its check answered or not: cut short once, it is fetched again
// and saved whole. With Ignore Checksum nothing is measured.
TEST_F(Guided, ABarGraphRecordIsMeasuredByItsOwnLengthAndIgnoreChecksumMeasuresNothing) {
  ts::BarSynthOptions o;
  o.bars = 30;
  ts::BarRecordSpec spec = ts::MakeBarRecord(o);
  // The number in the header has to match the record asked for, 001.
  spec.headerLine = "#BIN001";
  const std::string bar = ts::WriteBarFile(spec);
  // Kept because the first pass puts a bar-graph summary in its place and the second needs the
  // wave-form one again.
  const std::string waveSummary = *unit.summary;
  for (int pass = 0; pass < 2; ++pass) {
    const bool barUnit = pass == 0;
    SCOPED_TRACE(barUnit ? "a bar-graph record" : "Ignore Checksum");
    unit.status = barUnit ? "INTERVAL SN 1\r\n" : "WRAP SN 1\r\n";
    unit.summary = barUnit ? SummaryReply({BarEntry{}.Bytes(), BarEntry{.hour = 9}.Bytes()}) : waveSummary;
    const std::string record = barUnit ? bar : Record(1);
    unit.records[1] = record;
    GuidedDownload& g = Found();
    g.IgnoreChecksum = !barUnit;
    const std::string cut = record.substr(0, barUnit ? record.size() / 2 : 90);
    // One cut reply only. If the engine asks again it gets the whole record, so the number of
    // commands shows whether the length was measured.
    unit.ydReplies[1] = {"001 YD " + cut + "\r"};
    unit.silentChecks = {1};
    // Bar-graph records newest first: 001 leads the list; wave records: 002.
    const DownloadReport report = g.DownloadSelected(barUnit ? std::vector<std::string>{"X"} : std::vector<std::string>{"", "X"}, dir.string());
    // The bar-graph record is fetched twice, cut and then whole. With Ignore Checksum the first
    // reply is taken, and the cut bytes are what the file holds.
    EXPECT_EQ(Count("001 YD\r"), barUnit ? 2u : 1u);
    ASSERT_EQ(report.Written.size(), 1u);
    EXPECT_TRUE(report.NotSavedRecords.empty());
    EXPECT_EQ(report.Written[0], barUnit ? Path("sn123420261103001.bar") : Path("sn123420030515001.dtb"));
    EXPECT_EQ(ts::ReadFile(report.Written[0]), (barUnit ? bar : cut) + "\r\n#CalDate12/31/2005\r\n");
    unit.ydReplies.clear();
    unit.silentChecks.clear();
  }
}

// A reply that brings another record is fetched again; one that keeps
// bringing it is not saved, and a wave-form record in a memory listed as
// bar graphs is not saved without its own check.
TEST_F(Guided, ARecordIsSavedOnlyAsTheRecordItIs) {
  GuidedDownload& g = Found();
  // Record(0) has the same 206 bytes as Record(1), so the length cannot show the mistake; the
  // number after "#" does.
  const std::string other = "001 YD " + Record(0) + "\r";
  unit.ydReplies[1] = {other};  // then whole
  // Four replies use up the first command and the three more; a fifth would bring the right
  // record.
  unit.ydReplies[2] = {other, other, other, other};
  const DownloadReport report = g.DownloadSelected({"X", "X", ""}, dir.string());
  EXPECT_EQ(Count("001 YD\r"), 2u);
  EXPECT_EQ(ts::ReadFile(Path("sn123420030515001.dtb")), Record(1) + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(Count("002 YD\r"), 4u);
  EXPECT_FALSE(fs::exists(Path("sn123420030516002.dtb")));
  ASSERT_EQ(report.NotSavedRecords.size(), 1u);
  EXPECT_EQ(report.NotSavedRecords[0].Number, "002");
  EXPECT_EQ(report.NotSavedRecords[0].Why, NotSavedReason::OtherRecord);
  EXPECT_EQ(ui.statuses.back(), "Done: 1 of 2 records saved in " + dir.string() + ".");

  // A unit in bar-graph mode that holds a wave-form record, whose check
  // does not answer: the record is not judged, so not saved.
  unit.status = "INTERVAL SN 1\r\n";
  unit.summary = SummaryReply({BarEntry{}.Bytes(), BarEntry{.hour = 9}.Bytes()});
  unit.ydReplies.clear();
  unit.silentChecks = {1};
  // Found() builds a new engine, so g is not valid any more from here on.
  GuidedDownload& bar = Found();
  const DownloadReport second = bar.DownloadSelected({"X"}, dir.string());
  ASSERT_EQ(second.NotSavedRecords.size(), 1u);
  EXPECT_EQ(second.NotSavedRecords[0].Why, NotSavedReason::NoCheck);
  EXPECT_TRUE(second.Written.empty());
}

TEST_F(Guided, AnExistingFileWithOtherBytesIsReplacedOnlyWhenTheUserAgrees) {
  GuidedDownload& g = Found();
  const std::string path = Path("sn123420030515001.dtb");
  ts::WriteFile(path, "older bytes");
  ui.answers = {false};
  DownloadReport report = g.DownloadSelected({"", "X"}, dir.string());
  EXPECT_EQ(ui.questions, std::vector<std::string>{"This file already exists.  Replace it?\n" + path});
  EXPECT_EQ(ts::ReadFile(path), "older bytes");
  // A file the user wants to keep counts as not saved, with a reason of its own, and not as a
  // failure.
  ASSERT_EQ(report.NotSavedRecords.size(), 1u);
  EXPECT_EQ(report.NotSavedRecords[0].Why, NotSavedReason::Kept);

  ui.answers = {true};
  // The same engine can be used again after its "GO": a run starts with "^", which puts the unit
  // back into command mode.
  report = g.DownloadSelected({"", "X"}, dir.string());
  EXPECT_EQ(ts::ReadFile(path), Record(1) + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_EQ(report.Written, std::vector<std::string>{path});

  // The same bytes again: nothing to ask.
  ui.questions.clear();
  report = g.DownloadSelected({"", "X"}, dir.string());
  EXPECT_TRUE(ui.questions.empty());
  // A file that already holds the same bytes is reported as written, just like one written now.
  EXPECT_EQ(report.Written, std::vector<std::string>{path});
  EXPECT_TRUE(report.NotSavedRecords.empty());
}

TEST_F(Guided, DownloadSelectedTakesOnlyExactMarks) {
  GuidedDownload& g = Found();
  // Lower case or a leading space is no mark; only "X" itself counts.
  DownloadReport report = g.DownloadSelected({"x", " X", ""}, dir.string());
  EXPECT_TRUE(report.NothingSelected);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"There are no records selected."});
  EXPECT_TRUE(line.writes.empty()) << "nothing is sent";

  report = g.DownloadSelected({"", "", "X"}, dir.string());
  EXPECT_EQ(report.Written, std::vector<std::string>{Path("sn123420030514000.dtb")});
  EXPECT_EQ(Count("002 YD\r") + Count("001 YD\r"), 0u);
}

// A record whose summary entry holds no date that exists is listed without
// one and saved under a name without one, never a neighbouring month's or
// year's, and the run says which records those are.
TEST_F(Guided, ARecordWithoutADateIsNamedWithoutOne) {
  const struct {
    const char* what;
    WaveEntry entry;
  } cases[] = {
      {"month 13", {.month = 13, .day = 10, .year = 26}},
      {"day 0 of month 0", {.month = 0, .day = 0, .year = 0}},
      {"31 April", {.month = 4, .day = 31, .year = 26}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The dated entry is record 000 and the undated one 001, so the undated record comes last in
    // the list although its number is higher.
    WaveEntry dated{.month = 5, .day = 14, .year = 3};
    unit.summary = SummaryReply({dated.Bytes(), c.entry.Bytes()});
    // Found() keeps the messages, so those of the case before are removed here.
    ui.messages.clear();
    GuidedDownload& g = Found();
    ASSERT_EQ(g.Rows.size(), 2u);
    EXPECT_EQ(g.Rows[1].Number, "001") << "listed as the oldest";
    EXPECT_EQ(g.Rows[1].Date, "");
    const DownloadReport report = g.DownloadAll(dir.string());
    // The name is the serial number, the date and the record number: sn1234, 20030514, 000.
    // Without a date the middle part is left out, which gives sn1234001.
    EXPECT_EQ(report.Written, (std::vector<std::string>{Path("sn123420030514000.dtb"), Path("sn1234001.dtb")}));
    EXPECT_EQ(report.Undated, std::vector<std::string>{"001"});
    EXPECT_EQ(ui.messages, std::vector<std::string>{"The seismograph's summary gives these records no date that "
                                                    "exists, so their file names hold no date: 001."});
    // Leaves the folder empty so that each case writes its own files.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  }
}

TEST_F(Guided, AnUnreadSerialNumberNamesTheFilesSnMinusOne) {
  // The question about the serial number is answered yes by default, and the failed value -1 goes
  // into the file name as it is.
  unit.questionMarks = {"B604"};
  GuidedDownload& g = Found();
  const DownloadReport report = g.DownloadSelected({"X"}, dir.string());
  EXPECT_EQ(report.Written, std::vector<std::string>{Path("sn-120030516002.dtb")});
}

TEST_F(Guided, AFolderThatCannotBeWrittenEndsTheRunWithGo) {
  GuidedDownload& g = Found();
  // The engine does not create the folder, so saving the first record, 002, fails and the run
  // stops there.
  const DownloadReport report = g.DownloadAll((dir / "missing").string());
  EXPECT_TRUE(report.Failed);
  EXPECT_EQ(g.TextBuffer, "Failed");
  ASSERT_EQ(report.NotSavedRecords.size(), 3u) << "the record being saved and the ones not reached";
  for (const NotSaved& n : report.NotSavedRecords) EXPECT_EQ(n.Why, NotSavedReason::Failed);
  // The first message tells of the failure and its text is not fixed here; the second lists the
  // records.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1], "These records were not saved: 002, 001, 000.");
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_EQ(ui.statuses.back(), "The download ended: 0 of 3 records saved.");
}

TEST_F(Guided, TheIdleTickDrainsAndSendsCR) {
  GuidedDownload& g = Found();
  line.waiting = "stale";
  EXPECT_TRUE(g.IdleTick());
  // Bytes that were waiting are read into RecordBuffer before the CR goes out, so they cannot be
  // mistaken for an answer to a later command.
  EXPECT_EQ(g.RecordBuffer, "stale");
  EXPECT_EQ(line.writes, std::vector<std::string>{"\r"});
  line.failWrites = true;
  // A failed write is reported by the return value.
  EXPECT_FALSE(g.IdleTick());
}

}  // namespace
}  // namespace quorvane::instrument
