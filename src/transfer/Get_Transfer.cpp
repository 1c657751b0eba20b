/*
 * Lets the user pick two event files, a response in slot 0 and a ground wave in slot 1, and runs
 * the transfer analysis on them. Choosing a folder fills the file list; a double-click or the
 * Select button judges a file, reads its header and fills the slot the radio buttons name. The
 * slots live in the workspace, so they outlast the window. Analyze needs both, lends the analysis
 * callbacks into the window, then opens the result window. These commands run through a gate, and
 * a close requested meanwhile is carried out afterwards.
 */
#include "transfer/Get_Transfer.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>

#include "common/DateForms.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "platform/widgets/BarProgress.h"
#include "shell/Environments.h"
#include "shell/FolderLists.h"
#include "shell/FileVerdicts.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"
#include "shell/TextRoom.h"
#include "shell/Workspace.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferTexts.h"
#include "transfer/Transferfunction.h"

namespace quorvane::transfer {
namespace {

// The file list's pattern "*.dt?", in any letter case.
bool IsEventFile(const QString& name) {
  // "A.DT5" ends in ".DT5", whose first three characters match; "A.DT" yields "A.D" and is left
  // out, so one character must follow the "dt".
  return name.size() >= 4 && name.right(4).left(3).compare(QLatin1String(".dt"), Qt::CaseInsensitive) == 0;
}

}  // namespace

Get_Transfer::Get_Transfer(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Get_Transfer"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  // Analyze opens the result window through this function and hands it on, so replacing it changes
  // how both run their dialogs.
  showModal = [](QDialog& d) { return d.exec(); };
  BuildControls();
  // Form_Load writes to the labels and uses the folder picker, so BuildControls has to come first.
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Load(); });
}

Get_Transfer::~Get_Transfer() = default;

void Get_Transfer::BuildControls() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  // Names a control and places it; the four measures are in twips and are converted for this
  // window.
  auto place = [this](QWidget* w, const QString& name, int left, int top, int width, int height) {
    w->setObjectName(name);
    w->setGeometry(shell::Twips(*this, left), shell::Twips(*this, top), shell::Twips(*this, width),
                   shell::Twips(*this, height));
  };
  Command_Select = new QPushButton(this);
  place(Command_Select, QStringLiteral("Command_Select"), 60, 0, 492, 480);
  Command_Select->setIcon(shell::ThemeIcon(QStringLiteral("edit-select-all")));
  Command_Analyze = new QPushButton(this);
  place(Command_Analyze, QStringLiteral("Command_Analyze"), 600, 0, 492, 480);
  Command_Analyze->setIcon(shell::ThemeIcon(QStringLiteral("system-run")));
  // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of them
  // and start a command.
  for (QPushButton* b : {Command_Select, Command_Analyze}) b->setAutoDefault(false);

  DriveLabel = new QLabel(this);
  place(DriveLabel, QStringLiteral("DriveLabel"), 60, 480, 1875, 240);
  Drive1 = new QComboBox(this);
  place(Drive1, QStringLiteral("Drive1"), 60, 720, 1875, 315);
  DirectoryLabel = new QLabel(this);
  place(DirectoryLabel, QStringLiteral("DirectoryLabel"), 60, 1080, 1875, 240);
  Dir1 = new QTreeView(this);
  place(Dir1, QStringLiteral("Dir1"), 60, 1320, 1875, 2880);
  folders_ = std::make_unique<shell::FolderPicker>(*Drive1, *Dir1);
  folders_->inform = [this](const QString& error) { ws_.Messages().Inform(error, 0, this); };
  // The window lists a folder of its own: the main window's folder, which
  // its commands act on, stays the one its list shows.
  folders_->shown = [this](const QString& folder) {
    // Set before RefreshFiles, which reads it. ReadHeader joins folder and file name with nothing
    // between them, so the folder has to end in a separator.
    listFolder_ = folder;
    RefreshFiles();
  };
  FilesLabel = new QLabel(this);
  place(FilesLabel, QStringLiteral("FilesLabel"), 2100, 480, 1755, 240);
  File1 = new QListWidget(this);
  place(File1, QStringLiteral("File1"), 2100, 720, 1755, 3210);

  auto* slotGroup = new QButtonGroup(this);
  Option_Response = new QRadioButton(this);
  place(Option_Response, QStringLiteral("Option_Response"), 5040, 420, 2400, 300);
  Option_Ground = new QRadioButton(this);
  place(Option_Ground, QStringLiteral("Option_Ground"), 5040, 2640, 2400, 300);
  slotGroup->addButton(Option_Response);
  slotGroup->addButton(Option_Ground);
  // One of the two options is checked from the start, so ReadHeader need only ask this one to know
  // the slot.
  Option_Response->setChecked(true);

  const std::array<std::pair<const char*, std::array<QLabel*, 2>*>, 5> captions = {{{"FileLabel", &FileLabel},
                                                                                    {"DateLabel", &DateLabel},
                                                                                    {"TimeLabel", &TimeLabel},
                                                                                    {"PPVLabel", &PPVLabel},
                                                                                    {"AirLabel", &AirLabel}}};
  const std::array<std::pair<const char*, std::array<QLabel*, 2>*>, 5> values = {{{"File_Name", &File_Name},
                                                                                  {"File_Date", &File_Date},
                                                                                  {"File_Time", &File_Time},
                                                                                  {"File_PPV", &File_PPV},
                                                                                  {"File_Air", &File_Air}}};
  for (int s = 0; s < 2; ++s) {
    // Each slot's five rows stand 240 twips apart under its option button: row 3 of slot 1 is at
    // 3000 + 720 = 3720.
    const int top = s == 0 ? 780 : 3000;
    for (int row = 0; row < 5; ++row) {
      auto* caption = new QLabel(this);
      place(caption, QStringLiteral("%1_%2").arg(QLatin1String(captions[row].first)).arg(s), 4032, top + 240 * row,
            1080, 252);
      caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      (*captions[row].second)[static_cast<size_t>(s)] = caption;
      auto* value = new QLabel(this);
      place(value, QStringLiteral("%1_%2").arg(QLatin1String(values[row].first)).arg(s), 5220, top + 240 * row, 2600,
            252);
      (*values[row].second)[static_cast<size_t>(s)] = value;
    }
  }

  // The options are children of their own frame, because Qt makes radio buttons exclusive among
  // siblings. With the window as parent, choosing a channel in one frame would clear the choice in
  // the other.
  auto channelFrame = [&](const QString& name, int top, std::array<QRadioButton*, 3>& options, const char* prefix) {
    auto* frame = new QGroupBox(this);
    place(frame, name, 7900, top, 1992, 1272);
    for (int k = 0; k < 3; ++k) {
      auto* option = new QRadioButton(frame);
      option->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(k));
      option->setGeometry(shell::Twips(*this, 120), shell::Twips(*this, 180 + 340 * k), shell::Twips(*this, 1800),
                          shell::Twips(*this, 300));
      options[static_cast<size_t>(k)] = option;
    }
    options[0]->setChecked(true);
    return frame;
  };
  Frame2 = channelFrame(QStringLiteral("Frame2"), 720, Option1, "Option1");
  Frame3 = channelFrame(QStringLiteral("Frame3"), 2940, Option2, "Option2");

  // The progress frame lies across part of the file list and the ground option (twips 1980 to 2892
  // from the top), so it stays hidden until showFrame shows and raises it.
  Frame1 = new QGroupBox(this);
  place(Frame1, QStringLiteral("Frame1"), 1440, 1980, 7092, 912);
  ProgressBar1 = new QProgressBar(Frame1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(shell::Twips(*this, 60), shell::Twips(*this, 360), shell::Twips(*this, 6972),
                            shell::Twips(*this, 372));
  ProgressBar1->setTextVisible(false);
  Frame1->hide();
  setFixedSize(shell::Twips(*this, 10020), shell::Twips(*this, 4320));
  // A file list too narrow for the names downloads give their files widens,
  // and the window with it: what stands to its right moves over.
  const int wider = shell::ListRoomWidth(*File1, shell::WidestDownloadName()) - File1->width();
  if (wider > 0) {
    // Taken before the list grows. Only direct children are moved, since the channel options
    // travel with their frames. The list ends near 3855 twips, so the captions at 4032 move, while
    // the progress frame at 1440 stays.
    const int right = File1->geometry().right();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->x() > right) w->move(w->x() + wider, w->y());
    for (QWidget* w : {static_cast<QWidget*>(FilesLabel), static_cast<QWidget*>(File1)})
      w->resize(w->width() + wider, w->height());
    setFixedSize(width() + wider, height());
  }

  // Key events reach the list itself and mouse events its viewport, so eventFilter has to watch
  // both.
  File1->installEventFilter(this);
  File1->viewport()->installEventFilter(this);
  connect(Command_Select, &QPushButton::clicked, this, guard([this](bool) { Command_Select_Click(); }));
  connect(Command_Analyze, &QPushButton::clicked, this, guard([this](bool) { Command_Analyze_Click(); }));
  // Qt sends activated only for a choice made by the user, so a drive set from code does not come
  // back through Drive1_Change.
  connect(Drive1, &QComboBox::activated, this, guard([this](int) { Drive1_Change(Drive1->currentText()); }));
  connect(Dir1, &QTreeView::clicked, this,
          guard([this](const QModelIndex& index) { Dir1_Change(folders_->FolderAt(index)); }));
}

void Get_Transfer::Form_Load() {
  setWindowTitle(ws_.Text(kTextTransferFiles));
  Command_Select->setToolTip(ws_.Text(kTextSelectHighlighted));
  Command_Analyze->setToolTip(ws_.Text(kTextAnalyze));
  DirectoryLabel->setText(ws_.Text(kTextDirectories));
  DriveLabel->setText(ws_.Text(kTextDrives));
  FilesLabel->setText(ws_.Text(kTextFiles));
  Option_Response->setText(ws_.Text(kTextResponseWaveForm));
  Option_Ground->setText(ws_.Text(kTextGroundWaveForm));
  for (size_t s = 0; s < 2; ++s) {
    // The five captions must have consecutive text numbers from kTextFile on, in the order file,
    // date, time, peak velocity, air.
    FileLabel[s]->setText(ws_.Text(kTextFile));
    DateLabel[s]->setText(ws_.Text(kTextFile + 1));
    TimeLabel[s]->setText(ws_.Text(kTextFile + 2));
    PPVLabel[s]->setText(ws_.Text(kTextFile + 3));
    AirLabel[s]->setText(ws_.Text(kTextFile + 4));
  }
  for (size_t k = 0; k < 3; ++k) {
    // The three channel texts are numbered in button order, the same 0 to 2 that GroundChannel and
    // ResponseChannel return.
    Option1[k]->setText(ws_.Text(kTextRadial + static_cast<int>(k)));
    Option2[k]->setText(ws_.Text(kTextRadial + static_cast<int>(k)));
  }
  shell::SetBrandIcon(*this, ws_.Brand);
  // The files chosen earlier stay chosen: the window shows them.
  for (size_t s = 0; s < 2; ++s) ShowSlot(s);
  // The main window's folder; one that cannot be listed gives way to the
  // home folder.
  if (!folders_->Show(ws_.CurrentFolder)) folders_->Show(QDir::homePath());
}

void Get_Transfer::Form_Activate() { ws_.Activity(ws_.Text(kTextTransferFiles)); }

void Get_Transfer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once; only the first time reports the activity here. Analyze
  // reports it again itself after the result window closes.
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Get_Transfer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpTransferFiles);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Get_Transfer::eventFilter(QObject* watched, QEvent* event) {
  // A double-click on a file of the list reads its header.
  if (watched == File1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      if (QListWidgetItem* item = File1->itemAt(mouse->position().toPoint())) {
        // File1_DblClick takes no item and ReadHeader reads the list's current one, so the item
        // under the pointer is made current first.
        File1->setCurrentItem(item);
        platform::RunGuarded(ws_.Messages(), this, [this] { File1_DblClick(); });
      }
      // A left double-click on the empty part of the list is taken too, but reads nothing.
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpTransferFiles);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Closing waits for an analysis under way.
void Get_Transfer::closeEvent(QCloseEvent* event) {
  if (gate_.Busy()) {
    // The request is kept, and RunCommand closes the window when the gate is free.
    closeWaiting_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void Get_Transfer::reject() {
  // Escape reaches reject without a close event, so the gate has to be asked here as well.
  if (gate_.Busy()) {
    closeWaiting_ = true;
    return;
  }
  QDialog::reject();
}

// Runs a command's body through the gate with run-time errors guarded, then carries out a close
// that was put off. Message boxes and the result window run event loops of their own, in which
// this window may be deleted, so members are reached only after testing `self`.
void Get_Transfer::RunCommand(const std::function<void()>& body) {
  QPointer<Get_Transfer> self(this);
  gate_.Run([self, body] {
    if (self) platform::RunGuarded(self->ws_.Messages(), self, body);
  });
  if (self && !gate_.Busy() && closeWaiting_) {
    // Cleared before reject, so that one request closes the window once. While the gate is still
    // busy the request is kept.
    closeWaiting_ = false;
    reject();
  }
}

// Gives 0 to 2, the checked button of the Option2 frame, and 0 if none is checked. Analyze hands
// this to the analysis as a callback, so it is read when the analysis asks, not when it starts.
int Get_Transfer::GroundChannel() const {
  for (int k = 0; k < 3; ++k)
    if (Option2[static_cast<size_t>(k)]->isChecked()) return k;
  return 0;
}

int Get_Transfer::ResponseChannel() const {
  for (int k = 0; k < 3; ++k)
    if (Option1[static_cast<size_t>(k)]->isChecked()) return k;
  return 0;
}

// ---- Folders and files ----

void Get_Transfer::Drive1_Change(const QString& drive) { folders_->Choose(drive); }

void Get_Transfer::Dir1_Change(const QString& folder) { folders_->Choose(folder); }

void Get_Transfer::RefreshFiles() {
  QStringList names;
  for (const QFileInfo& entry : QDir(listFolder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsEventFile(entry.fileName())) names << entry.fileName();
  // Names that differ only in letter case compare as equal at first, so the exact comparison
  // settles them: "A.DT1" comes before "a.dt1". This keeps the order the same at each refresh.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  // Clearing also drops the highlight, so Select does nothing until a file is picked again.
  File1->clear();
  File1->addItems(names);
}

// ---- The slots ----

void Get_Transfer::File1_DblClick() {
  RunCommand([this] { ReadHeader(); });
}

// Select with no file highlighted does nothing.
void Get_Transfer::Command_Select_Click() {
  RunCommand([this] {
    const QListWidgetItem* item = File1->currentItem();
    // An item can be current without being highlighted, for instance when the list gains the focus
    // by keyboard, so being current is not enough.
    if (item && item->isSelected()) ReadHeader();
  });
}

// Puts the list's current file into the chosen slot, judges it, reads its header and stores four
// readout texts. The slot's name is written first because both the judgement and the read build
// their path from it. A refusal must therefore go through `refuse`, or the rejected name would
// stay for Analyze to use.
void Get_Transfer::ReadHeader() {
  const QListWidgetItem* item = File1->currentItem();
  if (!item) return;
  const size_t s = Option_Response->isChecked() ? 0 : 1;
  TransferState& st = ws_.transfer;
  eventfile::EventWorkspace& events = ws_.events;
  eventfile::CurrentEvent& ev = events.Current;
  const QString name = item->text();
  // The shared current name is upper case, while the slot keeps the name's own letters: the path
  // is built from the slot, and a file system may tell "a.dt1" from "A.DT1".
  ev.CurrentFileName = ToUpperAscii(name.toStdString());
  st.TransferFileNames[s] = name.toStdString();
  // The folder the list shows.
  st.TransferFolders[s] = listFolder_.toStdString();

  // The file judged whole, as the main list judges it: one that is no event
  // file, or a damaged one, cannot give a transfer function and is refused
  // here, with what is wrong. A file gone from the folder is left to the
  // header read, which fails.
  eventfile::FileJudgement judged;
  {
    // The inner block ends the busy pointer before a refusal opens its message box.
    const platform::BusyPointer busy;
    judged = eventfile::JudgeEventFile(st.TransferFolders[s] + st.TransferFileNames[s], ev.CurrentFileName,
                                       shell::ReaderEnvironmentOf(ws_));
  }
  const QString upper = QString::fromStdString(ToUpperAscii(name.toStdString()));
  // A refused pick empties the slot, and its readout with it: the window
  // never shows a file that Analyze would not read.
  const auto refuse = [&] {
    // An empty name is what marks a slot as empty, since Analyze tests the names alone; the folder
    // can stay.
    st.TransferFileNames[s].clear();
    st.TransferReadouts[s] = {};
    ShowSlot(s);
  };
  if (const auto refused = shell::PickRefusal(ws_, judged, upper, kTextDamagedNoTransfer)) {
    // The slot is emptied before the message, so its labels are already blank while the box is
    // open.
    refuse();
    ws_.Messages().Inform(refused->text, refused->number, this);
    return;
  }
  {
    const platform::BusyPointer busy;
    events.Status.ModeFlag = "Information";
    // Emptied before the read, so that an "F" found afterwards comes from this read and not from
    // an earlier one.
    events.Status.TextBuffer.clear();
    ev.EventFileName = st.TransferFolders[s] + st.TransferFileNames[s];
    eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws_);
    eventfile::ReadEvent(events, env);
    events.Status.ModeFlag.clear();
    // This resets the shared error and current name but does not accept the file: the test after
    // the block still decides that.
    if (events.Status.LoadError == 62) {
      events.Status.LoadError = 0;
      ev.CurrentFileName.clear();
    }
  }
  // A record length of 199 is refused and 200 passes, even when the read itself reported no
  // failure.
  if (events.Status.TextBuffer == "F" || ev.RecordLength < 200) {
    refuse();
    ws_.Inform(kTextFileAccessFailed, this);
    return;
  }
  // The reader leaves its scratch text there; the readout is no failure.
  events.Status.TextBuffer.clear();
  const CivilDate date = DateSerial(static_cast<int>(LeadingNumber(ev.EventYear)),
                                    static_cast<int>(LeadingNumber(ev.EventMonth)),
                                    static_cast<int>(LeadingNumber(ev.EventDay)));
  // Elements 1 to 3 are the seismic peaks and element 0 the acoustic one. A largest count of 250
  // with a SeismicScale of 0.5 gives 250 * 0.5 / 100 = 1.25 in/s, and times 25.4 it is 31.75 mm/s.
  const double p = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
  // A count of 200 is 2.0, and 2.0 / 2e-7 = 1e7 gives 20 * 7 = 140 dB. Counts below 1 show 0 dB,
  // as the logarithm of 0 has no finite value.
  const double air = ev.PeakCounts[0] < 1 ? 0.0 : 20 * std::log10(ev.PeakCounts[0] / 100.0 / 2e-7);
  // ShowSlot reads these by position: date, time, peak velocity, air level.
  st.TransferReadouts[s] = {
      shell::ShortDateText(date.year, date.month, date.day).toStdString(),
      ShortTime(static_cast<int>(LeadingNumber(ev.EventHour)), static_cast<int>(LeadingNumber(ev.EventMinute))),
      (shell::ScreenFormat(p * ev.SeismicScale / 100, "0.0000") + QStringLiteral("in/s ") +
       shell::ScreenFormat(p * 25.4 * ev.SeismicScale / 100, "0.000") + QStringLiteral("mm/s"))
          .toStdString(),
      (shell::ScreenFormat(air, "0") + QStringLiteral(" dB")).toStdString()};
  ShowSlot(s);
}

// The slot's labels: the file it holds and that file's header readout.
void Get_Transfer::ShowSlot(size_t s) {
  const TransferState& st = ws_.transfer;
  // The labels are drawn from the workspace alone, so the same call serves files chosen earlier, a
  // new pick and a refused one, whose emptied texts blank them.
  const auto& readout = st.TransferReadouts[s];
  File_Name[s]->setText(QString::fromStdString(st.TransferFileNames[s]));
  File_Date[s]->setText(QString::fromStdString(readout[0]));
  File_Time[s]->setText(QString::fromStdString(readout[1]));
  File_PPV[s]->setText(QString::fromStdString(readout[2]));
  File_Air[s]->setText(QString::fromStdString(readout[3]));
}

// ---- Analyze ----

void Get_Transfer::Command_Analyze_Click() {
  RunCommand([this] { Analyze(); });
}

void Get_Transfer::Analyze() {
  TransferState& st = ws_.transfer;
  if (st.TransferFileNames[0].empty() || st.TransferFileNames[1].empty()) {
    ws_.Inform(kTextBothNeeded, this);
    return;
  }
  // The callbacks hold this pointer because the window may be deleted while the analysis runs;
  // they then do nothing or answer channel 0.
  QPointer<Get_Transfer> self(this);
  // The environment's callbacks refer to this local object and to `spoke`, so they must not be
  // kept beyond this call.
  platform::BarProgress progress(ProgressBar1);
  TransferEnvironment env;
  env.reader = shell::ReaderEnvironmentOf(ws_);
  env.reader.dateLocale.shortDatePattern = shell::ShortDatePattern().toStdString();
  // Only work tagged "Transfer" moves the bar; for another tag a null pointer means that no
  // progress is shown.
  env.reader.progressFor = [&progress](std::string_view tag) -> Progress* {
    return tag == "Transfer" ? &progress : nullptr;
  };
  env.analysis = shell::AnalysisEnvironmentOf(ws_);
  env.analysis.progressFor = env.reader.progressFor;
  env.groundChannel = [self] { return self ? self->GroundChannel() : 0; };
  env.responseChannel = [self] { return self ? self->ResponseChannel() : 0; };
  env.showFrame = [self](const std::string& caption) {
    if (!self) return;
    self->Frame1->setTitle(QString::fromStdString(caption));
    self->Frame1->show();
    self->Frame1->raise();
  };
  env.hideFrame = [self] {
    if (self) self->Frame1->hide();
  };
  env.setBusy = [](bool on) { platform::SetBusyPointer(on); };
  bool spoke = false;
  // Notes that the user has been told, so that a failed analysis does not bring up a second,
  // general message below.
  env.showMessage = [this, self, &spoke](const std::string& text) {
    spoke = true;
    ws_.Messages().Inform(QString::fromStdString(text), kTextTransferError, self);
  };
  // The files are read from the folders they were chosen in; the main
  // window's folder is not this window's to move.
  std::string folder;
  const bool ok = RunTransferAnalysis(st, ws_.events, ws_.analysis, folder, env);
  // The busy pointer is switched off before the test of `self`, since it belongs to the
  // application and would otherwise stay on after the window is gone. It also comes before a
  // message or the result window.
  platform::SetBusyPointer(false);
  if (!self) return;
  Frame1->hide();
  if (!ok) {
    // A file that could not be read, and the reader said nothing of it.
    if (!spoke) ws_.Inform(kTextFileAccessFailed, this);
    return;
  }
  Transferfunction result(ws_, store_, this);
  // The pair holds the ground channel first and the response channel second; both are read from
  // the buttons each time the result window asks.
  result.channels = [self] {
    return self ? std::pair<int, int>{self->GroundChannel(), self->ResponseChannel()} : std::pair<int, int>{0, 0};
  };
  result.showModal = showModal;
  showModal(result);
  // The result window ran its own event loop, so the pointer is tested again before the activity
  // is set back to this window's title.
  if (self) Form_Activate();
}

}  // namespace quorvane::transfer
