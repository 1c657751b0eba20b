#include "batch/Savewave.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "batch/TextConversion.h"
#include "eventfile/EventVerdict.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/FileVerdicts.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"
#include "shell/ViewFile.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

const QString kQuit = QStringLiteral("quit");
constexpr int kYieldEveryMs = 50;

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool IsTextFile(const QString& name) { return name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive); }

}  // namespace

Savewave::Savewave(shell::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("Savewave"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  yield_ = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
  BuildControls();
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Load(); });
}

Savewave::~Savewave() = default;

bool Savewave::Running() const { return Command_Cancel->isEnabled(); }

void Savewave::BuildControls() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  Drive2 = named(new QComboBox(this), "Drive2");
  Dir2 = named(new QTreeView(this), "Dir2");
  folders_ = std::make_unique<shell::FolderPicker>(*Drive2, *Dir2);
  folders_->inform = [this](const QString& error) {
    platform::SetBusyPointer(false);
    ws_.Messages().Inform(error, 0, this);
  };
  folders_->shown = [this](const QString& folder) {
    convertFolder_ = folder;
    RefreshFiles();
  };
  File1 = named(new QListWidget(this), "File1");
  File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  File1->installEventFilter(this);
  Command_Begin = named(new QPushButton(QStringLiteral("Begin Conversion"), this), "Command_Begin");
  Command_Cancel = named(new QPushButton(QStringLiteral("Cancel Processing"), this), "Command_Cancel");
  Command_ViewFile = named(new QPushButton(QStringLiteral("View File"), this), "Command_ViewFile");
  for (QPushButton* b : {Command_Begin, Command_Cancel, Command_ViewFile}) b->setAutoDefault(false);
  Label6 = named(new QLabel(this), "Label6");
  Label3 = named(new QLabel(this), "Label3");
  Label2 = named(new QLabel(this), "Label2");
  Label4 = named(new QLabel(this), "Label4");
  for (QLabel* l : {Label3, Label4}) {
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(shell::Twips(*this, 4200));
  }

  auto* grid = new QGridLayout(this);
  grid->addWidget(Drive2, 0, 0);
  grid->addWidget(Dir2, 1, 0, 5, 1);
  grid->addWidget(File1, 0, 1, 6, 1);
  grid->addWidget(Command_Begin, 0, 2);
  grid->addWidget(Command_Cancel, 1, 2);
  grid->addWidget(Command_ViewFile, 2, 2);
  grid->addWidget(Label6, 6, 0);
  grid->addWidget(Label3, 6, 1, 1, 2);
  grid->addWidget(Label2, 7, 0);
  grid->addWidget(Label4, 7, 1, 1, 2);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  resize(shell::Twips(*this, 9000), shell::Twips(*this, 5200));

  connect(Command_Begin, &QPushButton::clicked, this, guard([this](bool) { Command_Begin_Click(); }));
  connect(Command_Cancel, &QPushButton::clicked, this, guard([this](bool) { Command_Cancel_Click(); }));
  connect(Command_ViewFile, &QPushButton::clicked, this, guard([this](bool) { Command_ViewFile_Click(); }));
  connect(File1, &QListWidget::itemSelectionChanged, this, guard([this] { File1_Click(); }));
  connect(File1, &QListWidget::itemDoubleClicked, this, guard([this](QListWidgetItem*) { File1_DblClick(); }));
  connect(Drive2, &QComboBox::activated, this, guard([this](int) { Drive2_Change(Drive2->currentText()); }));
  connect(Dir2, &QTreeView::clicked, this,
          guard([this](const QModelIndex& index) { Dir2_Change(folders_->FolderAt(index)); }));
}

void Savewave::Form_Load() {
  setWindowTitle(ws_.Text(kTextSaveAsTextFiles));
  shell::SetBrandIcon(*this, ws_.Brand);
  // The buttons' captions are their tooltips' texts.
  Command_Begin->setToolTip(ws_.Text(kTextBeginConversion));
  Command_Cancel->setToolTip(ws_.Text(kTextCancelConversion));
  Command_ViewFile->setToolTip(ws_.Text(kTextViewFile));
  Command_Begin->setText(ws_.Text(kTextBeginConversion));
  Command_Cancel->setText(ws_.Text(kTextCancelConversion));
  Command_ViewFile->setText(ws_.Text(kTextViewFile));
  Label6->setText(ws_.Text(kTextOriginalFile));
  Label2->setText(ws_.Text(kTextConvertingTo));
  Command_Cancel->setEnabled(false);
  Command_ViewFile->setEnabled(false);
  // The text files go beside the listed event files until another folder
  // is chosen.
  if (!folders_->Choose(ws_.CurrentFolder.isEmpty() ? QDir::homePath() : ws_.CurrentFolder))
    folders_->Show(QDir::homePath());
}

void Savewave::Form_Activate() { ws_.Activity(ws_.Text(kTextSaveAsTextFiles)); }

void Savewave::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Savewave::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpSaveAsText);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Savewave::eventFilter(QObject* watched, QEvent* event) {
  if (watched == File1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {  // the window sees its keys first
      keyPressEvent(key);
      return true;
    }
    if (key->key() == Qt::Key_Delete) {
      platform::RunGuarded(ws_.Messages(), this, [this] { File1_KeyDown(46); });
      return true;
    }
    // The list moves first, then lists the folder again.
    QTimer::singleShot(0, this, [this] { platform::RunGuarded(ws_.Messages(), this, [this] { File1_KeyDown(0); }); });
  }
  return QDialog::eventFilter(watched, event);
}

void Savewave::done(int result) {
  if (Running()) {
    ws_.Inform(kTextCannotClose, this);
    return;
  }
  convertStopWord_ = kQuit;
  QDialog::done(result);
}

// ---- Folders and files ----

void Savewave::Drive2_Change(const QString& drive) { folders_->Choose(drive); }

void Savewave::Dir2_Change(const QString& folder) { folders_->Choose(folder); }

void Savewave::RefreshFiles() {
  const QString current = File1->currentItem() ? File1->currentItem()->text() : QString();
  QSet<QString> selected;
  for (const QListWidgetItem* item : File1->selectedItems()) selected.insert(item->text());
  QStringList names;
  for (const QFileInfo& entry : QDir(convertFolder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsTextFile(entry.fileName())) names << entry.fileName();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  const QSignalBlocker quiet(File1);
  File1->clear();
  File1->addItems(names);
  for (int row = 0; row < File1->count(); ++row) {
    QListWidgetItem* item = File1->item(row);
    if (item->text() == current) File1->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    item->setSelected(selected.contains(item->text()));
  }
}

void Savewave::File1_Click() {
  if (!File1->selectedItems().isEmpty()) Command_ViewFile->setEnabled(true);
}

void Savewave::Command_ViewFile_Click() {
  if (File1->count() == 0) return;
  const QListWidgetItem* item = File1->currentItem();
  if (!item || !item->isSelected()) {
    ws_.Inform(kTextHighlightFile, this);
    return;
  }
  shell::ViewFile(ws_, convertFolder_ + item->text(), this);
}

void Savewave::File1_DblClick() {
  if (const QListWidgetItem* item = File1->currentItem()) shell::ViewFile(ws_, convertFolder_ + item->text(), this);
}

void Savewave::File1_KeyDown(int key) {
  if (key != 46) {
    RefreshFiles();
    return;
  }
  QStringList names;
  for (int row = 0; row < File1->count(); ++row)
    if (File1->item(row)->isSelected()) names << File1->item(row)->text();
  if (names.isEmpty()) return;
  if (!ws_.Messages().AskYesNo(ws_.Text(kTextDeleteFiles), kTextDeleteFiles, this)) return;
  // In list order; a file that cannot be deleted stops the deletion, named.
  const platform::FileSystem files;
  for (const QString& name : names) {
    QString error;
    if (!files.DeleteFile(convertFolder_ + name, error)) {
      ws_.Messages().Inform(error, 0, this, platform::MessageIcon::Warning);
      break;
    }
  }
  RefreshFiles();
}

// ---- The conversion ----

void Savewave::Command_Cancel_Click() { convertStopWord_ = kQuit; }

void Savewave::Command_Begin_Click() {
  const QStringList& marked = ws_.MarkedFiles;
  if (marked.isEmpty() || (marked.size() == 1 && marked.front().isEmpty())) {
    ws_.Inform(kTextNoFilesSelected, this);
    return;
  }
  platform::SetBusyPointer(true);
  convertStopWord_.clear();
  ws_.events.ErrorMode = 1;
  Command_Begin->setEnabled(false);
  Command_Cancel->setEnabled(true);
  try {
    ConvertEventFiles();
  } catch (...) {
    EndConversion();
    throw;
  }
  EndConversion();
}

void Savewave::EndConversion() {
  Command_Begin->setEnabled(true);
  Command_Cancel->setEnabled(false);
  Label3->clear();
  Label4->clear();
  ws_.events.ErrorMode = 0;
  ws_.events.Current.CurrentFileName.clear();
  platform::SetBusyPointer(false);
}

bool Savewave::BeforeSampleRow(int sample) {
  if (sample == 1 || sinceYield_.elapsed() >= kYieldEveryMs) {
    yield_();
    sinceYield_.restart();
  }
  return convertStopWord_ != kQuit;
}

void Savewave::ConvertEventFiles() {
  convertStopWord_.clear();
  bool replaceAll = false;
  // The selection and the folder as they stand at the start.
  const QStringList files = ws_.SelectedFiles;
  const QString folder = WithSeparator(ws_.CurrentFolder);
  const eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws_);
  const ConversionForms forms{ws_.strings, shell::ScreenNumbers(), DateLocale{shell::ShortDatePattern().toStdString()}};
  sinceYield_.start();
  auto& messages = ws_.Messages();
  for (qsizetype index = 0; index < files.size(); ++index) {
    const QString& file = files[index];
    if (convertStopWord_ == kQuit) return;
    ws_.events.Status.TextBuffer.clear();
    const QString name = file.toUpper();
    const QString textPath = convertFolder_ + TextFileNameOf(name);
    // The event file by its name on disk.
    const QString eventPath = shell::SelectedFilePath(ws_, folder, index, file);
    Label3->setText(ShortPath(eventPath));
    Label4->setText(ShortPath(textPath));

    if (!replaceAll && QFileInfo::exists(textPath)) {
      platform::Message ask;
      ask.number = kTextFileExists;
      ask.text = ws_.Text(kTextFileExists);
      ask.buttons = platform::MessageButtons::YesNoCancel;
      ask.owner = this;
      platform::MessageReply reply = messages.Show(ask);
      ws_.MsgAnswer = static_cast<int16_t>(reply);
      if (reply == platform::MessageReply::No) continue;
      if (reply != platform::MessageReply::Yes) return;
      ask.number = kTextReplaceAll;
      ask.text = ws_.Text(kTextReplaceAll);
      reply = messages.Show(ask);
      ws_.MsgAnswer = static_cast<int16_t>(reply);
      if (reply == platform::MessageReply::Yes) replaceAll = true;
      if (reply != platform::MessageReply::Yes && reply != platform::MessageReply::No) return;
    }

    if (ReadForConversion(ws_.events, env, eventPath, name)) {
      const ConversionResult result = WriteTextFile(ws_.events.Current, forms, textPath,
                                                    [this](int sample) { return BeforeSampleRow(sample); });
      if (result.status == ConversionResult::Status::Cancelled) {
        RefreshFiles();
        return;
      }
      if (result.status == ConversionResult::Status::Failed) {
        platform::Message ask;
        ask.number = kTextContinue;
        ask.error = result.errorNumber;
        ask.text = result.description + QStringLiteral("\n\n") + ws_.Text(kTextContinue);
        ask.buttons = platform::MessageButtons::YesNo;
        ask.owner = this;
        const platform::MessageReply reply = messages.Show(ask);
        ws_.MsgAnswer = static_cast<int16_t>(reply);
        if (reply != platform::MessageReply::Yes) convertStopWord_ = kQuit;
      }
    } else {
      // A file that is not converted says so, and the user may stop: a
      // damaged event with the program's message for a damaged file, as
      // Save does; any other with what is wrong with it.
      const eventfile::EventWorkspace& events = ws_.events;
      platform::Message ask;
      if (events.Status.Verdict == eventfile::FileVerdict::Damaged) {
        ask.number = kTextDamagedNotWritten;
        ask.text = ws_.Text(kTextDamagedNotWritten)
                       .arg(name, shell::DamageNote(ws_, events.Current, false));
      } else {
        const UnreadFile unread = UnreadFileMessage(ws_, events.Status, name);
        ask.number = unread.number;
        ask.text = unread.text;
      }
      ask.text += QStringLiteral("\n\n") + ws_.Text(kTextContinue);
      ask.buttons = platform::MessageButtons::YesNo;
      ask.owner = this;
      const platform::MessageReply reply = messages.Show(ask);
      ws_.MsgAnswer = static_cast<int16_t>(reply);
      if (reply != platform::MessageReply::Yes) convertStopWord_ = kQuit;
    }
    RefreshFiles();
  }
}

}  // namespace quorvane::batch
