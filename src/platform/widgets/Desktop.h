#pragma once
// What the program asks of the desktop: open a file or address in its
// application or browser, compose a mail, start another program, show a
// help page. The program's hooks do it; tests and the check tools record
// the requests instead.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

namespace quorvane::platform {

// Each request returns false, with the reason in `error` when given, when
// it could not be done.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // A file or web address in the desktop's application or browser.
  virtual bool Open(const QUrl& url, QString* error = nullptr) = 0;
  // A saved file in the desktop's application for its kind (a workbook in
  // the spreadsheet program), the path handed over as one argument.
  virtual bool OpenFile(const QString& path, QString* error = nullptr) = 0;
  // A new mail: the arguments of xdg-email (subject, body, attachments, address).
  virtual bool Mail(const QStringList& arguments) = 0;
  // Another program, started detached with an argument list (never a shell).
  virtual bool Start(const QString& program, const QStringList& arguments) = 0;
  // Help topic `context`, whose page is `page`.
  virtual bool Help(int context, const QUrl& page, QString* error = nullptr) = 0;
};

// Starts the desktop's browser (or the file's application) on `url`. False,
// with the reason in `error`, when nothing could be started.
bool StartBrowser(const QUrl& url, QString* error = nullptr);
// Starts the application the desktop has for the file at `path`. False,
// with the reason in `error`, when none could be started.
bool StartFileApplication(const QString& path, QString* error = nullptr);

class SystemDesktop final : public Desktop {
 public:
  bool Open(const QUrl& url, QString* error = nullptr) override { return StartBrowser(url, error); }
  bool OpenFile(const QString& path, QString* error = nullptr) override { return StartFileApplication(path, error); }
  bool Mail(const QStringList& arguments) override;
  bool Start(const QString& program, const QStringList& arguments) override;
  bool Help(int, const QUrl& page, QString* error = nullptr) override { return StartBrowser(page, error); }
};

// Records the requests; each one succeeds unless `answer` says otherwise.
class RecordingDesktop final : public Desktop {
 public:
  struct Request {
    QString kind;  // "open", "file", "mail", "start", "help"
    QStringList args;
    int context = 0;
  };
  std::function<bool(const Request&)> answer;
  std::function<void(const Request&)> onRequest;
  const std::vector<Request>& Requests() const { return requests_; }

  bool Open(const QUrl& url, QString* error = nullptr) override;
  bool OpenFile(const QString& path, QString* error = nullptr) override;
  bool Mail(const QStringList& arguments) override;
  bool Start(const QString& program, const QStringList& arguments) override;
  bool Help(int context, const QUrl& page, QString* error = nullptr) override;

 private:
  bool Record(Request request);
  std::vector<Request> requests_;
};

}  // namespace quorvane::platform
