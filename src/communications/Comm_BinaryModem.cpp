// The advanced communications window's phone book, modem dialling and the
// modem receive string.
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "communications/Comm_Binary.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"

namespace quorvane::communications {

namespace {

// Builds and runs the phone-book and receive-string frames of the advanced window. The grid is the
// working copy of the phone book: opening sorts the file's entries into it, three edit boxes
// mirror its current row and write typing back, and closing or dialling saves it. Dialling copies
// name, number and file code from the current row, saves, then drives the line through a ModemLine
// while events keep running. The receive string takes two engine commands, one to find the unit
// and one to write the text. phoneBookReadOnly_, set at opening, holds back edits, deletion and
// saving.
enum ModemText : int {
  kTextModemFrame = 430,
  kTextStationName = 449,
  kTextPhoneNumber = 450,
  kTextFileCode = 451,
  kTextDeleteRecord = 606,
  kTextCancelButton = 429,
};

// Rows of the phone-book grid: room for a hundred stations, and one empty
// row at least below a longer book.
constexpr int kGridRows = 100;

// The validator belongs to the box it is made for and is deleted with it. The pattern has to match
// the whole text, so it needs no anchors, and a typed character outside the set is refused.
QValidator* Allowing(const QString& pattern, QObject* parent) {
  return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

}  // namespace

void Comm_Binary::BuildModemFrames() {
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  Frame_Modem = named(new QGroupBox(this), QStringLiteral("Frame_Modem"));
  // A child widget paints no background by default, so the controls lying under the frame would
  // show through.
  Frame_Modem->setAutoFillBackground(true);
  auto* ml = new QGridLayout(Frame_Modem);
  MSFlexGrid1 = named(new QTableWidget(kGridRows, 3, Frame_Modem), QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->verticalHeader()->hide();
  MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are not edited in place: typing goes through the boxes below, where the validators and
  // the read-only check are.
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setColumnWidth(0, shell::Twips(*this, 3500));
  MSFlexGrid1->setColumnWidth(1, shell::Twips(*this, 1500));
  MSFlexGrid1->setColumnWidth(2, shell::Twips(*this, 1500));
  MSFlexGrid1->setMinimumSize(shell::Twips(*this, 6900), shell::Twips(*this, 2800));
  Label1 = named(new QLabel(QStringLiteral("Double-Click to Select"), Frame_Modem), QStringLiteral("Label1"));
  Label10 = named(new QLabel(Frame_Modem), QStringLiteral("Label10"));
  Label9 = named(new QLabel(Frame_Modem), QStringLiteral("Label9"));
  Label7 = named(new QLabel(Frame_Modem), QStringLiteral("Label7"));
  Label8 = named(new QLabel(Frame_Modem), QStringLiteral("Label8"));
  PhoneName = named(new QLineEdit(Frame_Modem), QStringLiteral("PhoneName"));
  PhoneNumber = named(new QLineEdit(Frame_Modem), QStringLiteral("PhoneNumber"));
  PhoneCode = named(new QLineEdit(Frame_Modem), QStringLiteral("PhoneCode"));
  Text3 = named(new QLineEdit(Frame_Modem), QStringLiteral("Text3"));
  Command1 = named(new QPushButton(Frame_Modem), QStringLiteral("Command1"));
  PhoneName->setToolTip(QStringLiteral("Enter a name for the record."));
  PhoneNumber->setToolTip(QStringLiteral("Enter the phone number."));
  PhoneCode->setToolTip(QStringLiteral("Enter the five character file code."));
  Text3->setToolTip(QStringLiteral("Enter custom modem command string."));
  // The file keeps each field in double quotes on a line of its own; a
  // number is what a dial command may hold; a file code is one plain name;
  // the modem string is printable ASCII.
  PhoneName->setMaxLength(50);
  PhoneName->setValidator(Allowing(QStringLiteral("[^\"\\r\\n]*"), PhoneName));
  // For example, 9,W555-0100 can be typed, but an x after it is refused.
  PhoneNumber->setValidator(Allowing(QStringLiteral("[0-9 +*#,;()\\-/.WPTwpt]*"), PhoneNumber));
  PhoneCode->setValidator(Allowing(QStringLiteral("[^\"\\r\\n/\\\\]*"), PhoneCode));
  Text3->setValidator(Allowing(QStringLiteral("[\\x20-\\x7E]*"), Text3));
  ml->addWidget(Label1, 0, 0, 1, 3);
  ml->addWidget(MSFlexGrid1, 1, 0, 1, 3);
  ml->addWidget(Label10, 2, 0);
  ml->addWidget(Label9, 2, 1);
  ml->addWidget(Label7, 2, 2);
  ml->addWidget(PhoneName, 3, 0);
  ml->addWidget(PhoneNumber, 3, 1);
  ml->addWidget(PhoneCode, 3, 2);
  ml->addWidget(Label8, 4, 0);
  ml->addWidget(Text3, 5, 0, 1, 2);
  ml->addWidget(Command1, 5, 2);
  Frame_Modem->hide();

  FrameReceiveString = named(new QGroupBox(QStringLiteral("Modem Receive String"), this),
                             QStringLiteral("FrameReceiveString"));
  FrameReceiveString->setAutoFillBackground(true);
  auto* rl = new QGridLayout(FrameReceiveString);
  TxtReceiveString = named(new QLineEdit(FrameReceiveString), QStringLiteral("TxtReceiveString"));
  // The unit keeps the string from B701 to B737: 55 characters at most.
  TxtReceiveString->setMaxLength(static_cast<int>(instrument::kModemReceiveStringMax));
  TxtReceiveString->setValidator(Allowing(QStringLiteral("[\\x20-\\x7E]*"), TxtReceiveString));
  TxtReceiveString->setMinimumWidth(shell::Twips(*this, 4200));
  CommandAcceptString = named(new QPushButton(QStringLiteral("OK"), FrameReceiveString),
                              QStringLiteral("CommandAcceptString"));
  CommandCancelString = named(new QPushButton(Text(kTextCancelButton), FrameReceiveString),
                              QStringLiteral("CommandCancelString"));
  rl->addWidget(TxtReceiveString, 0, 0, 1, 2);
  rl->addWidget(CommandAcceptString, 1, 0);
  rl->addWidget(CommandCancelString, 1, 1);
  FrameReceiveString->hide();

  auto guarded = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  // Moving by key raises only the cell change, and clicking the cell that is already current
  // raises only the click, so both are connected. A click on another cell runs the slot twice,
  // which merely fills the boxes again.
  connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this,
          guarded([this](int, int, int, int) { PhoneBook_RowChosen(); }));
  connect(MSFlexGrid1, &QTableWidget::cellClicked, this, guarded([this](int, int) { PhoneBook_RowChosen(); }));
  connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, guarded([this](int, int) { PhoneBook_Dial(); }));
  // Each box is tied to its grid column. textEdited fires for the user's typing but not for
  // setText, so filling the boxes from a row neither writes back to the grid nor sets off the
  // read-only refusal.
  const std::pair<QLineEdit*, int> boxes[] = {{PhoneName, 0}, {PhoneNumber, 1}, {PhoneCode, 2}};
  for (auto [box, column] : boxes)
    connect(box, &QLineEdit::textEdited, this, [this, column = column](const QString& text) {
      // A phone book that cannot be written refuses the change at once.
      if (phoneBookReadOnly_) {
        shell::RefuseReadOnly(ws_, PhoneBookFile(), this, shell::kTextPhoneBookReadOnly);
        // Fills the boxes from the unchanged row again, which takes back the refused keystroke.
        PhoneBook_RowChosen();
        return;
      }
      SetCell(column, text);
    });
  connect(Command1, &QPushButton::clicked, this, guarded([this](bool) { Command1_Click(); }));
  connect(Text3, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The modem string is a setting and not part of the phone book, so it is kept at each
    // keystroke, even when the book is read-only. PhoneBook_Dial reads it from here.
    ws_.settings.Comm.ModemString = text;
    store_.SaveSetting(QStringLiteral("Communications"), QStringLiteral("ModemString"), text);
  });
  connect(CommandAcceptString, &QPushButton::clicked, this, guarded([this](bool) { CommandAcceptString_Click(); }));
  connect(CommandCancelString, &QPushButton::clicked, FrameReceiveString, &QWidget::hide);
}

QString Comm_Binary::PhoneBookFile() const { return PhoneBookPath(ws_.ProgramFolder, ws_.Brand); }

// A cell that was never written has no item and reads as empty text.
QString Comm_Binary::Cell(int row, int column) const {
  const QTableWidgetItem* item = MSFlexGrid1->item(row, column);
  return item ? item->text() : QString();
}

// Writes into the current row, and does nothing when there is none. The table takes ownership of a
// new item.
void Comm_Binary::SetCell(int column, const QString& text) {
  const int row = MSFlexGrid1->currentRow();
  if (row < 0) return;
  if (QTableWidgetItem* item = MSFlexGrid1->item(row, column))
    item->setText(text);
  else
    MSFlexGrid1->setItem(row, column, new QTableWidgetItem(text));
}

void Comm_Binary::FillPhoneBookGrid(const std::vector<PhoneBookEntry>& entries) {
  // Drops the previous book's items, so a shorter book leaves no old stations below its end.
  MSFlexGrid1->clearContents();
  // 40 entries give 100 rows; 120 entries give 121, the last one empty for a new station.
  MSFlexGrid1->setRowCount(std::max<int>(kGridRows, static_cast<int>(entries.size()) + 1));
  MSFlexGrid1->setHorizontalHeaderLabels({Text(kTextStationName), Text(kTextPhoneNumber), Text(kTextFileCode)});
  // A title wider than its design column widens the column.
  for (int c = 0; c < MSFlexGrid1->columnCount(); ++c)
    MSFlexGrid1->setColumnWidth(c, std::max(MSFlexGrid1->columnWidth(c), MSFlexGrid1->horizontalHeader()->sectionSizeHint(c)));
  for (size_t i = 0; i < entries.size(); ++i) {
    const int row = static_cast<int>(i);
    MSFlexGrid1->setItem(row, 0, new QTableWidgetItem(entries[i].Name));
    MSFlexGrid1->setItem(row, 1, new QTableWidgetItem(entries[i].Number));
    MSFlexGrid1->setItem(row, 2, new QTableWidgetItem(entries[i].Code));
  }
}

// Every row with a name, in the grid's order.
std::vector<PhoneBookEntry> Comm_Binary::GridEntries() const {
  std::vector<PhoneBookEntry> entries;
  // The name decides whether a row counts: a row with a number but no name is left out, so
  // clearing a name drops that record at the next save.
  for (int row = 0; row < MSFlexGrid1->rowCount(); ++row)
    if (!Cell(row, 0).isEmpty()) entries.push_back({Cell(row, 0), Cell(row, 1), Cell(row, 2)});
  return entries;
}

void Comm_Binary::Menu_Options_Modem_Click() {
  std::vector<PhoneBookEntry> entries;
  QString error;
  // On failure the frame stays closed and the grid untouched, so a book that could not be read is
  // not shown as an empty one and then saved over the file.
  if (!LoadPhoneBook(PhoneBookFile(), entries, error)) {
    ws_.Messages().Inform(error, 0, this, platform::MessageIcon::Warning);
    return;
  }
  // Sorting happens only here. A station typed into an empty row stays at that place until the
  // book is opened again.
  SortByName(entries);
  FillPhoneBookGrid(entries);
  phoneBookReadOnly_ = shell::WriteProtected(PhoneBookFile());
  Frame_Modem->setTitle(phoneBookReadOnly_ ? shell::ReadOnlyTitle(ws_, Text(kTextModemFrame)) : Text(kTextModemFrame));
  ShowFrame(Frame_Modem);
  MSFlexGrid1->setCurrentCell(0, 0);
  MSFlexGrid1->selectRow(0);
  // Needed besides the signal: if the first cell was already current, setCurrentCell reports no
  // change and the boxes would keep old text.
  PhoneBook_RowChosen();
}

void Comm_Binary::PhoneBook_RowChosen() {
  const int row = MSFlexGrid1->currentRow();
  if (row < 0) return;
  PhoneName->setText(Cell(row, 0));
  PhoneNumber->setText(Cell(row, 1));
  PhoneCode->setText(Cell(row, 2));
}

// Removes the current record from the grid after a Yes. The file keeps it until the grid is saved.
// A row without a name is ignored.
void Comm_Binary::PhoneBook_Delete() {
  const int row = MSFlexGrid1->currentRow();
  if (row < 0 || Cell(row, 0).isEmpty()) return;
  if (phoneBookReadOnly_) {
    shell::RefuseReadOnly(ws_, PhoneBookFile(), this, shell::kTextPhoneBookReadOnly);
    return;
  }
  const QString question = Text(kTextDeleteRecord) + QStringLiteral("\n\n") + Cell(row, 0) + QLatin1Char('\n') +
                           Cell(row, 1) + QLatin1Char('\n') + Cell(row, 2) + QLatin1Char('\n');
  platform::Message m;
  m.text = question;
  m.number = kTextDeleteRecord;
  m.buttons = platform::MessageButtons::YesNo;
  m.icon = platform::MessageIcon::Question;
  m.owner = this;
  if (ws_.Messages().Show(m) == platform::MessageReply::Yes) {
    // Only this row goes; the other rows keep what was typed into them.
    MSFlexGrid1->removeRow(row);
    // Puts an empty row at the end in place of the removed one: 100 rows drop to 99 and return to
    // 100, 121 drop to 120 and return to 121.
    MSFlexGrid1->setRowCount(std::max(MSFlexGrid1->rowCount() + 1, kGridRows));
  }
  // After a removal the same index holds the next station; after a No it is still the same record.
  MSFlexGrid1->setCurrentCell(std::min(row, MSFlexGrid1->rowCount() - 1), 0);
  MSFlexGrid1->selectRow(MSFlexGrid1->currentRow());
  MSFlexGrid1->setFocus();
  PhoneBook_RowChosen();
}

// Writes the phone book as the grid holds it and closes the frame; when it
// cannot be written, the frame stays open with everything typed. A read-only
// phone book took no change: nothing is written.
bool Comm_Binary::SavePhoneBookGrid() {
  QString error;
  // A read-only book skips the write and still counts as success, so its stations can be dialled.
  if (!phoneBookReadOnly_ && !SavePhoneBook(PhoneBookFile(), GridEntries(), error)) {
    ws_.Messages().Inform(error, 0, this, platform::MessageIcon::Warning);
    return false;
  }
  ws_.events.Status.ModeFlag.clear();
  Frame_Modem->hide();
  return true;
}

// The result is not needed: a failed save has already been reported and has left the frame open.
void Comm_Binary::Command1_Click() { SavePhoneBookGrid(); }

void Comm_Binary::PhoneBook_Dial() {
  const int row = MSFlexGrid1->currentRow();
  // Dial runs events while it waits, so another double click can arrive here before it returns;
  // dialling_ turns that one away.
  if (row < 0 || running_ || dialling_) return;
  auto& memory = ws_.advancedWindow;
  // The station and the file code are set before the save, so they stay changed even if the save
  // fails and nothing is dialled.
  memory.DialStationName = Cell(row, 0);
  memory.DialNumber = Cell(row, 1);
  const QString code = Cell(row, 2);
  std::string codeBytes;
  shell::ToCodePage(code, codeBytes);
  ws_.download.FileCode = codeBytes;
  if (!SavePhoneBookGrid()) return;
  // A stop that no transfer took is used up here: nothing is dialled.
  if (ws_.events.Status.TextBuffer == "Quit") {
    ws_.events.Status.TextBuffer.clear();
    return;
  }
  {
    // FileCode is already set above, so the box is filled without signals.
    const QSignalBlocker block(Code);
    Code->setText(code);
  }
  // Running events can destroy the window. The guarded pointer then turns null, and it is tested
  // before any member is used again.
  QPointer<Comm_Binary> self(this);
  QCoreApplication::processEvents();
  if (!self || !PortReady()) return;

  instrument::ModemLine modem(line_, clock_);
  modem.timings = modemTimings;
  // Called by the modem during its work to keep the window responding.
  modem.yield = [] { QCoreApplication::processEvents(); };
  instrument::ModemLine::DialRequest request;
  request.modemString = ws_.settings.Comm.ModemString.toStdString();
  request.number = memory.DialNumber.toStdString();
  request.baudRate = ws_.settings.Comm.BaudRate;
  request.dtr = ws_.settings.Comm.DTR != 0;
  AppendTerminal(memory.DialStationName + QLatin1Char('\n'));
  dialling_ = true;
  ApplyEnabling();
  const bool dialled = modem.Dial(request, ws_.download.CaptureBuffer);
  if (!self) return;
  // Cleared after failure as well as success; left set, it would turn away every later dial.
  dialling_ = false;
  ApplyEnabling();
  if (!dialled) {
    platform::SetBusyPointer(false);
    ws_.Messages().Inform(QString::fromStdString(modem.ErrorText), 0, this);
    return;
  }
  // What the user types next goes to the terminal.
  Text1->setFocus();
  Event_End->clear();
}

void Comm_Binary::Menu_Special_ModemString_Click() {
  // Stays false when RunEngine cannot get the port and never runs the body, so that case ends like
  // a unit that was not found.
  bool found = false;
  RunEngine([&] { found = link_->ContactForCommand(); });
  if (!found) {
    ws_.events.Status.ModeFlag.clear();
    return;
  }
  ShowFrame(FrameReceiveString);
  TxtReceiveString->setFocus();
}

void Comm_Binary::CommandAcceptString_Click() {
  FrameReceiveString->hide();
  // The box admits only printable ASCII when typed into, so each character becomes one byte and
  // the box's length limit also holds in bytes.
  const std::string text = TxtReceiveString->text().toStdString();
  RunEngine([&] { link_->WriteModemReceiveString(text); });
}

}  // namespace quorvane::communications
