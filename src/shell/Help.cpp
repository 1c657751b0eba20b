/*
 * Turns a context number into an HTML page on disk and puts that page in front of the user. The
 * shipped page is found beside the program, its mark is replaced with the maker's name, and the
 * result is kept in the user's cache, where the browser reads it. The openers differ in how they
 * start the browser and in what they do when there is no page: one returns false, two put up a
 * box, and one still calls the desktop, with an empty address.
 */
#include "shell/Help.h"

#include "shell/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

#include "platform/files/WholeFile.h"

namespace quorvane::shell {

QString BrandName(const QString& brand) {
  return brand == QLatin1String("Karvel") ? QStringLiteral("Karvel Seismographs") : QStringLiteral("Ardell, Inc.");
}

QString HelpPage(const QString& brand, int context, QString* error) {
  const QString shipped = HelpPageIn(QStringLiteral("Quorvane2003"), context);
  // Returns without touching `error`, which is how both ShowHelp versions tell a page that does
  // not exist from one that could not be read or copied.
  if (shipped.isEmpty()) return {};
  QFile in(shipped);
  if (!in.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("the help page %1 cannot be read.").arg(shipped);
    return {};
  }
  QString text = QString::fromUtf8(in.readAll());
  // The mark in a shipped page where the branding's name goes.
  text.replace(QStringLiteral("{{brand}}"), BrandName(brand).toHtmlEscaped());
  const QByteArray page = text.toUtf8();
  // The branded copy the browser is given, kept per user.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help/") +
                         (brand == QLatin1String("Karvel") ? QStringLiteral("Karvel") : QStringLiteral("Ardell"));
  const QString path = folder + QStringLiteral("/%1.html").arg(context);
  QFile existing(path);
  // A copy that already matches byte for byte is used as it is, so the cache is written only when
  // the shipped text or the name has changed, or when no copy can be read.
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == page) return path;
  existing.close();
  QDir().mkpath(folder);
  WriteFailure failure;
  if (!platform::SaveWhole(path, page, &failure)) {
    if (error) *error = platform::FailureText(failure);
    return {};
  }
  return path;
}

QString HelpPageIn(const QString& folder, int context) {
  const QString page = QStringLiteral("/share/quorvane/help/%1/%2.html").arg(folder).arg(context);
  // The pages are looked for in share next to the program's own folder: a program in /opt/q/bin
  // reads /opt/q/share/quorvane/help. canonicalFilePath then takes the ".." out of the path.
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/..") + page;
  return QFileInfo::exists(path) ? QFileInfo(path).canonicalFilePath() : QString();
}

bool OpenHelpPage(const QString& brand, int context, const std::function<bool(const QUrl&)>& open) {
  const QString page = HelpPage(brand, context);
  if (page.isEmpty()) return false;
  const QUrl url = QUrl::fromLocalFile(page);
  return open ? open(url) : StartBrowser(url, nullptr);
}

namespace {

constexpr int kTextNoBrowser = 4945;  // %1 the page or address, %2 why

const QString kBrowserError = QStringLiteral("Browser Error");

// The box of a help page that could not be shown, for as long as its
// window is there to own it.
void TellBrowserError(const Workspace& ws, const QPointer<QWidget>& parent, const QString& why) {
  ws.Messages().Inform(QStringLiteral("Error: ") + why, 0, parent.data(), platform::MessageIcon::Warning,
                       kBrowserError);
}

}  // namespace

platform::Desktop::Failed BrowserFailure(const Workspace& ws, QWidget* parent, const QString& target) {
  // The failure can arrive after the window has closed, so the owner is held by a QPointer, which
  // becomes null by itself. The workspace is held by plain reference and must outlive the returned
  // function.
  return [&ws, owner = QPointer<QWidget>(parent), target](const QString& why) {
    TellBrowserError(ws, owner, ws.Text(kTextNoBrowser).arg(target, why));
  };
}

void ShowHelp(QWidget* parent, const QString& brand, int context) {
  QString why;
  const QString page = HelpPage(brand, context, &why);
  const QPointer<QWidget> owner(parent);
  // These windows have fixed English texts.
  const auto tell = [owner](const QString& text) {
    QMessageBox::warning(platform::BoxOwner(owner.data()), kBrowserError, QStringLiteral("Error: ") + text);
  };
  if (page.isEmpty()) {
    tell(why.isEmpty() ? QStringLiteral("there is no help page for this window.") : why);
    return;
  }
  const auto noBrowser = [tell, page](const QString& reason) {
    tell(QStringLiteral("no web browser opened %1 (%2).").arg(page, reason));
  };
  // A start that fails at once reports through the same noBrowser as a failure that comes later,
  // so both read alike.
  if (!StartBrowser(QUrl::fromLocalFile(page), parent, &why, noBrowser)) noBrowser(why);
}

void ShowHelp(const Workspace& ws, QWidget* parent, int context) {
  QString why;
  const QString page = HelpPage(ws.Brand, context, &why);
  if (page.isEmpty()) {
    TellBrowserError(ws, parent, why.isEmpty() ? QStringLiteral("there is no help page for this window.") : why);
    return;
  }
  platform::HelpOrTell(*ws.desktop, context, QUrl::fromLocalFile(page), BrowserFailure(ws, parent, page));
}

bool CallHelp(const Workspace& ws, QWidget* parent, int context) {
  const QString page = HelpPage(ws.Brand, context);
  if (page.isEmpty()) return ws.desktop->Help(context, QUrl());
  return platform::HelpOrTell(*ws.desktop, context, QUrl::fromLocalFile(page), BrowserFailure(ws, parent, page));
}

}  // namespace quorvane::shell
