/*
 * Puts the program's messages, file, colour and text requests and dialogs to the user, either
 * through real Qt boxes or through a queue of prepared replies that shows nothing and logs what
 * was asked. Both sinks take buttons and default reply from the same helpers, so the answer to a
 * message belongs to its own button set in either. Inform and AskYesNo only fill a Message and
 * pass it to the sink's Show. Real boxes get their parent from BoxOwner, which leans on a focus
 * watcher shared by the whole process.
 */
#include "platform/widgets/MessageSink.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace quorvane::platform {
namespace {

// The order matters: Message::defaultButton counts into it from 0. Qt may lay the buttons out
// differently on screen.
struct ButtonSet {
  std::vector<MessageReply> replies;
};

ButtonSet ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OK: return {{MessageReply::OK}};
    case MessageButtons::OKCancel: return {{MessageReply::OK, MessageReply::Cancel}};
    case MessageButtons::YesNo: return {{MessageReply::Yes, MessageReply::No}};
    case MessageButtons::YesNoCancel: return {{MessageReply::Yes, MessageReply::No, MessageReply::Cancel}};
    case MessageButtons::RetryCancel: return {{MessageReply::Retry, MessageReply::Cancel}};
    case MessageButtons::AbortRetryIgnore: return {{MessageReply::Abort, MessageReply::Retry, MessageReply::Ignore}};
  }
  // A value outside the enum still gets one button, so the set is never empty; DefaultReply's
  // clamp and index depend on that.
  return {{MessageReply::OK}};
}

// Inverts ReplyName by trying each reply, so the match is exact and in lower case. A reply left
// out of this list could not be queued by name.
std::optional<MessageReply> ReplyOf(const QString& name) {
  for (MessageReply r : {MessageReply::OK, MessageReply::Cancel, MessageReply::Abort, MessageReply::Retry,
                         MessageReply::Ignore, MessageReply::Yes, MessageReply::No})
    if (ReplyName(r) == name) return r;
  return std::nullopt;
}

// Each reply needs a button of its own, because BoxMessageSink::Show maps the clicked button back
// through this function.
QMessageBox::StandardButton StandardOf(MessageReply reply) {
  switch (reply) {
    case MessageReply::OK: return QMessageBox::Ok;
    case MessageReply::Cancel: return QMessageBox::Cancel;
    case MessageReply::Abort: return QMessageBox::Abort;
    case MessageReply::Retry: return QMessageBox::Retry;
    case MessageReply::Ignore: return QMessageBox::Ignore;
    case MessageReply::Yes: return QMessageBox::Yes;
    case MessageReply::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// The type test leaves out popups, tool windows, tooltips and splash screens, which may vanish or
// sit aside while a box still needs its parent.
bool Shown(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return window->isVisible() && !window->isMinimized() && (type == Qt::Window || type == Qt::Dialog);
}

// The program's window that was active last: while another program is
// active, the user's window in this one.
QPointer<QWidget>& LastActive() {
  // The QPointer turns null when its window is destroyed, so a deleted window is not handed out as
  // an owner.
  static QPointer<QWidget> last;
  return last;
}

// Connects once per process. Without an application object it returns before setting the flag, so
// that a later call can still connect.
void FollowActiveWindows() {
  static bool following = false;
  if (following || !qApp) return;
  following = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    // Focus leaving the program arrives as null and is skipped; storing it would forget the very
    // window to come back to.
    if (now) LastActive() = now->window();
  });
}

}  // namespace

// Tries the nearest shown window from `given` upwards, then the active modal window, the active
// window, the last active one and finally any shown top-level window. Null means the box opens
// without a parent.
QWidget* BoxOwner(QWidget* given) {
  FollowActiveWindows();
  for (QWidget* w = given; w; w = w->parentWidget()) {
    QWidget* window = w->window();
    if (Shown(window)) return window;
    // Jumps to the hidden window itself, so the next step is its parent: a button in a hidden
    // dialog leads to the window that the dialog belongs to.
    w = window;
  }
  // A modal window comes before the others because it blocks input to them.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (QWidget* last = LastActive(); last && Shown(last)) return last;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (Shown(w)) return w;
  return nullptr;
}

// An absolute file name wins over every folder. Otherwise folder and name are joined: "/data/" and
// "a.txt" give "/data/a.txt".
QString MessageSink::StartPath(const FileRequest& request) const {
  if (!request.fileName.isEmpty() && QDir::isAbsolutePath(request.fileName)) return request.fileName;
  // The folder the caller names stands as named; the working folder only
  // while it is there.
  QString folder = request.folder;
  if (folder.isEmpty()) folder = QFileInfo(workingFolder_).isDir() ? workingFolder_ : QDir::homePath();
  // The root folder keeps its slash, since chopping it would leave an empty path.
  if (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
  if (request.fileName.isEmpty()) return folder;
  return folder == QLatin1String("/") ? folder + request.fileName : folder + QLatin1Char('/') + request.fileName;
}

// These words are both what the queue accepts and what the log shows, so changing one changes the
// replies that can be queued.
QString ReplyName(MessageReply reply) {
  switch (reply) {
    case MessageReply::OK: return QStringLiteral("ok");
    case MessageReply::Cancel: return QStringLiteral("cancel");
    case MessageReply::Abort: return QStringLiteral("abort");
    case MessageReply::Retry: return QStringLiteral("retry");
    case MessageReply::Ignore: return QStringLiteral("ignore");
    case MessageReply::Yes: return QStringLiteral("yes");
    case MessageReply::No: return QStringLiteral("no");
  }
  return QStringLiteral("ok");
}

// An index out of range is pulled to the nearest button: for YesNo, 5 becomes 1 and gives No,
// while -1 becomes 0 and gives Yes.
MessageReply DefaultReply(const Message& message) {
  const ButtonSet set = ButtonsOf(message.buttons);
  const size_t i = static_cast<size_t>(std::clamp(message.defaultButton, 0, static_cast<int>(set.replies.size()) - 1));
  return set.replies[i];
}

void MessageSink::Inform(const QString& text, int number, QWidget* owner, MessageIcon icon, const QString& title) {
  Message m;
  m.number = number;
  m.text = text;
  m.owner = owner;
  m.icon = icon;
  m.title = title;
  Show(m);
}

bool MessageSink::AskYesNo(const QString& text, int number, QWidget* owner, bool defaultNo, const QString& title) {
  Message m;
  m.number = number;
  m.text = text;
  m.owner = owner;
  m.title = title;
  m.buttons = MessageButtons::YesNo;
  m.icon = MessageIcon::Question;
  // Index 1 of the YesNo set is No. The queued sink also answers with this default when no queued
  // reply fits.
  m.defaultButton = defaultNo ? 1 : 0;
  return Show(m) == MessageReply::Yes;
}

// ---- The real boxes ----

QString BoxMessageSink::Title(const QString& own) const {
  // The request's own title comes first, then the sink's, then the application's display name.
  if (!own.isEmpty()) return own;
  if (!title_.isEmpty()) return title_;
  return QApplication::applicationDisplayName();
}

// Following starts here so that windows used before the first box are already known to BoxOwner.
BoxMessageSink::BoxMessageSink(QString title) : title_(std::move(title)) { FollowActiveWindows(); }

MessageReply BoxMessageSink::Show(const Message& message) {
  QMessageBox box(BoxOwner(message.owner));
  box.setWindowTitle(Title(message.title));
  box.setText(message.text);
  switch (message.icon) {
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: break;
  }
  const ButtonSet set = ButtonsOf(message.buttons);
  for (MessageReply r : set.replies) box.addButton(StandardOf(r));
  // Must come after the buttons are added, as Qt looks the default up among those present.
  box.setDefaultButton(StandardOf(DefaultReply(message)));
  if (message.buttons == MessageButtons::OK) box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  // With no clicked button this is NoButton, which matches no reply, and the fallbacks below
  // decide.
  const auto clicked = box.standardButton(box.clickedButton());
  for (MessageReply r : set.replies)
    if (StandardOf(r) == clicked) return r;
  // Closed without a button: Cancel where there is one, else the default.
  for (MessageReply r : set.replies)
    if (r == MessageReply::Cancel) return r;
  // Reached by sets without Cancel: a YesNo message with default 1 then counts as No.
  return DefaultReply(message);
}

std::optional<QString> BoxMessageSink::OpenFileName(const FileRequest& request) {
  const QString path =
      QFileDialog::getOpenFileName(BoxOwner(request.owner), Title(request.title), StartPath(request), request.filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> BoxMessageSink::SaveFileName(const FileRequest& request) {
  // Qt asks before an existing file is chosen unless this option turns the question off.
  const QFileDialog::Options options =
      request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite);
  const QString path = QFileDialog::getSaveFileName(BoxOwner(request.owner), Title(request.title), StartPath(request),
                                                    request.filter, nullptr, options);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// Colours are packed with red in the lowest byte: 0xFF8000 is red 0, green 128, blue 255. The
// result is packed the same way.
std::optional<int32_t> BoxMessageSink::ChooseColor(int32_t initialBgr, QWidget* owner) {
  const QColor initial(initialBgr & 0xFF, (initialBgr >> 8) & 0xFF, (initialBgr >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(initial, BoxOwner(owner));
  // Qt reports a cancelled colour dialog as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
}

std::optional<QString> BoxMessageSink::InputText(const InputRequest& request) {
  bool ok = false;
  const QString text = QInputDialog::getText(BoxOwner(request.owner), Title(request.title), request.prompt,
                                             QLineEdit::Normal, request.text, &ok);
  // `ok` tells a cancelled box from an empty text that was accepted.
  if (!ok) return std::nullopt;
  return text;
}

DialogOutcome BoxMessageSink::ShowDialog(QDialog& dialog) { return {dialog.exec() == QDialog::Accepted, {}}; }

// ---- The queue ----

QStringList QueuedMessageSink::Texts(std::optional<MessageButtons> buttons) const {
  // The kind is tested too, because entries of other kinds also carry a buttons value.
  QStringList texts;
  for (const Entry& e : log_)
    if (e.kind == QLatin1String("message") && (!buttons || e.buttons == *buttons)) texts << e.text;
  return texts;
}

// Looks at the front reply only. One that doesn't fit stays there and holds back those behind it
// until a fitting request comes; meanwhile callers use their default or cancel.
std::optional<QString> QueuedMessageSink::Take(const std::function<bool(const QString&)>& fits) {
  if (queue_.empty() || !fits(queue_.front())) return std::nullopt;
  QString reply = queue_.front();
  queue_.pop_front();
  return reply;
}

void QueuedMessageSink::Record(Entry entry) {
  log_.push_back(std::move(entry));
  // The entry is logged first, so a handler that reads the log finds it there.
  if (onEntry) onEntry(log_.back());
}

MessageReply QueuedMessageSink::Show(const Message& message) {
  const ButtonSet set = ButtonsOf(message.buttons);
  MessageReply reply = DefaultReply(message);
  // Only a reply among the message's buttons is taken: a queued "yes" stays put when an OKCancel
  // message asks, and that message gets its default.
  const auto taken = Take([&](const QString& r) {
    const auto named = ReplyOf(r);
    return named && std::find(set.replies.begin(), set.replies.end(), *named) != set.replies.end();
  });
  if (taken) reply = *ReplyOf(*taken);
  Record({QStringLiteral("message"), message.number, message.error, message.text, ReplyName(reply), message.title,
          message.buttons});
  return reply;
}

// The prefix ties a reply to its kind: "open:/tmp/a.txt" answers an open request with
// "/tmp/a.txt", but a save request leaves it queued. An empty queue or a misfit counts as cancel.
// The log also keeps the path where a real dialog would have started.
std::optional<QString> QueuedMessageSink::FileName(const QString& kind, const FileRequest& request) {
  const QString prefix = kind + QLatin1Char(':');
  const auto taken = Take([&](const QString& r) { return r.startsWith(prefix) || r == "cancel"; });
  std::optional<QString> path;
  if (taken && *taken != QLatin1String("cancel")) path = taken->mid(prefix.size());
  Record({kind, 0, 0, request.title, path ? prefix + *path : QStringLiteral("cancel"), {}, {}, StartPath(request)});
  return path;
}

std::optional<QString> QueuedMessageSink::OpenFileName(const FileRequest& request) {
  return FileName(QStringLiteral("open"), request);
}

std::optional<QString> QueuedMessageSink::SaveFileName(const FileRequest& request) {
  return FileName(QStringLiteral("save"), request);
}

std::optional<int32_t> QueuedMessageSink::ChooseColor(int32_t initialBgr, QWidget*) {
  const auto taken = Take([](const QString& r) {
    bool number = false;
    // The text must parse as a whole number in the packed form, so "text:255" is pure red; other
    // text isn't taken.
    if (r.startsWith(QLatin1String("text:"))) r.mid(5).toInt(&number);
    return number || r == "ok" || r == "cancel";
  });
  std::optional<int32_t> colour;
  if (taken && *taken == QLatin1String("ok")) colour = initialBgr;
  if (taken && taken->startsWith(QLatin1String("text:"))) colour = taken->mid(5).toInt();
  Record({QStringLiteral("color"), 0, 0, QString::number(initialBgr),
          colour ? "text:" + QString::number(*colour) : QStringLiteral("cancel"), {}, {}});
  return colour;
}

std::optional<QString> QueuedMessageSink::InputText(const InputRequest& request) {
  const auto taken =
      Take([](const QString& r) { return r.startsWith(QLatin1String("text:")) || r == "ok" || r == "cancel"; });
  std::optional<QString> text;
  // "ok" accepts the proposed text unchanged, while "text:" alone gives an empty text, which is
  // not a cancel.
  if (taken && *taken == QLatin1String("ok")) text = request.text;
  if (taken && taken->startsWith(QLatin1String("text:"))) text = taken->mid(5);
  Record({QStringLiteral("input"), 0, 0, request.prompt, text ? "text:" + *text : QStringLiteral("cancel"), {}, {}});
  return text;
}

// The dialog is never run; only its object name is read, for the log. The caller works from the
// outcome alone.
DialogOutcome QueuedMessageSink::ShowDialog(QDialog& dialog) {
  const auto taken =
      Take([](const QString& r) { return r == "ok" || r == "cancel" || r.startsWith(QLatin1String("text:")); });
  DialogOutcome outcome;
  if (taken && *taken != QLatin1String("cancel")) {
    outcome.accepted = true;
    if (taken->startsWith(QLatin1String("text:"))) outcome.answer = taken->mid(5);
  }
  // A bare "text:" is accepted with an empty answer and therefore logged as "ok".
  Record({QStringLiteral("dialog"), 0, 0, dialog.objectName(),
          !outcome.accepted ? QStringLiteral("cancel")
          : outcome.answer.isEmpty() ? QStringLiteral("ok")
                                     : "text:" + outcome.answer,
          {}, {}});
  return outcome;
}

}  // namespace quorvane::platform
