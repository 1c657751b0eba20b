// quorvane-modemsim: a simulated Hayes modem on a pseudo-terminal, whose
// calls reach a simulated seismograph, so dialling can be tried without a
// modem or a telephone line.
//
//   quorvane-modemsim --unit DEVICE [--connect-delay S] [--guard S] [--speed N]
//                     [--busy NUMBER]... [--no-carrier NUMBER]... [--no-answer NUMBER]...
//
// Prints the pseudo-terminal's path on one line (give it to the program as
// the serial port), then answers until interrupted (Ctrl+C). Every number
// dialled connects to DEVICE (the path quorvane-unitsim printed) unless it is
// named by --busy, --no-carrier or --no-answer. SIGUSR1 makes the far end
// hang up ("NO CARRIER"). When interrupted, it lists the numbers dialled on
// standard error.

#include <clocale>
#include <signal.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "common/NumberText.h"
#include "support/ModemSimulator.h"

using namespace quorvane::testsupport;

namespace {

void Usage(std::ostream& out) {
  out << "usage: quorvane-modemsim --unit DEVICE [--connect-delay S] [--guard S] [--speed N]\n"
         "                         [--busy NUMBER]... [--no-carrier NUMBER]... [--no-answer NUMBER]...\n"
         "Starts a simulated Hayes modem on a pseudo-terminal, prints the terminal's path\n"
         "and answers on it until interrupted. A call connects to DEVICE, a simulated\n"
         "seismograph's pseudo-terminal (the path quorvane-unitsim prints).\n"
         "  --connect-delay S   seconds from the dial to its result (default 2)\n"
         "  --guard S           seconds of silence around the \"+++\" escape (default 1)\n"
         "  --speed N           the speed \"CONNECT\" reports (default 9600)\n"
         "  --busy NUMBER       that number answers \"BUSY\"\n"
         "  --no-carrier NUMBER that number answers \"NO CARRIER\"\n"
         "  --no-answer NUMBER  that number answers \"NO ANSWER\"\n"
         "SIGUSR1 hangs up from the far end: the modem says \"NO CARRIER\".\n";
}

bool Seconds(const std::string& text, std::chrono::milliseconds& out) {
  const std::optional<double> s = quorvane::NumberFromText(text);
  if (!s || !(*s >= 0 && *s <= 600)) return false;
  out = std::chrono::milliseconds(static_cast<long long>(*s * 1000 + 0.5));
  return true;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop's locale, as the programs' application object takes it from
  // LANG: what a tool writes and reads is checked under the same conditions.
  std::setlocale(LC_ALL, "");
  ModemConfig config;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        Usage(std::cerr);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--unit") {
      config.remoteDevice = value();
    } else if (arg == "--connect-delay" || arg == "--guard") {
      if (!Seconds(value(), arg == "--guard" ? config.guardTime : config.connectDelay)) {
        std::cerr << arg << " takes a number of seconds from 0 to 600\n";
        return 2;
      }
    } else if (arg == "--speed") {
      const std::string text = value();
      char* end = nullptr;
      const long speed = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || speed < 300 || speed > 115200) {
        std::cerr << "--speed takes a line speed from 300 to 115200\n";
        return 2;
      }
      config.connectSpeed = static_cast<int>(speed);
    } else if (arg == "--busy") {
      config.outcomes[WithoutBlanks(value())] = CallOutcome::Busy;
    } else if (arg == "--no-carrier") {
      config.outcomes[WithoutBlanks(value())] = CallOutcome::NoCarrier;
    } else if (arg == "--no-answer") {
      config.outcomes[WithoutBlanks(value())] = CallOutcome::NoAnswer;
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      std::cerr << "unknown argument: " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }
  if (config.remoteDevice.empty()) {
    std::cerr << "--unit is required\n";
    Usage(std::cerr);
    return 2;
  }

  try {
    // Signals are taken by sigwait below; the simulator's thread inherits
    // the blocked mask, so they reach this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ModemSimulator modem(config);
    modem.Start();
    std::cout << modem.DevicePath() << std::endl;

    for (;;) {
      int signal = 0;
      sigwait(&signals, &signal);
      if (signal != SIGUSR1) break;
      modem.HangUpRemote();
    }
    modem.Stop();
    for (const std::string& number : modem.Dialled()) std::cerr << "dialled: " << number << "\n";
  } catch (const std::exception& e) {
    std::cerr << "quorvane-modemsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
