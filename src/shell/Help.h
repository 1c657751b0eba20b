#pragma once
// The help pages: one HTML page per context number, shipped with the
// program with a mark where the branding's name goes, and opened in the
// desktop browser as a copy that names the branding.

#include <QString>
#include <QUrl>
#include <functional>

#include "platform/widgets/Desktop.h"

class QWidget;

namespace quorvane::shell {

struct Workspace;

// The maker's name a branding's pages carry: "Karvel Seismographs" for
// "Karvel", "Ardell, Inc." for any other word.
QString BrandName(const QString& brand);

// The page of `context` for the branding ("Karvel", or the maker's for any
// other word): the shipped page with the branding's name put in, written to
// the user's cache folder. Empty when there is no page, or when the copy
// cannot be made (then `error`, when given, says why).
QString HelpPage(const QString& brand, int context, QString* error = nullptr);
// The page of `context` in a help folder of its own ("Zestrel"), or "".
QString HelpPageIn(const QString& folder, int context);

// Opens that page with `open` (the desktop browser when none is given);
// false when there is no page or it could not be opened.
bool OpenHelpPage(const QString& brand, int context, const std::function<bool(const QUrl&)>& open = {});

// Starts the desktop's browser on `url`. False, with the reason in `error`,
// when no browser could be started.
using platform::StartBrowser;

// What a help page or address that no browser opens says: a box titled
// "Browser Error" with "Error: " and why, naming `target` and the web
// browser (owned by `parent` while it is there).
platform::Desktop::Failed BrowserFailure(const Workspace& ws, QWidget* parent, const QString& target);

// F1 in a window: its help page in the browser, through the workspace's
// desktop hooks. When the page cannot be shown, a box titled "Browser
// Error" says "Error: " and why; when no browser opens it (at once, or
// when the desktop answers), why names the page and the web browser.
void ShowHelp(const Workspace& ws, QWidget* parent, int context);
// The same for a window without the workspace, straight to the desktop.
void ShowHelp(QWidget* parent, const QString& brand, int context);
// F1 where the window keeps the help call's result and a missing page is
// not reported: the desktop is asked for the page of `context` (an empty
// address when there is none); a page that no browser opens is reported as
// ShowHelp does. Returns the call's result.
bool CallHelp(const Workspace& ws, QWidget* parent, int context);

}  // namespace quorvane::shell
