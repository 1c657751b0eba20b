#include "criteria/VF_Data.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>

#include "common/RuntimeError.h"
#include "criteria/CriteriaDatabase.h"
#include "criteria/CriteriaModels.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Help.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::criteria {

namespace {

constexpr int kBoundLength = 4;
enum Column { kFrequencyColumn = 0, kInchesColumn = 1, kMillimetresColumn = 2 };

// A cell's editor that tells what is being typed into it, as it is typed.
class TypingDelegate : public QStyledItemDelegate {
 public:
  TypingDelegate(std::function<void(const QModelIndex&, const QString&)> typing, QObject* parent)
      : QStyledItemDelegate(parent), typing_(std::move(typing)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
      const QPersistentModelIndex cell(index);
      connect(box, &QLineEdit::textEdited, box, [this, cell](const QString& text) { typing_(cell, text); });
    }
    return editor;
  }

 private:
  std::function<void(const QModelIndex&, const QString&)> typing_;
};

}  // namespace

VF_Data::VF_Data(shell::Workspace& ws, int set, QWidget* parent, int busyMilliseconds, CriteriaDatabase* shared)
    : platform::EntryDialog(parent), ws_(ws), set_(set) {
  Form_Load(busyMilliseconds, shared);
}

VF_Data::~VF_Data() = default;

void VF_Data::Form_Load(int busyMilliseconds, CriteriaDatabase* shared) {
  setObjectName(QStringLiteral("VF_Data%1").arg(set_));
  const QString caption = ws_.Text(kTextPointsCaption) + QStringLiteral(" - ") + ws_.CriterionName;
  setWindowTitle(caption);
  shell::SetBrandIcon(*this, ws_.Brand);

  const QString setWord = ws_.Text(kTextSet) + QStringLiteral(" %1\n").arg(set_);
  model_ = new PointsModel({setWord + ws_.Text(kTextFrequency) + QStringLiteral(" (Hz)"),
                            setWord + ws_.Text(kTextAmplitude) + QStringLiteral(" (in/s)"),
                            setWord + ws_.Text(kTextAmplitude) + QStringLiteral(" (mm/s)")},
                           this);
  model_->refused = [this](int column) {
    const QString header = model_->headerData(column, Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    ws_.Messages().Inform(ws_.Text(kTextNotANumber).arg(header), kTextNotANumber, this);
  };

  Caption = new QLabel(caption, this);
  Caption->setObjectName(QStringLiteral("TDBGrid1_Caption"));
  Caption->setAlignment(Qt::AlignCenter);
  TDBGrid1 = new QTableView(this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  TDBGrid1->setModel(model_);
  TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  TDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  TDBGrid1->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 8);
  // Each column as wide as its two-line header.
  int gridWidth = TDBGrid1->verticalHeader()->sizeHint().width() + 4;
  for (int c = 0; c < 3; ++c) {
    int width = shell::Twips(*this, 1200);
    for (const QString& line : model_->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
      width = std::max(width, fontMetrics().horizontalAdvance(line) + 24);
    TDBGrid1->setColumnWidth(c, width);
    gridWidth += width;
  }
  TDBGrid1->setMinimumWidth(gridWidth + TDBGrid1->verticalScrollBar()->sizeHint().width());
  TDBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  SaveWhenRowLeft(*TDBGrid1, [this] { return model_->EditRow(); }, [this] { return SaveEdit(); });
  Entries().Watch(*TDBGrid1, [this] { return SaveEdit(); });
  connect(TDBGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
    platform::RunGuarded(ws_.Messages(), this, [this, index] { TDBGrid1_Pick(index.row()); });
  });
  // While the copy panel is open, its label names what Apply copies: the
  // amplitude of the current row as it now stands, typed or stored.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { FollowCurrentRow(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { FollowCurrentRow(); });
  connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { FollowCurrentRow(); });
  // An amplitude being typed into the current row is the one Apply takes.
  TDBGrid1->setItemDelegate(new TypingDelegate(
      [this](const QModelIndex& cell, const QString& text) {
        if (!Frame1 || Frame1->isHidden() || cell.row() != TDBGrid1->currentIndex().row()) return;
        const std::optional<double> number = shell::ScreenNumber(text.trimmed());
        if (!number || !std::isfinite(static_cast<float>(*number))) return;
        const float inches = cell.column() == kInchesColumn ? static_cast<float>(*number) : InchesFromMillimetres(*number);
        Label2->setText(ws_.Text(kTextAmplitudeToCopy) + QStringLiteral(" = ") + MillimetresText(inches));
      },
      TDBGrid1));

  // The copy panel; its captions that the string tables give are in the
  // window's language, the others the same in every language.
  Frame1 = new QGroupBox(ws_.Text(kTextCopy), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Label2 = new QLabel(QStringLiteral("Amplitude to Copy ="), Frame1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Option1 = new QRadioButton(QStringLiteral("Copy to All Cells"), Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option1->setChecked(true);
  Option2 = new QRadioButton(QStringLiteral("Copy to Frequency Range"), Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  Text1 = new QLineEdit(Frame1);
  Text1->setObjectName(QStringLiteral("Text1"));
  Label1 = new QLabel(ws_.Text(kTextTo), Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text2 = new QLineEdit(Frame1);
  Text2->setObjectName(QStringLiteral("Text2"));
  for (QLineEdit* box : {Text1, Text2}) {
    box->setMaxLength(kBoundLength);
    box->installEventFilter(this);
  }
  Command1 = new QPushButton(QStringLiteral("&Apply"), Frame1);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QLatin1Char('&') + ws_.Text(kTextCancel), Frame1);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Command1_Click(); }); });
  connect(Command2, &QPushButton::clicked, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Command2_Click(); }); });
  auto* frame = new QVBoxLayout(Frame1);
  frame->addWidget(Label2);
  frame->addWidget(Option1);
  frame->addWidget(Option2);
  auto* range = new QHBoxLayout;
  range->addWidget(Text1);
  range->addWidget(Label1);
  range->addWidget(Text2);
  frame->addLayout(range);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  frame->addLayout(buttons);
  frame->addStretch();
  Frame1->hide();

  auto* grid = new QVBoxLayout;
  grid->addWidget(Caption);
  grid->addWidget(TDBGrid1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addWidget(Frame1);
  resize(sizeHint().width(), shell::Twips(*this, 5200));

  try {
    db_ = shared;
    if (!db_) {
      own_ = std::make_unique<CriteriaDatabase>(CriteriaPath(ws_.ProgramFolder), busyMilliseconds);
      db_ = own_.get();
    }
    if (db_->ReadOnly()) {
      setWindowTitle(shell::ReadOnlyTitle(ws_, caption));
      model_->readOnly = true;
      model_->readOnlyRefused = [this] { shell::RefuseReadOnly(ws_, db_->Path(), this); };
    }
    std::vector<PointRow> rows = db_->Points(set_, ws_.CriterionIndex);
    // A set without points gets one per whole hertz of the criterion's
    // band, all without a limit yet; a read-only database cannot take them.
    if (rows.empty() && db_->ReadOnly() && ws_.CriterionStartFreq <= ws_.CriterionEndFreq) {
      shell::RefuseReadOnly(ws_, db_->Path(), parentWidget());
    } else if (rows.empty()) {
      // Points the file refuses are said as any refused change of the
      // grid, naming the file; the editor then shows what is stored.
      bool unwritable = false;
      WriteGridChange(
          ws_, parentWidget(), db_->Path(),
          [this] { db_->CreatePoints(set_, ws_.CriterionIndex, ws_.CriterionStartFreq, ws_.CriterionEndFreq); },
          unwritable);
      rows = db_->Points(set_, ws_.CriterionIndex);
    }
    model_->Load(std::move(rows));
    TDBGrid1->setCurrentIndex(model_->index(0, kInchesColumn));
  } catch (...) {
    platform::ShowRuntimeError(ws_.Messages(), platform::CurrentError(), parentWidget());
    platform::SetBusyPointer(false);
  }
}

void VF_Data::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Form_Activate();
}

void VF_Data::Form_Activate() { platform::SetBusyPointer(false); }

void VF_Data::Form_KeyDown(int keyCode) {
  if (keyCode == 112) shell::ShowHelp(ws_, this, kHelpPointEditor);
}

void VF_Data::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F1:
      platform::RunGuarded(ws_.Messages(), this, [this] { Form_KeyDown(112); });
      return;
    case Qt::Key_Escape:
      // The copy panel's Cancel; without the panel Escape undoes the row's
      // waiting edit. The window closes only by its close box.
      if (!Frame1->isHidden())
        Command2_Click();
      else
        model_->DropEdit();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool VF_Data::eventFilter(QObject* watched, QEvent* event) {
  // A bound box that gets the focus has its whole text selected.
  if (event->type() == QEvent::FocusIn && (watched == Text1 || watched == Text2)) {
    auto* box = static_cast<QLineEdit*>(watched);
    QTimer::singleShot(0, box, [box] { box->setSelection(0, kBoundLength); });
  }
  return QDialog::eventFilter(watched, event);
}

bool VF_Data::SaveEdit() {
  const int row = model_->EditRow();
  if (row < 0) return true;
  bool unwritable = false;
  const bool saved = WriteGridChange(
      ws_, this, db_ ? db_->Path() : QString(),
      [this, row] {
        if (!db_) throw RuntimeError(kErrNoObject);
        db_->SetAmplitude(set_, model_->Rows()[static_cast<size_t>(row)].rowid, model_->Amplitude(row));
        model_->Saved(row);
      },
      unwritable);
  // A change the file could not take is gone after its one message: the
  // row shows the stored amplitude.
  if (unwritable) model_->DropEdit();
  return saved;
}

void VF_Data::TDBGrid1_Pick(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  Frame1->show();
  // The cell clicked stays current, so what is typed next goes into it, in
  // its own unit; the panel shows the row's amplitude in mm/s.
  ShowAmplitudeToCopy(row);
}

void VF_Data::ShowAmplitudeToCopy(int row) {
  const QModelIndex cell = model_->index(row, kMillimetresColumn);
  Label2->setText(ws_.Text(kTextAmplitudeToCopy) + QStringLiteral(" = ") + cell.data().toString());
}

void VF_Data::FollowCurrentRow() {
  const QModelIndex current = TDBGrid1->currentIndex();
  if (!Frame1 || Frame1->isHidden() || !current.isValid()) return;
  ShowAmplitudeToCopy(current.row());
}

void VF_Data::Command1_Click() {
  platform::BusyPointer busy;
  // The panel closes however Apply ends.
  struct HidePanel {
    QGroupBox* frame;
    ~HidePanel() { frame->hide(); }
  } hide{Frame1};
  if (!CommitOpenEditor(*TDBGrid1) || !SaveEdit()) return;
  const QModelIndex current = TDBGrid1->currentIndex();
  if (!current.isValid() || !db_) return;
  if (db_->ReadOnly()) {
    shell::RefuseReadOnly(ws_, db_->Path(), this);
    return;
  }
  const float amplitude = model_->Amplitude(current.row());
  std::optional<FrequencyRange> range;
  if (Option2->isChecked()) {
    const std::optional<double> low = shell::ScreenNumber(Text1->text().trimmed());
    const std::optional<double> high = shell::ScreenNumber(Text2->text().trimmed());
    // A bound that is no number leaves every point as it was.
    if (!low || !high) return;
    range = FrequencyRange{*low, *high};
  }
  // A copy the database refuses is said as any other refused change of the
  // grid; the grid shows what is stored either way.
  bool unwritable = false;
  WriteGridChange(
      ws_, this, db_->Path(), [&] { db_->CopyAmplitude(set_, ws_.CriterionIndex, amplitude, range); }, unwritable);
  Refresh();
}

void VF_Data::Command2_Click() { Frame1->hide(); }

void VF_Data::Refresh() {
  if (model_->rowCount() == 0) return;
  const QModelIndex current = TDBGrid1->currentIndex();
  model_->Load(db_->Points(set_, ws_.CriterionIndex));
  if (current.isValid()) TDBGrid1->setCurrentIndex(model_->index(current.row(), current.column()));
}

}  // namespace quorvane::criteria
