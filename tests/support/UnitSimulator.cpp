#include "support/UnitSimulator.h"

#include "support/SampleEvents.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace quorvane::testsupport {

// Everything a unit holds: its records by number, their printed forms and the
// memory image.
struct UnitMemory {
  std::map<int, std::string> records;
  std::map<int, std::string> printed;
  MemoryImage image;
};

namespace {

constexpr uint16_t kSerialHigh = 0xB604;
constexpr uint16_t kSerialLow = 0xB605;
constexpr uint16_t kCalibration = 0xB608;  // month, day, year at B608..B60A
constexpr uint16_t kGain = 0xB60B;
constexpr uint16_t kLastRecordHigh = 0x4002;
constexpr uint16_t kLastRecordLow = 0x4003;

constexpr int kDumpBytesPerLine = 8;
constexpr unsigned kDumpLimit = 0x1000;  // a DUMP prints at most this many bytes
constexpr size_t kSummaryEndMark = 50;   // zero bytes after the summary
// The ten bytes of a summary entry that no reader looks at (header bytes
// 19-28), counted from 0.
constexpr size_t kSummaryUnusedFirst = 18;
constexpr size_t kSummaryUnusedCount = 10;

constexpr int kHighestRecord = 340;      // records 0..340
constexpr size_t kImageHeaderText = 15;  // image bytes sent with the answer to "XD"
constexpr size_t kImageBlock = 16384;    // image bytes sent for each CR after it
constexpr size_t kImageEndMark = 50;     // zero bytes that end the image
constexpr size_t kHeaderSize = 48;
constexpr size_t kHeadingBlock = 240;
constexpr size_t kPrintedHeaderDigits = 96;
constexpr size_t kCommentSize = 40;      // characters of a comment line, with no line end after them

std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

std::string ThreeDigits(int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", number);
  return buf;
}

// Three decimal digits before YC and YD.
bool RecordDigits(const std::string& text, int& number) {
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  number = std::stoi(text);
  return true;
}

bool HeadingFlag(const std::string& header) { return static_cast<uint8_t>(header[7]) >= 16; }

// The printed form of a binary record taken apart: "#NNN", the header, the
// packed wave and the heading block.
std::string HexForm(const std::string& start, const std::string& header, const std::string& wave,
                    const std::string& block) {
  return start + "\r\n" + UnpackHex(header) + "\r\n" + UnpackHex(wave) + block + "\r\n";
}

UnitMemory BuildMemory(const UnitConfig& config) {
  const std::string page = Hex(config.imagePage, 4);
  if (!std::all_of(page.begin(), page.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw std::invalid_argument("unit simulator: the image page " + page +
                                " must be written with decimal digits only");
  UnitMemory memory;
  MemoryImageSpec spec;
  spec.pageX = config.imagePage;
  if (config.wrapEvent) {
    if (config.events.size() != 1 || config.events.begin()->first != 0)
      throw std::invalid_argument("unit simulator: a wrapped image holds the one event 0");
    ImageRecord record;
    record.event = config.events.begin()->second;
    memory.image = WriteWrappedImage(record, config.imagePage, *config.wrapEvent);
  }
  for (const auto& [number, event] : config.events) {
    if (number < 0 || number > kHighestRecord)
      throw std::invalid_argument("unit simulator: record number " + std::to_string(number) + " outside 0..340");
    ImageRecord record;
    record.event = event;
    spec.entries.emplace_back(number, std::move(record));
  }
  // The link needs a data page after the directory to take the end mark.
  spec.extraDataPages = spec.entries.empty() ? 1 : 0;

  if (!config.wrapEvent) memory.image = WriteMemoryImage(spec);
  // Positions 1-5: the last page, as the four decimal digits of the first page
  // X plus the number of data pages, and a blank.
  const size_t pages =
      (memory.image.bytes.size() - kImageFirstBlock) / static_cast<size_t>(kImageGroupHeader + kImagePageData);
  const unsigned long last = std::stoul(page) + pages;
  if (last > 9999) throw std::invalid_argument("unit simulator: the memory image has too many pages");
  char head[8];
  std::snprintf(head, sizeof head, "%04lu ", last);
  memory.image.bytes.replace(0, 5, head, 5);

  for (const auto& entry : memory.image.stored) {
    if (!entry.data) continue;
    const std::string& data = *entry.data;
    const std::string start = "#" + ThreeDigits(entry.index);
    memory.records[entry.index] = start + "\r\n" + entry.header + "\r\n" + data;
    const size_t block = HeadingFlag(entry.header) && data.size() >= kHeadingBlock ? kHeadingBlock : 0;
    memory.printed[entry.index] =
        HexForm(start, entry.header, data.substr(0, data.size() - block), data.substr(data.size() - block));
  }
  if (!config.recordZero.empty()) {
    memory.records[0] = config.recordZero;
    memory.printed[0] = PrintedForm(config.recordZero);
  }
  for (size_t i = 0; i < config.records.size(); ++i) {
    if (config.records[i].empty()) continue;
    const int number = static_cast<int>(i + 1);
    memory.records[number] = config.records[i];
    memory.printed[number] = PrintedForm(config.records[i]);
  }
  return memory;
}

// A settings field: decimal digits with at most one decimal point among them.
bool DecimalNumber(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) > 0 &&
         std::count(text.begin(), text.end(), '.') <= 1 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool OneOf(const std::string& word, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Speed constants of termios and their rates. On C libraries whose
// constants are the rates themselves the table maps them onto themselves.
struct SpeedEntry {
  speed_t constant;
  int rate;
};
constexpr SpeedEntry kSpeeds[] = {
    {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

}  // namespace

std::map<int, std::string> UnitRecords(const UnitConfig& config) { return BuildMemory(config).records; }

UnitConfig UnitHolding(int count) {
  UnitConfig config;
  config.lastRecord = static_cast<uint16_t>(count);
  for (int n = 1; n <= count; ++n) {
    SynthOptions o;
    o.eventNo = n;
    o.seed = static_cast<unsigned>(n);
    o.recordLength = 300;
    o.serial = config.serial;
    config.events[n] = MakeBlastEvent(o);
  }
  return config;
}

MemoryImage UnitMemoryImage(const UnitConfig& config) { return BuildMemory(config).image; }

std::string UnitSummary(const std::map<int, std::string>& records, uint16_t serial) {
  const int highest = records.empty() ? -1 : records.rbegin()->first;
  char count[16];
  std::snprintf(count, sizeof count, "%04d", highest + 1);
  std::string summary = std::string("#") + count;
  for (int n = 0; n <= highest; ++n) {
    // A slot without a header reads its unused bytes as erased memory, so
    // no run of 50 zero bytes (the reply's end mark) forms before the end.
    std::string entry(kHeaderSize, '\0');
    std::fill(entry.begin() + kSummaryUnusedFirst, entry.begin() + kSummaryUnusedFirst + kSummaryUnusedCount, '\xFF');
    auto it = records.find(n);
    if (it != records.end()) {
      const std::string& r = it->second;
      const size_t lineEnd = r.find("\r\n");
      if (lineEnd != std::string::npos && lineEnd + 2 + kHeaderSize <= r.size()) {
        entry = r.substr(lineEnd + 2, kHeaderSize);
      } else {
        entry[44] = static_cast<char>(serial >> 8);
        entry[45] = static_cast<char>(serial & 0xFF);
      }
    }
    summary += entry;
  }
  return summary;
}

std::string PrintedForm(const std::string& recordBytes) {
  const std::string& r = recordBytes;
  const bool binary = r.size() >= 6 + kHeaderSize + 2 && r[0] == '#' &&
                      std::all_of(r.begin() + 1, r.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }) &&
                      r.compare(4, 2, "\r\n") == 0 && r.compare(6 + kHeaderSize, 2, "\r\n") == 0;
  if (!binary) return r + "\r\n";
  const std::string header = r.substr(6, kHeaderSize);
  std::string wave = r.substr(6 + kHeaderSize + 2);
  std::string block;
  // A heading block that ends the record stays text; the CR LF that our
  // writer puts in front of it is not part of the wave.
  if (HeadingFlag(header) && wave.size() >= kHeadingBlock &&
      std::all_of(wave.end() - kHeadingBlock, wave.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 32 && u <= 121;
      })) {
    block = wave.substr(wave.size() - kHeadingBlock);
    wave.resize(wave.size() - kHeadingBlock);
    if (wave.size() >= 2 && wave.compare(wave.size() - 2, 2, "\r\n") == 0) wave.resize(wave.size() - 2);
  }
  return HexForm(r.substr(0, 4), header, wave, block);
}

UnitSimulator::UnitSimulator(UnitConfig config)
    : config_(std::move(config)), noise_(0x5EEDu ^ config_.serial) {
  // A configuration the records refuse throws here (the pseudo-terminal
  // closes again).
  Load(BuildMemory(config_));
}

void UnitSimulator::Load(UnitMemory unitMemory) {
  records_ = std::move(unitMemory.records);
  printed_ = std::move(unitMemory.printed);
  image_ = std::move(unitMemory.image);

  // The unit's memory as the identity queries read it.
  memory_.clear();
  memory_[kSerialHigh] = static_cast<uint8_t>(config_.serial >> 8);
  memory_[kSerialLow] = static_cast<uint8_t>(config_.serial & 0xFF);
  for (int i = 0; i < 3; ++i) memory_[static_cast<uint16_t>(kCalibration + i)] = config_.calibration[i];
  memory_[kGain] = config_.gainCode;
  memory_[kLastRecordHigh] = static_cast<uint8_t>(config_.lastRecord >> 8);
  memory_[kLastRecordLow] = static_cast<uint8_t>(config_.lastRecord & 0xFF);
  onOffLog_ = config_.onOffLog;
  telephone_ = config_.telephone;
  selected_ = static_cast<int>(LastRecord());
}

void UnitSimulator::PutOnLine(UnitConfig config) {
  UnitMemory unitMemory = BuildMemory(config);
  std::lock_guard lock(mutex_);
  config_ = std::move(config);
  Load(std::move(unitMemory));
  // The new unit is recording, with nothing half heard or half sent.
  pacer_.Clear();
  output_.clear();
  commandMode_ = false;
  hexBase_ = false;
  line_.clear();
  awaitingTab_ = false;
  pendingAddressBytes_ = 0;
  pendingAddress_ = 0;
  pendingStar_ = false;
  pendingBroadcast_ = false;
  commentLine_ = 0;
  comment_.clear();
  pendingWrite_.clear();
  keyZeros_ = 0;
  keyDigits_.clear();
  dumping_ = false;
  dumpOffset_ = 0;
  cutDone_.clear();
  recordBytesSent_ = 0;
  stopped_ = false;
}

void UnitSimulator::StoreSerial(uint16_t serial) {
  std::lock_guard lock(mutex_);
  memory_[kSerialHigh] = static_cast<uint8_t>(serial >> 8);
  memory_[kSerialLow] = static_cast<uint8_t>(serial & 0xFF);
}

UnitSimulator::~UnitSimulator() { Stop(); }

std::string UnitSimulator::DevicePath() const { return pty_.Path(); }

void UnitSimulator::Start() {
  pty_.Start([this] { Run(); });
}

void UnitSimulator::Stop() { pty_.Stop(); }

std::string UnitSimulator::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool UnitSimulator::InCommandMode() const {
  std::lock_guard lock(mutex_);
  return commandMode_;
}

std::vector<std::string> UnitSimulator::EepromWrites() const {
  std::lock_guard lock(mutex_);
  return eepromWrites_;
}

std::string UnitSimulator::Base() const {
  std::lock_guard lock(mutex_);
  return hexBase_ ? "HEX" : "DECIMAL";
}

int UnitSimulator::WakeUps() const {
  std::lock_guard lock(mutex_);
  return wakeUps_;
}

std::vector<std::string> UnitSimulator::Actions() const {
  std::lock_guard lock(mutex_);
  return actions_;
}

int UnitSimulator::BroadcastWakeUps() const {
  std::lock_guard lock(mutex_);
  return broadcasts_;
}

std::vector<std::string> UnitSimulator::Uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

UploadedSettings UnitSimulator::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

std::vector<std::string> UnitSimulator::TelephoneWrites() const {
  std::lock_guard lock(mutex_);
  return telephoneWrites_;
}

TelephoneParameters UnitSimulator::Telephone() const {
  std::lock_guard lock(mutex_);
  return telephone_;
}

std::string UnitSimulator::Record(int number) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(number);
  return it == records_.end() ? std::string() : it->second;
}

std::string UnitSimulator::PrintedRecord(int number) const {
  std::lock_guard lock(mutex_);
  auto it = printed_.find(number);
  return it == printed_.end() ? std::string() : it->second;
}

MemoryImage UnitSimulator::Image() const {
  std::lock_guard lock(mutex_);
  return image_;
}

int UnitSimulator::SelectedRecord() const {
  std::lock_guard lock(mutex_);
  return selected_;
}

size_t UnitSimulator::RecordBytesSent() const {
  std::lock_guard lock(mutex_);
  return recordBytesSent_;
}

bool UnitSimulator::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

int UnitSimulator::LineSpeed() const {
  termios tio{};
  if (tcgetattr(pty_.Slave(), &tio) != 0) return 0;
  speed_t speed = cfgetospeed(&tio);
  for (const auto& entry : kSpeeds)
    if (entry.constant == speed) return entry.rate;
  return 0;
}

// ---------------------------------------------------------------------------
// The thread
// ---------------------------------------------------------------------------

void UnitSimulator::Run() {
  uint8_t buffer[4096];
  const int master = pty_.Master();
  while (pty_.Running()) {
    bool haveOutput;
    int timeout = 100;
    {
      std::lock_guard lock(mutex_);
      haveOutput = !output_.empty();
      if (const auto due = pacer_.NextDue(ByteTime())) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now()).count();
        timeout = static_cast<int>(std::clamp<long long>(ms, 0, timeout));
      }
    }
    pollfd fds[2] = {{master, static_cast<short>(POLLIN | (haveOutput ? POLLOUT : 0)), 0},
                     {pty_.WakeFd(), POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) pty_.Drain();
    if (fds[0].revents & POLLIN) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) {
        {
          std::lock_guard lock(mutex_);
          received_.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
        }
        for (ssize_t i = 0; i < got; ++i) Arrive(buffer[i]);
        std::lock_guard lock(mutex_);
        judged_ += static_cast<size_t>(got);
        settled_.notify_all();
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      // Not expected while the slave is held open; do not spin on it.
      usleep(10000);
    }
    FlushOutput();
  }
}

void UnitSimulator::Arrive(uint8_t byte) {
  if (config_.onlyAtBaud) {
    // A unit that listens at one speed hears each byte as the line carries
    // it: ten bits at the line's speed, judged by the speed in force when
    // the byte has come whole. A speed change, or a close that puts back
    // other settings, before the program's bytes have left the line makes
    // the unit mishear them.
    const int before = LineSpeed();
    const auto now = std::chrono::steady_clock::now();
    if (lineFree_ < now) lineFree_ = now;
    lineFree_ += std::chrono::microseconds(10'000'000 / std::max(before, 50));
    std::this_thread::sleep_until(lineFree_);
    // At a wrong speed the unit only hears framing noise: nothing is
    // decoded and nothing is answered.
    if (LineSpeed() != *config_.onlyAtBaud) return;
  }
  {
    std::lock_guard lock(mutex_);
    Feed(byte);
  }
  FlushOutput();
}

bool UnitSimulator::Settle(std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(mutex_);
  // The kernel hands written bytes to the master side a moment after the
  // program's write returned: the line counts as settled after a few quiet
  // looks in a row.
  int quietLooks = 0;
  while (std::chrono::steady_clock::now() < until) {
    int waiting = 0;
    if (ioctl(pty_.Master(), FIONREAD, &waiting) != 0) waiting = 0;
    if (waiting == 0 && judged_ == received_.size()) {
      if (++quietLooks == 3) return true;
    } else {
      quietLooks = 0;
    }
    settled_.wait_for(lock, std::chrono::milliseconds(5));
  }
  return false;
}

bool UnitSimulator::AtRest(std::optional<std::chrono::steady_clock::time_point>* nextDue) const {
  std::lock_guard lock(mutex_);
  int waiting = 0;
  if (ioctl(pty_.Master(), FIONREAD, &waiting) != 0) waiting = 0;
  const std::optional<std::chrono::steady_clock::time_point> due = pacer_.NextDue(ByteTime());
  if (nextDue) *nextDue = due;
  if (waiting > 0 || judged_ != received_.size() || !output_.empty()) return false;
  return !due || *due > std::chrono::steady_clock::now();
}

std::chrono::nanoseconds UnitSimulator::ByteTime() const {
  return config_.paced ? LinePacer::ByteTime(LineSpeed()) : std::chrono::nanoseconds::zero();
}

void UnitSimulator::FlushOutput() {
  std::lock_guard lock(mutex_);
  pacer_.Release(std::chrono::steady_clock::now(), ByteTime(), output_);
  while (!output_.empty()) {
    ssize_t written = write(pty_.Master(), output_.data(), output_.size());
    if (written <= 0) break;  // full for now (EAGAIN); poll says when to go on
    output_.erase(0, static_cast<size_t>(written));
  }
}

void UnitSimulator::Reply(std::string bytes, size_t pauseAt, std::chrono::milliseconds pause) {
  if (config_.silent || stopped_ || bytes.empty()) return;
  if (config_.cutAfter != 0 && bytes.size() > config_.cutAfter) bytes.resize(config_.cutAfter);
  if (config_.garbage) {
    // Line noise from the upper half of the byte range, never A3, A4 or A5:
    // it can hold no signature, no "OK", no "?" and no mode word, so a test
    // sees a unit that talks but is never understood.
    std::uniform_int_distribution<int> draw(0x80, 0xFC);
    for (auto& ch : bytes) {
      int value = draw(noise_);
      if (value >= 0xA3) value += 3;
      ch = static_cast<char>(value);
    }
  }
  const auto now = std::chrono::steady_clock::now();
  if (pause.count() > 0 && pauseAt < bytes.size()) {
    pacer_.Add(bytes.substr(0, pauseAt), now);
    pacer_.Pause(pause);
    bytes.erase(0, pauseAt);
  }
  pacer_.Add(std::move(bytes), now);
}

size_t UnitSimulator::RecordFaultAt(const std::string& record, size_t at, const std::string& before) const {
  const size_t found = before.empty() ? std::string::npos : record.find(before);
  return std::min(at > 0 ? at : std::string::npos, found);
}

void UnitSimulator::ReplyRecord(const std::string& prefix, const std::string& record, const std::string& suffix,
                                bool recordReply) {
  // A unit that sends nothing has sent no record data either.
  if (config_.silent || stopped_) return;
  size_t take = record.size();
  // A record reply cut on request ends there, without its closing line end.
  if (recordReply) take = std::min(take, RecordFaultAt(record, config_.cutAt, config_.cutBefore));
  bool reached = false;
  if (config_.stopAfterBytes != 0) {
    const size_t left = config_.stopAfterBytes > recordBytesSent_ ? config_.stopAfterBytes - recordBytesSent_ : 0;
    if (take >= left) {
      reached = true;
      take = left;
    }
  }
  recordBytesSent_ += take;
  const bool whole = take == record.size();
  size_t pauseAt = prefix.size() + take / 2;
  std::chrono::milliseconds pause = config_.pauseMidRecord;
  if (recordReply && config_.pauseFor.count() > 0) {
    const size_t at = RecordFaultAt(record, config_.pauseAt, config_.pauseBefore);
    pause = at < take ? config_.pauseFor : std::chrono::milliseconds(0);
    pauseAt = at < take ? prefix.size() + at : std::string::npos;
  }
  Reply(prefix + record.substr(0, take) + (whole ? suffix : std::string()), pauseAt, pause);
  // Silent for good from here on, also to wake-ups.
  if (reached) stopped_ = true;
}

uint8_t UnitSimulator::Peek(uint16_t address) const {
  auto it = memory_.find(address);
  return it == memory_.end() ? uint8_t{0} : it->second;
}

uint16_t UnitSimulator::Serial() const {
  return static_cast<uint16_t>(Peek(kSerialHigh) << 8 | Peek(kSerialLow));
}

unsigned UnitSimulator::LastRecord() const {
  return static_cast<unsigned>(Peek(kLastRecordHigh) << 8 | Peek(kLastRecordLow));
}

// ---------------------------------------------------------------------------
// Received bytes
// ---------------------------------------------------------------------------

void UnitSimulator::Feed(uint8_t byte) {
  // The two bytes after 0x03 are a serial number, whatever their values.
  if (pendingAddressBytes_ > 0) {
    pendingAddress_ = static_cast<uint16_t>(pendingAddress_ << 8 | byte);
    if (--pendingAddressBytes_ == 0) {
      // Serial number 0 calls every unit and none of them answers.
      if (pendingAddress_ == 0)
        pendingBroadcast_ = true;
      else if (pendingAddress_ == Serial())
        WakeUp();
    }
    return;
  }
  if (pendingBroadcast_) {
    pendingBroadcast_ = false;
    if (byte == 0x02) {
      ++broadcasts_;
      return;
    }
    // Anything else counts on its own.
  }
  // The 40 characters of a comment line are text, whatever they are.
  if (commentLine_ > 0) {
    TakeComment(byte);
    return;
  }
  if (byte == 0x01) {
    ++wakeUps_;
    WakeUp();
    return;
  }
  if (byte == 0x03) {
    ++wakeUps_;
    pendingAddressBytes_ = 2;
    pendingAddress_ = 0;
    return;
  }
  if (commandMode_)
    CommandModeByte(byte);
  else
    RunModeByte(byte);
}

void UnitSimulator::WakeUp() {
  std::string reply;
  reply += static_cast<char>(config_.signature);
  // The second byte of the pair is the first with its nibbles swapped (A5 5A).
  reply += static_cast<char>(((config_.signature & 0x0F) << 4) | (config_.signature >> 4));
  reply += " SN " + std::to_string(Serial()) + "\r\n";
  Reply(reply);
}

void UnitSimulator::RunModeByte(uint8_t byte) {
  if (pendingStar_) {
    pendingStar_ = false;
    if ((byte >= '0' && byte <= '4') || byte == 'H') {
      actions_.push_back(std::string("*") + static_cast<char>(byte));
      return;
    }
    // Not a call-in command: the byte counts on its own.
  }
  if (config_.keystrokeModel && Keystroke(byte)) return;
  switch (byte) {
    case '\r':
      Reply(StatusLine());
      break;
    case 'F':
      Reply(onOffLog_);
      break;
    case '*':
      pendingStar_ = true;
      break;
    case '^':
      commandMode_ = true;
      line_.clear();
      awaitingTab_ = false;
      break;
    case 'Y':
      selected_ = static_cast<int>(LastRecord());
      break;
    case ' ':
      PrintSelected();
      break;
    default:
      // Keys the recorder does not use ("G", "O", LF, ...) are ignored.
      break;
  }
}

bool UnitSimulator::Keystroke(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    // Three "0" open a selection; the three digits after them name the record.
    if (keyZeros_ < 3) {
      keyZeros_ = byte == '0' ? keyZeros_ + 1 : 0;
      return true;
    }
    keyDigits_ += static_cast<char>(byte);
    if (keyDigits_.size() == 3) {
      selected_ = std::stoi(keyDigits_);
      keyZeros_ = 0;
      keyDigits_.clear();
    }
    return true;
  }
  // Any other key abandons a selection half typed.
  keyZeros_ = 0;
  keyDigits_.clear();
  if (byte == 'W') {
    selected_ = selected_ >= kHighestRecord || selected_ < 0 ? 0 : selected_ + 1;
    return true;
  }
  if (byte == 'V') {
    selected_ = selected_ <= 0 || selected_ > kHighestRecord ? kHighestRecord : selected_ - 1;
    return true;
  }
  return false;
}

void UnitSimulator::PrintSelected() {
  auto it = printed_.find(selected_);
  if (it != printed_.end()) {
    ReplyRecord("", it->second, "", true);
  } else if (config_.keystrokeModel) {
    // An empty slot of the memory: a header of zeros, whose date is 0.
    ReplyRecord("", "#" + ThreeDigits(selected_) + "\r\n" + std::string(kPrintedHeaderDigits, '0') + "\r\n", "");
  } else {
    Reply("NO EVENT\r\n");
  }
}

std::string UnitSimulator::StatusLine() const {
  std::string word = config_.mode == "Waveform" ? "REC" : config_.mode == "Bargraph" ? "INTERVAL" : config_.mode;
  char number[8];
  std::snprintf(number, sizeof number, "%03u", LastRecord());
  return word + " SN " + std::to_string(Serial()) + " EV " + number + "\r\n";
}

void UnitSimulator::CommandModeByte(uint8_t byte) {
  if (dumping_) {
    if (byte == '\r') {
      NextDumpBlock();
      return;
    }
    // Any other byte ends the memory image exchange and counts as usual.
    dumping_ = false;
  }
  if (awaitingTab_) {
    awaitingTab_ = false;
    if (byte == '\t') {
      // The clear is confirmed: every record and the last record number go.
      actions_.push_back("XY");
      records_.clear();
      printed_.clear();
      cutDone_.clear();
      {
        UnitConfig empty;
        empty.imagePage = config_.imagePage;
        image_ = BuildMemory(empty).image;
      }
      memory_[kLastRecordHigh] = 0;
      memory_[kLastRecordLow] = 0;
      Reply("OK\r\n");
      return;
    }
    // Any other key abandons the clear; the key itself counts as usual.
  }
  switch (byte) {
    case '\r': {
      std::string line = std::move(line_);
      line_.clear();
      ExecuteLine(line);
      break;
    }
    case '^':
      // Attention while already listening starts a fresh line; in the value
      // of a telephone write it is a character like any other.
      if (pendingWrite_.empty())
        line_.clear();
      else
        line_ += '^';
      break;
    case 0x08:
    case 0x7F:
      if (!line_.empty()) line_.pop_back();
      break;
    default:
      if (byte >= 0x20 && byte < 0x7F) line_ += static_cast<char>(byte);
      // LF, TAB and other control bytes are dropped.
      break;
  }
}

void UnitSimulator::ExecuteLine(const std::string& line) {
  // The record download and the memory image send record data; everything
  // else is a short answer. The interpreter echoes the line, then prints its
  // answer on the same line.
  if (!pendingWrite_.empty()) {
    TakeTelephoneValue(line);
    return;
  }
  auto words = Words(line);
  int number = 0;
  if (!config_.keystrokeModel) {
    if (words.size() == 2 && words[1] == "YD" && RecordDigits(words[0], number)) {
      RecordDownload(line, number);
      return;
    }
    if (words.size() == 1 && words[0] == "XD" && config_.supportsMemoryDump) {
      StartDump(line);
      return;
    }
  }
  Reply(line + Answer(line));
}

std::string UnitSimulator::RecordCheck(int number) const {
  auto it = records_.find(number);
  if (it == records_.end()) return " 0000 0000\r\n";
  // On request, the echo alone ("007 YC" and its line end): no length.
  if (config_.checkNoLength) return "\r\n";
  // The length announced leaves out three bytes of the record as sent (the
  // downloader's length test adds them back); the second field is the record
  // number.
  const size_t size = it->second.size();
  const size_t announced = config_.checkLength ? *config_.checkLength : std::min<size_t>(size >= 3 ? size - 3 : 0, 0xFFFF);
  return " " + Hex(static_cast<unsigned>(announced), 4) + " " + Hex(static_cast<unsigned>(number), 4) + "\r\n";
}

void UnitSimulator::RecordDownload(const std::string& line, int number) {
  selected_ = number;
  auto it = records_.find(number);
  if (it == records_.end()) {
    Reply(line + " NO EVENT\r\n");
    return;
  }
  const std::string& bytes = it->second;
  if (config_.cutRecordOnce && !bytes.empty() && bytes[0] == '#' && cutDone_.insert(number).second) {
    // Half the record and no closing CR: the length test finds it short.
    ReplyRecord(line + " ", bytes.substr(0, std::max<size_t>(1, bytes.size() / 2)), "");
    return;
  }
  // The record, then one closing CR that the downloader drops.
  ReplyRecord(line + " ", bytes, "\r", true);
}

void UnitSimulator::StartDump(const std::string& line) {
  dumping_ = true;
  dumpOffset_ = kImageHeaderText;
  ReplyRecord(line + " ", image_.bytes.substr(0, kImageHeaderText), "");
}

void UnitSimulator::NextDumpBlock() {
  if (dumpOffset_ < image_.bytes.size()) {
    std::string block = image_.bytes.substr(dumpOffset_, kImageBlock);
    dumpOffset_ += block.size();
    ReplyRecord("", block, "");
    return;
  }
  dumping_ = false;
  Reply(std::string(kImageEndMark, '\0'));
}

bool UnitSimulator::ParseNumber(const std::string& text, unsigned long& value) const {
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (hexBase_ && ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else if (hexBase_ && ch >= 'a' && ch <= 'f')
      digit = ch - 'a' + 10;
    else
      return false;
    value = value * (hexBase_ ? 16 : 10) + static_cast<unsigned long>(digit);
  }
  return true;
}

std::string UnitSimulator::DumpLines(uint16_t address, unsigned count) const {
  count = std::clamp(count, 1u, kDumpLimit);
  std::string text = "\r\n";
  unsigned done = 0;
  while (done < count) {
    auto start = static_cast<uint16_t>(address + done);
    text += Hex(start, 4) + " ";
    for (int i = 0; i < kDumpBytesPerLine; ++i) text += " " + Hex(Peek(static_cast<uint16_t>(start + i)), 2);
    text += "\r\n";
    done += kDumpBytesPerLine;
  }
  return text;
}

std::string UnitSimulator::Answer(const std::string& line) {
  const std::string refused = " ?\r\n";
  const std::string ok = " OK\r\n";
  auto words = Words(line);
  if (words.empty()) return "\r\n";
  if (auto answer = SettingsAnswer(words, line)) return *answer;
  if (auto answer = TelephoneAnswer(words)) return *answer;

  if (words.size() == 1) {
    const std::string& w = words[0];
    if (w == "HEX" || w == "DECIMAL") {
      hexBase_ = w == "HEX";
      return "\r\n";
    }
    if (w == "V#") {
      if (!config_.supportsVersion || !config_.supportsTelephone) return refused;
      std::string version = config_.version;
      version.resize(4, ' ');
      return " " + version + "\r\n";
    }
    if (w == "XZ" || w == "XF") {
      actions_.push_back(w);
      if (w == "XF") onOffLog_.clear();
      return ok;
    }
    if (w == "COLD") {
      // A cold start: the interpreter comes back in decimal and listening;
      // the "GO" that follows resumes recording.
      actions_.push_back(w);
      hexBase_ = false;
      return ok;
    }
    if (w == "XY") {
      // Recorded in Actions() once the TAB confirms it.
      awaitingTab_ = true;
      return " USE SELECT FUNCTION\r\n";
    }
    if (w == "SD") {
      const std::string summary = config_.summary.empty() ? UnitSummary(records_, Serial()) : config_.summary;
      return " " + summary + std::string(kSummaryEndMark, '\0');
    }
    if (w == "SE") {
      if (config_.keystrokeModel) return refused;
      std::string reply = " #";
      reply += static_cast<char>(Peek(kLastRecordHigh));
      reply += static_cast<char>(Peek(kLastRecordLow));
      return reply + "\r";
    }
    if (w == "GO") {
      commandMode_ = false;
      return "\r\n";
    }
    return refused;
  }

  if (words.size() == 2 && (words[1] == "YC" || words[1] == "YD")) {
    // The record words take their three digits as a decimal record number,
    // whatever the interpreter's base: the program counts records in decimal.
    // A valid "YD" is sent by ExecuteLine; only the older model and bad
    // numbers get here with it.
    int number = 0;
    if (config_.keystrokeModel || words[1] == "YD" || !RecordDigits(words[0], number)) return refused;
    selected_ = number;
    return RecordCheck(number);
  }

  if (words.size() == 3 && words[2] == "DUMP") {
    if (config_.refuseDumps || (!config_.refuseDumpOf.empty() && words[0] == config_.refuseDumpOf)) return refused;
    unsigned long address = 0, count = 0;
    if (!ParseNumber(words[0], address) || address > 0xFFFF || !ParseNumber(words[1], count)) return refused;
    return DumpLines(static_cast<uint16_t>(address), static_cast<unsigned>(std::min<unsigned long>(count, kDumpLimit)));
  }

  if (words.size() == 3 && words[2] == "EEC!") {
    unsigned long value = 0, address = 0;
    if (!ParseNumber(words[0], value) || value > 0xFF || !ParseNumber(words[1], address) || address > 0xFFFF)
      return refused;
    // The serial number, calibration date and gain live in this memory, so a
    // store to B604/B605 or B60B changes what the unit says from now on.
    memory_[static_cast<uint16_t>(address)] = static_cast<uint8_t>(value);
    eepromWrites_.push_back(words[0] + " " + words[1] + " EEC!");
    return ok;
  }

  return refused;
}

// ---------------------------------------------------------------------------
// Recording settings and telephone parameters
// ---------------------------------------------------------------------------

std::optional<std::string> UnitSimulator::SettingsAnswer(const std::vector<std::string>& words,
                                                         const std::string& line) {
  const std::string refused = " ?\r\n";
  const std::string ok = " OK\r\n";
  const std::string& last = words.back();
  if (words.size() == 1 && last.size() == 2 && last[0] == 'C' && last[1] >= '1' && last[1] <= '6') {
    // The comment text follows without a line end; it is listed once whole.
    commentLine_ = last[1] - '0';
    comment_.clear();
    return "\r\n";
  }
  if (!OneOf(last, {"SI", "V1", "V2", "E1"})) return std::nullopt;
  uploads_.push_back(line);
  if (last == "E1") {
    if (words.size() != 1) return refused;
    ++settings_.endLines;
    return ok;
  }
  if (last == "SI") {
    if (words.size() != 2 || !OneOf(words[0], {"2", "3", "5", "6", "7"})) return refused;
    settings_.speedCode = std::stoi(words[0]);
    return ok;
  }
  std::vector<std::string> fields(words.begin(), words.end() - 1);
  if (fields.empty() || !std::all_of(fields.begin(), fields.end(), DecimalNumber)) return refused;
  (last == "V1" ? settings_.v1 : settings_.v2) = std::move(fields);
  return ok;
}

void UnitSimulator::TakeComment(uint8_t byte) {
  comment_ += static_cast<char>(byte);
  if (comment_.size() < kCommentSize) return;
  const int k = commentLine_;
  commentLine_ = 0;
  uploads_.push_back("C" + std::to_string(k) + ":" + comment_);
  settings_.comments[static_cast<size_t>(k - 1)] = comment_;
  Reply(comment_ + " OK\r\n");
  comment_.clear();
}

std::optional<std::string> UnitSimulator::TelephoneAnswer(const std::vector<std::string>& words) {
  const std::string refused = " ?\r\n";
  if (words.size() == 2 && words[1] == "PS") {
    if (!config_.supportsTelephone || !OneOf(words[0], {"1", "2", "3"})) return refused;
    telephone_.inUse = std::stoi(words[0]);
    telephoneWrites_.push_back(words[0] + " PS");
    return " OK\r\n";
  }
  if (words.size() != 1) return std::nullopt;
  const std::string& w = words[0];
  const bool query = OneOf(w, {"T1", "T2", "T3", "PC", "RC", "SC", "FR", "DR"});
  const bool write = OneOf(w, {"R1", "R2", "R3", "RN", "SN", "FN", "DN"});
  if (!query && !write) return std::nullopt;
  if (!config_.supportsTelephone || (OneOf(w, {"FR", "DR", "FN", "DN"}) && !config_.supportsDialDelays))
    return refused;
  if (write) {
    // The next line is the value.
    pendingWrite_ = w;
    return "\r\n";
  }
  const TelephoneParameters& t = telephone_;
  std::string value;
  if (w[0] == 'T')
    value = t.numbers[static_cast<size_t>(w[1] - '1')];
  else if (w == "PC")
    value = t.inUse >= 1 && t.inUse <= 3 ? t.numbers[static_cast<size_t>(t.inUse - 1)] : std::string();
  else if (w == "RC")
    value = t.receiveString;
  else if (w == "SC")
    value = t.sendString;
  else if (w == "FR")
    value = t.dialDelay;
  else
    value = t.reDialDelay;
  return " " + value + " OK\r\n";
}

void UnitSimulator::TakeTelephoneValue(const std::string& value) {
  std::string word;
  word.swap(pendingWrite_);
  TelephoneParameters& t = telephone_;
  if (OneOf(word, {"R1", "R2", "R3"}))
    t.numbers[static_cast<size_t>(word.back() - '1')] = value;
  else if (word == "RN")
    t.receiveString = value;
  else if (word == "SN")
    t.sendString = value;
  else if (word == "FN")
    t.dialDelay = value;
  else
    t.reDialDelay = value;
  telephoneWrites_.push_back(word + " " + value);
  Reply(value + " OK\r\n");
}

}  // namespace quorvane::testsupport
