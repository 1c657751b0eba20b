/*
 * Dials through a modem and turns what it sends back into result codes. Dial checks its input,
 * sets up the line, clears the watcher and sends the modem string and the number; AwaitAnswer must
 * follow it, since it relies on the flag Dial leaves about a modem string reply still due.
 * Received text goes through ModemReplyWatcher, which cuts it into lines and matches each one
 * against a fixed table. HangUp takes the modem back to commands and ends the call.
 */
#include "instrument/ModemLine.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvane::instrument {
namespace {

constexpr std::array<std::pair<ModemResult, std::string_view>, 8> kResults = {{
    {ModemResult::Ok, "OK"},
    {ModemResult::Connect, "CONNECT"},
    {ModemResult::Ring, "RING"},
    {ModemResult::NoCarrier, "NO CARRIER"},
    {ModemResult::Error, "ERROR"},
    {ModemResult::NoDialtone, "NO DIALTONE"},
    {ModemResult::Busy, "BUSY"},
    {ModemResult::NoAnswer, "NO ANSWER"},
}};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Control characters such as CR fail, so a checked text cannot end its command line early; an
// empty text passes.
bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

ModemResult ModemResultOf(std::string_view line) {
  line = Trimmed(line);
  // CONNECT may carry a speed, so "CONNECT 9600" matches while "CONNECTED" does not; the other
  // results must match the whole line.
  if (line.rfind("CONNECT", 0) == 0 && (line.size() == 7 || line[7] == ' ')) return ModemResult::Connect;
  for (const auto& [result, text] : kResults)
    if (line == text) return result;
  return ModemResult::None;
}

std::string_view ModemResultText(ModemResult result) {
  for (const auto& [r, text] : kResults)
    if (r == result) return text;
  return {};
}

// An unfinished line stays in partial_ between calls: "NO CAR" gives nothing, and a later "RIER\r"
// completes NoCarrier. The LF of a CR LF pair ends an empty line, which yields no result.
std::vector<ModemResult> ModemReplyWatcher::Feed(std::string_view chunk) {
  std::vector<ModemResult> results;
  for (char c : chunk) {
    if (c != '\r' && c != '\n') {
      partial_ += c;
      continue;
    }
    const ModemResult result = ModemResultOf(partial_);
    if (result == ModemResult::Connect) {
      // Trimming first makes the 7 characters cut off exactly the word CONNECT. "CONNECT 9600/ARQ"
      // leaves "9600", a bare CONNECT an empty speed.
      const std::string_view rest = Trimmed(std::string_view(partial_)).substr(7);
      std::string speed;
      for (char d : Trimmed(rest)) {
        if (!std::isdigit(static_cast<unsigned char>(d))) break;
        speed += d;
      }
      connectSpeed_ = speed;
    }
    if (result != ModemResult::None) results.push_back(result);
    partial_.clear();
  }
  return results;
}

void ModemReplyWatcher::Reset() {
  partial_.clear();
  connectSpeed_.clear();
}

bool ValidDialNumber(std::string_view number) {
  return std::all_of(number.begin(), number.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ||
           std::string_view(" +*#,;()-/.WPTwpt").find(c) != std::string_view::npos;
  });
}

bool ValidModemString(std::string_view text) { return Printable(text); }

bool ValidModemReceiveString(std::string_view text) { return text.size() <= kModemReceiveStringMax && Printable(text); }

bool ModemLine::Send(std::string_view text) {
  if (line_.Write(text)) return true;
  ErrorText = line_.ErrorText();
  return false;
}

bool ModemLine::Dial(const DialRequest& request, std::string& capture) {
  ErrorText.clear();
  if (!ValidModemString(request.modemString)) {
    ErrorText = "The modem string may hold printable ASCII characters only.  Nothing was dialled.";
    return false;
  }
  if (!ValidDialNumber(request.number)) {
    ErrorText =
        "A telephone number may hold digits, blanks, the signs + * # , ; ( ) - / . and the letters W, P and T "
        "only.  Nothing was dialled.";
    return false;
  }
  // A baud rate of 0 means no fixed speed, so 38400 is used for dialling.
  if (!line_.SetSpeed(request.baudRate != 0 ? request.baudRate : 38400)) {
    ErrorText = line_.ErrorText();
    return false;
  }
  line_.SetDtr(request.dtr);
  line_.SetRts(true);
  line_.SetNotification(true);
  watcher.Reset();
  replies.clear();

  const std::string init = request.modemString + "\r\n";
  if (!Send(init)) return false;
  capture += init;
  // With an empty modem string no reply is expected, so a first ERROR already counts as the
  // dial's.
  initReplyDue_ = !request.modemString.empty();
  WaitMoreThan(clock_, timings.dialPause, yield);
  const std::string dial = "ATDT" + request.number + "\r\n";
  if (!Send(dial)) return false;
  capture += dial;
  return true;
}

// Replies "ERROR", "RING", "BUSY" to a modem string and dial return Busy: the first ERROR is used
// up by the modem string, and the ring is skipped.
ModemResult ModemLine::AwaitAnswer() {
  const auto start = clock_.Now();
  for (;;) {
    if (line_.BytesWaiting() > 0) {
      const std::string chunk = line_.TakeAll();
      replies += chunk;
      for (ModemResult result : watcher.Feed(chunk)) {
        // The modem string's own answer; a ring is not the dial's.
        if (result == ModemResult::Ok) {
          initReplyDue_ = false;
        } else if (result == ModemResult::Error && initReplyDue_) {
          // The modem string was refused; the dial's own result follows.
          initReplyDue_ = false;
        } else if (result != ModemResult::Ring) {
          return result;
        }
      }
    }
    // Tested after the input is handled, so a result already waiting when the limit passes still
    // counts.
    if (clock_.Now() - start > timings.answerLimit) return ModemResult::None;
    line_.WaitForData(5);
  }
}

bool ModemLine::HangUp(bool dtrSetting) {
  ErrorText.clear();
  line_.SetDtr(!dtrSetting);
  line_.SetRts(false);
  if (!Send("+++")) return false;
  // The modem takes "+++" as its escape only with silence around it, so nothing may be sent during
  // this wait.
  WaitMoreThan(clock_, timings.guard);
  if (!Send("+++")) return false;
  WaitMoreThan(clock_, timings.guard);
  if (!Send("ATH0\r")) return false;
  line_.DiscardInput();
  return true;
}

}  // namespace quorvane::instrument
