/*
 * Puts the reader's findings about damaged or unusable files into the workspace's words, and
 * decides whether a picked file is refused and with which message.
 */
#include "shell/FileVerdicts.h"

#include "common/RuntimeError.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::shell {

QString DamageNote(const Workspace& ws, const eventfile::CurrentEvent& ev, bool brief) {
  return QString::fromStdString(eventfile::DamageText(ev, &ws.strings, ScreenNumbers(), brief));
}

QString BarDamageNote(const Workspace& ws, const eventfile::BarEvent& bar, bool brief) {
  return QString::fromStdString(eventfile::BarDamageText(bar, &ws.strings, brief));
}

std::optional<PickRefused> PickRefusal(const Workspace& ws, const eventfile::FileJudgement& judged, const QString& name,
                                       int damagedText) {
  switch (judged.verdict) {
    case eventfile::FileVerdict::Event:
      return std::nullopt;
    case eventfile::FileVerdict::NotAnEvent:
      // A file that was not found gets no refusal here, so an empty result does not prove that the
      // file is an event.
      if (judged.LoadError == kErrFileNotFound) return std::nullopt;
      return PickRefused{kTextNoEventFile, ws.Text(kTextNoEventFile).arg(name)};
    case eventfile::FileVerdict::Damaged:
      break;
  }
  // Only a damaged file gets here; the caller's text takes the name as %1 and the full damage note
  // as %2.
  return PickRefused{damagedText, ws.Text(damagedText).arg(name, DamageNote(ws, judged.event, false))};
}

}  // namespace quorvane::shell
