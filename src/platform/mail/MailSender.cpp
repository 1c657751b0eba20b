/*
 * Turns a message into xdg-email's argument list, leaving out empty fields and unusable addresses,
 * and passes it to a replaceable start function that by default launches the program detached.
 */
#include "platform/mail/MailSender.h"

#include <QProcess>

namespace quorvane::platform {
namespace {

bool UsableAddress(const QString& address) {
  if (address.isEmpty() || address.startsWith(QLatin1Char('-'))) return false;
  for (const QChar c : address)
    if (c.isSpace() || c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

QStringList XdgEmailArguments(const MailMessage& message) {
  QStringList args{QStringLiteral("--utf8")};
  if (!message.subject.isEmpty()) args << QStringLiteral("--subject") << message.subject;
  if (!message.body.isEmpty()) args << QStringLiteral("--body") << message.body;
  for (const QString& path : message.attachments)
    if (!path.isEmpty()) args << QStringLiteral("--attach") << path;
  for (const QString& address : message.recipients)
    if (UsableAddress(address)) args << address;
  return args;
}

XdgEmailSender::XdgEmailSender(Start start) : start_(std::move(start)) {
  // An empty `start` selects the default.
  if (!start_)
    start_ = [](const QStringList& arguments, QString* error, MailFailed) {
      // A detached start tells only whether the process began, so true says nothing of what
      // xdg-email does afterwards, and this default never calls the late report.
      if (QProcess::startDetached(QStringLiteral("xdg-email"), arguments)) return true;
      if (error) *error = QStringLiteral("xdg-email could not be started");
      return false;
    };
}

bool XdgEmailSender::Send(const MailMessage& message, QString* error, MailFailed later) {
  return start_(XdgEmailArguments(message), error, std::move(later));
}

}  // namespace quorvane::platform
