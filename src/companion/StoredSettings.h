#pragma once
// Zestrel's settings as its store holds them, read once at start. A value
// that cannot be converted is left out (its variable keeps its start value,
// 0 or empty); a key never written yields its default.

#include <QString>
#include <optional>

#include "companion/ReceiveSettings.h"
#include "shell/SettingsStore.h"

namespace quorvane::companion {

struct StoredSettings {
  std::optional<int> units;      // "Units", default 0
  std::optional<int> baudRate;   // "BaudRate", default 2
  std::optional<int> commPort;   // "CommPort", default 0
  std::optional<double> commDelay;  // "CommDelay", default 1
  QString fileName, receiveString, smsString;
  std::optional<int> smsDelay;   // "Auto SMS"/"Delay", default 20
  QString portDevice;            // "PortDevice": the device standing for the COM port
};

StoredSettings ReadStoredSettings(const shell::SettingsStore& store);

// The settings a call reads, from what is stored (start values where a value
// was left out).
ReceiveSettings ToReceiveSettings(const StoredSettings& stored);

// Where Zestrel keeps its store and its data.
QString DefaultStorePath();

}  // namespace quorvane::companion
