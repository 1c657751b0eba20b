/*
 * Lets the user browse to a stored summary file, reads it into the workspace's summary table and
 * hands over to the review window. Choices of drive or folder go to the folder picker, whose shown
 * callback records the folder in the workspace and refills the file list. Opening a file joins
 * that recorded folder to the highlighted name, so the list and the folder must change together.
 * After a successful load, ShowReview hides this window, runs the review and then accepts this
 * dialog; a failed load leaves it open.
 */
#include "summary/Getsummary.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "summary/Reviewsummary.h"
#include "summary/SummaryFiles.h"
#include "summary/SummaryTexts.h"
#include "summary/SummaryWindows.h"

namespace quorvane::summary {
namespace {

// The file list's pattern "*.gsx;*.sum;*.txt", in any letter case.
bool IsSummaryFile(const QString& name) {
  // A name shorter than four characters is compared whole. "JUNE.GSX" gives ".gsx" and is listed;
  // "notes.text" gives "text" and is not.
  const QString ending = name.right(4).toLower();
  return ending == QLatin1String(".gsx") || ending == QLatin1String(".sum") || ending == QLatin1String(".txt");
}

}  // namespace

Getsummary::Getsummary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Getsummary"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  showModal = [](QDialog& d) { return d.exec(); };
  // The controls and the picker's callbacks must exist before Form_Load, which sets captions and
  // shows the first folder.
  BuildControls();
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Load(); });
}

Getsummary::~Getsummary() = default;

void Getsummary::BuildControls() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  Drive1 = named(new QComboBox(this), "Drive1");
  Dir1 = named(new QTreeView(this), "Dir1");
  folders_ = std::make_unique<shell::FolderPicker>(*Drive1, *Dir1);
  folders_->inform = [this](const QString& error) { ws_.Messages().Inform(error, 0, this); };
  folders_->shown = [this](const QString& folder) {
    // Set before the refresh, because RefreshFiles lists whatever SummaryFolder names.
    ws_.SummaryFolder = folder;
    RefreshFiles();
  };
  File1 = named(new QListWidget(this), "File1");
  File1->installEventFilter(this);
  OpenFile = named(new QPushButton(this), "OpenFile");
  ExitForm = named(new QPushButton(this), "ExitForm");
  // In a dialog, push buttons are auto-default unless told otherwise, and Enter pressed in a list
  // could then click one of them.
  for (QPushButton* b : {OpenFile, ExitForm}) b->setAutoDefault(false);
  DriveLabel = named(new QLabel(this), "DriveLabel");
  DirectoryLabel = named(new QLabel(this), "DirectoryLabel");
  FileLabel = named(new QLabel(this), "FileLabel");

  auto* grid = new QGridLayout(this);
  grid->addWidget(DriveLabel, 0, 0);
  grid->addWidget(Drive1, 1, 0);
  grid->addWidget(DirectoryLabel, 2, 0);
  grid->addWidget(Dir1, 3, 0);
  grid->addWidget(FileLabel, 0, 1);
  grid->addWidget(File1, 1, 1, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OpenFile);
  buttons->addWidget(ExitForm);
  grid->addLayout(buttons, 4, 0, 1, 2);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  resize(shell::Twips(*this, 7200), shell::Twips(*this, 4800));

  connect(OpenFile, &QPushButton::clicked, this, guard([this](bool) { OpenFile_Click(); }));
  connect(ExitForm, &QPushButton::clicked, this, guard([this](bool) { ExitForm_Click(); }));
  connect(File1, &QListWidget::itemDoubleClicked, this, guard([this](QListWidgetItem*) { File1_DblClick(); }));
  // Qt emits activated only for a user's choice, so a change of the combo box by code does not
  // come back here as a new choice.
  connect(Drive1, &QComboBox::activated, this, guard([this](int) { Drive1_Change(Drive1->currentText()); }));
  connect(Dir1, &QTreeView::clicked, this,
          guard([this](const QModelIndex& index) { Dir1_Change(folders_->FolderAt(index)); }));
}

void Getsummary::Form_Load() {
  setWindowTitle(ws_.Text(kTextAccessSummaryFile));
  DirectoryLabel->setText(ws_.Text(kTextDirectories));
  DriveLabel->setText(ws_.Text(kTextDrives));
  FileLabel->setText(ws_.Text(kTextSummaryFiles));
  OpenFile->setText(ws_.Text(kTextOpenFile));
  ExitForm->setText(ws_.Text(kTextExit));
  shell::SetBrandIcon(*this, ws_.Brand);
  // The folder shown last, or else the main window's; a folder that can no
  // longer be listed gives way to the main window's (or the home folder).
  const QString current = ws_.CurrentFolder.isEmpty() ? QDir::homePath() : ws_.CurrentFolder;
  if (!ws_.SummaryFolder.isEmpty() && folders_->Show(ws_.SummaryFolder)) return;
  if (!folders_->Show(current)) folders_->Show(QDir::homePath());
}

void Getsummary::Form_Activate() { ws_.Activity(ws_.Text(kTextAccessSummaryFile)); }

void Getsummary::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; the activation work belongs to the first time only.
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Getsummary::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpSummaryFile);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Getsummary::eventFilter(QObject* watched, QEvent* event) {
  if (SummaryBoxEvent(ws_, this, kHelpSummaryFile, watched, event)) return true;
  return QDialog::eventFilter(watched, event);
}

// ---- Folders and files ----

void Getsummary::Drive1_Change(const QString& drive) { folders_->Choose(drive); }

// The file list is not refreshed here: that follows from the picker's shown callback.
void Getsummary::Dir1_Change(const QString& folder) { folders_->Choose(folder); }

void Getsummary::RefreshFiles() {
  QStringList names;
  for (const QFileInfo& entry : QDir(ws_.SummaryFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsSummaryFile(entry.fileName())) names << entry.fileName();
  // Letter case decides only between names that are otherwise equal, which a case-sensitive disk
  // can hold side by side: "a.sum" comes before "B.sum", and "A.sum" before "a.sum".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  File1->clear();
  File1->addItems(names);
}

void Getsummary::File1_DblClick() { LoadSummaryFile(); }

void Getsummary::OpenFile_Click() {
  const QListWidgetItem* item = File1->currentItem();
  // An item can be current without being selected, for instance when the list has merely gained
  // the focus, so both are tested.
  if (!item || !item->isSelected()) {
    ws_.Inform(kTextHighlightFile, this);
    return;
  }
  LoadSummaryFile();
}

// Leaves with a rejected result, whereas a loaded file ends in accept.
void Getsummary::ExitForm_Click() { reject(); }

void Getsummary::LoadSummaryFile() {
  const QListWidgetItem* item = File1->currentItem();
  if (!item) return;
  SummaryFileOutcome outcome;
  {
    // The inner block ends the busy pointer's life before a message or the review window appears.
    const platform::BusyPointer busy;
    // The qualifier picks the namespace's function over this method of the same name. Folder and
    // name are joined as they stand, so SummaryFolder has to end with a separator: "/data/" and
    // "JUNE.SUM" give "/data/JUNE.SUM".
    outcome = summary::LoadSummaryFile(ws_, ws_.SummaryFolder + item->text());
  }
  if (!outcome.loaded) {
    ws_.Messages().Inform(outcome.text, outcome.message, this);
    return;
  }
  ShowReview(*this, ws_, store_, showModal);
}

}  // namespace quorvane::summary
