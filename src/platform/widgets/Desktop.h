#pragma once
// What the program asks of the desktop: open a file or address in its
// application or browser, compose a mail, start another program, show a
// help page. The program's hooks do it without ever waiting on the desktop's
// programs; tests and the check tools record the requests instead.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quorvane::platform {

// A request that could not be done at once returns false, with the reason
// in `error` when given. One that was handed to the desktop returns true;
// when the desktop answers afterwards that nothing opened the target, the
// request's `later` is told why, once, from the event loop.
class Desktop {
 public:
  using Failed = std::function<void(const QString& why)>;

  virtual ~Desktop() = default;
  // A file or web address in the desktop's application or browser.
  virtual bool Open(const QUrl& url, QString* error = nullptr, Failed later = {}) = 0;
  // A saved file in the desktop's application for its kind (a workbook in
  // the spreadsheet program), the path handed over as one argument.
  virtual bool OpenFile(const QString& path, QString* error = nullptr, Failed later = {}) = 0;
  // A new mail in the desktop's mail program: the arguments of xdg-email
  // (subject, body, attachments, addresses).
  virtual bool Mail(const QStringList& arguments, QString* error = nullptr, Failed later = {}) = 0;
  // Another program, started detached with an argument list (never a shell).
  virtual bool Start(const QString& program, const QStringList& arguments) = 0;
  // Help topic `context`, whose page is `page`.
  virtual bool Help(int context, const QUrl& page, QString* error = nullptr, Failed later = {}) = 0;
};

// The requests with one report for both outcomes: `failed` hears why
// nothing opened the target, at once or when the desktop answers. False
// when it failed at once.
bool OpenOrTell(Desktop& desktop, const QUrl& url, const Desktop::Failed& failed);
bool OpenFileOrTell(Desktop& desktop, const QString& path, const Desktop::Failed& failed);
bool HelpOrTell(Desktop& desktop, int context, const QUrl& page, const Desktop::Failed& failed);

// The desktop's programs that open files and addresses: the opener, and the
// query of the application the desktop has for a kind of file. Found on the
// search path unless given with their folder.
struct DesktopOpener {
  QString open = QStringLiteral("xdg-open");
  QString query = QStringLiteral("xdg-mime");
  // The composer that hands a new mail to the desktop's mail program.
  QString mail = QStringLiteral("xdg-email");
  // A query that has not answered by then is let go, and the opener runs.
  std::chrono::milliseconds queryPatience{5000};
  // An opener still running by then has opened the target: its end is no
  // longer awaited.
  std::chrono::milliseconds answerPatience{60000};
};

// Hands `target` (a file's path or an address) to the desktop's application
// for it and returns at once. First the desktop is asked whether it has an
// application for the target's kind (`mimeType`); none is a failure and
// nothing is started. Else the opener runs on its own, not as a child of
// this program, with no input and its output discarded (a program that
// would wait on a terminal ends at once), and its status comes back when
// it ends. False, with `error`, when no opener can be started at all.
// Failures found afterwards go to `later`. The request lives under `owner`
// and ends, telling nothing, with it.
bool StartOpener(const DesktopOpener& programs, const QString& target, const QString& mimeType, QObject* owner,
                 QString* error, Desktop::Failed later);

// Starts `program` (a path) with `arguments` as StartOpener starts the
// opener, once the desktop has an application for `mimeType` (none asked
// when empty). Its failures go to `later`.
bool StartDesktopProgram(const DesktopOpener& programs, const QString& program, const QStringList& arguments,
                         const QString& mimeType, QObject* owner, Desktop::Failed later);

// The kind the desktop knows a target by: the file type of a local file, or
// "x-scheme-handler/<scheme>" for an address.
QString TargetType(const QUrl& url);

// Starts the desktop's browser (or the file's application) on `url`; the
// request lives under `owner`. As StartOpener.
bool StartBrowser(const QUrl& url, QObject* owner, QString* error = nullptr, Desktop::Failed later = {});
// Starts the application the desktop has for the file at `path`; the
// request lives under `owner`. As StartOpener.
bool StartFileApplication(const QString& path, QObject* owner, QString* error = nullptr,
                          Desktop::Failed later = {});

class SystemDesktop final : public Desktop {
 public:
  explicit SystemDesktop(DesktopOpener programs = {});
  ~SystemDesktop() override;
  bool Open(const QUrl& url, QString* error = nullptr, Failed later = {}) override;
  bool OpenFile(const QString& path, QString* error = nullptr, Failed later = {}) override;
  bool Mail(const QStringList& arguments, QString* error = nullptr, Failed later = {}) override;
  bool Start(const QString& program, const QStringList& arguments) override;
  bool Help(int, const QUrl& page, QString* error = nullptr, Failed later = {}) override;

 private:
  DesktopOpener programs_;
  // The requests still waiting for the desktop's answer; they end with the
  // desktop.
  std::unique_ptr<QObject> requests_;
};

// Records the requests; each one succeeds unless `answer` says otherwise.
// A test tells a request's `later` to play the desktop's late answer.
class RecordingDesktop final : public Desktop {
 public:
  struct Request {
    QString kind;  // "open", "file", "mail", "start", "help"
    QStringList args;
    int context = 0;
    Failed later;
  };
  std::function<bool(const Request&)> answer;
  std::function<void(const Request&)> onRequest;
  const std::vector<Request>& Requests() const { return requests_; }

  bool Open(const QUrl& url, QString* error = nullptr, Failed later = {}) override;
  bool OpenFile(const QString& path, QString* error = nullptr, Failed later = {}) override;
  bool Mail(const QStringList& arguments, QString* error = nullptr, Failed later = {}) override;
  bool Start(const QString& program, const QStringList& arguments) override;
  bool Help(int context, const QUrl& page, QString* error = nullptr, Failed later = {}) override;

 private:
  bool Record(Request request);
  std::vector<Request> requests_;
};

}  // namespace quorvane::platform
