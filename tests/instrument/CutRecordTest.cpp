// Records that break off on the line, downloaded by every route of the
// advanced window and of quorvane-link: whatever the record check answered
// (the record's own length, none, too little, too much), a record is saved
// only when it came whole, as its own kind; otherwise no file, the terminal
// says why, the record is listed as not saved and the run goes on to the
// records after it, each saved whole without a byte of the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "instrument/LinkTestSupport.h"
#include "support/RecordCuts.h"
#include "support/UnitSimulator.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;
using eventfile::RecordMeasure;

std::string Three(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

enum class Check { Right, None, Shorter, Longer };
enum class Form { Binary, Printed };
enum class Route { Range, Latest, WalkBack, Single };
enum class Kind { NativeWave, TrailerWave, Bar };

const char* Name(Check c) {
  switch (c) {
    case Check::Right: return "its own length";
    case Check::None: return "no length";
    case Check::Shorter: return "a length too short";
    case Check::Longer: return "a length too long";
  }
  return "";
}

// The line delay is 0.5 s: a pause of 0.7 s ends a read on its silence.
constexpr std::chrono::milliseconds kPause(700);

// The records a unit holds, each in the binary and the printed form as the
// unit sends it (without the line end that closes the reply).
struct Held {
  std::string binary, printed;
};

// A unit whose record `subject` breaks off (cut, or paused for longer than
// the line delay) at a byte of its reply, and whose check of that record
// answers as `check` says; every other record comes whole.
struct BreakingUnit {
  std::map<int, Held> records;
  int subject = 2;
  Check check = Check::Right;
  std::optional<size_t> breakAt;  // in the subject's record as sent, in the form the download asks for
  bool pause = false;
  int mostRecent = 3;
  ScriptedLine* line = nullptr;
  bool commandMode = false;
  int selected = 0;

  // What the unit sends after the first piece of its reply: pieces that
  // come later, each that long after the one before.
  std::vector<std::pair<std::chrono::milliseconds, std::string>> later;

  // `closing` ends a whole reply.
  std::string Send(const std::string& prefix, int n, const std::string& record, const std::string& closing) {
    std::string sent = prefix + record + closing;
    if (n != subject) return sent;
    std::string rest;
    if (breakAt && *breakAt < record.size() + closing.size()) {
      rest = sent.substr(prefix.size() + *breakAt);
      sent.resize(prefix.size() + *breakAt);
      if (!pause) rest.clear();
    }
    // A line that hands the reply over in pieces may end one just behind
    // the length a check announced too short: the rest comes a moment later.
    const size_t announcedEnd = prefix.size() + record.size() - 100 + 1;
    if (check == Check::Shorter && closing == "\r" && sent.size() > announcedEnd) {
      later.emplace_back(std::chrono::milliseconds(10), sent.substr(announcedEnd));
      sent.resize(announcedEnd);
    }
    if (!rest.empty()) later.emplace_back(kPause, rest);
    return sent;
  }

  // The unit sends one byte after the other: an answer follows what it still
  // has to send of a reply before.
  std::string operator()(const std::string& w) {
    const bool sending = !line->scheduled.empty();
    later.clear();
    std::string reply = Answer(w);
    if (sending && !reply.empty()) line->Later(std::chrono::milliseconds(0), std::exchange(reply, {}));
    for (auto& [after, bytes] : later) line->Later(after, std::move(bytes));
    return reply;
  }

  std::string Answer(const std::string& w) {
    if (w == "\x01") return std::string("\xA5\x5A", 2);
    if (w == "^") {
      commandMode = true;
      return {};
    }
    if (!commandMode) {
      if (w == "\r") return "REC 12";
      if (w == "Y\r") selected = mostRecent;
      if (w != " ") return {};
      auto it = records.find(selected);
      return it == records.end() ? std::string("NO EVENT\r\n") : Send("", selected, it->second.printed, "\r\n");
    }
    const std::string line = w.substr(0, w.size() - 1);
    if (line == "GO") {
      commandMode = false;
      return "GO\r\n";
    }
    if (line == "B604 1 DUMP") return line + "\r\nB604  04 D2\r\n";
    if (line == "B608 1 DUMP") return line + "\r\nB608  03 0E 1A\r\n";  // calibrated 03/14/2026
    if (line == "SE") return "SE #" + std::string(1, '\0') + static_cast<char>(mostRecent) + "\r";
    if (line.size() == 6 && (line.substr(3) == " YC" || line.substr(3) == " YD")) {
      const int n = std::stoi(line.substr(0, 3));
      selected = n;
      auto it = records.find(n);
      if (line.substr(3) == " YD")
        return it == records.end() ? line + " NO EVENT\r\n" : Send(line + " ", n, it->second.binary, "\r");
      if (it == records.end()) return line + " 0000 0000\r\n";
      long length = static_cast<long>(it->second.binary.size()) - 3;
      if (n == subject) {
        if (check == Check::None) return line + "\r\n";  // the echo alone
        if (check == Check::Shorter) length -= 100;
        if (check == Check::Longer) length += 100;
      }
      char answer[16];
      std::snprintf(answer, sizeof answer, " %04lX %04X\r\n", length, static_cast<unsigned>(n));
      return line + answer;
    }
    return line + " ?\r\n";
  }
};

class CutRecords : public ::testing::TestWithParam<std::tuple<Form, Route>> {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("qv_cut_");
    settings.ComDelay = 0.5f;
    settings.ContactChecks = {1, 1, 0, 0, 0};
    settings.UseHexDump = std::get<0>(GetParam()) == Form::Printed;
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  LinkSettings settings;
  StringTable strings = StringTable::BuiltIn();
};

std::string Extension(Kind kind, bool printed) { return kind == Kind::Bar ? ".bar" : printed ? ".dta" : ".dtb"; }

TEST_P(CutRecords, ARecordIsSavedOnlyWholeAsItsOwnKind) {
  const auto [form, route] = GetParam();
  const bool printed = form == Form::Printed;
  const std::string preamble = printed ? "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n" : "";

  // The records around the subject come whole; the subject is of each kind.
  std::map<int, Held> others;
  for (int n : {1, 3}) {
    const ts::WaveRecordForms f = ts::MakeWaveRecordForms(n, 256);
    others[n] = {f.native, f.printedNative.substr(0, f.printedNative.size() - 2)};
  }
  const ts::WaveRecordForms wave = ts::MakeWaveRecordForms(2);
  const std::string bar = ts::MakeUnitBarRecord(2, 60);
  const std::map<Kind, Held> subjects = {
      {Kind::NativeWave, {wave.native, wave.printedNative.substr(0, wave.printedNative.size() - 2)}},
      {Kind::TrailerWave, {wave.trailers, wave.printedTrailers.substr(0, wave.printedTrailers.size() - 2)}},
      {Kind::Bar, {bar, bar}},
  };
  const std::string closing = printed ? "\r\n" : "\r";

  // The route: the records it reaches and how it is started.
  int first = 1, last = 3, mostRecent = 3;
  bool walk = false;
  switch (route) {
    case Route::Range: break;
    case Route::Single: first = last = 2; break;
    case Route::Latest: mostRecent = 2, walk = true; break;
    case Route::WalkBack: walk = true; break;
  }

  int runs = 0;
  for (const auto& [kind, subject] : subjects) {
    const std::string sent = (printed ? subject.printed : subject.binary) + closing;
    const std::vector<ts::RecordCut> cuts =
        kind == Kind::Bar ? ts::BarRecordCuts(sent, printed) : ts::WaveRecordCuts(sent, printed, wave.block);
    for (const Check check : {Check::Right, Check::None, Check::Shorter, Check::Longer}) {
      for (const ts::RecordCut& cut : cuts) {
        for (const bool pause : {false, true}) {
          const bool whole = cut.at >= sent.size();
          if (whole && pause) continue;
          SCOPED_TRACE(std::string(kind == Kind::Bar ? "bar graph" : kind == Kind::NativeWave ? "wave form" :
                                                                                               "wave form, trailers") +
                       ", " + Name(check) + ", " + (pause ? "paused " : "cut ") + cut.what);
          ++runs;
          fs::remove_all(dir);
          fs::create_directories(dir);
          FakeClock clock;
          ScriptedLine line(clock);
          BreakingUnit unit;
          unit.line = &line;
          unit.records = others;
          if (route == Route::Latest) unit.records.erase(3);
          unit.records[2] = subject;
          unit.check = check;
          unit.mostRecent = mostRecent;
          if (!whole) unit.breakAt = cut.at;
          unit.pause = pause;
          line.respond = [&](const std::string& w) { return unit(w); };
          RecordingUi ui;
          Link link(line, clock, ui, strings, settings);
          link.state.DownloadDirectory = dir.string() + "/";
          link.window.Code = "SIM";
          link.window.EventStart = std::to_string(first);
          link.window.EventEnd = std::to_string(last);
          if (walk)
            link.DownLoadLast();
          else
            link.DownLoadRange();
          // The unit's calibration date, as its calibration memory gave it.
          const std::string calDate = link.CalibrationDate;
          ASSERT_FALSE(calDate.empty());

          // What the subject must come to: saved whole by its own length,
          // or by its own header where no length measures it.
          bool saved = whole;
          if (kind != Kind::Bar && !whole && (printed || check == Check::None)) saved = cut.measure == RecordMeasure::Whole;
          if (kind != Kind::Bar && !printed && (check == Check::Shorter || check == Check::Longer)) saved = false;

          const std::string name = "SIM@@002" + Extension(kind, printed);
          std::set<std::string> files;
          for (const auto& e : fs::directory_iterator(dir)) files.insert(e.path().filename().string());
          std::set<std::string> expected;
          for (const auto& [n, held] : unit.records)
            if (n != 2 && n >= (walk ? 0 : first) && n <= last) expected.insert("SIM@@" + Three(n) + (printed ? ".dta" : ".dtb"));
          if (saved) expected.insert(name);
          EXPECT_EQ(files, expected);
          EXPECT_TRUE(ui.Shown("Process Finished.")) << "the run goes on to its end: " << ::testing::PrintToString(ui.lines);
          // Every other record whole, without a byte of the subject's.
          for (const auto& [n, held] : unit.records) {
            if (n == 2 || !expected.count("SIM@@" + Three(n) + (printed ? ".dta" : ".dtb"))) continue;
            const std::string kept = printed ? held.printed + "\r" : held.binary;
            EXPECT_EQ(ReadAll(dir / ("SIM@@" + Three(n) + (printed ? ".dta" : ".dtb"))),
                      preamble + kept + eventfile::CalDateTrailer(calDate))
                << "record " << n;
          }
          if (saved) {
            // The record as it came, its own kind, read whole by the readers.
            const std::string kept = ts::Kept(sent, cut.at);
            EXPECT_EQ(ReadAll(dir / name), (kind == Kind::Bar ? "" : preamble) + kept + eventfile::CalDateTrailer(calDate));
            if (kind != Kind::Bar) {
              eventfile::ReaderEnvironment env;
              env.strings = &strings;
              const eventfile::FileJudgement judged = eventfile::JudgeEventFile((dir / name).string(), name, env);
              EXPECT_EQ(judged.verdict, eventfile::FileVerdict::Event);
              EXPECT_EQ(judged.event.EventComments[0], "Quarry East");
              if (!printed) {
                EXPECT_FALSE(judged.event.CalibrationDate.empty());
              }
            }
            EXPECT_TRUE(link.RecordsFailed.empty());
            EXPECT_TRUE(link.Succeeded) << "every record it reached was saved";
          } else {
            EXPECT_EQ(link.RecordsFailed, std::vector<int>{2});
            EXPECT_TRUE(std::any_of(ui.lines.begin(), ui.lines.end(), [](const std::string& l) {
              return l.rfind("Record 002 was not saved: ", 0) == 0;
            })) << ::testing::PrintToString(ui.lines);
            EXPECT_FALSE(link.Succeeded);
          }
          EXPECT_EQ(line.writes.back(), "GO\r");
        }
      }
    }
  }
  EXPECT_GT(runs, 100);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Form, Route>>& info) {
  std::string name = std::get<0>(info.param) == Form::Binary ? "Binary" : "Printed";
  switch (std::get<1>(info.param)) {
    case Route::Range: return name + "Range";
    case Route::Latest: return name + "Latest";
    case Route::WalkBack: return name + "WalkBack";
    case Route::Single: return name + "Single";
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(FormsAndRoutes, CutRecords,
                         ::testing::Combine(::testing::Values(Form::Binary, Form::Printed),
                                            ::testing::Values(Route::Range, Route::Latest, Route::WalkBack,
                                                              Route::Single)),
                         CaseName);

}  // namespace
}  // namespace quorvane::instrument
