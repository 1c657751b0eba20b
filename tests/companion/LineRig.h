#pragma once
// The call engine on a pseudo-terminal: the simulated modem answers a
// calling unit, the engine answers on the modem's line at a scaled clock
// with the setup database of a temporary folder, as zestrel-tool answer
// does.

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "companion/Answering.h"
#include "companion/CompanionText.h"
#include "companion/TimeScale.h"
#include "instrument/PeerClock.h"
#include "instrument/SerialLine.h"
#include "support/ModemSimulator.h"

namespace quorvane::companion {

// Answer-mode modem settings for a calling unit.
inline testsupport::ModemConfig AnsweringModem(std::shared_ptr<testsupport::CallingUnit> caller) {
  testsupport::ModemConfig config;
  config.caller = std::move(caller);
  config.ringInterval = std::chrono::milliseconds(20);
  config.guardTime = std::chrono::milliseconds(5);
  return config;
}

// Writes a unit record into the setup database (NULL for empty texts).
inline bool InsertRecord(SetupDatabase& db, const UnitRecord& r) {
  QSqlQuery q(db.Database());
  QString fields, marks;
  for (int f = 0; f < kRecordFieldCount; ++f) {
    fields += (f ? QStringLiteral(",") : QString()) + QLatin1Char('"') + RecordFieldName(f) + QLatin1Char('"');
    marks += f ? QStringLiteral(",?") : QStringLiteral("?");
  }
  if (!q.prepare(QStringLiteral("INSERT INTO Records (%1) VALUES (%2)").arg(fields, marks))) return false;
  auto text = [](const std::string& s) { return s.empty() ? QVariant() : QVariant(QString::fromStdString(s)); };
  const QVariant values[] = {static_cast<qlonglong>(r.SerialNumber), text(r.Project), text(r.DataFolder),
                             r.Binary ? 1 : 0, text(r.FileName), r.SaveSms ? 1 : 0, text(r.SmsFolder),
                             r.SendSms ? 1 : 0, r.SmsTrigger, text(r.SmsPhone), r.SaveEmail ? 1 : 0,
                             text(r.Email[0]), text(r.Email[1]), text(r.Email[2])};
  for (int f = 0; f < kRecordFieldCount; ++f) q.bindValue(f, values[f]);
  return q.exec();
}

// The engine's clock, driven by the simulated modem and its caller (see
// instrument::PeerClock): it runs only while they rest.
class PeerClock : public instrument::PeerClock {
 public:
  PeerClock(const testsupport::ModemSimulator& modem, double scale)
      : instrument::PeerClock({[&modem](std::optional<instrument::TimePoint>* due) { return modem.AtRest(due); }},
                              scale) {}
};

struct LineRig {
  static constexpr double kScale = 0.01;

  struct Options {
    bool smsFails = false;  // the modem answers an SMS with "ERROR"
    bool pace = false;      // the unit's data arrives at the connect speed
    double scale = kScale;  // of the engine's clock
  };

  explicit LineRig(testsupport::CallingUnitConfig unit) : LineRig(std::move(unit), Options{}) {}
  LineRig(testsupport::CallingUnitConfig unit, Options options)
      : caller(std::make_shared<testsupport::CallingUnit>(std::move(unit))),
        modem(Modem(caller, options)),
        made(Create_AutoCallDatabase(QDir(dir.path()).filePath("AutoCallSetup.mdb"), dir.path())),
        db(QDir(dir.path()).filePath("AutoCallSetup.mdb")),
        serial(QString::fromStdString(modem.DevicePath())),
        clock(modem, options.scale),
        line(serial, options.scale),
        host(db, false) {
    // Five seconds of silence end a reply: 50 ms at this scale, counted
    // only while the peer rests (PeerClock).
    settings.CommDelay = 5;
    settings.SmsString = "AT+CMGS=";
    settings.ReceiveString = "ATS0=1";
    modem.Start();
    serial.Open(9600);
    engine = std::make_unique<CallEngine>(line, clock, host, strings, settings);
    engine->StartListening();
  }

  static testsupport::ModemConfig Modem(std::shared_ptr<testsupport::CallingUnit> caller, const Options& options) {
    testsupport::ModemConfig config = AnsweringModem(std::move(caller));
    config.smsFails = options.smsFails;
    config.paceOutput = options.pace;
    return config;
  }

  // The unit's own record, its files in the rig's folder.
  UnitRecord OwnRecord(int64_t serialNumber, const std::string& fileName = "SITE") const {
    UnitRecord r;
    r.SerialNumber = serialNumber;
    r.DataFolder = dir.path().toStdString();
    r.FileName = fileName;
    return r;
  }

  // The unit calls; the engine answers until `calls` calls in all have ended.
  bool Call(const testsupport::CallPlan& plan = {}, size_t calls = 1,
            std::chrono::milliseconds limit = std::chrono::minutes(5)) {
    modem.IncomingCall(plan);
    return AnswerCalls(*engine, serial, calls, limit);
  }

  // What the unit sends for event n (from "#").
  std::string UnitRecordOf(int n) {
    std::string out;
    modem.WithCaller([&](testsupport::CallingUnit& unit) { out = unit.Record(n); });
    return out;
  }
  int Acknowledged() {
    int out = 0;
    modem.WithCaller([&](testsupport::CallingUnit& unit) { out = unit.Acknowledged(); });
    return out;
  }
  std::string File(const QString& name) const {
    QFile f(QDir(dir.path()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
  }
  QStringList Files(const QString& pattern = "*.dt?") const {
    return QDir(dir.path()).entryList({pattern}, QDir::Files, QDir::Name);
  }
  bool Logged(const std::string& line) const { return host.LogText().find(line + "\r\n") != std::string::npos; }

  QTemporaryDir dir;
  std::shared_ptr<testsupport::CallingUnit> caller;
  testsupport::ModemSimulator modem;
  shell::DatabaseResult made;
  SetupDatabase db;
  instrument::SerialLine serial;
  PeerClock clock;
  ScaledLine line;
  HeadlessHost host;
  StringTable strings = CompanionStrings();
  ReceiveSettings settings;
  std::unique_ptr<CallEngine> engine;
};

}  // namespace quorvane::companion
