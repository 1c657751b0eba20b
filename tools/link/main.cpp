// quorvane-link: the unit protocol from the command line, over the same
// engine the communications windows use, against any unit on any serial
// device (a seismograph on a USB adapter, the simulated one, another peer).
//
//   quorvane-link --port DEVICE [--baud N] [--com-delay SECONDS] [--unit SERIAL]
//                 [--dir DIR] [--code CODE] [--brand karvel|ardell]
//                 [--modem-string S] [--modem-waits F] COMMAND [ARGS]
//
// The engine's terminal lines, its messages and the questions it asks (with
// the answer the tool gives) go to standard error; results go to standard
// output. Exit status: 0 done, 1 the unit failed (no unit found, a command
// refused, a download that did not complete), 2 bad arguments.
//
// The tool answers the engine's questions itself: it confirms what the
// command asked for (clearing the memory, storing a gain, uploading
// settings) and says No to everything else, so an existing file is never
// replaced, a query that failed stops the contact, the memory image is kept
// after it has been cut and no viewer is opened.
//
// `find` and `simple-download` run the guided simple download of the
// simple window instead: they always search the line speed from 38400 down
// and leave the unit recording when they end.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "common/TextUtil.h"
#include "instrument/GuidedDownload.h"
#include "instrument/Link.h"
#include "instrument/ModemLine.h"
#include "instrument/SerialLine.h"
#include "communications/RecordPreview.h"
#include "communications/SetupUnits.h"
#include "platform/drawing/Recording.h"
#include "inspect/Json.h"
#include "shell/SettingsStore.h"

namespace fs = std::filesystem;
using namespace quorvane;
using namespace quorvane::instrument;

namespace {

constexpr int kExitUnitFailed = 1;
constexpr int kExitBadArguments = 2;

// The caller chooses the stream: --help prints to standard output and exits 0, while a refused
// command line prints the same text to standard error, so a script reading the results never finds
// usage text among them.
void Usage(std::ostream& out) {
  out << "usage: quorvane-link --port DEVICE [--baud N] [--com-delay SECONDS] [--unit SERIAL]\n"
         "                     [--dir DIR] [--code CODE] [--brand karvel|ardell]\n"
         "                     [--modem-string S] [--modem-waits F] COMMAND [ARGS]\n"
         "  --baud N            line speed; 0 searches the speeds (default 9600)\n"
         "  --com-delay S       seconds of silence that end a reply (default 0.5)\n"
         "  --unit SERIAL       wake up only the unit with this serial number (0: any unit)\n"
         "  --dir DIR           folder for the files written (default: the current folder)\n"
         "  --code CODE         file code of the files written (default: SN<serial><date>)\n"
         "  --modem-string S    the modem initialisation string of a dial (default \"AT &F0 &B1\")\n"
         "  --modem-waits F     multiplies the modem's own waits (the pause before dialling, the\n"
         "                      hang-up's guard times, the wait for the dial's result); 0 < F <= 1,\n"
         "                      for simulated modems (default 1)\n"
         "commands:\n"
         "  contact                      contact and identity, as one JSON object\n"
         "  trigger | cold | clear-log | clear-memory\n"
         "  store-gain X1|X2|X4|X8       store the transducer gain\n"
         "  store-serial N               store a new serial number (0..65535)\n"
         "  autocall 0..4                call-in commands: off, on, increment, reset, direct download\n"
         "  summary | onoff-log          write the unit's summary or on/off log into DIR\n"
         "  download N | download-range FIRST LAST | download-latest | dump-memory\n"
         "                               write event files into DIR, one name a line\n"
         "  upload-settings SETTINGS.ini UNIT[,UNIT...]\n"
         "                               program the recording settings of the INI file's\n"
         "                               \"Upload\" section into the units\n"
         "  telephone-read               the telephone parameters, as one JSON object\n"
         "  telephone-write KEY=VALUE... change them (Phone1..Phone3, InUse 0..3,\n"
         "                               ReceiveString, SendString, DialDelay, ReDialDelay)\n"
         "  dial NUMBER                  dial the unit's modem through the modem on the port,\n"
         "                               contact the unit, print its identity as `contact`\n"
         "                               does, and hang up (exit 0 only when connected)\n"
         "  modem-receive-string TEXT    write the string the unit's modem answers calls with\n"
         "                               (at most 55 printable ASCII characters)\n"
         "  find                         the guided download's search: the unit's identity, the\n"
         "                               line speed and its record list (empty for a unit without\n"
         "                               records), as one JSON object\n"
         "  simple-download all|N,N,...  the guided download of every record, or of the records\n"
         "                               numbered N as the list shows them, into DIR: the files\n"
         "                               written one a line, the records not saved on standard\n"
         "                               error (exit 1 when there are any)\n"
         "  simple-review N --ops OUT     the guided download's review of record N as the list\n"
         "                               shows it: the preview picture's drawing, one JSON\n"
         "                               operation a line, into OUT (exit 1 when it cannot be\n"
         "                               fetched or read)\n";
}

// Accepts digits only, so a sign, a blank or a decimal point gives no value and callers need to
// test just the upper bound. The 12-character limit is checked before conversion: 999999999999
// still fits a long long, so stoll cannot overflow. Leading zeros are accepted, "007" being 7.
std::optional<long long> Whole(const std::string& text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  // The cast matters for bytes above 127: where char is signed they are negative, and isdigit is
  // undefined for negative values other than EOF.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stoll(text);
}

// The person at the terminal: everything goes to standard error. The
// engine's texts are UTF-8 already (the string table's, paths, and what the
// unit sent, converted from its code page where it came in).
class ToolUi : public LinkUi {
 public:
  // Keeps a reference to the string table, not a copy, so the table must outlive this object. main
  // declares the table first for that reason.
  explicit ToolUi(const StringTable& strings) : strings_(strings) {}

  // Besides showing the line, this remembers it: several commands print the last terminal line as
  // their result once the engine reports success.
  void AppendLine(const std::string& line) override {
    std::cerr << line << "\n";
    last = line;
  }
  // Lines already written to standard error cannot be taken back, so clearing does nothing, and
  // the remembered last line survives it as well.
  void ClearTerminal() override {}
  void Message(const std::string& text) override { std::cerr << text << "\n"; }
  // The answer is No unless the question begins with the table text of a confirmed number. Only
  // the beginning is compared, so a question that continues after its table text, with a value for
  // instance, still matches. The two flags passed by the engine do not influence the answer.
  Answer Ask(const std::string& text, bool, bool) override {
    Answer answer = Answer::No;
    for (int number : confirmed)
      if (text.rfind(strings_.Text(number), 0) == 0) answer = Answer::Yes;
    std::cerr << text << " " << (answer == Answer::Yes ? "Yes" : "No") << "\n";
    return answer;
  }

  // A command fills this just before it calls the engine, because the questions arrive from inside
  // that call. It stays empty for the other commands, which makes every answer No.
  std::vector<int> confirmed;  // text numbers of the questions answered Yes
  std::string last;            // the last terminal line

 private:
  const StringTable& strings_;
};

// The settings dialog's boxes: their texts on standard error, questions
// answered No.
class StderrBoxes : public platform::MessageSink {
 public:
  // A box with only an OK button is acknowledged; any other combination of buttons is answered No,
  // whatever the question was.
  platform::MessageReply Show(const platform::Message& m) override {
    std::cerr << m.text.toStdString() << "\n";
    return m.buttons == platform::MessageButtons::OK ? platform::MessageReply::OK : platform::MessageReply::No;
  }
  // Nobody is there to choose, so requests for a file, a colour or a text return no value and a
  // nested dialog returns a default outcome at once. None of them can block the tool.
  std::optional<QString> OpenFileName(const platform::FileRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFileName(const platform::FileRequest&) override { return std::nullopt; }
  std::optional<int32_t> ChooseColor(int32_t, QWidget*) override { return std::nullopt; }
  std::optional<QString> InputText(const platform::InputRequest&) override { return std::nullopt; }
  platform::DialogOutcome ShowDialog(QDialog&) override { return {}; }
};

// Question texts the commands confirm.
constexpr int kAskClearMemory = 646;
constexpr int kAskStoreGain = 653;
constexpr int kAskUpload = 631;

// What Parse read from the command line. The initial values are the defaults that remain when an
// option is absent; only the port and the command have to be given.
struct Options {
  std::string port;
  int32_t baud = 9600;
  float comDelay = 0.5f;
  std::string unit;
  std::string dir = ".";
  std::string code;
  std::string brand = "Karvel";
  std::string modemString{kDefaultModemString};
  double modemWaits = 1.0;
  std::string ops;  // simple-review's recording
  std::string command;
  std::vector<std::string> args;
};

// Options and plain words may be mixed in any order: the first plain word is the command and the
// later ones are its arguments. "--port P download 12 --dir out" gives the command "download", the
// arguments {"12"} and the folder "out". On failure it returns false with the reason in error, and
// o may be partly filled. A repeated option keeps its last value.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next word as the option's value, whatever it looks like, so "--code --dir" sets
    // the code to "--dir". It captures i by reference and moves it on, which keeps the loop from
    // reading the value again as a word of its own.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--port") {
      if (!value(o.port)) return false;
    } else if (a == "--baud") {
      if (!value(v)) return false;
      const auto n = Whole(v);
      const std::vector<long long> speeds = {0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
      if (!n || std::find(speeds.begin(), speeds.end(), *n) == speeds.end()) {
        error = "--baud must be 0 or a standard line speed";
        return false;
      }
      o.baud = static_cast<int32_t>(*n);
    } else if (a == "--com-delay") {
      if (!value(v)) return false;
      // Text that is no number becomes -1 and falls out of the range below. The test is written as
      // "not inside the range" so that a NaN, which fails every comparison, is refused too.
      const double d = NumberFromText(v).value_or(-1.0);
      if (!(d >= 0.01 && d <= 60)) {
        error = "--com-delay must be a number of seconds from 0.01 to 60";
        return false;
      }
      o.comDelay = static_cast<float>(d);
    } else if (a == "--unit") {
      if (!value(o.unit)) return false;
      // The number is converted only to check it; the text as typed is what gets stored and later
      // handed to the engine.
      const auto n = Whole(o.unit);
      if (!n || *n > 65535) {
        error = "--unit must be a serial number from 0 to 65535";
        return false;
      }
    } else if (a == "--dir") {
      if (!value(o.dir)) return false;
    } else if (a == "--code") {
      if (!value(o.code)) return false;
    } else if (a == "--brand") {
      if (!value(v)) return false;
      if (v == "karvel") {
        o.brand = "Karvel";
      } else if (v == "ardell") {
        o.brand = "Ardell";
      } else {
        error = "--brand must be karvel or ardell";
        return false;
      }
    } else if (a == "--ops") {
      if (!value(o.ops)) return false;
    } else if (a == "--modem-string") {
      if (!value(o.modemString)) return false;
    } else if (a == "--modem-waits") {
      if (!value(v)) return false;
      // Same pattern as --com-delay: unreadable text becomes -1 and is refused with the other
      // values outside the range. Zero is excluded, 1 is allowed.
      const double f = NumberFromText(v).value_or(-1.0);
      if (!(f > 0 && f <= 1)) {
        error = "--modem-waits must be a number above 0 and at most 1";
        return false;
      }
      o.modemWaits = f;
    } else if (a == "--help" || a == "-h") {
      // Ends the program on the spot, so help works without a port or a command. An error in an
      // earlier word is still reported first, since words are handled from left to right.
      Usage(std::cout);
      std::exit(0);
    } else if (a.rfind("--", 0) == 0) {
      // Reached only by "--" words that no branch above recognised. A word with a single dash
      // other than -h is not caught here and counts as the command or an argument.
      error = "unknown option " + a;
      return false;
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.args.push_back(a);
    }
  }
  // Required items can be checked only after the loop, since they may stand anywhere on the line.
  if (o.port.empty()) {
    error = "--port is required";
    return false;
  }
  if (o.command.empty()) {
    error = "no command given";
    return false;
  }
  return true;
}

// What each command takes: its argument count.
const std::map<std::string, std::pair<size_t, size_t>>& Commands() {
  // Each pair is the smallest and largest number of arguments. main checks the counts before the
  // device is opened, and the command code relies on that when it reads a[0] and a[1] unchecked.
  // The map is static, so every call returns the same one and an iterator from one call can be
  // compared with end() from another.
  static const std::map<std::string, std::pair<size_t, size_t>> commands = {
      {"contact", {0, 0}},        {"trigger", {0, 0}},         {"cold", {0, 0}},
      {"clear-log", {0, 0}},      {"clear-memory", {0, 0}},    {"store-gain", {1, 1}},
      {"store-serial", {1, 1}},   {"autocall", {1, 1}},        {"summary", {0, 0}},
      {"onoff-log", {0, 0}},      {"download", {1, 1}},        {"download-range", {2, 2}},
      {"download-latest", {0, 0}}, {"dump-memory", {0, 0}},    {"upload-settings", {2, 2}},
      {"telephone-read", {0, 0}}, {"telephone-write", {1, 100}}, {"dial", {1, 1}},
      {"modem-receive-string", {1, 1}}, {"find", {0, 0}},        {"simple-download", {1, 1}}, {"simple-review", {1, 1}},
  };
  return commands;
}

// Returns an exit status, not a truth value: 0 when the engine's last operation succeeded, 1
// otherwise.
int Failed(const Link& link) { return link.Succeeded ? 0 : kExitUnitFailed; }

// Prints the file names without their folder; whoever reads the output joins them to the folder
// given with --dir.
void PrintNames(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) std::cout << fs::path(path).filename().string() << "\n";
}

// The fields hold the unit's Windows-1252 bytes and JSON needs UTF-8, so each one is converted.
// The keys are the names telephone-write accepts, counted from 1 while the array counts from 0.
std::string TelephoneJson(const TelephoneParameters& t) {
  tools::JsonObject o;
  for (size_t k = 0; k < 3; ++k) o.Text("Phone" + std::to_string(k + 1), Cp1252ToUtf8(t.PhoneNumber[k]));
  // InUse is printed as the telephone number itself, whereas telephone-write takes the position 0
  // to 3, so this value cannot be passed back unchanged.
  o.Text("InUse", Cp1252ToUtf8(t.InUse));
  o.Text("ReceiveString", Cp1252ToUtf8(t.ReceiveString));
  o.Text("SendString", Cp1252ToUtf8(t.SendString));
  o.Text("DialDelay", Cp1252ToUtf8(t.DialDelay));
  o.Text("ReDialDelay", Cp1252ToUtf8(t.ReDialDelay));
  return o.Str();
}

// Reads what the last contact left in the link, so it makes sense only after a contact that
// succeeded. The contact and dial commands share it and therefore print the same object. A missing
// serial number becomes null, which keeps it apart from serial number 0.
std::string ContactJson(const Link& link) {
  tools::JsonObject j;
  if (link.session.ContactedSerial)
    j.Integer("ContactedSerial", *link.session.ContactedSerial);
  else
    j.Raw("ContactedSerial", "null");
  j.Text("CalibrationDate", Cp1252ToUtf8(link.CalibrationDate));
  j.Integer("TransducerGain", link.state.TransducerGain);
  j.Text("EpromVersion", Cp1252ToUtf8(link.session.EpromVersion));
  j.Text("OperatingMode", link.state.OperatingMode);
  j.Integer("LastRecordNumber", link.session.LastRecordNumber);
  j.Text("Model", Cp1252ToUtf8(link.ModelText()));
  j.Integer("BaudRate", link.session.CurrentBaud);
  return j.Str();
}

// dial: the modem string and the number, the modem's answer, and once it
// says CONNECT the contact through it; the line is hung up in every case but
// a dial the modem answered with a failure.
int Dial(const Options& o, const std::string& number, Link& link, ByteLine& line, Clock& clock) {
  // Both the number and the modem string are checked before a byte is sent, so a bad argument
  // leaves the modem and the line untouched.
  if (number.empty() || !ValidDialNumber(number)) {
    std::cerr << "quorvane-link: a telephone number holds digits, blanks, + * # , ; ( ) - / . and W, P, T\n";
    return kExitBadArguments;
  }
  if (!ValidModemString(o.modemString)) {
    std::cerr << "quorvane-link: the modem string takes printable ASCII characters only\n";
    return kExitBadArguments;
  }
  ModemLine modem(line, clock);
  // Adding 0.5 before the cast cuts off the fraction rounds to the nearest millisecond: 250 ms
  // with --modem-waits 0.25 gives 62.5, then 63.
  const auto scaled = [&](std::chrono::milliseconds ms) {
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(ms.count()) * o.modemWaits + 0.5));
  };
  modem.timings.dialPause = scaled(modem.timings.dialPause);
  modem.timings.guard = scaled(modem.timings.guard);
  modem.timings.answerLimit = scaled(modem.timings.answerLimit);
  // The hang-up goes through link.Disconnect and not through modem, so the shortened guard time
  // has to be handed to the link as well.
  link.ModemGuard = modem.timings.guard;
  // Bytes that arrived before the dial could otherwise be read as part of the modem's answer to
  // it.
  line.DiscardInput();
  std::cerr << "Dialling " << number << "\n";
  if (!modem.Dial({o.modemString, number, link.settings.BaudRate, link.settings.DTR}, link.state.CaptureBuffer)) {
    std::cerr << "quorvane-link: " << modem.ErrorText << "\n";
    return kExitUnitFailed;
  }
  const ModemResult result = modem.AwaitAnswer();
  if (result != ModemResult::Connect) {
    std::cerr << "quorvane-link: "
              << (result == ModemResult::None ? std::string("the modem gave no answer")
                                              : "the modem answered " + std::string(ModemResultText(result)))
              << "\n";
    // A modem that has not answered may still be dialling.
    if (result == ModemResult::None) link.Disconnect();
    return kExitUnitFailed;
  }
  std::cerr << "CONNECT " << modem.watcher.ConnectSpeed() << "\n";
  // Emptied first so that "Not Found" after the call can only come from this contact.
  link.ModeFlag.clear();
  link.Contact();
  // Both signs are needed: the mode flag tells that no unit was found, ContactStopped that the
  // contact was broken off, for example because a failed query was answered No.
  const bool found = link.ModeFlag != "Not Found" && !link.session.ContactStopped;
  if (found) std::cout << ContactJson(link) << "\n";
  // Runs whether or not the unit was found, since the telephone call is up in both cases.
  link.Disconnect();
  std::cerr << "Hung up\n";
  return found ? 0 : kExitUnitFailed;
}

// Carries out one command through the link and returns the exit status. main has already checked
// the name and the number of arguments. Argument values are checked here before anything in the
// unit is changed, so exit status 2 means the unit's settings and memory were left alone.
int Run(const Options& o, Link& link, ToolUi& ui, QApplication& app, ByteLine& line, Clock& clock) {
  const std::string& c = o.command;
  const std::vector<std::string>& a = o.args;

  if (c == "contact") {
    link.ModeFlag.clear();
    link.Contact();
    if (link.ModeFlag == "Not Found" || link.session.ContactStopped) return kExitUnitFailed;
    std::cout << ContactJson(link) << "\n";
    return 0;
  }

  if (c == "dial") return Dial(o, a[0], link, line, clock);

  if (c == "modem-receive-string") {
    if (!ValidModemReceiveString(a[0])) {
      std::cerr << "quorvane-link: the modem receive string takes at most 55 printable ASCII characters\n";
      return kExitBadArguments;
    }
    // The contact is made explicitly here, and without it the command ends before the string is
    // written.
    if (!link.ContactForCommand()) return kExitUnitFailed;
    link.WriteModemReceiveString(a[0]);
    if (link.Succeeded) std::cout << ui.last << "\n";
    return Failed(link);
  }

  // These commands share one ending: exactly one of the tests below matches, and the engine's last
  // terminal line then becomes the result if it succeeded.
  if (c == "trigger" || c == "cold" || c == "clear-log" || c == "clear-memory" || c == "store-gain" ||
      c == "store-serial") {
    if (c == "trigger") link.ManualTrigger();
    if (c == "cold") link.ResetUnit();
    if (c == "clear-log") link.ClearOnOffLog();
    if (c == "clear-memory") {
      // Must be set before ClearMemory, which asks its question while it runs; without it the
      // answer would be No and the memory would be kept.
      ui.confirmed = {kAskClearMemory};
      link.ClearMemory();
    }
    if (c == "store-gain") {
      // The codes rise in steps of 0x20. The argument is put into upper case before the search, so
      // "x4" finds 0x40.
      const std::map<std::string, int> codes = {{"X1", 0x00}, {"X2", 0x20}, {"X4", 0x40}, {"X8", 0x60}};
      const auto code = codes.find(ToUpperAscii(a[0]));
      if (code == codes.end()) {
        std::cerr << "quorvane-link: store-gain takes X1, X2, X4 or X8\n";
        return kExitBadArguments;
      }
      ui.confirmed = {kAskStoreGain};
      link.SetTransducerGain(code->second);
    }
    if (c == "store-serial") {
      const auto n = Whole(a[0]);
      if (!n || *n > 65535) {
        std::cerr << "quorvane-link: store-serial takes a serial number from 0 to 65535\n";
        return kExitBadArguments;
      }
      // The new number travels in the same window field that main filled from --unit, and replaces
      // what was there.
      link.window.SerialNumber = a[0];
      link.UploadSerialNumber();
    }
    if (link.Succeeded) std::cout << Cp1252ToUtf8(ui.last) << "\n";
    return Failed(link);
  }

  if (c == "autocall") {
    const auto n = Whole(a[0]);
    if (!n || *n > 4) {
      std::cerr << "quorvane-link: autocall takes 0, 1, 2, 3 or 4\n";
      return kExitBadArguments;
    }
    link.AutoCall(static_cast<int>(*n));
    if (link.Succeeded) std::cout << "*" << *n << "\n";
    return Failed(link);
  }

  if (c == "summary" || c == "onoff-log") {
    // Cleared so that a name found here after the call belongs to a file written by this command.
    link.LastFileWritten.clear();
    if (c == "summary")
      link.DownloadSummary();
    else
      link.DownloadOnOffLog();
    // An earlier file of that name is kept: nothing was written.
    if (link.Succeeded && !link.LastFileWritten.empty()) std::cout << link.LastFileWritten << "\n";
    return Failed(link);
  }

  if (c == "download" || c == "download-range") {
    const auto first = Whole(a[0]);
    // A single record is a range with equal ends: "download 12" asks for 12 to 12, and
    // "download-range 12 15" for 12 to 15.
    const auto last = Whole(c == "download" ? a[0] : a[1]);
    if (!first || !last || *first > 340 || *last > 340) {
      std::cerr << "quorvane-link: record numbers run from 0 to 340\n";
      return kExitBadArguments;
    }
    // The engine reads the range as text from the window's boxes. Converting the checked numbers
    // back drops leading zeros, so "007" goes in as "7".
    link.window.EventStart = std::to_string(*first);
    link.window.EventEnd = std::to_string(*last);
    // The last-record query at contact would put the unit's last record into
    // the end box, as it does in the window; the range asked for stands.
    link.settings.ContactChecks[3] = 0;
    link.DownLoadRange();
    // The names are printed before the outcome is looked at, so files finished before a download
    // broke off are still listed although the exit status is 1.
    PrintNames(link.FilesWritten);
    return Failed(link);
  }
  if (c == "download-latest") {
    link.DownLoadLast();
    PrintNames(link.FilesWritten);
    return Failed(link);
  }
  if (c == "dump-memory") {
    link.DownloadAll();
    PrintNames(link.FilesWritten);
    return Failed(link);
  }

  if (c == "upload-settings") {
    if (!QFile::exists(QString::fromStdString(a[0]))) {
      std::cerr << "quorvane-link: " << a[0] << " does not exist\n";
      return kExitBadArguments;
    }
    std::vector<std::string> units;
    std::string rest = a[1];
    // Splits at commas and keeps empty parts: "12,15" gives "12" and "15", while "12,,15" or a
    // trailing comma adds an empty text that the check below refuses.
    for (size_t start = 0;;) {
      const size_t comma = rest.find(',', start);
      units.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (units.size() > 20 || std::any_of(units.begin(), units.end(), [](const std::string& u) {
          const auto n = Whole(u);
          return !n || *n > 9999;
        })) {
      std::cerr << "quorvane-link: give up to 20 serial numbers from 0 to 9999, separated by commas\n";
      return kExitBadArguments;
    }
    // The dialog remembers what it sends: it works on a copy, so the INI
    // file given stays as it is.
    QTemporaryDir scratch;
    // The folder is deleted when scratch goes out of scope, so scratch must stay alive until
    // UploadSetup has returned.
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (!scratch.isValid() || !QFile::copy(QString::fromStdString(a[0]), copy)) {
      std::cerr << "quorvane-link: cannot read " << a[0] << "\n";
      return kExitUnitFailed;
    }
    shell::SettingsStore store(copy);
    ui.confirmed = {kAskUpload};
    // The engine calls this when it wants the settings to send. The text buffer and the gain are
    // therefore read at that moment, not when the function is handed over. It uses local variables
    // by reference, so it must not be called after UploadSetup returns. No value means there is
    // nothing to upload.
    link.UploadSetup([&]() -> std::optional<UploadFields> {
      communications::SetupUnits dialog(store, link.TextBuffer, link.state.TransducerGain, QString::fromStdString(link.Brand),
                        QString());
      StderrBoxes boxes;
      // Has to be set before the button is pressed, so that boxes raised by the press are answered
      // without a person.
      dialog.messages = &boxes;
      // Serial numbers go into the boxes in the order given, counted from 0: with "12,15",
      // SNText_0 gets 12 and SNText_1 gets 15.
      for (size_t k = 0; k < units.size(); ++k)
        if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("SNText_%1").arg(k)))
          box->setText(QString::fromStdString(units[k]));
      // Presses the button directly instead of running the dialog, which is never shown. Pending
      // events are then processed, and the result tells whether the dialog accepted its input; a
      // dialog nobody accepted counts as rejected.
      dialog.Command1_Click();
      app.processEvents();
      if (dialog.result() != QDialog::Accepted) return std::nullopt;
      return dialog.Fields();
    });
    return Failed(link);
  }

  if (c == "telephone-read" || c == "telephone-write") {
    // Writing starts with a read too: the parameters go back as a whole, so those not named on the
    // command line must first be known.
    TelephoneParameters values;
    if (!link.ReadTelephoneParameters(values)) return kExitUnitFailed;
    if (c == "telephone-read") {
      std::cout << TelephoneJson(values) << "\n";
      return 0;
    }
    // As the set-up dialog loads them: the number in use is found among the
    // three, and a number the unit marks as unset is left empty.
    int inUse = -1;
    // Compares the numbers as read, before the next loop empties some of them. The index counts
    // from 0, -1 means none, and with equal numbers the last one wins: in use "556" among "555",
    // "556", "556" gives 2.
    for (int k = 0; k < 3; ++k)
      if (values.PhoneNumber[static_cast<size_t>(k)] == values.InUse) inUse = k;
    for (std::string& number : values.PhoneNumber)
      if (number.find("IN") != std::string::npos) number.clear();
    for (const std::string& pair : a) {
      // Splits at the first equals sign only, so a value may contain more of them:
      // "SendString=A=B" sets A=B. Nothing after the sign sets an empty value.
      const size_t eq = pair.find('=');
      const std::string key = pair.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
      if (eq == std::string::npos) {
        std::cerr << "quorvane-link: " << pair << " is not KEY=VALUE\n";
        return kExitBadArguments;
      }
      std::string bytes;
      // The structure carries the unit's own bytes, so the value is converted before it is stored,
      // and a character without a Windows-1252 code is refused instead of being altered.
      if (!Utf8ToCp1252(value, bytes)) {
        std::cerr << "quorvane-link: " << key << " holds a character the unit cannot store\n";
        return kExitBadArguments;
      }
      if (key == "Phone1" || key == "Phone2" || key == "Phone3") {
        // The sixth character is the digit, known to be 1 to 3 from the test above: for Phone2,
        // '2' - '1' is index 1.
        values.PhoneNumber[static_cast<size_t>(key[5] - '1')] = bytes;
      } else if (key == "InUse") {
        const auto n = Whole(value);
        if (!n || *n > 3) {
          std::cerr << "quorvane-link: InUse takes 0 (none) or 1 to 3\n";
          return kExitBadArguments;
        }
        // Turns the user's count into an index: 2 becomes 1, and 0 becomes -1 for none. Because a
        // position is kept and not a number, InUse=2 and Phone2=... work together in either order.
        inUse = static_cast<int>(*n) - 1;
      } else if (key == "ReceiveString") {
        values.ReceiveString = bytes;
      } else if (key == "SendString") {
        values.SendString = bytes;
      } else if (key == "DialDelay") {
        values.DialDelay = bytes;
      } else if (key == "ReDialDelay") {
        values.ReDialDelay = bytes;
      } else {
        std::cerr << "quorvane-link: unknown telephone parameter " << key << "\n";
        return kExitBadArguments;
      }
    }
    // Reached only when every pair was accepted; one bad pair returns earlier and nothing is
    // written, not even the good ones before it.
    link.WriteTelephoneParameters(values, inUse);
    // Brings the text in line with the chosen position, so that the printed object shows the
    // number now in use and not the one read at the start.
    values.InUse = inUse >= 0 ? values.PhoneNumber[static_cast<size_t>(inUse)] : std::string();
    if (link.Succeeded) std::cout << TelephoneJson(values) << "\n";
    return Failed(link);
  }
  // Reached only by a command that is in the table but has no branch here.
  return kExitBadArguments;
}

// The person at the guided download: the status line, the messages and the
// questions (texts of the string table and paths, in UTF-8) on standard
// error; every question is answered No, so a failed identity query ends the
// search and an existing file is kept.
class GuidedToolUi : public GuidedUi {
 public:
  void Status(const std::string& text) override { std::cerr << text << "\n"; }
  void Message(const std::string& text) override { std::cerr << text << "\n"; }
  bool Ask(const std::string& text) override {
    std::cerr << text << " No\n";
    return false;
  }
};

// Combines the identity, the speed and the record list that Find left in g. No bytes are exchanged
// with the unit, so it can run after Finish.
std::string FindJson(const GuidedDownload& g) {
  const InstrumentIdentity& id = g.identity;
  tools::JsonObject j;
  j.Text("InstMode", id.InstMode);
  j.Integer("InstSerialNumber", id.InstSerialNumber);
  j.Text("InstCalDate", id.InstCalDate);
  j.Text("InstGain", id.InstGain);
  j.Integer("InstLastEvent", id.InstLastEvent);
  j.Text("InstEpromVersion", Cp1252ToUtf8(id.InstEpromVersion));
  j.Integer("BaudRate", g.CurrentBaud);
  std::string rows = "[";
  for (const RecordRow& r : g.Rows) {
    tools::JsonObject row;
    row.Text("Number", r.Number);
    row.Text("Date", r.Date);
    row.Text("Time", r.Time);
    row.Text("PpvInches", r.PpvInches);
    row.Text("PpvMillimetres", r.PpvMillimetres);
    row.Text("Acoustic", r.Acoustic);
    // The row stores an index into the summary and not the data itself; the numbers found there
    // are printed unconverted beside the formatted columns.
    row.Raw("SummaryRow", tools::JsonIntArray(g.Summary.rows[static_cast<size_t>(r.SummaryRow)]));
    // The text starts as "[" with length 1, so the comma is added from the second record on.
    // Without records the result is "[]".
    rows += (rows.size() > 1 ? "," : "") + row.Str();
  }
  j.Raw("rows", rows + "]");
  return j.Str();
}

// find and simple-download.
int RunGuided(const Options& o, ByteLine& line, Clock& clock, const StringTable& strings, const LinkSettings& settings,
              const std::string& dir) {
  // The records asked for, before anything is sent.
  std::vector<long long> wanted;
  // The command is tested first because find has no arguments, and reading args[0] for it would be
  // out of bounds.
  const bool all = o.command == "simple-download" && o.args[0] == "all";
  std::optional<long long> reviewed;
  if (o.command == "simple-review") {
    // From here on, a value in reviewed also marks the command as a review. An optional is needed
    // for this because 0 is a permitted record number.
    reviewed = Whole(o.args[0]);
    if (!reviewed || *reviewed > 340 || o.ops.empty()) {
      std::cerr << "quorvane-link: simple-review takes a record number from 0 to 340 and --ops OUT\n";
      return kExitBadArguments;
    }
  }
  if (o.command == "simple-download" && !all) {
    for (size_t start = 0;;) {
      const size_t comma = o.args[0].find(',', start);
      // Every part is checked before the line is used, so "3,,5" or "3,999" is refused without
      // contacting the unit.
      const auto n = Whole(o.args[0].substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (!n || *n > 340) {
        std::cerr << "quorvane-link: simple-download takes all, or record numbers from 0 to 340 separated by commas\n";
        return kExitBadArguments;
      }
      wanted.push_back(*n);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }

  GuidedToolUi ui;
  GuidedDownload g(line, clock, ui, strings, settings);
  // Searches for the unit and loads its record list; everything below depends on the list in
  // g.Rows.
  const GuidedDownload::FindResult found = g.Find();
  // A unit without records still has its identity to show.
  if (o.command == "find" && found == GuidedDownload::FindResult::NoRecords) {
    std::cout << FindJson(g) << "\n";
    return 0;
  }
  // For simple-download and simple-review, a unit without records ends here too, with status 1.
  if (found != GuidedDownload::FindResult::Listed) return kExitUnitFailed;
  if (o.command == "find") {
    // Once the list has been read, each return below is preceded by Finish, which ends the session
    // with the unit. A new return path needs the call as well.
    g.Finish();
    std::cout << FindJson(g) << "\n";
    return 0;
  }

  if (reviewed) {
    // The list holds the numbers as text, so they are compared as values: an entry "012" is found
    // by 12.
    const auto row = std::find_if(g.Rows.begin(), g.Rows.end(), [&](const RecordRow& r) { return std::stoll(r.Number) == *reviewed; });
    if (row == g.Rows.end()) {
      g.Finish();
      std::cerr << "quorvane-link: record " << *reviewed << " is not in the unit's list\n";
      return kExitBadArguments;
    }
    // Review takes the position in the list and not the record number: if record 12 is the third
    // row, 2 is passed.
    const bool fetched = g.Review(static_cast<size_t>(row - g.Rows.begin())) == GuidedDownload::ReviewResult::Fetched;
    // The record is already in g.RecordBuffer, so the unit is released before the drawing starts
    // and also when the fetch failed.
    g.Finish();
    if (!fetched) return kExitUnitFailed;
    // The simple window's picture: 4000 by 2400 twips.
    auto recording = std::make_shared<platform::RecordingSurface>(QSizeF(4000, 2400), true);
    // The device draws into the recording, and both share ownership of it because it is written to
    // the file further down.
    platform::OutputDevice out(recording, platform::TextMetrics::Real());
    communications::PreviewContext context;
    context.colors = {0x0000FF, 0x008000, 0xFF0000, 0x808080, 0x800080};
    context.strings = &strings;
    context.message = [](const std::string& text) { std::cerr << text << "\n"; };
    // An empty text means the picture was drawn; otherwise it is the reason for the failure, and
    // no output file is created.
    const QString why = communications::DrawRecordPreview(g.RecordBuffer, !g.BarGraphRecord, out, context);
    if (!why.isEmpty()) {
      std::cerr << "quorvane-link: " << why.toStdString() << "\n";
      return kExitUnitFailed;
    }
    // The file is written from the recording and not from the device, so the device is flushed
    // into it first.
    out.Flush();
    std::ofstream file(o.ops, std::ios::binary);
    recording->Write(file);
    // One test serves for a file that could not be opened and for a write the stream reported as
    // failed, since both leave the stream in a failed state.
    if (!file) {
      std::cerr << "quorvane-link: cannot write " << o.ops << "\n";
      return kExitUnitFailed;
    }
    return 0;
  }

  // One mark for each row of the list, at the same index; empty means not wanted. With rows 10,
  // 11, 12 and the argument "12,10" the marks are "X", "", "X". Files are therefore not requested
  // in the order typed, and a number given twice counts once.
  std::vector<std::string> marks(g.Rows.size());
  for (long long n : wanted) {
    const auto row = std::find_if(g.Rows.begin(), g.Rows.end(), [&](const RecordRow& r) { return std::stoll(r.Number) == n; });
    if (row == g.Rows.end()) {
      // All the numbers are looked up before the download begins, so one unknown number means that
      // no record is saved.
      g.Finish();
      std::cerr << "quorvane-link: record " << n << " is not in the unit's list\n";
      return kExitBadArguments;
    }
    marks[static_cast<size_t>(row - g.Rows.begin())] = "X";
  }
  const DownloadReport report = all ? g.DownloadAll(dir) : g.DownloadSelected(marks, dir);
  g.Finish();
  PrintNames(report.Written);
  for (const NotSaved& n : report.NotSavedRecords)
    std::cerr << "Record " << n.Number << " was not saved: " << ReasonText(n.Why) << "\n";
  // A partial download counts as failed: the files written have been listed, but a single record
  // not saved gives status 1.
  return report.Failed || !report.NotSavedRecords.empty() ? kExitUnitFailed : 0;
}

}  // namespace

// Checks the whole command line and the folder before opening the device, so mistakes cost no
// contact with the unit. The table, the user interface, the line and the clock are declared before
// the link that uses them and so are destroyed after it.
int main(int argc, char** argv) {
  // Nothing is ever shown: the settings dialog of an upload works unseen.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::cerr << "quorvane-link: " << error << "\n";
    Usage(std::cerr);
    return kExitBadArguments;
  }
  const auto command = Commands().find(o.command);
  if (command == Commands().end()) {
    std::cerr << "quorvane-link: unknown command " << o.command << "\n";
    Usage(std::cerr);
    return kExitBadArguments;
  }
  if (o.args.size() < command->second.first || o.args.size() > command->second.second) {
    std::cerr << "quorvane-link: wrong number of arguments for " << o.command << "\n";
    return kExitBadArguments;
  }
  // With an error code, a folder that cannot be examined gives false instead of an exception,
  // which nothing would catch this early in main.
  std::error_code ec;
  if (!fs::is_directory(o.dir, ec)) {
    std::cerr << "quorvane-link: " << o.dir << " is not a folder\n";
    return kExitBadArguments;
  }

  // Qt is shown the program name only, so it does not try to interpret the tool's own options.
  // QApplication keeps a reference to the count, hence a variable that lives as long as the
  // application.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const StringTable strings = StringTable::BuiltIn();
  ToolUi ui(strings);

  SerialLine line(QString::fromStdString(o.port));
  // 0 is no speed a port can be opened with, so the port starts at 9600 while the settings below
  // keep the 0 that asks the engine to search.
  if (!line.Open(o.baud != 0 ? o.baud : 9600)) {
    // The program's own words for a device refused or in use.
    std::cerr << "quorvane-link: cannot open " << o.port << ": "
              << line.OpenFailureText(QString::fromStdString(strings.Text(kTextSerialPermission)),
                                      QString::fromStdString(strings.Text(kTextSerialInUse)))
                     .toStdString()
              << "\n";
    return kExitUnitFailed;
  }
  LinkSettings settings;
  settings.BaudRate = o.baud;
  settings.ComDelay = o.comDelay;
  Clock clock;
  Link link(line, clock, ui, strings, settings);
  link.Brand = o.brand;
  link.window.SerialNumber = o.unit;
  link.window.Code = o.code;
  std::string dir = fs::absolute(o.dir, ec).string();
  // Makes sure the folder ends in a slash without doubling it: "out" in /home/u becomes
  // /home/u/out/, and "out/" gives the same.
  if (dir.empty() || dir.back() != '/') dir += '/';
  link.state.DownloadDirectory = dir;
  try {
    // The guided commands run their own engine on the same line, with the link left idle. --unit,
    // --code and --brand are stored in the link only and do not reach them.
    if (o.command == "find" || o.command == "simple-download" || o.command == "simple-review") return RunGuided(o, line, clock, strings, settings, dir);
    return Run(o, link, ui, app, line, clock);
  } catch (const std::exception& e) {
    // Anything thrown while a command runs, such as by stoll on a record number that is not
    // numeric, ends as one line on standard error and status 1.
    std::cerr << "quorvane-link: " << e.what() << "\n";
    return kExitUnitFailed;
  }
}
