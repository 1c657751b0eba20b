#pragma once
// Where the program's message boxes, questions and standard dialogs go.
//
// Windows never open a QMessageBox, file, colour or print dialog
// themselves: they ask the workspace's MessageSink. The program's sink shows
// the real boxes (BoxMessageSink); tests and the check tools use a
// QueuedMessageSink, which answers from a queue of replies and logs every
// message with its text number, its text and the reply given.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace quorvane::platform {

enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageIcon { None, Information, Warning, Critical, Question };
// The classic reply values: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7.
enum class MessageReply : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// "ok", "cancel", "abort", "retry", "ignore", "yes", "no".
QString ReplyName(MessageReply reply);

// The window a box or dialog belongs to, over which it is centred: the
// window of `given` when it is shown (else the nearest shown window it lies
// in), or else the program's window the user works in: the modal dialog on
// top, the active window, the one active last, or a shown one. Null when
// the program shows no window at all.
QWidget* BoxOwner(QWidget* given);

struct Message {
  int number = 0;  // the string-table text number the text came from; 0 for built texts
  int error = 0;   // the run-time error number when the box reports one
  QString text;
  QString title;   // empty: the program's title
  MessageButtons buttons = MessageButtons::OK;
  MessageIcon icon = MessageIcon::None;
  int defaultButton = 0;  // 0 the first button, 1 the second, 2 the third
  QWidget* owner = nullptr;  // none: the window the user works in (BoxOwner)
};

// The reply a box gives when nobody chooses: its default button.
MessageReply DefaultReply(const Message& message);

struct FileRequest {
  QString title;
  QString folder;    // none: the folder the user works in
  QString fileName;  // proposed name, or a whole path
  QString filter;    // "Dump Files (*.DUM)", several separated by ";;"
  QWidget* owner = nullptr;  // none: the window the user works in (BoxOwner)
  // A save box asks before an existing file is chosen; false where the
  // caller checks the name first and asks its own question.
  bool confirmOverwrite = true;
};

struct InputRequest {
  QString prompt;
  QString title;
  QString text;  // the proposed answer
  QWidget* owner = nullptr;
};

// The outcome of a modal dialog of the platform (the print dialog): whether
// it was accepted, and a text answer when the reply carried one.
struct DialogOutcome {
  bool accepted = false;
  QString answer;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;

  virtual MessageReply Show(const Message& message) = 0;
  // Nothing when cancelled.
  virtual std::optional<QString> OpenFileName(const FileRequest& request) = 0;
  virtual std::optional<QString> SaveFileName(const FileRequest& request) = 0;
  virtual std::optional<int32_t> ChooseColor(int32_t initialBgr, QWidget* owner) = 0;
  virtual std::optional<QString> InputText(const InputRequest& request) = 0;
  // Shows a dialog of the platform modally (the print dialog).
  virtual DialogOutcome ShowDialog(QDialog& dialog) = 0;

  // An OK box with a text of the string table (`number`, 0 for none).
  void Inform(const QString& text, int number = 0, QWidget* owner = nullptr,
              MessageIcon icon = MessageIcon::None, const QString& title = {});
  // A Yes/No question; true for Yes. `defaultNo` makes No the default.
  bool AskYesNo(const QString& text, int number = 0, QWidget* owner = nullptr, bool defaultNo = false,
                const QString& title = {});

  // The folder the user works in (the listed folder): where a file dialog
  // whose request names no folder starts.
  void SetWorkingFolder(const QString& folder) { workingFolder_ = folder; }
  const QString& WorkingFolder() const { return workingFolder_; }
  // Where the file dialog of `request` starts: a whole path as it stands;
  // else the request's folder, or the working folder (the home folder
  // while there is none, or when it is gone), with the proposed name.
  QString StartPath(const FileRequest& request) const;

 private:
  QString workingFolder_;
};

// The real boxes and dialogs. `title` is the program's title for boxes
// that have none of their own.
class BoxMessageSink final : public MessageSink {
 public:
  explicit BoxMessageSink(QString title = {});
  void SetTitle(const QString& title) { title_ = title; }

  MessageReply Show(const Message& message) override;
  std::optional<QString> OpenFileName(const FileRequest& request) override;
  std::optional<QString> SaveFileName(const FileRequest& request) override;
  std::optional<int32_t> ChooseColor(int32_t initialBgr, QWidget* owner) override;
  std::optional<QString> InputText(const InputRequest& request) override;
  DialogOutcome ShowDialog(QDialog& dialog) override;

 private:
  QString Title(const QString& own) const;
  QString title_;
};

// Answers from a queue of replies, as a script gives them:
//   ok | yes | no | cancel | retry | abort | ignore   a message box's button,
//                                                      or OK/Cancel of a dialog
//   open:PATH | save:PATH                              a file dialog's choice
//   text:TEXT                                          an input box's text, a
//                                                      colour (decimal 0x00BBGGRR),
//                                                      or a dialog's answer
// A prompt takes the reply at the head of the queue when it fits it; a reply
// that does not fit stays for the next prompt. Without a fitting reply a
// message box gives its default button and a dialog is cancelled.
class QueuedMessageSink final : public MessageSink {
 public:
  struct Entry {
    QString kind;  // "message", "open", "save", "color", "input", "dialog"
    int number = 0;
    int error = 0;
    QString text;   // the message text, the dialog's title or name
    QString reply;  // "ok", "yes", ..., "open:PATH", "save:PATH", "text:TEXT", "cancel"
    QString title;  // a message box's own title
    MessageButtons buttons = MessageButtons::OK;
    QString proposed{};  // where a file dialog starts: its folder and proposed name ("FOLDER/NAME")
  };

  void Queue(const QString& reply) { queue_.push_back(reply); }
  void Queue(const QStringList& replies) {
    for (const QString& r : replies) Queue(r);
  }
  const std::deque<QString>& Pending() const { return queue_; }
  const std::vector<Entry>& Log() const { return log_; }
  // The texts of the messages shown so far; only those with `buttons` when given.
  QStringList Texts(std::optional<MessageButtons> buttons = std::nullopt) const;
  // Queues "yes" or "no" for each answer.
  void Answer(std::initializer_list<bool> yes) {
    for (bool y : yes) Queue(y ? QStringLiteral("yes") : QStringLiteral("no"));
  }
  void ClearLog() { log_.clear(); }
  // Called for every entry as it is logged (the drive tool prints it).
  std::function<void(const Entry&)> onEntry;

  MessageReply Show(const Message& message) override;
  std::optional<QString> OpenFileName(const FileRequest& request) override;
  std::optional<QString> SaveFileName(const FileRequest& request) override;
  std::optional<int32_t> ChooseColor(int32_t initialBgr, QWidget* owner) override;
  std::optional<QString> InputText(const InputRequest& request) override;
  DialogOutcome ShowDialog(QDialog& dialog) override;

 private:
  // A file dialog's answer: "open:PATH" or "save:PATH" by `kind`, or cancel.
  std::optional<QString> FileName(const QString& kind, const FileRequest& request);
  // Takes the head of the queue when it `fits`.
  std::optional<QString> Take(const std::function<bool(const QString&)>& fits);
  void Record(Entry entry);

  std::deque<QString> queue_;
  std::vector<Entry> log_;
};

}  // namespace quorvane::platform
