// The telephone parameters a unit uses to call in with its records.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/NumberText.h"
#include "common/TextUtil.h"
#include "instrument/Link.h"
#include "instrument/LinkInternal.h"

namespace quorvane::instrument {
using namespace detail;

namespace {

constexpr int kTextNotSupported = 658;
const char* const kQueries[] = {"T1", "T2", "T3", "PC", "RC", "SC", "FR", "DR"};

// A delay as the unit reads it: a number typed with a decimal comma ("2,5")
// goes as the number it is ("2.5"); any other text as it was typed.
std::string DelayText(const std::string& typed) {
  const std::optional<double> v = TypedNumber(Trim(typed));
  return v ? Plain(*v) : typed;
}

}  // namespace

std::string TelephoneValue(const std::string& command, const std::string& reply) {
  const size_t at = reply.find(command);
  if (at == std::string::npos) return {};
  const size_t start = at + 3;
  if (start >= reply.size()) return command == "FR" || command == "DR" ? "0" : "";
  const std::string rest = reply.substr(start);
  if (command == "RC" || command == "SC") {
    const size_t cr = rest.find('\r');
    if (cr == std::string::npos) return rest;
    std::string value = rest.substr(0, cr);
    // The unit ends the value with " OK".
    return value.size() >= 3 ? value.substr(0, value.size() - 3) : std::string();
  }
  if (command == "FR" || command == "DR") {
    std::string number;
    bool point = false;
    for (char c : rest) {
      if (c == ' ') continue;
      if (std::isdigit(static_cast<unsigned char>(c))) {
        number += c;
      } else if (c == '.' && !point) {
        point = true;
        number += c;
      } else {
        break;
      }
    }
    if (number.find_first_of("0123456789") == std::string::npos) return "0";
    return Plain(NumberFromText(number).value_or(0.0));
  }
  // A telephone number, or the number in use, is the rest of its reply
  // line less the unit's closing " OK": blanks inside it are the number's
  // own ("030 5550192"), so it is read back as the unit holds it.
  std::string value = rest.substr(0, rest.find_first_of("\r\n"));
  constexpr std::string_view kClosing = " OK";
  if (value.size() >= kClosing.size() && value.compare(value.size() - kClosing.size(), kClosing.size(), kClosing) == 0)
    value.resize(value.size() - kClosing.size());
  return value;
}

bool Link::ReadTelephoneParameters(TelephoneParameters& out) {
  Succeeded = false;
  out = TelephoneParameters{};
  telephoneUnit_.reset();
  if (!ContactForCommand()) return false;
  // Their write goes to this unit only.
  telephoneUnit_ = ContactSerial();
  try {
    line_.DiscardInput();
    SendText("^");
    IdleWait();
    SendLine("V#");
    session.ReplyText.clear();
    ReadUntilSilence();
    if (Contains(session.ReplyText, "?")) {
      // Back to recording before the message waits for the user.
      SendLine("GO");
      ui_.Message(Text(kTextNotSupported));
      return false;
    }
    ui_.Busy(true);
    IdleWait();
    std::string* fields[] = {&out.PhoneNumber[0], &out.PhoneNumber[1], &out.PhoneNumber[2], &out.InUse,
                             &out.ReceiveString, &out.SendString, &out.DialDelay, &out.ReDialDelay};
    for (size_t i = 0; i < std::size(kQueries); ++i) {
      SendLine(kQueries[i]);
      session.ReplyText.clear();
      ReadUntilSilence();
      *fields[i] = TelephoneValue(kQueries[i], session.ReplyText);
    }
    SendLine("GO");
    ui_.Busy(false);
    Succeeded = true;
    return true;
  } catch (const PortFailure& failure) {
    ui_.Busy(false);
    ui_.Message(failure.text);
    return false;
  }
}

void Link::WriteTelephoneParameters(const TelephoneParameters& values, int inUse) {
  Succeeded = false;
  const std::string* texts[] = {&values.PhoneNumber[0], &values.PhoneNumber[1], &values.PhoneNumber[2],
                                &values.ReceiveString, &values.SendString, &values.DialDelay, &values.ReDialDelay};
  for (const std::string* text : texts) {
    if (!SafeLineText(*text)) {
      ui_.Message("A telephone number, modem string or delay may not hold line ends, control characters or \"^\".  "
                  "Nothing was sent.");
      return;
    }
  }
  const auto twice = std::chrono::milliseconds(static_cast<long long>(2000.0 * settings.ComDelay));
  // The unit whose parameters were read; the line is watched for the end of
  // the call from the contact on.
  const std::optional<uint32_t> named = telephoneUnit_ ? telephoneUnit_ : UnitNamed();
  const CallWatch::Armed watched(watch_);
  std::vector<uint32_t> unit;
  if (named) unit.push_back(*named);
  bool wrote = false;
  try {
    uint32_t serial = 0;
    if (!ContactUnit(named, &serial)) return;
    unit = {serial};
    ui_.Busy(true);
    SendText("^");
    Ex().WatchedWait(std::chrono::duration<double>(settings.ComDelay));
    const std::pair<const char*, const std::string*> writes[] = {{"R1", &values.PhoneNumber[0]},
                                                                 {"R2", &values.PhoneNumber[1]},
                                                                 {"R3", &values.PhoneNumber[2]},
                                                                 {"RN", &values.ReceiveString},
                                                                 {"SN", &values.SendString}};
    for (const auto& [command, text] : writes) {
      SendLine(command);
      wrote = true;
      SendLine(*text);
      Ex().WatchedWait(twice);
    }
    if (inUse >= 0 && inUse <= 2) SendLine(std::to_string(inUse + 1) + " PS");
    Ex().WatchedWait(twice);
    line_.DiscardInput();
    SendLine("FN");
    ModeFlag.clear();
    const auto sent = clock_.Now();
    while (!Elapsed(sent, twice)) {
      if (line_.BytesWaiting() > 0) ModeFlag += line_.TakeAll();
      line_.WaitForData(5);
    }
    if (line_.BytesWaiting() > 0) ModeFlag += line_.TakeAll();
    if (const LineLoss loss = line_.Loss(); loss != LineLoss::None) throw LineLost{loss};
    if (!Contains(ModeFlag, "?")) {
      SendLine(DelayText(values.DialDelay));
      Ex().WatchedWait(twice);
      SendLine("DN");
      SendLine(DelayText(values.ReDialDelay));
    }
    Ex().WatchedWait(twice);
    SendLine("GO");
    ui_.Busy(false);
    Succeeded = true;
  } catch (const PortFailure& failure) {
    ui_.Busy(false);
    ui_.Message(failure.text);
  } catch (const LineLost& lost) {
    WriteLost(lost, unit, wrote);
  }
}

}  // namespace quorvane::instrument
