#pragma once
// The help pages: one HTML page per context number and branding, shipped
// with the program and opened in the desktop browser.

#include <QString>
#include <QUrl>
#include <functional>

#include "platform/widgets/Desktop.h"

class QWidget;

namespace quorvane::shell {

struct Workspace;

// The page of `context` for the branding ("Karvel", or the maker's for any
// other word), or an empty text when there is none.
QString HelpPage(const QString& brand, int context);
// The page of `context` in a help folder of its own ("Zestrel"), or "".
QString HelpPageIn(const QString& folder, int context);

// Opens that page with `open` (the desktop browser when none is given);
// false when there is no page or it could not be opened.
bool OpenHelpPage(const QString& brand, int context, const std::function<bool(const QUrl&)>& open = {});

// Starts the desktop's browser on `url`. False, with the reason in `error`,
// when no browser could be started.
using platform::StartBrowser;

// F1 in a window: its help page in the browser, through the workspace's
// desktop hooks. When the page cannot be shown, a box titled "Browser
// Error" says "Error: " and why.
void ShowHelp(const Workspace& ws, QWidget* parent, int context);
// The same for a window without the workspace, straight to the desktop.
void ShowHelp(QWidget* parent, const QString& brand, int context);

}  // namespace quorvane::shell
