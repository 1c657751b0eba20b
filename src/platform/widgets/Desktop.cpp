#include "platform/widgets/Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace quorvane::platform {

namespace {

// Runs the opener ($0) with its arguments ($2 on) and, once it ends,
// writes its status and a line end to the file $1. The arguments are
// arguments, never part of the script; the script runs nothing but the
// shell's own commands.
const QString kOpenerScript = QStringLiteral("s=$1; shift; \"$0\" \"$@\"; printf '%s\\n' \"$?\" > \"$s\"");

// The opener's status in words. Its statuses: 1 a target it did not
// understand, 2 a missing file, 3 a missing tool, 4 no application that
// would take it.
QString StatusText(int status) {
  switch (status) {
    case 1: return QStringLiteral("the opener did not understand the request");
    case 2: return QStringLiteral("the file is not there");
    case 3: return QStringLiteral("a program the opener needs is missing");
    case 4: return QStringLiteral("the application could not open it");
    default: return QStringLiteral("the opener ended with status %1").arg(status);
  }
}

// One request under way: the query of the desktop's application, then the
// opener on its own. It tells its failure at most once and ends itself when
// the answer is in, or when its patience runs out.
class OpenRequest : public QObject {
 public:
  OpenRequest(const DesktopOpener& programs, QString opener, QStringList arguments, QString mimeType,
              Desktop::Failed failed, QObject* owner)
      : QObject(owner),
        programs_(programs),
        opener_(std::move(opener)),
        arguments_(std::move(arguments)),
        mimeType_(std::move(mimeType)),
        failed_(std::move(failed)) {}

  void Begin() {
    const QString query = programs_.query.isEmpty() ? QString() : QStandardPaths::findExecutable(programs_.query);
    if (query.isEmpty() || mimeType_.isEmpty()) return Launch();
    auto* process = new QProcess(this);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
      if (stage_ != Stage::Query) return;
      const QString application = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
      if (status == QProcess::NormalExit && code == 0 && application.isEmpty())
        return Fail(QStringLiteral("the desktop has no application for %1").arg(mimeType_));
      Launch();
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (stage_ == Stage::Query && error == QProcess::FailedToStart) Launch();
    });
    // A query that hangs is let go; the opener decides then.
    QTimer::singleShot(programs_.queryPatience, this, [this, process] {
      if (stage_ != Stage::Query) return;
      Launch();
      process->kill();
    });
    process->start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType_});
  }

 private:
  enum class Stage { Query, Opening, Done };

  void Launch() {
    stage_ = Stage::Opening;
    // The folder where the opener's status comes back, for this request
    // alone.
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) return Fail(QStringLiteral("the opener could not be started"));
    status_ = folder_->filePath(QStringLiteral("status"));
    QProcess runner;
    runner.setProgram(QStringLiteral("/bin/sh"));
    runner.setArguments(QStringList{QStringLiteral("-c"), kOpenerScript, opener_, status_} + arguments_);
    runner.setStandardInputFile(QProcess::nullDevice());
    runner.setStandardOutputFile(QProcess::nullDevice());
    runner.setStandardErrorFile(QProcess::nullDevice());
    watcher_ = new QFileSystemWatcher({folder_->path()}, this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
      // The file is followed from its creation; what was written before
      // the watch began is read at once.
      if (QFileInfo::exists(status_) && !watcher_->files().contains(status_)) watcher_->addPath(status_);
      ReadStatus();
    });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { ReadStatus(); });
    if (!runner.startDetached()) return Fail(QStringLiteral("the opener could not be started"));
    QTimer::singleShot(programs_.answerPatience, this, [this] { End(); });
  }

  void ReadStatus() {
    if (stage_ != Stage::Opening) return;
    QFile file(status_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.readAll();
    if (!text.endsWith('\n')) return;  // not all written yet
    bool ok = false;
    const int status = text.trimmed().toInt(&ok);
    if (!ok || status == 0) return End();
    Fail(StatusText(status));
  }

  void Fail(const QString& why) {
    if (stage_ == Stage::Done) return;
    const Desktop::Failed tell = std::move(failed_);
    End();
    if (tell) tell(why);
  }

  void End() {
    stage_ = Stage::Done;
    deleteLater();
  }

  DesktopOpener programs_;
  QString opener_;
  QStringList arguments_;
  QString mimeType_;
  Desktop::Failed failed_;
  Stage stage_ = Stage::Query;
  std::unique_ptr<QTemporaryDir> folder_;
  QString status_;
  QFileSystemWatcher* watcher_ = nullptr;
};

bool Refuse(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool OpenOrTell(Desktop& desktop, const QUrl& url, const Desktop::Failed& failed) {
  QString why;
  if (desktop.Open(url, &why, failed)) return true;
  if (failed) failed(why);
  return false;
}

bool OpenFileOrTell(Desktop& desktop, const QString& path, const Desktop::Failed& failed) {
  QString why;
  if (desktop.OpenFile(path, &why, failed)) return true;
  if (failed) failed(why);
  return false;
}

bool HelpOrTell(Desktop& desktop, int context, const QUrl& page, const Desktop::Failed& failed) {
  QString why;
  if (desktop.Help(context, page, &why, failed)) return true;
  if (failed) failed(why);
  return false;
}

QString TargetType(const QUrl& url) {
  if (url.isLocalFile()) return QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
  return url.scheme().isEmpty() ? QString() : QStringLiteral("x-scheme-handler/") + url.scheme();
}

bool StartOpener(const DesktopOpener& programs, const QString& target, const QString& mimeType, QObject* owner,
                 QString* error, Desktop::Failed later) {
  const QString opener = QStandardPaths::findExecutable(programs.open);
  if (opener.isEmpty()) {
    // Without the opener, Qt's own way to the desktop, which answers at once.
    const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (QDesktopServices::openUrl(url)) return true;
    return Refuse(error, QStringLiteral("no opener (%1) is installed").arg(programs.open));
  }
  return StartDesktopProgram(programs, opener, {target}, mimeType, owner, std::move(later));
}

bool StartDesktopProgram(const DesktopOpener& programs, const QString& program, const QStringList& arguments,
                         const QString& mimeType, QObject* owner, Desktop::Failed later) {
  // Whatever the desktop answers comes from the event loop, after the
  // caller has gone on.
  auto* request = new OpenRequest(programs, program, arguments, mimeType, std::move(later), owner);
  QTimer::singleShot(0, request, [request] { request->Begin(); });
  return true;
}

bool StartBrowser(const QUrl& url, QObject* owner, QString* error, Desktop::Failed later) {
  return StartOpener({}, url.isLocalFile() ? url.toLocalFile() : url.toString(), TargetType(url), owner, error,
                     std::move(later));
}

bool StartFileApplication(const QString& path, QObject* owner, QString* error, Desktop::Failed later) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  return StartOpener({}, absolute, TargetType(QUrl::fromLocalFile(absolute)), owner, error, std::move(later));
}

SystemDesktop::SystemDesktop(DesktopOpener programs)
    : programs_(std::move(programs)), requests_(std::make_unique<QObject>()) {}

SystemDesktop::~SystemDesktop() = default;

bool SystemDesktop::Open(const QUrl& url, QString* error, Failed later) {
  return StartOpener(programs_, url.isLocalFile() ? url.toLocalFile() : url.toString(), TargetType(url),
                     requests_.get(), error, std::move(later));
}

bool SystemDesktop::OpenFile(const QString& path, QString* error, Failed later) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  return StartOpener(programs_, absolute, TargetType(QUrl::fromLocalFile(absolute)), requests_.get(), error,
                     std::move(later));
}

bool SystemDesktop::Help(int, const QUrl& page, QString* error, Failed later) {
  return Open(page, error, std::move(later));
}

bool SystemDesktop::Mail(const QStringList& arguments, QString* error, Failed later) {
  const QString composer = QStandardPaths::findExecutable(programs_.mail);
  if (composer.isEmpty())
    return Refuse(error, QStringLiteral("%1, which hands a mail to the mail program, is not installed").arg(programs_.mail));
  // A mail program named in MAILER is the user's own choice; otherwise the
  // desktop must have one for mail addresses, or the composer would fall
  // back on a web browser, a text-mode one even, that nobody sees.
  const QString kind = qEnvironmentVariableIsSet("MAILER") ? QString() : QStringLiteral("x-scheme-handler/mailto");
  return StartDesktopProgram(programs_, composer, arguments, kind, requests_.get(), std::move(later));
}

bool SystemDesktop::Start(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool RecordingDesktop::Record(Request request) {
  requests_.push_back(std::move(request));
  if (onRequest) onRequest(requests_.back());
  return !answer || answer(requests_.back());
}

bool RecordingDesktop::Open(const QUrl& url, QString* error, Failed later) {
  const bool ok =
      Record({QStringLiteral("open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()}, 0, std::move(later)});
  if (!ok && error) *error = QStringLiteral("no browser could be started for %1").arg(url.toString());
  return ok;
}

bool RecordingDesktop::OpenFile(const QString& path, QString* error, Failed later) {
  const bool ok = Record({QStringLiteral("file"), {path}, 0, std::move(later)});
  if (!ok && error) *error = QStringLiteral("no application to open %1 could be started").arg(path);
  return ok;
}

bool RecordingDesktop::Mail(const QStringList& arguments, QString* error, Failed later) {
  const bool ok = Record({QStringLiteral("mail"), arguments, 0, std::move(later)});
  if (!ok && error) *error = QStringLiteral("no mail program could be started");
  return ok;
}

bool RecordingDesktop::Start(const QString& program, const QStringList& arguments) {
  return Record({QStringLiteral("start"), QStringList{program} + arguments, 0, {}});
}

bool RecordingDesktop::Help(int context, const QUrl& page, QString* error, Failed later) {
  const bool ok = Record({QStringLiteral("help"), {page.isLocalFile() ? page.toLocalFile() : page.toString()}, context,
                          std::move(later)});
  if (!ok && error) *error = QStringLiteral("no browser could be started for %1").arg(page.toString());
  return ok;
}

}  // namespace quorvane::platform
