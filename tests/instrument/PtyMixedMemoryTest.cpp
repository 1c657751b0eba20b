// Memories that hold both kinds of record, downloaded from the simulated
// seismograph in every way, the unit in either mode: each record is saved
// whole, as what it is, byte for byte as the unit sent it, and listed with
// its own values. A record cut in transit is fetched again; one the unit
// never finishes is not saved, and the run says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "eventfile/EventReader.h"
#include "instrument/GuidedDownload.h"
#include "instrument/LinkTestSupport.h"
#include "instrument/PeerClock.h"
#include "instrument/SerialLine.h"
#include "support/RecordCuts.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;

enum class Kind { Wave, Bar };

std::string Three(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

std::string Two(const std::string& number) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", std::stoi(number));
  return b;
}

// Record n of each kind, each of its own length and time.
ts::EventFileSpec WaveEvent(int n) {
  ts::SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.recordLength = 80 + 40 * n;
  o.serial = 1234;
  o.headingBlock = false;
  o.hour = 8 + n;
  o.minute = 5 * n;
  return ts::MakeBlastEvent(o);
}

std::string BarRecord(int n) { return ts::MakeUnitBarRecord(n, 20 + 9 * n); }

// A unit whose records 1, 2, ... are of `kinds`, recording in `mode`.
ts::UnitConfig MixedUnit(const std::vector<Kind>& kinds, const std::string& mode) {
  ts::UnitConfig config;
  config.mode = mode;
  config.lastRecord = static_cast<uint16_t>(kinds.size());
  config.records.resize(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    if (kinds[i] == Kind::Bar)
      config.records[i] = BarRecord(n);
    else
      config.events[n] = WaveEvent(n);
  }
  return config;
}

// The engine on the unit's line; its clock runs while the unit rests.
struct MixedRig {
  static constexpr double kScale = 0.1;

  explicit MixedRig(ts::UnitConfig config)
      : unit(std::move(config)),
        clock({[this](std::optional<TimePoint>* due) { return unit.AtRest(due); }}, kScale),
        line(QString::fromStdString(unit.DevicePath())) {
    unit.Start();
    EXPECT_TRUE(line.Open(38400)) << line.ErrorText();
    settings.BaudRate = 38400;
    settings.ComDelay = 0.5f;  // the shipped silence
    settings.ContactChecks = {1, 1, 0, 0, 0};
    dir = FreshTestFolder("qv_mixed_");
  }
  ~MixedRig() { fs::remove_all(dir); }

  // A folder of its own for each way of downloading.
  fs::path Folder(const std::string& name) const {
    fs::create_directories(dir / name);
    return dir / name;
  }
  std::unique_ptr<Link> MakeLink(const fs::path& folder) {
    auto link = std::make_unique<Link>(line, clock, ui, strings, settings);
    link->state.DownloadDirectory = folder.string() + "/";
    link->window.Code = "SIM";
    return link;
  }
  static std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }
  size_t Sent(const std::string& command) const {
    const std::string all = unit.Received();
    size_t count = 0;
    for (size_t p = all.find(command); p != std::string::npos; p = all.find(command, p + 1)) ++count;
    return count;
  }

  ts::UnitSimulator unit;
  PeerClock clock;
  SerialLine line;
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  fs::path dir;
};

struct QuietGuidedUi : GuidedUi {
  void Status(const std::string& text) override { status = text; }
  void Message(const std::string& text) override { messages.push_back(text); }
  bool Ask(const std::string&) override { return true; }
  std::string status;
  std::vector<std::string> messages;
};

// The values a record's own file gives, as the list shows them: its date,
// its time (a bar graph's start and end), its peak velocity and its acoustic
// peak. Returns the record's date.
CivilDate ExpectListedWithItsOwnValues(const RecordRow& row, const std::string& path, Kind kind,
                                       const StringTable& strings) {
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = path;
  ws.Current.CurrentFileName = fs::path(path).filename().string();
  const eventfile::CurrentEvent& ev = ws.Current;
  std::string time;
  double inches = 0;
  if (kind == Kind::Bar) {
    eventfile::ReadBarEvent(ws);
    time = Two(ev.EventHour) + ":" + Two(ev.EventMinute) + " - " + Two(ws.Bar.BarEndHour) + ":" +
           Two(ws.Bar.BarEndMinute);
    inches = ws.Bar.BarSeismicPeak * static_cast<double>(ev.SeismicScale) / 100.0;
    EXPECT_EQ(row.Acoustic, ws.Bar.BarAcousticPeak > 0 ? std::to_string(ws.Bar.BarAcousticPeak) : "<100") << path;
  } else {
    ws.Status.ModeFlag = eventfile::kModeNoProgress;
    eventfile::ReaderEnvironment env;
    env.strings = &strings;
    eventfile::ReadEvent(ws, env);
    EXPECT_NE(ws.Status.TextBuffer, "F") << path;
    time = Two(ev.EventHour) + ":" + Two(ev.EventMinute);
    const int peak = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
    inches = peak * static_cast<double>(ev.SeismicScale) / 100.0;
    const int acoustic = ev.PeakCounts[0];  // hundredths of a millibar
    EXPECT_EQ(row.Acoustic, acoustic > 0 ? FormatNumber(20.0 * std::log10(acoustic / 100.0 / 2e-7), "0") : "<100")
        << path;
  }
  const CivilDate date = DateSerial(std::stoi(ev.EventYear), std::stoi(ev.EventMonth), std::stoi(ev.EventDay));
  EXPECT_EQ(row.BarGraph, kind == Kind::Bar) << path;
  EXPECT_EQ(row.Date, ShortDate(date)) << path;
  EXPECT_EQ(row.Time, time) << path;
  EXPECT_EQ(row.PpvInches, FormatNumber(inches, "0.00##")) << path;
  return date;
}

using Memory = std::vector<Kind>;

class MixedMemory : public ::testing::TestWithParam<std::tuple<Memory, const char*>> {};

TEST_P(MixedMemory, EveryWayOfDownloadingSavesEachRecordWholeAsWhatItIs) {
  const Memory& kinds = std::get<0>(GetParam());
  const std::string mode = std::get<1>(GetParam());
  const int count = static_cast<int>(kinds.size());
  MixedRig rig(MixedUnit(kinds, mode));
  auto nameOf = [&](int n) { return "SIM@@" + Three(n) + (kinds[static_cast<size_t>(n - 1)] == Kind::Bar ? ".bar" : ".dtb"); };

  // The range, and the walk back from the most recent record: every record
  // checked and fetched once, saved by its kind as the unit sent it.
  using Run = std::function<void(Link&)>;
  const std::vector<std::pair<const char*, Run>> runs = {
      {"range",
       [&](Link& link) {
         link.window.EventStart = "1";
         link.window.EventEnd = std::to_string(count);
         link.DownLoadRange();
       }},
      {"walk back", [](Link& link) { link.DownLoadLast(); }},
  };
  for (const auto& [name, run] : runs) {
    SCOPED_TRACE(name);
    const fs::path folder = rig.Folder(name);
    const size_t requestsBefore = rig.Sent(" YD\r");
    auto link = rig.MakeLink(folder);
    run(*link);
    EXPECT_TRUE(rig.ui.Shown("Process Finished."));
    EXPECT_TRUE(link->Succeeded);
    EXPECT_EQ(link->RecordsFailed, std::vector<int>{});
    std::set<std::string> names;
    for (int n = 1; n <= count; ++n) {
      names.insert(nameOf(n));
      EXPECT_EQ(ReadAll(folder / nameOf(n)), rig.unit.Record(n) + eventfile::CalDateTrailer(link->CalibrationDate))
          << nameOf(n);
    }
    EXPECT_EQ(MixedRig::Files(folder), names);
    // The walk back also asks for the empty records 0 and 340 that end it.
    EXPECT_EQ(rig.Sent(" YD\r") - requestsBefore, static_cast<size_t>(count) + (name == std::string("range") ? 0 : 2));
  }

  // The memory image holds the wave-form records only: each is cut from it
  // as the unit sends it on its own, and nothing is made of the bar graphs.
  {
    SCOPED_TRACE("memory image");
    const fs::path folder = rig.Folder("image");
    auto link = rig.MakeLink(folder);
    link->DownloadAll();
    EXPECT_TRUE(rig.ui.Shown("Process Finished."));
    EXPECT_TRUE(link->Succeeded);
    std::set<std::string> names;
    for (int n = 1; n <= count; ++n) {
      if (kinds[static_cast<size_t>(n - 1)] == Kind::Bar) continue;
      names.insert(nameOf(n));
      EXPECT_EQ(ReadAll(folder / nameOf(n)), rig.unit.Record(n) + eventfile::CalDateTrailer(link->CalibrationDate))
          << nameOf(n);
    }
    EXPECT_EQ(MixedRig::Files(folder), names) << "the image is deleted once cut";
  }

  // The guided download: the list shows each record's own values, Download
  // All saves each by its kind under its own date, and Review fetches each
  // as what it is.
  {
    SCOPED_TRACE("guided");
    const fs::path folder = rig.Folder("guided");
    QuietGuidedUi ui;
    GuidedDownload guided(rig.line, rig.clock, ui, rig.strings, rig.settings);
    ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_EQ(guided.Rows.size(), static_cast<size_t>(count));
    const DownloadReport report = guided.DownloadAll(folder.string());
    EXPECT_TRUE(report.NotSavedRecords.empty());
    EXPECT_FALSE(report.Failed);
    EXPECT_EQ(ui.status, "Done: " + std::to_string(count) + " of " + std::to_string(count) + " records saved in " +
                             folder.string() + ".");
    ASSERT_EQ(report.Written.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < guided.Rows.size(); ++i) {
      const RecordRow& row = guided.Rows[i];
      const int n = std::stoi(row.Number);
      const Kind kind = kinds[static_cast<size_t>(n - 1)];
      const std::string& path = report.Written[i];
      const std::string name = fs::path(path).filename().string();
      EXPECT_EQ(name.substr(0, 6), "sn1234");
      EXPECT_EQ(name.substr(14), Three(n) + (kind == Kind::Bar ? ".bar" : ".dtb"));
      EXPECT_EQ(ReadAll(path), rig.unit.Record(n) + eventfile::CalDateTrailer(guided.identity.InstCalDate)) << name;
      const CivilDate date = ExpectListedWithItsOwnValues(row, path, kind, rig.strings);
      EXPECT_EQ(name.substr(6, 8), FormatDate(date, "yyyyMMdd")) << "the name carries the record's own date";

      EXPECT_EQ(guided.Review(i), GuidedDownload::ReviewResult::Fetched) << name;
      EXPECT_EQ(guided.BarGraphRecord, kind == Kind::Bar) << name;
      EXPECT_EQ(guided.RecordBuffer, rig.unit.Record(n)) << name;
    }
    guided.Finish();
  }
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndModes, MixedMemory,
    ::testing::Combine(::testing::Values(Memory{Kind::Bar, Kind::Bar, Kind::Wave, Kind::Wave},
                                         Memory{Kind::Wave, Kind::Bar, Kind::Wave},
                                         Memory{Kind::Bar, Kind::Wave, Kind::Bar}),
                       ::testing::Values("Waveform", "Bargraph")),
    [](const auto& info) {
      std::string name;
      for (Kind k : std::get<0>(info.param)) name += k == Kind::Bar ? "B" : "W";
      return name + "In" + std::get<1>(info.param) + "Mode";
    });

// A record cut in transit is fetched again and saved whole; a unit that
// stops half-way through a record leaves no file, and the run says which
// record was not saved and that the unit stopped answering.
TEST(PtyMixedMemory, ACutRecordIsFetchedAgainAndAnUnfinishedOneIsNotSaved) {
  enum class Fault { CutOnce, UnitStops };
  for (const Kind kind : {Kind::Bar, Kind::Wave}) {
    for (const Fault fault : {Fault::CutOnce, Fault::UnitStops}) {
      for (const bool guidedRun : {false, true}) {
        SCOPED_TRACE(std::string(kind == Kind::Bar ? "bar graph" : "wave form") +
                     (fault == Fault::CutOnce ? ", cut once" : ", the unit stops") +
                     (guidedRun ? ", guided download" : ", range"));
        ts::UnitConfig config = MixedUnit({kind}, kind == Kind::Bar ? "Bargraph" : "Waveform");
        const std::string record = ts::UnitRecords(config).at(1);
        if (fault == Fault::CutOnce)
          config.cutRecordOnce = true;
        else
          config.stopAfterBytes = record.size() / 2;
        MixedRig rig(config);
        const fs::path folder = rig.Folder("download");
        const std::string extension = kind == Kind::Bar ? ".bar" : ".dtb";
        const std::string silent =
            "The seismograph on " + rig.unit.DevicePath() + " stopped answering during record 001; the download ended.";
        if (!guidedRun) {
          auto link = rig.MakeLink(folder);
          link->window.EventStart = link->window.EventEnd = "1";
          link->DownLoadRange();
          if (fault == Fault::CutOnce) {
            EXPECT_EQ(rig.Sent("001 YD\r"), 2u);
            EXPECT_EQ(ReadAll(folder / ("SIM@@001" + extension)),
                      record + eventfile::CalDateTrailer(link->CalibrationDate));
            EXPECT_TRUE(link->Succeeded);
            EXPECT_TRUE(rig.ui.Shown("Process Finished."));
          } else {
            EXPECT_TRUE(MixedRig::Files(folder).empty());
            EXPECT_FALSE(link->Succeeded);
            EXPECT_FALSE(rig.ui.Shown("Process Finished."));
            EXPECT_EQ(link->RecordsFailed, std::vector<int>{1});
            EXPECT_TRUE(std::any_of(rig.ui.lines.begin(), rig.ui.lines.end(), [](const std::string& l) {
              return l.rfind("Record 001 was not saved", 0) == 0;
            }));
            EXPECT_EQ(rig.ui.messages, std::vector<std::string>{silent});
          }
        } else {
          QuietGuidedUi ui;
          GuidedDownload guided(rig.line, rig.clock, ui, rig.strings, rig.settings);
          ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed);
          const DownloadReport report = guided.DownloadAll(folder.string());
          guided.Finish();
          if (fault == Fault::CutOnce) {
            EXPECT_EQ(rig.Sent("001 YD\r"), 2u);
            ASSERT_EQ(report.Written.size(), 1u);
            EXPECT_EQ(report.Written[0].substr(report.Written[0].size() - 7), "001" + extension);
            EXPECT_EQ(ReadAll(report.Written[0]), record + eventfile::CalDateTrailer(guided.identity.InstCalDate));
            EXPECT_EQ(ui.status, "Done: 1 of 1 records saved in " + folder.string() + ".");
          } else {
            EXPECT_TRUE(MixedRig::Files(folder).empty());
            EXPECT_TRUE(report.Written.empty());
            ASSERT_EQ(report.NotSavedRecords.size(), 1u);
            EXPECT_EQ(report.NotSavedRecords[0].Number, "001");
            EXPECT_TRUE(report.Failed);
            EXPECT_EQ(ui.messages, (std::vector<std::string>{silent, "These records were not saved: 001."}));
            EXPECT_EQ(ui.status, "The download ended: 0 of 1 records saved.");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::instrument
