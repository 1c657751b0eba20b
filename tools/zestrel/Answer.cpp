/*
 * Answers a set number of calls on a serial device and prints what came of them as one JSON
 * object. Answer() checks its arguments, loads the stored settings, opens the setup database and
 * the port, and then hands the calls to a CallEngine. The engine sees the port and the clock
 * through two layers: one that scales time, and one above it that enforces the run's time limit.
 * The helpers at the top turn call records, queued e-mails and written files into JSON text once
 * the port is closed. A failure before the engine starts gives a message on standard error and no
 * JSON.
 */
#include "zestrel/Answer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>

#include "common/NumberText.h"
#include "common/TextUtil.h"
#include "companion/Answering.h"
#include "companion/CompanionText.h"
#include "companion/StoredSettings.h"
#include "companion/TimeScale.h"
#include "inspect/Json.h"
#include "instrument/SerialLine.h"
#include "shell/SettingsStore.h"

namespace quorvane::tools::zestrel {
using namespace quorvane::companion;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;

std::string Usage() {
  return "usage: zestrel-tool answer --port DEV --config DIR --db PATH --calls N [--time-scale S] [--timeout S]\n"
         "Answers N calls on DEV with the settings DIR/Zestrel.ini and the unit setup database PATH\n"
         "(created with the default record when missing), then prints the log, the files written,\n"
         "the SMS files, the queued e-mails and the calls as JSON. --time-scale 0.01 runs every\n"
         "wait of the calls a hundred times faster; --timeout (real seconds, default 600) bounds\n"
         "the whole run, hang-up included: calls are answered until the time a hang-up takes\n"
         "(6 s plus twice the communications delay, times the time scale) and a fifth of a second\n"
         "are left; a call still in progress then is cut short and hung up, and the run ends\n"
         "with \"complete\": false and exit status 1. A port whose device goes away ends the run\n"
         "at once: the call in progress ends with status \"Error\", the log and standard error\n"
         "name the device, \"complete\" is false and the exit status 1.\n";
}

// Accepts numbers above 0 and up to 1e6. `out` is overwritten even on failure, with 0 for text
// that is no number, so a caller must not go on with it after false. The upper bound also keeps
// the later conversion of --timeout to milliseconds small: 1e6 s is 1e9 ms.
bool PositiveNumber(const std::string& text, double& out) {
  const std::optional<double> v = NumberFromText(text);
  out = v.value_or(0.0);
  return v && out > 0 && out <= 1e6;
}

// {path, size, sha256} of a file as it stands now.
std::string FileJson(const std::string& path) {
  JsonObject o;
  o.Text("path", path);
  QFile f(QString::fromStdString(path));
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    o.Integer("size", bytes.size())
        .Text("sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString());
  } else {
    // A file that can't be opened stays in the list with null for both values, which keeps it
    // apart from an empty file of size 0.
    o.Raw("size", "null").Raw("sha256", "null");
  }
  return o.Str();
}

// Joins items that are already JSON; nothing is quoted or escaped here. {"1","2"} gives [1,2] and
// an empty vector gives [].
std::string Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

// Missing values are shown in two ways: an event without a path has "path": null, while one
// without a reason has no "reason" key at all.
std::string CallJson(const CallRecord& call) {
  std::vector<std::string> events;
  for (const CallEvent& e : call.events) {
    JsonObject o;
    o.Integer("number", e.number).Text("outcome", e.outcome);
    if (e.path.empty())
      o.Raw("path", "null");
    else
      o.Text("path", e.path);
    if (!e.reason.empty()) o.Text("reason", e.reason);
    events.push_back(o.Str());
  }
  JsonObject o;
  if (call.serial)
    o.Integer("serial", *call.serial);
  else
    o.Raw("serial", "null");
  // smsSent has three states: null when it was not set, otherwise true or false. The outer test
  // asks whether there is a value, the inner one reads it.
  o.Integer("first", call.first)
      .Integer("last", call.last)
      .Text("status", call.status)
      .Raw("events", Array(events))
      .Raw("smsFiles", JsonTextArray(call.smsFiles))
      .Raw("smsSent", call.smsSent ? (*call.smsSent ? "true" : "false") : "null")
      .Bool("emailQueued", call.emailQueued);
  return o.Str();
}

std::string EmailJson(const PendingEmail& row) {
  JsonObject o;
  // recipientsCell is taken from the row as it stands, while attachmentsCell is built here from
  // the attachment list.
  o.Text("date", row.date)
      .Raw("recipients", JsonTextArray(row.recipients))
      .Text("recipientsCell", row.recipientsCell)
      .Text("message", row.message)
      .Raw("attachments", JsonTextArray(row.attachments))
      .Text("attachmentsCell", AttachmentsCell(row.attachments));
  return o.Str();
}

}  // namespace

int Answer(const std::vector<std::string>& args) {
  // --timeout counts from here: opening the store, the database and the
  // port comes out of it too.
  const auto started = std::chrono::steady_clock::now();
  std::string port, config, db;
  // Zero marks --calls as not given, which the check after the loop relies on.
  long calls = 0;
  double scale = 1, timeout = 600;
  // Looked for before parsing, so --help wins wherever it stands, even beside arguments that would
  // be refused.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::cout << Usage();
    return 0;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option at the very end has no value to take, so it falls through to the "unknown
    // argument" branch.
    const bool hasValue = i + 1 < args.size();
    if (a == "--port" && hasValue) {
      port = args[++i];
    } else if (a == "--config" && hasValue) {
      config = args[++i];
    } else if (a == "--db" && hasValue) {
      db = args[++i];
    } else if (a == "--calls" && hasValue) {
      char* end = nullptr;
      const std::string& n = args[++i];
      calls = std::strtol(n.c_str(), &end, 10);
      // `end` must have reached the end of the text, so "12x" is refused. A number too large for
      // long comes back as the largest long and fails the upper bound.
      if (n.empty() || *end != '\0' || calls < 1 || calls > 10000) {
        std::cerr << "--calls takes a number from 1 to 10000\n";
        return kExitBadArguments;
      }
    } else if ((a == "--time-scale" || a == "--timeout") && hasValue) {
      // The conditional yields the variable itself, so PositiveNumber writes straight into scale
      // or timeout.
      if (!PositiveNumber(args[++i], a == "--time-scale" ? scale : timeout)) {
        std::cerr << a << " takes a positive number\n";
        return kExitBadArguments;
      }
    } else {
      std::cerr << "unknown argument: " << a << "\n" << Usage();
      return kExitBadArguments;
    }
  }
  if (port.empty() || config.empty() || db.empty() || calls < 1) {
    std::cerr << Usage();
    return kExitBadArguments;
  }

  shell::SettingsStore store(QDir(QString::fromStdString(config)).filePath(QStringLiteral("Zestrel.ini")));
  const StoredSettings stored = ReadStoredSettings(store);
  const ReceiveSettings settings = ToReceiveSettings(stored);

  const QString dbPath = QString::fromStdString(db);
  if (!QFile::exists(dbPath)) {
    // The default record gets the folder that holds the database: /tmp/u/setup.db passes /tmp/u.
    const shell::DatabaseResult made = Create_AutoCallDatabase(dbPath, QFileInfo(dbPath).absolutePath());
    if (!made.ok) {
      std::cerr << "zestrel-tool: " << made.error.toStdString() << "\n";
      return kExitFailed;
    }
  }
  SetupDatabase database(dbPath);
  if (!database.IsOpen()) {
    std::cerr << "zestrel-tool: " << database.OpenError().toStdString() << "\n";
    return kExitFailed;
  }

  const StringTable strings = CompanionStrings();
  instrument::SerialLine serial(QString::fromStdString(port));
  // A stored index without a matching line speed falls back to 9600.
  if (!serial.Open(LineSpeedOfIndex(settings.BaudRateIndex).value_or(9600))) {
    std::cerr << "zestrel-tool: " << port << ": "
              << serial.OpenFailureText(QString::fromStdString(strings.Text(kTextPortPermission)),
                                        QString::fromStdString(strings.Text(kTextPortInUse)))
                     .toStdString()
              << "\n";
    return kExitFailed;
  }
  // Clock and line must share one scale, or waits and line timing would drift apart.
  ScaledClock clock(scale);
  ScaledLine line(serial, scale);
  // The engine waits and writes under the run's time limit; past it, the
  // call in progress ends through the engine's error path and hangs up.
  // The limit comes early enough for that hang-up to end within --timeout.
  instrument::Clock realTime;
  // Rounded up so that the time kept back is never shorter than the scaled hang-up: 6500 ms at
  // scale 0.0001 is 0.65 ms and becomes 1 ms.
  const auto hangUp = std::chrono::ceil<std::chrono::milliseconds>(HangUpLength(settings) * scale);
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // By the rule in Usage(), a timeout of 600 s with 0.5 s spent and a 6 s hang-up leaves 600000 -
  // 500 - 6000 - 200 = 593300 ms.
  const auto allowed =
      AnsweringTime(std::chrono::milliseconds(static_cast<long long>(timeout * 1000)) - spent, hangUp);
  // Measured on the unscaled clock, because --timeout counts real seconds whatever the time scale
  // is.
  RunLimit limit(realTime, allowed, "the --timeout of the run passed");
  LimitedLine limitedLine(line, limit);
  LimitedClock limitedClock(clock, limit);
  HeadlessHost host(database, stored.units.value_or(0) == 1);
  CallEngine engine(limitedLine, limitedClock, host, strings, settings);
  engine.StartListening();
  std::cerr << "listening on " << port << std::endl;

  const bool answered = AnswerCalls(engine, line, static_cast<size_t>(calls), allowed);
  // A device that went away answers no more calls: the run says so and
  // ends.
  std::string gone;
  // Asked before the port is closed, and logged before LogText() is read below, so the printed log
  // names the device too.
  if (serial.DeviceLost()) {
    gone = Filled(strings.Text(kTextLineGone), {serial.DeviceName()});
    host.Log(gone + "\r\n");
  }
  const bool complete = answered && !limit.Cut() && gone.empty();
  serial.Close();

  std::vector<std::string> files, smsFiles, callJson, emails;
  // Shared by both lists, so a path is listed once, where it first turns up. Hashing waits until
  // the calls are over: a file that two calls wrote to appears once, in its final state.
  std::set<std::string> seen;
  for (const CallRecord& call : engine.Calls()) {
    callJson.push_back(CallJson(call));
    for (const CallEvent& e : call.events)
      if (!e.path.empty() && seen.insert(e.path).second) files.push_back(FileJson(e.path));
    for (const std::string& sms : call.smsFiles)
      if (seen.insert(sms).second) smsFiles.push_back(FileJson(sms));
  }
  // Rows of the e-mail queue count from 1, so the loop runs up to and including Count().
  for (int r = 1; r <= host.Emails().Count(); ++r) emails.push_back(EmailJson(*host.Emails().Row(r)));
  JsonObject out;
  out.Text("log", host.LogText())
      .Raw("files", Array(files))
      .Raw("smsFiles", Array(smsFiles))
      .Raw("emails", Array(emails))
      .Raw("calls", Array(callJson))
      .Bool("complete", complete);
  // An incomplete run prints its JSON as well; "complete" and the exit status tell the difference.
  std::cout << out.Str() << std::endl;
  // More than one of these can hold at once, so the order decides which is reported: a lost device
  // first, then the time limit, then a plain shortfall. The number of the call cut short is the
  // size of the list, as it is the last one recorded.
  if (!gone.empty())
    std::cerr << "zestrel-tool: " << gone << "\n";
  else if (limit.Cut())
    std::cerr << "zestrel-tool: the time limit cut call " << engine.Calls().size() << " short\n";
  else if (!complete)
    std::cerr << "zestrel-tool: " << engine.Calls().size() << " of " << calls << " calls ended in time\n";
  return complete ? 0 : kExitFailed;
}

}  // namespace quorvane::tools::zestrel
