#pragma once
// The per-user settings store: text values addressed by section and key,
// kept in one INI file per program.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <memory>

#include "common/WriteFailure.h"

class QSettings;
class QVariant;

namespace quorvane::shell {

// Why the settings file could not be written.
struct SettingsWriteFailure {
  enum class Cause { ReadOnly, FolderNotWritable, Other };
  QString path;    // the settings file
  Cause cause = Cause::Other;
  QString folder;  // its folder (FolderNotWritable)
  QString detail;  // the system's reason (Other)
};

// A settings file that could not be read (not a settings file: random
// bytes, another file's text), set aside when the store opened it, or
// before the store wrote it when it became so while the program ran.
struct SettingsDamage {
  QString path;    // the settings file
  QString keptAs;  // the name it is kept under now; empty when it could not be moved
  QString detail;  // why it could not be moved
  bool duringRun = false;  // it was found before a save, not at the start
};

class SettingsStore {
 public:
  // The store kept in `iniPath`. Nothing is written until a key is saved.
  // A file there that cannot be read as settings is kept under the name
  // `iniPath` + ".damaged" (".damaged-2", ... when that is taken), and the
  // store starts with no keys, saved to a new file from then on; see
  // Damage(). An empty file simply holds no keys.
  explicit SettingsStore(const QString& iniPath);
  ~SettingsStore();

  // Where a program keeps its store: the user's configuration folder,
  // "Quorvane/<program>.ini".
  static QString DefaultPath(const QString& programName);

  // The stored text of a key, or `defaultText` when the key is missing. A
  // value is its whole text, quoted in the file or not, whatever it holds
  // ("0,75", "Quarry A, north wall").
  QString GetSetting(const QString& section, const QString& key, const QString& defaultText) const;
  // Stores one key at once: the value holds from now on, and reaches the
  // file when the program next waits for input (or at Flush, or when the
  // store goes), with the other keys saved meanwhile.
  void SaveSetting(const QString& section, const QString& key, const QString& value);
  // Writes pending values to the file; false when they did not reach it
  // (the earlier file stays as it was), with the cause in FlushFailure;
  // true when they did, or when none were pending. A read-only file
  // (ReadOnlyFile) is not written. A file that someone else changed since
  // the store last read or wrote it is read again as it is and keeps their
  // keys; one that can no longer be read is first set aside as at the start
  // (see onDamaged), and the file written then holds every value in force.
  // When it cannot be set aside it is left as it is, and nothing is written.
  bool Flush();
  const WriteFailure& FlushFailure() const { return failure_; }
  // The damaged file the store set aside when it opened, if any; the
  // program says so at start (SettingsDamageMessage).
  const std::optional<SettingsDamage>& Damage() const { return damage_; }
  // Whether a failure to write has already been told (see onWriteFailed).
  bool FailureTold() const { return failureTold_; }
  QString Path() const;

  // Called after every save, in order; tests watch the order of writes.
  std::function<void(const QString& section, const QString& key, const QString& value)> onSave;
  // Called once, the first time the file cannot be written (a read-only
  // file, a folder without permission, a full disk): the values saved keep
  // holding until the program ends, but are lost then. Later failures say
  // nothing more; a failure while nobody listens is told to the first
  // listener at the next save.
  std::function<void(const SettingsWriteFailure& failure)> onWriteFailed;
  // Called once for each settings file found unreadable before a save and
  // set aside (or that could not be set aside); one found while nobody
  // listens is told to the first listener at the next save.
  std::function<void(const SettingsDamage& damage)> onDamaged;

 private:
  // The state of a file on the disk: whether there is one, and which.
  struct FileState {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedNs = 0;
    bool operator==(const FileState&) const = default;
  };
  FileState StateOnDisk() const;
  void WriteSoon();
  void CheckWritten(bool written);
  // Before a save: a file changed since the store last saw it and no longer
  // readable is set aside, and every value in force is kept to be written.
  // False when it could not be set aside.
  bool SetAsideIfDamaged();
  void TellDamage();
  QByteArray FileBytes() const;
  static QString TextAsWritten(const QByteArray& file, const QString& name, const QVariant& list);
  void KeepListsAsText();
  // Keeps the INI reader from reading or writing the file on its own.
  struct QuietFilter : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override;
  };
  void Open(const QString& iniPath);
  void StartFrom(const QString& iniPath);
  // Moves the file `path` to the first free name of its ".damaged" names.
  static SettingsDamage KeepAside(const QString& path);

  QuietFilter quiet_;
  std::unique_ptr<QSettings> settings_;
  std::optional<SettingsDamage> damage_;
  bool writePending_ = false;
  bool failureTold_ = false;
  // Values saved that have not reached the file, by "section/key".
  QMap<QString, QString> unsaved_;
  // A damaged file found at the start that could not be set aside: none of
  // it is used, and it is never written over.
  bool fileUnused_ = false;
  bool closing_ = false;
  // The file as the store last read or wrote it; nothing when the store
  // does not know it to be readable.
  std::optional<FileState> known_;
  bool damageUntold_ = false;
  WriteFailure failure_;
};

// The message of a settings file that cannot be written, in the program's
// texts (`text` gives a text by its number): 4430 read-only, 4431 a folder
// without permission, 4432 another cause with the system's reason.
struct SettingsWriteMessage {
  int number = 0;
  QString text;
};
SettingsWriteMessage SettingsWriteFailureMessage(const SettingsWriteFailure& failure,
                                                 const std::function<QString(int)>& text);

// The message of a damaged settings file set aside at start: 4720 kept
// under another name, 4721 not moved with the system's reason; found
// unreadable before a save during the run: 4722 kept under another name,
// 4723 not moved.
SettingsWriteMessage SettingsDamageMessage(const SettingsDamage& damage, const std::function<QString(int)>& text);

enum SettingsStoreText : int {
  kTextSettingsReadOnly = 4430,        // %1 the file
  kTextSettingsFolderLocked = 4431,    // %1 the file, %2 its folder
  kTextSettingsNotWritten = 4432,      // %1 the file, %2 the system's reason
  kTextSettingsDamaged = 4720,         // %1 the file, %2 the name it is kept under
  kTextSettingsDamagedNotMoved = 4721, // %1 the file, %2 the system's reason
  kTextSettingsChangedDamaged = 4722,  // %1 the file, %2 the name it is kept under
  kTextSettingsChangedNotMoved = 4723, // %1 the file, %2 the system's reason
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
