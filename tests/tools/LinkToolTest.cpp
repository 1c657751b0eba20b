// quorvane-link as a person runs it, against the simulated seismograph on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/SerialLine.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/ModemSimulator.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;

// The outcome of one run: `status` is the exit code, or -1 when the command did not end by
// exiting, and `lines` is `out` split at its newlines. What the run wrote to standard error is
// kept in the fixture's `terminal` instead.
struct Result {
  int status;
  std::string out;
  std::vector<std::string> lines;
};

// Makes one shell word of any text, since Run passes its command through a shell. Inside single
// quotes everything is literal except the quote itself, which is written by closing, escaping and
// reopening: it's becomes 'it'\''s'. An empty argument becomes '' and so still reaches the tool as
// an argument.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The record number also serves as the seed, so a given n always asks for the same options. The
// serial 1234 is the one the expected file names (sn1234...) and summary rows are built on.
ts::EventFileSpec Event(int n) {
  ts::SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.recordLength = 300;
  o.serial = 1234;
  return ts::MakeBlastEvent(o);
}

std::string ReadAll(const fs::path& p) { return ts::ReadFile(p.string()); }

// What `contact` prints for a simulated unit as it comes, at 38400 bit/s.
const std::string kDefaultUnitContact =
    "{\"ContactedSerial\":1234,\"CalibrationDate\":\"12/31/2005\",\"TransducerGain\":20,"
    "\"EpromVersion\":\"7.07\",\"OperatingMode\":\"Waveform\",\"LastRecordNumber\":12,"
    "\"Model\":\" Tarnet \",\"BaudRate\":38400}\n";

// Gives each test its own folder and simulated unit, and runs the real executable as a child
// process. A test normally calls StartUnit first, then Run, and afterwards asks both the tool's
// output and the unit what happened.
class LinkTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random suffix keeps tests running at the same time out of each other's folders; many of
    // them check the exact folder contents.
    dir = fs::temp_directory_path() / ("quorvane-link-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // May be called again within a test: the unit is replaced, and whatever is read from `unit` from
  // then on concerns the new one. Run asks for the device path at each call, so it follows the
  // change.
  void StartUnit(ts::UnitConfig config) {
    unit = std::make_unique<ts::UnitSimulator>(std::move(config));
    unit->Start();
  }
  // Events are keyed from 1 and `lastRecord` agrees with the highest key: WithRecords(3) holds 1,
  // 2 and 3 and reports 3. A default config does not have this agreement; it reports 12 as its
  // last record while its record list is empty.
  static ts::UnitConfig WithRecords(int count) {
    ts::UnitConfig config;
    config.lastRecord = static_cast<uint16_t>(count);
    for (int n = 1; n <= count; ++n) config.events[n] = Event(n);
    return config;
  }

  // Runs the tool on the unit's line with the given command line.
  Result Run(const std::vector<std::string>& args, bool withPort = true, int baud = 38400) {
    std::string cmd = QUORVANE_LINK;
    // Without a port the speed and delay options are left out as well, which is how the missing
    // --port case is made. A non-empty `port` takes precedence over the unit's own device, so a
    // modem can be put in between.
    if (withPort)
      cmd += " --port " + Quoted(port.empty() ? unit->DevicePath() : port) + " --baud " + std::to_string(baud) +
             " --com-delay 0.1";
    // These options go before the caller's arguments, so `args` may begin with further options of
    // its own before the command name. The code SIM is what shows up in names such as SIM@@002.dtb
    // and SIM.sum.
    cmd += " --dir " + Quoted(dir.string()) + " --code SIM";
    for (const std::string& a : args) cmd += " " + Quoted(a);
    // Only standard output comes back through the pipe, so standard error goes to a file. It lies
    // in the test's folder but is removed below, before a test can list that folder.
    cmd += " 2>" + Quoted((dir / "stderr.log").string());
    Result r{0, {}, {}};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // The output has been read to its end by now, so the child cannot be stuck on a full pipe
    // while pclose waits for it.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(r.out);
    // getline drops the newline and yields no extra line after the last one: "a\nb\n" gives two
    // lines and empty output gives none, so an empty `lines` means nothing was printed.
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    // Each run overwrites this text, so a check on `terminal` has to come before the next Run.
    terminal = ReadAll(dir / "stderr.log");
    fs::remove(dir / "stderr.log");
    return r;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to make comparison with a
    // fixed list possible.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::unique_ptr<ts::UnitSimulator> unit;
  std::string port;  // the device the tool talks to, when not the unit's
  // Standard error of the latest Run; also streamed into failed assertions to show what the tool
  // said.
  std::string terminal;
};

TEST_F(LinkTool, ContactPrintsTheIdentityAndTheTerminalGoesToStandardError) {
  ts::UnitConfig config;
  config.lastRecord = 12;
  StartUnit(config);
  const Result r = Run({"contact"});
  ASSERT_EQ(r.status, 0) << terminal;
  EXPECT_EQ(r.out, kDefaultUnitContact);
  EXPECT_NE(terminal.find("Contact made with Tarnet 1234\n"), std::string::npos) << terminal;
  // The number is padded to three digits here, while the JSON on standard output carries the plain
  // 12.
  EXPECT_NE(terminal.find("Last Record Number = 012\n"), std::string::npos) << terminal;
}

// A port another program holds is in use, not refused for permission.
TEST_F(LinkTool, APortAnotherProgramHoldsIsInUse) {
  StartUnit(ts::UnitConfig{});
  // The test process itself plays the other program. The holder stays open until the test ends, so
  // the tool, a separate process, meets an occupied port.
  quorvane::instrument::SerialLine holder(QString::fromStdString(unit->DevicePath()));
  ASSERT_TRUE(holder.Open(38400)) << holder.ErrorText();
  const Result r = Run({"contact"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.out.empty());
  const std::string said = "quorvane-link: cannot open " + unit->DevicePath() + ": The serial port " +
                           unit->DevicePath() + " is in use by another program.";
  EXPECT_NE(terminal.find(said), std::string::npos) << terminal;
  // Leaving out the first letter lets one search catch both "Permission" and "permission".
  EXPECT_EQ(terminal.find("ermission"), std::string::npos) << terminal;
}

TEST_F(LinkTool, AUnitThatDoesNotAnswerIsAFailure) {
  ts::UnitConfig config;
  config.silent = true;
  StartUnit(config);
  // Status 1 stands for a unit that failed to respond; the tests for bad arguments expect 2.
  // Keeping the two apart lets a script tell a dead line from a mistyped command.
  for (const char* command : {"contact", "trigger", "summary"}) {
    const Result r = Run({command});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_TRUE(r.out.empty()) << command;
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(LinkTool, UnitCommandsPrintTheirResult) {
  StartUnit(ts::UnitConfig{});
  struct Case {
    std::vector<std::string> args;
    std::string printed;
  };
  // The cases run in this order against one unit, whose list of actions grows across them and is
  // compared as a whole afterwards.
  const std::vector<Case> cases = {
      {{"trigger"}, "Manual trigger mode activated."},
      {{"cold"}, "Seismograph reset was successful."},
      {{"clear-log"}, "On/Off Log is cleared."},
      {{"clear-memory"}, "Memory cleared."},
      {{"store-gain", "x4"}, "Transducer gain set to X4."},
      {{"store-serial", "777"}, "Seismograph serial number has been entered."},
      {{"autocall", "1"}, "*1"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << "\n" << terminal;
    EXPECT_EQ(r.lines, std::vector<std::string>{c.printed}) << c.args[0];
  }
  // Seven commands leave five actions: the two store commands are not among them. The EEPROM write
  // is looked for anywhere in the list of writes, so its position and neighbours are not fixed by
  // this test.
  EXPECT_EQ(unit->Actions(), (std::vector<std::string>{"XZ", "COLD", "XF", "XY", "*1"}));
  const auto writes = unit->EepromWrites();
  EXPECT_NE(std::find(writes.begin(), writes.end(), "40 B60B EEC!"), writes.end());
  EXPECT_FALSE(unit->InCommandMode());
}

// At a speed other than the one the line had before, every command still
// reaches the unit whole: the call-in command and the final GO too.
TEST_F(LinkTool, AtNineThousandSixHundredTheUnitHearsEveryCommandToTheEnd) {
  ts::UnitConfig config;
  config.onlyAtBaud = 9600;
  StartUnit(config);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"contact"}, {"autocall", "0"}, {"autocall", "4"}, {"trigger"}}) {
    const Result r = Run(args, true, 9600);
    EXPECT_EQ(r.status, 0) << args[0] << "\n" << terminal;
    // The tool can have exited while its last bytes are still on their way through the
    // pseudo-terminal. Asking for the unit's mode without settling first could catch it before the
    // final GO arrived.
    ASSERT_TRUE(unit->Settle());
    EXPECT_FALSE(unit->InCommandMode()) << args[0];
  }
  // Four runs, three actions: contact leaves none.
  EXPECT_EQ(unit->Actions(), (std::vector<std::string>{"*0", "*4", "XZ"}));
  EXPECT_EQ(unit->LineSpeed(), 9600);
}

TEST_F(LinkTool, SummaryAndOnOffLogAreWrittenIntoTheFolder) {
  ts::UnitConfig config;
  config.summary = "001 05/28/03 09:07 1.20";
  config.onOffLog = "ON 05/28/03 08:00\r\nOFF 05/28/03 17:00";
  StartUnit(config);
  const Result summary = Run({"summary"});
  ASSERT_EQ(summary.status, 0) << terminal;
  // These two commands print the full path of the file, whereas the download commands print the
  // bare name.
  EXPECT_EQ(summary.out, (dir / "SIM.sum").string() + "\n");
  EXPECT_NE(ReadAll(dir / "SIM.sum").find("001 05/28/03 09:07 1.20"), std::string::npos);
  const Result log = Run({"onoff-log"});
  ASSERT_EQ(log.status, 0) << terminal;
  EXPECT_EQ(log.out, (dir / "SIM.txt").string() + "\n");
  EXPECT_NE(ReadAll(dir / "SIM.txt").find("OFF 05/28/03 17:00"), std::string::npos);

  // Again, after the unit's log was cleared: the tool keeps the files there.
  ASSERT_EQ(Run({"clear-log"}).status, 0) << terminal;
  // A second run over an existing file counts as success but prints nothing, so empty output with
  // status 0 means that no file was written.
  for (const char* file : {"SIM.sum", "SIM.txt"}) {
    const std::string before = ReadAll(dir / file);
    // Building a std::string makes this a comparison of the text; two char pointers would be
    // compared by address.
    const Result again = Run({file == std::string("SIM.sum") ? "summary" : "onoff-log"});
    EXPECT_EQ(again.status, 0) << terminal;
    EXPECT_TRUE(again.out.empty()) << again.out;
    EXPECT_EQ(ReadAll(dir / file), before) << file;
  }
}

TEST_F(LinkTool, DownloadsWriteEventFilesAndPrintTheirNames) {
  StartUnit(WithRecords(4));
  const Result one = Run({"download", "2"});
  ASSERT_EQ(one.status, 0) << terminal;
  EXPECT_EQ(one.lines, std::vector<std::string>{"SIM@@002.dtb"});
  // Compares 99 bytes starting at offset 1, so the first byte of the file is left out of the
  // check.
  EXPECT_EQ(ReadAll(dir / "SIM@@002.dtb").substr(1, 99), unit->Record(2).substr(1, 99));

  const Result range = Run({"download-range", "3", "4"});
  ASSERT_EQ(range.status, 0) << terminal;
  EXPECT_EQ(range.lines, (std::vector<std::string>{"SIM@@003.dtb", "SIM@@004.dtb"}));

  // An existing file is not replaced.
  const std::string before = ReadAll(dir / "SIM@@002.dtb");
  const Result again = Run({"download", "2"});
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(again.out.empty());
  EXPECT_EQ(ReadAll(dir / "SIM@@002.dtb"), before);

  // The folder is emptied because existing files are skipped without printing a name; SIM@@002 to
  // SIM@@004 would otherwise be missing from the list below.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Result latest = Run({"download-latest"});
  ASSERT_EQ(latest.status, 0) << terminal;
  // The latest download works backwards from the newest record, unlike the range above, which goes
  // upwards.
  EXPECT_EQ(latest.lines, (std::vector<std::string>{"SIM@@004.dtb", "SIM@@003.dtb", "SIM@@002.dtb", "SIM@@001.dtb"}));

  fs::remove_all(dir);
  fs::create_directories(dir);
  const Result image = Run({"dump-memory"});
  ASSERT_EQ(image.status, 0) << terminal;
  // One name for each of the unit's four records. The image file is checked separately below.
  EXPECT_EQ(image.lines.size(), 4u) << image.out;
  for (const std::string& name : image.lines) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::exists(dir / "SIM@@.dum"));  // the image is kept
}

// The terminal's texts are UTF-8 as they stand: a folder with accents is
// printed as it is, not converted a second time.
TEST_F(LinkTool, TheTerminalPrintsAnAccentedFolderAsItIs) {
  StartUnit(WithRecords(1));
  const fs::path parent = dir;
  // Run takes both --dir and the place of its error log from `dir`, so changing the member is
  // enough to move the whole run into the accented folder.
  dir = parent / "données";
  fs::create_directories(dir);
  const Result r = Run({"download", "1"});
  // This must precede the first ASSERT: a failed one returns from the test at once, and TearDown
  // would then remove just the inner folder.
  dir = parent;  // the whole folder goes at the end
  ASSERT_EQ(r.status, 0) << terminal;
  EXPECT_NE(terminal.find("données/SIM@@001.dtb"), std::string::npos) << terminal;
  // In UTF-8 é is C3 A9. If those bytes were taken for Latin-1 and encoded again, the C3 would
  // become C3 83, so that pair betrays a double conversion.
  EXPECT_EQ(terminal.find("\xC3\x83"), std::string::npos) << terminal;
}

TEST_F(LinkTool, AUnitThatStopsAnsweringLeavesNoPartialFile) {
  ts::UnitConfig config = WithRecords(3);
  config.stopAfterBytes = 200;
  StartUnit(config);
  // The range starts at 0, yet the failure names record 001. That failure ends the range: the
  // request for 002 must not appear in what the unit received.
  const Result r = Run({"download-range", "0", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(Files().empty());
  EXPECT_NE(terminal.find("Record 001 was not saved"), std::string::npos) << terminal;
  // The unit, still on the line, was told to go on recording last.
  ASSERT_TRUE(unit->Settle());
  const std::string told = unit->Received();
  // "GO\r" is three bytes, so this looks at the very end of the traffic; a GO followed by another
  // command would not pass.
  EXPECT_EQ(told.substr(told.size() - 3), "GO\r");
  EXPECT_EQ(told.find("002 Y"), std::string::npos);
  EXPECT_FALSE(unit->InCommandMode());
}

TEST_F(LinkTool, UploadSettingsFromAnIniFile) {
  StartUnit(ts::UnitConfig{});
  const fs::path ini = dir / "record.ini";
  {
    std::ofstream out(ini);
    out << "[Upload]\nWrap=1\nAir=1\nGain=2\nSeismicTrigger=10\nAcousticTrigger=130\nRecordTime=3\n"
           "Comments1=North wall\nComments2=Quarry A, north wall\n";
  }
  const std::string before = ReadAll(ini);
  const Result r = Run({"upload-settings", ini.string(), "1234"});
  ASSERT_EQ(r.status, 0) << terminal;
  const ts::UploadedSettings got = unit->Settings();
  ASSERT_FALSE(got.v1.empty()) << terminal;
  ASSERT_FALSE(got.v2.empty());
  EXPECT_EQ(got.v2[1], "1");  // air in dB
  EXPECT_EQ(got.v2[2], "1");  // wrap on
  // Comments reach the unit padded with spaces to 40 characters: "North wall" has 10 and gets 30,
  // and the second has 20 and gets 20.
  EXPECT_EQ(got.comments[0].value_or(""), "North wall" + std::string(30, ' '));
  EXPECT_EQ(got.comments[1].value_or(""), "Quarry A, north wall" + std::string(20, ' '));
  // The settings file is input only; the upload must leave its bytes as they were.
  EXPECT_EQ(ReadAll(ini), before);
  const auto actions = unit->Actions();
  EXPECT_NE(std::find(actions.begin(), actions.end(), "COLD"), actions.end());

  EXPECT_EQ(Run({"upload-settings", ini.string(), "12a"}).status, 2);
}

TEST_F(LinkTool, TelephoneParametersAreReadAndWritten) {
  StartUnit(ts::UnitConfig{});
  const Result read = Run({"telephone-read"});
  ASSERT_EQ(read.status, 0) << terminal;
  // The expected number is taken from the simulator, so the test does not depend on its default
  // telephone numbers.
  EXPECT_NE(read.out.find("\"Phone1\":\"" + unit->Telephone().numbers[0] + "\""), std::string::npos) << read.out;
  const Result write = Run({"telephone-write", "Phone3=5550123", "InUse=3", "DialDelay=7"});
  ASSERT_EQ(write.status, 0) << terminal;
  const ts::TelephoneParameters t = unit->Telephone();
  // Phone3 on the command line is index 2 here, because the array counts from zero.
  EXPECT_EQ(t.numbers[2], "5550123");
  EXPECT_EQ(t.inUse, 3);
  EXPECT_EQ(t.dialDelay, "7");
  // An unknown name is a bad argument and gives 2. A unit that lacks telephone parameters, as
  // below, is a failure of the unit and gives 1.
  EXPECT_EQ(Run({"telephone-write", "Colour=red"}).status, 2);

  ts::UnitConfig without;
  without.supportsTelephone = false;
  StartUnit(without);
  EXPECT_EQ(Run({"telephone-read"}).status, 1);
}

TEST_F(LinkTool, FindSearchesTheSpeedAndPrintsTheIdentityAndTheRecordList) {
  ts::UnitConfig config = WithRecords(3);
  config.mode = "WRAP";
  // Run still passes --baud 38400, at which this unit does not answer. The 9600 in the expected
  // identity therefore shows that the search found the speed by itself.
  config.onlyAtBaud = 9600;
  StartUnit(config);
  const Result r = Run({"find"});
  ASSERT_EQ(r.status, 0) << terminal;
  const std::string identity =
      "{\"InstMode\":\"Wave\",\"InstSerialNumber\":1234,\"InstCalDate\":\"12/31/2005\",\"InstGain\":\"X2\","
      "\"InstLastEvent\":3,\"InstEpromVersion\":\"7.07\",\"BaudRate\":9600,\"rows\":[";
  ASSERT_EQ(r.out.substr(0, identity.size()), identity) << r.out;
  // Newest first; all three were recorded at the same minute.
  size_t at = identity.size();
  // `at` stands on the opening brace of a row at the start of each pass. The steps check the
  // number, date and time there, move on to the summary array, then past the end of the row.
  for (int n : {3, 2, 1}) {
    const std::string number = "{\"Number\":\"00" + std::to_string(n) + "\",\"Date\":\"11/3/2026\",\"Time\":\"09:07\"";
    ASSERT_EQ(r.out.compare(at, number.size(), number), 0) << r.out.substr(at);
    at = r.out.find("\"SummaryRow\":[0,1234," + std::to_string(n) + ",11,3,2026,", at);
    ASSERT_NE(at, std::string::npos) << r.out;
    // Skips the closing brace and the comma after it. After the last row there is a bracket in
    // place of the comma, which is why the check below starts one character back, at "]}".
    at = r.out.find('}', at) + 2;
  }
  EXPECT_EQ(r.out.substr(at - 1), "]}\n");
  EXPECT_NE(terminal.find("Instrument Found - Retrieving Summary Data\n"), std::string::npos) << terminal;
  EXPECT_FALSE(unit->InCommandMode()) << "the search ends with GO";
  EXPECT_TRUE(Files().empty());

  // A unit without records: its identity and an empty list; nothing to
  // download.
  StartUnit(ts::UnitConfig{});
  const Result empty = Run({"find"});
  ASSERT_EQ(empty.status, 0) << terminal;
  // The last event is still given as 12 although the list is empty: the two come from different
  // answers, and the number alone does not prove that there is anything to download.
  EXPECT_NE(empty.out.find("\"InstLastEvent\":12,"), std::string::npos) << empty.out;
  // The expected ending is 11 characters long, newline included.
  EXPECT_EQ(empty.out.substr(empty.out.size() - 11), "\"rows\":[]}\n");
  EXPECT_NE(terminal.find("There are no data or the summary is not accessible.\n"), std::string::npos) << terminal;
  EXPECT_EQ(Run({"simple-download", "all"}).status, 1);
  EXPECT_FALSE(unit->InCommandMode());
}

TEST_F(LinkTool, SimpleReviewRecordsThePreviewAndKeepsNoFile) {
  StartUnit(WithRecords(3));
  const fs::path ops = dir / "review.jsonl";
  // The drawing operations go into the same folder on purpose: when the listing below shows this
  // one file, no event file was left behind by the preview.
  const Result r = Run({"simple-review", "2", "--ops", ops.string()});
  ASSERT_EQ(r.status, 0) << terminal;
  const std::string drawn = ReadAll(ops);
  // The four traces with their letters, each a line of samples.
  for (const char* letter : {"\"text\":\"A\"", "\"text\":\"R\"", "\"text\":\"V\"", "\"text\":\"T\""})
    EXPECT_NE(drawn.find(letter), std::string::npos) << letter;
  EXPECT_NE(drawn.find("\"op\":\"polyline\""), std::string::npos);
  EXPECT_EQ(Files(), std::vector<std::string>{"review.jsonl"});
  EXPECT_FALSE(unit->InCommandMode());
  // A record the unit does not have and a missing --ops are both treated as bad arguments.
  EXPECT_EQ(Run({"simple-review", "9", "--ops", ops.string()}).status, 2);
  EXPECT_EQ(Run({"simple-review", "2"}).status, 2);
}

TEST_F(LinkTool, SimpleDownloadWritesTheRecordsAndListsTheOnesNotSaved) {
  StartUnit(WithRecords(3));
  const Result all = Run({"simple-download", "all"});
  ASSERT_EQ(all.status, 0) << terminal;
  // The name joins serial, date and record number: 1234, 20261103 and 003. Records come newest
  // first.
  EXPECT_EQ(all.lines,
            (std::vector<std::string>{"sn123420261103003.dtb", "sn123420261103002.dtb", "sn123420261103001.dtb"}));
  // The saved file is the unit's record unchanged, followed by a line with the calibration date.
  for (int n : {1, 2, 3})
    EXPECT_EQ(ReadAll(dir / ("sn12342026110300" + std::to_string(n) + ".dtb")),
              unit->Record(n) + "\r\n#CalDate12/31/2005\r\n");
  EXPECT_FALSE(unit->InCommandMode());

  // Files that already hold the records are left as they are.
  const Result again = Run({"simple-download", "3,1"});
  ASSERT_EQ(again.status, 0) << terminal;
  // A file with identical contents counts as saved and its name is printed again. The plain
  // download command differs here: it prints nothing for a file that exists.
  EXPECT_EQ(again.lines, (std::vector<std::string>{"sn123420261103003.dtb", "sn123420261103001.dtb"}));

  // One with other bytes is kept: the tool never replaces a file.
  ts::WriteFile((dir / "sn123420261103002.dtb").string(), "other bytes");
  // Leading zeros are accepted: 002 selects record 2.
  const Result kept = Run({"simple-download", "002"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_TRUE(kept.out.empty());
  EXPECT_NE(terminal.find("Record 002 was not saved: "), std::string::npos) << terminal;
  EXPECT_EQ(ReadAll(dir / "sn123420261103002.dtb"), "other bytes");

  // The number is well formed, but the unit's list ends at 3, so it is refused like any other bad
  // argument.
  EXPECT_EQ(Run({"simple-download", "7"}).status, 2) << "not in the unit's list";
  EXPECT_FALSE(unit->InCommandMode());
}

TEST_F(LinkTool, SimpleDownloadFromAUnitThatStopsAnsweringSavesNothing) {
  ts::UnitConfig config = WithRecords(3);
  config.stopAfterBytes = 200;
  StartUnit(config);
  const Result r = Run({"simple-download", "all"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(Files().empty());
  // Each selected record is reported, in download order. In contrast, download-range gives up
  // after its first failure.
  for (const char* n : {"003", "002", "001"})
    EXPECT_NE(terminal.find(std::string("Record ") + n + " was not saved: "), std::string::npos) << terminal;
}

TEST_F(LinkTool, ABarGraphUnitGivesBarFiles) {
  ts::BarSynthOptions options;
  options.serial = 1234;
  options.bars = 40;
  ts::UnitConfig config;
  config.mode = "Bargraph";
  ts::BarRecordSpec record = ts::MakeBarRecord(options);
  record.headerLine = "#BIN001";  // as the unit sends it
  // Bar records are handed to the simulator as finished bytes, not as events, so Record(1) can be
  // compared with the file directly.
  config.records = {ts::WriteBarFile(record)};
  StartUnit(config);
  const Result r = Run({"simple-download", "1"});
  ASSERT_EQ(r.status, 0) << terminal;
  ASSERT_EQ(r.lines.size(), 1u);
  // The serial at the front and the record number with its extension at the end are checked; the
  // date between them is left open.
  EXPECT_EQ(r.lines[0].substr(0, 6), "sn1234");
  EXPECT_EQ(r.lines[0].substr(r.lines[0].size() - 7), "001.bar");
  EXPECT_EQ(ReadAll(dir / r.lines[0]), unit->Record(1) + "\r\n#CalDate12/31/2005\r\n");
}

// A bar-graph record cut in transit is fetched again and saved whole, by the
// advanced download and by the guided one; one the unit never finishes is
// not saved: the tool says which record and exits with 1.
TEST_F(LinkTool, ABarGraphRecordCutInTransitIsFetchedAgainOrNotSaved) {
  ts::BarSynthOptions options;
  options.serial = 1234;
  options.bars = 60;
  ts::BarRecordSpec record = ts::MakeBarRecord(options);
  record.headerLine = "#BIN001";  // as the unit sends it
  const std::string bytes = ts::WriteBarFile(record);
  for (const bool stops : {false, true}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"download", "1"}, std::vector<std::string>{"simple-download", "1"}}) {
      SCOPED_TRACE(args[0] + (stops ? ", the unit stops" : ", cut once"));
      // All four passes give the record the same number, so a file left by an earlier pass would
      // stand in the way of the next and spoil the check for an empty folder.
      for (const std::string& name : Files()) fs::remove(dir / name);
      ts::UnitConfig config;
      config.mode = "Bargraph";
      config.lastRecord = 1;
      config.records = {bytes};
      // Half the length makes sure that the silence falls inside the record, whatever size the
      // generator gives it.
      if (stops)
        config.stopAfterBytes = bytes.size() / 2;
      else
        config.cutRecordOnce = true;
      StartUnit(config);
      const Result r = Run(args);
      if (stops) {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(Files().empty());
        EXPECT_NE(terminal.find("Record 001 was not saved"), std::string::npos) << terminal;
        // The closing message must not appear after a failure, or the user would take the download
        // for complete.
        EXPECT_EQ(terminal.find("Process Finished."), std::string::npos) << terminal;
      } else {
        ASSERT_EQ(r.status, 0) << terminal;
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].substr(r.lines[0].size() - 7), "001.bar");
        // An exact comparison: had the piece from the cut transfer been kept in front of the
        // second one, the file would be too long.
        EXPECT_EQ(ReadAll(dir / r.lines[0]), bytes + "\r\n#CalDate12/31/2005\r\n");
      }
    }
  }
}

TEST_F(LinkTool, BadArgumentsExitWithTwo) {
  StartUnit(ts::UnitConfig{});
  // These cover unknown commands, missing, surplus or malformed arguments and values out of range;
  // 70000, for instance, does not fit in 16 bits. In the --baud case the option appears twice,
  // since Run has already given 38400, and the bad second value must still be noticed.
  const std::vector<std::vector<std::string>> cases = {
      {"launch"},           {"download"},          {"download", "400"},  {"download-range", "1"},
      {"store-gain", "X3"}, {"store-serial", "70000"}, {"autocall", "5"}, {"--baud", "1234", "contact"},
      {"--brand", "other", "contact"}, {"--unit", "abc", "contact"}, {"simple-download"},
      {"simple-download", "1,x"}, {"simple-download", "341"}, {"simple-download", "1,,2"}, {"find", "1"},
  };
  for (const auto& args : cases) EXPECT_EQ(Run(args).status, 2) << args[0];
  EXPECT_EQ(Run({"contact"}, false).status, 2);  // no --port
  // None of the refused commands may have made the unit do anything.
  EXPECT_TRUE(unit->Actions().empty());
}

// A modem on the tool's port whose calls reach the unit; the waits of both
// sides are scaled down.
class ModemTool : public LinkTool {
 protected:
  // The order matters: the unit must exist before its path can be given to the modem, and the
  // modem before its own path can become `port`. From then on Run talks to the modem and reaches
  // the unit through a call. The two delays are set here whatever the caller's config says.
  void StartModem(ts::ModemConfig config = {}, ts::UnitConfig unitConfig = {}) {
    StartUnit(std::move(unitConfig));
    config.remoteDevice = unit->DevicePath();
    config.connectDelay = std::chrono::milliseconds(20);
    config.guardTime = std::chrono::milliseconds(30);
    modem = std::make_unique<ts::ModemSimulator>(std::move(config));
    modem->Start();
    port = modem->DevicePath();
  }
  Result Dial(std::vector<std::string> args) {
    // The waits are an option of the tool itself and go before the command name. The caller
    // supplies the number, followed by any options of dial.
    args.insert(args.begin(), {"--modem-waits", "0.05", "dial"});
    return Run(args);
  }
  // Declared in the derived class, so it is destroyed before the unit whose device it uses.
  std::unique_ptr<ts::ModemSimulator> modem;
};

TEST_F(ModemTool, DialConnectsPrintsTheContactAndHangsUp) {
  StartModem();
  const Result r = Dial({"555 1234"});
  ASSERT_EQ(r.status, 0) << terminal;
  EXPECT_EQ(r.out, kDefaultUnitContact);
  EXPECT_NE(terminal.find("CONNECT 9600\n"), std::string::npos) << terminal;
  ASSERT_TRUE(modem->AwaitResults(4, std::chrono::seconds(2)));
  // The dial command keeps the space as typed, while the number the modem dials has digits only.
  EXPECT_EQ(modem->CommandLines(), (std::vector<std::string>{"AT &F0 &B1", "ATDT555 1234", "ATH0"}));
  EXPECT_EQ(modem->Dialled(), std::vector<std::string>{"5551234"});
  EXPECT_EQ(modem->CurrentState(), ts::ModemSimulator::State::Command);

  const Result again = Dial({"5551234", "--modem-string", "ATZ"});
  ASSERT_EQ(again.status, 0) << terminal;
  ASSERT_TRUE(modem->AwaitResults(8, std::chrono::seconds(2)));
  // The modem's list runs on across calls. The first call left three lines, so index 3 is the
  // opening line of the second, where the given string replaces the default one.
  EXPECT_EQ(modem->CommandLines().at(3), "ATZ");
}

TEST_F(ModemTool, ACallThatDoesNotConnectOrReachesNoUnitFails) {
  ts::ModemConfig config;
  config.outcomes = {{"5550001", ts::CallOutcome::Busy}, {"5550002", ts::CallOutcome::NoCarrier}};
  ts::UnitConfig silent;
  silent.silent = true;
  StartModem(config, silent);
  for (const auto& [number, said] : {std::pair<std::string, std::string>{"5550001", "answered BUSY"},
                                     {"5550002", "answered NO CARRIER"}}) {
    const Result r = Dial({number});
    EXPECT_EQ(r.status, 1) << number;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(terminal.find(said), std::string::npos) << terminal;
  }
  // Neither failed call may reach the unit, so it has not been woken at all.
  EXPECT_EQ(unit->WakeUps(), 0);

  // Connected, but no unit answers: the call is hung up all the same.
  const Result r = Dial({"5551234"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  // The unit was woken, so the call did get through and the failure comes from its silence.
  EXPECT_GT(unit->WakeUps(), 0);
  ASSERT_TRUE(modem->AwaitResults(6, std::chrono::seconds(2)));
  EXPECT_EQ(modem->CommandLines().back(), "ATH0");
}

TEST_F(ModemTool, BadNumbersModemStringsAndReceiveStringsExitWithTwo) {
  StartModem();
  // A line break inside a number would end the dial command and begin another one, so it is
  // refused. The receive string of 56 characters is one too long: the unit's area has 56 cells and
  // the first is not used for the text.
  const std::vector<std::vector<std::string>> cases = {
      {"dial", "555\r\nATH"},
      {"dial", "555X"},
      {"dial", ""},
      {"dial", "5551234", "--modem-string", "AT \xC3\xA9"},
      {"--modem-waits", "0", "dial", "5551234"},
      {"modem-receive-string", std::string(56, 'A')},
      {"modem-receive-string", "ATS0=1 \xC3\xA9"},
  };
  for (const auto& args : cases) EXPECT_EQ(Run(args).status, 2) << args.back();
  // The checks come before any traffic: not one byte has reached the modem.
  EXPECT_TRUE(modem->Received().empty());
}

TEST_F(LinkTool, ModemReceiveStringIsWrittenIntoTheUnit) {
  StartUnit(ts::UnitConfig{});
  const Result r = Run({"modem-receive-string", "ATS0=1 &B1"});
  ASSERT_EQ(r.status, 0) << terminal;
  EXPECT_EQ(r.lines, std::vector<std::string>{"Modem receive string written."});
  const std::vector<std::string> writes = unit->EepromWrites();
  // The whole area from B700 to B737 is written, 56 cells, however short the text is.
  ASSERT_EQ(writes.size(), 56u);
  EXPECT_EQ(writes[0], "19 B700 EEC!");
  EXPECT_EQ(writes[1], "41 B701 EEC!");
  // The text starts at B701, after one leading byte. Its ten characters thus end at B70A with "1",
  // which is 31 in hexadecimal, and the remaining cells are filled with FF.
  EXPECT_EQ(writes[10], "31 B70A EEC!");
  EXPECT_EQ(writes[11], "FF B70B EEC!");
  EXPECT_EQ(writes[55], "FF B737 EEC!");
}

// The simulated modem as a person starts it: its path on standard output,
// the numbers dialled on standard error when it is stopped.
TEST_F(LinkTool, TheModemSimulatorCommandDialsThroughToTheUnit) {
  StartUnit(ts::UnitConfig{});
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  const std::string device = unit->DevicePath();
  std::vector<std::string> args = {QUORVANE_MODEMSIM, "--unit", device, "--connect-delay", "0.02",
                                   "--guard",         "0.03",  "--busy", "555 0001"};
  // The pointers lead into the strings of `args`, which must stay unchanged until the spawn. The
  // list ends with a null pointer, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, QUORVANE_MODEMSIM, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its copies of the write ends. While it held one, the read loop on standard
  // error below would never see the end of the stream.
  close(out[1]);
  close(err[1]);
  std::string path;
  // Reads byte by byte up to the newline. This also serves as the wait for the simulator to be
  // ready, because the path is needed before the tool can be started.
  for (char c; read(out[0], &c, 1) == 1 && c != '\n';) path += c;
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

  port = path;
  const Result connected = Run({"--modem-waits", "0.05", "dial", "5551234"});
  EXPECT_EQ(connected.status, 0) << terminal;
  EXPECT_NE(connected.out.find("\"ContactedSerial\":1234"), std::string::npos);
  // The busy number was given as "555 0001" and is dialled without the space; the two must match.
  EXPECT_EQ(Run({"--modem-waits", "0.05", "dial", "5550001"}).status, 1);

  // The simulator has to handle the signal and leave by itself: if SIGTERM killed it, WIFEXITED
  // would be false below.
  kill(pid, SIGTERM);
  std::string stopped;
  std::array<char, 256> buf;
  // Runs until the simulator closes its end by exiting, so waitpid afterwards has little left to
  // wait for and no output is lost.
  for (ssize_t n; (n = read(err[0], buf.data(), buf.size())) > 0;) stopped.append(buf.data(), static_cast<size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  close(err[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The busy call is listed too: a number counts as dialled whether or not it connects.
  EXPECT_EQ(stopped, "dialled: 5551234\ndialled: 5550001\n");
}

}  // namespace
