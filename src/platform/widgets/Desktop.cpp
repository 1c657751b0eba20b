#include "platform/widgets/Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace quorvane::platform {

bool SystemDesktop::Open(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool SystemDesktop::Mail(const QStringList& arguments) {
  return QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

bool SystemDesktop::Start(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool SystemDesktop::Help(int, const QUrl& page) { return QDesktopServices::openUrl(page); }

bool RecordingDesktop::Record(Request request) {
  requests_.push_back(std::move(request));
  if (onRequest) onRequest(requests_.back());
  return result;
}

bool RecordingDesktop::Open(const QUrl& url) {
  return Record({QStringLiteral("open"), {url.isLocalFile() ? url.toLocalFile() : url.toString()}, 0});
}

bool RecordingDesktop::Mail(const QStringList& arguments) { return Record({QStringLiteral("mail"), arguments, 0}); }

bool RecordingDesktop::Start(const QString& program, const QStringList& arguments) {
  return Record({QStringLiteral("start"), QStringList{program} + arguments, 0});
}

bool RecordingDesktop::Help(int context, const QUrl& page) {
  return Record({QStringLiteral("help"), {page.isLocalFile() ? page.toLocalFile() : page.toString()}, context});
}

}  // namespace quorvane::platform
