#pragma once
// A date a file holds, as the desktop writes dates: the files hold every
// date in one form (common/FileDates.h), and what a window or a page shows
// of it is the desktop's short date.

#include <QString>
#include <optional>
#include <string>

namespace quorvane::shell {

// The date `text` holds, read in the file's own order (ReadFileDate), in the
// desktop's short date; nothing when the text holds no date.
std::optional<QString> ShortDateOfFile(const std::string& text);

}  // namespace quorvane::shell
