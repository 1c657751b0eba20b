#pragma once
// The per-user settings store: text values addressed by section and key,
// kept in one INI file per program.

#include <QString>
#include <functional>
#include <optional>
#include <memory>

#include "common/WriteFailure.h"

class QSettings;

namespace quorvane::shell {

class SettingsStore {
 public:
  // The store kept in `iniPath`. Nothing is written until a key is saved.
  explicit SettingsStore(const QString& iniPath);
  ~SettingsStore();

  // Where a program keeps its store: the user's configuration folder,
  // "Quorvane/<program>.ini".
  static QString DefaultPath(const QString& programName);

  // The stored text of a key, or `defaultText` when the key is missing.
  QString GetSetting(const QString& section, const QString& key, const QString& defaultText) const;
  // Stores one key at once.
  void SaveSetting(const QString& section, const QString& key, const QString& value);
  // Writes pending values to the file; false when the file cannot be
  // written (the earlier file stays as it was), with the cause in
  // FlushFailure.
  bool Flush();
  const WriteFailure& FlushFailure() const { return failure_; }
  QString Path() const;

  // Called after every save, in order; tests watch the order of writes.
  std::function<void(const QString& section, const QString& key, const QString& value)> onSave;

 private:
  std::unique_ptr<QSettings> settings_;
  WriteFailure failure_;
};

// How values become text in the store: numbers with '.' as the decimal
// separator, no thousands separators, no exponent for ordinary values;
// Boolean values as True and False.
QString NumberText(double value);
QString BoolText(bool value);

// Reading back: a number written with '.' or ',' as its separator; nullopt
// when the text is not a number.
std::optional<double> ParseNumber(const QString& text);
// True, False (any letter case) or a number, non-zero meaning True.
std::optional<bool> ParseBool(const QString& text);

}  // namespace quorvane::shell
