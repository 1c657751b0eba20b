/*
 * Shows the six heading lines of a listed event file beside six boxes for new ones, and writes the
 * new lines into the highlighted files or into all of them. The constructor builds the widgets and
 * fills the list from the workspace's selection; List1_Click reads a file into the left boxes and
 * makes it the workspace's current file name. Replace asks, checks all lines, and only then
 * patches file by file, calling List1_Click around each patch. Six empty boxes mean that the
 * headings are to be deleted.
 */
#include "shell/EditHeadings.h"

#include "platform/files/FileSystem.h"
#include "platform/widgets/TypedLimit.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace quorvane::shell {
namespace {

enum EditText : int {
  kTextCaption = 1000,
  kTextReplaceHighlighted = 1002,
  kTextReplaceAll = 1003,
  kTextHeadings = 1004,
  kTextFiles = 1006,
  kTextCurrent = 1007,
  kTextReplacement = 1008,
  kTextClear = 1009,
  kTextNoDatabase = 1010,
  kTextDeleteHeadings = 1011,
  kTextNotValid = 1012,
  kTextHighlightFile = 1014,
  kTextLineTooLong = 4950,
  kTextLineNotInCodePage = 4951,
};

constexpr int kLineLength = 40;   // characters of a heading line in an event file
constexpr int kBoxWidth = 2835;   // twips

// Sets a box's text with its start in view.
void Show(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setCursorPosition(0);
}

}  // namespace

EditHeadings::EditHeadings(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("Edit_Headings"));
  setWindowTitle(ws_.Text(kTextCaption));
  setModal(true);
  // Until the caller sets a picker, the headings button gives this message and leaves the
  // replacement boxes as they are.
  picker = [this]() -> std::optional<HeadingLines> {
    ws_.Inform(kTextNoDatabase, this);
    return std::nullopt;
  };
  help = [this](int context) { ShowHelp(ws_, this, context); };
  // Does nothing, but must be set: calling an empty std::function throws, and showEvent calls this
  // one unchecked.
  status = [](const QString&) {};
  SetBrandIcon(*this, ws_.Brand);

  auto* grid = new QGridLayout(this);
  auto label = [this](const QString& name, int text) {
    auto* l = new QLabel(ws_.Text(text), this);
    l->setObjectName(name);
    return l;
  };
  grid->addWidget(label(QStringLiteral("Label_Files"), kTextFiles), 0, 0);
  grid->addWidget(label(QStringLiteral("Label_Current"), kTextCurrent), 0, 1);
  grid->addWidget(label(QStringLiteral("Label_Replace"), kTextReplacement), 0, 2);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The signal comes from mouse clicks only; Replace, which moves the current item in code, calls
  // List1_Click itself.
  connect(list_, &QListWidget::itemClicked, this, [this] { List1_Click(); });
  grid->addWidget(list_, 1, 0, 6, 1);
  for (int k = 0; k < 6; ++k) {
    for (auto* boxes : {&current_, &replacement_}) {
      auto* e = new QLineEdit(this);
      e->setObjectName(QStringLiteral("%1_%2").arg(boxes == &current_ ? "Text1" : "Text2").arg(k));
      // The current_ boxes only display: Replace never reads them, so text typed there reaches no
      // file.
      if (boxes == &current_) {
        e->setMaxLength(kLineLength);
      } else {
        e->setMaxLength(50);
        // The replacement boxes take at most 40 typed characters, but keep a
        // longer line the headings picker puts there (it allows 50), so the
        // replace can refuse it instead of cutting it short.
        platform::LimitTyping(*e, kLineLength);
      }
      e->setMinimumWidth(Twips(*this, kBoxWidth));
      e->installEventFilter(this);
      (*boxes)[static_cast<size_t>(k)] = e;
      grid->addWidget(e, 1 + k, boxes == &current_ ? 1 : 2);
    }
  }
  auto* buttons = new QHBoxLayout;
  auto button = [&](const QString& name, int tip, const QString& picture, void (EditHeadings::*slot)()) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setToolTip(ws_.Text(tip));
    b->setIcon(ThemeIcon(picture));
    // QDialog makes its push buttons auto-default, so without this Enter in a line box could press
    // one of them.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
  };
  button(QStringLiteral("Command_ReplaceHighlighted"), kTextReplaceHighlighted, QStringLiteral("document-save"),
         &EditHeadings::Command_ReplaceHighlighted_Click);
  button(QStringLiteral("Command_ReplaceAll"), kTextReplaceAll, QStringLiteral("document-save-all"),
         &EditHeadings::Command_ReplaceAll_Click);
  button(QStringLiteral("Command_Headings"), kTextHeadings, QStringLiteral("x-office-address-book"),
         &EditHeadings::Command_Headings_Click);
  button(QStringLiteral("Command_Clear"), kTextClear, QStringLiteral("edit-clear"), &EditHeadings::Command_Clear_Click);
  grid->addLayout(buttons, 7, 0, 1, 3);

  // The binary event files of the main window's selection, in its order,
  // up to the first empty entry.
  for (int i = 0; i < ws_.SelectedFiles.size(); ++i) {
    const QString name = ws_.SelectedFiles[i].trimmed();
    if (name.isEmpty()) break;
    // MarkedFiles runs parallel to SelectedFiles; where it is shorter, the name itself supplies
    // the extension to test.
    const QString marked = i < ws_.MarkedFiles.size() ? ws_.MarkedFiles[i] : name;
    if (marked.right(3).toUpper() != QLatin1String("DTB")) continue;
    // Each entry keeps the file it stands for: two files may differ only in
    // letter case.
    auto* item = new QListWidgetItem(ws_.SelectedFiles[i], list_);
    // The index is the one in SelectedFiles, not the list row: the two differ once an entry has
    // been skipped.
    item->setData(Qt::UserRole, SelectedFilePath(ws_, ws_.CurrentFolder, i, ws_.SelectedFiles[i]));
  }
  FixBorder(*this);
}

EditHeadings::~EditHeadings() { ws_.events.Current.CurrentFileName.clear(); }

QString EditHeadings::Path(const QListWidgetItem& item) const {
  const QString path = item.data(Qt::UserRole).toString();
  return path.isEmpty() ? platform::FileSystem::ListedFilePath(ws_.CurrentFolder, item.text()) : path;
}

void EditHeadings::showEvent(QShowEvent* event) {
  status(ws_.Text(kTextCaption));
  QDialog::showEvent(event);
}

void EditHeadings::List1_Click() {
  // Cleared first, so that a missing item or a file that does not open leaves no lines of the file
  // before.
  for (QLineEdit* e : current_) e->clear();
  QListWidgetItem* item = list_->currentItem();
  if (!item) {
    ws_.Inform(kTextHighlightFile, this);
    return;
  }
  ws_.events.Current.CurrentFileName = item->text().toUpper().toStdString();
  ws_.events.Current.EventFileName = Path(*item).toStdString();
  // The file closes when this method returns, so it is no longer held open when Replace goes on to
  // patch it.
  QFile file(Path(*item));
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(file.errorString());
    return;
  }
  const QByteArray bytes = file.readAll();
  // The size is passed along because the file is binary: a zero byte must not end the string.
  const HeadingLines lines = CurrentHeadings(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  for (size_t k = 0; k < 6; ++k) Show(current_[k], FromCodePage(lines[k]));
}

void EditHeadings::Fail(const QString& text) {
  ws_.Messages().Inform(text, 0, this, platform::MessageIcon::Warning);
}

void EditHeadings::Command_ReplaceHighlighted_Click() { Replace(false); }
void EditHeadings::Command_ReplaceAll_Click() { Replace(true); }

void EditHeadings::Replace(bool all) {
  if (!ws_.Messages().AskYesNo(all ? QStringLiteral("Replace all headings.  Are you sure?")
                                    : QStringLiteral("Replace selected headings.  Are you sure?"),
                                0, this))
    return;
  int total = 0;
  HeadingLines lines;
  // Lengths are summed untrimmed, so a single blank in one box already counts as a replacement and
  // not as a deletion.
  for (size_t k = 0; k < 6; ++k) total += static_cast<int>(replacement_[k]->text().size());
  std::string block;  // empty: delete mode
  if (total == 0) {
    if (!ws_.Messages().AskYesNo(ws_.Text(kTextDeleteHeadings), kTextDeleteHeadings, this)) return;
  } else {
    // Each line must fit the event file as it stands: no file is opened
    // when one does not.
    for (size_t k = 0; k < 6; ++k) {
      const QString text = replacement_[k]->text();
      QString offending;
      if (!ToCodePage(text, lines[k], &offending)) {
        ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(k + 1).arg(offending), kTextLineNotInCodePage, this);
        return;
      }
      // The picker can leave a line of, say, 45 characters in a box; it is refused here, with its
      // number counted from 1 and its length.
      if (text.size() > kLineLength) {
        ws_.Messages().Inform(ws_.Text(kTextLineTooLong).arg(k + 1).arg(text.size()), kTextLineTooLong, this);
        return;
      }
    }
    try {
      block = ReplacementBlock(lines);
    } catch (const std::invalid_argument& e) {
      ws_.Messages().Inform(QString::fromStdString(e.what()), 0, this);
      return;
    }
  }
  // Override cursors stack, so each way out of the loop has to restore this one, or the whole
  // application keeps the wait cursor.
  if (all) QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int j = 0; j < list_->count(); ++j) {
    QListWidgetItem* item = list_->item(j);
    if (!all && !item->isSelected()) continue;
    // NoUpdate moves the current item without touching the selection; otherwise the files still to
    // come would lose their highlight and be skipped by the test above.
    list_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    List1_Click();
    std::string error;
    const PatchOutcome outcome = PatchHeadingsInFile(Path(*item).toStdString(), block, error);
    // An error ends the run at once; files patched earlier in the loop keep their new headings.
    if (!error.empty()) {
      if (all) QApplication::restoreOverrideCursor();
      Fail(QString::fromStdString(error));
      return;
    }
    if (outcome != PatchOutcome::Patched) {
      // The wait cursor is lifted while the question is open and set again only when the loop goes
      // on, so the return below leaves none behind.
      if (all) QApplication::restoreOverrideCursor();
      const bool goOn =
          ws_.Messages().AskYesNo(item->text().toUpper() + QLatin1Char(' ') + ws_.Text(kTextNotValid), kTextNotValid, this);
      if (all && goOn) QApplication::setOverrideCursor(Qt::WaitCursor);
      if (!goOn) return;
      continue;
    }
    // Reads the file again, so the boxes show what it holds after the patch.
    List1_Click();
  }
  if (all) QApplication::restoreOverrideCursor();
}

void EditHeadings::Command_Headings_Click() {
  const std::optional<HeadingLines> lines = picker();
  // The picker has closed: the editor is the active window again.
  status(ws_.Text(kTextCaption));
  // Without a result the replacement boxes keep their text.
  if (lines)
    for (size_t k = 0; k < 6; ++k) Show(replacement_[k], FromCodePage((*lines)[k]));
}

void EditHeadings::Command_Clear_Click() {
  // No file changes yet, but a replace started now would delete headings, since all boxes are
  // empty.
  for (QLineEdit* e : replacement_) e->clear();
}

void EditHeadings::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    help(500);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool EditHeadings::eventFilter(QObject* watched, QEvent* event) {
  // The selection waits for the next turn of the event loop, because the mouse press that gave the
  // focus would otherwise place the cursor and undo it. With the box as context, the call is
  // dropped if the box is destroyed first.
  if (event->type() == QEvent::FocusIn)
    if (auto* e = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, e, [e] { e->selectAll(); });
  return QDialog::eventFilter(watched, event);
}

}  // namespace quorvane::shell
