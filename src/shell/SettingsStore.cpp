#include "shell/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>

#include "platform/files/WholeFile.h"

namespace quorvane::shell {

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultPath(const QString& programName) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath("Quorvane/" + programName + ".ini");
}

QString SettingsStore::GetSetting(const QString& section, const QString& key, const QString& defaultText) const {
  const QVariant v = settings_->value(section + "/" + key);
  return v.isValid() ? v.toString() : defaultText;
}

void SettingsStore::SaveSetting(const QString& section, const QString& key, const QString& value) {
  settings_->setValue(section + "/" + key, value);
  if (onSave) onSave(section, key, value);
}

bool SettingsStore::Flush() {
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return true;
  // The store keeps its earlier file whole; the reason is read off the
  // file's folder and disk.
  failure_ = platform::DiagnoseWrite(settings_->fileName(), 0);
  return false;
}

QString SettingsStore::Path() const { return settings_->fileName(); }

QString NumberText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<long long>(value));
  // The shortest text that reads back as the same single or double value.
  char buf[64];
  for (int digits = 7; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    if (std::strtod(buf, nullptr) == value || static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(value))
      break;
  }
  return QString::fromLatin1(buf);
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<double> ParseNumber(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.count(',') == 1 && !t.contains('.')) t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<bool> ParseBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare("True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare("False", Qt::CaseInsensitive) == 0) return false;
  if (auto n = ParseNumber(t)) return *n != 0.0;
  return std::nullopt;
}

}  // namespace quorvane::shell
