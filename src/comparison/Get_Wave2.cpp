#include "comparison/Get_Wave2.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

#include "common/Checked.h"
#include "common/DateForms.h"
#include "common/RuntimeError.h"
#include "comparison/SecondEvent.h"
#include "eventfile/HeaderDecoder.h"
#include "platform/widgets/BarProgress.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/FileVerdicts.h"
#include "shell/ScreenForms.h"

namespace quorvane::comparison {

namespace {

enum PickerText : int {
  kTextCaption = 2100,
  kTextDrives = 2101,
  kTextDirectories = 2102,
  kTextCancel = 2103,
  kTextFirstTitle = 2104,  // 2104..2110: the grid's titles
  kTextDecompressing = 2112,
  kTextOverwritten = 1178,
  kTextDamagedNotCompared = 4641,  // "%1: %2  Only a whole record can be compared."
};

constexpr int kColumns = 7;
constexpr int kHelpTopic = 1906;
constexpr int kDiskName = Qt::UserRole;

// A header's whole number, as the listing converts its date and time fields.
int Whole(const std::string& text) {
  const auto v = shell::ScreenNumber(QString::fromStdString(text).trimmed());
  if (!v || !std::isfinite(*v)) throw RuntimeError(kErrTypeMismatch);
  return CInt(*v);
}

QString DateCell(const eventfile::CurrentEvent& h) {
  // A year written without its century takes the readers' pivot.
  const CivilDate date = DateSerial(Whole(eventfile::YearWithCentury(h.EventYear)), Whole(h.EventMonth), Whole(h.EventDay));
  return QString::fromStdString(FormatDate(date, shell::ShortDatePattern().toStdString()));
}

QString TimeCell(const eventfile::CurrentEvent& h) {
  const int hour = Whole(h.EventHour), minute = Whole(h.EventMinute);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) throw RuntimeError(kErrTypeMismatch);
  return QString::fromStdString(ShortTime(hour, minute));
}

}  // namespace

QStringList PickerRow(const QString& diskName, const eventfile::CurrentEvent& h) {
  const int m = MaxSeismicPeak(h);
  const double scale = h.SeismicScale;
  return {eventfile::IsCalibrationRecord(h) ? QStringLiteral("Cal") : diskName.toUpper(),
          QString::fromLatin1(h.EventNumber.c_str()),
          DateCell(h),
          TimeCell(h),
          shell::ScreenFormat(m / 100.0 * scale, "0.0000"),
          shell::ScreenFormat(m * 25.4 / 100.0 * scale, "0.000"),
          h.PeakCounts[0] > 0 ? shell::ScreenFormat(20 * Log10(h.PeakCounts[0] / 100.0 / 2e-7), "0")
                               : QStringLiteral("<100")};
}

Get_Wave2::Get_Wave2(shell::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("Get_Wave2"));
  setModal(true);
  const auto named = [](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  DriveLabel = named(new QLabel(this), "DriveLabel");
  Drive1 = named(new QComboBox(this), "Drive1");
  DirectoryLabel = named(new QLabel(this), "DirectoryLabel");
  Dir1 = named(new QTreeView(this), "Dir1");
  folders_ = std::make_unique<shell::FolderPicker>(*Drive1, *Dir1);
  folders_->inform = [this](const QString& error) { ws_.Messages().Inform(error, 0, this); };
  folders_->shown = [this](const QString& folder) {
    folder_ = folders_->Folder();
    ws_.ComparePath = folder;
    MSFlexGrid1->clearContents();
    FillEventGrid();
  };
  Command_Cancel = named(new QPushButton(this), "Command_Cancel");
  Command_Cancel->setAutoDefault(false);
  MSFlexGrid1 = named(new QTableWidget(this), "MSFlexGrid1");
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
  File1 = named(new QListWidget(this), "File1");
  File1->setToolTip(QStringLiteral("Double-click to select second wave form file from this list."));
  File1->hide();
  Frame1 = named(new QGroupBox(this), "Frame1");
  Frame1->setAutoFillBackground(true);
  ProgressBar1 = named(new QProgressBar(Frame1), "ProgressBar1");
  ProgressBar1->setTextVisible(false);
  auto* frameLayout = new QVBoxLayout(Frame1);
  frameLayout->addWidget(ProgressBar1);
  Frame1->hide();

  // The design: the lists and Cancel on the left, the grid on the right.
  auto* layout = new QGridLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(DriveLabel);
  left->addWidget(Drive1);
  left->addWidget(DirectoryLabel);
  left->addWidget(Dir1, 1);
  left->addWidget(Command_Cancel);
  layout->addLayout(left, 0, 0);
  layout->addWidget(MSFlexGrid1, 0, 1);
  layout->setColumnStretch(1, 1);
  Dir1->setMinimumSize(shell::Twips(*this, 1875), shell::Twips(*this, 2664));
  MSFlexGrid1->setMinimumSize(shell::Twips(*this, 6855), shell::Twips(*this, 3975));

  const auto guarded = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  connect(Drive1, &QComboBox::activated, this, guarded([this](int) { Drive1_Change(Drive1->currentText()); }));
  connect(Dir1, &QTreeView::clicked, this,
          guarded([this](const QModelIndex& i) { Dir1_Change(folders_->FolderAt(i)); }));
  connect(Command_Cancel, &QPushButton::clicked, this, guarded([this](bool) { Command_Cancel_Click(); }));
  connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this,
          guarded([this](int row, int) { MSFlexGrid1_DblClick(row); }));
  Form_Load();
}

Get_Wave2::~Get_Wave2() = default;

void Get_Wave2::Form_Load() {
  setWindowTitle(Text(kTextCaption));
  DriveLabel->setText(Text(kTextDrives));
  DirectoryLabel->setText(Text(kTextDirectories));
  Command_Cancel->setText(Text(kTextCancel));
  shell::SetBrandIcon(*this, ws_.Brand);
  MSFlexGrid1->setColumnCount(kColumns);
  // The main window's folder; one that cannot be listed gives way to the
  // folder listed last, then to the working folder, each tried once.
  for (const QString& folder : {ws_.CurrentFolder, ws_.ComparePath, QDir::currentPath()})
    if (folders_->Show(folder)) break;
  if (folder_.isEmpty()) FillEventGrid();
}

void Get_Wave2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceFrame();
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Get_Wave2::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceFrame();
}

void Get_Wave2::PlaceFrame() {
  // Across the middle of the window, as designed (600, 1920, 7092 x 972 of
  // an 8940 x 4110 client area).
  const int w = width() * 7092 / 8940, h = std::max(Frame1->sizeHint().height(), height() * 972 / 4110);
  Frame1->setGeometry((width() - w) / 2, height() * 1920 / 4110, w, h);
  Frame1->raise();
}

void Get_Wave2::Form_Activate() { ws_.Activity(Text(kTextCaption)); }

void Get_Wave2::Form_KeyDown(int keyCode, int) {
  if (keyCode != 112) return;
  ws_.HelpWindow = shell::CallHelp(ws_, this, kHelpTopic) ? 1 : 0;
}

void Get_Wave2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    platform::RunGuarded(ws_.Messages(), this, [this] { Form_KeyDown(112, 0); });
    return;
  }
  // No closing while a pick is read.
  if (reading_ && event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void Get_Wave2::closeEvent(QCloseEvent* event) {
  if (reading_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void Get_Wave2::done(int result) {
  if (reading_) return;
  Form_Unload();
  QDialog::done(result);
  // Cancel's "Failed" is set after the unload has emptied the mode.
  if (cancelled_) ws_.events.Status.ModeFlag = eventfile::kModeFailed;
}

void Get_Wave2::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  ws_.events.Status.ModeFlag.clear();
}

QString Get_Wave2::Folder() const { return ws_.ComparePath; }

void Get_Wave2::Drive1_Change(const QString& drive) { folders_->Choose(drive); }

void Get_Wave2::Dir1_Change(const QString& folder) { folders_->Show(folder); }

void Get_Wave2::InitEventGrid() {
  // The folder's event files, by name, in any letter case.
  File1->clear();
  if (!folder_.isEmpty()) {
    QDir dir(folder_);
    dir.setNameFilters({QStringLiteral("*.dt?")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    File1->addItems(dir.entryList());
  }
  MSFlexGrid1->clearSpans();
  MSFlexGrid1->setColumnCount(kColumns);
  // One empty body row when the folder has no event file.
  MSFlexGrid1->setRowCount(std::max(1, File1->count()));
  QStringList titles;
  for (int c = 0; c < kColumns; ++c) titles << Text(kTextFirstTitle + c);
  MSFlexGrid1->setHorizontalHeaderLabels(titles);
  const QFontMetrics metrics(MSFlexGrid1->font());
  for (int c = 0; c < kColumns; ++c) {
    const Qt::Alignment align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    if (QTableWidgetItem* title = MSFlexGrid1->horizontalHeaderItem(c)) title->setTextAlignment(align);
    MSFlexGrid1->setColumnWidth(c, metrics.horizontalAdvance(QStringLiteral("X") + titles[c] + QStringLiteral("X")));
  }
  MSFlexGrid1->horizontalHeader()->setFixedHeight(2 * metrics.height());
  MSFlexGrid1->verticalHeader()->setDefaultSectionSize(metrics.height() + metrics.height() / 2);
}

void Get_Wave2::Widen(int column, const QString& text) {
  const int wanted = QFontMetrics(MSFlexGrid1->font()).horizontalAdvance(QStringLiteral("X") + text + QStringLiteral("X"));
  if (wanted > MSFlexGrid1->columnWidth(column)) MSFlexGrid1->setColumnWidth(column, wanted);
}

void Get_Wave2::WriteRow(int row, const QString& diskName, const eventfile::FileJudgement& judged) {
  const bool event = judged.verdict != eventfile::FileVerdict::NotAnEvent;
  QStringList cells(kColumns);
  cells[0] = diskName.toUpper();
  if (event) cells = PickerRow(diskName, judged.event);
  // The verdict the main list gives, in its colours: a file that is no
  // event file shows its name and the words alone, across the value
  // columns; a damaged or overwritten event its header's values, and in its
  // tool tip what is wrong.
  QString verdict;
  QColor color;
  if (!event) {
    verdict = Text(eventfile::kTextNotAnEventFile);
    cells[1] = verdict;
    color = QColor(192, 192, 192);
  } else if (judged.verdict == eventfile::FileVerdict::Damaged) {
    verdict = shell::DamageNote(ws_, judged.event, false);
    color = shell::ColorOf(ws_.settings.Colors.ColorBad);
  } else if (judged.overwritten) {
    verdict = Text(kTextOverwritten);
    color = shell::ColorOf(ws_.settings.Colors.ColorBad);
  }
  if (!event)
    MSFlexGrid1->setSpan(row, 1, 1, kColumns - 1);
  else if (MSFlexGrid1->columnSpan(row, 1) > 1)
    MSFlexGrid1->setSpan(row, 1, 1, 1);  // a row written again as an event
  for (int c = 0; c < kColumns; ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    const bool note = !event && c == 1;
    item->setTextAlignment((c == 0 || note ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (c == 0) {
      // The name on disk, which a pick reads; the grid shows it upper-cased.
      item->setData(kDiskName, diskName);
      item->setBackground(palette().button());
    }
    if (color.isValid()) item->setForeground(color);
    if (!verdict.isEmpty()) item->setToolTip(verdict);
    MSFlexGrid1->setItem(row, c, item);
    if (!note) Widen(c, cells[c]);
  }
}

void Get_Wave2::FillEventGrid() {
  InitEventGrid();
  platform::SetBusyPointer(true);
  try {
    for (int i = 0; i < File1->count(); ++i) {
      const QString name = File1->item(i)->text();
      // Each file judged as the main list judges it, in a read of its own.
      WriteRow(i, name, JudgeListedFile(ws_, folder_, name));
    }
  } catch (...) {
    // A listing that cannot go on stops where it is.
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    Frame1->hide();
    platform::ShowRuntimeError(ws_.Messages(), error, this);
    return;
  }
  platform::SetBusyPointer(false);
  Frame1->hide();
  FitGrid();
}

void Get_Wave2::FitGrid() {
  // The grid shows its seven columns whole; the window grows for them.
  int width = 2 * MSFlexGrid1->frameWidth() + MSFlexGrid1->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < kColumns; ++c) width += MSFlexGrid1->columnWidth(c);
  MSFlexGrid1->setMinimumWidth(std::max(width, shell::Twips(*this, 6855)));
}

void Get_Wave2::SetControlsEnabled(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(Command_Cancel),
                     static_cast<QWidget*>(MSFlexGrid1)})
    w->setEnabled(on);
}

void Get_Wave2::MSFlexGrid1_DblClick(int row) {
  if (reading_) return;
  ws_.events.Status.ModeFlag.clear();
  const QTableWidgetItem* cell = MSFlexGrid1->item(row, 0);
  // The blank row of an empty folder picks nothing.
  if (!cell || cell->text().isEmpty()) return;
  if (cell->text() == QLatin1String("Cal")) {
    ws_.Inform(kTextNoCalibrations, this);
    return;
  }
  const QString diskName = cell->data(kDiskName).toString();
  // The file as it is now: one that is no event file, or a damaged one, is
  // refused and the window stays for another pick. A file gone since the
  // listing is left to the read, which says so.
  const eventfile::FileJudgement judged = JudgeListedFile(ws_, folder_, diskName);
  if (const auto refused = shell::PickRefusal(ws_, judged, diskName.toUpper(), kTextDamagedNotCompared)) {
    WriteRow(row, diskName, judged);
    ws_.Messages().Inform(refused->text, refused->number, this);
    return;
  }
  QPointer<Get_Wave2> self(this);
  reading_ = true;
  SetControlsEnabled(false);
  Frame1->setTitle(Text(kTextDecompressing) + QStringLiteral(" ") + diskName.toUpper());
  PlaceFrame();
  Frame1->show();
  platform::SetBusyPointer(true);
  PickOutcome outcome = PickOutcome::Failed;
  {
    platform::BarProgress progress(ProgressBar1);
    try {
      outcome = ReadSecondEvent(ws_, folder_, diskName, &progress);
    } catch (...) {
      if (self) reading_ = false;
      throw;
    }
  }
  if (!self) return;
  reading_ = false;
  Frame1->hide();
  SetControlsEnabled(true);
  platform::SetBusyPointer(false);
  if (outcome == PickOutcome::OtherRate) {
    // The window stays for another pick.
    ws_.events.Status.ModeFlag.clear();
    ws_.CompareFileName.clear();
    return;
  }
  accept();
}

void Get_Wave2::Command_Cancel_Click() {
  cancelled_ = true;
  reject();
}

}  // namespace quorvane::comparison
