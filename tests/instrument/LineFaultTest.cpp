// Downloads against the simulated seismograph at the line's own pace,
// directly or through the simulated modem, and writes to it whose call ends
// early or part-way. Faults on the line in the middle
// of a download: a call that drops in a range and in the walk back from the
// most recent record, a unit that goes away and a unit that stops answering
// (in the advanced window's runs and in the simple download), a Stop, a
// stall in the memory image, a port another program holds and then frees,
// and a save the disk refuses; each case checks the message, the files on
// disk, the records listed as not saved and what the unit was last told.
// Every box and question, of a run or in the middle of a contact, the
// finder, the settings upload or the telephone read, waits with the unit
// recording. And the summary, which arrives whole at that pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "instrument/GuidedDownload.h"
#include "instrument/LinkTestSupport.h"
#include "instrument/ModemLine.h"
#include "instrument/PeerClock.h"
#include "instrument/RecordList.h"
#include "instrument/SerialLine.h"
#include "support/ModemSimulator.h"
#include "support/SampleEvents.h"
#include "support/TroubledFolder.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;
using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// A window whose events run a step of the case: the fault it injects.
// `beforeBox` sees every box and question as it is about to be shown.
struct FaultUi : RecordingUi {
  void Inform(const std::string& text, int number) override {
    if (beforeBox) beforeBox(text);
    RecordingUi::Message(text);
    numbers.push_back(number);
  }
  void Message(const std::string& text) override {
    if (beforeBox) beforeBox(text);
    RecordingUi::Message(text);
  }
  Answer Ask(const std::string& text, bool withCancel, bool defaultNo) override {
    if (beforeBox) beforeBox(text);
    return RecordingUi::Ask(text, withCancel, defaultNo);
  }
  std::function<void(const std::string&)> beforeBox;
  void Yield() override {
    if (step) step();
  }
  std::function<void()> step;
  std::vector<int> numbers;
};

ts::EventFileSpec SmallEvent(int n) {
  ts::SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.recordLength = 100;
  o.serial = 1234;
  return ts::MakeBlastEvent(o);
}

// A unit holding records 1 to 3, each sent at the line's pace.
ts::UnitConfig ThreeRecords() {
  ts::UnitConfig config;
  config.paced = true;
  config.lastRecord = 3;
  for (int n = 1; n <= 3; ++n) config.events[n] = SmallEvent(n);
  return config;
}

// The engine on the unit's line, or on the modem's with a call up to the
// unit; its clock runs while both peers rest.
struct FaultRig {
  static constexpr double kScale = 0.1;

  FaultRig(ts::UnitConfig config, bool throughModem, int32_t baud)
      : records(ts::UnitRecords(config)),
        image(ts::UnitMemoryImage(config).bytes),
        unit(std::make_unique<ts::UnitSimulator>(std::move(config))),
        unitPath(unit->DevicePath()),
        clock(Peers(throughModem), kScale) {
    unit->Start();
    if (throughModem) {
      ts::ModemConfig m;
      m.remoteDevice = unitPath;
      m.connectDelay = 20ms;
      m.guardTime = 30ms;
      modem = std::make_unique<ts::ModemSimulator>(std::move(m));
      modem->Start();
    }
    line = std::make_unique<SerialLine>(QString::fromStdString(throughModem ? modem->DevicePath() : unitPath));
    EXPECT_TRUE(line->Open(baud)) << line->ErrorText();
    settings.BaudRate = baud;
    settings.ComDelay = 0.5f;  // the shipped silence
    settings.ContactChecks = {1, 0, 0, 0, 0};
    dir = FreshTestFolder("qv_linefault_");
    link = std::make_unique<Link>(*line, clock, ui, strings, settings);
    link->state.DownloadDirectory = dir.string() + "/";
    link->window.Code = "SIM";
  }
  ~FaultRig() {
    link.reset();
    line.reset();
    modem.reset();
    unit.reset();
    fs::remove_all(dir);
  }

  std::vector<RestLook> Peers(bool throughModem) {
    std::vector<RestLook> peers;
    peers.push_back([this](std::optional<TimePoint>* due) { return !unit || unit->AtRest(due); });
    if (throughModem)
      peers.push_back([this](std::optional<TimePoint>* due) { return !modem || modem->AtRest(due); });
    peers.push_back([this](std::optional<TimePoint>*) { return !onLook || onLook(); });
    return peers;
  }

  bool Dial() {
    ModemLine dialler(*line, clock);
    dialler.timings = {50ms, 100ms, 30s};
    std::string capture;
    return dialler.Dial({std::string(kDefaultModemString), "5551234", settings.BaudRate, false}, capture) &&
           dialler.AwaitAnswer() == ModemResult::Connect;
  }

  // The unit goes away, as a cable pulled out does.
  void UnitGone() {
    told = unit->Received();
    unit.reset();
  }

  // What the unit was last told: its bytes since the last CR before the
  // final one.
  std::string LastToUnit() const {
    const std::string all = unit ? unit->Received() : told;
    const size_t end = all.size() >= 1 ? all.rfind('\r', all.size() - 2) : std::string::npos;
    return end == std::string::npos ? all : all.substr(end + 1);
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }

  // The record `number` is on its way: its download has begun to bring data.
  bool Sending(int number) const {
    return link->session.RecordNumber == number && link->session.ReplyText.find('#') != std::string::npos &&
           unit && unit->Received().size() >= 7 &&
           unit->Received().compare(unit->Received().size() - 7, 7, ThreeDigitsOf(number) + " YD\r") == 0;
  }
  static std::string ThreeDigitsOf(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%03d", n);
    return b;
  }

  std::map<int, std::string> records;  // what the unit holds
  std::string image;                    // its memory image
  std::unique_ptr<ts::UnitSimulator> unit;
  std::string unitPath;
  std::string told;  // what a unit that went away had received
  std::unique_ptr<ts::ModemSimulator> modem;
  PeerClock clock;
  std::unique_ptr<SerialLine> line;
  FaultUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  fs::path dir;
  std::unique_ptr<Link> link;
  // Runs at every look of the clock at the peers, on the engine's thread: a
  // fault injected there holds the clock (false) until it has settled.
  std::function<bool()> onLook;
};

std::string Filled(std::string text, const std::vector<std::string>& values) {
  for (size_t k = 0; k < values.size(); ++k) {
    const std::string mark = "%" + std::to_string(k + 1);
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), values[k]);
  }
  return text;
}

enum class Run { Range, Last, Memory, Simple };
// UnitStops: the unit falls silent for good half-way through the record
// (it still hears what it is told). RefusedSave: the download folder is on
// a full disk.
enum class Fault { HangUp, UnitGone, Stop, Stall, HeldThenFreed, UnitStops, RefusedSave };

struct Case {
  const char* name;
  Run run;
  Fault fault;
  bool throughModem;
  int32_t baud;
  int faultAt;                           // the record in whose middle the fault comes
  std::set<std::string> files;           // what is on disk afterwards
  std::vector<int> notSaved;             // the records listed as not downloaded
  int message;                           // the text shown in a box, 0 for none (a refused save: the lead, 4480)
  std::string lastTold;                  // the unit's last command
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LineFaults : public ::testing::TestWithParam<Case> {};

// The simple download's window: its status line and its boxes.
struct SimpleUi : GuidedUi {
  explicit SimpleUi(FaultUi& window) : window(window) {}
  void Status(const std::string& text) override { status = text; }
  void Message(const std::string& text) override { window.Message(text); }
  bool Ask(const std::string& text) override { return window.Ask(text, false, false) == LinkUi::Answer::Yes; }
  void Yield() override { window.Yield(); }
  FaultUi& window;
  std::string status;
};

// The simple download's Download All on the rig's line: the unit's three
// records are listed newest first (003, 002, 001) and fetched in that order.
void SimpleDownloadRow(const Case& c, FaultRig& rig) {
  SimpleUi ui(rig.ui);
  GuidedDownload guided(*rig.line, rig.clock, ui, rig.strings, rig.settings);
  ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed);
  ASSERT_EQ(guided.Rows.size(), 3u);
  auto fileOf = [&](int n) { return fs::path(guided.RecordPath(static_cast<size_t>(3 - n), rig.dir.string(), false)).filename().string(); };
  const std::string device = rig.unitPath;
  const std::string total = "3";
  std::vector<std::string> expectedMessages;

  if (c.fault == Fault::HeldThenFreed) {
    // The port closes and another program takes it: the command says so
    // and touches nothing.
    rig.line->Close();
    SerialLine other(QString::fromStdString(device));
    ASSERT_TRUE(other.Open(c.baud)) << other.ErrorText();
    const DownloadReport refused = guided.DownloadAll(rig.dir.string());
    EXPECT_TRUE(refused.Failed);
    EXPECT_EQ(rig.ui.messages, std::vector<std::string>{Filled(rig.strings.Text(c.message), {device})});
    EXPECT_TRUE(rig.Files().empty());
    ASSERT_TRUE(rig.unit->Settle());
    EXPECT_TRUE(rig.unit->Received().find(" YC\r") == std::string::npos) << "nothing was asked for";
    rig.ui.messages.clear();
    // Freed, the port opens for the next command, which runs as usual.
    other.Close();
  }

  bool faulted = false;
  rig.ui.step = [&] {
    if (faulted || c.faultAt < 0 || !rig.unit || guided.RecordBuffer.find('#') == std::string::npos) return;
    const std::string told = rig.unit->Received();
    const std::string command = FaultRig::ThreeDigitsOf(c.faultAt) + " YD\r";
    if (told.size() < command.size() || told.compare(told.size() - command.size(), command.size(), command) != 0) return;
    faulted = true;
    if (c.fault == Fault::UnitGone) rig.UnitGone();
  };
  const DownloadReport report = guided.DownloadAll(rig.dir.string());
  EXPECT_EQ(faulted, c.faultAt >= 0);

  // The message: the device and the cause, the system's words after them;
  // then the records not saved.
  std::vector<int> notSaved;
  for (const NotSaved& n : report.NotSavedRecords) notSaved.push_back(std::stoi(n.Number));
  EXPECT_EQ(notSaved, c.notSaved);
  if (c.fault == Fault::UnitGone || c.fault == Fault::UnitStops) {
    ASSERT_EQ(rig.ui.messages.size(), 2u);
    const std::string sentence = Filled(rig.strings.Text(c.message), {device, FaultRig::ThreeDigitsOf(c.faultAt)});
    if (c.fault == Fault::UnitGone) {
      EXPECT_EQ(rig.ui.messages[0].rfind(sentence + " (", 0), 0u) << rig.ui.messages[0];
      EXPECT_EQ(rig.ui.messages[0].back(), ')');
    } else {
      EXPECT_EQ(rig.ui.messages[0], sentence);
    }
    EXPECT_EQ(rig.ui.messages[1], "These records were not saved: 002, 001.");
    EXPECT_EQ(ui.status, Filled(rig.strings.Text(4598), {"1", total}));
  } else {
    EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages.front();
    EXPECT_EQ(ui.status, Filled(rig.strings.Text(4595), {total, total, rig.dir.string()}));
  }

  // The files on disk: whole records only.
  std::set<std::string> expectedFiles;
  for (const std::string& n : c.files) expectedFiles.insert(fileOf(std::stoi(n)));
  EXPECT_EQ(rig.Files(), expectedFiles);
  for (const std::string& n : c.files)
    EXPECT_EQ(ReadAll(rig.dir / fileOf(std::stoi(n))),
              rig.records.at(std::stoi(n)) + "\r\n#CalDate" + guided.identity.InstCalDate + "\r\n");

  if (rig.unit) {
    ASSERT_TRUE(rig.unit->Settle());
    EXPECT_EQ(rig.unit->InCommandMode(), c.lastTold != "GO\r");
  }
  EXPECT_EQ(rig.LastToUnit(), c.lastTold);
  if (c.fault == Fault::HeldThenFreed) {
    // A second Download All finds every record already on disk and says so.
    guided.DownloadAll(rig.dir.string());
    EXPECT_TRUE(rig.ui.messages.empty());
    EXPECT_EQ(ui.status, Filled(rig.strings.Text(4596), {total, rig.dir.string()}));
    EXPECT_EQ(rig.Files(), expectedFiles);
  }
}

// A range into a folder on a full disk: the first record that cannot be
// saved ends the run, with one message that names its file and the cause;
// no record after it is asked for.
void RefusedSaveRow(const Case& c, FaultRig& rig) {
  std::string whyNot;
  const auto full = ts::TroubledFolder::Make(ts::Trouble::DiskFull, rig.dir.string(), "", "", &whyNot);
  ASSERT_TRUE(full) << whyNot;
  const std::string before = full->Listing();
  rig.link->state.DownloadDirectory = full->Path() + "/";
  rig.link->window.EventStart = "1";
  rig.link->window.EventEnd = "3";
  full->Run([&] { rig.link->DownLoadRange(); });

  // The message, once, in a box and in the terminal, and where the run ended.
  WriteFailure failure;
  failure.path = full->File("SIM@@" + FaultRig::ThreeDigitsOf(c.faultAt) + ".dtb");
  failure.cause = full->ExpectedCause();
  const std::string text = WriteFailureText(rig.strings, failure, c.message);
  EXPECT_EQ(rig.ui.messages, std::vector<std::string>{text});
  EXPECT_TRUE(rig.ui.Shown(text)) << "the terminal says it too";
  EXPECT_TRUE(rig.ui.Shown(Filled(rig.strings.Text(4700), {FaultRig::ThreeDigitsOf(c.faultAt)})));
  EXPECT_FALSE(rig.ui.Shown("Process Finished."));
  EXPECT_FALSE(rig.link->Succeeded);

  // Nothing saved and nothing left behind; the record listed as not saved.
  EXPECT_EQ(full->Listing(), before);
  EXPECT_EQ(rig.link->RecordsFailed, c.notSaved);
  for (int n : c.notSaved) {
    const std::string line = FaultRig::ThreeDigitsOf(n) + ".";
    EXPECT_TRUE(rig.ui.Shown(line)) << line;
  }

  // The run went no further, and the unit was told to go on recording.
  ASSERT_TRUE(rig.unit->Settle());
  EXPECT_EQ(rig.unit->Received().find(FaultRig::ThreeDigitsOf(c.faultAt + 1) + " Y"), std::string::npos);
  EXPECT_EQ(rig.LastToUnit(), c.lastTold);
  EXPECT_TRUE(rig.ui.Shown("The seismograph was told to go on recording (GO)."));
  EXPECT_FALSE(rig.unit->InCommandMode());
}

TEST_P(LineFaults, TheRunEndsAsTheFaultRequiresAndLeavesNoPartialFile) {
  const Case& c = GetParam();
  ts::UnitConfig config = ThreeRecords();
  if (c.fault == Fault::UnitStops) {
    // The records fetched before the fault's come whole, then half of it.
    const std::map<int, std::string> held = ts::UnitRecords(config);
    size_t bytes = held.at(c.faultAt).size() / 2;
    for (const auto& [n, record] : held)
      if (c.run == Run::Simple ? n > c.faultAt : n < c.faultAt) bytes += record.size();
    config.stopAfterBytes = bytes;
  }
  if (c.run == Run::Simple) {
    FaultRig rig(config, false, c.baud);
    SimpleDownloadRow(c, rig);
    return;
  }
  if (c.fault == Fault::RefusedSave) {
    FaultRig rig(config, false, c.baud);
    RefusedSaveRow(c, rig);
    return;
  }
  if (c.fault == Fault::Stall) config.pauseMidRecord = 20ms;  // 200 ms on the engine's clock: less than the silence
  FaultRig rig(config, c.throughModem, c.baud);
  if (c.throughModem) {
    ASSERT_TRUE(rig.Dial());
  }
  size_t modemHeardAtFault = 0;
  bool faulted = false;
  rig.ui.step = [&] {
    if (faulted || !rig.Sending(c.faultAt)) return;
    faulted = true;
    switch (c.fault) {
      case Fault::HangUp:
        modemHeardAtFault = rig.modem->Received().size();
        rig.modem->HangUpRemote();
        break;
      case Fault::UnitGone:
        rig.UnitGone();
        break;
      case Fault::Stop:
        rig.link->RequestStop();
        break;
      case Fault::UnitStops:    // the unit's own count of the bytes it sends
      case Fault::RefusedSave:  // a row of its own
        break;
      case Fault::Stall:
        break;
      case Fault::HeldThenFreed:  // a simple run's case, handled above
        break;
    }
  };
  rig.link->window.EventStart = "1";
  rig.link->window.EventEnd = "3";
  rig.ui.answers = {LinkUi::Answer::No};  // a memory image is kept
  switch (c.run) {
    case Run::Range: rig.link->DownLoadRange(); break;
    case Run::Last: rig.link->DownLoadLast(); break;
    case Run::Memory: rig.link->DownloadAll(); break;
    case Run::Simple: break;  // handled above
  }
  if (c.fault != Fault::Stall) {
    EXPECT_TRUE(faulted) << "the fault came before the run ended";
  }

  // The message.
  const std::string device = c.throughModem ? rig.modem->DevicePath() : rig.unitPath;
  if (c.message != 0) {
    ASSERT_EQ(rig.ui.numbers, std::vector<int>{c.message});
    const std::string text = Filled(rig.strings.Text(c.message), {device, FaultRig::ThreeDigitsOf(c.faultAt)});
    EXPECT_EQ(rig.ui.messages, std::vector<std::string>{text});
    EXPECT_TRUE(rig.ui.Shown(text)) << "the terminal says it too";
    EXPECT_FALSE(rig.ui.Shown("Process Finished."));
  } else {
    EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages.front();
    EXPECT_TRUE(rig.ui.Shown("Process Finished."));
  }
  EXPECT_EQ(rig.link->Succeeded, c.fault == Fault::Stall);

  // The files on disk: whole records only.
  EXPECT_EQ(rig.Files(), c.files);
  for (const std::string& name : c.files)
    if (name.size() == 12 && name.compare(9, 3, "dtb") == 0 && c.run != Run::Memory) {
      const int n = std::stoi(name.substr(5, 3));
      EXPECT_EQ(ReadAll(rig.dir / name), rig.records.at(n) + "\r\n#CalDate\r\n") << name;
    }
  if (c.run == Run::Memory) {
    EXPECT_EQ(ReadAll(rig.dir / "SIM@@.dum"), rig.image + std::string(50, '\0'));
  }
  EXPECT_EQ(rig.link->RecordsFailed, c.notSaved);

  // What the unit was last told, and nothing said to a line that is gone.
  if (rig.unit) {
    ASSERT_TRUE(rig.unit->Settle());
  }
  EXPECT_EQ(rig.LastToUnit(), c.lastTold);
  if (c.fault == Fault::HangUp) {
    EXPECT_EQ(rig.modem->Received().size(), modemHeardAtFault) << "nothing after the drop";
  }
  const bool toldToRecord = rig.ui.Shown("The seismograph was told to go on recording (GO).");
  EXPECT_EQ(toldToRecord, c.lastTold == "GO\r");
  if (toldToRecord) {
    EXPECT_FALSE(rig.unit->InCommandMode());
    // The line is quiet: all that comes after the run is the unit's answer
    // to "GO" (none from a unit that stopped answering), no rest of a record.
    Exchange ex(*rig.line, rig.clock, rig.settings.ComDelay, rig.settings.MaxRead);
    std::string after;
    ex.Read(after);
    EXPECT_EQ(after, c.fault == Fault::UnitStops ? "" : "GO\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineFaults,
    ::testing::Values(
        Case{"NoCarrierInARange", Run::Range, Fault::HangUp, true, 38400, 2, {"SIM@@001.dtb"}, {2}, 4560, "002 YD\r"},
        Case{"NoCarrierInTheWalkBack", Run::Last, Fault::HangUp, true, 38400, 2, {"SIM@@003.dtb"}, {2}, 4560,
             "002 YD\r"},
        Case{"TheUnitGone", Run::Range, Fault::UnitGone, false, 38400, 2, {"SIM@@001.dtb"}, {2}, 4562, "002 YD\r"},
        Case{"StopMidRecord", Run::Range, Fault::Stop, false, 38400, 2, {"SIM@@001.dtb"}, {}, 0, "GO\r"},
        // A unit that stops answering is still on the line: it is told to
        // go on recording, should it come back.
        Case{"TheUnitStopsAnsweringInARange", Run::Range, Fault::UnitStops, false, 38400, 2, {"SIM@@001.dtb"}, {2},
             4563, "GO\r"},
        Case{"ASaveTheDiskRefusesInARange", Run::Range, Fault::RefusedSave, false, 38400, 1, {}, {1}, 4480, "GO\r"},
        Case{"AStallInTheMemoryImage", Run::Memory, Fault::Stall, false, 230400, -1,
             {"SIM@@.dum", "SIM@@001.dtb", "SIM@@002.dtb", "SIM@@003.dtb"}, {}, 0, "GO\r"},
        // The simple download: its files are named by the unit's serial
        // number and the record's date; `files` lists their record numbers.
        Case{"TheUnitGoneInTheSimpleDownload", Run::Simple, Fault::UnitGone, false, 38400, 2, {"3"}, {2, 1}, 4562,
             "002 YD\r"},
        Case{"TheUnitStopsAnsweringInTheSimpleDownload", Run::Simple, Fault::UnitStops, false, 38400, 2, {"3"},
             {2, 1}, 4563, "GO\r"},
        Case{"ThePortHeldThenFreed", Run::Simple, Fault::HeldThenFreed, false, 38400, -1, {"1", "2", "3"}, {}, 4943,
             "GO\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- "GO" before any box -------------------------------------------------

// What a run shows a box for: a record or image that cannot be saved (a full
// disk, a read-only folder), a file of record 2 that holds another event and
// is kept, the offer to delete a memory image whose records were all written.
enum class Box { DiskFull, ReadOnlyFolder, DeclinedReplace, DumpQuestion };

struct GoCase {
  const char* name;
  Run run;
  Box box;
};

void PrintTo(const GoCase& c, std::ostream* out) { *out << c.name; }

class GoBeforeAnyBox : public ::testing::TestWithParam<GoCase> {};

// Whatever ends a run or asks in its middle, the unit has been told "GO" and
// records by the time the box is shown, so a user who walks away does not
// leave it waiting; a run that goes on after a question calls it back and
// fetches the records after it.
TEST_P(GoBeforeAnyBox, TheUnitRecordsWhileTheBoxWaits) {
  const GoCase& c = GetParam();
  FaultRig rig(ThreeRecords(), false, 230400);
  struct Shown {
    std::string text;
    bool recording;  // the unit had heard "GO" last and was in run mode
  };
  std::vector<Shown> boxes;
  rig.ui.beforeBox = [&](const std::string& text) {
    const bool settled = rig.unit->Settle();
    boxes.push_back({text, settled && !rig.unit->InCommandMode() && rig.LastToUnit() == "GO\r"});
  };
  std::unique_ptr<ts::TroubledFolder> troubled;
  if (c.box == Box::DiskFull || c.box == Box::ReadOnlyFolder) {
    std::string whyNot;
    troubled = ts::TroubledFolder::Make(c.box == Box::DiskFull ? ts::Trouble::DiskFull : ts::Trouble::ReadOnlyFolder,
                                        rig.dir.string(), "", "", &whyNot);
    ASSERT_TRUE(troubled) << whyNot;
  }
  const std::string folder = troubled ? troubled->Path() : rig.dir.string();
  auto run = [&](const std::function<void()>& f) {
    if (troubled)
      troubled->Run(f);
    else
      f();
  };
  const bool declined = c.box == Box::DeclinedReplace;
  rig.ui.answers = {LinkUi::Answer::No};  // keeps the file of record 2, or the memory image
  std::string kept;                       // the file of record 2
  std::vector<std::string> fetchedAfter;  // the files of the records after the question
  if (c.run == Run::Simple) {
    SimpleUi ui(rig.ui);
    GuidedDownload guided(*rig.line, rig.clock, ui, rig.strings, rig.settings);
    ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed);
    ASSERT_EQ(guided.Rows.size(), 3u);
    ASSERT_TRUE(boxes.empty());
    // The list runs 003, 002, 001.
    kept = guided.RecordPath(1, folder, false);
    if (declined) ts::WriteFile(kept, "another event");
    fetchedAfter = {guided.RecordPath(2, folder, false)};
    run([&] { guided.DownloadAll(folder); });
  } else {
    rig.link->state.DownloadDirectory = folder + "/";
    rig.link->window.EventStart = "1";
    rig.link->window.EventEnd = "3";
    kept = folder + "/SIM@@002.dtb";
    if (declined) ts::WriteFile(kept, "another event");
    fetchedAfter = {folder + "/SIM@@003.dtb"};
    run([&] { c.run == Run::Range ? rig.link->DownLoadRange() : rig.link->DownloadAll(); });
  }

  ASSERT_FALSE(boxes.empty());
  for (const Shown& b : boxes) EXPECT_TRUE(b.recording) << b.text;
  auto shown = [&](const std::string& part) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Shown& b) { return b.text.find(part) != std::string::npos; });
  };
  const std::string replace = rig.strings.Text(490);
  const std::string deleteDump = rig.strings.Text(4314);
  switch (c.box) {
    case Box::DiskFull:
    case Box::ReadOnlyFolder: EXPECT_TRUE(shown(folder)) << "the file that could not be saved is named"; break;
    case Box::DeclinedReplace:
      EXPECT_TRUE(shown(replace));
      if (c.run == Run::Memory) {
        EXPECT_TRUE(shown(Filled(rig.strings.Text(4667), {"2", "1"})));
        EXPECT_FALSE(shown(deleteDump)) << "the image holds a record written nowhere";
      }
      for (const std::string& after : fetchedAfter) EXPECT_TRUE(fs::exists(after)) << after;
      EXPECT_EQ(ReadAll(kept), "another event");
      break;
    case Box::DumpQuestion: EXPECT_TRUE(shown(deleteDump)); break;
  }
  ASSERT_TRUE(rig.unit->Settle());
  EXPECT_FALSE(rig.unit->InCommandMode());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoBeforeAnyBox,
    ::testing::Values(GoCase{"GuidedOnAFullDisk", Run::Simple, Box::DiskFull},
                      GoCase{"GuidedIntoAReadOnlyFolder", Run::Simple, Box::ReadOnlyFolder},
                      GoCase{"GuidedWithADeclinedReplace", Run::Simple, Box::DeclinedReplace},
                      GoCase{"AdvancedOnAFullDisk", Run::Range, Box::DiskFull},
                      GoCase{"AdvancedIntoAReadOnlyFolder", Run::Range, Box::ReadOnlyFolder},
                      GoCase{"AdvancedWithADeclinedReplace", Run::Range, Box::DeclinedReplace},
                      GoCase{"MemoryImageOnAFullDisk", Run::Memory, Box::DiskFull},
                      GoCase{"MemoryImageIntoAReadOnlyFolder", Run::Memory, Box::ReadOnlyFolder},
                      GoCase{"MemoryImageWithADeclinedReplace", Run::Memory, Box::DeclinedReplace},
                      GoCase{"MemoryImageDeleteQuestion", Run::Memory, Box::DumpQuestion}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- "GO" before a question in the middle of a session -------------------

// Who asks: the advanced window's contact (its identity queries), the simple
// download's finder, the settings upload (a listed unit that does not
// answer), the telephone parameters of a unit without them (a message).
enum class Asker { Contact, Finder, Upload, Telephone };

struct QuestionCase {
  const char* name;
  Asker asker;
  const char* refused;  // the address whose memory query fails ("" for none)
  bool goOn;            // the answer: Yes, or No
};

void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.name; }

class GoBeforeAQuestion : public ::testing::TestWithParam<QuestionCase> {};

// A question in the middle of a session waits with the unit recording, told
// "GO" last; Yes calls it back to commands ("^") and the session goes on to
// its end; No sends nothing more.
TEST_P(GoBeforeAQuestion, TheUnitRecordsWhileItWaits) {
  const QuestionCase& c = GetParam();
  ts::UnitConfig config = ThreeRecords();
  config.refuseDumpOf = c.refused;
  config.supportsTelephone = c.asker != Asker::Telephone;
  FaultRig rig(std::move(config), false, 38400);
  rig.settings.ContactChecks = {1, 1, 1, 1, 0};
  rig.link->settings.ContactChecks = rig.settings.ContactChecks;
  // The question the case is about; the upload's warning comes before any
  // contact and is no part of the session.
  std::string asked;
  switch (c.asker) {
    case Asker::Contact:
      asked = rig.strings.Text(std::string(c.refused) == "B604" ? 616 : std::string(c.refused) == "B608" ? 617 : 619);
      break;
    case Asker::Finder: {
      const std::map<std::string, int> texts{{"B604", 1404}, {"B608", 1406}, {"B60B", 1408}, {"4002", 1410}};
      asked = rig.strings.Text(texts.at(c.refused));
      break;
    }
    case Asker::Upload: asked = rig.strings.Text(635) + " 7. Continue?"; break;
    case Asker::Telephone: asked = rig.strings.Text(658); break;
  }
  int shown = 0;
  bool recording = false;
  size_t heardBefore = 0;  // what the unit had heard when the box was shown
  rig.ui.beforeBox = [&](const std::string& text) {
    if (text != asked) return;
    ++shown;
    const bool settled = rig.unit->Settle();
    const std::string heard = rig.unit->Received();
    heardBefore = heard.size();
    // A wake-up that found no unit may follow the last line.
    const std::string lines = heard.substr(0, heard.rfind('\r') + 1);
    recording = settled && !rig.unit->InCommandMode() && lines.size() >= 3 &&
                lines.compare(lines.size() - 3, 3, "GO\r") == 0;
  };
  rig.ui.answers = {c.goOn ? LinkUi::Answer::Yes : LinkUi::Answer::No};

  bool wentOn = false;  // the session reached its end
  switch (c.asker) {
    case Asker::Contact:
      // A unit other than the one last read: every identity query runs.
      rig.link->session.IdentitySerial = 1;
      rig.link->Contact();
      EXPECT_EQ(rig.link->session.ContactStopped, !c.goOn);
      wentOn = rig.ui.Shown(rig.strings.Text(1524) + " = 003");
      break;
    case Asker::Finder: {
      SimpleUi ui(rig.ui);
      GuidedDownload guided(*rig.line, rig.clock, ui, rig.strings, rig.settings);
      const GuidedDownload::FindResult found = guided.Find();
      EXPECT_EQ(found, c.goOn ? GuidedDownload::FindResult::Listed : GuidedDownload::FindResult::Failed);
      wentOn = found == GuidedDownload::FindResult::Listed && guided.Rows.size() == 3;
      guided.Finish();
      break;
    }
    case Asker::Upload: {
      rig.ui.answers.push_front(LinkUi::Answer::Yes);  // the warning
      UploadFields f;
      f.SerialNumbers[0] = "1234";
      f.SerialNumbers[1] = "7";  // not on the line
      f.SerialNumbers[2] = "1234";
      f.Year = 2026, f.Month = 12, f.Day = 17, f.Hour = 9, f.Minute = 5;
      rig.link->UploadSetup([&] { return std::optional<UploadFields>(f); });
      const std::vector<std::string> uploads = rig.unit->Uploads();
      wentOn = std::count(uploads.begin(), uploads.end(), "7 SI") == 2 &&
               std::find(uploads.begin(), uploads.end(), "E1") != uploads.end();
      break;
    }
    case Asker::Telephone: {
      TelephoneParameters p;
      EXPECT_FALSE(rig.link->ReadTelephoneParameters(p));
      break;
    }
  }

  ASSERT_EQ(shown, 1) << asked;
  EXPECT_TRUE(recording) << "the unit was told GO last and records while the box waits";
  ASSERT_TRUE(rig.unit->Settle());
  const std::string after = rig.unit->Received().substr(heardBefore);
  if (c.goOn) {
    EXPECT_TRUE(wentOn) << "the session goes on after Yes";
    // Back to commands first (the upload wakes the next unit, which calls
    // it back itself).
    EXPECT_EQ(after.substr(0, 1), c.asker == Asker::Upload ? "\x03" : "^") << after;
  } else {
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(after, "") << "nothing more after No: the unit was told GO before the question";
  }
  EXPECT_FALSE(rig.unit->InCommandMode());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoBeforeAQuestion,
    ::testing::Values(QuestionCase{"ContactSerialYes", Asker::Contact, "B604", true},
                      QuestionCase{"ContactSerialNo", Asker::Contact, "B604", false},
                      QuestionCase{"ContactCalDateYes", Asker::Contact, "B608", true},
                      QuestionCase{"ContactCalDateNo", Asker::Contact, "B608", false},
                      QuestionCase{"ContactGainYes", Asker::Contact, "B60B", true},
                      QuestionCase{"ContactGainNo", Asker::Contact, "B60B", false},
                      QuestionCase{"FinderSerialYes", Asker::Finder, "B604", true},
                      QuestionCase{"FinderCalDateYes", Asker::Finder, "B608", true},
                      QuestionCase{"FinderGainYes", Asker::Finder, "B60B", true},
                      QuestionCase{"FinderLastEventYes", Asker::Finder, "4002", true},
                      QuestionCase{"FinderSerialNo", Asker::Finder, "B604", false},
                      QuestionCase{"FinderLastEventNo", Asker::Finder, "4002", false},
                      QuestionCase{"UploadUnitSilentYes", Asker::Upload, "", true},
                      QuestionCase{"UploadUnitSilentNo", Asker::Upload, "", false},
                      QuestionCase{"TelephoneNotSupported", Asker::Telephone, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- writes the line cuts -------------------------------------------------

enum class CutWrite { ReceiveString, Telephone, Settings };
enum class Cut { Early, MidWay };

struct CutCase {
  const char* name;
  CutWrite write;
  Cut cut;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class WritesALineCuts : public ::testing::TestWithParam<CutCase> {};

// A write to unit 1234 through the modem whose call the far end hangs up
// before the write begins (early), or once part of it has reached the unit
// (mid-way). The write stops there: one message names the modem's device,
// how the call ended and the unit not (fully) set; no line or result says
// it was written, and the rest never reaches the unit.
TEST_P(WritesALineCuts, TheUnitIsNamedAsNotSetAndNothingSaysItWasWritten) {
  const CutCase& c = GetParam();
  ts::UnitConfig config = ThreeRecords();
  config.telephone.numbers = {"5550147", "5550192", ""};
  config.telephone.inUse = 1;
  FaultRig rig(std::move(config), true, 38400);
  ASSERT_TRUE(rig.Dial());
  bool hungUp = false;
  auto hangUp = [&] {
    rig.modem->HangUpRemote();
    hungUp = true;
  };
  auto noCarrierSent = [&] {
    const std::vector<std::string> results = rig.modem->Results();
    return std::find(results.begin(), results.end(), "NO CARRIER") != results.end();
  };
  // Early: the call is over, and the modem has said so, before the write.
  auto early = [&] {
    if (c.cut != Cut::Early) return;
    hangUp();
    ASSERT_TRUE(rig.modem->AwaitState(ts::ModemSimulator::State::Command, 20s));
    ASSERT_TRUE(rig.modem->AwaitResults(3, 20s));
  };
  // Mid-way: once the unit has heard `mark`, the far end hangs up; the
  // engine's clock waits for the modem's "NO CARRIER".
  const std::string mark = c.write == CutWrite::ReceiveString ? "B703 EEC! \r"
                           : c.write == CutWrite::Telephone   ? "R2\r"
                                                              : " SI\r";
  if (c.cut == Cut::MidWay)
    rig.onLook = [&] {
      if (!hungUp) {
        if (rig.unit->Received().find(mark) == std::string::npos) return true;
        hangUp();
      }
      return noCarrierSent();
    };

  switch (c.write) {
    case CutWrite::ReceiveString:
      ASSERT_TRUE(rig.link->ContactForCommand());
      early();
      rig.link->WriteModemReceiveString("ATS0=4");
      break;
    case CutWrite::Telephone: {
      TelephoneParameters p;
      ASSERT_TRUE(rig.link->ReadTelephoneParameters(p));
      early();
      p.PhoneNumber[2] = "5558888";
      rig.link->WriteTelephoneParameters(p, 2);
      break;
    }
    case CutWrite::Settings: {
      UploadFields f;
      f.SerialNumbers[0] = "1234";
      f.Year = 2026, f.Month = 11, f.Day = 10, f.Hour = 9, f.Minute = 5;
      rig.link->UploadSetup([&] {
        early();
        return std::optional<UploadFields>(f);
      });
      break;
    }
  }
  ASSERT_TRUE(hungUp);

  EXPECT_FALSE(rig.link->Succeeded);
  const std::string text = Filled(rig.strings.Text(4560), {rig.modem->DevicePath()}) + "  " +
                           Filled(rig.strings.Text(c.cut == Cut::Early ? 4815 : 4816), {"1234"});
  EXPECT_EQ(rig.ui.messages, std::vector<std::string>{text});
  EXPECT_EQ(rig.ui.numbers, std::vector<int>{4560});
  EXPECT_TRUE(rig.ui.Shown(text)) << "the terminal says it too";
  EXPECT_FALSE(rig.ui.Shown("Modem receive string written."));
  EXPECT_FALSE(rig.ui.Shown(rig.strings.Text(634))) << "no setup complete";

  // What reached the unit: nothing of an early write; the start of a cut one.
  ASSERT_TRUE(rig.unit->Settle());
  const std::vector<std::string> stores = rig.unit->EepromWrites();
  const std::vector<std::string> telephone = rig.unit->TelephoneWrites();
  const std::vector<std::string> uploads = rig.unit->Uploads();
  const bool some = c.cut == Cut::MidWay;
  switch (c.write) {
    case CutWrite::ReceiveString:
      EXPECT_EQ(std::count(stores.begin(), stores.end(), "19 B700 EEC!"), some ? 1 : 0);
      EXPECT_EQ(std::count(stores.begin(), stores.end(), "FF B737 EEC!"), 0);
      break;
    case CutWrite::Telephone:
      EXPECT_EQ(std::count(telephone.begin(), telephone.end(), "R1 5550147"), some ? 1 : 0);
      EXPECT_EQ(std::count(telephone.begin(), telephone.end(), "R3 5558888"), 0);
      EXPECT_EQ(std::count_if(telephone.begin(), telephone.end(), [](const std::string& w) { return w.rfind("DN", 0) == 0; }), 0);
      break;
    case CutWrite::Settings:
      EXPECT_EQ(std::count(uploads.begin(), uploads.end(), "7 SI"), some ? 1 : 0);
      EXPECT_EQ(std::count(uploads.begin(), uploads.end(), "E1"), 0);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WritesALineCuts,
    ::testing::Values(CutCase{"ReceiveStringEarly", CutWrite::ReceiveString, Cut::Early},
                      CutCase{"ReceiveStringMidWay", CutWrite::ReceiveString, Cut::MidWay},
                      CutCase{"TelephoneEarly", CutWrite::Telephone, Cut::Early},
                      CutCase{"TelephoneMidWay", CutWrite::Telephone, Cut::MidWay},
                      CutCase{"SettingsEarly", CutWrite::Settings, Cut::Early},
                      CutCase{"SettingsMidWay", CutWrite::Settings, Cut::MidWay}),
    [](const auto& info) { return std::string(info.param.name); });

// The unit's slots without a record (records 0, 3 and 4 here) are no end
// mark: the summary file holds every entry the unit sent.
TEST(PacedSummary, ArrivesWholeWithEveryRecord) {
  ts::UnitConfig config;
  config.paced = true;
  config.lastRecord = 5;
  for (int n : {1, 2, 5}) config.events[n] = SmallEvent(n);
  FaultRig rig(config, false, 38400);
  rig.link->DownloadSummary();
  ASSERT_TRUE(rig.link->Succeeded) << (rig.ui.messages.empty() ? "" : rig.ui.messages.back());
  const std::string summary = ts::UnitSummary(rig.records, config.serial);
  EXPECT_TRUE(ReadAll(rig.dir / "SIM.sum") ==
              " \r\n \r\n \r\n \r\n \r\n \r\n" + summary + std::string(50, '\0') + "\r\n");
  SummaryTable table;
  EXPECT_EQ(ReadSummary("SD " + summary + std::string(50, '\0'), true, table), 3);
  ASSERT_TRUE(rig.unit->Settle());
  EXPECT_FALSE(rig.unit->InCommandMode());
}

}  // namespace
}  // namespace quorvane::instrument
