// The modem receive string: the text the unit's own modem is initialised
// with to answer calls, kept in the unit's EEPROM. B700 holds 19
// (hexadecimal), the characters follow from B701 on, and FF fills the rest
// of the area up to B737.

#include <cstdio>

#include "instrument/Link.h"
#include "instrument/LinkInternal.h"
#include "instrument/ModemLine.h"

namespace quorvane::instrument {
using namespace detail;

void Link::WriteModemReceiveString(const std::string& text) {
  Succeeded = false;
  if (!ValidModemReceiveString(text)) {
    ui_.Message(
        "The modem receive string may hold at most 55 printable ASCII characters (letters, digits, "
        "blanks and signs).  Nothing was written.");
    return;
  }
  // The unit the contact before it reached; the line is watched for the end
  // of the call, so a write the line cuts is never reported done.
  std::vector<uint32_t> unit;
  if (const std::optional<uint32_t> serial = ContactSerial()) unit.push_back(*serial);
  const CallWatch::Armed watched(watch_);
  bool wrote = false;
  try {
    ui_.Busy(true);
    line_.SetNotification(false);
    Append("Writing modem receive string - please wait.");
    const std::chrono::duration<double> idle(settings.ComDelay);
    Ex().LookAtLine();
    SendText("^");
    Ex().WatchedWait(idle);
    SendLine("HEX");
    SendLine("19 B700 EEC! ");
    wrote = true;
    Ex().WatchedWait(std::chrono::milliseconds(250));
    // B701 to B737: the characters, then FF.
    for (size_t i = 1; i <= kModemReceiveStringMax; ++i) {
      const std::string value = i <= text.size() ? Hex(static_cast<unsigned char>(text[i - 1])) : "FF";
      char address[8];
      std::snprintf(address, sizeof address, "B7%02zX", i);
      SendLine(value + " " + address + " EEC! ");
      Ex().WatchedWait(idle);
    }
    SendLine("GO");
    Append("Modem receive string written.");
    ui_.Busy(false);
    Succeeded = true;
  } catch (const PortFailure& f) {
    ui_.Busy(false);
    ui_.Message(f.text);
  } catch (const LineLost& lost) {
    WriteLost(lost, unit, wrote);
  }
}

}  // namespace quorvane::instrument
