#pragma once
// The call engine on a scripted line and a clock that does not sleep, with
// the calling unit answering each write at once, and a recording window.

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "companion/CallEngine.h"
#include "companion/CompanionText.h"
#include "companion/LineLog.h"
#include "instrument/LinkTestSupport.h"
#include "support/CallingUnit.h"

namespace quorvane::companion {

class TestHost : public CallHost {
 public:
  void Log(std::string_view utf8) override {
    log += utf8;
    if (onLog) onLog(utf8);
  }
  void LogReceived(std::string_view bytes) override { log += ReceivedText(bytes); }
  void ShowLogPage() override { ++logPageShown; }
  UnitRecord SetupRecord(int64_t serial) override {
    ++lookups;
    if (failDatabase) throw std::runtime_error("database disk image is malformed");
    const auto found = records.find(serial);
    return found != records.end() ? found->second : records.at(0);
  }
  bool MetricUnits() const override { return metric; }
  CivilDate Today() const override { return {2026, 12, 14}; }
  void Yield() override {
    ++yields;
    if (onYield) onYield();
  }
  void Busy(bool on) override { busy = on; }
  void QueueEmail(PendingEmail row) override { emails.push_back(std::move(row)); }

  // Whether the log holds `line` as a whole line.
  bool Logged(const std::string& line) const { return log.find(line + "\r\n") != std::string::npos; }

  std::string log;
  std::map<int64_t, UnitRecord> records;
  std::vector<PendingEmail> emails;
  bool metric = false;
  bool failDatabase = false;
  bool busy = false;
  int yields = 0, lookups = 0, logPageShown = 0;
  std::function<void()> onYield;
  std::function<void(std::string_view)> onLog;  // each log text as it is written
};

using testsupport::CallerWithEvents;

struct CallRig {
  explicit CallRig(testsupport::CallingUnitConfig config)
      : unit(std::move(config)), line(clock), engine(line, clock, host, strings, settings) {
    UnitRecord defaults;
    defaults.SerialNumber = 0;
    defaults.DataFolder = dir.path().toStdString();
    host.records[0] = defaults;
    line.respond = [this](const std::string& bytes) {
      for (char c : bytes) unit.Take(static_cast<uint8_t>(c));
      std::string out;
      unit.Tick(clock.now, out);
      // The unit answers in turn, behind the rest of a reply it paused; what
      // it sends after a pause arrives when the clock gets there.
      if (!out.empty() && clock.now < pausedUntil) {
        line.Later(std::chrono::ceil<std::chrono::milliseconds>(pausedUntil - clock.now), std::move(out));
        out.clear();
      }
      while (const std::optional<std::chrono::steady_clock::time_point> due = unit.NextDue()) {
        std::string later;
        unit.Tick(*due, later);
        line.Later(std::chrono::ceil<std::chrono::milliseconds>(*due - clock.now), std::move(later));
        pausedUntil = std::max(pausedUntil, *due);
      }
      if (unit.TakeHangUp()) hangUps++;
      return out;
    };
    engine.StartListening();
  }
  // The unit's own record, with its data folder in the rig's folder.
  UnitRecord& Record(int64_t serial, const std::string& fileName = "SITE") {
    UnitRecord& r = host.records[serial];
    r.SerialNumber = serial;
    r.DataFolder = dir.path().toStdString();
    r.FileName = fileName;
    return r;
  }
  // The modem answers and the unit calls in, as the plan says.
  void Call(const testsupport::CallPlan& plan = {}) {
    unit.Connect(plan, std::chrono::steady_clock::time_point{});
    std::string out;
    unit.Tick(std::chrono::steady_clock::time_point::max(), out);
    Arrive("\r\nRING\r\n\r\nCONNECT 9600\r\n" + out);
  }
  // Bytes arrive while listening: the receive event runs.
  void Arrive(const std::string& bytes) {
    line.waiting += bytes;
    engine.OnComm();
  }
  std::string File(const std::string& name) const { return instrument::ReadAll(dir.filePath(QString::fromStdString(name)).toStdString()); }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir;
  testsupport::CallingUnit unit;
  instrument::FakeClock clock;
  instrument::ScriptedLine line;
  TestHost host;
  StringTable strings = CompanionStrings();
  ReceiveSettings settings;
  CallEngine engine;
  int hangUps = 0;
  std::chrono::steady_clock::time_point pausedUntil{};  // the unit's paused reply runs until then
};

}  // namespace quorvane::companion
