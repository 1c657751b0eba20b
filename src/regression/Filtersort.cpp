/*
 * Builds and runs the dialog in which the user picks sort fields and filter conditions. User
 * changes to the controls end in Store, which copies the controls into choices_; Restore copies
 * the other way, and restoring_ keeps it from setting off Store. The workspace's choices are read
 * again at Cancel and at a permitted close, while Accept hands the edited copy to AcceptSelection.
 * Accept and Cancel hide the window instead of closing it, so the controls outlive a showing and
 * showEvent refreshes captions and field list. Closing depends on the workspace's ModeFlag, which
 * Cancel sets to "Exit".
 */
#include "regression/Filtersort.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/SlotGuard.h"
#include "regression/Selection.h"
#include "shell/Help.h"
#include "shell/TextRoom.h"

namespace quorvane::regression {
namespace {

// The row labels' names, rows 0 to 8.
const char* const kRowLabels[kFilterRows] = {"Label8",  "Label9",  "Label10", "Label11", "Label16",
                                             "Label12", "Label13", "Label14", "Label15"};

// Hands the widget back with its own type, so a control can be created, named and assigned to its
// member in one expression.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

Filtersort::Filtersort(shell::Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws), choices_(ws.regression.Filtersort) {
  setObjectName(QStringLiteral("Filtersort"));
  help = [this](int context) { shell::ShowHelp(ws_, this, context); };
  for (int i = 1; i <= 7; ++i) labels_[i] = Named(new QLabel(this), QStringLiteral("Label%1").arg(i));
  list1_ = Named(new QListWidget(this), QStringLiteral("List1"));
  list2_ = Named(new QListWidget(this), QStringLiteral("List2"));
  add_ = Named(new QPushButton(QStringLiteral(">"), this), QStringLiteral("AddField"));
  remove_ = Named(new QPushButton(QStringLiteral("<"), this), QStringLiteral("RemoveField"));
  sortOrder_ = Named(new QGroupBox(this), QStringLiteral("Frame_SortOrder"));
  comparison_ = Named(new QGroupBox(this), QStringLiteral("Frame_Comparison"));
  for (int i = 1; i <= 4; ++i)
    check_[i] = Named(new QCheckBox(i <= 2 ? sortOrder_ : comparison_), QStringLiteral("Check%1").arg(i));
  accept_ = Named(new QPushButton(this), QStringLiteral("Command_Accept"));
  cancel_ = Named(new QPushButton(this), QStringLiteral("Command_Cancel"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a value
  // box would then press one of them.
  for (QPushButton* b : {add_, remove_, accept_, cancel_}) b->setAutoDefault(false);

  auto* sortBox = new QVBoxLayout(sortOrder_);
  sortBox->addWidget(check_[1]);
  sortBox->addWidget(check_[2]);
  auto* compareBox = new QHBoxLayout(comparison_);
  compareBox->addWidget(check_[3]);
  compareBox->addWidget(check_[4]);

  auto* sorting = new QGridLayout;
  sorting->addWidget(labels_[3], 0, 0, 1, 3);
  sorting->addWidget(labels_[1], 1, 0);
  sorting->addWidget(labels_[2], 1, 2);
  sorting->addWidget(list1_, 2, 0, 2, 1);
  sorting->addWidget(add_, 2, 1, Qt::AlignBottom);
  sorting->addWidget(remove_, 3, 1, Qt::AlignTop);
  sorting->addWidget(list2_, 2, 2, 2, 1);
  sorting->addWidget(sortOrder_, 4, 0, 1, 3);

  auto* filters = new QGridLayout;
  filters->addWidget(labels_[4], 0, 0, 1, 6);
  filters->addWidget(labels_[5], 1, 1);
  filters->addWidget(labels_[6], 1, 2, 1, 2);
  filters->addWidget(labels_[7], 1, 5);
  // The operator and value headings stand apart, however wide the
  // operator's heading is beside its narrow boxes.
  filters->setColumnMinimumWidth(4, fontMetrics().horizontalAdvance(QLatin1Char('M')));
  for (int i = 0; i < kFilterRows; ++i) {
    used_[i] = Named(new QCheckBox(this), QStringLiteral("Check5_%1").arg(i));
    rowLabels_[i] = Named(new QLabel(this), QString::fromLatin1(kRowLabels[i]));
    compare_[i] = Named(new QLineEdit(this), QStringLiteral("sql_compare_%1").arg(i));
    // The operator box takes neither typing nor focus: its text follows the scroll bar beside it,
    // whose position is what gets stored.
    compare_[i]->setReadOnly(true);
    compare_[i]->setFocusPolicy(Qt::NoFocus);
    compare_[i]->setFixedWidth(compare_[i]->fontMetrics().horizontalAdvance(QStringLiteral("<>>")) + 12);
    scroll_[i] = Named(new platform::VbScrollBar(Qt::Vertical, this), QStringLiteral("VScroll1_%1").arg(i));
    scroll_[i]->setFixedHeight(compare_[i]->sizeHint().height());
    value_[i] = Named(new platform::ValidatedBox(validation_, this), QStringLiteral("sql_value_%1").arg(i));
    if (i == 3) value_[i]->setMaxLength(40);
    // The handlers below outlive the loop, so they capture this row number by value.
    const int row = i;
    // The signal is clicked, not toggled, so the setChecked calls in Restore and Check5_Click do
    // not run the handler again.
    connect(used_[i], &QCheckBox::clicked, this, [this, row] { Check5_Click(row); });
    connect(scroll_[i], &platform::VbScrollBar::Change, this, [this, row](int position) {
      compare_[row]->setText(OperatorText(position));
      if (!restoring_) Store();
    });
    connect(value_[i], &QLineEdit::textChanged, this, [this] {
      if (!restoring_) Store();
    });
    value_[i]->validate = [this, row](platform::ValidatedBox& box) {
      // The test only warns: the text stays as typed.
      if (!box.text().isEmpty() && !RowValue(row, box.text())) ws_.Inform(RowValueMessage(row), this);
      return true;
    };
    // Grid rows 0 and 1 hold the headings, so filter row 0 sits in grid row 2 and row 8 in grid
    // row 10.
    filters->addWidget(used_[i], i + 2, 0);
    filters->addWidget(rowLabels_[i], i + 2, 1);
    filters->addWidget(compare_[i], i + 2, 2);
    filters->addWidget(scroll_[i], i + 2, 3);
    filters->addWidget(value_[i], i + 2, 5);
  }

  auto* halves = new QHBoxLayout;
  halves->addLayout(sorting, 1);
  halves->addSpacing(16);
  halves->addLayout(filters, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(accept_);
  bottom->addWidget(cancel_);
  bottom->addStretch(1);
  bottom->addWidget(comparison_);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(halves);
  outer->addLayout(bottom);

  connect(add_, &QPushButton::clicked, this, &Filtersort::AddField_Click);
  connect(list1_, &QListWidget::itemDoubleClicked, this, &Filtersort::List1_DblClick);
  connect(remove_, &QPushButton::clicked, this, &Filtersort::RemoveField_Click);
  connect(check_[1], &QCheckBox::clicked, this, [this] { Pair(check_[1], check_[2]); });
  connect(check_[2], &QCheckBox::clicked, this, [this] { Pair(check_[2], check_[1]); });
  connect(check_[3], &QCheckBox::clicked, this, [this] { Pair(check_[3], check_[4]); });
  connect(check_[4], &QCheckBox::clicked, this, [this] { Pair(check_[4], check_[3]); });
  connect(accept_, &QPushButton::clicked, this, &Filtersort::Command_Accept_Click);
  connect(cancel_, &QPushButton::clicked, this, &Filtersort::Command_Cancel_Click);
  // Comes last because Restore writes to the lists, check boxes and filter rows, which must all
  // exist by then.
  Restore();
}

void Filtersort::showEvent(QShowEvent* event) {
  // Every opening: captions, List1, the rows' enabling and the status text.
  // Each operator shows the one in force, so an Accept that changes
  // nothing keeps the selection as it is.
  setWindowTitle(ws_.Text(kTextFiltersortTitle));
  const std::pair<QWidget*, int> captions[] = {
      {labels_[3], 1801}, {labels_[1], 1802}, {labels_[2], 1803}, {check_[1], 1805}, {check_[2], 1806},
      {accept_, 1807},    {cancel_, 1808},    {labels_[4], 1809}, {labels_[5], 1810}, {labels_[6], 1811},
      {labels_[7], 1812}, {check_[3], 1823},  {check_[4], 1824}};
  // The table mixes labels, check boxes and buttons, which share no base class with setText; the
  // Qt property "text" reaches them all.
  for (const auto& [widget, number] : captions) widget->setProperty("text", ws_.Text(number));
  sortOrder_->setTitle(ws_.Text(1804));
  comparison_->setTitle(ws_.Text(1822));
  list1_->clear();
  list1_->addItems(FieldCaptions(ws_));
  // With no current row, AddField does nothing until the user picks a field.
  list1_->setCurrentRow(-1);
  // Both lists show every field's name whole.
  int widest = 0;
  for (int i = 0; i < list1_->count(); ++i)
    widest = std::max(widest, shell::ListRoomWidth(*list1_, list1_->item(i)->text()));
  for (QListWidget* list : {list1_, list2_}) list->setMinimumWidth(widest);
  // Setting a range and then a value may pass through other positions; the flag keeps the Change
  // handler from storing one as the user's choice.
  restoring_ = true;
  for (int i = 0; i < kFilterRows; ++i) {
    rowLabels_[i]->setText(ws_.Text(RowCaption(i)));
    const int position = choices_.Rows[static_cast<size_t>(i)].Operator;
    scroll_[i]->SetRange(5, 0);
    scroll_[i]->SetValue(position);
    compare_[i]->setText(OperatorText(position));
    EnableRow(i, used_[i]->isChecked());
  }
  restoring_ = false;
  ws_.Activity(ws_.Text(kTextFiltersortTitle));
  QDialog::showEvent(event);
}

void Filtersort::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help) help(kFiltersortHelp);
    return;
  }
  if (event->key() == Qt::Key_Escape) return;  // only Cancel closes the window
  QDialog::keyPressEvent(event);
}

void Filtersort::closeEvent(QCloseEvent* event) {
  // A reference to the workspace's flag, so clearing it here changes the shared state. Both paths
  // clear it, so one Cancel permits one close.
  std::string& mode = ws_.events.Status.ModeFlag;
  if (mode != "Exit") {
    mode.clear();
    ws_.Inform(kTextUseCancel, this);
    event->ignore();
    return;
  }
  mode.clear();
  // The window goes, and what it did not accept with it.
  choices_ = ws_.regression.Filtersort;
  Restore();
  QDialog::closeEvent(event);
}

// Appends the field chosen in List1 to the sort list. The caller passes the message for a full
// list, since the button and the double click have different ones.
void Filtersort::AddField(int limitText) {
  QListWidgetItem* chosen = list1_->currentItem();
  // A list can have a current item that is not selected, so both are tested.
  if (!chosen || !chosen->isSelected()) return;
  const QString caption = chosen->text();
  for (int i = 0; i < list2_->count(); ++i) {
    // The highlight moves along with the search, so a field already in the list ends up
    // highlighted there. The search precedes the limit test: adding a listed field again to a full
    // list returns without the limit message.
    list2_->setCurrentRow(i);
    if (list2_->item(i)->text() == caption) return;
  }
  if (list2_->count() >= kMaxSortFields) {
    ws_.Inform(limitText, this);
    return;
  }
  list2_->addItem(caption);
  Store();
}

void Filtersort::AddField_Click() { AddField(kTextSortLimitButton); }
void Filtersort::List1_DblClick() { AddField(kTextSortLimitDoubleClick); }

void Filtersort::RemoveField_Click() {
  QListWidgetItem* chosen = list2_->currentItem();
  if (!chosen || !chosen->isSelected()) return;
  // takeItem gives up the list's ownership of the item, so it must be deleted here.
  delete list2_->takeItem(list2_->row(chosen));
  // Selecting the first remaining field lets repeated clicks on the button go on emptying the
  // list.
  if (list2_->count() > 0) list2_->setCurrentRow(0);
  Store();
}

// Keeps exactly one box of a pair ticked, also when the user unticks the ticked one: unticking
// Check1 ticks Check2, and Store then reads Ascending as false.
void Filtersort::Pair(QCheckBox* clicked, QCheckBox* other) {
  other->setChecked(!clicked->isChecked());
  Store();
}

// Disabling a row leaves its operator and value in place, and Store still records them, so ticking
// the row again brings them back.
void Filtersort::EnableRow(int row, bool on) {
  scroll_[row]->setEnabled(on);
  value_[row]->setEnabled(on);
}

// The box has already changed state when this runs, so the count leaves out the row itself. With
// three other rows ticked, a fourth is unticked again before the message shows, and Store is
// skipped because the choices still hold the row as unused.
void Filtersort::Check5_Click(int row) {
  if (used_[row]->isChecked()) {
    int others = 0;
    for (int i = 0; i < kFilterRows; ++i)
      if (i != row && used_[i]->isChecked()) ++others;
    if (others >= kMaxFilters) {
      used_[row]->setChecked(false);
      EnableRow(row, false);
      ws_.Inform(kTextFilterLimit, this);
      return;
    }
    EnableRow(row, true);
  } else {
    EnableRow(row, false);
  }
  Store();
}

void Filtersort::Command_Accept_Click() {
  platform::RunGuarded(ws_.Messages(), this, [this] {
    Store();
    // When AcceptSelection returns false the window stays open, so the user can correct the
    // choices and try again.
    if (AcceptSelection(ws_, choices_, this)) hide();
  });
}

// Nothing the user changed is kept: the controls go back to the choices in
// force, which the selection and the reports' sort and filter lines follow.
void Filtersort::Command_Cancel_Click() {
  // Lets a later close event through. hide() below sends no close event, so the flag is still set
  // when this returns.
  ws_.events.Status.ModeFlag = "Exit";
  choices_ = ws_.regression.Filtersort;
  Restore();
  hide();
}

// Rebuilds the sort fields from scratch, as captions in the order List2 shows them. Check2 and
// Check4 are not read, being the opposites of Check1 and Check3.
void Filtersort::Store() {
  shell::FilterSortChoices& c = choices_;
  c.SortFields.clear();
  for (int i = 0; i < list2_->count(); ++i) c.SortFields << list2_->item(i)->text();
  c.Ascending = check_[1]->isChecked();
  c.JoinAnd = check_[3]->isChecked();
  for (int i = 0; i < kFilterRows; ++i) {
    shell::FilterRowChoice& r = c.Rows[static_cast<size_t>(i)];
    r.Used = used_[i]->isChecked();
    r.Operator = scroll_[i]->Value();
    r.Value = value_[i]->text();
  }
}

void Filtersort::Restore() {
  const shell::FilterSortChoices& c = choices_;
  // c refers to choices_ itself, the object Store writes. If setting row 0 ran Store, the old
  // contents of rows 1 to 8 would overwrite the choices still to be shown.
  restoring_ = true;
  list2_->clear();
  list2_->addItems(c.SortFields);
  check_[1]->setChecked(c.Ascending);
  check_[2]->setChecked(!c.Ascending);
  check_[3]->setChecked(c.JoinAnd);
  check_[4]->setChecked(!c.JoinAnd);
  for (int i = 0; i < kFilterRows; ++i) {
    const shell::FilterRowChoice& r = c.Rows[static_cast<size_t>(i)];
    used_[i]->setChecked(r.Used);
    scroll_[i]->SetRange(5, 0);
    scroll_[i]->SetValue(r.Operator);
    compare_[i]->setText(OperatorText(r.Operator));
    value_[i]->SetValidText(r.Value);
    EnableRow(i, r.Used);
  }
  restoring_ = false;
}

}  // namespace quorvane::regression
