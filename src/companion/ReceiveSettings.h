#pragma once
// Zestrel's own settings, read once at start from its settings store (the
// program name "Zestrel", sections "Zestrel" and "Auto SMS") and written key
// by key as the Communications page changes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::companion {

struct ReceiveSettings {
  int16_t BaudRateIndex = 2;    // 0..5: 38400, 19200, 9600, 4800, 2400, 1200
  int16_t CommPort = 0;         // COM port number
  float CommDelay = 1.0f;       // seconds of silence that end a reply
  std::string FileName;         // the "File Name" last shown on the Setup page
  std::string ReceiveString;    // the modem's receive initialisation string
  std::string SmsString;        // what starts an SMS, before the phone number
  int16_t SmsDelay = 20;        // seconds to wait for the modem's answer to it
};

// The store's program name, sections and keys.
inline constexpr const char* kStoreProgram = "Zestrel";
inline constexpr const char* kSectionZestrel = "Zestrel";
inline constexpr const char* kSectionSms = "Auto SMS";
inline constexpr const char* kKeyUnits = "Units";
inline constexpr const char* kKeyBaudRate = "BaudRate";
inline constexpr const char* kKeyCommPort = "CommPort";
inline constexpr const char* kKeyCommDelay = "CommDelay";
inline constexpr const char* kKeyFileName = "FileName";
inline constexpr const char* kKeyReceiveString = "ReceiveString";
inline constexpr const char* kKeySmsString = "SMSString";
inline constexpr const char* kKeySmsDelay = "Delay";
// Not shown in the window: the serial device that stands for the COM port
// (a USB adapter, a pseudo-terminal); empty maps COM n to /dev/ttyS(n-1).
inline constexpr const char* kKeyPortDevice = "PortDevice";

// The line speed of a line-speed option index, or none outside 0..5.
std::optional<int32_t> LineSpeedOfIndex(int index);
// The line settings text of an option index ("9600,N,8,1"), or "" outside 0..5.
std::string LineSettingsText(int index);

}  // namespace quorvane::companion
