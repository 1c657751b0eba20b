#pragma once
// Mail that the operator sends: a message composed in the desktop's mail
// program (xdg-email, started with an argument list, never through a
// shell), where the operator sees it and sends, edits or cancels it. Tests
// put a recording sender in its place.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace quorvane::platform {

struct MailMessage {
  QStringList recipients;   // one address each
  QString subject;
  QString body;
  QStringList attachments;  // file paths, whole
};

// The arguments xdg-email takes for a message: "--utf8", the subject, the
// body, one "--attach" per file, then the addresses. Addresses that would
// read as options (a leading "-") or that hold whitespace are left out.
QStringList XdgEmailArguments(const MailMessage& message);

// What the operator is told when the mail program could not be started.
inline QString MailNotStartedText() {
  return QStringLiteral("The desktop's mail program (xdg-email) could not be started, so no message was composed.");
}

class MailSender {
 public:
  virtual ~MailSender() = default;
  // Opens the message in the mail program; false when that failed.
  virtual bool Send(const MailMessage& message) = 0;
};

// Starts xdg-email detached. `start` stands in for starting it (the
// desktop's mail hook); by default QProcess::startDetached.
class XdgEmailSender final : public MailSender {
 public:
  explicit XdgEmailSender(std::function<bool(const QStringList& arguments)> start = {});
  bool Send(const MailMessage& message) override;

 private:
  std::function<bool(const QStringList&)> start_;
};

// Keeps every message; each succeeds unless `fail` is set.
class RecordingMailSender final : public MailSender {
 public:
  bool Send(const MailMessage& message) override {
    sent.push_back(message);
    return !fail;
  }
  std::vector<MailMessage> sent;
  bool fail = false;
};

}  // namespace quorvane::platform
