#pragma once
// A scripted line, a clock that does not sleep and a recording window for
// the protocol engine's tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "instrument/Link.h"
#include "support/EventWriter.h"

namespace quorvane::instrument {

class FakeClock : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() const override { return now; }
  void Sleep(std::chrono::milliseconds ms) override { now += ms; }
  std::chrono::steady_clock::time_point now{};
};

// A line whose peer answers each write at once through `respond`. Bytes
// the peer sends later (Later) arrive when the clock reaches their time.
class ScriptedLine : public ByteLine {
 public:
  explicit ScriptedLine(FakeClock& clock) : clock_(clock) {}
  bool SetSpeed(int32_t baud) override {
    speeds.push_back(baud);
    return true;
  }
  void SetDtr(bool on) override { dtr.push_back(on); }
  void SetRts(bool) override {}
  int BytesWaiting() override {
    Arrive();
    return static_cast<int>(waiting.size());
  }
  std::string TakeAll() override {
    Arrive();
    return std::exchange(waiting, {});
  }
  // Bytes still on their way are not waiting yet.
  void DiscardInput() override {
    Arrive();
    waiting.clear();
  }
  // `bytes` arrive `after` from now, behind whatever is on its way already.
  void Later(std::chrono::milliseconds after, std::string bytes) {
    auto due = clock_.now + after;
    if (!scheduled.empty()) due = std::max(due, scheduled.back().first);
    scheduled.emplace_back(due, std::move(bytes));
  }
  bool Write(std::string_view bytes) override {
    if (failWrites) return false;
    sent += bytes;
    writes.emplace_back(bytes);
    if (respond) waiting += respond(std::string(bytes));
    return true;
  }
  bool WaitForData(int ms) override {
    clock_.Sleep(std::chrono::milliseconds(ms));
    Arrive();
    return !waiting.empty();
  }
  std::string ErrorText() const override { return "The line failed."; }
  bool DeviceLost() const override { return lost; }

  std::function<std::string(const std::string&)> respond;
  std::string sent, waiting;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> scheduled;
  std::vector<std::string> writes;
  std::vector<int32_t> speeds;
  std::vector<bool> dtr;
  bool failWrites = false;
  bool lost = false;  // the device went away

 private:
  void Arrive() {
    while (!scheduled.empty() && scheduled.front().first <= clock_.now) {
      waiting += scheduled.front().second;
      scheduled.pop_front();
    }
  }
  FakeClock& clock_;
};

class RecordingUi : public LinkUi {
 public:
  void AppendLine(const std::string& s) override { lines.push_back(s); }
  void ClearTerminal() override { lines.clear(); }
  void Message(const std::string& s) override { messages.push_back(s); }
  Answer Ask(const std::string& s, bool, bool) override {
    questions.push_back(s);
    if (answers.empty()) return Answer::Yes;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string Today() const override { return "20261214"; }
  std::string ShortDate(int y, int m, int d) const override {
    return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
  }
  // Whether `text` is one of the terminal's lines.
  bool Shown(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
  std::vector<std::string> lines, messages, questions;
  std::deque<Answer> answers;
};

// A unit that holds telephone parameters: it answers the contact, the
// wake-up, "V#", the reads ("T1" ... "DR") with `values` and "FN".
struct PhoneUnit {
  std::map<std::string, std::string> values{{"T1", "555"},        {"T2", "777"},  {"T3", "INVALID"}, {"PC", "777"},
                                            {"RC", "ATS0=1 &B1"}, {"SC", "ATDT"}, {"FR", "5"},       {"DR", "10"}};
  std::string version = "V# 7.07";
  std::string fnReply = "FN OK\r\n";
  bool commandMode = false;
  std::string operator()(const std::string& w) {
    if (w == "\x01") return std::string("\xA5\x5A", 2);
    if (w == "^") {
      commandMode = true;
      return {};
    }
    if (w == "\r" && !commandMode) return "REC 12";
    if (!commandMode || w.empty() || w.back() != '\r') return {};
    const std::string line = w.substr(0, w.size() - 1);
    if (line == "GO") commandMode = false;
    if (line == "B604 1 DUMP") return line + "\r\nB604  04 D2\r\n";
    if (line == "V#") return version + "\r\n";
    if (line == "FN") return fnReply;
    auto it = values.find(line);
    if (it != values.end()) return line + " " + it->second + " OK\r\n";
    return {};
  }
};

// An empty folder for the running test, named after it (a parameterised
// test's "/" becomes "_", so the folder is one level and goes with the test).
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The bytes of a file the engine wrote; empty when there is none.
inline std::string ReadAll(const std::filesystem::path& path) { return testsupport::ReadFile(path.string()); }

}  // namespace quorvane::instrument
