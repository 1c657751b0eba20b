/*
 * Passes the communications dialogs' notices and questions to the given sink, or to one shared
 * fallback when that is null.
 */
#include "communications/DialogBoxes.h"

#include "shell/ScreenForms.h"

namespace quorvane::communications {
namespace {

platform::MessageSink& Boxes(platform::MessageSink* sink) {
  if (sink) return *sink;
  // Made on first use and then kept; its title is set again on every call.
  static platform::BoxMessageSink own;
  own.SetTitle(shell::ProgramTitle());
  return own;
}

}  // namespace

void InformThrough(platform::MessageSink* sink, QWidget* owner, const QString& text) {
  Boxes(sink).Inform(text, 0, owner);
}

bool ConfirmThrough(platform::MessageSink* sink, QWidget* owner, const QString& text) {
  return Boxes(sink).AskYesNo(text, 0, owner, true);
}

}  // namespace quorvane::communications
