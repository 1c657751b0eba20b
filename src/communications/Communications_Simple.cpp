/*
 * Runs a guided download of an instrument's records over a serial port, in two modal windows that
 * share one GuidedDownload. The finder opens the port, searches the speed, reads the unit's data
 * and summary and, if records were listed, shows the simple window over itself, with the port kept
 * open until that window returns. The simple window downloads or reviews records through Transfer,
 * which lets one transfer run at a time, and ticks the engine in between. The engine speaks back
 * through WindowGuidedUi, whose Yield processes events, so clicks and closing can arrive in
 * mid-transfer; the running flags and QPointer checks guard against that.
 */
#include "communications/Communications_Simple.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include "communications/StorageFolders.h"
#include "eventfile/EventReader.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::communications {

namespace {

enum SimpleText : int {
  kTextFinderCaption = 1401,
  kTextLooking = 1412,
  kTextCaption = 1500,
  kTextWaiting = 1512,
  kTextNoFolderName = 665,
  kTextCreateFolder = 426,
  kTextCreateFolderUnder = 427,
  kTextCancel = 429,
};

constexpr int kHelpContext = 7777;
// The count starts afresh after each transfer, so the first tick comes 30 seconds after the
// transfer's end.
constexpr int kIdleInterval = 30000;  // ms

// Closes a folder path with exactly one slash: "/data" becomes "/data/", while "/data/" stays as
// it is.
QString WithSeparator(const QString& path) { return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'); }

// Takes only the delay and DTR from the workspace; the other link settings keep their defaults.
// Find_Instrument builds them again, so a change made after the finder's construction still
// counts.
instrument::LinkSettings GuidedSettings(const shell::Workspace& ws) {
  instrument::LinkSettings s;
  s.ComDelay = ws.settings.Comm.ComDelay;
  s.DTR = ws.settings.Comm.DTR != 0;
  return s;
}

}  // namespace

// How the guided download reaches a window: the status line, the boxes,
// the window's events and the busy pointer.
class WindowGuidedUi : public instrument::GuidedUi {
 public:
  WindowGuidedUi(shell::Workspace& ws, QWidget* owner) : ws_(ws), owner_(owner) {}
  // Replaceable while a download is under way: the finder points it at its own label, then at the
  // simple window's status line. When it is empty, status texts are dropped.
  std::function<void(const QString&)> status;
  // The owner is a plain pointer, not owned, so it must be changed before the window it names goes
  // away.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  void Status(const std::string& text) override {
    if (status) status(QString::fromStdString(text));
  }
  void Message(const std::string& text) override {
    ws_.Messages().Inform(QString::fromStdString(text), 0, owner_);
  }
  bool Ask(const std::string& text) override {
    return ws_.Messages().AskYesNo(QString::fromStdString(text), 0, owner_);
  }
  // Handles waiting events in the middle of the engine's work. Any slot or timer can run here, and
  // a window can even be destroyed, so code that called the engine must check its window before
  // touching members.
  void Yield() override { QCoreApplication::processEvents(); }
  void Busy(bool on) override { platform::SetBusyPointer(on); }

 private:
  shell::Workspace& ws_;
  QWidget* owner_;
};

// ---- the finder ---------------------------------------------------------------

Communications_Find::Communications_Find(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), line_(QString()) {
  setObjectName(QStringLiteral("Communications_Find"));
  setModal(true);
  line_.SetDeviceAccess(ws_.deviceAccess);
  shell::SetBrandIcon(*this, ws_.Brand);
  auto* layout = new QGridLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setMinimumWidth(shell::Twips(*this, 5400));
  layout->addWidget(Label1, 0, 0);
  setWindowTitle(ws_.Text(kTextFinderCaption));
  Label1->setText(ws_.Text(kTextLooking));
  ui_ = std::make_unique<WindowGuidedUi>(ws_, this);
  // The search runs on the window's own thread, so the label is repainted at once rather than at
  // the next turn of the event loop.
  ui_->status = [this](const QString& text) {
    Label1->setText(text);
    Label1->repaint();
  };
  // Needs ui_ to exist already. In the class ui_ is declared before guided_, so it is also
  // destroyed after it, and the engine's reference stays valid to the end.
  guided_ = std::make_unique<instrument::GuidedDownload>(line_, clock_, *ui_, ws_.strings, GuidedSettings(ws_));
  guided_->dateLocale.shortDatePattern = shell::ShortDatePattern().toStdString();
  guided_->numberLocale = shell::ScreenNumbers();
}

// Covers a finder destroyed during its search, where the end step in Find_Instrument finds no
// window left and does nothing.
Communications_Find::~Communications_Find() { line_.Close(); }

QString Communications_Find::PortDevice() const { return shell::CommPortDevice(store_, ws_.settings.Comm); }

void Communications_Find::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get more than one show event; the flag keeps it to one search for each finder.
  if (started_) return;
  started_ = true;
  // Set here and not in the delayed call, so that Searching() is already true between the showing
  // and the start.
  searching_ = true;
  // The search starts once the window shows.
  QTimer::singleShot(0, this, [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Find_Instrument(); }); });
}

void Communications_Find::Find_Instrument() {
  running_ = true;
  // Turns null if the finder is destroyed while the engine processes events. Every step after an
  // engine call tests it before using a member.
  QPointer<Communications_Find> self(this);
  // The common way out. It accepts the dialog after a failure too, so the result code does not
  // tell whether a unit was found.
  auto end = [&] {
    if (!self) return;
    running_ = false;
    searching_ = false;
    line_.Close();
    platform::SetBusyPointer(false);
    QDialog::accept();
  };
  line_.SetDevice(PortDevice());
  if (!line_.Open(38400)) {
    ws_.Messages().Inform(QString::fromStdString(line_.OpenFailure(ws_.strings)), 0, this);
    return end();
  }
  // The control lines are set only once the port is open. Input that arrived before the first
  // request is then discarded, so that it cannot be taken for part of an answer.
  line_.SetDtr(ws_.settings.Comm.DTR != 0);
  line_.SetRts(true);
  line_.DiscardInput();
  // The engine works on its own identity, which starts from the workspace's. It is copied back
  // below, after a failed search and after an exception as well.
  guided_->identity = ws_.identity;
  guided_->settings = GuidedSettings(ws_);
  bool listed = false;
  try {
    // Each step runs only if the one before succeeded. The test of self stands between the calls
    // because guided_ dies with the finder, so the next call through it would use a destroyed
    // object.
    if (guided_->SearchSpeed() && self && guided_->GetData() && self)
      listed = guided_->DownloadSummary() == instrument::GuidedDownload::FindResult::Listed;
  } catch (...) {
    // Keeps what was read of the identity, finishes with the unit and closes the window before the
    // exception goes on to RunGuarded in showEvent.
    if (self) {
      ws_.identity = guided_->identity;
      guided_->Finish();
      end();
    }
    throw;
  }
  if (!self) return;
  ws_.identity = guided_->identity;
  // The unit's calibration date, for the files cut later from its memory
  // image.
  if (guided_->CalibrationDateRead && ws_.identity.InstSerialNumber > 0)
    ws_.UnitCalibrationDates[static_cast<uint32_t>(ws_.identity.InstSerialNumber)] = ws_.identity.InstCalDate;
  platform::SetBusyPointer(false);
  if (listed) {
    // The search counts as over before the simple window opens, although running_ stays set until
    // that window has closed.
    searching_ = false;
    Communications_Simple simple(ws_, store_, *guided_, this);
    // While the simple window shows, the download speaks through it: its
    // status line, and boxes centred on it.
    const auto findStatus = ui_->status;
    ui_->SetOwner(&simple);
    ui_->status = [&simple](const QString& text) { simple.ShowStatus(text); };
    showSimple(simple);
    if (!self) return;
    // Both are put back before simple goes out of scope: the status function holds a reference to
    // it, and Finish below may still have something to say.
    ui_->SetOwner(this);
    ui_->status = findStatus;
    advanced_ = simple.AdvancedChosen();
  }
  // When the simple window has closed, its Unload has already called Finish, so the engine must
  // bear a second call here.
  guided_->Finish();
  end();
}

void Communications_Find::reject() {
  // Escape and the close button end up here. While Find_Instrument runs they are ignored, since it
  // closes the window itself when it is done.
  if (running_) return;
  guided_->Finish();
  line_.Close();
  QDialog::reject();
}

// ---- the simple window --------------------------------------------------------

Communications_Simple::Communications_Simple(shell::Workspace& ws, shell::SettingsStore& store,
                                             instrument::GuidedDownload& guided, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), guided_(guided) {
  setObjectName(QStringLiteral("Communications_Simple"));
  setModal(true);
  shell::SetBrandIcon(*this, ws_.Brand);
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  auto* layout = new QGridLayout(this);
  List2 = named(new QListWidget(this), QStringLiteral("List2"));
  List2->setMaximumHeight(shell::Twips(*this, 1800));
  Text1 = named(new QLineEdit(this), QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Check1 = named(new QCheckBox(this), QStringLiteral("Check1"));
  MSFlexGrid1 = named(new QTableWidget(this), QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Keeps the highlight to one unbroken block of rows, which Command_SelectHighlighted_Click
  // counts on.
  MSFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setMinimumSize(shell::Twips(*this, 7200), shell::Twips(*this, 3000));
  Command_DownloadAll = named(new QPushButton(this), QStringLiteral("Command_DownloadAll"));
  Command_DownloadSelected = named(new QPushButton(this), QStringLiteral("Command_DownloadSelected"));
  Command_Advanced = named(new QPushButton(this), QStringLiteral("Command_Advanced"));
  Command_SelectHighlighted = named(new QPushButton(this), QStringLiteral("Command_SelectHighlighted"));
  Command_ClearAll = named(new QPushButton(this), QStringLiteral("Command_ClearAll"));
  Command_Review = named(new QPushButton(this), QStringLiteral("Command_Review"));
  Frame_StorageOptions = named(new QGroupBox(this), QStringLiteral("Frame_StorageOptions"));
  auto* sl = new QGridLayout(Frame_StorageOptions);
  DriveLabel = named(new QLabel(Frame_StorageOptions), QStringLiteral("DriveLabel"));
  DirectoryLabel = named(new QLabel(Frame_StorageOptions), QStringLiteral("DirectoryLabel"));
  Drive1 = named(new QComboBox(Frame_StorageOptions), QStringLiteral("Drive1"));
  Dir1 = named(new QTreeView(Frame_StorageOptions), QStringLiteral("Dir1"));
  folders_ = std::make_unique<shell::FolderPicker>(*Drive1, *Dir1);
  folders_->inform = [this](const QString& error) { ws_.Messages().Inform(error, 0, this); };
  // The one place that sets dirPath_. Dir1_Change merely asks the picker to show a folder, and the
  // storage folder follows when the picker reports what it shows.
  folders_->shown = [this](const QString&) { dirPath_ = folders_->Folder(); };
  // Tall enough to show the chosen folder among its neighbours.
  Dir1->setMinimumSize(shell::Twips(*this, 2800), shell::Twips(*this, 2400));
  // Mouse presses on a tree view go to its viewport, so a filter on Dir1 itself would not see the
  // right click.
  Dir1->viewport()->installEventFilter(this);
  sl->addWidget(DriveLabel, 0, 0);
  sl->addWidget(Drive1, 1, 0);
  sl->addWidget(DirectoryLabel, 2, 0);
  sl->addWidget(Dir1, 3, 0);
  Picture1 = new platform::PictureBox(ws_.metrics, this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setMinimumSize(shell::Twips(*this, 4000), shell::Twips(*this, 2400));

  // Belongs to no layout: it floats over the other controls, and eventFilter sizes, centres and
  // raises it when it is needed.
  Frame_Directory = named(new QGroupBox(ws_.Text(kTextCreateFolder), this), QStringLiteral("Frame_Directory"));
  Frame_Directory->setAutoFillBackground(true);
  auto* dl = new QGridLayout(Frame_Directory);
  CurrentDirectory = named(new QLabel(Frame_Directory), QStringLiteral("CurrentDirectory"));
  NewDirectory = named(new QLineEdit(Frame_Directory), QStringLiteral("NewDirectory"));
  OKButton = named(new QPushButton(QStringLiteral("OK"), Frame_Directory), QStringLiteral("OKButton"));
  CancelButton = named(new QPushButton(ws_.Text(kTextCancel), Frame_Directory), QStringLiteral("CancelButton"));
  dl->addWidget(new QLabel(ws_.Text(kTextCreateFolderUnder), Frame_Directory), 0, 0, 1, 2);
  dl->addWidget(CurrentDirectory, 1, 0, 1, 2);
  dl->addWidget(NewDirectory, 2, 0, 1, 2);
  dl->addWidget(OKButton, 3, 0);
  dl->addWidget(CancelButton, 3, 1);
  Frame_Directory->hide();

  layout->addWidget(List2, 0, 0, 1, 2);
  layout->addWidget(Frame_StorageOptions, 0, 2, 2, 1);
  layout->addWidget(Text1, 1, 0, 1, 2);
  layout->addWidget(MSFlexGrid1, 2, 0, 1, 3);
  // The commands stay in sight when the window is taller than the screen
  // and its content scrolls.
  auto* commands = new QWidget(this);
  auto* buttons = new QGridLayout(commands);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(Command_DownloadAll, 0, 0);
  buttons->addWidget(Command_DownloadSelected, 0, 1);
  buttons->addWidget(Command_SelectHighlighted, 0, 2);
  buttons->addWidget(Command_ClearAll, 1, 0);
  buttons->addWidget(Command_Review, 1, 1);
  buttons->addWidget(Command_Advanced, 1, 2);
  buttons->addWidget(Check1, 2, 0, 1, 3);
  shell::StayInSight(*commands);
  layout->addWidget(commands, 3, 0, 1, 2);
  layout->addWidget(Picture1, 3, 2);

  // Wraps slots whose work may throw, because an exception must not escape from a slot into Qt's
  // event loop.
  auto guarded = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  connect(Command_DownloadAll, &QPushButton::clicked, this, guarded([this](bool) { Command_DownloadAll_Click(); }));
  connect(Command_DownloadSelected, &QPushButton::clicked, this,
          guarded([this](bool) { Command_DownloadSelected_Click(); }));
  connect(Command_SelectHighlighted, &QPushButton::clicked, this,
          guarded([this](bool) { Command_SelectHighlighted_Click(); }));
  connect(Command_ClearAll, &QPushButton::clicked, this, guarded([this](bool) { Command_ClearAll_Click(); }));
  connect(Command_Review, &QPushButton::clicked, this, guarded([this](bool) { Command_Review_Click(); }));
  connect(Command_Advanced, &QPushButton::clicked, this, guarded([this](bool) { Command_Advanced_Click(); }));
  connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, guarded([this](int, int) { MSFlexGrid1_DblClick(); }));
  // The picture belongs to the record last reviewed. Clicking a row wipes it, so that it is not
  // taken for the row just clicked.
  connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int, int) { Picture1->Device().Cls(); });
  // Uses clicked rather than toggled, so setChecked in Form_Load does not write the setting back.
  // A user's click updates the workspace, the engine and the store together.
  connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
    ws_.settings.Comm.IgnoreChecksum = on ? 1 : 0;
    guided_.IgnoreChecksum = on;
    store_.SaveSetting(QStringLiteral("Communications"), QStringLiteral("IgnoreChecksum"), QString::number(on ? 1 : 0));
  });
  // The activated signal comes only from the user's choice, so the picker can set the box in code
  // without coming back here.
  connect(Drive1, &QComboBox::activated, this,
          guarded([this](int index) { folders_->Choose(Drive1->itemText(index)); }));
  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& i) { Dir1_Change(folders_->FolderAt(i)); });
  connect(OKButton, &QPushButton::clicked, this, guarded([this](bool) { OKButton_Click(); }));
  connect(CancelButton, &QPushButton::clicked, Frame_Directory, &QWidget::hide);
  connect(&idle_, &QTimer::timeout, this, [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Timer1_Timer(); }); });
  // Must come last: it fills the controls made above, and dirPath_ would stay empty if the
  // picker's shown callback were not yet in place.
  Form_Load();
}

Communications_Simple::~Communications_Simple() = default;

void Communications_Simple::Form_Load() {
  setWindowTitle(Text(kTextCaption));
  const std::pair<QAbstractButton*, int> captions[] = {
      {Command_DownloadAll, 1501},       {Command_DownloadSelected, 1502}, {Command_Advanced, 1503},
      {Check1, 1507},                    {Command_SelectHighlighted, 1509}, {Command_ClearAll, 1510},
      {Command_Review, 1511}};
  for (auto [button, text] : captions) button->setText(Text(text));
  Frame_StorageOptions->setTitle(Text(1504));
  DriveLabel->setText(Text(1505));
  DirectoryLabel->setText(Text(1506));
  List2->clear();
  for (const std::string& line : instrument::IdentityLines(guided_.identity, ws_.strings, guided_.dateLocale))
    List2->addItem(QString::fromStdString(line));
  Text1->setText(Text(kTextWaiting));
  // A missing setting, or one that is not a number, counts as 0, so checksums are not ignored.
  const bool ignore = shell::ParseNumber(store_.GetSetting(QStringLiteral("Communications"),
                                                          QStringLiteral("IgnoreChecksum"), QStringLiteral("0")))
                          .value_or(0) != 0;
  Check1->setChecked(ignore);
  guided_.IgnoreChecksum = ignore;
  // The main window's folder.
  QString folder = ws_.CurrentFolder.isEmpty() ? ws_.ProgramFolder : ws_.CurrentFolder;
  // Drops the closing slash, "/data/" becoming "/data", but leaves the root "/" alone, which would
  // otherwise become empty.
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  Dir1_Change(folder);
  // Still empty means the picker reported no folder for the first path, so the program's folder is
  // tried instead.
  if (dirPath_.isEmpty()) Dir1_Change(ws_.ProgramFolder);
  LoadRecordGrid();
  idle_.start(kIdleInterval);
  // Comes after the grid is filled, because the Review button depends on the number of rows.
  ApplyEnabling();
}

void Communications_Simple::LoadRecordGrid() {
  const auto headings = instrument::RecordListHeadings(ws_.strings);
  MSFlexGrid1->clear();
  MSFlexGrid1->setColumnCount(static_cast<int>(headings.size()));
  MSFlexGrid1->setRowCount(static_cast<int>(guided_.Rows.size()));
  QStringList labels;
  for (const std::string& h : headings) labels << QString::fromStdString(h);
  MSFlexGrid1->setHorizontalHeaderLabels(labels);
  for (size_t r = 0; r < guided_.Rows.size(); ++r) {
    const instrument::RecordRow& row = guided_.Rows[r];
    // Column 0 holds the mark and starts empty. These seven cells, the loop's bound and the
    // headings, which set the column count, have to be changed together.
    const std::string cells[] = {"", row.Number, row.Date, row.Time, row.PpvInches, row.PpvMillimetres, row.Acoustic};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
      item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
      // The table takes ownership of the item, so nothing here deletes it.
      MSFlexGrid1->setItem(static_cast<int>(r), c, item);
    }
  }
  MSFlexGrid1->resizeColumnsToContents();
  // Makes the first row current, so that Review and the marking commands have a row to work on
  // from the start.
  if (!guided_.Rows.empty()) {
    MSFlexGrid1->setCurrentCell(0, 0);
    MSFlexGrid1->selectRow(0);
  }
}

std::vector<std::string> Communications_Simple::Marks() const {
  std::vector<std::string> marks;
  // One entry for each row, unmarked ones included, so that entry r belongs to guided_.Rows[r].
  // With three rows and only the second marked the result is "", "X", "".
  for (int r = 0; r < MSFlexGrid1->rowCount(); ++r) {
    const QTableWidgetItem* item = MSFlexGrid1->item(r, 0);
    marks.push_back(item ? item->text().toStdString() : std::string());
  }
  return marks;
}

// While a transfer runs, nothing that would start another can be used and
// the window cannot close; the idle tick waits for its end.
void Communications_Simple::ApplyEnabling() {
  const bool idle = !running_;
  for (QWidget* w : {static_cast<QWidget*>(Command_DownloadAll), static_cast<QWidget*>(Command_DownloadSelected),
                     static_cast<QWidget*>(Command_Advanced), static_cast<QWidget*>(Command_SelectHighlighted),
                     static_cast<QWidget*>(Command_ClearAll), static_cast<QWidget*>(Frame_StorageOptions),
                     static_cast<QWidget*>(MSFlexGrid1), static_cast<QWidget*>(Check1)})
    w->setEnabled(idle);
  // Reviewing needs a record, so this button also stays off while the list is empty; the download
  // buttons do not look at the list.
  Command_Review->setEnabled(idle && MSFlexGrid1->rowCount() > 0);
}

void Communications_Simple::Transfer(const std::function<void()>& body) {
  if (running_) return;
  QPointer<Communications_Simple> self(this);
  // The idle tick uses the same engine, so it must not fall into the middle of a transfer.
  idle_.stop();
  running_ = true;
  ApplyEnabling();
  const int row = MSFlexGrid1->currentRow();
  // The lines below rely on RunGuarded to catch what the body throws. If an exception passed them,
  // running_ would stay set and the window could no longer be closed.
  platform::RunGuarded(ws_.Messages(), this, body);
  // The body processes events, so the window may be gone by now.
  if (!self) return;
  running_ = false;
  ApplyEnabling();
  // Puts the highlight back on the row that was current at the start; -1 means there was none.
  if (row >= 0) {
    MSFlexGrid1->setCurrentCell(row, 0);
    MSFlexGrid1->selectRow(row);
  }
  platform::SetBusyPointer(false);
  idle_.start(kIdleInterval);
}

void Communications_Simple::ShowStatus(const QString& text) {
  Text1->setText(text);
  // Shows the beginning of a text too long for the box. The repaint makes it visible at once, even
  // while a transfer holds up the event loop.
  Text1->setCursorPosition(0);
  Text1->repaint();
}

QString Communications_Simple::StatusText() const { return Text1->text(); }

void Communications_Simple::Command_DownloadAll_Click() {
  // If the engine throws, the assignment does not happen and report_ keeps the report of the run
  // before.
  Transfer([this] { report_ = guided_.DownloadAll(WithSeparator(dirPath_).toStdString()); });
}

void Communications_Simple::Command_DownloadSelected_Click() {
  Transfer([this] { report_ = guided_.DownloadSelected(Marks(), WithSeparator(dirPath_).toStdString()); });
}

void Communications_Simple::MSFlexGrid1_DblClick() {
  const int row = MSFlexGrid1->currentRow();
  if (row < 0) return;
  QTableWidgetItem* item = MSFlexGrid1->item(row, 0);
  if (!item) MSFlexGrid1->setItem(row, 0, item = new QTableWidgetItem);
  // Switches the mark between "X" and empty; "X" is the text that Marks later passes to the
  // engine.
  item->setText(item->text() == QLatin1String("X") ? QString() : QStringLiteral("X"));
  MSFlexGrid1->setCurrentCell(row, 0);
  MSFlexGrid1->selectRow(row);
}

void Communications_Simple::Command_SelectHighlighted_Click() {
  const int current = MSFlexGrid1->currentRow();
  if (current < 0) return;
  // From the current row down to the other end of the highlighted block; a
  // block highlighted upwards marks nothing.
  int last = current;
  for (const QTableWidgetSelectionRange& range : MSFlexGrid1->selectedRanges())
    if (range.topRow() == current) last = std::max(last, range.bottomRow());
  bool upwards = false;
  for (const QTableWidgetSelectionRange& range : MSFlexGrid1->selectedRanges())
    if (range.bottomRow() == current && range.topRow() < current) upwards = true;
  if (!upwards) {
    for (int r = current; r <= last; ++r) {
      // The mark is set, not switched as by a double click, so rows already marked stay marked.
      QTableWidgetItem* item = MSFlexGrid1->item(r, 0);
      if (!item) MSFlexGrid1->setItem(r, 0, item = new QTableWidgetItem);
      item->setText(QStringLiteral("X"));
    }
    MSFlexGrid1->setCurrentCell(last, 0);
  }
  // Shrinks the highlight to the current row alone, which is the last one marked if any were.
  MSFlexGrid1->selectRow(MSFlexGrid1->currentRow());
}

void Communications_Simple::Command_ClearAll_Click() {
  for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
    if (QTableWidgetItem* item = MSFlexGrid1->item(r, 0)) item->setText(QString());
}

void Communications_Simple::Command_Review_Click() {
  const int row = MSFlexGrid1->currentRow();
  // The grid's row serves as an index into guided_.Rows. That holds because the grid is filled in
  // the same order and never sorted.
  if (row < 0 || guided_.Rows.empty()) return;
  Transfer([this, row] {
    // With any other result there is no fetched record to draw, so the picture is left as it is.
    if (guided_.Review(static_cast<size_t>(row)) != instrument::GuidedDownload::ReviewResult::Fetched) return;
    const auto& c = ws_.settings.Colors;
    PreviewContext context;
    // Filled by position, so the order must match the members of the preview's colour structure.
    context.colors = {c.ColorAcoustic, c.ColorRadial, c.ColorVertical, c.ColorTransverse, c.ColorVS};
    context.strings = &ws_.strings;
    context.gains.Is40IPS = ws_.settings.Startup.Is40IPS ? 1 : 0;
    context.gains.GainOverride = ws_.settings.GainOverride;
    context.seismicDefault = ws_.settings.Startup.SeismicDefault;
    // Lets events through while the preview is drawn; the controls that could start other work are
    // disabled by Transfer meanwhile.
    context.between = [] { QCoreApplication::processEvents(); };
    context.message = [this](const std::string& text) { ws_.Messages().Inform(QString::fromStdString(text), 0, this); };
    // An empty text means the preview was drawn; otherwise it holds the reason, which is shown
    // instead of updating the picture.
    const QString why =
        DrawRecordPreview(guided_.RecordBuffer, !guided_.BarGraphRecord, Picture1->Device(), context);
    if (!why.isEmpty()) return ws_.Messages().Inform(why, 0, this);
    Picture1->update();
    MSFlexGrid1->setFocus();
  });
}

void Communications_Simple::Command_Advanced_Click() {
  if (running_) return;
  // Find_Instrument reads this after the window returns. Unload is called here because accept
  // passes through neither reject nor closeEvent.
  advanced_ = true;
  Unload();
  QDialog::accept();
}

void Communications_Simple::Dir1_Change(const QString& path) { folders_->Show(path); }

void Communications_Simple::OKButton_Click() {
  const QString name = NewDirectory->text();
  // An empty name leaves the frame open for another try. Once creation has been attempted the
  // frame closes, whether it worked or not.
  if (name.isEmpty()) return ws_.Inform(kTextNoFolderName, this);
  QString error;
  const QString created = platform::FileSystem().CreateFolder(dirPath_, name, error);
  Frame_Directory->hide();
  if (created.isEmpty()) return ws_.Messages().Inform(error, 0, this);
  // Showing the new folder also makes it the storage folder, through the picker's callback.
  Dir1_Change(created);
}

void Communications_Simple::Timer1_Timer() {
  if (running_) return;
  guided_.IdleTick();
}

bool Communications_Simple::eventFilter(QObject* watched, QEvent* event) {
  // A right click opens the new-folder frame for the current storage folder, except during a
  // transfer. Returning true keeps the press from the tree, so the selection does not move.
  if (watched == Dir1->viewport() && event->type() == QEvent::MouseButtonPress && !running_ &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    CurrentDirectory->setText(QDir::toNativeSeparators(dirPath_));
    NewDirectory->clear();
    Frame_Directory->adjustSize();
    // Centres the frame: in a window 800 wide, a frame 300 wide goes to x = 250.
    Frame_Directory->move((width() - Frame_Directory->width()) / 2, (height() - Frame_Directory->height()) / 2);
    Frame_Directory->show();
    Frame_Directory->raise();
    NewDirectory->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void Communications_Simple::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpContext);
    return;
  }
  // Enter that no control took (the new folder's box, the record list, the
  // folder list) never reaches the window's default button, Download All:
  // in the new folder's box it is that frame's OK, elsewhere nothing. A
  // button with the focus takes Enter itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    QWidget* from = focusWidget();
    if (from && Frame_Directory->isVisible() && Frame_Directory->isAncestorOf(from) && OKButton->isEnabled())
      OKButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The way out: the storage folder goes to the main window and the unit back
// to recording.
void Communications_Simple::Unload() {
  // Closing can pass here twice, since QDialog's closeEvent calls reject. The flag lets the folder
  // be handed over and the engine finished once.
  if (closed_) return;
  closed_ = true;
  idle_.stop();
  // This field carries the storage folder, with its closing slash, back to the workspace.
  ws_.events.Status.ModeFlag = WithSeparator(dirPath_).toStdString();
  guided_.Finish();
}

void Communications_Simple::reject() {
  if (running_) return;
  Unload();
  QDialog::reject();
}

void Communications_Simple::closeEvent(QCloseEvent* event) {
  if (running_) {
    // Ignoring the event keeps the window open, as the running transfer still uses its members.
    event->ignore();
    return;
  }
  Unload();
  QDialog::closeEvent(event);
}

}  // namespace quorvane::communications
