#include "instrument/Exchange.h"

#include <algorithm>
#include <cctype>

#include "eventfile/RecordMeasure.h"
#include "instrument/Link.h"

namespace quorvane::instrument {

void Exchange::Send(std::string_view bytes) {
  if (const LineLoss loss = line_.Loss(); loss != LineLoss::None) throw detail::LineLost{loss};
  if (!line_.Write(bytes)) {
    if (const LineLoss loss = line_.Loss(); loss != LineLoss::None) throw detail::LineLost{loss};
    throw detail::PortFailure{line_.ErrorText()};
  }
}

void Exchange::SendLine(std::string_view text) { Send(std::string(text) + "\r"); }

void Exchange::Wait() { WaitMoreThan(clock_, std::chrono::duration<double>(comDelay_)); }

void Exchange::LookAtLine() {
  if (line_.BytesWaiting() > 0) line_.TakeAll();
  if (const LineLoss loss = line_.Loss(); loss != LineLoss::None) throw detail::LineLost{loss};
}

void Exchange::WatchedWait(std::chrono::duration<double> length) {
  LookAtLine();
  WaitMoreThan(clock_, length, [this] { LookAtLine(); });
}

void Exchange::Read(std::string& reply, const ReadRule& rule) {
  const auto start = clock_.Now();
  auto last = start;
  auto lastYield = start;
  const std::chrono::duration<double> delay(comDelay_);
  auto yield = [&] {
    const bool stop = rule.yield();
    lastYield = clock_.Now();
    if (stop) throw detail::Stopped{};
  };
  for (;;) {
    const bool waiting = line_.BytesWaiting() > 0;
    if (const LineLoss loss = line_.Loss(); loss != LineLoss::None) throw detail::LineLost{loss};
    if (waiting) {
      // Only the newly arrived part (and the end mark's width before it)
      // can complete the end mark.
      const size_t from = rule.replace ? 0 : reply.size() - std::min(reply.size(), rule.endMark.size());
      if (rule.replace)
        reply = line_.TakeAll();
      else
        reply += line_.TakeAll();
      last = clock_.Now();
      if (const LineLoss loss = line_.Loss(); loss != LineLoss::None) throw detail::LineLost{loss};
      const bool complete = (!rule.endMark.empty() && reply.find(rule.endMark, from) != std::string::npos) ||
                            (rule.complete && rule.complete(reply));
      if (rule.yield) yield();
      if (complete || Elapsed(start, maxRead_)) break;
      // The line is looked at again before any silence is judged: bytes
      // that came while the window's events ran belong to this reply.
      continue;
    }
    // Nothing waiting at this look: the silence since the last arrival decides.
    if (Elapsed(last, delay) || Elapsed(start, maxRead_)) break;
    if (rule.yield && clock_.Now() - lastYield > std::chrono::milliseconds(50)) {
      yield();
      continue;
    }
    line_.WaitForData(5);
  }
}

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool FourHexDigits(std::string_view text) {
  return text.size() == 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool RecordCheckComplete(const std::string& reply) {
  const size_t p = reply.find("YC");
  if (p == std::string::npos) return false;
  // "YC", a blank, the four digits of the length and the rest of the line
  // (the second field): the line end after them.
  if (reply.find(kLineEnd, p + 7) != std::string::npos) return true;
  for (std::string_view answer : {std::string_view("NO EVENT"), std::string_view("DATA OVERWRITTEN")}) {
    const size_t at = reply.find(answer, p);
    if (at != std::string::npos && reply.find(kLineEnd, at + answer.size()) != std::string::npos) return true;
  }
  return false;
}

std::optional<int32_t> AnnouncedLength(const std::string& reply) {
  const size_t p = reply.find("YC");
  if (p == std::string::npos || p + 7 > reply.size()) return std::nullopt;
  const std::string digits = reply.substr(p + 3, 4);
  if (!FourHexDigits(digits)) return std::nullopt;
  return static_cast<int32_t>(std::stoul(digits, nullptr, 16));
}

namespace {

// Where the "YC" of the answer to the check of record `asked` starts, after
// its echo "NNN YC"; npos when the reply holds no such echo.
size_t CheckAnswerOf(const std::string& reply, int asked) {
  if (asked < 0 || asked > 999) return std::string::npos;
  std::string echo = std::to_string(asked);
  echo.insert(0, 3 - echo.size(), '0');
  echo += " YC";
  for (size_t at = reply.find(echo); at != std::string::npos; at = reply.find(echo, at + 1)) {
    // The echo's number is the whole field: no digit before it.
    if (at > 0 && std::isdigit(static_cast<unsigned char>(reply[at - 1]))) continue;
    return at + 4;
  }
  return std::string::npos;
}

}  // namespace

bool HoldsCheckOf(const std::string& reply, int asked) { return CheckAnswerOf(reply, asked) != std::string::npos; }

std::optional<size_t> CheckAnswerAt(const std::string& reply, int asked) {
  const size_t p = CheckAnswerOf(reply, asked);
  if (p == std::string::npos || reply.compare(p, 3, "YC ") != 0) return std::nullopt;
  return p;
}

bool RecordCheckCompleteFor(const std::string& reply, int asked) {
  const size_t p = CheckAnswerOf(reply, asked);
  return p != std::string::npos && RecordCheckComplete(reply.substr(p));
}

std::optional<int32_t> AnnouncedLengthFor(const std::string& reply, int asked) {
  const size_t p = CheckAnswerOf(reply, asked);
  if (p == std::string::npos) return std::nullopt;
  return AnnouncedLength(reply.substr(p));
}

bool BinaryRecordComplete(const std::string& reply, int32_t length) {
  if (length < 1) return false;
  const size_t hash = reply.find('#');
  if (hash == std::string::npos || reply.find("YD") == std::string::npos) return false;
  // A bar-graph record is not judged by the length, so its end is not either.
  if (BarGraphReply(reply)) return false;
  return reply.size() - hash >= static_cast<size_t>(length) + 4;
}

bool BarGraphReply(std::string_view reply) { return reply.substr(0, 101).find("BIN") < 99; }

namespace {

constexpr size_t kBarBlockBytes = 50;  // the record block before bar 1
constexpr size_t kBarBytes = 5;        // one bar
constexpr size_t kBarCountAt = 46;     // the bar count's word in the block

bool ThreeDigits(std::string_view text) {
  return text.size() == 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<size_t> BarRecordLength(std::string_view record) {
  const size_t lineEnd = record.find(kLineEnd);
  if (lineEnd == std::string_view::npos) return std::nullopt;
  const size_t block = lineEnd + kLineEnd.size();
  if (record.size() < block + kBarCountAt + 2) return std::nullopt;
  const size_t bars = static_cast<size_t>(static_cast<unsigned char>(record[block + kBarCountAt])) * 256 +
                      static_cast<unsigned char>(record[block + kBarCountAt + 1]);
  return block + kBarBlockBytes + kBarBytes * bars;
}

std::optional<int> RecordNumberOf(std::string_view record, bool barGraph) {
  std::string_view digits;
  if (barGraph) {
    const size_t lineEnd = record.find(kLineEnd);
    if (lineEnd == std::string_view::npos || lineEnd < 3) return std::nullopt;
    digits = record.substr(lineEnd - 3, 3);
  } else {
    digits = record.substr(std::min<size_t>(1, record.size()), 3);
  }
  if (!ThreeDigits(digits)) return std::nullopt;
  return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

RecordVerdict JudgeRecord(std::string_view record, int asked, bool barGraph, bool testLength,
                          std::optional<int32_t> announced) {
  RecordVerdict verdict;
  if (const std::optional<int> number = RecordNumberOf(record, barGraph)) {
    verdict.number = *number;
    if (*number != asked) {
      verdict.fault = RecordFault::OtherRecord;
      return verdict;
    }
  }
  // The echo of a download command and the "#" of a record behind the
  // record's start: the unit's reply came twice, or another came with it.
  for (size_t at = record.find(" YD #", 1); at != std::string_view::npos; at = record.find(" YD #", at + 1)) {
    if (at >= 3 && ThreeDigits(record.substr(at - 3, 3))) {
      verdict.fault = RecordFault::SeveralReplies;
      return verdict;
    }
  }
  if (!testLength) return verdict;
  if (barGraph) {
    const std::optional<size_t> length = BarRecordLength(record);
    if (!length || record.size() != *length) verdict.fault = RecordFault::WrongLength;
  } else if (announced && *announced >= 1) {
    // The announced length holds only when the record's own header does
    // not say it goes on: a check that announced too little ends the read
    // inside the record.
    if (static_cast<long long>(record.size()) - 3 != *announced ||
        eventfile::MeasureRecordByHeader(record, eventfile::RecordForm::Binary).measure ==
            eventfile::RecordMeasure::Cut)
      verdict.fault = RecordFault::WrongLength;
  }
  return verdict;
}

namespace {

// Where the number a wake-up reply names starts and ends: after the first
// signature, blanks, "SN", blanks, then the digits up to `end`.
bool WakeUpNumber(std::string_view reply, size_t& from, size_t& end) {
  size_t at = std::string_view::npos;
  for (std::string_view signature : {kSignatureA5, kSignatureA3, kSignatureA4})
    at = std::min(at, reply.find(signature));
  if (at == std::string_view::npos) return false;
  size_t p = at + 2;
  while (p < reply.size() && reply[p] == ' ') ++p;
  if (reply.substr(p, 2) != "SN") return false;
  p += 2;
  while (p < reply.size() && reply[p] == ' ') ++p;
  from = p;
  while (p < reply.size() && std::isdigit(static_cast<unsigned char>(reply[p]))) ++p;
  end = p;
  return end > from;
}

}  // namespace

std::optional<uint32_t> WakeUpReplySerial(std::string_view reply) {
  size_t from = 0, end = 0;
  // The number is whole once its line ends.
  if (!WakeUpNumber(reply, from, end) || end >= reply.size() || (reply[end] != '\r' && reply[end] != '\n'))
    return std::nullopt;
  if (end - from > 5) return std::nullopt;
  const unsigned long value = std::stoul(std::string(reply.substr(from, end - from)));
  if (value > 65535) return std::nullopt;
  return static_cast<uint32_t>(value);
}

bool WakeUpReplyComplete(const std::string& reply) {
  size_t from = 0, end = 0;
  return WakeUpNumber(reply, from, end) && end < reply.size() && (reply[end] == '\r' || reply[end] == '\n');
}

EndTest BinaryRecordEnd(int32_t length) {
  return [length](const std::string& reply) { return BinaryRecordComplete(reply, length); };
}

void Exchange::Drain(std::string& reply) {
  ReadRule rule;
  rule.replace = true;
  Read(reply, rule);
}

Exchange::Dump Exchange::DumpQuery(const std::string& command, const std::string& address, int bytesWanted,
                                   std::string& reply) {
  Dump dump;
  for (int attempts = 0;;) {
    SendLine(command);
    reply.clear();
    Read(reply);
    const size_t echo = reply.find(command);
    if (echo != std::string::npos) {
      const size_t cut = echo + command.size() + 1;
      if (cut > reply.size()) {
        dump.outcome = Dump::Outcome::Unreadable;
        return dump;
      }
      reply.erase(0, cut);
    }
    const size_t at = reply.find(address);
    if (at != std::string::npos && reply.find('?') == std::string::npos) {
      for (int b = 0; b < bytesWanted && b < 3; ++b) {
        const size_t pos = at + 6 + 3 * static_cast<size_t>(b);
        std::string field = pos < reply.size() ? reply.substr(pos, 2) : std::string();
        field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
        const bool hex = !field.empty() && std::all_of(field.begin(), field.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c));
        });
        dump.bytes[static_cast<size_t>(b)] = hex ? std::stoi(field, nullptr, 16) : -1;
      }
      dump.outcome = Dump::Outcome::Value;
      return dump;
    }
    ++attempts;
    Drain(reply);
    if (attempts == 3) return dump;
  }
}

std::optional<std::string> Exchange::VersionQuery(std::string& reply) {
  for (int attempts = 0;;) {
    SendLine("V#");
    reply.clear();
    Read(reply);
    const size_t at = reply.find("V#");
    if (at != std::string::npos && reply.find('?') == std::string::npos)
      return at + 3 < reply.size() ? reply.substr(at + 3, 4) : std::string();
    ++attempts;
    Drain(reply);
    if (attempts == 3) return std::nullopt;
  }
}

}  // namespace quorvane::instrument
