/*
 * Turns the texts of the settings store into typed settings, and those into the ReceiveSettings
 * used for receiving. A missing or unreadable number falls back to its default instead of failing,
 * so reading reports no errors.
 */
#include "companion/StoredSettings.h"

#include <cmath>

#include "common/NumberFormat.h"

namespace quorvane::companion {
namespace {

QString Get(const shell::SettingsStore& store, const char* section, const char* key, const QString& fallback) {
  return store.GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), fallback);
}

// A 16-bit whole number, as a stored text converts into one (halves to
// even); none when it is not a number or does not fit.
std::optional<int> Whole16(const QString& text) {
  const auto v = shell::ParseNumber(text);
  if (!v) return std::nullopt;
  // RoundI signals a value that does not fit by throwing; "40000" ends up as none.
  try {
    return RoundI(*v);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The fallback serves twice: as the text for a missing key and as the value for an unusable one.
// Only the 16-bit range is checked, so a baud rate index of 9 passes through, and LineSpeedOfIndex
// then gives none.
StoredSettings ReadStoredSettings(const shell::SettingsStore& store) {
  const ReceiveSettings defaults;
  StoredSettings s;
  auto whole = [&store](const char* section, const char* key, int fallback) {
    return Whole16(Get(store, section, key, QString::number(fallback))).value_or(fallback);
  };
  s.units = whole(kSectionZestrel, kKeyUnits, 0);
  s.baudRate = whole(kSectionZestrel, kKeyBaudRate, defaults.BaudRateIndex);
  s.commPort = whole(kSectionZestrel, kKeyCommPort, defaults.CommPort);
  const auto delay = shell::ParseNumber(Get(store, kSectionZestrel, kKeyCommDelay, QStringLiteral("1")));
  s.commDelay = static_cast<double>(delay ? static_cast<float>(*delay) : defaults.CommDelay);
  s.fileName = Get(store, kSectionZestrel, kKeyFileName, QString());
  s.receiveString = Get(store, kSectionZestrel, kKeyReceiveString, QString());
  s.smsString = Get(store, kSectionSms, kKeySmsString, QString());
  s.smsDelay = whole(kSectionSms, kKeySmsDelay, defaults.SmsDelay);
  s.portDevice = Get(store, kSectionZestrel, kKeyPortDevice, QString());
  return s;
}

// An empty optional keeps the default already in `r`. The casts do not check the range, so whole
// numbers from elsewhere than ReadStoredSettings must already fit 16 bits.
ReceiveSettings ToReceiveSettings(const StoredSettings& s) {
  ReceiveSettings r;
  r.BaudRateIndex = static_cast<int16_t>(s.baudRate.value_or(r.BaudRateIndex));
  r.CommPort = static_cast<int16_t>(s.commPort.value_or(r.CommPort));
  r.CommDelay = static_cast<float>(s.commDelay.value_or(r.CommDelay));
  r.FileName = s.fileName.toStdString();
  r.ReceiveString = s.receiveString.toStdString();
  r.SmsString = s.smsString.toStdString();
  r.SmsDelay = static_cast<int16_t>(s.smsDelay.value_or(r.SmsDelay));
  return r;
}

QString DefaultStorePath() { return shell::SettingsStore::DefaultPath(QString::fromLatin1(kStoreProgram)); }

}  // namespace quorvane::companion
