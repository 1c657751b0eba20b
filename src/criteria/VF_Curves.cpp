/*
 * Edits the list of criteria in a grid, opens the points of a chosen one and draws its graph over
 * the grid. An edit waits in model_ until SaveEdit has SaveRow check it and write it through db_;
 * the buttons save first and then copy the stored row into ws_ for the window or graph that
 * follows. Deleting works by rowid and then repairs the three choices kept in the settings.
 * shownRow_ names the criterion whose graph is up, and RedrawShownGraph runs after saves, deletes
 * and the data window so that the drawing follows the stored rows.
 */
#include "criteria/VF_Curves.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <set>

#include "common/Checked.h"
#include "criteria/CriteriaDatabase.h"
#include "criteria/CriteriaGraph.h"
#include "criteria/CriteriaModels.h"
#include "criteria/VF_Data.h"
#include "graphs/CriteriaStore.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Help.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::criteria {

namespace {

// Design places in twips.
constexpr int kButtonWidth = 1632, kButtonHeight = 732;
constexpr int kButtonLefts[4] = {0, 1620, 3240, 4860};
constexpr int kGridLeft = 60, kGridTop = 840;
constexpr int kFormWidth = 8292, kFormHeight = 4272;
constexpr int kPictureLeft = 2220, kPictureTop = 1080, kPictureWidth = 4395, kPictureHeight = 3015;
constexpr int kNameLength = 40, kTitleLength = 80;
constexpr int kLowestEnd = 1, kHighestEnd = 250;
// These numbers index the model's columns, the array of edit values and the width tables alike, so
// they must change together.
enum Column { kIndex = 0, kCriteria = 1, kTitle = 2, kStart = 3, kEnd = 4 };

// Raises the run-time error and does not return, so callers use the value after the check without
// another branch.
[[noreturn]] void NullValue() { throw RuntimeError(graphs::kErrNullValue, "Invalid use of Null"); }

// A stored whole number of a 16-bit field; a field without a value cannot
// be used.
int16_t Whole16(const QVariant& value) {
  if (value.isNull()) NullValue();
  return CInt(value.toDouble());
}

}  // namespace

VF_Curves::VF_Curves(shell::Workspace& ws, QWidget* parent, int busyMilliseconds)
    : platform::EntryDialog(parent), ws_(ws), busyMilliseconds_(busyMilliseconds) {
  setObjectName(QStringLiteral("VF_Curves"));
  setWindowTitle(ws_.Text(kTextCurvesCaption));
  shell::SetBrandIcon(*this, ws_.Brand);

  // The first three buttons open curve sets 1 to 3 and the fourth shows the graph. Their captions
  // are consecutive texts from kTextAccessSet1.
  for (int k = 0; k < 4; ++k) {
    auto* b = new QPushButton(ws_.Text(kTextAccessSet1 + k), this);
    // Enter pressed in the grid must not push a button.
    b->setAutoDefault(false);
    if (k < 3) {
      b->setObjectName(QStringLiteral("Command_Set%1").arg(k + 1));
      Command_Set[static_cast<size_t>(k)] = b;
      connect(b, &QPushButton::clicked, this,
              [this, k] { platform::RunGuarded(ws_.Messages(), this, [this, k] { Command_Set_Click(k + 1); }); });
    } else {
      b->setObjectName(QStringLiteral("Command_View"));
      Command_View = b;
      connect(b, &QPushButton::clicked, this,
              [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Command_View_Click(); }); });
    }
  }

  QStringList headers{QStringLiteral("index")};
  for (int k = 0; k < 4; ++k) headers << ws_.Text(kTextHeaderCriteria + k);
  model_ = new TitlesModel(headers, this);
  TDBGrid1 = new QTableView(this);
  TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
  TDBGrid1->setModel(model_);
  TDBGrid1->setColumnHidden(kIndex, true);
  // Several rows can be selected, and DeleteSelected handles them in one go.
  TDBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  TDBGrid1->horizontalHeader()->setSectionsMovable(false);
  TDBGrid1->setWordWrap(false);
  TDBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // Wide columns: the grid scrolls sideways to the frequencies.
  const int widths[5] = {0, 1800, 4800, 1900, 1900};
  for (int c = 1; c < 5; ++c) TDBGrid1->setColumnWidth(c, shell::Twips(*this, widths[c]));
  // The filter sees the Delete key before the grid does.
  TDBGrid1->installEventFilter(this);
  SaveWhenRowLeft(*TDBGrid1, [this] { return model_->EditRow(); }, [this] { return SaveEdit(); });
  Entries().Watch(*TDBGrid1, [this] { return SaveEdit(); });
  connect(TDBGrid1, &QTableView::clicked, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { TDBGrid1_MouseUp(); }); });

  Picture1 = new platform::PictureBox(ws_.metrics, this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  // The graph floats over the grid while it is shown.
  Picture1->setProperty("floating", true);
  Picture1->hide();
  connect(Picture1, &platform::PictureBox::MouseUp, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Picture1_Click(); }); });

  // Comes after the grid and picture are created, because Layout uses both and resizeEvent calls
  // it too.
  resize(shell::Twips(*this, kFormWidth), shell::Twips(*this, kFormHeight));
  Layout();

  try {
    db_ = std::make_unique<CriteriaDatabase>(CriteriaPath(ws_.ProgramFolder), busyMilliseconds);
    if (db_->ReadOnly()) {
      setWindowTitle(shell::ReadOnlyTitle(ws_, windowTitle()));
      model_->readOnly = true;
      model_->readOnlyRefused = [this] { shell::RefuseReadOnly(ws_, db_->Path(), this); };
    }
    Reload();
    // Set only when the database is open and the rows are loaded; an error before this point skips
    // it, and the message then belongs to the parent, as this window is not yet on screen.
    opened_ = true;
    FitToTitles();
  } catch (...) {
    platform::ShowRuntimeError(ws_.Messages(), platform::CurrentError(), parent);
    platform::SetBusyPointer(false);
  }
}

// Defined here, where CriteriaDatabase is a complete type, as the smart pointer needs for deleting
// it.
VF_Curves::~VF_Curves() = default;

void VF_Curves::Layout() {
  // The buttons at their design places, wider where a caption needs it.
  int left = 0;
  for (int k = 0; k < 4; ++k) {
    QPushButton* b = k < 3 ? Command_Set[static_cast<size_t>(k)] : Command_View;
    // The design place is the least left edge. The second button's 1620 lies before the first
    // one's end at 1632, so it starts at that end, and a wide caption pushes all later buttons
    // along.
    left = std::max(left, shell::Twips(*this, kButtonLefts[k]));
    const int width = std::max(shell::Twips(*this, kButtonWidth), b->sizeHint().width());
    b->setGeometry(left, 0, width, shell::Twips(*this, kButtonHeight));
    left += width;
  }
  const int margin = shell::Twips(*this, kGridLeft);
  const int top = shell::Twips(*this, kGridTop);
  // At least one pixel each way, so a very small window gives no negative size.
  TDBGrid1->setGeometry(margin, top, std::max(1, width() - 2 * margin), std::max(1, height() - top - margin));
  Picture1->setGeometry(shell::Twips(*this, kPictureLeft), shell::Twips(*this, kPictureTop),
                        shell::Twips(*this, kPictureWidth), shell::Twips(*this, kPictureHeight));
  Picture1->SettleResize();
  Picture1->raise();
}

void VF_Curves::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

// The columns as wide as their headings and the titles they hold, and the
// window wide enough to open on the whole grid, as far as the screen allows.
void VF_Curves::FitToTitles() {
  TDBGrid1->resizeColumnsToContents();
  const QHeaderView* header = TDBGrid1->horizontalHeader();
  // The same design widths as in the constructor, here the lower bound for each column; a change
  // belongs in both places.
  const int widths[5] = {0, 1800, 4800, 1900, 1900};
  int total = 0;
  for (int c = 1; c < 5; ++c) {
    const int width = std::max(shell::Twips(*this, widths[c]), TDBGrid1->columnWidth(c));
    TDBGrid1->setColumnWidth(c, std::max(width, header->sectionSizeHint(c)));
    total += TDBGrid1->columnWidth(c);
  }
  const int frame = 2 * TDBGrid1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) +
                    (TDBGrid1->verticalHeader()->isHidden() ? 0 : TDBGrid1->verticalHeader()->sizeHint().width());
  // The window grows but does not shrink to the columns, until the screen sets the limit: with
  // 1280 pixels available and a frame extra of 16 it stops at 1264.
  int wanted = std::max(width(), total + frame + 2 * shell::Twips(*this, kGridLeft));
  if (const QScreen* s = screen())
    wanted = std::min(wanted, s->availableGeometry().width() - shell::FrameExtra(*this).width());
  resize(wanted, height());
}

void VF_Curves::Reload() {
  RaiseHighest();
  model_->Load(db_->Titles());
  // The first row becomes current, so the buttons have a row to work on; the index column is
  // hidden and would be no use as the current cell.
  TDBGrid1->setCurrentIndex(model_->index(0, kCriteria));
}

void VF_Curves::RaiseHighest() {
  const std::optional<int> highest = db_->HighestIndex();
  // The number is only raised here, never lowered: 12 in the workspace stays 12 when the file's
  // highest is 9, so the Index of a deleted criterion is not handed out again.
  if (highest && *highest > ws_.HighestCriterionIndex) ws_.HighestCriterionIndex = ToInt16(*highest);
}

void VF_Curves::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Form_Activate();
}

void VF_Curves::Form_Activate() {
  platform::SetBusyPointer(false);
  ws_.status->SetPanel2Text(ws_.Text(kTextCurvesCaption));
}

void VF_Curves::Form_KeyDown(int keyCode) {
  if (keyCode == 112) shell::ShowHelp(ws_, this, kHelpCriteriaEditor);
}

void VF_Curves::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    platform::RunGuarded(ws_.Messages(), this, [this] { Form_KeyDown(112); });
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // Escape undoes the waiting edit of the row; the window closes only by
    // its close box.
    model_->DropEdit();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool VF_Curves::eventFilter(QObject* watched, QEvent* event) {
  // With a cell editor open the key passes on and edits the text. Otherwise it is consumed here,
  // so the grid does not handle it as well.
  if (watched == TDBGrid1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !EditorOpen(*TDBGrid1)) {
    platform::RunGuarded(ws_.Messages(), this, [this] { DeleteSelected(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool VF_Curves::SaveEdit() {
  const int row = model_->EditRow();
  // Nothing waiting counts as saved, which lets the buttons go on.
  if (row < 0) return true;
  bool saved = false;
  // A row the window refuses, or a busy database, keeps what was typed. A
  // change the file could not take (a full disk, a file that became
  // read-only) is gone after its one message: the row shows what is stored.
  bool unwritable = false;
  WriteGridChange(ws_, this, db_->Path(), [&] { saved = SaveRow(row); }, unwritable);
  if (unwritable) model_->DropEdit();
  // The title or end frequency may have changed, and both appear in the graph.
  if (saved) RedrawShownGraph();
  return saved;
}

bool VF_Curves::SaveRow(int row) {
  const std::array<QVariant, 5>& v = model_->EditValues();
  // A frequency: an empty cell counts as 0, other text is refused.
  const auto frequency = [&](int column) -> std::optional<double> {
    const QString text = v[static_cast<size_t>(column)].toString().trimmed();
    if (text.isEmpty()) return 0.0;
    const std::optional<double> number = shell::ScreenNumber(text);
    if (!number)
      ws_.Messages().Inform(ws_.Text(kTextNotANumber).arg(model_->headerData(column, Qt::Horizontal).toString()),
                            kTextNotANumber, this);
    return number;
  };
  const std::optional<double> start = frequency(kStart);
  if (!start) return false;
  // An empty cell arrives as 0 and is refused here as well.
  if (*start < 1) {
    ws_.Inform(kTextStartBelowOne, this);
    return false;
  }
  const std::optional<double> end = frequency(kEnd);
  if (!end) return false;
  // Tested before rounding, so 250.4 is refused although it would be stored as 250.
  if (*end < kLowestEnd || *end > kHighestEnd) {
    ws_.Inform(kTextEndOutOfRange, this);
    return false;
  }
  // The range is stored in whole hertz: the two are compared as stored.
  if (CInt(*end) < CInt(*start)) {
    // Start 20 with end 15 gets here; start 10.4 with end 9.6 does not, as both are stored as 10.
    ws_.Messages().Inform(ws_.Text(kTextEndBelowStart).arg(CInt(*end)).arg(CInt(*start)), kTextEndBelowStart, this);
    return false;
  }
  const auto text = [&](int column) {
    const QString t = v[static_cast<size_t>(column)].toString();
    // An empty cell is stored as a null value and not as an empty text.
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
  };
  TitleRow saved;
  saved.Criteria = text(kCriteria);
  saved.Title = text(kTitle);
  // A criterion is chosen by its name (Preferences, the analysis views):
  // every criterion has one, and no two the same.
  const QString name = saved.Criteria.toString().trimmed();
  if (name.isEmpty()) {
    ws_.Inform(kTextNameMissing, this);
    return false;
  }
  // The untrimmed text is measured, since that is what is stored.
  if (saved.Criteria.toString().size() > kNameLength) {
    ws_.Inform(kTextNameTooLong, this);
    return false;
  }
  // A name the user gives (a new criterion, or a name changed) must be free;
  // rows stored with the same name before keep it while other fields change.
  const TitleRow* before = model_->Stored(row);
  // The comparison heeds case, so changing only the case of a name counts as a new name. The
  // search below ignores case but skips the row itself, so such a change passes unless another row
  // has the name.
  if (!before || before->Criteria.toString().trimmed() != name) {
    for (int other = 0; other < model_->StoredCount(); ++other) {
      if (other == row) continue;
      if (model_->Stored(other)->Criteria.toString().trimmed().compare(name, Qt::CaseInsensitive) == 0) {
        ws_.Messages().Inform(ws_.Text(kTextNameInUse).arg(name), kTextNameInUse, this);
        return false;
      }
    }
  }
  if (saved.Title.toString().size() > kTitleLength) {
    ws_.Inform(kTextTitleTooLong, this);
    return false;
  }
  // The Index starts as 0 and is set in one of the two branches below before anything is written.
  TitleValues values{0, saved.Criteria, saved.Title, CInt(*start), CInt(*end)};

  // A new criterion (or one stored without an Index) gets the next Index
  // above every one in use.
  const TitleRow* stored = model_->Stored(row);
  // The file is asked again just before numbering, so criteria added since the grid was loaded
  // count too: 14 in the file and 12 in the workspace give 15.
  RaiseHighest();
  if (!stored || stored->Index.isNull()) {
    // Added in a wider type, so 32767 + 1 reaches ToInt16 as 32768 and not as a wrapped number. If
    // the write then fails, the number stays used up.
    ws_.HighestCriterionIndex = ToInt16(static_cast<long long>(ws_.HighestCriterionIndex) + 1);
    values.Index = ws_.HighestCriterionIndex;
  } else {
    values.Index = Whole16(stored->Index);
  }
  if (stored) {
    saved.rowid = stored->rowid;
    // The row is found by its rowid, which also works for one stored without an Index.
    db_->UpdateTitle(saved.rowid, values);
  } else {
    saved.rowid = db_->InsertTitle(values);
  }
  // The model gets the numbers as stored, so a typed 4.7 shows as 5. It is told only after the
  // write, which leaves the edit waiting if the write throws.
  saved.Index = static_cast<int>(values.Index);
  saved.StartFrequency = static_cast<int>(values.StartFrequency);
  saved.EndFrequency = static_cast<int>(values.EndFrequency);
  model_->Saved(row, saved);
  return true;
}

int VF_Curves::CurrentRow() const {
  const QModelIndex current = TDBGrid1->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void VF_Curves::DeleteSelected() {
  // Whole rows, as the record selectors select them; a single cell is no
  // criterion to delete.
  std::set<int> rows;
  // The set drops duplicates and keeps the rows in grid order, the order of the questions below.
  for (const QModelIndex& index : TDBGrid1->selectionModel()->selectedRows()) rows.insert(index.row());
  // One refusal covers the whole selection, and none appears when only the unsaved new row is
  // selected.
  if (db_->ReadOnly()) {
    for (int row : rows)
      if (model_->Stored(row)) {
        shell::RefuseReadOnly(ws_, db_->Path(), this);
        return;
      }
  }
  // The criteria by their rows' identity: a delete moves the rows after it.
  std::vector<std::pair<int64_t, QVariant>> targets;
  for (int row : rows)
    if (const TitleRow* r = model_->Stored(row)) targets.emplace_back(r->rowid, r->Index);
  for (const auto& [rowid, index] : targets) {
    // Each criterion has its own question; a no skips that one and goes on to the next.
    if (!ws_.Messages().AskYesNo(ws_.Text(kTextDeleteCriterion), kTextDeleteCriterion, this)) continue;
    const bool deleted =
        shell::RunWriting(ws_, this, db_->Path(), [&, rowid = rowid, index = index] { db_->DeleteCriterion(rowid, index); });
    if (!deleted) continue;
    // The row number is looked up now, as earlier deletes in this loop may have moved it.
    model_->RemoveRow(model_->RowOf(rowid));
    // Must follow RemoveRow: ForgetChosen collects the remaining indexes from the model, and the
    // deleted row would still count as one of them.
    if (!index.isNull()) ForgetChosen(Whole16(index));
    RedrawShownGraph();
  }
}

void VF_Curves::ForgetChosen(int index) {
  std::vector<int> remaining;
  for (int row = 0; row < model_->StoredCount(); ++row) {
    const QVariant i = model_->Stored(row)->Index;
    if (!i.isNull()) remaining.push_back(Whole16(i));
  }
  auto& vf = ws_.settings.Startup.VFIndex;
  const std::array<int16_t, 3> chosen = ChoiceWithout(vf, index, remaining);
  // Nothing to save when the deleted criterion was not among the choices or its Index is still in
  // use.
  if (chosen == vf) return;
  // The analysis views keep showing the criterion they showed, in its new
  // slot; one whose criterion is gone starts again from the first.
  const int16_t shown = ws_.SelectedCriterion >= 0 && ws_.SelectedCriterion <= 2
                            ? vf[static_cast<size_t>(ws_.SelectedCriterion)]
                            : int16_t(-1);
  // With choices 4, 7, 9 and the third one shown, deleting 7 gives 4, 9, -1, and the shown 9 is
  // now found in slot 1. The shown index had to be read before vf is overwritten.
  const auto slot = std::find(chosen.begin(), chosen.end(), shown);
  // An empty choice is -1 and would match a free slot, so a negative index goes to the first slot
  // instead.
  ws_.SelectedCriterion = shown >= 0 && slot != chosen.end() ? static_cast<int16_t>(slot - chosen.begin()) : int16_t(0);
  // vf refers to the settings in the workspace, so this changes them at once; the lines below also
  // save them when a store is set.
  vf = chosen;
  if (store)
    for (int k = 0; k < 3; ++k)
      store->SaveSetting(QStringLiteral("Startup"), QStringLiteral("VF Index %1").arg(k + 1),
                         QString::number(vf[static_cast<size_t>(k)]));
}

std::array<int16_t, 3> ChoiceWithout(const std::array<int16_t, 3>& vfIndex, int deleted, const std::vector<int>& remaining) {
  if (std::find(vfIndex.begin(), vfIndex.end(), deleted) == vfIndex.end()) return vfIndex;
  // Another row still carries this Index, so the choice remains valid.
  if (std::find(remaining.begin(), remaining.end(), deleted) != remaining.end()) return vfIndex;
  std::array<int16_t, 3> chosen{-1, -1, -1};
  // The kept choices move up without gaps and in order: 4, 7, 9 without 7 becomes 4, 9, -1.
  size_t next = 0;
  for (int16_t index : vfIndex)
    if (index >= 0 && index != deleted) chosen[next++] = index;
  // With the last choice gone, the first remaining criterion takes its place: 7, -1, -1 with 2 and
  // 5 remaining becomes 2, -1, -1. With none remaining all three stay -1.
  if (next == 0 && !remaining.empty()) chosen[0] = static_cast<int16_t>(remaining.front());
  return chosen;
}

void VF_Curves::Command_Set_Click(int set) {
  // Saved first, because the code below reads stored values only; a refused edit keeps the user in
  // the grid.
  if (!SaveEdit()) return;
  const TitleRow* r = model_->Stored(CurrentRow());
  if (!r || r->Index.isNull()) {
    ws_.Inform(kTextNoCriterion, this);
    return;
  }
  ws_.CriterionIndex = Whole16(r->Index);
  ws_.CriterionName = r->Criteria.toString();
  ws_.CriterionStartFreq = Whole16(r->StartFrequency);
  ws_.CriterionEndFreq = Whole16(r->EndFrequency);
  platform::SetBusyPointer(true);
  {
    // The data window works on this window's database object, which must therefore outlive it; the
    // inner block destroys the window before the graph is redrawn.
    VF_Data window(ws_, set, this, busyMilliseconds_, db_.get());
    showModal(window);
  }
  // Sets the pointer and status text back to those of this window.
  Form_Activate();
  RedrawShownGraph();
}

void VF_Curves::Command_View_Click() {
  if (!SaveEdit()) return;
  const TitleRow* r = model_->Stored(CurrentRow());
  // A new row has no criterion to draw yet.
  if (!r || r->Index.isNull() || r->Criteria.isNull()) NullValue();
  const int index = Whole16(r->Index);
  ws_.CriterionIndex = index;
  ws_.CriterionName = r->Criteria.toString();
  ws_.CriterionEndFreq = Whole16(r->EndFrequency);
  DrawGraph(*r);
}

void VF_Curves::DrawGraph(const TitleRow& r) {
  // Both numbers are read before the picture is touched, so a missing value raises its error and
  // leaves the shown graph and shownRow_ as they were.
  const int index = Whole16(r.Index);
  const int16_t endFrequency = Whole16(r.EndFrequency);
  // Remembers the rowid and not the row number, which changes when rows above are deleted.
  shownRow_ = r.rowid;
  Picture1->Device().Cls();
  Picture1->show();
  Picture1->raise();
  // The curves come from a store opened for this drawing and not from db_, so it draws what the
  // file holds now.
  const graphs::CriteriaStore store(CriteriaPath(ws_.ProgramFolder));
  DrawCriteriaGraph(Picture1->Device(), r.Title.toString(), endFrequency, ws_.Text(kTextFrequencyCaption),
                    [&store, index](int set) { return store.CurveSet(set, index); });
}

void VF_Curves::RedrawShownGraph() {
  if (Picture1->isHidden() || !shownRow_) return;
  const TitleRow* r = model_->Stored(model_->RowOf(*shownRow_));
  // The criterion was deleted or lacks its Index or name: the graph is taken away rather than left
  // showing old data.
  if (!r || r->Index.isNull() || r->Criteria.isNull()) {
    Picture1_Click();
    return;
  }
  DrawGraph(*r);
}

void VF_Curves::Picture1_Click() {
  Picture1->Device().Cls();
  Picture1->hide();
  // Without a remembered row RedrawShownGraph does nothing until a graph is drawn again.
  shownRow_.reset();
}

void VF_Curves::TDBGrid1_MouseUp() {
  // While a graph is up, a click on another criterion's name switches the graph to it; clicks in
  // other columns leave the graph alone.
  if (!Picture1->isHidden() && TDBGrid1->currentIndex().column() == kCriteria) Command_View_Click();
}

}  // namespace quorvane::criteria
