#include "platform/spreadsheet/ExportFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <optional>
#include <vector>

#include "common/RuntimeError.h"
#include "platform/files/WholeFile.h"

namespace quorvane::platform {

QString ExportFolder::UserDefault() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (base.isEmpty()) base = QDir(QDir::tempPath()).filePath(QStringLiteral("Quorvane"));
  return QDir(base).filePath(QStringLiteral("Exports"));
}

QString ExportFolder::NewFile(const QString& stem, const QString& suffix, const QDateTime& now) const {
  QString safe;
  for (QChar ch : stem)
    if (ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_')) safe += ch;
  if (safe.isEmpty()) safe = QStringLiteral("Export");
  QDir dir(path_);
  const QString base = safe + QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const auto refuse = [&](const QString& name, int systemError) {
    throw SaveError(DiagnoseWrite(dir.filePath(name + QLatin1Char('.') + suffix), systemError));
  };
  if (!dir.exists()) {
    errno = 0;
    if (!dir.mkpath(QStringLiteral("."))) refuse(base, errno);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  for (int n = 1; n < 10000; ++n) {
    const QString name = (n == 1 ? base : base + QLatin1Char('-') + QString::number(n)) + QLatin1Char('.') + suffix;
    QFile file(dir.filePath(name));
    errno = 0;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    const int why = errno;
    if (file.exists()) continue;
    refuse(name.left(name.size() - suffix.size() - 1), why);  // the folder refuses new files
  }
  refuse(base, EEXIST);
  return {};
}

namespace {

// One file of the note: its name in the folder, its size and the digest of
// its bytes when the program wrote it.
struct WrittenFile {
  QString name;
  qint64 size = 0;
  QByteArray digest;  // SHA-256, hexadecimal
};

// A plain name of a file in the folder, nothing that reaches out of it.
bool PlainName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

std::optional<QByteArray> Digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return std::nullopt;
  return hash.result().toHex();
}

// The note's lines: name, size and digest separated by tabs. A line that
// does not read so is left out.
std::vector<WrittenFile> ReadNote(const QDir& dir) {
  std::vector<WrittenFile> files;
  QFile note(dir.filePath(ExportFolder::kWrittenNote));
  if (!note.open(QIODevice::ReadOnly)) return files;
  for (const QByteArray& line : note.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 3) continue;
    WrittenFile file{QString::fromUtf8(fields[0]), 0, fields[2].trimmed()};
    bool ok = false;
    file.size = fields[1].toLongLong(&ok);
    if (ok && PlainName(file.name) && file.digest.size() == 64) files.push_back(std::move(file));
  }
  return files;
}

// Replaces the note (removes it when nothing is left to note). A note that
// cannot be written leaves the files where they are at the next start.
void WriteNote(const QDir& dir, const std::vector<WrittenFile>& files) {
  const QString path = dir.filePath(ExportFolder::kWrittenNote);
  if (files.empty()) {
    QFile::remove(path);
    return;
  }
  QByteArray text;
  for (const WrittenFile& f : files) text += f.name.toUtf8() + '\t' + QByteArray::number(f.size) + '\t' + f.digest + '\n';
  QSaveFile note(path);
  if (note.open(QIODevice::WriteOnly) && note.write(text) == text.size()) note.commit();
}

}  // namespace

const QString ExportFolder::kWrittenNote = QStringLiteral(".written");

void ExportFolder::Written(const QString& path) const {
  const QDir dir(path_);
  const QFileInfo info(path);
  if (info.absoluteDir().canonicalPath() != dir.canonicalPath()) return;
  const auto digest = Digest(path);
  if (!digest) return;
  std::vector<WrittenFile> files = ReadNote(dir);
  std::erase_if(files, [&](const WrittenFile& f) { return f.name == info.fileName(); });
  files.push_back({info.fileName(), info.size(), *digest});
  WriteNote(dir, files);
}

void ExportFolder::Forget(const QString& path) const {
  const QDir dir(path_);
  const QFileInfo info(path);
  if (info.absoluteDir().canonicalPath() != dir.canonicalPath()) return;
  std::vector<WrittenFile> files = ReadNote(dir);
  if (std::erase_if(files, [&](const WrittenFile& f) { return f.name == info.fileName(); }) > 0) WriteNote(dir, files);
}

int ExportFolder::ClearEarlier(const QString& suffix) const {
  const QDir dir(path_);
  if (!dir.exists()) return 0;
  int removed = 0;
  std::vector<WrittenFile> kept;
  for (const WrittenFile& f : ReadNote(dir)) {
    if (!suffix.isEmpty() && !f.name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive)) {
      kept.push_back(f);
      continue;
    }
    // Only a file that holds exactly what the program wrote goes; the note
    // forgets the others, which are the user's from now on.
    const QString path = dir.filePath(f.name);
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink() && info.size() == f.size && Digest(path) == f.digest &&
        QFile::remove(path))
      ++removed;
  }
  WriteNote(dir, kept);
  return removed;
}

}  // namespace quorvane::platform
