#include "shell/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

#include "common/NumberText.h"
#include "platform/files/WholeFile.h"

namespace quorvane::shell {

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {
  // A file that is no settings file would be neither read nor ever written
  // again: the store could save nothing. (The file is read at the first
  // look at its keys, and its status known from then on.)
  settings_->allKeys();
  if (settings_->status() == QSettings::FormatError && QFileInfo(iniPath).isFile()) SetAsideDamagedFile();
}

void SettingsStore::SetAsideDamagedFile() {
  SettingsDamage damage;
  damage.path = settings_->fileName();
  settings_.reset();
  QFile file(damage.path);
  // Never over an earlier damaged file.
  constexpr int kNames = 100;
  for (int n = 1; n <= kNames && damage.keptAs.isEmpty(); ++n) {
    const QString name = damage.path + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
    const QFileInfo taken(name);
    if (taken.exists() || taken.isSymLink()) continue;
    if (!file.rename(name)) {
      damage.detail = file.errorString();
      break;
    }
    damage.keptAs = name;
  }
  if (damage.keptAs.isEmpty() && damage.detail.isEmpty())
    damage.detail = QStringLiteral("%1.damaged to %1.damaged-%2 are taken").arg(damage.path).arg(kNames);
  settings_ = std::make_unique<QSettings>(damage.path, QSettings::IniFormat);
  // Still there: whatever could be picked out of it is not used.
  if (damage.keptAs.isEmpty()) settings_->clear();
  damage_ = std::move(damage);
}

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
  WriteSoon();
}

// The keys saved by one command are written together once it has ended,
// and whether they reached the file is known then.
void SettingsStore::WriteSoon() {
  if (writePending_ || !QCoreApplication::instance()) return;
  writePending_ = true;
  QTimer::singleShot(0, settings_.get(), [this] {
    writePending_ = false;
    Flush();
  });
}

bool SettingsStore::Flush() {
  settings_->sync();
  if (settings_->status() != QSettings::NoError) {
    // The store keeps its earlier file whole; the reason is read off the
    // file's folder and disk.
    failure_ = platform::DiagnoseWrite(settings_->fileName(), 0);
  }
  CheckWritten();
  return settings_->status() == QSettings::NoError;
}

void SettingsStore::CheckWritten() {
  if (settings_->status() == QSettings::NoError || failureTold_ || !onWriteFailed) return;
  failureTold_ = true;
  SettingsWriteFailure failure;
  failure.path = settings_->fileName();
  const QFileInfo file(failure.path);
  const QFileInfo folder(file.absolutePath());
  if (file.exists() && !file.isWritable()) {
    failure.cause = SettingsWriteFailure::Cause::ReadOnly;
  } else if (folder.isDir() && !folder.isWritable()) {
    failure.cause = SettingsWriteFailure::Cause::FolderNotWritable;
    failure.folder = folder.absoluteFilePath();
  } else {
    // What the system says when the file is written the way the store
    // writes it (a full disk, a file system mounted read-only, a folder that
    // cannot be made...).
    QSaveFile probe(failure.path);
    failure.detail = probe.open(QIODevice::WriteOnly) && probe.write("\n") == 1 && probe.flush()
                         ? QString()
                         : probe.errorString();
    probe.cancelWriting();
    // A plain cause (a full disk, a disk that failed...) says more than the
    // system's words.
    const WriteFailure diagnosed = platform::DiagnoseWrite(failure.path, 0, failure.detail);
    if (diagnosed.cause != WriteCause::Unknown) {
      QString cause = QString::fromStdString(WriteCauseText(FailureTexts(), diagnosed)).trimmed();
      if (cause.endsWith(QLatin1Char('.'))) cause.chop(1);
      if (!cause.isEmpty()) cause[0] = cause[0].toLower();
      failure.detail = cause;
    }
    if (failure.detail.isEmpty()) failure.detail = QStringLiteral("access error");
  }
  onWriteFailed(failure);
}

SettingsWriteMessage SettingsWriteFailureMessage(const SettingsWriteFailure& failure,
                                                 const std::function<QString(int)>& text) {
  const QString file = QDir::toNativeSeparators(failure.path);
  switch (failure.cause) {
    case SettingsWriteFailure::Cause::ReadOnly:
      return {kTextSettingsReadOnly, text(kTextSettingsReadOnly).arg(file)};
    case SettingsWriteFailure::Cause::FolderNotWritable:
      return {kTextSettingsFolderLocked,
              text(kTextSettingsFolderLocked).arg(file, QDir::toNativeSeparators(failure.folder))};
    case SettingsWriteFailure::Cause::Other:
      break;
  }
  return {kTextSettingsNotWritten, text(kTextSettingsNotWritten).arg(file, failure.detail)};
}

SettingsWriteMessage SettingsDamageMessage(const SettingsDamage& damage, const std::function<QString(int)>& text) {
  const QString file = QDir::toNativeSeparators(damage.path);
  if (damage.keptAs.isEmpty())
    return {kTextSettingsDamagedNotMoved, text(kTextSettingsDamagedNotMoved).arg(file, damage.detail)};
  return {kTextSettingsDamaged, text(kTextSettingsDamaged).arg(file, QDir::toNativeSeparators(damage.keptAs))};
}

QString SettingsStore::Path() const { return settings_->fileName(); }

QString NumberText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<long long>(value));
  // The shortest text that reads back as the same single or double value.
  std::string text;
  for (int digits = 7; digits <= 17; ++digits) {
    text = GeneralNumber(value, digits);
    const double back = NumberFromText(text).value_or(0.0);
    if (back == value || static_cast<float>(back) == static_cast<float>(value)) break;
  }
  return QString::fromStdString(text);
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<double> ParseNumber(const QString& text) {
  return TypedNumber(text.trimmed().toStdString());
}

std::optional<bool> ParseBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare("True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare("False", Qt::CaseInsensitive) == 0) return false;
  if (auto n = ParseNumber(t)) return *n != 0.0;
  return std::nullopt;
}

}  // namespace quorvane::shell
