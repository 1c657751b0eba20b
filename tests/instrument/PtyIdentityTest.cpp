// The identity of the unit on the line over a real serial port: every
// calibration date, gain and serial number in force is the contacted unit's
// own or none, when the line moves from one unit to another; the on/off log
// file holds the log alone; calibration memory that holds no date gives no
// date, the same way in every path. When the line comes to reach another
// unit under a window, no record is saved as the listed unit's and nothing
// is written to or cleared on a unit the command does not name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "instrument/GuidedDownload.h"
#include "instrument/LinkTestSupport.h"
#include "instrument/PeerClock.h"
#include "instrument/SerialLine.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;

constexpr int kTextCalibrationUnavailable = 1521;
constexpr int kTextCalDateFailed = 617;

// A unit of `serial` holding records 1..count, with its calibration memory
// and gain byte.
ts::UnitConfig UnitOf(uint16_t serial, std::array<uint8_t, 3> calibration, uint8_t gain, int count = 2) {
  ts::UnitConfig c;
  c.serial = serial;
  c.calibration = calibration;
  c.gainCode = gain;
  c.lastRecord = static_cast<uint16_t>(count);
  for (int n = 1; n <= count; ++n) {
    ts::SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(serial + n);
    o.recordLength = 300;
    o.serial = serial;
    o.headingBlock = false;
    c.events[n] = ts::MakeBlastEvent(o);
  }
  return c;
}

const ts::UnitConfig kUnitA = UnitOf(4321, {12, 31, 5}, 0x20);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The date after a file's "#CalDate" to its line end; "?" when the file has
// no such trailer.
std::string CalDateOf(const fs::path& path) {
  const std::string bytes = ReadAll(path);
  const size_t at = bytes.rfind("\r\n#CalDate");
  if (at == std::string::npos) return "?";
  const size_t from = at + 10;
  return bytes.substr(from, bytes.find("\r\n", from) - from);
}

std::set<fs::path> EventFiles(const fs::path& folder) {
  std::set<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".dtb") files.insert(e.path());
  return files;
}

// The engine on the line of the simulated units; its clock runs while the
// unit on the line rests, so a busy machine ends no reply early.
struct IdentityRig {
  static constexpr double kScale = 0.1;

  explicit IdentityRig(ts::UnitConfig first)
      : unit(std::move(first)),
        clock({[this](std::optional<TimePoint>* due) { return unit.AtRest(due); }}, kScale),
        line(QString::fromStdString(unit.DevicePath())) {
    unit.Start();
    EXPECT_TRUE(line.Open(38400)) << line.ErrorText();
    settings.BaudRate = 38400;
    settings.ComDelay = 0.5f;  // the shipped silence
    dir = FreshTestFolder("qv_identity_");
  }
  ~IdentityRig() { fs::remove_all(dir); }

  fs::path Folder(const std::string& name) const {
    fs::create_directories(dir / name);
    return dir / name;
  }
  std::unique_ptr<Link> MakeLink() { return std::make_unique<Link>(line, clock, ui, strings, settings); }
  // A range download into a folder of its own, under a file code of five
  // letters (the names are the code and the record number).
  static void Range(Link& link, const fs::path& folder, const std::string& code, int first, int last) {
    link.state.DownloadDirectory = folder.string() + "/";
    link.window.Code = code;
    link.window.EventStart = std::to_string(first);
    link.window.EventEnd = std::to_string(last);
    link.DownLoadRange();
  }
  static void Image(Link& link, const fs::path& folder, const std::string& code) {
    link.state.DownloadDirectory = folder.string() + "/";
    link.window.Code = code;
    link.DownloadAll();
  }

  ts::UnitSimulator unit;
  PeerClock clock;
  SerialLine line;
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  fs::path dir;
};

// Unit A, then unit B on the same line in the same window: after B's
// contact every file carries B's calibration date or none, never A's, and
// the gain in force is B's or unknown.
TEST(PtyIdentity, EveryFileAfterTheSecondUnitsContactCarriesItsOwnDateOrNone) {
  struct Calibration {
    const char* what;
    std::array<uint8_t, 3> bytes;
    bool refused;       // the unit answers "?" to the date query (the user goes on)
    const char* date;   // what its files carry
  };
  const Calibration calibrations[] = {{"a date", {3, 5, 26}, false, "3/5/2026"},
                                      {"erased memory", {0xFF, 0xFF, 0xFF}, false, ""},
                                      {"never calibrated", {0, 0, 0}, false, ""},
                                      {"the query refused", {3, 5, 26}, true, ""}};
  struct Gain {
    uint8_t code;
    int16_t inForce;
  };
  const Gain gains[] = {{0x60, 60}, {0x10, DownloadState::kGainUnknown}};
  for (const Calibration& c : calibrations) {
    for (const Gain& g : gains) {
      SCOPED_TRACE(testing::Message() << c.what << ", gain byte " << int(g.code));
      IdentityRig rig(kUnitA);
      auto link = rig.MakeLink();
      IdentityRig::Range(*link, rig.Folder("a"), "UNITA", 1, 1);
      ASSERT_TRUE(link->Succeeded);
      EXPECT_EQ(CalDateOf(rig.Folder("a") / "UNITA001.dtb"), "12/31/2005");
      EXPECT_EQ(link->state.TransducerGain, 20);

      ts::UnitConfig b = UnitOf(8765, c.bytes, g.code);
      if (c.refused) b.refuseDumpOf = "B608";
      rig.unit.PutOnLine(b);
      rig.ui.questions.clear();
      IdentityRig::Range(*link, rig.Folder("b"), "UNITB", 1, 2);
      EXPECT_TRUE(link->Succeeded);
      EXPECT_EQ(link->session.ContactedSerial, std::optional<uint32_t>(8765));
      EXPECT_EQ(link->CalibrationDate, c.date);
      EXPECT_EQ(link->state.TransducerGain, g.inForce);
      EXPECT_EQ(rig.ui.questions.size(), c.refused ? 1u : 0u);
      // A later contact of B asks nothing again: its identity is in force.
      IdentityRig::Image(*link, rig.Folder("b"), "IMAGB");
      EXPECT_TRUE(link->Succeeded);
      EXPECT_EQ(std::count(rig.ui.questions.begin(), rig.ui.questions.end(), rig.strings.Text(kTextCalDateFailed)),
                c.refused ? 1 : 0);
      const std::set<fs::path> files = EventFiles(rig.Folder("b"));
      EXPECT_EQ(files.size(), 4u);
      for (const fs::path& file : files) EXPECT_EQ(CalDateOf(file), c.date) << file;
      EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages.front();
    }
  }
}

// A contact that stops on the second unit's failed query (No) leaves none of
// the first unit's values in force, and the next contact of that unit reads
// its identity again instead of taking the first unit's.
TEST(PtyIdentity, AStoppedContactLeavesNoValueOfTheUnitBefore) {
  for (const char* refused : {"B608", "B60B"}) {
    SCOPED_TRACE(refused);
    IdentityRig rig(kUnitA);
    auto link = rig.MakeLink();
    IdentityRig::Range(*link, rig.Folder("a"), "UNITA", 1, 1);
    ASSERT_TRUE(link->Succeeded);
    ts::UnitConfig b = UnitOf(8765, {3, 5, 26}, 0x60);
    b.refuseDumpOf = refused;
    rig.unit.PutOnLine(b);
    rig.ui.answers = {LinkUi::Answer::No};
    IdentityRig::Range(*link, rig.Folder("b"), "UNITB", 1, 1);
    EXPECT_FALSE(link->Succeeded);
    EXPECT_TRUE(EventFiles(rig.Folder("b")).empty());
    EXPECT_NE(link->CalibrationDate, "12/31/2005");
    EXPECT_NE(link->state.TransducerGain, 20);
    rig.ui.questions.clear();
    IdentityRig::Range(*link, rig.Folder("b"), "UNITB", 1, 1);
    EXPECT_TRUE(link->Succeeded);
    EXPECT_EQ(rig.ui.questions.size(), 1u) << "the identity is read again";
    EXPECT_EQ(CalDateOf(rig.Folder("b") / "UNITB001.dtb"), std::string(refused) == "B608" ? "" : "3/5/2026");
    EXPECT_EQ(link->state.TransducerGain, std::string(refused) == "B60B" ? DownloadState::kGainUnknown : 60);
  }
}

// A calibration memory that holds no date as it stands gives no date: the
// guided search and the advanced window say so in the same words, no file
// of the guided download, the range or the memory image carries one, and
// the run goes on.
TEST(PtyIdentity, CalibrationMemoryGivesTheSameDateOrNoneInEveryPath) {
  struct Case {
    std::array<uint8_t, 3> bytes;
    const char* date;
  };
  const Case cases[] = {{{0x03, 0x05, 0x1A}, "3/5/2026"},
                        {{0x00, 0x00, 0x00}, ""},
                        {{0xFF, 0xFF, 0xFF}, ""},
                        {{0x0D, 0x20, 0x1A}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.bytes[0]) << " " << int(c.bytes[1]) << " " << int(c.bytes[2]));
    IdentityRig rig(UnitOf(1234, c.bytes, 0x20));
    const std::string unavailable = rig.strings.Text(kTextCalibrationUnavailable);
    const std::string said = *c.date ? "Calibration Date: " + std::string(c.date) : unavailable;

    struct QuietGuidedUi : GuidedUi {
      void Status(const std::string&) override {}
      void Message(const std::string& text) override { messages.push_back(text); }
      bool Ask(const std::string&) override { return true; }
      std::vector<std::string> messages;
    } guidedUi;
    GuidedDownload guided(rig.line, rig.clock, guidedUi, rig.strings, rig.settings);
    ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed);
    EXPECT_EQ(guided.identity.InstCalDate, c.date);
    EXPECT_TRUE(guided.CalibrationDateRead);
    EXPECT_EQ(IdentityLines(guided.identity, rig.strings)[2], said);
    const DownloadReport report = guided.DownloadAll(rig.Folder("guided").string());
    guided.Finish();
    ASSERT_EQ(report.Written.size(), 2u);
    for (const std::string& file : report.Written) EXPECT_EQ(CalDateOf(file), c.date) << file;
    EXPECT_TRUE(guidedUi.messages.empty()) << guidedUi.messages.front();

    auto link = rig.MakeLink();
    IdentityRig::Range(*link, rig.Folder("range"), "RANGE", 1, 2);
    EXPECT_TRUE(link->Succeeded);
    EXPECT_TRUE(rig.ui.Shown(*c.date ? "Calibration Date = " + std::string(c.date) : unavailable));
    IdentityRig::Image(*link, rig.Folder("image"), "IMAGE");
    EXPECT_TRUE(link->Succeeded);
    for (const char* folder : {"range", "image"}) {
      const std::set<fs::path> files = EventFiles(rig.Folder(folder));
      EXPECT_EQ(files.size(), 2u) << folder;
      for (const fs::path& file : files) {
        EXPECT_EQ(CalDateOf(file), c.date) << file;
        // The pages read the date from the file: they name none.
        eventfile::EventWorkspace ws;
        ws.Current.EventFileName = file.string();
        ws.Current.CurrentFileName = file.filename().string();
        ws.Status.ModeFlag = eventfile::kModeNoProgress;
        eventfile::ReaderEnvironment env;
        env.strings = &rig.strings;
        eventfile::ReadEvent(ws, env);
        EXPECT_NE(ws.Status.TextBuffer, "F") << file;
        EXPECT_EQ(ws.Current.CalibrationDate, c.date) << file;
      }
    }
    EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages.front();
  }
}

// The on/off log file is the headings and the unit's reply to "F", and
// nothing of the end of the contact before it: at a window's first contact,
// with the unit already identified, and after the log was cleared.
TEST(PtyIdentity, TheOnOffLogFileHoldsTheHeadingsAndTheLogAlone) {
  const std::string log = "ON  11/03/26 06:58\r\nOFF 11/03/26 18:02\r\n";
  enum class Before { Nothing, Contact, Clear };
  struct Case {
    const char* what;
    Before before;
  };
  for (const Case& c : {Case{"first contact in a window", Before::Nothing},
                        Case{"a unit already identified", Before::Contact},
                        Case{"after Clear On/Off Log", Before::Clear}}) {
    SCOPED_TRACE(c.what);
    ts::UnitConfig config = UnitOf(1234, {12, 31, 5}, 0x20);
    config.onOffLog = log;
    IdentityRig rig(config);
    auto link = rig.MakeLink();
    link->state.DownloadDirectory = rig.Folder("log").string() + "/";
    link->window.Code = "LOG";
    link->window.Headings = {"Quarry North", "", "Bench 4", "", "", ""};
    if (c.before == Before::Contact) {
      link->Contact();
      ASSERT_FALSE(link->session.ContactStopped);
    }
    if (c.before == Before::Clear) {
      link->ClearOnOffLog();
      ASSERT_TRUE(link->Succeeded) << testing::PrintToString(rig.ui.lines);
    }
    rig.ui.answers = {LinkUi::Answer::No};  // "View it now?"
    link->DownloadOnOffLog();
    ASSERT_TRUE(link->Succeeded);
    EXPECT_EQ(ReadAll(rig.Folder("log") / "LOG.txt"),
              "Quarry North\r\nBench 4\r\n" + (c.before == Before::Clear ? std::string() : log) + "\r\n");
  }
}

// ---- the unit on the line changes under a window ----------------------------

constexpr uint16_t kListedSerial = 3127;
constexpr uint16_t kOtherSerial = 165;

// How the line comes to reach another unit: the unit's serial number is
// changed in place (a store from elsewhere), or another unit, with its own
// records and erased calibration memory, is plugged in on the same device.
enum class Change { SerialInPlace, AnotherUnit };

const ts::UnitConfig kListedUnit = UnitOf(kListedSerial, {12, 31, 5}, 0x20, 3);

// Changes the unit on the line, once everything sent before has reached it;
// returns how much it had heard by then.
size_t ChangeUnit(IdentityRig& rig, Change change) {
  EXPECT_TRUE(rig.unit.Settle());
  const size_t heard = rig.unit.Received().size();
  if (change == Change::SerialInPlace)
    rig.unit.StoreSerial(kOtherSerial);
  else
    rig.unit.PutOnLine(UnitOf(kOtherSerial, {0xFF, 0xFF, 0xFF}, 0x20, 4));
  return heard;
}

std::set<fs::path> FilesIn(const fs::path& folder) {
  std::set<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.insert(e.path());
  return files;
}

enum class GuidedRun { DownloadAll, DownloadSelected, Review };

struct GuidedCase {
  const char* name;
  Change change;
  GuidedRun run;
  bool afterFirstRecord;  // the change comes once the run saved its first record
};

void PrintTo(const GuidedCase& c, std::ostream* out) { *out << c.name; }

class UnitChangedUnderTheGuidedWindow : public ::testing::TestWithParam<GuidedCase> {};

// The simple window lists unit 3127's records 003, 002, 001; the files of
// 002 and 001 are in the folder from an earlier download. Then the line
// reaches unit 165: the run stops before the first record it would fetch
// from it, says why, asks nothing, names, stamps and counts nothing as
// 3127's, and leaves the unit recording.
TEST_P(UnitChangedUnderTheGuidedWindow, NoRecordOfAnotherUnitIsSavedAndTheRunSaysWhy) {
  const GuidedCase& c = GetParam();
  IdentityRig rig(kListedUnit);
  struct WindowUi : GuidedUi {
    void Status(const std::string& text) override {
      statuses.push_back(text);
      if (onStatus) onStatus(text);
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    bool Ask(const std::string& text) override {
      questions.push_back(text);
      return true;
    }
    std::function<void(const std::string&)> onStatus;
    std::vector<std::string> statuses, messages, questions;
  } ui;
  GuidedDownload guided(rig.line, rig.clock, ui, rig.strings, rig.settings);
  ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed);
  ASSERT_EQ(guided.Rows.size(), 3u);
  const fs::path folder = rig.Folder("guided");
  std::map<fs::path, std::string> earlier;
  for (size_t row : {size_t{1}, size_t{2}}) {
    const fs::path path = guided.RecordPath(row, folder.string(), false);
    earlier[path] = "record " + guided.Rows[row].Number + " of 3127, saved before";
    ts::WriteFile(path.string(), earlier[path]);
  }

  std::optional<size_t> heardAtChange;
  if (c.afterFirstRecord) {
    const std::string second = Filled(rig.strings.Text(4593), {"002", "2", "3"});
    ui.onStatus = [&, second](const std::string& text) {
      if (text == second && !heardAtChange) heardAtChange = ChangeUnit(rig, c.change);
    };
  } else {
    heardAtChange = ChangeUnit(rig, c.change);
  }
  DownloadReport report;
  GuidedDownload::ReviewResult reviewed = GuidedDownload::ReviewResult::Fetched;
  switch (c.run) {
    case GuidedRun::DownloadAll: report = guided.DownloadAll(folder.string()); break;
    case GuidedRun::DownloadSelected: report = guided.DownloadSelected({"", "X", "X"}, folder.string()); break;
    case GuidedRun::Review: reviewed = guided.Review(1); break;
  }
  guided.Finish();
  ASSERT_TRUE(heardAtChange);

  // The reason, once, before anything else.
  const std::string why =
      Filled(rig.strings.Text(4813), {rig.line.DeviceName(), std::to_string(kOtherSerial), std::to_string(kListedSerial)});
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.front(), why);
  EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), why), 1);
  EXPECT_TRUE(ui.questions.empty()) << "no file is offered to be replaced: " << ui.questions.front();

  // The folder: the earlier files as they were, and the listed unit's own
  // record 003 when it came before the change, stamped with its own date.
  std::set<fs::path> expected;
  for (const auto& [path, bytes] : earlier) {
    expected.insert(path);
    EXPECT_EQ(ReadAll(path), bytes) << path;
  }
  if (c.afterFirstRecord) {
    const fs::path first = guided.RecordPath(0, folder.string(), false);
    expected.insert(first);
    EXPECT_EQ(ReadAll(first), ts::UnitRecords(kListedUnit).at(3) + "\r\n#CalDate12/31/2005\r\n");
  }
  EXPECT_EQ(FilesIn(folder), expected);

  if (c.run == GuidedRun::Review) {
    EXPECT_EQ(reviewed, GuidedDownload::ReviewResult::Failed);
    EXPECT_EQ(ui.messages.size(), 1u) << "the reason alone: " << ui.messages.back();
  } else {
    const size_t total = c.run == GuidedRun::DownloadAll ? 3 : 2;
    const size_t saved = c.afterFirstRecord ? 1 : 0;
    EXPECT_TRUE(report.Failed);
    EXPECT_EQ(report.Written.size(), saved);
    EXPECT_EQ(report.NotSavedRecords.size(), total - saved);
    for (const NotSaved& n : report.NotSavedRecords) EXPECT_EQ(n.Why, NotSavedReason::OtherUnit) << n.Number;
    EXPECT_EQ(ui.statuses.back(), Filled(rig.strings.Text(4598), {std::to_string(saved), std::to_string(total)}));
  }

  // No record was asked of the unit after the change, and it records again.
  ASSERT_TRUE(rig.unit.Settle());
  const std::string after = rig.unit.Received().substr(*heardAtChange);
  EXPECT_EQ(after.find(" YC\r"), std::string::npos) << after;
  EXPECT_EQ(after.find(" YD\r"), std::string::npos) << after;
  EXPECT_FALSE(rig.unit.InCommandMode());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitChangedUnderTheGuidedWindow,
    ::testing::Values(GuidedCase{"SerialInPlaceDownloadAll", Change::SerialInPlace, GuidedRun::DownloadAll, false},
                      GuidedCase{"SerialInPlaceDownloadSelected", Change::SerialInPlace, GuidedRun::DownloadSelected, false},
                      GuidedCase{"SerialInPlaceReview", Change::SerialInPlace, GuidedRun::Review, false},
                      GuidedCase{"AnotherUnitDownloadAll", Change::AnotherUnit, GuidedRun::DownloadAll, false},
                      GuidedCase{"AnotherUnitDownloadSelected", Change::AnotherUnit, GuidedRun::DownloadSelected, false},
                      GuidedCase{"AnotherUnitReview", Change::AnotherUnit, GuidedRun::Review, false},
                      GuidedCase{"SerialInPlaceAfterTheFirstRecord", Change::SerialInPlace, GuidedRun::DownloadAll, true},
                      GuidedCase{"AnotherUnitAfterTheFirstRecord", Change::AnotherUnit, GuidedRun::DownloadAll, true}),
    [](const auto& info) { return std::string(info.param.name); });

enum class UnitWrite { TelephoneParameters, RecordingSettings, ClearMemory, ClearOnOffLog, TransducerGain, SerialNumber };

struct WriteCase {
  const char* name;
  UnitWrite write;
  Change change;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class UnitChangedUnderTheAdvancedWindow : public ::testing::TestWithParam<WriteCase> {};

// The advanced window names unit 3127 (its contact, or the telephone
// parameters' read); then the line reaches unit 165, before the command or,
// for the settings upload, while its dialog is open; Upload Serial Number
// renumbers the unit the window names, not whichever unit answers. The command writes and
// clears nothing on 165 and says which unit is on the line; the questions
// named 3127.
TEST_P(UnitChangedUnderTheAdvancedWindow, NothingIsWrittenToOrClearedOnAUnitNotNamed) {
  const WriteCase& c = GetParam();
  ts::UnitConfig listed = kListedUnit;
  listed.telephone.numbers = {"5550147", "5550192", ""};
  listed.telephone.inUse = 1;
  IdentityRig rig(listed);
  auto link = rig.MakeLink();
  size_t heard = 0;
  size_t actions = 0, stores = 0, telephone = 0, uploads = 0;
  auto change = [&] {
    heard = ChangeUnit(rig, c.change);
    actions = rig.unit.Actions().size();
    stores = rig.unit.EepromWrites().size();
    telephone = rig.unit.TelephoneWrites().size();
    uploads = rig.unit.Uploads().size();
  };
  switch (c.write) {
    case UnitWrite::TelephoneParameters: {
      TelephoneParameters p;
      ASSERT_TRUE(link->ReadTelephoneParameters(p));
      change();
      p.PhoneNumber[2] = "5558888";
      link->WriteTelephoneParameters(p, 2);
      break;
    }
    case UnitWrite::RecordingSettings: {
      UploadFields f;
      f.SerialNumbers[0] = std::to_string(kListedSerial);
      f.Year = 2026, f.Month = 11, f.Day = 10, f.Hour = 9, f.Minute = 5;
      link->UploadSetup([&] {
        change();
        return std::optional<UploadFields>(f);
      });
      break;
    }
    case UnitWrite::ClearMemory:
    case UnitWrite::ClearOnOffLog:
    case UnitWrite::TransducerGain:
    case UnitWrite::SerialNumber:
      link->Contact();
      ASSERT_EQ(link->session.ContactedSerial, std::optional<uint32_t>(kListedSerial));
      change();
      if (c.write == UnitWrite::ClearMemory) link->ClearMemory();
      if (c.write == UnitWrite::ClearOnOffLog) link->ClearOnOffLog();
      if (c.write == UnitWrite::TransducerGain) link->SetTransducerGain(0x60);
      if (c.write == UnitWrite::SerialNumber) {
        link->window.SerialNumber = "4000";
        link->UploadSerialNumber();
      }
      break;
  }

  EXPECT_FALSE(link->Succeeded);
  const std::string why = Filled(rig.strings.Text(4811), {rig.line.DeviceName(), std::to_string(kOtherSerial),
                                                          std::to_string(kListedSerial)});
  EXPECT_EQ(rig.ui.messages, std::vector<std::string>{why});
  EXPECT_TRUE(rig.ui.Shown(why));
  if (c.write == UnitWrite::ClearMemory || c.write == UnitWrite::TransducerGain) {
    ASSERT_FALSE(rig.ui.questions.empty());
    const std::string& asked = rig.ui.questions.back();
    EXPECT_EQ(asked.substr(asked.rfind('\n')), "\nSeismograph: 3127");
  }
  // Nothing reached the unit on the line but its contact.
  ASSERT_TRUE(rig.unit.Settle());
  EXPECT_EQ(rig.unit.Actions().size(), actions);
  EXPECT_EQ(rig.unit.EepromWrites().size(), stores);
  EXPECT_EQ(rig.unit.TelephoneWrites().size(), telephone);
  EXPECT_EQ(rig.unit.Uploads().size(), uploads);
  EXPECT_FALSE(rig.unit.Record(1).empty()) << "its records are still there";
  const std::string after = rig.unit.Received().substr(heard);
  for (const char* command : {"XY\r", "XF\r", "EEC!", "R1\r", "SI\r", "V1\r"})
    EXPECT_EQ(after.find(command), std::string::npos) << command;
  EXPECT_FALSE(rig.unit.InCommandMode());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitChangedUnderTheAdvancedWindow,
    ::testing::Values(WriteCase{"TelephoneSerialInPlace", UnitWrite::TelephoneParameters, Change::SerialInPlace},
                      WriteCase{"TelephoneAnotherUnit", UnitWrite::TelephoneParameters, Change::AnotherUnit},
                      WriteCase{"SettingsSerialInPlace", UnitWrite::RecordingSettings, Change::SerialInPlace},
                      WriteCase{"SettingsAnotherUnit", UnitWrite::RecordingSettings, Change::AnotherUnit},
                      WriteCase{"ClearMemorySerialInPlace", UnitWrite::ClearMemory, Change::SerialInPlace},
                      WriteCase{"ClearMemoryAnotherUnit", UnitWrite::ClearMemory, Change::AnotherUnit},
                      WriteCase{"ClearLogSerialInPlace", UnitWrite::ClearOnOffLog, Change::SerialInPlace},
                      WriteCase{"ClearLogAnotherUnit", UnitWrite::ClearOnOffLog, Change::AnotherUnit},
                      WriteCase{"GainSerialInPlace", UnitWrite::TransducerGain, Change::SerialInPlace},
                      WriteCase{"GainAnotherUnit", UnitWrite::TransducerGain, Change::AnotherUnit},
                      WriteCase{"SerialNumberSerialInPlace", UnitWrite::SerialNumber, Change::SerialInPlace},
                      WriteCase{"SerialNumberAnotherUnit", UnitWrite::SerialNumber, Change::AnotherUnit}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::instrument
