// Tests of the simulated seismograph, driven straight through its
// pseudo-terminal the way a serial port would be: the slave side opened with
// open(2), raw mode, bytes written and read with silence-ended reads.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/StringTable.h"
#include "eventfile/EventReader.h"
#include "eventfile/MemoryImage.h"
#include "instrument/Link.h"
#include "instrument/RecordList.h"
#include "support/BarWriter.h"
#include "support/CallingUnit.h"
#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::testsupport {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's side of the line.
class Port {
 public:
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal. A
  // failed open leaves `fd_` at -1 and the speed unset; nothing is thrown, so a test that wants to
  // tell a bad path from a silent unit has to ask IsOpen().
  explicit Port(const std::string& path, speed_t speed = B38400) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) return;
    SetSpeed(speed);
  }
  // The line to `unit`, which is set answering.
  explicit Port(UnitSimulator& unit, speed_t speed = B38400) : Port(unit.DevicePath(), speed) { unit.Start(); }
  // The port owns its descriptor. Leaving a scope closes the slave side, which is how a test plays
  // the program hanging up while the unit goes on running.
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }

  // Starts from the terminal's current settings and makes them raw: no echo, no line buffering, no
  // CR or LF translation. With echo left on, the slave side would send the unit's own replies back
  // to it as input. It can be called again on an open port, and TCSANOW makes the new speed count
  // from the next byte sent.
  void SetSpeed(speed_t speed) {
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tcsetattr(fd_, TCSANOW, &tio);
  }

  void Send(const std::string& bytes) {
    size_t done = 0;
    // write() may take fewer bytes than offered, so the rest is offered again from `done`. An
    // error or a count of 0 ends the loop without a word; the caller sees it later as a missing
    // reply.
    while (done < bytes.size()) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

  // Everything that arrives until the line has been quiet for `silence`
  // after the last byte; the first byte may take up to `first`.
  std::string Read(std::chrono::milliseconds first, std::chrono::milliseconds silence) {
    // Returns the bytes exactly as they came, zeros included, and an empty string when nothing
    // came. The end of a reply is judged by silence alone, so a pause in mid-reply longer than
    // `silence` splits it, and the next Read gets the remainder.
    std::string text;
    auto last = Clock::now();
    for (;;) {
      // Two windows share one loop. With Read(2000ms, 60ms) the first byte may take 2 s from the
      // call; once something has arrived, the allowance shrinks to 60 ms and is measured from the
      // last byte.
      auto quiet = text.empty() ? first : silence;
      auto left = quiet - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last);
      // Stopping at 0 or less means that poll() gets a timeout of at least 1 ms. A negative
      // timeout would make it wait without limit on a quiet line.
      if (left <= 0ms) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
          text.append(buf, static_cast<size_t>(n));
          // Each chunk restarts the silence window, so a long reply may take far longer in total
          // than `silence`, as long as its bytes keep coming.
          last = Clock::now();
        }
      }
    }
    return text;
  }

  // Reads until `count` bytes have come, or `limit` has passed.
  std::string ReadCount(size_t count, std::chrono::milliseconds limit) {
    // The counterpart of Read for replies with pauses in them: silence does not end it, only the
    // byte count or a fixed deadline does. At the deadline it returns what has come so far, which
    // may be less than `count`.
    std::string text;
    const auto until = Clock::now() + limit;
    while (text.size() < count && Clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      // The wait is cut into slices of 50 ms so that the deadline is looked at again even when no
      // byte arrives; the call can overrun `limit` by about one slice.
      if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        // The read is capped at what is still wanted, so the result never exceeds `count` and
        // later bytes stay in the line for the next read.
        const ssize_t n = read(fd_, buf, std::min(sizeof buf, count - text.size()));
        if (n > 0) text.append(buf, static_cast<size_t>(n));
      }
    }
    return text;
  }

  // Sends and collects a reply that is expected to come.
  std::string Exchange(const std::string& bytes) {
    // The 2 s are an upper limit for the first byte; a normal reply costs its own duration plus 60
    // ms of silence. When no reply comes the result is an empty string after the full 2 s, so use
    // Quiet where silence is the expected outcome.
    Send(bytes);
    return Read(2000ms, 60ms);
  }
  // Sends and collects whatever comes while the line should stay quiet.
  std::string Quiet(const std::string& bytes) {
    // Silence is taken as proven after 150 ms without a byte. Calling it with an empty string
    // sends nothing and just gives the unit that time to work through keys sent before, which
    // tests do before they look at the unit's state.
    Send(bytes);
    return Read(150ms, 60ms);
  }

 private:
  int fd_ = -1;
};

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The answer of a unit with the default configuration: the signature byte, then the same byte with
// its two hexadecimal digits swapped. The other models follow the same pattern, A3 then 3A and A4
// then 4A.
const std::string kA55A("\xA5\x5A", 2);

TEST(UnitSimulator, WakeUpAnswersWithTheSignature) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  ASSERT_TRUE(port.IsOpen()) << unit.DevicePath();

  EXPECT_TRUE(Contains(port.Exchange("\x01"), kA55A));
  EXPECT_EQ(unit.WakeUps(), 1);
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_EQ(unit.Received(), "\x01");
}

TEST(UnitSimulator, EachModelHasItsOwnSignature) {
  for (uint8_t signature : {0xA3, 0xA4}) {
    UnitConfig config;
    config.signature = signature;
    UnitSimulator unit(config);
    Port port(unit);
    std::string reply = port.Exchange("\x01");
    // The casts are needed because a braced list of characters does not accept a narrowing int.
    // The braces build a string of exactly these two bytes.
    std::string pair{static_cast<char>(signature), static_cast<char>(signature == 0xA3 ? 0x3A : 0x4A)};
    EXPECT_TRUE(Contains(reply, pair)) << int(signature);
    EXPECT_FALSE(Contains(reply, kA55A));
  }
}

TEST(UnitSimulator, AddressedWakeUpAnswersOnlyItsOwnSerial) {
  UnitConfig config;
  config.serial = 300;  // 0x012C
  UnitSimulator unit(config);
  Port port(unit);

  // Serial 7 is sent as the two bytes 00 07, high byte first. The explicit length 3 matters:
  // without it the string would end at the zero byte and only 0x03 would go out. The matching
  // address below is 01 2C, that is 1 * 256 + 44 = 300.
  EXPECT_EQ(port.Quiet(std::string("\x03\x00\x07", 3)), "");
  EXPECT_TRUE(Contains(port.Exchange("\x03\x01\x2C"), kA55A));
  // Serial bytes that look like commands are still a serial number: 0x0D 0x5E
  // is neither a status request nor Attention.
  EXPECT_EQ(port.Quiet("\x03\x0D\x5E"), "");
  EXPECT_FALSE(unit.InCommandMode());
  // Three addressed wake-ups went out and one was answered. The counter covers those meant for
  // other serial numbers too, so it tells what the unit heard and not what it replied to.
  EXPECT_EQ(unit.WakeUps(), 3);
}

TEST(UnitSimulator, StatusLineNamesTheRecordingMode) {
  UnitConfig wave;
  UnitSimulator waveUnit(wave);
  Port wavePort(waveUnit);
  // A lone CR in run mode asks for the status line. In command mode the same byte is an empty
  // command line, so this must come before any "^".
  std::string status = wavePort.Exchange("\r");
  EXPECT_TRUE(Contains(status, "REC"));
  EXPECT_FALSE(Contains(status, "INTERVAL"));

  UnitConfig bar;
  bar.mode = "Bargraph";
  UnitSimulator barUnit(bar);
  Port barPort(barUnit);
  status = barPort.Exchange("\r");
  EXPECT_TRUE(Contains(status, "INTERVAL"));
  for (const char* word : {"REC", "WRAP", "TRIG"}) EXPECT_FALSE(Contains(status, word)) << word;
}

TEST(UnitSimulator, DumpReplyLayout) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  // "^" is sent without collecting a reply because the unit gives none to it; Exchange would wait
  // out its full 2 s. It switches the unit to command mode, where the following words are
  // understood.
  port.Send("^");
  port.Exchange("HEX\r");
  ASSERT_TRUE(unit.InCommandMode());
  ASSERT_EQ(unit.Base(), "HEX");

  // Bytes as the link reads them: the echo and the character after it are
  // dropped, the address found, two digits at 6, 9 and 12 from its start.
  auto bytes = [&](const std::string& address) {
    std::string command = address + " 1 DUMP";
    std::string reply = port.Exchange(command + "\r");
    EXPECT_EQ(reply.rfind(command, 0), 0u) << "the echo comes first";
    // For "B604 1 DUMP" the reply goes on after the echo with CR LF and "B604  04 D2 00". Dropping
    // the echo and the CR first makes find() hit the address of the data line and not the one in
    // the echo. Four address digits and two blanks put the first byte at offset 6, and each byte
    // takes three characters.
    reply = reply.substr(command.size() + 1);
    size_t at = reply.find(address);
    EXPECT_NE(at, std::string::npos) << reply;
    EXPECT_FALSE(Contains(reply, "?"));
    // An address that is not found must not reach the substr calls: npos + 6 wraps round to 5 and
    // would cut digits from an unrelated place.
    if (at == std::string::npos) return std::string();
    return reply.substr(at + 6, 2) + "|" + reply.substr(at + 9, 2) + "|" + reply.substr(at + 12, 2);
  };
  EXPECT_EQ(bytes("B604"), "04|D2|00");  // serial 1234
  EXPECT_EQ(bytes("B608"), "0C|1F|05");  // 31 December 2005
  EXPECT_EQ(bytes("B60B"), "20|00|00");  // X2
  EXPECT_EQ(bytes("4002"), "00|0C|00");  // last record 12

  std::string reply = port.Exchange("B604 1 DUMP\r");
  // One DUMP line carries eight bytes, here B604 to B60B: the serial in the first two, the date
  // from B608 on and the gain byte 20 last. One request therefore shows the fields that the
  // single-address checks above read separately.
  EXPECT_EQ(reply, "B604 1 DUMP\r\nB604  04 D2 00 00 0C 1F 05 20\r\n");
}

TEST(UnitSimulator, DumpNeedsTheHexadecimalBase) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");
  // Attention leaves the number base at decimal. The address B604 cannot be read in that base, so
  // tests that dump memory send "HEX" first.
  EXPECT_EQ(unit.Base(), "DECIMAL");
  EXPECT_EQ(port.Exchange("B604 1 DUMP\r"), "B604 1 DUMP ?\r\n");
}

TEST(UnitSimulator, RefusedDumpsAnswerQuestionMark) {
  UnitConfig config;
  config.refuseDumps = true;
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  port.Exchange("HEX\r");
  EXPECT_TRUE(Contains(port.Exchange("B604 1 DUMP\r"), "?"));
}

TEST(UnitSimulator, ARefusedAddressAnswersQuestionMarkAlone) {
  UnitConfig config;
  config.refuseDumpOf = "B608";
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  port.Exchange("HEX\r");
  EXPECT_TRUE(Contains(port.Exchange("B608 1 DUMP\r"), "?"));
  EXPECT_FALSE(Contains(port.Exchange("B604 1 DUMP\r"), "?"));
}

TEST(UnitSimulator, EepromStoreChangesSerialAndGain) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");
  port.Exchange("HEX\r");

  EXPECT_EQ(port.Exchange("60 B60B EEC!\r"), "60 B60B EEC! OK\r\n");
  // Serial 4660 = 0x1234.
  EXPECT_TRUE(Contains(port.Exchange("12 B604 EEC!\r"), "OK"));
  EXPECT_TRUE(Contains(port.Exchange("34 B605 EEC!\r"), "OK"));
  // The log keeps the store lines in the order they came, without their CR. A two-byte value such
  // as the serial takes two lines, 12 at B604 and 34 at B605.
  EXPECT_EQ((std::vector<std::string>{"60 B60B EEC!", "12 B604 EEC!", "34 B605 EEC!"}), unit.EepromWrites());

  std::string reply = port.Exchange("B604 1 DUMP\r");
  // The expected text starts with the line end before the address, so the echo of the command,
  // which holds "B604" as well, cannot satisfy it.
  EXPECT_TRUE(Contains(reply, "\r\nB604  12 34 ")) << reply;
  reply = port.Exchange("B60B 1 DUMP\r");
  EXPECT_TRUE(Contains(reply, "\r\nB60B  60 ")) << reply;

  // Back to run mode, where the addressed wake-ups below are tried. The serial is checked by them
  // and not just by a dump, which shows that the stored bytes took effect at once, without a
  // restart.
  port.Exchange("GO\r");
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_EQ(port.Quiet("\x03\x04\xD2"), "") << "the old serial no longer wakes the unit";
  EXPECT_TRUE(Contains(port.Exchange("\x03\x12\x34"), kA55A));

  // A value that is no byte is refused and not stored.
  port.Send("^");
  EXPECT_TRUE(Contains(port.Exchange("123 B60B EEC!\r"), "?"));
  // The count is still three: a refused store leaves no entry in this log. Refused settings lines
  // behave differently and are listed all the same.
  EXPECT_EQ(unit.EepromWrites().size(), 3u);
}

TEST(UnitSimulator, VersionQuery) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");
  std::string reply = port.Exchange("V#\r");
  size_t at = reply.find("V#");
  ASSERT_NE(at, std::string::npos);
  // The reply is "V# 7.07", so the version starts three characters after the start of the echo:
  // "V#" and one blank.
  EXPECT_EQ(reply.substr(at + 3, 4), "7.07");

  UnitConfig old;
  old.supportsVersion = false;
  UnitSimulator oldUnit(old);
  Port oldPort(oldUnit);
  oldPort.Send("^");
  EXPECT_TRUE(Contains(oldPort.Exchange("V#\r"), "?"));
}

TEST(UnitSimulator, ClearMemoryAsksForTab) {
  UnitConfig config;
  config.records = {"#001 first", "#002 second"};
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");

  std::string reply = port.Exchange("XY\r");
  EXPECT_TRUE(Contains(reply, "USE SELECT FUNCTION"));
  EXPECT_FALSE(Contains(reply, "OK"));
  EXPECT_TRUE(unit.Actions().empty()) << "nothing is cleared before the TAB";

  // The TAB is not echoed, so the reply is the bare "OK" line. This is the moment the clear is
  // carried out and entered in the list of actions; the record check that follows finds record 1
  // gone.
  EXPECT_EQ(port.Exchange("\t"), "OK\r\n");
  EXPECT_EQ(unit.Actions(), std::vector<std::string>{"XY"});
  EXPECT_TRUE(Contains(port.Exchange("001 YC\r"), "0000 0000"));

  // Any other key abandons the clear and counts as usual.
  port.Exchange("XY\r");
  // The X that abandons the clear is also the first letter of the next command, so "XZ" arrives
  // whole. The second "XY" never got its TAB and leaves no trace in the actions: the list goes
  // from one "XY" straight to "XZ".
  EXPECT_EQ(port.Exchange("XZ\r"), "XZ OK\r\n");
  EXPECT_EQ(unit.Actions(), (std::vector<std::string>{"XY", "XZ"}));
}

TEST(UnitSimulator, UnitActionsAndCallInCommands) {
  UnitConfig config;
  config.supportsMemoryDump = false;
  UnitSimulator unit(config);
  Port port(unit);
  // In run mode these are two-character keys without a CR, and four of them may come in one write.
  // None is answered, so the list of actions is the place where they show.
  EXPECT_EQ(port.Quiet("*1*2*3*H"), "");
  port.Send("^");
  EXPECT_TRUE(Contains(port.Exchange("XZ\r"), "OK"));
  EXPECT_TRUE(Contains(port.Exchange("XF\r"), "OK"));
  port.Send("^");  // Reset goes straight after Attention.
  EXPECT_TRUE(Contains(port.Exchange("COLD\r"), "OK"));
  EXPECT_EQ(port.Exchange("XD\r"), "XD ?\r\n");
  port.Exchange("GO\r");
  EXPECT_EQ(port.Quiet("*0"), "");
  // Actions appear in the order received, run-mode keys and commands mixed. "XD" is missing
  // because the unit refused it.
  EXPECT_EQ(unit.Actions(), (std::vector<std::string>{"*1", "*2", "*3", "*H", "XZ", "XF", "COLD", "*0"}));
}

TEST(UnitSimulator, OnOffLogInRunModeOnly) {
  UnitConfig config;
  config.onOffLog = "ON  11/03/26 07:00\r\nOFF 11/03/26 18:00\r\n";
  UnitSimulator unit(config);
  Port port(unit);
  EXPECT_EQ(port.Exchange("F"), config.onOffLog);
}

TEST(UnitSimulator, SummaryEndsWithFiftyZeros) {
  UnitConfig config;
  config.summary = "001 11/03/26 09:07 0.250 IN/S\r\n002 11/03/26 10:15 0.125 IN/S\r\n";
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  std::string reply = port.Exchange("SD\r");
  ASSERT_GE(reply.size(), 50u);
  EXPECT_EQ(reply.substr(reply.size() - 50), std::string(50, '\0'));
  size_t at = reply.find("SD ");
  ASSERT_NE(at, std::string::npos);
  // After the echo and its blank comes the configured text unchanged, then the end mark and
  // nothing more, not even a CR or LF.
  EXPECT_EQ(reply.substr(at + 3), config.summary + std::string(50, '\0'));
}

TEST(UnitSimulator, WithoutAConfiguredSummaryItListsItsRecords) {
  UnitConfig config;
  // `events` is keyed by record number and may start at 0, while `records` holds record k + 1 at
  // index k. The three empty entries given to `records` below leave those numbers free, so record
  // 1 still comes from its event and 2 and 3 do not exist.
  for (int n : {0, 1}) {
    SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n + 3);
    o.recordLength = 200;
    o.serial = config.serial;
    o.day = static_cast<int>(10 + n);
    config.events[n] = MakeBlastEvent(o);
  }
  config.records = {"", "", "", kOverwrittenRecord};  // record 4
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  const std::string reply = port.Exchange("SD\r");
  const size_t at = reply.find("SD ");
  ASSERT_NE(at, std::string::npos);
  const std::string summary = reply.substr(at + 3);
  // Five characters of "#0005", then 48 bytes for each of the slots 0 to 4, then the 50 zeros: 5 +
  // 240 + 50 = 295. The number in the heading counts the slots up to the last record held, empty
  // ones included.
  ASSERT_EQ(summary.size(), 5u + 5 * 48 + 50);
  EXPECT_EQ(summary.substr(0, 5), "#0005");
  // Each record's position is its number: its header, or zeros whose ten
  // unused bytes read as erased memory.
  EXPECT_EQ(summary.substr(5, 48), unit.Record(0).substr(6, 48));
  EXPECT_EQ(summary.substr(5 + 48, 48), unit.Record(1).substr(6, 48));
  std::string empty(48, '\0');
  // The ten FF bytes keep an empty slot from looking like the end mark. Between two neighbouring
  // empty slots 20 zeros are left at the end of one and 18 at the start of the next, 38 in a row;
  // two slots of plain zeros would give 96, more than the 50 that end a summary.
  std::fill(empty.begin() + 18, empty.begin() + 28, '\xFF');
  EXPECT_EQ(summary.substr(5 + 2 * 48, 96), empty + empty);
  std::string overwritten = empty;
  // An overwritten record's entry differs from an empty slot only by the serial in bytes 44 and
  // 45, high byte first. ReadSummary lists this slot and passes over the two empty ones.
  overwritten[44] = static_cast<char>(config.serial >> 8);
  overwritten[45] = static_cast<char>(config.serial & 0xFF);
  EXPECT_EQ(summary.substr(5 + 4 * 48, 48), overwritten);

  // The guided download's table lists records 0, 1 and 4, with their dates.
  instrument::SummaryTable table;
  ASSERT_EQ(instrument::ReadSummary(reply, true, table), 3);
  // Rows count from 1 and skip empty slots, so the row is not the record number: rows 1, 2 and 3
  // are records 0, 1 and 4. Column 2 holds the number itself.
  EXPECT_EQ(table(1, 2), 0);
  EXPECT_EQ(table(2, 2), 1);
  EXPECT_EQ(table(3, 2), 4);
  EXPECT_EQ(table(2, 1), config.serial);
  EXPECT_EQ(table(2, 4), 11);
  EXPECT_EQ(table(2, 3), 11);
  EXPECT_EQ(table(2, 5), 2026);

  // A bar-graph record's entry is its record block.
  BarRecordSpec bar;
  bar.serial = 777;
  bar.startHour = 6;
  bar.endMinute = 45;
  UnitConfig bars;
  bars.mode = "Bargraph";
  bars.records = {WriteBarFile(bar)};
  UnitSimulator barUnit(bars);
  Port barPort(barUnit);
  barPort.Send("^");
  // The second argument is false for a bar-graph unit and true for the event units above. The
  // columns after the second then mean something else: hour 6 and minute 45 of the spec turn up in
  // columns 20 and 19.
  ASSERT_EQ(instrument::ReadSummary(barPort.Exchange("SD\r"), false, table), 1);
  EXPECT_EQ(table(1, 1), 777);
  EXPECT_EQ(table(1, 2), 1);
  EXPECT_EQ(table(1, 20), 6);
  EXPECT_EQ(table(1, 19), 45);
}

// 50 zero bytes end the summary, so none come before its end, whatever the
// unit holds: records missing at the start, between others and at the
// wrap, overwritten records next to missing ones, and no record at all.
TEST(UnitSimulator, TheSummaryHoldsItsEndMarkAtItsEndOnly) {
  struct Case {
    const char* what;
    std::vector<int> events;
    std::vector<int> overwritten;
  };
  const Case cases[] = {
      {"no record 0", {1, 2, 3, 4, 5}, {}},
      {"gaps between records", {2, 7, 8, 20}, {}},
      {"overwritten records among gaps", {6}, {1, 3, 4}},
      {"only the last slot", {340}, {}},
      {"nothing held", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitConfig config;
    for (int n : c.events) {
      SynthOptions o;
      o.eventNo = n;
      o.seed = static_cast<unsigned>(n + 1);
      o.recordLength = 100;
      o.serial = config.serial;
      config.events[n] = MakeBlastEvent(o);
    }
    for (int n : c.overwritten) {
      // Grows the vector just far enough to reach record n and keeps what is already there. For 1,
      // 3 and 4 the sizes become 1, 3 and 4, and record 2 stays an empty string, which counts as
      // missing.
      config.records.resize(std::max<size_t>(config.records.size(), static_cast<size_t>(n)));
      config.records[static_cast<size_t>(n - 1)] = kOverwrittenRecord;
    }
    UnitSimulator unit(config);
    Port port(unit);
    port.Send("^");
    const std::string reply = port.Exchange("SD\r");
    ASSERT_GE(reply.size(), 50u);
    // find() returns the first place where 50 zeros start. Demanding that this is exactly 50
    // before the end rules out an earlier run, and also a single zero directly before the mark,
    // which would move the match forward by one.
    EXPECT_EQ(reply.find(std::string(50, '\0')), reply.size() - 50);
    // Every record held is listed, and nothing else.
    instrument::SummaryTable table;
    EXPECT_EQ(instrument::ReadSummary(reply, true, table),
              static_cast<int16_t>(c.events.size() + c.overwritten.size()));
  }
}

TEST(UnitSimulator, RecordCheckDownloadAndLatest) {
  UnitConfig config;
  config.lastRecord = 300;
  config.records = {std::string("#001\r\n") + std::string(2620, '\x5A')};
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");

  std::string check = port.Exchange("001 YC\r");
  size_t p = check.find("YC");
  ASSERT_NE(p, std::string::npos);
  // The check reply is "001 YC", a blank, four hexadecimal digits and a second number. The record
  // here has 6 + 2620 = 2626 characters, so 2626 - 3 = 2623 is announced as 0A3F.
  unsigned long announced = std::stoul(check.substr(p + 3, 4), nullptr, 16);
  EXPECT_TRUE(Contains(port.Exchange("002 YC\r"), "YC 0000 0000"));
  EXPECT_TRUE(Contains(port.Exchange("000 YC\r"), "YC 0000 0000"));

  // The record text is taken from the first "#" up to the last character,
  // and is 3 longer than the length announced.
  std::string download = port.Exchange("001 YD\r");
  ASSERT_TRUE(Contains(download, "YD"));
  std::string record = download.substr(download.find('#'));
  record.pop_back();
  EXPECT_EQ(record, config.records[0]);
  EXPECT_EQ(record.size() - 3, announced);
  EXPECT_TRUE(Contains(port.Exchange("002 YD\r"), "NO EVENT"));

  std::string latest = port.Exchange("SE\r");
  size_t at = latest.find("SE #");
  ASSERT_NE(at, std::string::npos);
  // Makes sure that the two number bytes and the character after them are there before they are
  // indexed. They are binary, high byte first, 01 2C for 300, and go through uint8_t because a
  // plain char may be signed and turn values from 0x80 on negative.
  ASSERT_GE(latest.size(), at + 7);
  EXPECT_EQ(static_cast<uint8_t>(latest[at + 4]) * 256 + static_cast<uint8_t>(latest[at + 5]), 300);
  EXPECT_EQ(latest, std::string("SE #\x01\x2C\r", 7)) << "the two bytes, then a CR";
}

TEST(UnitSimulator, GoReturnsToRunMode) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");
  EXPECT_EQ(port.Exchange("NONSENSE\r"), "NONSENSE ?\r\n");
  EXPECT_TRUE(unit.InCommandMode());
  port.Exchange("GO\r");
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_TRUE(Contains(port.Exchange("\r"), "REC"));
  // The unit keeps the raw input: "^" and each CR are in it, its own echoes are not. An unknown
  // word costs a "?" but does not leave command mode, so "GO" was needed.
  EXPECT_EQ(unit.Received(), "^NONSENSE\rGO\r\r");
}

TEST(UnitSimulator, SilentUnitAnswersNothing) {
  UnitConfig config;
  config.silent = true;
  UnitSimulator unit(config);
  Port port(unit);
  EXPECT_EQ(port.Quiet("\x01"), "");
  EXPECT_EQ(port.Quiet("\x01"), "");
  EXPECT_EQ(port.Quiet("\r"), "");
  port.Send("^");
  EXPECT_EQ(port.Quiet("V#\r"), "");
  EXPECT_EQ(unit.WakeUps(), 2) << "it still hears the wake-ups";
}

TEST(UnitSimulator, AnswersOnlyAtItsSpeed) {
  UnitConfig config;
  config.onlyAtBaud = 9600;
  UnitSimulator unit(config);
  Port port(unit, B38400);
  // The unit learns the speed from the terminal settings that Port made on the slave side. A
  // pseudo-terminal passes bytes at any setting, so a wrong speed has no effect of its own; the
  // unit has to compare and stay quiet.
  EXPECT_EQ(unit.LineSpeed(), 38400);
  EXPECT_EQ(port.Quiet("\x01"), "");
  port.SetSpeed(B19200);
  EXPECT_EQ(port.Quiet("\x01"), "");
  port.SetSpeed(B9600);
  EXPECT_EQ(unit.LineSpeed(), 9600);
  EXPECT_TRUE(Contains(port.Exchange("\x01"), kA55A));
  EXPECT_EQ(unit.WakeUps(), 1) << "wake-ups at a wrong speed are noise to the unit";
  EXPECT_EQ(unit.Received(), "\x01\x01\x01") << "but every byte is on record";
}

TEST(UnitSimulator, CutAndGarbledReplies) {
  UnitConfig cut;
  // The limit counts from the start of each reply. With 1, the two-byte signature shrinks to its
  // first byte, which is less than the program needs to recognise a unit.
  cut.cutAfter = 1;
  UnitSimulator cutUnit(cut);
  Port cutPort(cutUnit);
  EXPECT_EQ(cutPort.Exchange("\x01"), "\xA5");

  UnitConfig noisy;
  noisy.garbage = true;
  UnitSimulator noisyUnit(noisy);
  Port noisyPort(noisyUnit);
  std::string reply = noisyPort.Exchange("\x01");
  EXPECT_FALSE(reply.empty());
  EXPECT_FALSE(Contains(reply, kA55A));
  noisyPort.Send("^");
  reply = noisyPort.Exchange("XZ\r");
  EXPECT_FALSE(reply.empty());
  EXPECT_FALSE(Contains(reply, "OK"));
}

TEST(UnitSimulator, SurvivesTheProgramClosingAndReopening) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  {
    // The port is opened by path, not through the unit, because the unit was started above and
    // must not be started again. The closing brace hangs up; the second port then proves that the
    // unit outlived it.
    Port port(unit.DevicePath());
    EXPECT_TRUE(Contains(port.Exchange("\x01"), kA55A));
  }
  Port again(unit.DevicePath());
  EXPECT_TRUE(Contains(again.Exchange("\x01"), kA55A));
  unit.Stop();
  unit.Stop();
}

// ---------------------------------------------------------------------------
// Record downloads
// ---------------------------------------------------------------------------

const std::string kCalDate = "12/31/2005";

// A blast of unit 1234. In the image a heading block follows the packed
// wave directly, so a last wave byte that a reader takes for text (32..121)
// would join the block's run: the seed is changed until it is not.
EventFileSpec Blast(int number, int recordLength, bool headings = true) {
  SynthOptions options;
  options.serial = 1234;
  options.eventNo = number;
  options.recordLength = recordLength;
  options.headingBlock = headings;
  options.minute = number;
  // Attempts go through the seeds number, number + 1000, number + 2000 and so on, so record 8
  // tries 8, then 1008. Two records with numbers below 1000 cannot share a seed. Without a heading
  // block nothing follows the wave and the first attempt is taken.
  for (unsigned attempt = 0;; ++attempt) {
    options.seed = static_cast<unsigned>(number) + 1000u * attempt;
    EventFileSpec event = MakeBlastEvent(options);
    const auto last = static_cast<unsigned char>(PackHex(EncodeWave(event.wave)).back());
    // The cap ends the search: attempt 20 is returned whatever its last byte is. The result
    // depends only on the arguments, so two calls with the same ones build the same record.
    if (attempt < 20 && headings && last >= 32 && last <= 121) continue;
    return event;
  }
}

// Records 1-3 are events (a blast with a heading block, a calibration record,
// a long blast without headings), 4 a bar-graph record, 5 overwritten, 6 and
// 7 missing; 5 is the most recent.
UnitConfig DownloadUnit() {
  UnitConfig config;
  config.events[1] = Blast(1, 1024);
  config.events[2] = Blast(2, 64);
  config.events[3] = Blast(3, 2048, false);
  BarRecordSpec bar = MakeBarRecord(BarSynthOptions{4, 9, 120});
  // The header line gives the record its number and the letters "BIN" near its start, by which a
  // bar-graph reply is told from an event.
  bar.headerLine = "#BIN004";
  config.records = {"", "", "", WriteBarFile(bar), kOverwrittenRecord};
  config.lastRecord = 5;
  return config;
}

// The same with fifteen more long blasts, 8 to 22: the image then has
// several data pages, and records run over their boundaries.
UnitConfig LargeUnit() {
  UnitConfig config = DownloadUnit();
  // The mix is fixed by the number: multiples of 3 are 1024 long and the others 2048, and even
  // numbers carry a heading block. Record 8 is long with headings, 9 short without, 12 short with
  // them.
  for (int n = 8; n <= 22; ++n) config.events[n] = Blast(n, n % 3 == 0 ? 1024 : 2048, n % 2 == 0);
  config.lastRecord = 22;
  return config;
}

// The record text as the link takes it from a YD reply: from its first "#"
// up to its last character, not including that one.
std::string RecordText(const std::string& reply) {
  size_t hash = reply.find('#');
  // Replies such as "DATA OVERWRITTEN" and "NO EVENT" hold no "#" and give an empty text. In a
  // good reply the record starts after the seven characters of "001 YD ", and the character
  // dropped at the end is the closing CR.
  if (hash == std::string::npos || reply.size() - hash < 1) return {};
  return reply.substr(hash, reply.size() - hash - 1);
}

// Returns the length from a YC reply, or 0 when the reply is too short to hold one. A record that
// does not exist gives 0 as well, since its reply reads 0000. Record texts are 3 longer than this
// number.
unsigned long Announced(const std::string& check) {
  size_t p = check.find("YC");
  if (p == std::string::npos || check.size() < p + 7) return 0;
  return std::stoul(check.substr(p + 3, 4), nullptr, 16);
}

bool HasZeroRun(const std::string& bytes, size_t run) {
  return bytes.find(std::string(run, '\0')) != std::string::npos;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "unitsim-XXXXXX").string();
    // mkdtemp() creates the directory and writes its unique name over the X's in place, so it
    // needs the writable buffer, and `pattern` is the real path only after the call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw for file system errors. A failed clean-up
    // must not throw out of a destructor, which would end the whole test program.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The sample folder, the simulated unit's records and the calling unit's
// events are the same bytes whatever the desktop's locale: their headings
// write a charge of "143.5 kg", never "143,5 kg".
TEST(UnitSimulator, SamplesAndRecordsAreTheSameBytesOnEveryDesktop) {
  // Builds everything anew on each call and names each piece, so that the maps of two runs can be
  // compared entry by entry. The first run, before a desktop locale is set, is the standard for
  // the others.
  auto made = [] {
    std::map<std::string, std::string> bytes;
    const TempDir dir;
    for (const std::string& name : WriteSampleFolder(dir.Path().string()))
      bytes["sample " + name] = ReadFile((dir.Path() / name).string());
    for (const auto& [n, record] : UnitRecords(UnitHolding(3))) bytes["record " + std::to_string(n)] = record;
    const CallingUnit caller(CallerWithEvents(0x00A5, {10, 11}, 11, 9, 64));
    for (const int n : {10, 11}) bytes["call " + std::to_string(n)] = caller.Record(n);
    return bytes;
  };
  const std::map<std::string, std::string> plain = made();
  // Guards the comparison below against passing with little or nothing in the maps. The check on
  // "Charge/delay" does the same for the one text in which a decimal comma could show.
  ASSERT_GT(plain.size(), 20u);
  const bool charges = std::any_of(plain.begin(), plain.end(), [](const auto& entry) {
    return entry.second.find("Charge/delay ") != std::string::npos;
  });
  EXPECT_TRUE(charges) << "the headings with a decimal are among them";
  for (const char* locale : kDesktopLocales) {
    SCOPED_TRACE(locale);
    const DesktopLocale desktop(locale);
    const std::map<std::string, std::string> there = made();
    ASSERT_EQ(there.size(), plain.size());
    // The contents are compared inside EXPECT_TRUE so that a mismatch prints the name of the piece
    // and not two whole binary files.
    for (const auto& [name, bytes] : plain) EXPECT_TRUE(there.at(name) == bytes) << name;
  }
}

TEST(UnitSimulator, EventRecordsAreServedAsTheImageHoldsThem) {
  UnitConfig config = DownloadUnit();
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  port.Exchange("HEX\r");
  const MemoryImage image = unit.Image();
  ASSERT_EQ(image.nonEmpty, (std::vector<int>{1, 2, 3}));

  for (int n = 1; n <= 3; ++n) {
    const std::string digits = "00" + std::to_string(n);
    const unsigned long announced = Announced(port.Exchange(digits + " YC\r"));
    const std::string reply = port.Exchange(digits + " YD\r");
    ASSERT_EQ(reply.rfind(digits + " YD ", 0), 0u) << "the echo first";
    EXPECT_EQ(reply.back(), '\r');
    const std::string record = RecordText(reply);
    EXPECT_EQ(record, unit.Record(n));
    EXPECT_EQ(record.size() - 3, announced) << "the link's length test passes";
    EXPECT_EQ(record.substr(0, 6), "#" + digits + "\r\n");

    // The header as the directory holds it: the writer's header with bytes
    // 1-4 locating the record; then the wave and the heading block.
    const std::string header = HeaderBytes(config.events[n].header);
    // The text is "#001", CR LF, then the 48-byte header from offset 6. Its first four bytes say
    // where the record lies in the image, which the writer cannot know, so they are left out here:
    // 44 bytes from offset 10. The next check takes all 48 from the image's directory.
    EXPECT_EQ(record.substr(10, 44), header.substr(4));
    EXPECT_EQ(record.substr(6, 48), image.stored[static_cast<size_t>(n - 1)].header);
    std::string data = PackHex(EncodeWave(config.events[n].wave));
    // Flag values from 16 up have a bit set in the upper half of the byte, and that marks a record
    // with a heading block. It follows the packed wave with no separator; 6 + 48 puts the CR LF
    // before the wave at offset 54.
    if (config.events[n].header.flags >= 16) data += HeadingBlock(*config.events[n].comments);
    EXPECT_EQ(record.substr(54), "\r\n" + data);

    // Downloaded one by one or cut from the image: the same file.
    EXPECT_EQ(record + "\r\n#CalDate" + kCalDate + "\r\n", ExpectedSplitFile(image, n, kCalDate));
  }
  EXPECT_EQ(config.events[3].header.flags & 0xF0, 0) << "record 3 has no heading block";
}

TEST(UnitSimulator, BarGraphOverwrittenAndMissingRecords) {
  UnitSimulator unit(DownloadUnit());
  Port port(unit);
  port.Send("^");

  // A bar-graph record: "BIN" within the first 99 characters of the reply.
  std::string reply = port.Exchange("004 YD\r");
  size_t bin = reply.find("BIN");
  ASSERT_NE(bin, std::string::npos);
  EXPECT_LT(bin, 99u);
  EXPECT_EQ(RecordText(reply), unit.Record(4));
  EXPECT_EQ(Announced(port.Exchange("004 YC\r")), unit.Record(4).size() - 3);

  reply = port.Exchange("005 YD\r");
  // The marker is sent as a record's text would be, closed by a single CR. The answer for a
  // missing record ends in CR LF instead. Numbers up to 340 are looked up, even when nothing is
  // there; 1234 is refused with "?".
  EXPECT_EQ(reply, "005 YD DATA OVERWRITTEN\r");

  EXPECT_EQ(port.Exchange("006 YC\r"), "006 YC 0000 0000\r\n");
  EXPECT_EQ(port.Exchange("006 YD\r"), "006 YD NO EVENT\r\n");
  EXPECT_EQ(port.Exchange("000 YD\r"), "000 YD NO EVENT\r\n");
  EXPECT_EQ(port.Exchange("340 YD\r"), "340 YD NO EVENT\r\n");
  EXPECT_EQ(port.Exchange("1234 YD\r"), "1234 YD ?\r\n");
}

TEST(UnitSimulator, RecordZeroCanBeAnEvent) {
  UnitConfig config;
  // The map key decides the record's number, not the event's own: this blast was made as number 1
  // and is served as "#000". 0 and 340 are the two ends of the range.
  config.events[0] = Blast(1, 64);
  config.events[340] = Blast(2, 64);
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  EXPECT_EQ(RecordText(port.Exchange("000 YD\r")).substr(0, 4), "#000");
  EXPECT_EQ(RecordText(port.Exchange("340 YD\r")).substr(0, 4), "#340");
  EXPECT_EQ(unit.Image().nonEmpty, (std::vector<int>{0, 340}));
}

TEST(UnitSimulator, RefusesWhatTheImageCannotHold) {
  UnitConfig outside;
  outside.events[341] = Blast(1, 64);
  // The braces matter. With parentheses the statement would declare a variable named `outside`
  // instead of constructing a unit from it. The highest record number an image can hold is 340.
  EXPECT_THROW(UnitSimulator{outside}, std::invalid_argument);
  UnitConfig letters;
  letters.imagePage = 0x00A2;  // "00A2" is no decimal number
  EXPECT_THROW(UnitSimulator{letters}, std::invalid_argument);
}

// The memory image exchange, as the link runs it: "XD", the header text,
// then one CR per block and one for the end mark.
struct Dump {
  std::string header;               // the text after "XD "
  std::vector<std::string> blocks;  // the replies to the CRs, the end mark last
  std::string File() const {
    std::string file = header;
    for (const auto& b : blocks) file += b;
    return file;
  }
};

// The unit must be in command mode and stays in it. A refused "XD" or a header that is too short
// gives a Dump without blocks, which callers notice by their own checks on the sizes.
Dump TakeDump(Port& port) {
  Dump dump;
  std::string first = port.Exchange("XD\r");
  size_t at = first.find("XD ");
  EXPECT_EQ(at, 0u) << "the echo first";
  if (at == std::string::npos || first.find("XD ?") != std::string::npos) return dump;
  dump.header = first.substr(at + 3);
  if (dump.header.size() < 15) return dump;
  // The header starts with the last page and then the first, both in decimal digits. "0013 0012"
  // gives 13 - 12 + 1 = 2, and one more CR for the end mark makes three replies. The limit of 1000
  // keeps a garbled header from asking for thousands of blocks.
  const int count = std::stoi(dump.header.substr(0, 4)) - std::stoi(dump.header.substr(5, 4)) + 1;
  for (int pass = 0; pass < count + 1 && pass < 1000; ++pass) dump.blocks.push_back(port.Exchange("\r"));
  return dump;
}

TEST(UnitSimulator, MemoryImageGivesBackTheRecords) {
  UnitConfig config = LargeUnit();
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  port.Exchange("HEX\r");

  const MemoryImage image = unit.Image();
  const Dump dump = TakeDump(port);
  ASSERT_EQ(dump.header.size(), 15u);
  // The last page and the first: X = 0012 and the image's data pages.
  const size_t pages = (image.bytes.size() - 16399) / 16384;
  ASSERT_GE(pages, 3u);
  // The header's first ten bytes are the last page in four digits, a blank, the first page 0012
  // and a zero byte. With three data pages the last page is 15 and the text begins "0015 0012".
  EXPECT_EQ(dump.header.substr(0, 10), "00" + std::to_string(12 + pages) + " 0012" + std::string(1, '\0'));
  ASSERT_EQ(dump.blocks.size(), pages + 2) << "the rest of the first block, each page, the end mark";
  for (size_t i = 0; i + 1 < dump.blocks.size(); ++i) {
    EXPECT_EQ(dump.blocks[i].size(), 16384u) << i;
    // From the third reply on, 50 zero bytes would end the link's read.
    if (i >= 1) {
      EXPECT_FALSE(HasZeroRun(dump.blocks[i], 50)) << i;
    }
  }
  EXPECT_EQ(dump.blocks.back(), std::string(50, '\0'));
  EXPECT_EQ(dump.File(), image.bytes + std::string(50, '\0'));
  EXPECT_TRUE(unit.InCommandMode());
  EXPECT_EQ(port.Exchange("V#\r"), "V# 7.07\r\n") << "the interpreter listens again";

  // The splitter cuts the image into the records that YD serves.
  TempDir dir;
  {
    // The stream lives in its own block so that it is closed and the file complete before the
    // splitter opens it. Binary mode keeps the bytes as they are.
    std::ofstream out(dir.Path() / "UNIT.dum", std::ios::binary);
    const std::string file = dump.File();
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  // The path goes in without its extension; the splitter reads UNIT.dum and writes one file per
  // record next to it, the number in three digits and .dtb at the end.
  auto result = eventfile::GenerateFiles((dir.Path() / "UNIT").string(), kCalDate);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  ASSERT_EQ(result.files.size(), config.events.size());
  for (const auto& [n, event] : config.events) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", n);
    const std::filesystem::path path = dir.Path() / ("UNIT" + std::string(digits) + ".dtb");
    EXPECT_EQ(ReadFile(path), RecordText(port.Exchange(std::string(digits) + " YD\r")) + "\r\n#CalDate" + kCalDate + "\r\n")
        << n;

    // And our reader finds the event in it: samples, headings, date.
    const StringTable strings = StringTable::BuiltIn();
    eventfile::ReaderEnvironment env;
    // The environment keeps a pointer to the table, so `strings` has to live at least as long as
    // `env` is in use.
    env.strings = &strings;
    eventfile::EventWorkspace ws;
    ws.Current.EventFileName = path.string();
    ws.Current.CurrentFileName = path.filename().string();
    ws.Status.ModeFlag = eventfile::kModeNoProgress;
    eventfile::ReadEvent(ws, env);
    ASSERT_NE(ws.Status.TextBuffer, "F") << n;
    EXPECT_EQ(ws.Current.CalibrationDate, kCalDate);
    // The expected samples are worked out from the event that went into the unit, not from the
    // file. This closes the circle: writer, image, line, splitter and reader must agree on each
    // value. The comparison starts at sample 1 and ends before sampleBound.
    const auto rows = ScaledRows(event.wave, AcousticRangeOf(event.header));
    for (int c = 0; c < 4; ++c)
      for (int i = 1; i < event.wave.sampleBound; ++i)
        ASSERT_EQ(ws.Current.EventData(c, i), rows[static_cast<size_t>(c)][static_cast<size_t>(i)])
            << n << " " << c << " " << i;
    if (event.header.flags >= 16) {
      EXPECT_EQ(ws.Current.EventComments, *event.comments) << n;
    }
  }
  port.Exchange("GO\r");
  EXPECT_FALSE(unit.InCommandMode());
}

TEST(UnitSimulator, EmptyMemoryStillHasAPage) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");
  const Dump dump = TakeDump(port);
  EXPECT_EQ(dump.header.substr(0, 9), "0013 0012");
  ASSERT_EQ(dump.blocks.size(), 3u);
  // The data page has 16384 bytes, of which the first four are not erased memory; 4 + 16380 makes
  // up the rest. FF filling also keeps 50 zeros from turning up in a page, where they would end
  // the link's read.
  EXPECT_EQ(dump.blocks[1].substr(4), std::string(16380, '\xFF')) << "erased memory";
  EXPECT_EQ(dump.blocks[2], std::string(50, '\0'));
}

TEST(UnitSimulator, ClearedMemoryDumpsNoRecords) {
  UnitSimulator unit(DownloadUnit());
  Port port(unit);
  port.Send("^");
  port.Exchange("XY\r");
  port.Exchange("\t");
  // The clear acts on the unit's own memory, so image, record text and dump all agree that nothing
  // is held. Three blocks is what a unit that never had a record sends.
  EXPECT_TRUE(unit.Image().nonEmpty.empty());
  EXPECT_EQ(unit.Record(1), "");
  EXPECT_EQ(TakeDump(port).blocks.size(), 3u);
  EXPECT_EQ(port.Exchange("001 YD\r"), "001 YD NO EVENT\r\n");
}

TEST(UnitSimulator, AnotherByteEndsTheMemoryImage) {
  UnitSimulator unit(DownloadUnit());
  Port port(unit);
  port.Send("^");
  EXPECT_EQ(port.Exchange("XD\r").size(), 3u + 15u);
  EXPECT_EQ(port.Exchange("\r").size(), 16384u);
  // The V both ends the image and starts the next command, so no byte is lost to the switch. After
  // that a CR no longer fetches a block, although the image was left after its first one.
  EXPECT_EQ(port.Exchange("V#\r"), "V# 7.07\r\n");
  EXPECT_EQ(port.Exchange("\r"), "\r\n") << "a CR is an empty line again";
}

TEST(UnitSimulator, MemoryDumpNotSupported) {
  UnitConfig config = DownloadUnit();
  config.supportsMemoryDump = false;
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  EXPECT_EQ(port.Exchange("XD\r"), "XD ?\r\n");
  EXPECT_EQ(port.Exchange("\r"), "\r\n");
}

// The record exchanges as a unit on a bad line gives them: a check without
// its length or with another, and every record reply, binary or printed,
// cut or paused at a chosen byte or before a chosen text.
TEST(UnitSimulator, RecordExchangesGoWrongOnRequest) {
  UnitConfig base;
  base.lastRecord = 2;
  base.records = {std::string("#001\r\n") + std::string(300, 'a') + "Shot 12\r\n#CalDate03/14/2026",
                  std::string("#002\r\n") + std::string(100, 'b')};
  const std::string record1 = base.records[0];
  struct Case {
    const char* what;
    std::function<void(UnitConfig&)> set;
    std::string check;    // the answer to "001 YC"
    std::string first;    // what comes of "001 YD" before the line goes quiet
    std::string later;    // what comes after a pause
  };
  const std::string whole = "001 YD " + record1 + "\r";
  const size_t cal = record1.find("#CalDate");
  char own[32];
  // The record has 6 + 300 + 9 + 18 = 333 characters, so the regular answer is "001 YC 014A 0001":
  // 333 - 3 = 330 is 014A.
  std::snprintf(own, sizeof own, "001 YC %04zX 0001\r\n", record1.size() - 3);
  const Case cases[] = {
      {"as it should", [](UnitConfig&) {}, own, whole, ""},
      {"no length", [](UnitConfig& c) { c.checkNoLength = true; }, "001 YC\r\n", whole, ""},
      {"another length", [](UnitConfig& c) { c.checkLength = 100; }, "001 YC 0064 0001\r\n", whole, ""},
      {"cut at byte 200", [](UnitConfig& c) { c.cutAt = 200; }, own,
       "001 YD " + record1.substr(0, 200), ""},
      {"cut before its date", [](UnitConfig& c) { c.cutBefore = "#CalDate"; }, own,
       "001 YD " + record1.substr(0, cal), ""},
      {"paused at byte 200",
       [](UnitConfig& c) {
         c.pauseAt = 200;
         c.pauseFor = 400ms;
       },
       own, "001 YD " + record1.substr(0, 200), record1.substr(200) + "\r"},
      {"paused before its date",
       [](UnitConfig& c) {
         c.pauseBefore = "#CalDate";
         c.pauseFor = 400ms;
       },
       own, "001 YD " + record1.substr(0, cal), record1.substr(cal) + "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnitConfig config = base;
    c.set(config);
    UnitSimulator unit(config);
    Port port(unit);
    port.Send("^");
    EXPECT_EQ(port.Exchange("001 YC\r"), c.check);
    port.Send("001 YD\r");
    // 150 ms of silence is shorter than the pause of 400 ms, so this read ends at the pause and
    // the next, which waits up to 1 s for its first byte, gets the rest. Where nothing is paused
    // the second read must come back empty.
    EXPECT_EQ(port.Read(2000ms, 150ms), c.first);
    EXPECT_EQ(port.Read(1000ms, 150ms), c.later);
    // A record that holds neither place comes whole, and the printed form
    // breaks off as the binary one does.
    EXPECT_EQ(port.Exchange("002 YD\r"), "002 YD " + config.records[1] + "\r");
    // The check selects the record that a blank prints in run mode. "GO" leaves command mode, and
    // the blank then prints record 1.
    port.Exchange("001 YC\r");
    port.Send("GO\r");
    port.Send(" ");
    const std::string printed = unit.PrintedRecord(1);
    // The places are counted from the start of the record, so the seven characters of "001 YD "
    // are taken off: the case cut at byte 200 expects 207 characters above and 200 printed ones
    // here. The echo of "GO" is not part of the count.
    const size_t at = c.first == whole ? printed.size() : c.first.size() - 7;
    EXPECT_EQ(port.Read(2000ms, 150ms), "GO\r\n" + printed.substr(0, at)) << "printed";
    EXPECT_EQ(port.Read(1000ms, 150ms), c.later.empty() ? "" : printed.substr(at)) << "printed";
  }
}

TEST(UnitSimulator, PrintedDumpOfTheCheckedRecord) {
  UnitConfig config = DownloadUnit();
  UnitSimulator unit(config);
  Port port(unit);

  // At power-on the most recent record is selected.
  EXPECT_EQ(unit.SelectedRecord(), 5);
  EXPECT_EQ(port.Exchange(" "), "DATA OVERWRITTEN\r\n");

  for (int n = 1; n <= 3; ++n) {
    port.Send("^");
    const std::string digits = "00" + std::to_string(n);
    port.Exchange(digits + " YC\r");
    // "GO" CR, then a single blank, in one read.
    port.Send("GO\r");
    const std::string reply = port.Exchange(" ");
    ASSERT_EQ(reply.rfind("GO\r\n#" + digits + "\r\n", 0), 0u) << reply.substr(0, 20);
    const std::string printed = reply.substr(4);
    EXPECT_EQ(printed, unit.PrintedRecord(n));
    // The writer's hexadecimal form of the event, with the image's header.
    EventFileSpec spec = config.events[n];
    spec.eventNumber = digits;
    const std::string header = unit.Record(n).substr(6, 48);
    // Puts the four address bytes together, high byte first. Each goes through uint8_t because a
    // plain char may be signed, and a value from 0x80 on would then fill the upper bits with ones.
    // Only the image knows this address, so the spec borrows it before the comparison.
    spec.header.address = static_cast<uint32_t>(static_cast<uint8_t>(header[0])) << 24 |
                          static_cast<uint32_t>(static_cast<uint8_t>(header[1])) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(header[2])) << 8 |
                          static_cast<uint32_t>(static_cast<uint8_t>(header[3]));
    EXPECT_EQ(printed, WriteHexEvent(spec, false)) << n;
  }

  port.Send("^");
  port.Exchange("004 YC\r");
  port.Send("GO\r");
  std::string reply = port.Exchange(" ");
  EXPECT_NE(reply.find("BIN"), std::string::npos);
  EXPECT_EQ(reply, "GO\r\n" + unit.Record(4) + "\r\n");

  port.Send("^");
  port.Exchange("007 YC\r");
  port.Send("GO\r");
  EXPECT_EQ(port.Exchange(" "), "GO\r\nNO EVENT\r\n");

  // "Y" (the last-record download sends it with a CR) selects the most recent.
  port.Exchange("Y\r");
  EXPECT_EQ(unit.SelectedRecord(), 5);
}

TEST(UnitSimulator, PrintedFormOfABinaryRecord) {
  for (bool headings : {true, false}) {
    EventFileSpec spec = Blast(7, 1024, headings);
    spec.eventNumber = "007";
    // The spec is brought into the shape the unit holds: the headings in their block and not as a
    // trailer, and no calibration date, which is added to a record only after the download.
    spec.commentsAsTrailer = false;
    spec.calDate.reset();
    EXPECT_EQ(PrintedForm(WriteBinaryEvent(spec)), WriteHexEvent(spec, false)) << headings;
  }
  EXPECT_EQ(PrintedForm(kOverwrittenRecord), "DATA OVERWRITTEN\r\n");
  EXPECT_EQ(PrintedForm("#BIN001\r\nxyz"), "#BIN001\r\nxyz\r\n");
}

TEST(UnitSimulator, KeystrokeModel) {
  UnitConfig config = DownloadUnit();
  config.keystrokeModel = true;
  config.lastRecord = 3;
  UnitSimulator unit(config);
  Port port(unit);

  // Each key on its own, as the link sends them; only the blank prints.
  EXPECT_EQ(port.Quiet("Y"), "");
  EXPECT_EQ(port.Exchange(" "), unit.PrintedRecord(3));
  EXPECT_EQ(port.Quiet("V"), "");
  EXPECT_EQ(port.Exchange(" "), unit.PrintedRecord(2));
  // A record is chosen with six digit keys, and the choice counts when the sixth has come.
  // "000001" selects record 1; the keys themselves are not answered.
  for (char key : std::string("000001")) EXPECT_EQ(port.Quiet(std::string(1, key)), "");
  EXPECT_EQ(unit.SelectedRecord(), 1);
  EXPECT_EQ(port.Exchange(" "), unit.PrintedRecord(1));
  EXPECT_EQ(port.Exchange(" "), unit.PrintedRecord(1)) << "printing does not step on";
  port.Quiet("W");
  EXPECT_EQ(port.Exchange(" "), unit.PrintedRecord(2));
  for (char key : std::string("000012")) port.Send(std::string(1, key));
  // Keys sent without waiting may still be on their way. The pause lets the unit take them before
  // its selection is read; without it the check would race the unit.
  port.Quiet("");
  EXPECT_EQ(unit.SelectedRecord(), 12);

  // Past the records the unit prints an empty slot: a header of zeros.
  port.Send("000000");
  port.Quiet("");
  // An empty slot prints as its number line and a header of 48 zero bytes, two digits each, so 96
  // zeros.
  EXPECT_EQ(port.Exchange(" "), "#000\r\n" + std::string(96, '0') + "\r\n");
  port.Quiet("V");
  // Stepping wraps round at both ends of the range: V goes from 0 to 340, and W from 340 back to
  // 0.
  EXPECT_EQ(unit.SelectedRecord(), 340);
  EXPECT_EQ(port.Exchange(" "), "#340\r\n" + std::string(96, '0') + "\r\n");
  port.Quiet("W");
  EXPECT_EQ(unit.SelectedRecord(), 0);

  // A selection broken off by another key selects nothing.
  port.Send("00Y");
  // The Y above cut off a selection after two digits and chose the most recent record, 3. This
  // single 0 starts another selection that stays unfinished, so record 3 remains chosen.
  port.Send("0");
  port.Quiet("");
  EXPECT_EQ(unit.SelectedRecord(), 3);

  // No record commands.
  port.Send("^");
  EXPECT_EQ(port.Exchange("001 YC\r"), "001 YC ?\r\n");
  EXPECT_EQ(port.Exchange("001 YD\r"), "001 YD ?\r\n");
  EXPECT_EQ(port.Exchange("SE\r"), "SE ?\r\n");
  EXPECT_EQ(port.Exchange("XD\r"), "XD ?\r\n");
}

TEST(UnitSimulator, CutRecordOnce) {
  UnitConfig config = DownloadUnit();
  config.cutRecordOnce = true;
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");

  // Two records are tried because the cut happens once for each record, not once for the unit:
  // record 2 is cut as well, although record 1 has already had its turn.
  for (int n : {1, 2}) {
    const std::string digits = "00" + std::to_string(n);
    const unsigned long announced = Announced(port.Exchange(digits + " YC\r"));
    const std::string cut = port.Exchange(digits + " YD\r");
    // The cut falls at half the record's length, and no closing CR follows. RecordText drops the
    // last character all the same, which leaves the text still further from the announced length.
    EXPECT_EQ(cut, digits + " YD " + unit.Record(n).substr(0, unit.Record(n).size() / 2));
    EXPECT_NE(RecordText(cut).size() - 3, announced) << "the length test fails";
    const std::string whole = port.Exchange(digits + " YD\r");
    EXPECT_EQ(RecordText(whole), unit.Record(n));
    EXPECT_EQ(RecordText(whole).size() - 3, announced);
    EXPECT_EQ(RecordText(port.Exchange(digits + " YD\r")), unit.Record(n)) << "whole from then on";
  }
  EXPECT_EQ(port.Exchange("005 YD\r"), "005 YD DATA OVERWRITTEN\r") << "the marker is sent whole";
}

// Paced, a record takes at least its wire time at the line's speed, and a
// pause half-way through it adds its length; the record still comes whole.
TEST(UnitSimulator, PacedRepliesAndAPauseMidRecord) {
  for (const bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "pause" : "paced");
    UnitConfig config = DownloadUnit();
    config.paced = !pause;
    if (pause) config.pauseMidRecord = 400ms;
    UnitSimulator unit(config);
    Port port(unit, B9600);
    port.Send("^");
    const std::string expected = "001 YD " + unit.Record(1) + "\r";
    const auto start = Clock::now();
    port.Send("001 YD\r");
    // A pause of 400 ms would end a read that goes by silence, so the reply is collected by its
    // known length. The 20 s are only there to end a failed run.
    EXPECT_EQ(port.ReadCount(expected.size(), 20s), expected);
    const auto took = Clock::now() - start;
    if (pause) {
      EXPECT_GE(took, 400ms);
    } else {
      // A byte takes ten bits on the line, a start bit, eight data bits and a stop bit, so 9600
      // baud carries 960 bytes a second. Only a lower limit is checked, because a busy machine may
      // make the transfer slower.
      EXPECT_GE(took, std::chrono::duration<double>(expected.size() * 10.0 / 9600.0));
    }
  }
}

TEST(UnitSimulator, StopsAnsweringMidRecord) {
  UnitConfig config = DownloadUnit();
  config.stopAfterBytes = 100;
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  EXPECT_TRUE(Contains(port.Exchange("001 YC\r"), "YC "));
  // The limit counts record bytes only. The answer to the check and the echo "001 YD " are sent on
  // top of the 100, and the unit falls silent without a closing CR.
  EXPECT_EQ(port.Exchange("001 YD\r"), "001 YD " + unit.Record(1).substr(0, 100));
  EXPECT_TRUE(unit.Stopped());
  EXPECT_EQ(unit.RecordBytesSent(), 100u);
  EXPECT_EQ(port.Quiet("001 YD\r"), "");
  EXPECT_EQ(port.Quiet("V#\r"), "");
  EXPECT_EQ(port.Quiet("\x01"), "") << "silent for good, wake-ups included";
  EXPECT_EQ(unit.WakeUps(), 1);
}

TEST(UnitSimulator, StopsAnsweringMidImage) {
  UnitConfig config = DownloadUnit();
  config.stopAfterBytes = 20000;
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  const std::string image = unit.Image().bytes;
  EXPECT_EQ(port.Exchange("XD\r"), "XD " + image.substr(0, 15));
  EXPECT_EQ(port.Exchange("\r"), image.substr(15, 16384));
  // The image's bytes are added up over the replies: 15 of header and 16384 of the first block
  // make 16399, so 20000 - 16399 = 3601 are left for the second block.
  EXPECT_EQ(port.Exchange("\r"), image.substr(16399, 20000 - 16399));
  EXPECT_TRUE(unit.Stopped());
  EXPECT_EQ(port.Quiet("\r"), "");
}

TEST(UnitSimulator, RecordsFullyServedBelowTheStopCount) {
  UnitConfig config = DownloadUnit();
  config.stopAfterBytes = 1000000;
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  EXPECT_EQ(RecordText(port.Exchange("002 YD\r")), unit.Record(2));
  // The count equals the record's own size, so neither the echo nor the closing CR is in it.
  EXPECT_EQ(unit.RecordBytesSent(), unit.Record(2).size());
  EXPECT_FALSE(unit.Stopped());
}

TEST(UnitSimulator, MisbehavioursActOnRecordReplies) {
  UnitConfig cut = DownloadUnit();
  cut.cutAfter = 10;
  UnitSimulator cutUnit(cut);
  Port cutPort(cutUnit);
  cutPort.Send("^");
  // This limit counts from the start of each reply with its echo, seven characters of "001 YD "
  // and three of the record. It begins anew every time, unlike the stop count, which adds up and
  // then silences the unit.
  EXPECT_EQ(cutPort.Exchange("001 YD\r"), "001 YD #00");
  EXPECT_EQ(cutPort.Exchange("XD\r"), "XD 0013 00");
  EXPECT_EQ(cutPort.Exchange("\r").size(), 10u);

  UnitConfig noisy = DownloadUnit();
  noisy.garbage = true;
  UnitSimulator noisyUnit(noisy);
  Port noisyPort(noisyUnit);
  noisyPort.Send("^");
  std::string reply = noisyPort.Exchange("001 YD\r");
  // Garbling changes the bytes but not their number: seven of echo, the record and the CR. A
  // reader that goes by length alone would accept the reply.
  EXPECT_EQ(reply.size(), 7u + noisyUnit.Record(1).size() + 1u);
  EXPECT_FALSE(Contains(reply, "YD"));
  EXPECT_FALSE(Contains(reply, "#"));

  UnitConfig quiet = DownloadUnit();
  quiet.silent = true;
  UnitSimulator quietUnit(quiet);
  Port quietPort(quietUnit);
  quietPort.Send("^");
  EXPECT_EQ(quietPort.Quiet("001 YD\r"), "");
  EXPECT_EQ(quietPort.Quiet("XD\r"), "");
  EXPECT_EQ(quietUnit.RecordBytesSent(), 0u);

  UnitConfig slow = DownloadUnit();
  slow.onlyAtBaud = 9600;
  UnitSimulator slowUnit(slow);
  Port slowPort(slowUnit, B38400);
  slowPort.Send("^");
  EXPECT_EQ(slowPort.Quiet("001 YD\r"), "");
  slowPort.SetSpeed(B9600);
  // Attention has to be sent again. The first one went out at the wrong speed and was lost, so the
  // unit is still in run mode.
  slowPort.Send("^");
  EXPECT_EQ(RecordText(slowPort.Exchange("001 YD\r")), slowUnit.Record(1));
}

TEST(UnitSimulator, RecordsOfAConfiguration) {
  UnitConfig config = DownloadUnit();
  config.records.push_back("");
  config.records.push_back("#007 raw");
  auto records = UnitRecords(config);
  // Records 1 to 5 and 7 make six. The empty entry at index 5 stands for record 6 and gives no
  // record, while "#007 raw" is kept as it is.
  EXPECT_EQ(records.size(), 6u);
  EXPECT_EQ(records.count(6), 0u);
  EXPECT_EQ(records.at(7), "#007 raw");
  EXPECT_EQ(records.at(5), kOverwrittenRecord);
  EXPECT_EQ(UnitMemoryImage(config).bytes, UnitSimulator(config).Image().bytes);

  // A record given as bytes is served as it is; its event still goes into the image.
  config.records[0] = "#001 as it is";
  // Bytes given in `records` win over an event with the same number when records are served, but
  // the image is built from the events. Record 1 can therefore differ between the two.
  EXPECT_EQ(UnitRecords(config).at(1), "#001 as it is");
  EXPECT_EQ(UnitMemoryImage(config).nonEmpty, (std::vector<int>{1, 2, 3}));
}

// ---------------------------------------------------------------------------
// Recording settings and telephone parameters
// ---------------------------------------------------------------------------

TEST(UnitSimulator, WakeUpAddressedToZeroMakesEveryUnitListen) {
  // Not even a unit whose own serial number is 0 answers the call to all.
  for (uint16_t serial : {uint16_t{1234}, uint16_t{0}}) {
    UnitConfig config;
    config.serial = serial;
    UnitSimulator unit(config);
    Port port(unit);

    // A 0x02 on its own is an ignored control byte.
    EXPECT_EQ(port.Quiet("\x02"), "") << serial;
    EXPECT_EQ(port.Quiet(std::string("\x03\x00\x00", 3)), "") << serial;
    EXPECT_EQ(port.Quiet("\x02"), "") << serial;
    EXPECT_EQ(unit.WakeUps(), 1);
    // The 0x02 after the zero address completes the call to all units. It readies the unit without
    // a reply and without command mode: "^" is still needed, and it may arrive in the same write
    // as the first command.
    EXPECT_EQ(unit.BroadcastWakeUps(), 1);
    EXPECT_FALSE(unit.InCommandMode());
    EXPECT_EQ(port.Exchange("^7 SI\r"), "7 SI OK\r\n") << serial;
    EXPECT_TRUE(unit.InCommandMode());
    port.Exchange("GO\r");

    // Without the 0x02 the byte after the address counts on its own.
    EXPECT_TRUE(Contains(port.Exchange(std::string("\x03\x00\x00\r", 4)), "REC SN " + std::to_string(serial)));
    EXPECT_EQ(unit.WakeUps(), 2);
    EXPECT_EQ(unit.BroadcastWakeUps(), 1);
  }
}

TEST(UnitSimulator, SettingsUploadAsTheProgramSendsIt) {
  UnitSimulator unit(UnitConfig{});  // serial 1234
  Port port(unit);

  // Each listed unit: its wake-up, then "^", the speed line and "GO".
  EXPECT_TRUE(Contains(port.Exchange(std::string("\x03\x04\xD2", 3)), kA55A));
  EXPECT_EQ(port.Exchange("^7 SI\rGO\r"), "7 SI OK\r\nGO\r\n");
  EXPECT_EQ(port.Quiet(std::string("\x03\x00\x07", 3)), "") << "unit 7 is not on this line";

  // Then the settings for every unit at once, each item one write. The
  // comment text is taken as it comes, a CR and "^" among its characters.
  const std::string v1 = "7 0 0 1 0 5 25 0 0 0 2 1 V1";
  const std::string v2 = "3 1 1 3 14 2003 9 5 V2";
  const std::string c2 = "ABC" + std::string(37, ' ');
  // The text is chosen to look like commands: five characters of "^ GO" and CR, then 35 dashes, 40
  // in all. If the unit ended the comment at the CR or obeyed the "GO", the "E1" after it would
  // not be answered as expected.
  const std::string c6 = "^ GO\r" + std::string(35, '-');
  ASSERT_EQ(c6.size(), 40u);
  const std::vector<std::string> items = {"\x03", std::string("\0\0", 2), "\x02", "^", v1 + "\r", v2 + "\r",
                                          "C2\r" + c2, "C6\r" + c6, "E1\r"};
  std::string sent;
  // The items go out one after another without waiting for answers, so the replies arrive as one
  // stream and are read together below. The wake-up to all, the 0x02 and "^" add nothing to it.
  for (const std::string& item : items) {
    port.Send(item);
    sent += item;
  }
  EXPECT_EQ(port.Read(2000ms, 100ms), v1 + " OK\r\n" + v2 + " OK\r\n" + "C2\r\n" + c2 + " OK\r\n" + "C6\r\n" + c6 +
                                          " OK\r\n" + "E1 OK\r\n");

  EXPECT_EQ(unit.Uploads(), (std::vector<std::string>{"7 SI", v1, v2, "C2:" + c2, "C6:" + c6, "E1"}));
  const UploadedSettings settings = unit.Settings();
  EXPECT_EQ(settings.speedCode, 7);
  EXPECT_EQ(settings.v1, (std::vector<std::string>{"7", "0", "0", "1", "0", "5", "25", "0", "0", "0", "2", "1"}));
  EXPECT_EQ(settings.v2, (std::vector<std::string>{"3", "1", "1", "3", "14", "2003", "9", "5"}));
  // The array counts from 0 and the commands from 1: index 1 is C2 and index 5 is C6. The other
  // four must be unset, which is not the same as empty.
  for (size_t k = 0; k < 6; ++k) {
    const std::optional<std::string> expected = k == 1 ? std::optional(c2) : k == 5 ? std::optional(c6) : std::nullopt;
    EXPECT_EQ(settings.comments[k], expected) << "C" << k + 1;
  }
  EXPECT_EQ(settings.endLines, 1);
  EXPECT_EQ(unit.WakeUps(), 3);
  EXPECT_EQ(unit.BroadcastWakeUps(), 1);
  EXPECT_TRUE(unit.InCommandMode());
  // The explicit length 15 keeps the zero byte of the address to unit 7 in the string: 3 bytes of
  // wake-up, 6 of "^7 SI" with its CR, 3 of "GO" and 3 more of wake-up.
  EXPECT_EQ(unit.Received(), std::string("\x03\x04\xD2^7 SI\rGO\r\x03\x00\x07", 15) + sent);

  // The reset that follows the upload leaves what was taken.
  port.Exchange("COLD\r");
  port.Exchange("GO\r");
  EXPECT_EQ(unit.Uploads().size(), 6u);
  EXPECT_EQ(unit.Settings().speedCode, 7);
}

TEST(UnitSimulator, SettingsLinesAreListedWhateverTheAnswer) {
  struct Case {
    std::string line;
    std::string answer;
    bool listed;
  };
  const std::vector<Case> cases = {
      {"7 SI", " OK", true},
      {"2 SI", " OK", true},
      {"4 SI", " ?", true},  // no such speed code
      {"SI", " ?", true},
      {"5 7 SI", " ?", true},
      {"5 0 0 1 0 5 25 1 8 17 1 2.5 V1", " OK", true},
      {"5 0 x V1", " ?", true},
      {"1.2.3 V1", " ?", true},
      {"V2", " ?", true},
      {"3  1 1 3 14 2003 9 5 V2", " OK", true},  // kept with its two blanks
      {"E1", " OK", true},
      {"1 E1", " ?", true},
      {"C7", " ?", false},
      {"C1 X", " ?", false},
  };
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");
  std::vector<std::string> listed;
  for (const Case& c : cases) {
    EXPECT_EQ(port.Exchange(c.line + "\r"), c.line + c.answer + "\r\n");
    // The expected list is collected from the table as the lines are sent, so it also checks their
    // order. A refused settings line is in it; an unknown command such as "C7" is not.
    if (c.listed) listed.push_back(c.line);
  }
  EXPECT_EQ(unit.Uploads(), listed);
  // Only what was accepted counts.
  const UploadedSettings settings = unit.Settings();
  // The last accepted value stands: 7 was replaced by 2, and the refused "4 SI" after it changed
  // nothing. Likewise "5 0 x V1" came before the accepted "V1" line and left nothing of itself
  // behind.
  EXPECT_EQ(settings.speedCode, 2);
  EXPECT_EQ(settings.v1, (std::vector<std::string>{"5", "0", "0", "1", "0", "5", "25", "1", "8", "17", "1", "2.5"}));
  EXPECT_EQ(settings.v2, (std::vector<std::string>{"3", "1", "1", "3", "14", "2003", "9", "5"}));
  EXPECT_EQ(settings.endLines, 1);
}

TEST(UnitSimulator, CommentLineIsExactlyFortyCharacters) {
  UnitSimulator unit(UnitConfig{});
  Port port(unit);
  port.Send("^");

  // The line after the 40th character is a command again.
  const std::string first = "Quarry face 3, north bench" + std::string(14, ' ');
  EXPECT_EQ(port.Exchange("C1\r" + first + "E1\r"), "C1\r\n" + first + " OK\r\nE1 OK\r\n");

  // A comment is listed once all of it has come; wake-up bytes inside it
  // are text.
  const std::string third = std::string("Seismograph at the \x01 gate \x03\x00\x00\x02 012345678", 40);
  // Checks the count of the literal, whose zero bytes make it hard to see: with 40 characters the
  // last one is the 8. A longer text would be cut short and end in another digit.
  ASSERT_EQ(third.back(), '8');
  // After 25 of the 40 characters only the line end after "C3" has come back; the text is echoed
  // in one piece once it is complete. The break falls just after "gate", so the bytes of the
  // wake-up arrive in the second write.
  EXPECT_EQ(port.Exchange("C3\r" + third.substr(0, 25)), "C3\r\n");
  EXPECT_EQ(unit.Uploads(), (std::vector<std::string>{"C1:" + first, "E1"}));
  EXPECT_FALSE(unit.Settings().comments[2]);
  EXPECT_EQ(port.Exchange(third.substr(25)), third + " OK\r\n");
  EXPECT_EQ(unit.Uploads(), (std::vector<std::string>{"C1:" + first, "E1", "C3:" + third}));
  EXPECT_EQ(unit.Settings().comments[2], third);
  EXPECT_EQ(unit.Settings().comments[0], first);
  EXPECT_EQ(unit.WakeUps(), 0);
  EXPECT_EQ(unit.BroadcastWakeUps(), 0);
}

TEST(UnitSimulator, TelephoneQueriesAnswerWhatTheUnitHolds) {
  UnitConfig config;
  config.telephone.numbers = {"5551234", "5559876", ""};
  config.telephone.inUse = 2;
  config.telephone.receiveString = "ATS0=1 &B1";
  config.telephone.sendString = "ATDT";
  config.telephone.dialDelay = "5";
  config.telephone.reDialDelay = "10";
  UnitSimulator unit(config);
  Port port(unit);
  port.Send("^");
  EXPECT_EQ(port.Exchange("V#\r"), "V# 7.07\r\n");

  struct Case {
    std::string word;
    std::string reply;
    std::string read;  // what the program makes of it
  };
  const std::vector<Case> cases = {
      {"T1", "T1 5551234 OK\r\n", "5551234"}, {"T2", "T2 5559876 OK\r\n", "5559876"},
      {"T3", "T3  OK\r\n", ""},               {"PC", "PC 5559876 OK\r\n", "5559876"},
      {"RC", "RC ATS0=1 &B1 OK\r\n", "ATS0=1 &B1"}, {"SC", "SC ATDT OK\r\n", "ATDT"},
      {"FR", "FR 5 OK\r\n", "5"},             {"DR", "DR 10 OK\r\n", "10"},
  };
  for (const Case& c : cases) {
    const std::string reply = port.Exchange(c.word + "\r");
    EXPECT_EQ(reply, c.reply);
    // Feeds the simulated reply to the program's own parser, so the two sides are checked against
    // each other. "PC" has no value of its own: it gives the number in use, here the second.
    EXPECT_EQ(instrument::TelephoneValue(c.word, reply), c.read) << c.word;
  }
  EXPECT_EQ(port.Exchange("GO\r"), "GO\r\n");
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_TRUE(unit.TelephoneWrites().empty());

  // A unit that holds nothing: every value is empty, no number is in use,
  // and the delays read as 0.
  UnitSimulator blank(UnitConfig{});
  Port blankPort(blank);
  blankPort.Send("^");
  for (const Case& c : cases) {
    const std::string reply = blankPort.Exchange(c.word + "\r");
    EXPECT_EQ(reply, c.word + "  OK\r\n");
    // The test on the second letter picks out FR and DR, the two delays, which read as 0 when
    // empty. RC has its R first and belongs to the texts.
    EXPECT_EQ(instrument::TelephoneValue(c.word, reply), c.word[1] == 'R' ? "0" : "") << c.word;
  }
}

TEST(UnitSimulator, TelephoneWritesAsTheProgramSendsThem) {
  UnitConfig config;
  config.telephone.numbers = {"5551234", "5559876", "5550000"};
  config.telephone.inUse = 2;
  UnitSimulator unit(config);
  Port port(unit);

  // Each write command is answered with a line end, its value with " OK";
  // the value line is taken whatever it says.
  const std::vector<std::pair<std::string, std::string>> exchanges = {
      {"R1", "R1\r\n"},       {"555 0101", "555 0101 OK\r\n"},
      {"R2", "R2\r\n"},       {"", " OK\r\n"},
      {"R3", "R3\r\n"},       {"9^1 GO", "9^1 GO OK\r\n"},
      {"RN", "RN\r\n"},       {"ATS0=1 &B1", "ATS0=1 &B1 OK\r\n"},
      {"SN", "SN\r\n"},       {"ATDT", "ATDT OK\r\n"},
      {"4 PS", "4 PS ?\r\n"}, {"1 PS", "1 PS OK\r\n"},
      {"FN", "FN\r\n"},       {"5", "5 OK\r\n"},
      {"DN", "DN\r\n"},       {"10", "10 OK\r\n"},
      {"GO", "GO\r\n"},
  };
  port.Send("^");
  std::string sent = "^";
  for (const auto& [line, reply] : exchanges) {
    EXPECT_EQ(port.Exchange(line + "\r"), reply) << line;
    sent += line + "\r";
  }
  EXPECT_EQ(unit.Received(), sent);
  EXPECT_FALSE(unit.InCommandMode());
  // Each entry is the command and its value joined by a blank, so the empty second number is
  // listed as "R2 " with the blank kept. The refused "4 PS" is not in the list, and the number in
  // use becomes 1.
  EXPECT_EQ(unit.TelephoneWrites(), (std::vector<std::string>{"R1 555 0101", "R2 ", "R3 9^1 GO", "RN ATS0=1 &B1",
                                                              "SN ATDT", "1 PS", "FN 5", "DN 10"}));
  TelephoneParameters expected;
  expected.numbers = {"555 0101", "", "9^1 GO"};
  expected.inUse = 1;
  expected.receiveString = "ATS0=1 &B1";
  expected.sendString = "ATDT";
  expected.dialDelay = "5";
  expected.reDialDelay = "10";
  EXPECT_EQ(unit.Telephone(), expected);

  // The next read gives back what was written.
  port.Send("^");
  EXPECT_EQ(port.Exchange("PC\r"), "PC 555 0101 OK\r\n");
  EXPECT_EQ(port.Exchange("T2\r"), "T2  OK\r\n");
  EXPECT_EQ(port.Exchange("DR\r"), "DR 10 OK\r\n");
}

TEST(UnitSimulator, UnitsWithoutTelephoneSupport) {
  struct Case {
    const char* what;
    bool telephone;
    bool delays;
    std::vector<std::pair<std::string, std::string>> exchanges;
  };
  const std::vector<Case> cases = {
      {"no telephone feature",
       false,
       true,
       {{"V#", "V# ?\r\n"},
        {"T1", "T1 ?\r\n"},
        {"PC", "PC ?\r\n"},
        {"R1", "R1 ?\r\n"},
        {"555", "555 ?\r\n"},  // no value awaited: a command line
        {"2 PS", "2 PS ?\r\n"},
        {"FN", "FN ?\r\n"},
        {"GO", "GO\r\n"}}},
      {"no delays",
       true,
       false,
       {{"V#", "V# 7.07\r\n"},
        {"T1", "T1 5551234 OK\r\n"},
        {"FR", "FR ?\r\n"},
        {"DR", "DR ?\r\n"},
        {"FN", "FN ?\r\n"},
        {"GO", "GO\r\n"}}},  // after "?" to FN the program goes on with "GO"
  };
  for (const Case& c : cases) {
    UnitConfig config;
    config.telephone.numbers[0] = "5551234";
    config.telephone.dialDelay = "5";
    config.supportsTelephone = c.telephone;
    config.supportsDialDelays = c.delays;
    UnitSimulator unit(config);
    Port port(unit);
    port.Send("^");
    for (const auto& [line, reply] : c.exchanges)
      EXPECT_EQ(port.Exchange(line + "\r"), reply) << c.what << ": " << line;
    EXPECT_FALSE(unit.InCommandMode()) << c.what;
    EXPECT_TRUE(unit.TelephoneWrites().empty()) << c.what;
    // A refused command must leave the stored values alone. In the first case the unit even holds
    // a number and a delay from its configuration, though it refuses to give them out.
    EXPECT_EQ(unit.Telephone(), config.telephone) << c.what;
  }
}

}  // namespace
}  // namespace quorvane::testsupport
