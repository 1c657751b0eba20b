// Tests of the simulated seismograph, driven straight through its
// pseudo-terminal the way a serial port would be: the slave side opened with
// open(2), raw mode, bytes written and read with silence-ended reads.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/UnitSimulator.h"

namespace quorvane::testsupport {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's side of the line.
class Port {
 public:
  explicit Port(const std::string& path, speed_t speed = B38400) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) return;
    SetSpeed(speed);
  }
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }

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
    while (done < bytes.size()) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

  // Everything that arrives until the line has been quiet for `silence`
  // after the last byte; the first byte may take up to `first`.
  std::string Read(std::chrono::milliseconds first, std::chrono::milliseconds silence) {
    std::string text;
    auto last = Clock::now();
    for (;;) {
      auto quiet = text.empty() ? first : silence;
      auto left = quiet - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last);
      if (left <= 0ms) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
          text.append(buf, static_cast<size_t>(n));
          last = Clock::now();
        }
      }
    }
    return text;
  }

  // Sends and collects a reply that is expected to come.
  std::string Exchange(const std::string& bytes) {
    Send(bytes);
    return Read(2000ms, 60ms);
  }
  // Sends and collects whatever comes while the line should stay quiet.
  std::string Quiet(const std::string& bytes) {
    Send(bytes);
    return Read(150ms, 60ms);
  }

 private:
  int fd_ = -1;
};

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

const std::string kA55A("\xA5\x5A", 2);

TEST(UnitSimulator, WakeUpAnswersWithTheSignature) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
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
    unit.Start();
    Port port(unit.DevicePath());
    std::string reply = port.Exchange("\x01");
    std::string pair{static_cast<char>(signature), static_cast<char>(signature == 0xA3 ? 0x3A : 0x4A)};
    EXPECT_TRUE(Contains(reply, pair)) << int(signature);
    EXPECT_FALSE(Contains(reply, kA55A));
  }
}

TEST(UnitSimulator, AddressedWakeUpAnswersOnlyItsOwnSerial) {
  UnitConfig config;
  config.serial = 300;  // 0x012C
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());

  EXPECT_EQ(port.Quiet(std::string("\x03\x00\x07", 3)), "");
  EXPECT_TRUE(Contains(port.Exchange("\x03\x01\x2C"), kA55A));
  // Serial bytes that look like commands are still a serial number: 0x0D 0x5E
  // is neither a status request nor Attention.
  EXPECT_EQ(port.Quiet("\x03\x0D\x5E"), "");
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_EQ(unit.WakeUps(), 3);
}

TEST(UnitSimulator, StatusLineNamesTheRecordingMode) {
  UnitConfig wave;
  UnitSimulator waveUnit(wave);
  waveUnit.Start();
  Port wavePort(waveUnit.DevicePath());
  std::string status = wavePort.Exchange("\r");
  EXPECT_TRUE(Contains(status, "REC"));
  EXPECT_FALSE(Contains(status, "INTERVAL"));

  UnitConfig bar;
  bar.mode = "Bargraph";
  UnitSimulator barUnit(bar);
  barUnit.Start();
  Port barPort(barUnit.DevicePath());
  status = barPort.Exchange("\r");
  EXPECT_TRUE(Contains(status, "INTERVAL"));
  for (const char* word : {"REC", "WRAP", "TRIG"}) EXPECT_FALSE(Contains(status, word)) << word;
}

TEST(UnitSimulator, DumpReplyLayout) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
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
    reply = reply.substr(command.size() + 1);
    size_t at = reply.find(address);
    EXPECT_NE(at, std::string::npos) << reply;
    EXPECT_FALSE(Contains(reply, "?"));
    if (at == std::string::npos) return std::string();
    return reply.substr(at + 6, 2) + "|" + reply.substr(at + 9, 2) + "|" + reply.substr(at + 12, 2);
  };
  EXPECT_EQ(bytes("B604"), "04|D2|00");  // serial 1234
  EXPECT_EQ(bytes("B608"), "0C|1F|05");  // 31 December 2005
  EXPECT_EQ(bytes("B60B"), "20|00|00");  // X2
  EXPECT_EQ(bytes("4002"), "00|0C|00");  // last record 12

  std::string reply = port.Exchange("B604 1 DUMP\r");
  EXPECT_EQ(reply, "B604 1 DUMP\r\nB604  04 D2 00 00 0C 1F 05 20\r\n");
}

TEST(UnitSimulator, DumpNeedsTheHexadecimalBase) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");
  EXPECT_EQ(unit.Base(), "DECIMAL");
  EXPECT_EQ(port.Exchange("B604 1 DUMP\r"), "B604 1 DUMP ?\r\n");
}

TEST(UnitSimulator, RefusedDumpsAnswerQuestionMark) {
  UnitConfig config;
  config.refuseDumps = true;
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");
  port.Exchange("HEX\r");
  EXPECT_TRUE(Contains(port.Exchange("B604 1 DUMP\r"), "?"));
}

TEST(UnitSimulator, EepromStoreChangesSerialAndGain) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");
  port.Exchange("HEX\r");

  EXPECT_EQ(port.Exchange("60 B60B EEC!\r"), "60 B60B EEC! OK\r\n");
  // Serial 4660 = 0x1234.
  EXPECT_TRUE(Contains(port.Exchange("12 B604 EEC!\r"), "OK"));
  EXPECT_TRUE(Contains(port.Exchange("34 B605 EEC!\r"), "OK"));
  EXPECT_EQ((std::vector<std::string>{"60 B60B EEC!", "12 B604 EEC!", "34 B605 EEC!"}), unit.EepromWrites());

  std::string reply = port.Exchange("B604 1 DUMP\r");
  EXPECT_TRUE(Contains(reply, "\r\nB604  12 34 ")) << reply;
  reply = port.Exchange("B60B 1 DUMP\r");
  EXPECT_TRUE(Contains(reply, "\r\nB60B  60 ")) << reply;

  port.Exchange("GO\r");
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_EQ(port.Quiet("\x03\x04\xD2"), "") << "the old serial no longer wakes the unit";
  EXPECT_TRUE(Contains(port.Exchange("\x03\x12\x34"), kA55A));

  // A value that is no byte is refused and not stored.
  port.Send("^");
  EXPECT_TRUE(Contains(port.Exchange("123 B60B EEC!\r"), "?"));
  EXPECT_EQ(unit.EepromWrites().size(), 3u);
}

TEST(UnitSimulator, VersionQuery) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");
  std::string reply = port.Exchange("V#\r");
  size_t at = reply.find("V#");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(reply.substr(at + 3, 4), "7.07");

  UnitConfig old;
  old.supportsVersion = false;
  UnitSimulator oldUnit(old);
  oldUnit.Start();
  Port oldPort(oldUnit.DevicePath());
  oldPort.Send("^");
  EXPECT_TRUE(Contains(oldPort.Exchange("V#\r"), "?"));
}

TEST(UnitSimulator, ClearMemoryAsksForTab) {
  UnitConfig config;
  config.records = {"#001 first", "#002 second"};
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");

  std::string reply = port.Exchange("XY\r");
  EXPECT_TRUE(Contains(reply, "USE SELECT FUNCTION"));
  EXPECT_FALSE(Contains(reply, "OK"));
  EXPECT_TRUE(unit.Actions().empty()) << "nothing is cleared before the TAB";

  EXPECT_EQ(port.Exchange("\t"), "OK\r\n");
  EXPECT_EQ(unit.Actions(), std::vector<std::string>{"XY"});
  EXPECT_TRUE(Contains(port.Exchange("001 YC\r"), "0000 0000"));

  // Any other key abandons the clear and counts as usual.
  port.Exchange("XY\r");
  EXPECT_EQ(port.Exchange("XZ\r"), "XZ OK\r\n");
  EXPECT_EQ(unit.Actions(), (std::vector<std::string>{"XY", "XZ"}));
}

TEST(UnitSimulator, UnitActionsAndCallInCommands) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
  EXPECT_EQ(port.Quiet("*1*2*3*H"), "");
  port.Send("^");
  EXPECT_TRUE(Contains(port.Exchange("XZ\r"), "OK"));
  EXPECT_TRUE(Contains(port.Exchange("XF\r"), "OK"));
  port.Send("^");  // Reset goes straight after Attention.
  EXPECT_TRUE(Contains(port.Exchange("COLD\r"), "OK"));
  EXPECT_EQ(port.Exchange("XD\r"), "XD ?\r\n");
  port.Exchange("GO\r");
  EXPECT_EQ(port.Quiet("*0"), "");
  EXPECT_EQ(unit.Actions(), (std::vector<std::string>{"*1", "*2", "*3", "*H", "XZ", "XF", "COLD", "*0"}));
}

TEST(UnitSimulator, OnOffLogInRunModeOnly) {
  UnitConfig config;
  config.onOffLog = "ON  11/03/26 07:00\r\nOFF 11/03/26 18:00\r\n";
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());
  EXPECT_EQ(port.Exchange("F"), config.onOffLog);
}

TEST(UnitSimulator, SummaryEndsWithFiftyZeros) {
  UnitConfig config;
  config.summary = "001 11/03/26 09:07 0.250 IN/S\r\n002 11/03/26 10:15 0.125 IN/S\r\n";
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");
  std::string reply = port.Exchange("SD\r");
  ASSERT_GE(reply.size(), 50u);
  EXPECT_EQ(reply.substr(reply.size() - 50), std::string(50, '\0'));
  size_t at = reply.find("SD ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(reply.substr(at + 3), config.summary + std::string(50, '\0'));
}

TEST(UnitSimulator, RecordCheckDownloadAndLatest) {
  UnitConfig config;
  config.lastRecord = 300;
  config.records = {std::string("#001\r\n") + std::string(2620, '\x5A')};
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");

  std::string check = port.Exchange("001 YC\r");
  size_t p = check.find("YC");
  ASSERT_NE(p, std::string::npos);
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
  ASSERT_GE(latest.size(), at + 7);
  EXPECT_EQ(static_cast<uint8_t>(latest[at + 4]) * 256 + static_cast<uint8_t>(latest[at + 5]), 300);
}

TEST(UnitSimulator, GoReturnsToRunMode) {
  UnitSimulator unit(UnitConfig{});
  unit.Start();
  Port port(unit.DevicePath());
  port.Send("^");
  EXPECT_EQ(port.Exchange("NONSENSE\r"), "NONSENSE ?\r\n");
  EXPECT_TRUE(unit.InCommandMode());
  port.Exchange("GO\r");
  EXPECT_FALSE(unit.InCommandMode());
  EXPECT_TRUE(Contains(port.Exchange("\r"), "REC"));
  EXPECT_EQ(unit.Received(), "^NONSENSE\rGO\r\r");
}

TEST(UnitSimulator, SilentUnitAnswersNothing) {
  UnitConfig config;
  config.silent = true;
  UnitSimulator unit(config);
  unit.Start();
  Port port(unit.DevicePath());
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
  unit.Start();
  Port port(unit.DevicePath(), B38400);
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
  cut.cutAfter = 1;
  UnitSimulator cutUnit(cut);
  cutUnit.Start();
  Port cutPort(cutUnit.DevicePath());
  EXPECT_EQ(cutPort.Exchange("\x01"), "\xA5");

  UnitConfig noisy;
  noisy.garbage = true;
  UnitSimulator noisyUnit(noisy);
  noisyUnit.Start();
  Port noisyPort(noisyUnit.DevicePath());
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
    Port port(unit.DevicePath());
    EXPECT_TRUE(Contains(port.Exchange("\x01"), kA55A));
  }
  Port again(unit.DevicePath());
  EXPECT_TRUE(Contains(again.Exchange("\x01"), kA55A));
  unit.Stop();
  unit.Stop();
}

}  // namespace
}  // namespace quorvane::testsupport
