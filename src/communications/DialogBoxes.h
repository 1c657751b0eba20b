#pragma once
// The message boxes of the communications dialogs: through the message sink
// the dialog was given (the program's, a test's or a tool's), or through
// boxes of their own with the program's title when it was given none.

#include <QString>

#include "platform/widgets/MessageSink.h"

class QWidget;

namespace quorvane::communications {

// An OK box.
void InformThrough(platform::MessageSink* sink, QWidget* owner, const QString& text);
// A Yes/No question with No the default; true for Yes.
bool ConfirmThrough(platform::MessageSink* sink, QWidget* owner, const QString& text);

}  // namespace quorvane::communications
