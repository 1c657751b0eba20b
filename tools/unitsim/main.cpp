// quorvane-unitsim: a simulated seismograph on a pseudo-terminal, so the
// download windows can be tried without hardware.
//
//   quorvane-unitsim [--events DIR] [--serial N] [--model A5|A3|A4] [--keystroke]
//                    [--no-memory-dump] [--cut-record-once] [--stop-after BYTES]
//                    [--no-telephone] [--no-dial-delays] [--mode REC|WRAP|TRIG|INTERVAL]
//                    [--pace] [--pause-mid-record MS]
//                    [--check-no-length] [--check-length N] [--cut-at N] [--cut-before TEXT]
//                    [--pause-at N S] [--pause-before TEXT S]
//                    [--then-events DIR] [--then-serial N]
//
// Prints the pseudo-terminal's path on one line (give it to the program as
// the serial port), then answers until interrupted (Ctrl+C).
//
// Without --events the unit holds a few blast records and a calibration
// record made by our own event-file writer, served by every download: record
// by record, printed, keystroke by keystroke and as the memory image. With
// --events it holds the ".dtb" and ".bar" files of DIR, in name order, as
// records 1, 2, ... 340 and a 341st file as record 0 (a unit holds records 0
// to 340 and wraps round from 340 to 0; more files are refused); the
// "#Comments" and "#CalDate" trailers that a download adds are taken off, and
// each record names its own record number, as a unit's records do ("#003",
// "#BIN003"), so a file downloaded again from the same number comes back the
// same; a file that cannot be read
// (no permission, a link that leads nowhere) is passed over and said on
// standard error. The memory image holds the
// wave-form records among them whose wave data our decoder reads: their
// header and samples are stored again by our image writer, so a record cut
// from the image has the image's bytes 1-4 in its header and may differ in
// how its wave data is coded.
//
// --keystroke makes the unit the older model, driven by single keystrokes;
// --no-memory-dump makes it refuse the memory image; --cut-record-once and
// --stop-after BYTES make it misbehave as the download tests do, and so does
// --pause-mid-record MS, a pause of MS milliseconds half-way through every
// record reply. --pace carries each byte of a reply in its time at the
// speed the program set the line to (ten bits a byte), as a real serial
// line does; without it replies come as fast as the pseudo-terminal goes.
//
// The record exchanges can be made to go wrong as on a bad line, to try how
// a download judges a record by its own header: --check-no-length answers
// the record check with its echo alone ("001 YC"), --check-length N
// announces N bytes for every record instead of its own length; --cut-at N
// and --cut-before TEXT end every record reply (binary or printed) after N
// bytes of its record, counted from its "#", or just before the first TEXT
// in it ("#Comments", "#CalDate"), without the reply's closing CR; --pause-at
// N S and --pause-before TEXT S make every record reply stop there for S
// seconds (a decimal number, "0.7") and then go on.
//
// The unit takes recording settings and holds telephone parameters (two
// numbers, the first in use, modem strings and delays) that the program can
// read and write. --no-telephone makes its EPROM one without the telephone
// feature ("V#" and every telephone command answer "?"); --no-dial-delays
// one that cannot set the delays. --mode chooses the word of the unit's
// status line (by default REC, or INTERVAL when it holds bar-graph records
// only). The unit's summary lists its records, one 48-byte entry each; a
// record number it does not hold reads as an empty entry that holds no run
// of 50 zero bytes, the summary's end mark.
// When interrupted, it lists on standard error the settings lines and
// telephone writes it took.
//
// The line can reach another unit at a chosen moment: SIGUSR1 puts the unit
// of --then-events DIR on the line (the files of DIR as its records, served
// as --events serves them; serial number --then-serial N, else the first
// unit's), recording, with nothing half heard; the next SIGUSR1 puts the
// first unit back, and so on. With --then-serial alone, SIGUSR1 changes the
// unit's serial number in place (as a store to B604 and B605 would) and the
// next one changes it back; the unit keeps its state and records. Each
// change is said on standard error.

#include <clocale>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "eventfile/CharStream.h"
#include "eventfile/EventRecords.h"
#include "eventfile/WaveDecoder.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace fs = std::filesystem;
using namespace quorvane::testsupport;

namespace {

void Usage(std::ostream& out) {
  out << "usage: quorvane-unitsim [--events DIR] [--serial N] [--model A5|A3|A4] [--keystroke]\n"
         "                        [--no-memory-dump] [--cut-record-once] [--stop-after BYTES]\n"
         "                        [--no-telephone] [--no-dial-delays] [--mode WORD]\n"
         "                        [--pace] [--pause-mid-record MS]\n"
         "                        [--check-no-length] [--check-length N] [--cut-at N] [--cut-before TEXT]\n"
         "                        [--pause-at N S] [--pause-before TEXT S]\n"
         "                        [--then-events DIR] [--then-serial N]\n"
         "Starts a simulated seismograph on a pseudo-terminal, prints the terminal's\n"
         "path and answers on it until interrupted.\n"
         "  --events DIR        serve the .dtb and .bar files of DIR as records 1, 2, ... 340, a 341st as 0\n"
         "  --keystroke         the older model: single keystrokes, no record commands\n"
         "  --no-memory-dump    refuse the memory image (\"XD ?\")\n"
         "  --cut-record-once   cut the first download of every record short\n"
         "  --stop-after BYTES  fall silent for good after sending that much record data\n"
         "  --no-telephone      no telephone parameters: \"V#\" and the telephone commands answer \"?\"\n"
         "  --no-dial-delays    telephone parameters without the dial delays (\"FN ?\")\n"
         "  --mode WORD         the status line's mode word: REC, WRAP, TRIG or INTERVAL\n"
         "  --pace              each byte takes its time at the line's speed (ten bits a byte)\n"
         "  --pause-mid-record MS  stop MS milliseconds half-way through every record reply\n"
         "  --check-no-length   answer the record check with its echo alone, without the record's length\n"
         "  --check-length N    announce N bytes for every record at its check, whatever its length\n"
         "  --cut-at N          end every record reply after N bytes of its record (from its \"#\")\n"
         "  --cut-before TEXT   end every record reply just before the first TEXT in its record\n"
         "  --pause-at N S      stop every record reply for S seconds after N bytes of its record\n"
         "  --pause-before TEXT S  stop every record reply for S seconds just before the first TEXT in its record\n"
         "  --then-events DIR   SIGUSR1 puts another unit on the line, holding the files of DIR;\n"
         "                      the next SIGUSR1 puts the first back, and so on\n"
         "  --then-serial N     the other unit's serial number; alone, SIGUSR1 changes the\n"
         "                      unit's serial number to N in place (and back at the next)\n"
         "When interrupted, lists the settings lines and telephone writes it took on\n"
         "standard error.\n";
}

// The seconds of a pause, "0.7" or "2" (a point whatever the desktop's
// locale), from a millisecond to a minute; false (said) otherwise.
bool PauseSeconds(const std::string& option, const std::string& text, std::chrono::milliseconds& pause) {
  long long whole = 0, thousandths = 0;
  size_t at = 0, fraction = 0;
  bool digits = false, point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9' && whole <= 60) {
      digits = true;
      if (!point)
        whole = whole * 10 + (c - '0');
      else if (fraction++ < 3)
        thousandths = thousandths * 10 + (c - '0');
    } else {
      break;
    }
  }
  for (; fraction < 3; ++fraction) thousandths *= 10;
  const long long ms = whole * 1000 + thousandths;
  if (!digits || at != text.size() || ms < 1 || ms > 60000) {
    std::cerr << option << " needs the seconds of the pause after it, from 0.001 to 60\n";
    return false;
  }
  pause = std::chrono::milliseconds(ms);
  return true;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A line the unit took, with bytes that are not printable as <XX>.
std::string Visible(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    }
  }
  return out;
}

// Takes off the "#Comments" and "#CalDate" trailers that a download writes
// behind a record.
std::string WithoutTrailers(std::string bytes) {
  // "#CalDate" and the date come last, with or without a closing CR LF.
  size_t cal = bytes.rfind("\r\n#CalDate");
  if (cal != std::string::npos && bytes.size() - cal <= 40) bytes.resize(cal);
  const std::string comments = "\r\n#Comments";
  if (bytes.size() >= comments.size() + 240 &&
      bytes.compare(bytes.size() - comments.size() - 240, comments.size(), comments) == 0)
    bytes.resize(bytes.size() - comments.size() - 240);
  return bytes;
}

std::string ThreeDigits(int number) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", number);
  return buf;
}

// A wave-form record as the unit keeps it as record `number`: from its "#"
// on (a file may have up to 100 bytes before it), the three digits after
// the "#" being the record number.
std::string WaveRecordOf(std::string bytes, int number) {
  size_t hash = bytes.find('#');
  if (hash != std::string::npos && hash <= 100) bytes.erase(0, hash);
  if (bytes.size() >= 4 && bytes[0] == '#' &&
      std::all_of(bytes.begin() + 1, bytes.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
    bytes.replace(1, 3, ThreeDigits(number));
  return WithoutTrailers(std::move(bytes));
}

// A bar-graph record as the unit keeps it as record `number`: the unit's
// header line is "#BIN" and the record number; the header line of the file
// is replaced by it.
std::string BarRecordOf(std::string bytes, int number) {
  size_t end = bytes.find("\r\n");
  if (end == std::string::npos) return bytes;
  bytes.replace(0, end, "#BIN" + ThreeDigits(number));
  return WithoutTrailers(std::move(bytes));
}

// The 48 header bytes taken apart into their fields.
RawHeader HeaderOf(const std::string& b) {
  auto byte = [&](int n) { return static_cast<uint8_t>(b[static_cast<size_t>(n - 1)]); };
  auto word = [&](int n) { return static_cast<uint16_t>(byte(n) << 8 | byte(n + 1)); };
  RawHeader h;
  h.address = static_cast<uint32_t>(byte(1)) << 24 | static_cast<uint32_t>(byte(2)) << 16 |
              static_cast<uint32_t>(byte(3)) << 8 | byte(4);
  h.seismicTrigger = byte(5);
  h.acousticTrigger = byte(6);
  h.rateDivisor = byte(7);
  h.flags = byte(8);
  h.gainAndAcoustic = word(9);
  h.peakR = word(11);
  h.peakV = word(13);
  h.peakT = word(15);
  h.vsum17 = byte(17);
  h.vsum18 = byte(18);
  for (int i = 0; i < 10; ++i) h.unused[static_cast<size_t>(i)] = byte(19 + i);
  h.freqA = word(29);
  h.freqR = word(31);
  h.freqV = word(33);
  h.freqT = word(35);
  h.battery = byte(37);
  h.month = byte(38);
  h.day = byte(39);
  h.year = byte(40);
  h.hour = byte(41);
  h.minute = byte(42);
  h.word43 = word(43);
  h.serial = word(45);
  h.recordLength = word(47);
  return h;
}

// The header and raw samples of a binary wave-form record, for the memory
// image; none when the record has no wave data that our decoder reads or our
// coder can store again.
std::optional<EventFileSpec> EventOf(const std::string& record) {
  constexpr size_t kHeader = 48, kTail = 6 + kHeader + 2;
  if (record.size() <= kTail || record[0] != '#' || record.compare(4, 2, "\r\n") != 0 ||
      record.compare(6 + kHeader, 2, "\r\n") != 0)
    return std::nullopt;
  EventFileSpec spec;
  const std::string headerBytes = record.substr(6, kHeader);
  spec.header = HeaderOf(headerBytes);
  if (HeaderBytes(spec.header) != headerBytes) return std::nullopt;
  const std::string tail = record.substr(kTail);
  if (tail.find("OVERWRITTEN") != std::string::npos) return std::nullopt;

  namespace ef = quorvane::eventfile;
  ef::CurrentEvent event;
  ef::StatusWords status;
  const int bound = SampleBoundFor(spec.header.recordLength);
  event.SampleBound = static_cast<int16_t>(bound);
  event.HasComments = 0;
  event.AcousticRange = 1;
  ef::WaveDecodeContext context;
  context.ModeFlag = ef::kModeComm;
  context.binaryVariant = true;
  const std::string digits = ef::HexOfBytes(tail);
  ef::CharStream in(digits);
  if (ef::DecompressWave(event, status, in, context) != ef::WaveOutcome::Decoded) return std::nullopt;

  // The decoder scales what it reads: the acoustic row by 2 (range 1), the
  // seismic rows by the status row's gain k, or 4k where a sample's status
  // has bit value 1. The stored samples are the values before that.
  const auto& data = event.EventData;
  RawWave wave;
  wave.sampleBound = bound;
  for (auto& row : wave.rows) row.assign(static_cast<size_t>(bound) + 1, 0);
  const int32_t status1 = bound >= 1 ? data(ef::kStatus, 1) : 0;
  const int32_t k = (status1 & 2) ? 2 : (status1 & 4) ? 4 : 1;
  for (int i = 1; i < bound; ++i) {
    const auto at = static_cast<size_t>(i);
    wave.rows[ef::kStatus][at] = data(ef::kStatus, i);
    wave.rows[ef::kAcoustic][at] = data(ef::kAcoustic, i) / 2;
    const int32_t f = (data(ef::kStatus, i) & 1) ? 4 * k : k;
    for (int c = ef::kRadial; c <= ef::kTransverse; ++c) wave.rows[static_cast<size_t>(c)][at] = data(c, i) / f;
  }
  if (!Encodable(wave)) return std::nullopt;
  spec.wave = std::move(wave);

  // A heading block that ends the record goes into the image with it.
  if (spec.header.flags >= 16 && tail.size() >= 240 &&
      std::all_of(tail.end() - 240, tail.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 32 && u <= 121;
      })) {
    std::array<std::string, 6> lines;
    for (size_t i = 0; i < 6; ++i) {
      lines[i] = tail.substr(tail.size() - 240 + 40 * i, 40);
      while (!lines[i].empty() && lines[i].back() == ' ') lines[i].pop_back();
    }
    spec.comments = lines;
  }
  return spec;
}

// A unit holds records 0 to 340: it fills 1 to 340 and then wraps round to 0.
constexpr size_t kUnitRecords = 341;

// The records of DIR in name order as records 1 to 340, and a 341st file as
// record 0 in `config`; the wave-form records that decode also go into its
// `events` for the memory image. False (said) when DIR cannot be listed or
// holds more than a unit does. A file that cannot be looked at or read (a
// link that leads nowhere or round in a loop, no permission) is passed over
// and said; the records are the files read.
bool LoadEvents(const fs::path& dir, bool& allBars, UnitConfig& config) {
  std::vector<fs::path> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = Lower(it->path().extension().string());
    if (ext != ".dtb" && ext != ".bar") continue;
    std::error_code typeError;
    if (it->is_regular_file(typeError))
      names.push_back(it->path());
    else if (typeError)
      std::cerr << "passed over " << it->path().string() << ": " << typeError.message() << "\n";
  }
  if (ec) {
    std::cerr << "cannot list " << dir.string() << ": " << ec.message() << "\n";
    return false;
  }
  std::sort(names.begin(), names.end());
  std::vector<std::pair<fs::path, std::string>> files;
  for (const fs::path& name : names) {
    errno = 0;
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      std::cerr << "passed over " << name.string() << ": " << (errno ? std::strerror(errno) : "cannot be read") << "\n";
      continue;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (files.size() == kUnitRecords) {
      std::cerr << dir.string() << " holds more than " << kUnitRecords << " .dtb and .bar files; a unit holds "
                << kUnitRecords << " records\n";
      return false;
    }
    files.emplace_back(name, std::move(bytes));
  }
  allBars = !files.empty();
  for (size_t k = 0; k < files.size(); ++k) {
    const fs::path& file = files[k].first;
    const bool bar = Lower(file.extension().string()) == ".bar";
    const int number = k + 1 < kUnitRecords ? static_cast<int>(k + 1) : 0;
    std::string record = bar ? BarRecordOf(files[k].second, number) : WaveRecordOf(files[k].second, number);
    if (!bar) {
      allBars = false;
      if (auto event = EventOf(record))
        config.events[number] = std::move(*event);
      else
        std::cerr << file.filename().string() << ": not in the memory image (its wave data does not decode)\n";
    }
    if (number == 0)
      config.recordZero = std::move(record);
    else
      config.records.push_back(std::move(record));
  }
  return true;
}

// The most recent record of a unit: the highest, or 0 once the memory has
// wrapped.
uint16_t MostRecent(const UnitConfig& config) {
  const auto records = UnitRecords(config);
  return static_cast<uint16_t>(records.empty() || !config.recordZero.empty() ? 0 : records.rbegin()->first);
}

// ---- becoming another unit ----------------------------------------------------

// The unit SIGUSR1 puts on the line: the files of a folder, or the same unit
// under another serial number.
struct ThenUnit {
  std::string eventsDir;
  std::optional<uint16_t> serial;
  bool Given() const { return !eventsDir.empty() || serial; }
};

// Takes `arg` when it is an option of the other unit (`value` gives its
// value); false for any other argument. Ends the program on a bad value.
bool TakeThenOption(const std::string& arg, const std::function<std::string()>& value, ThenUnit& then) {
  if (arg == "--then-events") {
    then.eventsDir = value();
    return true;
  }
  if (arg != "--then-serial") return false;
  const std::string text = value();
  char* end = nullptr;
  const long serial = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || serial < 0 || serial > 65535) {
    std::cerr << "--then-serial needs a whole number from 0 to 65535\n";
    std::exit(2);
  }
  then.serial = static_cast<uint16_t>(serial);
  return true;
}

// The other unit of --then-events: the first unit's model and settings, the
// files of its folder as its records. False (said) when they cannot be had.
bool OtherUnit(const UnitConfig& first, const ThenUnit& then, UnitConfig& other) {
  other = first;
  other.serial = then.serial.value_or(first.serial);
  other.records.clear();
  other.recordZero.clear();
  other.events.clear();
  other.wrapEvent.reset();
  other.summary.clear();
  bool allBars = false;
  if (!LoadEvents(then.eventsDir, allBars, other)) return false;
  if (other.records.empty()) {
    std::cerr << "no .dtb or .bar files in " << then.eventsDir << "\n";
    return false;
  }
  other.mode = allBars ? "Bargraph" : "Waveform";
  other.lastRecord = MostRecent(other);
  return true;
}

// Each SIGUSR1 puts the other unit on the line, or changes the serial
// number in place, and the next one changes back; any other signal ends
// the wait.
void SwitchOnSignals(UnitSimulator& unit, const sigset_t& signals, const UnitConfig& first,
                     const std::optional<UnitConfig>& other, const ThenUnit& then) {
  bool switched = false;
  for (;;) {
    int signal = 0;
    sigwait(&signals, &signal);
    if (signal != SIGUSR1) return;
    if (!then.Given()) {
      std::cerr << "SIGUSR1: no other unit was given (--then-events, --then-serial)\n";
      continue;
    }
    switched = !switched;
    const uint16_t serial = switched ? then.serial.value_or(first.serial) : first.serial;
    if (other) {
      unit.PutOnLine(switched ? *other : first);
      std::cerr << "the line now reaches seismograph " << serial << " ("
                << (switched ? "the records of " + then.eventsDir : std::string("the first unit")) << ")\n";
    } else {
      unit.StoreSerial(serial);
      std::cerr << "the seismograph's serial number is now " << serial << "\n";
    }
  }
}

// Four blasts on one morning and the unit's calibration check, as records
// 1 to 5.
std::map<int, EventFileSpec> SampleRecords(uint16_t serial, uint8_t gainCode) {
  std::map<int, EventFileSpec> records;
  const int minutes[] = {9 * 60 + 7, 10 * 60 + 42, 13 * 60 + 15, 15 * 60 + 30};
  for (int i = 0; i < 5; ++i) {
    SynthOptions options;
    options.serial = serial;
    options.eventNo = i + 1;
    options.gainCode = gainCode >> 5;
    if (i < 4) {
      options.hour = minutes[i] / 60;
      options.minute = minutes[i] % 60;
      options.recordLength = i % 2 == 0 ? 1024 : 2048;
      options.seismicAmp = 80 + 40 * i;
      options.freqHz = 8 + 6 * i;
    } else {
      options.hour = 16;
      options.minute = 0;
      options.recordLength = 64;
    }
    // The unit keeps the headings behind the wave data (the header announces
    // them); the calibration date is added by the download. The block follows
    // the packed wave directly, so a last wave byte that reads as text would
    // join the block's run for a reader: another seed is taken then.
    for (unsigned attempt = 0;; ++attempt) {
      options.seed = 7 + 1000u * attempt;
      EventFileSpec event = MakeBlastEvent(options);
      const auto last = static_cast<unsigned char>(PackHex(EncodeWave(event.wave)).back());
      if (attempt < 20 && event.header.flags >= 16 && last >= 32 && last <= 121) continue;
      records[i + 1] = std::move(event);
      break;
    }
  }
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop's locale, as the programs' application object takes it from
  // LANG: what a tool writes and reads is checked under the same conditions.
  std::setlocale(LC_ALL, "");
  UnitConfig config;
  std::string eventsDir;
  std::string modeWord;
  ThenUnit then;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        Usage(std::cerr);
        std::exit(2);
      }
      return argv[++i];
    };
    if (TakeThenOption(arg, value, then)) continue;
    if (arg == "--events") {
      eventsDir = value();
    } else if (arg == "--serial") {
      std::string text = value();
      char* end = nullptr;
      long serial = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || serial < 0 || serial > 65535) {
        std::cerr << "the serial number must be a whole number from 0 to 65535\n";
        return 2;
      }
      config.serial = static_cast<uint16_t>(serial);
    } else if (arg == "--model") {
      std::string model = value();
      if (model == "A5") {
        config.signature = 0xA5;
      } else if (model == "A3") {
        config.signature = 0xA3;
      } else if (model == "A4") {
        config.signature = 0xA4;
      } else {
        std::cerr << "the model is A5, A3 or A4\n";
        return 2;
      }
    } else if (arg == "--keystroke") {
      config.keystrokeModel = true;
    } else if (arg == "--no-memory-dump") {
      config.supportsMemoryDump = false;
    } else if (arg == "--cut-record-once") {
      config.cutRecordOnce = true;
    } else if (arg == "--stop-after") {
      std::string text = value();
      char* end = nullptr;
      long long bytes = std::strtoll(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || bytes < 1) {
        std::cerr << "--stop-after needs a whole number of bytes above 0\n";
        return 2;
      }
      config.stopAfterBytes = static_cast<size_t>(bytes);
    } else if (arg == "--pace") {
      config.paced = true;
    } else if (arg == "--pause-mid-record") {
      std::string text = value();
      char* end = nullptr;
      long ms = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || ms < 1 || ms > 60000) {
        std::cerr << "--pause-mid-record needs a whole number of milliseconds from 1 to 60000\n";
        return 2;
      }
      config.pauseMidRecord = std::chrono::milliseconds(ms);
    } else if (arg == "--check-no-length") {
      config.checkNoLength = true;
    } else if (arg == "--check-length" || arg == "--cut-at" || arg == "--pause-at") {
      const std::string text = value();
      char* end = nullptr;
      const long long n = std::strtoll(text.c_str(), &end, 10);
      const long long highest = arg == "--check-length" ? 65535 : 1000000000;
      if (text.empty() || *end != '\0' || n < (arg == "--check-length" ? 0 : 1) || n > highest) {
        std::cerr << arg << " needs a whole number of bytes from " << (arg == "--check-length" ? 0 : 1) << " to "
                  << highest << "\n";
        return 2;
      }
      if (arg == "--check-length") {
        config.checkLength = static_cast<uint16_t>(n);
      } else if (arg == "--cut-at") {
        config.cutAt = static_cast<size_t>(n);
      } else {
        config.pauseAt = static_cast<size_t>(n);
        if (!PauseSeconds(arg, value(), config.pauseFor)) return 2;
      }
    } else if (arg == "--cut-before" || arg == "--pause-before") {
      const std::string text = value();
      if (text.empty()) {
        std::cerr << arg << " needs a text\n";
        return 2;
      }
      if (arg == "--cut-before") {
        config.cutBefore = text;
      } else {
        config.pauseBefore = text;
        if (!PauseSeconds(arg, value(), config.pauseFor)) return 2;
      }
    } else if (arg == "--no-telephone") {
      config.supportsTelephone = false;
    } else if (arg == "--no-dial-delays") {
      config.supportsDialDelays = false;
    } else if (arg == "--mode") {
      modeWord = value();
      if (modeWord != "REC" && modeWord != "WRAP" && modeWord != "TRIG" && modeWord != "INTERVAL") {
        std::cerr << "the mode word is REC, WRAP, TRIG or INTERVAL\n";
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      std::cerr << "unknown argument: " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }

  try {
    if (!eventsDir.empty()) {
      bool allBars = false;
      if (!LoadEvents(eventsDir, allBars, config)) return 2;
      if (config.records.empty()) {
        std::cerr << "no .dtb or .bar files in " << eventsDir << "\n";
        return 2;
      }
      if (allBars) config.mode = "Bargraph";
    } else {
      config.events = SampleRecords(config.serial, config.gainCode);
    }
    if (modeWord == "INTERVAL") config.mode = "Bargraph";
    else if (!modeWord.empty()) config.mode = modeWord;
    config.lastRecord = MostRecent(config);
    config.onOffLog =
        "ON  11/03/26 06:58\r\n"
        "OFF 11/03/26 12:04\r\n"
        "ON  11/03/26 12:31\r\n"
        "OFF 11/03/26 17:45\r\n";
    config.telephone.numbers = {"5550147", "5550192", ""};
    config.telephone.inUse = 1;
    config.telephone.receiveString = "ATS0=1 &D0";
    config.telephone.sendString = "ATDT";
    config.telephone.dialDelay = "5";
    config.telephone.reDialDelay = "10";

    // Interrupts are taken by sigwait below; the simulator's thread inherits
    // the blocked mask, so they reach this thread only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::optional<UnitConfig> other;
    if (!then.eventsDir.empty()) {
      other.emplace();
      if (!OtherUnit(config, then, *other)) return 2;
      UnitRecords(*other);  // refused records are said now, not at the signal
    }

    UnitSimulator unit(config);
    unit.Start();
    std::cout << unit.DevicePath() << std::endl;

    SwitchOnSignals(unit, stopSignals, config, other, then);
    unit.Stop();
    for (const std::string& line : unit.Uploads()) std::cerr << "settings: " << Visible(line) << "\n";
    for (const std::string& write : unit.TelephoneWrites()) std::cerr << "telephone: " << Visible(write) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "quorvane-unitsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
