/*
 * Turns the bar range typed in two time boxes into a text file, then offers to open it. Reading
 * the boxes, building the text and writing it share one try block, so a failure in any of them
 * ends in one message and an empty result. The question and the viewer come after that block, so
 * declining or a viewer failure still returns the name.
 */
#include "bargraph/SaveBar.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <cmath>

#include "bargraph/BarTextFile.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/files/WholeFile.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::bargraph {

int32_t BoxWholeNumber(const QString& text) {
  const std::optional<double> value = shell::ScreenNumber(text);
  // The test is on the optional, not its value, so a box holding 0 passes.
  if (!value) throw RuntimeError(kErrTypeMismatch);
  return RoundL(*value);
}

QString SaveBar(shell::Workspace& ws, const QString& fileName, const QString& leftText, const QString& rightText,
                QWidget* owner) {
  const QString name = QString::fromStdString(BarTextFileName(fileName.toStdString()));
  platform::SetBusyPointer(true);
  try {
    const int32_t first = BoxWholeNumber(leftText);
    const int32_t last = BoxWholeNumber(rightText);
    const BarTextInputs in{ws.events, ws.BarHeadings, ws.strings, DateLocale{shell::ShortDatePattern().toStdString()},
                           shell::ScreenNumbers()};
    const std::string bytes = BarTextFile(in, first, last);
    WriteFailure failure;
    // SaveWhole reports failure by its result; throwing here sends it through the same cleanup as
    // the other errors.
    if (!platform::SaveWhole(name, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), &failure))
      throw SaveError(ws.strings, failure);
  } catch (...) {
    // Restored before the message, so the busy pointer does not stay on while the user answers.
    platform::SetBusyPointer(false);
    platform::ShowRuntimeError(ws.Messages(), platform::CurrentError(), owner);
    return {};
  }
  platform::SetBusyPointer(false);

  const QString prompt = ws.Text(kTextStoredAs) + QLatin1Char(' ') + name + QStringLiteral(".  ") + ws.Text(kTextViewIt);
  ws.events.Status.ModeFlag = prompt.toStdString();
  if (!ws.Messages().AskYesNo(prompt, kTextStoredAs, owner)) return name;
  // If the callback runs after this function returns, ws must still exist, while a destroyed owner
  // merely becomes null.
  platform::OpenFileOrTell(*ws.desktop, QFileInfo(name).absoluteFilePath(),
                           [&ws, who = QPointer<QWidget>(owner)](const QString& why) {
                             const QString text = ws.Text(kTextViewerFailed) + QStringLiteral("\n\n") + why;
                             ws.events.Status.ModeFlag = text.toStdString();
                             ws.Messages().Inform(text, kTextViewerFailed, who.data());
                           });
  return name;
}

}  // namespace quorvane::bargraph
