#include "shell/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

#include "common/NumberText.h"
#include "platform/files/WholeFile.h"

namespace quorvane::shell {
namespace {

// ---- a value's text as the file holds it --------------------------------
//
// The INI reader makes a list of a value that holds a comma outside quotes
// ("ComDelay=0,75", "Comments1=Quarry A, north wall", as a person types them
// into the file), dropping the blanks around each comma. A setting is one
// text, so such a value is read again from the file's own bytes: by the
// same rules of lines, sections, keys, quotes and escapes, but with every
// comma and the blanks beside it kept as they stand.

bool IniSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One line of the file from `pos`: a key line, a section line or a comment
// line, as far as its end (an end inside quotes or after a backslash does
// not count; a ';' outside quotes ends the line's text). False at the end
// of the data.
struct IniLine {
  qsizetype start = 0, length = 0, equals = -1;
};
bool NextIniLine(QByteArrayView data, qsizetype& pos, IniLine& line) {
  const qsizetype size = data.size();
  bool inQuotes = false;
  line.equals = -1;
  qsizetype start = pos;
  while (start < size && IniSpace(data[start])) ++start;
  qsizetype i = start;
  while (i < size) {
    const char c = data[i++];
    if (c == '=') {
      if (!inQuotes && line.equals == -1) line.equals = i - 1;
    } else if (c == '\n' || c == '\r') {
      if (i == start + 1) {
        ++start;
      } else if (!inQuotes) {
        --i;
        break;
      }
    } else if (c == '\\') {
      if (i < size) {
        const char next = data[i++];
        if (i < size) {
          const char after = data[i];
          if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
        }
      }
    } else if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == ';') {
      if (i == start + 1) {
        while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < size && IniSpace(data[i])) ++i;
        start = i;
      } else if (!inQuotes) {
        --i;
        break;
      }
    }
  }
  pos = i;
  line.start = start;
  line.length = i - start;
  return line.length > 0;
}

// A section or key name as the file writes it: "%XX" and "%UXXXX" stand
// for a character, "\" for "/".
QString IniName(QByteArrayView bytes) {
  const QString text = QString::fromUtf8(bytes);
  QString out;
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
      ++i;
      continue;
    }
    if (c != QLatin1Char('%') || i == text.size() - 1) {
      out += c;
      ++i;
      continue;
    }
    const qsizetype first = text[i + 1] == QLatin1Char('U') ? i + 2 : i + 1;
    const qsizetype digits = first == i + 2 ? 4 : 2;
    bool ok = false;
    const ushort code = first + digits <= text.size() ? QStringView(text).sliced(first, digits).toUShort(&ok, 16) : 0;
    if (!ok) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    out += QChar(code);
    i = first + digits;
  }
  return out;
}

// The bytes of the value of `name` ("section/key"), the last of them when
// the key stands more than once; none when the file does not hold it.
std::optional<QByteArray> RawIniValue(QByteArrayView data, const QString& name) {
  std::optional<QByteArray> found;
  qsizetype pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
  QString section;
  IniLine line;
  while (NextIniLine(data, pos, line)) {
    const QByteArrayView text = data.sliced(line.start, line.length);
    if (text.startsWith('[')) {
      const qsizetype close = text.indexOf(']');
      const QByteArrayView inner = (close < 0 ? text.sliced(1) : text.sliced(1, close - 1)).trimmed();
      if (inner.compare("general", Qt::CaseInsensitive) == 0)
        section.clear();
      else if (inner.compare("%general", Qt::CaseInsensitive) == 0)
        section = QString::fromLatin1(inner.sliced(1)) + QLatin1Char('/');
      else
        section = IniName(inner) + QLatin1Char('/');
      continue;
    }
    if (line.equals < 0) continue;
    qsizetype keyEnd = line.equals;
    while (keyEnd > line.start && (data[keyEnd - 1] == ' ' || data[keyEnd - 1] == '\t')) --keyEnd;
    if (section + IniName(data.sliced(line.start, keyEnd - line.start)) == name)
      found = data.sliced(line.equals + 1, line.start + line.length - line.equals - 1).toByteArray();
  }
  return found;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ChopBlanks(QString& text, qsizetype limit) {
  while (text.size() > limit && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t'))) text.chop(1);
}

// A value's bytes as one text: blanks before it dropped, and after it
// unless it is quoted; quotes removed; the escapes "\n", "\t", "\"",
// "\\", "\xHH", "\OOO"... read; a backslash before a line end joins the
// next line. A comma is kept with the blanks beside it.
QString IniValueText(QByteArrayView raw) {
  static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                         {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                         {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
  QString text;
  QByteArray plain;  // UTF-8 bytes not yet added to `text`
  auto flush = [&] {
    text += QString::fromUtf8(plain);
    plain.clear();
  };
  bool inQuotes = false, quoted = false;
  qsizetype i = 0;
  qsizetype chopLimit = 0;
  auto skipBlanks = [&] {
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  };
  skipBlanks();
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      flush();
      if (++i >= raw.size()) break;
      const char e = raw[i++];
      bool done = false;
      for (const auto& escape : kEscapes)
        if (e == escape[0]) {
          text += QLatin1Char(escape[1]);
          done = true;
          break;
        }
      if (!done && (e == 'x' || (e >= '0' && e <= '7'))) {
        const int base = e == 'x' ? 16 : 8;
        uint value = e == 'x' ? 0 : static_cast<uint>(e - '0');
        bool digits = e != 'x';
        for (; i < raw.size() && DigitValue(raw[i]) >= 0 && DigitValue(raw[i]) < base; ++i, digits = true)
          value = value * static_cast<uint>(base) + static_cast<uint>(DigitValue(raw[i]));
        if (digits) text += QChar(static_cast<char16_t>(value));
      } else if (!done && (e == '\n' || e == '\r') && i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') &&
                 raw[i] != e) {
        ++i;
      }
      chopLimit = text.size();
      continue;
    }
    if (c == '"') {
      flush();
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipBlanks();
        chopLimit = text.size();
      }
      continue;
    }
    plain += c;
    ++i;
  }
  flush();
  if (!quoted) ChopBlanks(text, chopLimit);
  // A text that starts with "@" is written "@@".
  if (text.startsWith(QLatin1String("@@"))) text.remove(0, 1);
  return text;
}

bool IsList(const QVariant& value) {
  const int type = value.metaType().id();
  return type == QMetaType::QStringList || type == QMetaType::QVariantList;
}

// Whether the INI reader refuses these bytes, as it refuses the file that
// holds them. They are read from a copy of their own: a second reader of
// the settings file itself would share the store's unsaved values, and could
// write them.
bool Unreadable(const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  const QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const QString copy = scratch.filePath(QStringLiteral("copy.ini"));
  {
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  }
  QSettings read(copy, QSettings::IniFormat);
  read.allKeys();
  return read.status() == QSettings::FormatError;
}

}  // namespace

SettingsStore::SettingsStore(const QString& iniPath) { StartFrom(iniPath); }

void SettingsStore::Open(const QString& iniPath) {
  settings_ = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
  // The file is read and written when the store says, never on the INI
  // reader's own: a file changed meanwhile is judged before it is read
  // again or written.
  settings_->installEventFilter(&quiet_);
}

bool SettingsStore::QuietFilter::eventFilter(QObject*, QEvent* event) { return event->type() == QEvent::UpdateRequest; }

void SettingsStore::StartFrom(const QString& iniPath) {
  Open(iniPath);
  // A file that is no settings file would be neither read nor ever written
  // again: the store could save nothing. (The file is read at the first
  // look at its keys, and its status known from then on.)
  settings_->allKeys();
  if (settings_->status() == QSettings::FormatError && QFileInfo(iniPath).isFile()) {
    SettingsDamage damage = KeepAside(iniPath);
    Open(iniPath);
    // Still there: whatever could be picked out of it is not used, and it is
    // never written over.
    fileUnused_ = damage.keptAs.isEmpty();
    damage_ = std::move(damage);
  }
  if (!fileUnused_) known_ = StateOnDisk();
}

SettingsDamage SettingsStore::KeepAside(const QString& path) {
  SettingsDamage damage;
  damage.path = path;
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
  return damage;
}

SettingsStore::FileState SettingsStore::StateOnDisk() const {
  FileState state;
  struct stat st {};
  if (::stat(QFile::encodeName(settings_->fileName()).constData(), &st) != 0) return state;
  state.exists = true;
  state.device = st.st_dev;
  state.inode = st.st_ino;
  state.size = st.st_size;
  state.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return state;
}

SettingsStore::~SettingsStore() {
  // What is still unsaved is written as every save writes it; nobody is
  // left to be told.
  onWriteFailed = nullptr;
  onDamaged = nullptr;
  closing_ = true;
  Flush();
}

QString SettingsStore::DefaultPath(const QString& programName) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath("Quorvane/" + programName + ".ini");
}

QString SettingsStore::GetSetting(const QString& section, const QString& key, const QString& defaultText) const {
  const QString name = section + "/" + key;
  if (const auto saved = unsaved_.constFind(name); saved != unsaved_.cend()) return *saved;
  if (fileUnused_) return defaultText;
  const QVariant v = settings_->value(name);
  if (!v.isValid()) return defaultText;
  return IsList(v) ? TextAsWritten(FileBytes(), name, v) : v.toString();
}

QByteArray SettingsStore::FileBytes() const {
  QFile file(settings_->fileName());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString SettingsStore::TextAsWritten(const QByteArray& file, const QString& name, const QVariant& list) {
  if (const std::optional<QByteArray> raw = RawIniValue(file, name)) return IniValueText(*raw);
  // Not in the file as it is now: the parts as the INI writer joins them.
  return list.toStringList().join(QStringLiteral(", "));
}

// Every value read as a list is kept as the text it was: written back, it
// is quoted, and reads as that same text again.
void SettingsStore::KeepListsAsText() {
  if (fileUnused_) return;
  std::optional<QByteArray> file;
  const QStringList names = settings_->allKeys();
  for (const QString& name : names) {
    if (unsaved_.contains(name)) continue;
    const QVariant v = settings_->value(name);
    if (!IsList(v)) continue;
    if (!file) file = FileBytes();
    unsaved_.insert(name, TextAsWritten(*file, name, v));
  }
}

void SettingsStore::SaveSetting(const QString& section, const QString& key, const QString& value) {
  // The file is written whole: values typed with a comma keep their text.
  KeepListsAsText();
  unsaved_.insert(section + "/" + key, value);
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
  TellDamage();
  if (unsaved_.isEmpty()) return true;
  const QString path = settings_->fileName();
  // Whether the values reached the file is read off the file itself: the
  // INI writer's status keeps its first error for good, and says that a
  // file it read back damaged could not be used even when it then wrote it.
  bool written = false;
  if (ReadOnlyFile(QFile::encodeName(path).toStdString())) {
    failure_ = platform::DiagnoseWrite(path, EACCES);
  } else if (!SetAsideIfDamaged()) {
    failure_ = platform::DiagnoseWrite(path, 0);
  } else {
    const FileState before = StateOnDisk();
    for (auto it = unsaved_.cbegin(); it != unsaved_.cend(); ++it) settings_->setValue(it.key(), it.value());
    settings_->sync();
    const FileState after = StateOnDisk();
    // The file is written whole beside its name and then takes it: a file
    // other than the one before is a written one.
    written = after.exists && !(after == before);
    // The store keeps its earlier file whole; the reason is read off the
    // file's folder and disk.
    if (!written) failure_ = platform::DiagnoseWrite(path, 0);
  }
  if (written) {
    unsaved_.clear();
    known_ = StateOnDisk();
  }
  TellDamage();
  CheckWritten(written);
  return written;
}

bool SettingsStore::SetAsideIfDamaged() {
  if (fileUnused_) return false;
  const FileState now = StateOnDisk();
  if (known_ && *known_ == now) return true;
  // Changed by someone else: a file that can be read is read again by the
  // write, and keeps their keys.
  if (now.exists && !Unreadable(FileBytes())) return true;
  // Nobody would hear of a file set aside now: it is left as it is.
  if (now.exists && closing_) return false;
  if (now.exists) {
    SettingsDamage damage = KeepAside(settings_->fileName());
    damage.duringRun = true;
    const bool moved = !damage.keptAs.isEmpty();
    // One that cannot be moved is told once, and never written over.
    const bool toldAlready =
        !moved && damage_ && damage_->duringRun && damage_->keptAs.isEmpty() && damage_->path == damage.path;
    if (!toldAlready) {
      damage_ = damage;
      damageUntold_ = true;
    }
    if (!moved) {
      known_.reset();
      return false;
    }
  }
  // The file written then holds every value in force, not only those saved
  // since the store last wrote.
  for (const QString& name : settings_->allKeys())
    if (!unsaved_.contains(name)) {
      const QVariant v = settings_->value(name);
      unsaved_.insert(name, IsList(v) ? TextAsWritten({}, name, v) : v.toString());
    }
  return true;
}

void SettingsStore::TellDamage() {
  if (!damageUntold_ || !onDamaged || !damage_) return;
  damageUntold_ = false;
  onDamaged(*damage_);
}

void SettingsStore::CheckWritten(bool written) {
  if (written || failureTold_ || !onWriteFailed) return;
  // A file that could not be set aside has been told as such.
  if (damage_ && damage_->duringRun && damage_->keptAs.isEmpty()) return;
  failureTold_ = true;
  SettingsWriteFailure failure;
  failure.path = settings_->fileName();
  const QFileInfo file(failure.path);
  const QFileInfo folder(file.absolutePath());
  if (ReadOnlyFile(QFile::encodeName(failure.path).toStdString())) {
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
  const int notMoved = damage.duringRun ? kTextSettingsChangedNotMoved : kTextSettingsDamagedNotMoved;
  const int kept = damage.duringRun ? kTextSettingsChangedDamaged : kTextSettingsDamaged;
  if (damage.keptAs.isEmpty()) return {notMoved, text(notMoved).arg(file, damage.detail)};
  return {kept, text(kept).arg(file, QDir::toNativeSeparators(damage.keptAs))};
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
