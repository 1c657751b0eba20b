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
  try {
    return RoundI(*v);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

StoredSettings ReadStoredSettings(const shell::SettingsStore& store) {
  StoredSettings s;
  s.units = Whole16(Get(store, kSectionZestrel, kKeyUnits, QStringLiteral("0")));
  s.baudRate = Whole16(Get(store, kSectionZestrel, kKeyBaudRate, QStringLiteral("2")));
  s.commPort = Whole16(Get(store, kSectionZestrel, kKeyCommPort, QStringLiteral("0")));
  if (const auto d = shell::ParseNumber(Get(store, kSectionZestrel, kKeyCommDelay, QStringLiteral("1"))))
    s.commDelay = static_cast<double>(static_cast<float>(*d));
  s.fileName = Get(store, kSectionZestrel, kKeyFileName, QString());
  s.receiveString = Get(store, kSectionZestrel, kKeyReceiveString, QString());
  s.smsString = Get(store, kSectionSms, kKeySmsString, QString());
  s.smsDelay = Whole16(Get(store, kSectionSms, kKeySmsDelay, QStringLiteral("20")));
  s.portDevice = Get(store, kSectionZestrel, kKeyPortDevice, QString());
  return s;
}

ReceiveSettings ToReceiveSettings(const StoredSettings& s) {
  ReceiveSettings r;
  r.BaudRateIndex = static_cast<int16_t>(s.baudRate.value_or(0));
  r.CommPort = static_cast<int16_t>(s.commPort.value_or(0));
  r.CommDelay = static_cast<float>(s.commDelay.value_or(0.0));
  r.FileName = s.fileName.toStdString();
  r.ReceiveString = s.receiveString.toStdString();
  r.SmsString = s.smsString.toStdString();
  r.SmsDelay = static_cast<int16_t>(s.smsDelay.value_or(0));
  return r;
}

QString DefaultStorePath() { return shell::SettingsStore::DefaultPath(QString::fromLatin1(kStoreProgram)); }

}  // namespace quorvane::companion
