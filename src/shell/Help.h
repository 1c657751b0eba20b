#pragma once
// The help pages: one HTML page per context number and branding, shipped
// with the program and opened in the desktop browser.

#include <QString>
#include <QUrl>
#include <functional>

namespace quorvane::shell {

// The page of `context` for the branding ("Karvel", or the maker's for any
// other word), or an empty text when there is none.
QString HelpPage(const QString& brand, int context);

// Opens that page with `open` (the desktop browser when none is given);
// false when there is no page or it could not be opened.
bool OpenHelpPage(const QString& brand, int context, const std::function<bool(const QUrl&)>& open = {});

}  // namespace quorvane::shell
