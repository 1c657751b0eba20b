// quorvane-unitsim as a person starts it: a folder of event files served as
// the unit's records over its pseudo-terminal.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/BadEntries.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/DesktopLocale.h"
#include "support/RecordCuts.h"
#include "support/SampleEvents.h"
#include "ToolRun.h"
#include "UnitSimProcess.h"

namespace quorvane {
namespace {

using testsupport::UnitSim;

void WriteEvents(const QDir& dir, int count) {
  for (int k = 1; k <= count; ++k) {
    testsupport::SynthOptions options;
    options.eventNo = k;
    options.seed = static_cast<unsigned>(k);
    options.recordLength = 64;
    testsupport::WriteFile(dir.filePath(QStringLiteral("EV%1.DTB").arg(k, 3, 10, QLatin1Char('0'))).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(options)));
  }
}

// A full memory: 341 files fill records 1 to 340 and then record 0, the
// unit's wrap; the summary lists all 341 and the latest record is 0.
TEST(UnitSimTool, AFolderOf341FilesFillsRecords0To340) {
  QTemporaryDir dir;
  WriteEvents(QDir(dir.path()), 341);
  UnitSim unit(dir.path());
  ASSERT_TRUE(unit.Open());
  unit.Exchange("^", "");
  const std::string summary = unit.Exchange("SD\r", std::string(50, '\0'));
  const size_t at = summary.find("SD #");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(summary.substr(at + 3, 5), "#0341");
  // Each record is there: its check announces a length and its number.
  for (int record : {0, 1, 340}) {
    char line[16];
    std::snprintf(line, sizeof line, "%03d YC", record);
    const std::string reply = unit.Exchange(std::string(line) + "\r", "\r\n");
    char number[8];
    std::snprintf(number, sizeof number, " %04X\r\n", record);
    EXPECT_EQ(reply.rfind(number), reply.size() - 7) << reply;
    EXPECT_EQ(reply.find(" 0000 "), std::string::npos) << reply;
  }
  EXPECT_EQ(unit.Exchange("SE\r", "\r"), std::string("SE #\x00\x00\r", 7));
}

// Each record names its own record number, as a unit's records do: a
// bar-graph file served as record 1 comes with the header line "#BIN001", a
// wave-form file served as record 2 as "#002", whatever their files said.
TEST(UnitSimTool, EachRecordNamesItsOwnRecordNumber) {
  QTemporaryDir dir;
  testsupport::BarSynthOptions bar;
  bar.eventNo = 7;
  bar.bars = 12;
  const std::string barFile = testsupport::WriteBarFile(testsupport::MakeBarRecord(bar));
  testsupport::WriteFile(QDir(dir.path()).filePath(QStringLiteral("BG007.BAR")).toStdString(), barFile);
  testsupport::SynthOptions wave;
  wave.eventNo = 5;
  wave.seed = 5;
  wave.recordLength = 64;
  wave.headingBlock = false;
  testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(wave);
  spec.calDate.reset();
  spec.comments.reset();
  const std::string waveFile = testsupport::WriteBinaryEvent(spec);
  testsupport::WriteFile(QDir(dir.path()).filePath(QStringLiteral("EV005.DTB")).toStdString(), waveFile);
  UnitSim unit(dir.path());
  ASSERT_TRUE(unit.Open());
  unit.Exchange("^", "");
  const std::string barRecord = "#BIN001" + barFile.substr(barFile.find("\r\n"));
  EXPECT_EQ(unit.Exchange("001 YD\r", barRecord.substr(barRecord.size() - 8) + "\r"), "001 YD " + barRecord + "\r");
  const std::string waveRecord = "#002" + waveFile.substr(4);
  EXPECT_EQ(unit.Exchange("002 YD\r", waveRecord.substr(waveRecord.size() - 8) + "\r"), "002 YD " + waveRecord + "\r");
}

// The unit's own records (four blasts and a calibration check, their
// headings with a charge of one decimal) are the same bytes on every
// desktop.
TEST(UnitSimTool, ItsRecordsAreTheSameBytesOnEveryDesktop) {
  std::map<std::string, std::vector<std::string>> served;
  for (const char* locale : testsupport::kDesktopLocales) {
    SCOPED_TRACE(locale);
    const testsupport::DesktopLocale desktop(locale);
    UnitSim unit(std::vector<std::string>{});
    ASSERT_TRUE(unit.Open());
    unit.Exchange("^", "");
    for (int record = 1; record <= 5; ++record) {
      char line[16];
      std::snprintf(line, sizeof line, "%03d YC", record);
      const std::string check = unit.Exchange(std::string(line) + "\r", "\r\n");
      const size_t at = check.find("YC ");
      ASSERT_NE(at, std::string::npos) << check;
      // The echo "NNN YD ", the record (three bytes more than announced)
      // and the closing CR.
      const size_t length = std::stoul(check.substr(at + 3, 4), nullptr, 16) + 3;
      std::snprintf(line, sizeof line, "%03d YD", record);
      const std::string reply = unit.ExchangeBytes(std::string(line) + "\r", 7 + length + 1);
      ASSERT_EQ(reply.size(), 7 + length + 1) << record;
      served[locale].push_back(reply);
    }
  }
  EXPECT_NE(served["C"][0].find("Charge/delay "), std::string::npos);
  for (const char* locale : {"fr_FR.UTF-8", "de_DE.UTF-8"})
    for (size_t k = 0; k < served["C"].size(); ++k)
      EXPECT_TRUE(served[locale][k] == served["C"][k]) << locale << " record " << k + 1;
}

// A unit holds no more than 341 records.
TEST(UnitSimTool, MoreFilesThanAUnitHoldsAreRefused) {
  QTemporaryDir dir;
  WriteEvents(QDir(dir.path()), 342);
  UnitSim unit(dir.path());
  EXPECT_EQ(unit.Status(), 2);
}

// A folder walk finishes whatever the folder holds: the files it cannot
// look at or read are passed over, and the unit holds the others; a folder
// it cannot list is said, and the simulator does not start.
TEST(UnitSimTool, EntriesItCannotLookAtOrReadArePassedOver) {
  using testsupport::BadEntry;
  for (const BadEntry kind : testsupport::kBadEntries) {
    SCOPED_TRACE(testsupport::BadEntryName(kind));
    QTemporaryDir dir;
    WriteEvents(QDir(dir.path()), 1);
    const testsupport::BadEntryFolder folder(dir.path().toStdString(), kind);
    ASSERT_TRUE(folder.Made());
    const uid_t user = folder.AsOtherUser() ? testsupport::kNobody : 0;
    {
      UnitSim unit(dir.path(), user);
      if (user != 0 && !unit.Started() && unit.Status() == 127)
        GTEST_SKIP() << "run as root, and the unprivileged user cannot run " << QUORVANE_UNITSIM;
      ASSERT_TRUE(unit.Open());
      unit.Exchange("^", "");
      const std::string summary = unit.Exchange("SD\r", std::string(50, '\0'));
      const size_t at = summary.find("SD #");
      ASSERT_NE(at, std::string::npos);
      // Entries up to the highest record, 1: EV001.DTB alone.
      EXPECT_EQ(summary.substr(at + 3, 5), "#0002");
    }
    if (kind == BadEntry::UnreadableFolder) {
      UnitSim locked(dir.path() + QStringLiteral("/EV004.DTB"), user);
      EXPECT_EQ(locked.Status(), 2);
    }
  }
}

// The record exchanges made to go wrong on the simulator's command line, and
// quorvane-link's downloads of them: a record whose check gave no length is
// measured by its own header and saved whole; one that breaks off, or whose
// check announced a length of its own, is not saved, the terminal says why
// and the exit status says that not every record was saved.
TEST(UnitSimTool, RecordRepliesThatBreakOffAreNeverSavedByTheLink) {
  QTemporaryDir events;
  std::map<int, std::string> records;
  for (int n = 1; n <= 2; ++n) {
    records[n] = testsupport::MakeWaveRecordForms(n).native;
    testsupport::WriteFile(QDir(events.path()).filePath(QStringLiteral("EV%1.DTB").arg(n)).toStdString(),
                           records[n] + "\r\n#CalDate03/14/2026\r\n");
  }
  struct Case {
    const char* what;
    std::vector<std::string> unit;  // the simulator's options
    std::vector<std::string> command;
    std::vector<int> saved;
    std::string why;  // of a record not saved
  };
  const Case cases[] = {
      {"no length: measured by its own header", {"--check-no-length"}, {"download-range", "1", "2"}, {1, 2}, ""},
      {"no length, cut after 1200 bytes", {"--check-no-length", "--cut-at", "1200"}, {"download", "1"}, {},
       "it arrived incomplete 4 times."},
      {"no length, cut inside the headings", {"--check-no-length", "--cut-before", "Shot 12"},
       {"download-latest"}, {}, "it arrived incomplete 4 times."},
      {"no length, a pause before the headings", {"--check-no-length", "--pause-before", "Quarry", "0.4"},
       {"download", "2"}, {}, "it arrived incomplete 4 times."},
      {"a length of its own", {"--check-length", "600"}, {"download-range", "1", "2"}, {},
       "it arrived with the wrong length 4 times."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.unit;
    args.push_back("--events");
    args.push_back(events.path().toStdString());
    UnitSim unit(args);
    ASSERT_TRUE(unit.Started());
    QTemporaryDir out;
    QStringList link{"--port", QString::fromStdString(unit.Path()), "--baud", "38400", "--com-delay", "0.2",
                     "--dir", out.path(), "--code", "SIM"};
    for (const std::string& a : c.command) link << QString::fromStdString(a);
    const std::string cmd = testsupport::ShellCommand(QUORVANE_LINK, link) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) said.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), c.why.empty() ? 0 : 1) << said;
    const QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected;
    for (int n : c.saved) expected << QStringLiteral("SIM@@%1.dtb").arg(n, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(files, expected) << said;
    for (int n : c.saved) {
      const QString file = QDir(out.path()).filePath(QStringLiteral("SIM@@%1.dtb").arg(n, 3, 10, QLatin1Char('0')));
      EXPECT_EQ(testsupport::ReadFile(file.toStdString()).substr(0, records[n].size()), records[n]);
    }
    if (!c.why.empty()) {
      EXPECT_NE(said.find("was not saved: " + c.why), std::string::npos) << said;
    }
  }
}

// The serial number the unit on the line names itself by in its wake-up
// reply, once it is `serial` (wake-ups until then, for at most 20 s).
bool NamesItselfBy(UnitSim& unit, const std::string& serial) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline)
    if (unit.Exchange("\x01", "\r\n").find(" SN " + serial + "\r\n") != std::string::npos) return true;
  return false;
}

// SIGUSR1 puts the unit of --then-events on the line (three records, serial
// number 165) and the next one the first unit again (two records, 3127);
// with --then-serial alone the unit's serial number changes in place and it
// keeps its records and its state.
TEST(UnitSimTool, SigUsr1PutsTheOtherUnitOnTheLine) {
  QTemporaryDir first, other;
  WriteEvents(QDir(first.path()), 2);
  WriteEvents(QDir(other.path()), 3);
  {
    UnitSim unit({"--events", first.path().toStdString(), "--serial", "3127", "--then-events",
                  other.path().toStdString(), "--then-serial", "165"});
    ASSERT_TRUE(unit.Open());
    ASSERT_TRUE(NamesItselfBy(unit, "3127"));
    unit.Signal(SIGUSR1);
    ASSERT_TRUE(NamesItselfBy(unit, "165"));
    unit.Exchange("^", "");
    EXPECT_EQ(unit.Exchange("003 YC\r", "\r\n").find(" 0000 0000"), std::string::npos) << "its third record";
    unit.Exchange("GO\r", "\r\n");
    unit.Signal(SIGUSR1);
    ASSERT_TRUE(NamesItselfBy(unit, "3127"));
    unit.Exchange("^", "");
    EXPECT_NE(unit.Exchange("003 YC\r", "\r\n").find(" 0000 0000"), std::string::npos) << "two records only";
  }
  UnitSim unit({"--events", first.path().toStdString(), "--serial", "3127", "--then-serial", "165"});
  ASSERT_TRUE(unit.Open());
  unit.Exchange("^", "");
  unit.Signal(SIGUSR1);
  ASSERT_TRUE(NamesItselfBy(unit, "165"));
  // Still listening to commands, with its records.
  EXPECT_EQ(unit.Exchange("002 YC\r", "\r\n").find(" 0000 0000"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
