/*
 * Builds and runs a modal dialog of three tabbed pages that edits the automatic-receive settings
 * and marks e-mail recipients in an SQLite address book. The constructor creates the widgets,
 * connects their handlers, opens the address book and then fills the controls from the workspace,
 * in that order. While the window is open, option buttons save to the settings store as they are
 * clicked, whereas texts and folders change only the workspace in memory. Closing goes through
 * reject, which runs Form_Unload to save those texts and folders and to rebuild the recipient list
 * from the marks in the table. Form_Unload can also refuse, and then the window stays open.
 */
#include "communications/AutoSetup.h"

#include <QButtonGroup>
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
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>

#include "platform/widgets/SlotGuard.h"
#include "shell/DatabaseFiles.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"

namespace quorvane::communications {

namespace {

enum SetupText : int {
  kTextNoAddresses = 150,
  kTextCaption = 1700,
  kTextCommPort = 1701,
  kTextBaudRate = 1702,
  kTextReceiveString = 1704,
  kTextCommDelay = 1705,
  kTextFileName = 1706,
  kTextBinary = 1707,
  kTextHexadecimal = 1708,
  kTextBlankReceiveString = 1711,
  kTextSaveSms = 1712,
  kTextSendEmail = 1713,
  kTextArchiveEmail = 1714,
  kTextSelectAddresses = 1715,
  kTextAttach = 1716,
  // First of three consecutive captions: Form_Load adds the tab index to it, so 1718 and 1719 must
  // stay the texts of the second and third tabs.
  kTextTabCommunications = 1717,
};

constexpr int kHelpContext = 2400;
// Section of the settings store under which this window saves its values.
const QString kSection = QStringLiteral("Zestrel");
// Offered by Form_Unload when the receive string is left blank; ATS0=1 tells a modem to answer on
// the first ring.
const QString kDefaultReceiveString = QStringLiteral("ATS0=1 &B1");
// The settings hold the index into this list, not the speed: a stored BaudRate of 2 means 9600.
// Reordering the entries would change the meaning of values already saved.
const char* const kSpeeds[] = {"38400", "19200", "9600", "4800", "2400", "1200"};

}  // namespace

// The handlers are connected before Form_Load fills the controls, so filling a text box already
// runs its textChanged handler and writes the shown text into the workspace. The option buttons
// listen to clicked, which setChecked does not emit, so loading stores nothing for them.
AutoSetup::AutoSetup(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("AutoSetup"));
  setModal(true);
  shell::SetBrandIcon(*this, ws_.Brand);
  // Hands back the widget with its own type, so that creating, naming and assigning it fit in one
  // expression.
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  auto* layout = new QVBoxLayout(this);
  TabStrip1 = named(new QTabBar(this), QStringLiteral("TabStrip1"));
  // The tabs start without captions; Form_Load sets them from the string table.
  for (int k = 0; k < 3; ++k) TabStrip1->addTab(QString());
  layout->addWidget(TabStrip1);

  // Communications.
  Frame_Communications = named(new QGroupBox(this), QStringLiteral("Frame_Communications"));
  auto* cl = new QGridLayout(Frame_Communications);
  // Port and speed each need their own group box: Qt makes radio buttons exclusive among those
  // sharing a parent, so in one box choosing a speed would clear the port.
  Frame_ComPort = named(new QGroupBox(Frame_Communications), QStringLiteral("Frame_ComPort"));
  Frame_BaudRate = named(new QGroupBox(Frame_Communications), QStringLiteral("Frame_BaudRate"));
  auto* pl = new QGridLayout(Frame_ComPort);
  auto* bl = new QGridLayout(Frame_BaudRate);
  // Fills two columns of three rows from the top down: k = 4 lands in row 1, column 1, giving
  // "Comm 5" and 2400.
  for (int k = 0; k < 6; ++k) {
    Option_CommPort[k] = named(new QRadioButton(QStringLiteral("Comm %1").arg(k + 1), Frame_ComPort),
                               QStringLiteral("Option_CommPort_%1").arg(k));
    Option_BaudRate[k] = named(new QRadioButton(QString::fromLatin1(kSpeeds[k]), Frame_BaudRate),
                               QStringLiteral("Option_BaudRate_%1").arg(k));
    pl->addWidget(Option_CommPort[k], k % 3, k / 3);
    bl->addWidget(Option_BaudRate[k], k % 3, k / 3);
  }
  Label_ReceiveString = named(new QLabel(Frame_Communications), QStringLiteral("Label_ReceiveString"));
  Text_ReceiveString = named(new QLineEdit(Frame_Communications), QStringLiteral("Text_ReceiveString"));
  Label_CommDelay = named(new QLabel(Frame_Communications), QStringLiteral("Label_CommDelay"));
  Text_CommDelay = named(new QLineEdit(Frame_Communications), QStringLiteral("Text_CommDelay"));
  Text_CommDelay->setMaxLength(4);
  cl->addWidget(Frame_ComPort, 0, 0);
  cl->addWidget(Frame_BaudRate, 0, 1);
  cl->addWidget(Label_ReceiveString, 1, 0, 1, 2);
  cl->addWidget(Text_ReceiveString, 2, 0, 1, 2);
  cl->addWidget(Label_CommDelay, 3, 0);
  cl->addWidget(Text_CommDelay, 3, 1);
  layout->addWidget(Frame_Communications);

  // Data storage.
  Frame_Storage = named(new QGroupBox(this), QStringLiteral("Frame_Storage"));
  auto* sl = new QGridLayout(Frame_Storage);
  Drive1 = named(new QComboBox(Frame_Storage), QStringLiteral("Drive1"));
  Dir1 = named(new QTreeView(Frame_Storage), QStringLiteral("Dir1"));
  // The picker works on the two widgets by reference. As a member it is destroyed before the
  // dialog's base class deletes its child widgets, so it does not outlive them.
  folders1_ = std::make_unique<shell::FolderPicker>(*Drive1, *Dir1);
  folders1_->inform = [this](const QString& error) { ws_.Messages().Inform(error, 0, this); };
  // The one place where dir1Path_ is set. Form_Load relies on this: a path still empty after
  // Dir1_Change means the folder could not be shown.
  folders1_->shown = [this](const QString&) {
    dir1Path_ = folders1_->Folder();
    ws_.settings.Zestrel.ZestrelFilePath = dir1Path_;
  };
  Label_FileName = named(new QLabel(Frame_Storage), QStringLiteral("Label_FileName"));
  Text_FileName = named(new QLineEdit(Frame_Storage), QStringLiteral("Text_FileName"));
  for (int k = 0; k < 2; ++k)
    Option_Format[k] = named(new QRadioButton(Frame_Storage), QStringLiteral("Option_Format_%1").arg(k));
  sl->addWidget(Drive1, 0, 0);
  sl->addWidget(Dir1, 1, 0, 4, 1);
  sl->addWidget(Label_FileName, 1, 1);
  sl->addWidget(Text_FileName, 2, 1);
  sl->addWidget(Option_Format[0], 3, 1);
  sl->addWidget(Option_Format[1], 4, 1);
  layout->addWidget(Frame_Storage);

  // Reporting.
  Frame_Reporting = named(new QGroupBox(this), QStringLiteral("Frame_Reporting"));
  auto* rl = new QGridLayout(Frame_Reporting);
  for (int k = 0; k < 2; ++k)
    Option_Report[k] = named(new QRadioButton(Frame_Reporting), QStringLiteral("Option_Report_%1").arg(k));
  Drive2 = named(new QComboBox(Frame_Reporting), QStringLiteral("Drive2"));
  Dir2 = named(new QTreeView(Frame_Reporting), QStringLiteral("Dir2"));
  folders2_ = std::make_unique<shell::FolderPicker>(*Drive2, *Dir2);
  // Does for the SMS folder and dir2Path_ what the callback above does for the data folder.
  folders2_->shown = [this](const QString&) {
    dir2Path_ = folders2_->Folder();
    ws_.settings.Zestrel.ZestrelSMSPath = dir2Path_;
  };
  ArchiveEmail = named(new QCheckBox(Frame_Reporting), QStringLiteral("ArchiveEmail"));
  Label1 = named(new QLabel(Frame_Reporting), QStringLiteral("Label1"));
  TDBGrid1 = named(new QTableView(Frame_Reporting), QStringLiteral("TDBGrid1"));
  TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells cannot be typed into; a mark changes only through TDBGrid1_RowToggle, which also
  // writes it to the table.
  TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TDBGrid1->horizontalHeader()->setStretchLastSection(true);
  List1 = named(new QListWidget(Frame_Reporting), QStringLiteral("List1"));
  List1->setMaximumHeight(shell::Twips(*this, 900));
  AttachWaveform = named(new QCheckBox(Frame_Reporting), QStringLiteral("AttachWaveform"));
  // Set before the toggled handler is connected, so this does not write back to the workspace.
  AttachWaveform->setChecked(ws_.AttachWaveform);
  rl->addWidget(Option_Report[0], 0, 0);
  rl->addWidget(Option_Report[1], 0, 1);
  rl->addWidget(Drive2, 1, 0);
  rl->addWidget(Dir2, 2, 0, 3, 1);
  rl->addWidget(ArchiveEmail, 1, 1);
  rl->addWidget(AttachWaveform, 2, 1);
  rl->addWidget(Label1, 3, 1);
  rl->addWidget(TDBGrid1, 4, 1);
  rl->addWidget(List1, 5, 0, 1, 2);
  layout->addWidget(Frame_Reporting);

  // Handlers: the options store their index at once (clicks by the user
  // only); the texts go into the settings' members as they change.
  auto guarded = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  // Refers to the workspace's own settings rather than a local copy, so the handlers that capture
  // it remain valid after the constructor returns.
  auto& z = ws_.settings.Zestrel;
  for (int k = 0; k < 6; ++k) {
    connect(Option_CommPort[k], &QRadioButton::clicked, this, [this, k, &z] {
      z.ZestrelCommPort = static_cast<int16_t>(k);
      store_.SaveSetting(kSection, QStringLiteral("CommPort"), QString::number(k));
    });
    connect(Option_BaudRate[k], &QRadioButton::clicked, this, [this, k, &z] {
      z.ZestrelBaudRate = static_cast<int16_t>(k);
      store_.SaveSetting(kSection, QStringLiteral("BaudRate"), QString::number(k));
    });
  }
  for (int k = 0; k < 2; ++k) {
    connect(Option_Format[k], &QRadioButton::clicked, this, [this, k, &z] {
      z.ZestrelFormat = static_cast<int16_t>(k);
      store_.SaveSetting(kSection, QStringLiteral("Format"), QString::number(k));
    });
    connect(Option_Report[k], &QRadioButton::clicked, this, [this, k] {
      // Must come before the save: it sets ZestrelReport, which the next line reads.
      ApplyReportState(k != 0);
      store_.SaveSetting(kSection, QStringLiteral("Report"), ws_.settings.Zestrel.ZestrelReport);
    });
  }
  connect(Text_ReceiveString, &QLineEdit::textChanged, this, [&z](const QString& t) { z.ZestrelReceiveString = t; });
  connect(Text_FileName, &QLineEdit::textChanged, this, [&z](const QString& t) { z.ZestrelFileName = t; });
  // Text that is no number empties the box. Clearing it fires textChanged once more with an empty
  // text, and the isEmpty test below keeps that second call from clearing again.
  connect(Text_CommDelay, &QLineEdit::textChanged, this, [this, &z](const QString& t) {
    if (const std::optional<double> v = shell::ScreenNumber(t))
      z.ZestrelCommDelay = static_cast<float>(*v);
    else if (!t.isEmpty())
      Text_CommDelay->clear();
  });
  // Qt counts tabs from 0 and TabStrip1_Click from 1. A click beside the tabs reports -1, which
  // becomes 0 and is ignored there.
  connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) { TabStrip1_Click(index + 1); });
  // Catches changes made without the mouse, such as by keyboard. A click that changes the tab runs
  // both handlers, which does no harm because the second call sets the same visibility again.
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { TabStrip1_Click(index + 1); });
  connect(Drive1, &QComboBox::activated, this,
          guarded([this](int index) { folders1_->Choose(Drive1->itemText(index)); }));
  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& i) { Dir1_Change(folders1_->FolderAt(i)); });
  connect(Dir2, &QTreeView::clicked, this, [this](const QModelIndex& i) { Dir2_Change(folders2_->FolderAt(i)); });
  connect(ArchiveEmail, &QCheckBox::toggled, this, [&z](bool on) { z.ArchiveEmail = on; });
  connect(AttachWaveform, &QCheckBox::toggled, this, [this](bool on) { ws_.AttachWaveform = on; });
  connect(TDBGrid1, &QTableView::doubleClicked, this, guarded([this](const QModelIndex&) { TDBGrid1_RowToggle(); }));

  // Must run before Form_Load, whose recipients label depends on addressBookReadOnly_.
  OpenAddressBook();
  Form_Load();
}

AutoSetup::~AutoSetup() {
  // The model has no parent, so it is deleted here. It goes first because its query still uses the
  // connection, and Qt warns when a connection is removed while a query is using it.
  delete contacts_;
  contacts_ = nullptr;
  // The connection is not registered when the address book file did not exist.
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
}

// The address book's contacts, every one shown. A book that cannot be
// opened leaves the grid empty and says why; the rest of the window works.
void AutoSetup::OpenAddressBook() {
  const QString path = QDir(ws_.ProgramFolder).filePath(QStringLiteral("AutoCall.mdb"));
  addressBook_ = path;
  // Qt keeps connections in one list by name, and adding a name already present replaces the older
  // one. The UUID gives each window its own connection.
  connection_ = QStringLiteral("autocall-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString why;
  // Tested first because SQLite would otherwise create an empty database at this path on opening.
  if (!QFile::exists(path)) {
    why = QStringLiteral("The address book %1 does not exist.").arg(QDir::toNativeSeparators(path));
  } else {
    // One that cannot be written is read: its marks cannot change.
    addressBookReadOnly_ = shell::WriteProtected(path);
    // The file is read as SQLite in spite of its .mdb ending.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    if (addressBookReadOnly_) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // SQLite can open a file that is no database and fail only at the first read, so looking for
    // the Contacts table also proves that the content is readable.
    if (!db.open() || !db.tables().contains(QStringLiteral("Contacts"))) {
      why = QStringLiteral("The address book %1 cannot be read. %2")
                .arg(QDir::toNativeSeparators(path), db.lastError().text());
    } else {
      // A non-null contacts_ means that the address book is usable, and other methods test it for
      // that. It is therefore deleted and reset when the first load fails.
      contacts_ = new QSqlQueryModel();
      if (!LoadContacts()) {
        why = contacts_->lastError().text();
        delete contacts_;
        contacts_ = nullptr;
      } else {
        TDBGrid1->setModel(contacts_);
        // The row number stays in the model because TDBGrid1_RowToggle needs it for its UPDATE;
        // only the view hides it.
        TDBGrid1->hideColumn(0);
      }
    }
  }
  if (!why.isEmpty()) ws_.Messages().Inform(why, 0, this, platform::MessageIcon::Warning);
}

// Every contact with its row number (hidden) in front.
bool AutoSetup::LoadContacts() {
  // A failed SELECT returns before the model is touched, so the rows loaded earlier stay. The
  // fixed order by rowid keeps a contact at the same grid row when it is loaded again after a mark
  // changes.
  QSqlQuery query(QSqlDatabase::database(connection_, false));
  if (!query.exec(QStringLiteral("SELECT rowid, `Selected`, `First Name`, `Last Name`, `Company`, `Email` "
                                 "FROM `Contacts` ORDER BY rowid")))
    return false;
  // Replacing the query resets the model, and the grid loses its current cell; TDBGrid1_RowToggle
  // sets it again.
  contacts_->setQuery(std::move(query));
  return !contacts_->lastError().isValid();
}

// An index outside 0 to 5, such as 6 from a damaged setting, leaves the buttons as they are
// instead of reading past the array.
void AutoSetup::SelectOption(std::array<QRadioButton*, 6>& options, int index) {
  if (index >= 0 && index < 6) options[index]->setChecked(true);
}

void AutoSetup::Form_Load() {
  auto& z = ws_.settings.Zestrel;
  setWindowTitle(Text(kTextCaption));
  for (int k = 0; k < 3; ++k) TabStrip1->setTabText(k, Text(kTextTabCommunications + k));
  Frame_ComPort->setTitle(Text(kTextCommPort));
  Frame_BaudRate->setTitle(Text(kTextBaudRate));
  Label_ReceiveString->setText(Text(kTextReceiveString));
  Label_CommDelay->setText(Text(kTextCommDelay));
  Label_FileName->setText(Text(kTextFileName));
  Option_Format[0]->setText(Text(kTextBinary));
  Option_Format[1]->setText(Text(kTextHexadecimal));
  Option_Report[0]->setText(Text(kTextSaveSms));
  Option_Report[1]->setText(Text(kTextSendEmail));
  ArchiveEmail->setText(Text(kTextArchiveEmail));
  Label1->setText(addressBookReadOnly_ ? shell::ReadOnlyTitle(ws_, Text(kTextSelectAddresses))
                                      : Text(kTextSelectAddresses));
  AttachWaveform->setText(Text(kTextAttach));

  SelectOption(Option_CommPort, z.ZestrelCommPort);
  SelectOption(Option_BaudRate, z.ZestrelBaudRate);
  Text_ReceiveString->setText(z.ZestrelReceiveString);
  // Six significant digits hide the rounding of the float: a stored 0.1, which is 0.100000001 as a
  // double, shows as "0.1".
  Text_CommDelay->setText(QString::number(static_cast<double>(z.ZestrelCommDelay)));
  // The folders: the stored ones, or the program's folder; a folder that
  // cannot be shown keeps the one the list shows.
  if (z.ZestrelFilePath.isEmpty()) z.ZestrelFilePath = ws_.ProgramFolder;
  Dir1_Change(z.ZestrelFilePath);
  // Still empty means that the stored folder could not be shown, so the program's folder is tried
  // instead.
  if (dir1Path_.isEmpty()) Dir1_Change(ws_.ProgramFolder);
  if (z.ZestrelSMSPath.isEmpty()) z.ZestrelSMSPath = ws_.ProgramFolder;
  Dir2_Change(z.ZestrelSMSPath);
  if (dir2Path_.isEmpty()) Dir2_Change(ws_.ProgramFolder);
  // A file name holding a folder (as the default, the program's folder,
  // does) is no file name.
  if (z.ZestrelFileName.contains(QLatin1Char('/')) || z.ZestrelFileName.contains(QLatin1Char('\\')))
    z.ZestrelFileName.clear();
  Text_FileName->setText(z.ZestrelFileName);
  if (z.ZestrelFormat >= 0 && z.ZestrelFormat < 2) Option_Format[z.ZestrelFormat]->setChecked(true);
  // Needed to hide the other two pages: the first tab is already current, so the tab bar sends no
  // signal for it.
  TabStrip1_Click(1);
  // Everything but exactly "SMS", an empty value included, counts as e-mail, and ApplyReportState
  // then stores it in memory as "Email".
  const bool email = z.ZestrelReport != QLatin1String("SMS");
  Option_Report[email ? 1 : 0]->setChecked(true);
  ApplyReportState(email);
  ArchiveEmail->setChecked(z.ArchiveEmail);
  if (ws_.events.Status.ModeFlag == "Setup") {
    // Blocked so that changing the tab does not run the handler as well; the page is switched by
    // hand below, where tab 3 is index 2.
    const QSignalBlocker block(TabStrip1);
    TabStrip1->setCurrentIndex(2);
    TabStrip1_Click(3);
  }
}

// Keeps the report setting and the controls in step: the SMS folder is usable only for SMS, and
// the attachment, the archive and the recipients only for e-mail. It changes memory alone; the
// click handler does the saving.
void AutoSetup::ApplyReportState(bool email) {
  ws_.settings.Zestrel.ZestrelReport = email ? QStringLiteral("Email") : QStringLiteral("SMS");
  AttachWaveform->setEnabled(email);
  ArchiveEmail->setEnabled(email);
  Drive2->setEnabled(!email);
  Dir2->setEnabled(!email);
  // Recipients are marked only while e-mail reports.
  TDBGrid1->setEnabled(email);
}

void AutoSetup::TabStrip1_Click(int tab) {
  if (tab < 1 || tab > 3) return;
  Frame_Communications->setVisible(tab == 1);
  Frame_Storage->setVisible(tab == 2);
  Frame_Reporting->setVisible(tab == 3);
}

// The path is not recorded here but in the picker's shown callback.
void AutoSetup::Dir1_Change(const QString& path) { folders1_->Show(path); }

void AutoSetup::Dir2_Change(const QString& path) { folders2_->Show(path); }

// Flips the mark in the table, loads the contacts again and only then adjusts List1, so a failed
// write leaves the list unchanged. List1 is for display: Form_Unload takes the recipients from the
// table.
void AutoSetup::TDBGrid1_RowToggle() {
  if (!contacts_ || !TDBGrid1->isEnabled()) return;
  const int row = TDBGrid1->currentIndex().row();
  if (row < 0) return;
  // The values are copied out now because the reload below replaces the query they come from.
  const QSqlRecord record = contacts_->record(row);
  const QString email = record.value(QStringLiteral("Email")).toString();
  const bool marked = record.value(QStringLiteral("Selected")).toString() == QLatin1String("X");
  if (addressBookReadOnly_) {
    shell::RefuseReadOnly(ws_, addressBook_, this);
    return;
  }
  // The mark reaches the table at once.
  QSqlQuery update(QSqlDatabase::database(connection_, false));
  update.prepare(QStringLiteral("UPDATE `Contacts` SET `Selected` = ? WHERE rowid = ?"));
  // Only "X" counts as a mark, both here and in Form_Unload's query, so an empty value removes it.
  update.addBindValue(marked ? QString() : QStringLiteral("X"));
  update.addBindValue(record.value(0));
  if (!update.exec()) {
    // SQLite keeps the primary error in the low byte of its extended codes, and 8 is read-only:
    // 1032 & 0xff is 8 too. This covers a file that refuses the write although it looked writable
    // when it was opened.
    if ((update.lastError().nativeErrorCode().toInt() & 0xff) == 8) {  // read-only
      shell::RefuseReadOnly(ws_, addressBook_, this);
    } else {
      ws_.Messages().Inform(shell::DescribeSaveFailure(QSqlDatabase::database(connection_, false), update.lastError()),
                            kTextDatabaseNotSaved, this, platform::MessageIcon::Warning);
    }
    return;
  }
  if (!LoadContacts()) {
    ws_.Messages().Inform(contacts_->lastError().text(), 0, this, platform::MessageIcon::Warning);
    return;
  }
  // Holds the state before the toggle, so true means that the contact has just been unmarked.
  if (marked) {
    const QList<QListWidgetItem*> found = List1->findItems(email, Qt::MatchExactly);
    // Contacts marked before this window opened are not in the list, so there may be nothing to
    // remove. takeItem hands over the item, which must then be deleted.
    if (!found.isEmpty()) delete List1->takeItem(List1->row(found.first()));
  } else if (List1->findItems(email, Qt::MatchExactly).isEmpty()) {
    List1->addItem(email);
  }
  // Column 1, because column 0 is hidden.
  TDBGrid1->setCurrentIndex(contacts_->index(row, 1));
}

// Returns false only when the user declines the default for a blank receive string, and nothing
// has been saved by then. With e-mail reporting and no marked contact it still returns true: the
// window closes with ModeFlag "Cancel", and EmailRecipients keeps its former content.
bool AutoSetup::Form_Unload() {
  auto& z = ws_.settings.Zestrel;
  if (Text_ReceiveString->text().isEmpty()) {
    platform::Message m;
    m.text = Text(kTextBlankReceiveString);
    m.number = kTextBlankReceiveString;
    m.buttons = platform::MessageButtons::YesNo;
    m.owner = this;
    if (ws_.Messages().Show(m) != platform::MessageReply::Yes) return false;
    Text_ReceiveString->setText(kDefaultReceiveString);
    z.ZestrelReceiveString = kDefaultReceiveString;
  }
  // The texts and folders are kept whatever the recipients.
  store_.SaveSetting(kSection, QStringLiteral("ReceiveString"), Text_ReceiveString->text());
  store_.SaveSetting(kSection, QStringLiteral("CommDelay"), Text_CommDelay->text());
  store_.SaveSetting(kSection, QStringLiteral("FileName"), Text_FileName->text());
  store_.SaveSetting(kSection, QStringLiteral("FilePath"), dir1Path_);
  store_.SaveSetting(kSection, QStringLiteral("SMSPath"), dir2Path_);
  if (z.ZestrelReport == QLatin1String("Email")) {
    QStringList addresses;
    // Without a usable address book the list stays empty and is handled like one with no marks.
    if (contacts_) {
      QSqlQuery query(QSqlDatabase::database(connection_, false));
      query.setForwardOnly(true);
      if (query.exec(QStringLiteral("SELECT `Email` FROM `Contacts` WHERE `Selected` = 'X'")))
        while (query.next()) addresses << query.value(0).toString();
    }
    if (addresses.isEmpty()) {
      platform::Message m;
      m.text = Text(kTextNoAddresses);
      m.number = kTextNoAddresses;
      m.title = QStringLiteral("No Email Addresses");
      m.icon = platform::MessageIcon::Warning;
      m.owner = this;
      ws_.Messages().Show(m);
      ws_.events.Status.ModeFlag = "Cancel";
      return true;
    }
    // The addresses start at index 1 behind an empty entry: two marked contacts give a list of
    // three.
    ws_.EmailRecipients = QStringList{QString()} + addresses;
  }
  return true;
}

// Once closing_ is set, a further call goes straight to the base class, so Form_Unload does not
// run twice. If Form_Unload fails inside the guard, closing_ is set anyway, so an error while
// saving cannot trap the user in the window.
void AutoSetup::reject() {
  if (closing_) return QDialog::reject();
  if (!platform::RunGuarded(ws_.Messages(), this, [&] { closing_ = Form_Unload(); })) closing_ = true;
  if (closing_) QDialog::reject();
}

void AutoSetup::closeEvent(QCloseEvent* event) {
  // The event is refused and reject decides instead, so the title bar's close button goes through
  // the same saving and questions as Escape.
  event->ignore();
  reject();
}

void AutoSetup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpContext);
    return;
  }
  // Passes on the remaining keys; among them Escape, which QDialog turns into reject.
  QDialog::keyPressEvent(event);
}

}  // namespace quorvane::communications
