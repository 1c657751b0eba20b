#pragma once
// Zestrel's settings as its store holds them, read once at start. A number
// reads as typed, with '.' or ',' ("0.5", "0,5"); a key never written, or
// one whose text is no number, yields its default (none is left at 0 for
// want of a number). The optional fields are always set.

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

// The settings a call reads, from what is stored.
ReceiveSettings ToReceiveSettings(const StoredSettings& stored);

// Where Zestrel keeps its store and its data.
QString DefaultStorePath();

}  // namespace quorvane::companion
