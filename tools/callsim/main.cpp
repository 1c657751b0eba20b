// quorvane-callsim: a seismograph that calls in through a simulated modem on
// a pseudo-terminal, so Zestrel (or zestrel-tool answer) can answer calls
// without a modem or a telephone line.
//
//   quorvane-callsim [--serial HEX] [--events FIRST-LAST] [--last N] [--acknowledged N]
//                    [--calls N] [--delay S] [--interval S] [--between N] [--give-up S]
//                    [--speed N] [--pace] [--rings N] [--sms-fails] [--call-in TEXT]
//                    [--noise TEXT] [--split] [--attention both|256|none] [--silent-after N]
//                    [--short-replies] [--new-events N] [--overwritten N]... [--late-check S]
//                    [--only-event N] [--check-no-length] [--check-length N] [--cut-at N]
//                    [--cut-before TEXT] [--pause-at N S] [--pause-before TEXT S]
//
// Prints the pseudo-terminal's path on one line (give it to the program as
// its port, "Zestrel"/"PortDevice"), waits --delay seconds, then rings with
// one call after another. Between two calls the unit records --between new
// events, so each call reports events of its own, and it waits until the
// program has sent nothing for --interval seconds: the program hangs up
// after the unit and discards what arrives meanwhile, so a call that rang
// then would never be heard. A call is "answered" once the program puts the
// unit into download mode; after --give-up seconds in which the program
// sends nothing the unit hangs up ("not answered" when it never was). Once
// the last call has ended and the program has been quiet for --interval
// seconds (an SMS it sends after the hang-up is taken meanwhile), the
// simulator ends: exit status 0 when every call was answered, 1 when not.
// Each call's progress and each SMS taken go to standard error.

#include <clocale>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "support/ModemSimulator.h"

using namespace quorvane::testsupport;

namespace {

void Usage(std::ostream& out) {
  out << "usage: quorvane-callsim [options]\n"
         "Starts a simulated modem on a pseudo-terminal with a seismograph that calls in,\n"
         "prints the terminal's path, makes its calls and ends.\n"
         "  --serial HEX           the unit's serial number, four hexadecimal digits (default 00A5)\n"
         "  --events FIRST-LAST    the events the unit holds, 0..340 (default 10-12)\n"
         "  --last N               the newest event it reports (default: LAST)\n"
         "  --acknowledged N       the event before the first it reports (default: FIRST - 1)\n"
         "  --calls N              calls to make (default 1)\n"
         "  --delay S              seconds before the first call (default 3)\n"
         "  --interval S           seconds the program must have been quiet after a call before\n"
         "                         the next one rings, and before the simulator ends (default 10)\n"
         "  --between N            events the unit records between two calls (default 1)\n"
         "  --give-up S            the unit hangs up after S seconds without a byte from the\n"
         "                         program (default 60)\n"
         "  --speed N              the speed \"CONNECT\" reports (default 9600)\n"
         "  --pace                 the unit's data arrives at that speed\n"
         "  --rings N              rings before the modem answers (S0 at power-on, default 1)\n"
         "  --sms-fails            the GSM side answers an SMS with \"ERROR\"\n"
         "Misbehaviours, for every call:\n"
         "  --call-in TEXT         send TEXT instead of the call-in message\n"
         "  --noise TEXT           send TEXT before the call-in\n"
         "  --split                send the call-in in two parts\n"
         "  --attention both|256|none  what the unit answers to \"^\" (default both)\n"
         "  --silent-after N       go silent after N record replies\n"
         "  --short-replies        answer record downloads with \" ?\"\n"
         "  --new-events N         record N new events during the call\n"
         "  --overwritten N        report event N as overwritten (repeatable)\n"
         "  --late-check S         answer every record check S seconds late; the answers to\n"
         "                         the commands after it come after it\n"
         "  --only-event N         the check and record misbehaviours below touch event N only\n"
         "                         (default: every event)\n"
         "  --check-no-length      answer the record check (\"NNN YC\") without its length\n"
         "  --check-length N       announce N bytes in the record check instead of the record's\n"
         "                         own length (N decimal, or hexadecimal after 0x: 0x0500)\n"
         "  --cut-at N             stop each record reply (\"NNN YD\", \"YA\") after N bytes of\n"
         "                         the record, counted from its \"#\"; the rest never comes\n"
         "  --cut-before TEXT      stop each record reply just before the first TEXT in it\n"
         "  --pause-at N S         fall silent S seconds after N bytes of each record reply,\n"
         "                         then send the rest; the answers to later commands follow it\n"
         "  --pause-before TEXT S  the same, just before the first TEXT in the record\n";
}

[[noreturn]] void Bad(const std::string& what) {
  std::cerr << "quorvane-callsim: " << what << "\n";
  Usage(std::cerr);
  std::exit(2);
}

long Whole(const std::string& text, long low, long high, const std::string& option) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high)
    Bad(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return v;
}

// A byte count: decimal, or hexadecimal after "0x".
long Bytes(const std::string& text, long high, const std::string& option) {
  const bool hex = text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0);
  char* end = nullptr;
  const std::string digits = hex ? text.substr(2) : text;
  const long v = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
  if (digits.empty() || *end != '\0' || v < 0 || v > high || !std::isxdigit(static_cast<unsigned char>(digits[0])))
    Bad(option + " takes a number of bytes from 0 to " + std::to_string(high) + ", decimal or after 0x");
  return v;
}

double Seconds(const std::string& text, const std::string& option) {
  const std::optional<double> s = quorvane::NumberFromText(text);
  if (!s || !(*s >= 0 && *s <= 3600)) Bad(option + " takes a number of seconds from 0 to 3600");
  return *s;
}

// Waits up to `seconds` for a signal; false when one that ends the program came.
bool Pause(const sigset_t& signals, double seconds) {
  const timespec limit{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
  return sigtimedwait(&signals, nullptr, &limit) < 0;  // none came: the time passed
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop's locale, as the programs' application object takes it from
  // LANG: what a tool writes and reads is checked under the same conditions.
  std::setlocale(LC_ALL, "");
  long serial = 0x00A5, first = 10, last = 12, calls = 1, speed = 9600, rings = 1;
  std::optional<long> reported, acknowledged;
  long between = 1;
  double delay = 3, interval = 10, giveUp = 60;
  bool pace = false, smsFails = false;
  CallPlan plan;
  std::set<int> overwritten;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Bad(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--serial") {
      const std::string v = value();
      char* end = nullptr;
      serial = std::strtol(v.c_str(), &end, 16);
      if (v.empty() || v.size() > 4 || *end != '\0' || serial < 0) Bad("--serial takes up to four hexadecimal digits");
    } else if (arg == "--events") {
      const std::string v = value();
      const size_t dash = v.find('-');
      if (dash == std::string::npos) Bad("--events takes FIRST-LAST");
      first = Whole(v.substr(0, dash), 0, 340, arg);
      last = Whole(v.substr(dash + 1), 0, 340, arg);
      if (last < first) Bad("--events: LAST comes before FIRST");
    } else if (arg == "--last") {
      reported = Whole(value(), 0, 340, arg);
    } else if (arg == "--acknowledged") {
      acknowledged = Whole(value(), 0, 340, arg);
    } else if (arg == "--calls") {
      calls = Whole(value(), 1, 10000, arg);
    } else if (arg == "--delay") {
      delay = Seconds(value(), arg);
    } else if (arg == "--interval") {
      interval = Seconds(value(), arg);
    } else if (arg == "--between") {
      between = Whole(value(), 0, 340, arg);
    } else if (arg == "--give-up") {
      giveUp = Seconds(value(), arg);
      if (giveUp <= 0) Bad("--give-up takes a number of seconds above 0");
    } else if (arg == "--speed") {
      speed = Whole(value(), 300, 115200, arg);
    } else if (arg == "--pace") {
      pace = true;
    } else if (arg == "--rings") {
      rings = Whole(value(), 1, 255, arg);
    } else if (arg == "--sms-fails") {
      smsFails = true;
    } else if (arg == "--call-in") {
      plan.callIn = value();
    } else if (arg == "--noise") {
      plan.noise = value();
    } else if (arg == "--split") {
      plan.split = true;
    } else if (arg == "--attention") {
      const std::string v = value();
      if (v == "both")
        plan.attention = CallPlan::Attention::Both;
      else if (v == "256")
        plan.attention = CallPlan::Attention::Only256;
      else if (v == "none")
        plan.attention = CallPlan::Attention::None;
      else
        Bad("--attention takes both, 256 or none");
    } else if (arg == "--silent-after") {
      plan.silentAfterRecords = static_cast<int>(Whole(value(), 0, 341, arg));
    } else if (arg == "--short-replies") {
      plan.shortReplies = true;
    } else if (arg == "--new-events") {
      plan.newEvents = static_cast<int>(Whole(value(), 0, 340, arg));
    } else if (arg == "--overwritten") {
      overwritten.insert(static_cast<int>(Whole(value(), 0, 340, arg)));
    } else if (arg == "--late-check") {
      plan.lateCheck = std::chrono::milliseconds(std::llround(Seconds(value(), arg) * 1000));
    } else if (arg == "--only-event") {
      plan.misbehavingEvent = static_cast<int>(Whole(value(), 0, 340, arg));
    } else if (arg == "--check-no-length") {
      plan.checkNoLength = true;
    } else if (arg == "--check-length") {
      plan.checkLength = static_cast<unsigned>(Bytes(value(), 0xFFFF, arg));
    } else if (arg == "--cut-at" || arg == "--cut-before") {
      const std::string v = value();
      plan.cutAt = arg == "--cut-at" ? RecordPlace{static_cast<size_t>(Bytes(v, 0xFFFFF, arg)), ""} : RecordPlace{0, v};
      if (arg == "--cut-before" && v.empty()) Bad("--cut-before takes a text");
    } else if (arg == "--pause-at" || arg == "--pause-before") {
      const std::string v = value();
      if (arg == "--pause-before" && v.empty()) Bad("--pause-before takes a text");
      plan.pauseAt = arg == "--pause-at" ? RecordPlace{static_cast<size_t>(Bytes(v, 0xFFFFF, arg)), ""} : RecordPlace{0, v};
      plan.pauseLength = std::chrono::milliseconds(std::llround(Seconds(value(), arg) * 1000));
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      Bad("unknown argument: " + arg);
    }
  }

  try {
    std::vector<int> numbers;
    for (long n = first; n <= last; ++n) numbers.push_back(static_cast<int>(n));
    CallingUnitConfig unit = CallerWithEvents(static_cast<uint16_t>(serial), numbers,
                                              static_cast<int>(reported.value_or(last)),
                                              static_cast<int>(acknowledged.value_or((first + 340) % 341)));
    unit.overwritten = overwritten;
    unit.pause = std::chrono::milliseconds(200);
    unit.giveUpAfter = std::chrono::milliseconds(static_cast<long long>(giveUp * 1000));
    ModemConfig config;
    config.caller = std::make_shared<CallingUnit>(unit);
    config.connectSpeed = static_cast<int>(speed);
    config.paceOutput = pace;
    config.autoAnswerRings = static_cast<int>(rings);
    config.ringInterval = std::chrono::milliseconds(2000);
    config.smsFails = smsFails;

    // Signals are taken by sigtimedwait; the simulator's thread inherits
    // the blocked mask, so they reach this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ModemSimulator modem(config);
    modem.Start();
    std::cout << modem.DevicePath() << std::endl;

    size_t smsSeen = 0;
    auto pause = [&](double seconds) {
      for (const std::vector<SentSms> sms = modem.Sms(); smsSeen < sms.size(); ++smsSeen)
        std::cerr << "SMS to " << sms[smsSeen].number << ": " << sms[smsSeen].text << std::endl;
      return Pause(signals, seconds);
    };
    // Waits until the program has sent nothing for `interval` seconds since
    // `from` (the end of a call); false when a signal ended the wait.
    auto quietAfter = [&](std::chrono::steady_clock::time_point from) {
      const auto quiet = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(interval));
      for (;;) {
        const std::optional<std::chrono::steady_clock::time_point> heard = modem.LastProgramByte();
        const auto since = heard && *heard > from ? *heard : from;
        const auto left = since + quiet - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return true;
        if (!pause(std::min(0.2, std::chrono::duration<double>(left).count()))) return false;
      }
    };
    bool running = pause(delay);
    long answeredCalls = 0;
    for (long call = 1; running && call <= calls; ++call) {
      std::string message;
      modem.WithCaller([&](CallingUnit& u) {
        if (call > 1) u.RecordEvents(static_cast<int>(between));
        message = u.CallInMessage();
      });
      modem.IncomingCall(plan);
      std::cerr << "call " << call << ": ringing (" << message << ")" << std::endl;
      bool answered = false, gaveUp = false, saidAnswered = false;
      auto look = [&] {
        modem.WithCaller([&](CallingUnit& u) {
          answered = u.Answered();
          gaveUp = u.GaveUp();
        });
        if (answered && !saidAnswered) {
          std::cerr << "call " << call << ": answered" << std::endl;
          saidAnswered = true;
        }
      };
      for (;;) {
        running = pause(0.2);
        if (!running) break;
        if (modem.CallsEnded() >= call) break;
        if (!modem.Ringing() && modem.CallsAnswered() < call) break;  // the modem never picked up
        look();
      }
      if (!running) break;
      look();  // a call that ended between two looks
      const auto ended = std::chrono::steady_clock::now();
      if (!answered)
        std::cerr << "call " << call << ": not answered" << std::endl;
      else if (gaveUp)
        std::cerr << "call " << call << ": hung up after " << giveUp << " s of silence" << std::endl;
      else
        std::cerr << "call " << call << ": ended" << std::endl;
      answeredCalls += answered ? 1 : 0;
      running = quietAfter(ended);
    }
    pause(0);  // the SMS taken last
    modem.Stop();
    return answeredCalls == calls ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "quorvane-callsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
