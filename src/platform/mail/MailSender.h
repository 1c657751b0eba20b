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

// What the operator is told when no mail program took the message, with
// the cause.
inline QString MailNotStartedText(const QString& why) {
  return QStringLiteral("No mail program opened the message (%1), so no message was composed.").arg(why);
}

// Told why no mail program took a message when that is known only after
// the send returned.
using MailFailed = std::function<void(const QString& why)>;

class MailSender {
 public:
  virtual ~MailSender() = default;
  // Opens the message in the mail program. False, with the cause in
  // `error`, when that failed at once; a failure found afterwards goes to
  // `later`, once.
  virtual bool Send(const MailMessage& message, QString* error = nullptr, MailFailed later = {}) = 0;
};

// Hands the message to xdg-email. `start` stands in for starting it (the
// desktop's mail hook); by default QProcess::startDetached.
class XdgEmailSender final : public MailSender {
 public:
  using Start = std::function<bool(const QStringList& arguments, QString* error, MailFailed later)>;
  explicit XdgEmailSender(Start start = {});
  bool Send(const MailMessage& message, QString* error = nullptr, MailFailed later = {}) override;

 private:
  Start start_;
};

// Keeps every message; each succeeds unless `fail` is set (the cause is
// then `why`). `later` keeps each send's late report.
class RecordingMailSender final : public MailSender {
 public:
  bool Send(const MailMessage& message, QString* error = nullptr, MailFailed late = {}) override {
    sent.push_back(message);
    later.push_back(std::move(late));
    if (fail && error) *error = why;
    return !fail;
  }
  std::vector<MailMessage> sent;
  std::vector<MailFailed> later;
  bool fail = false;
  QString why = QStringLiteral("the mail program could not be started");
};

}  // namespace quorvane::platform
