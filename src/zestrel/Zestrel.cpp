/*
 * Runs the main window of an instrument module that keeps unit setup records, listens on a serial
 * line, logs the traffic and holds e-mails until the operator reviews or removes them. The
 * constructor builds and wires the widgets, Form_Load fills them from the stored settings and
 * opens the setup database, and the first show event binds the record boxes; the steps depend on
 * that order. User signals pass through the guard made in Connect to handlers that change
 * settings_, records_ or emails_. Activation opens port_, may wrap it as line_, and hands it to
 * engine_, which gets this window as its CallHost. Events can be processed while a call runs, so
 * closing the window and taking down a lost line wait for the call's end.
 */
#include "zestrel/Zestrel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <type_traits>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "companion/CompanionText.h"
#include "companion/SetupDatabase.h"
#include "companion/SetupRecords.h"
#include "companion/StoredSettings.h"
#include "instrument/SerialLine.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::zestrel {
namespace {

using namespace quorvane::companion;

// These keys are stored as tab data and compared in TabStrip1_Click, SelectTab and CmdHelp_Click,
// so the choice of page does not depend on the captions, which come from the string table.
const QString kKeySetup = QStringLiteral("Setup");
const QString kKeyCommunications = QStringLiteral("Communications");
const QString kKeyLog = QStringLiteral("Log");
const QString kKeyEmails = QStringLiteral("Emails");

// The option buttons stand on screen from the slowest speed to the fastest.
constexpr std::array<int, 6> kScreenOrder{5, 4, 3, 2, 1, 0};

// T is deduced, so the caller gets its concrete widget type back and can name a widget in the
// expression that creates it. The names matter at run time: Connect finds the record buttons by
// them.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Keys a box takes; every other printable key is dropped.
bool DigitsOnly(QChar c) { return c.isDigit(); }
// This judges one key at a time. Whether the whole entry is a number is decided afterwards by
// CommDelayChanged.
bool DelayCharacter(QChar c) { return c.isDigit() || c == u',' || c == u'-' || c == u'.' || c == u'/'; }

// The delay as the Communications Delay box shows it: one decimal at
// least, and as many more as the delay has, within the box's four
// characters, so that a delay of 0.04 s never shows as "0.0".
QString DelayText(float delay, int boxLength) {
  // With four characters to fill, 0.04 first becomes "0.0", which reads back as 0, so the loop
  // goes on to "0.04", which matches and ends it. For 0.125 the third decimal would need five
  // characters, so two decimals stay.
  const NumberLocale numbers = shell::ScreenNumbers();
  std::string shown = FormatNumber(delay, "0.0", numbers);
  for (const char* pattern : {"0.00", "0.000"}) {
    // The text read back is narrowed to float before the comparison, because delay is a float:
    // 0.04 as a double differs from 0.04 as a float, and the loop would then never see a match for
    // it.
    if (static_cast<float>(*shell::ParseNumber(QString::fromStdString(shown))) == delay) break;
    const std::string finer = FormatNumber(delay, pattern, numbers);
    if (static_cast<int>(finer.size()) > boxLength) break;
    shown = finer;
  }
  // A long whole part overflows even with one decimal: 100 gives "100.0", five characters, and
  // falls back to "100".
  if (static_cast<int>(shown.size()) > boxLength) shown = FormatNumber(delay, "0", numbers);
  return QString::fromStdString(shown);
}

// Whether a box's text reads as a number (the change rules' test).
bool Numeric(const QString& text) { return shell::ParseNumber(text).has_value(); }

// The mapper's delegate: a box shows its field as text, an empty box is
// NULL where the field refuses empty text, a check box holds 0 or 1.
class RecordDelegate : public QItemDelegate {
 public:
  using QItemDelegate::QItemDelegate;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QVariant v = index.data(Qt::EditRole);
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
      const QString text = v.isNull() ? QString() : v.toString();
      // Setting the same text again would still move the caret and drop the selection and undo
      // history, so an unchanged box is left alone.
      if (box->text() != text) box->setText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
      // A NULL field converts to 0 and shows as an unchecked box.
      check->setChecked(v.toInt() != 0);
    }
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QVariant value;
    if (auto* box = qobject_cast<QLineEdit*>(editor))
      value = SetupRecords::ValueFromBox(index.column(), box->text());
    else if (auto* check = qobject_cast<QCheckBox*>(editor))
      value = check->isChecked() ? 1 : 0;
    else
      return;
    // A submit writes the mapped boxes together, so unchanged fields pass here too and are
    // skipped. The NULL state is compared separately, so a change between NULL and an empty value
    // counts even where the two variants compare equal.
    if (model->data(index, Qt::EditRole) != value || model->data(index, Qt::EditRole).isNull() != value.isNull())
      model->setData(index, value, Qt::EditRole);
  }
};

}  // namespace

Zestrel::Zestrel(shell::SettingsStore& store, ZestrelEnvironment env, QWidget* parent)
    : QWidget(parent), store_(store), env_(std::move(env)), strings_(CompanionStrings()) {
  // Without a mail sender from the environment, one is made that goes through the desktop object.
  // The lambda captures desktop itself rather than env_, so it does not reach back into this
  // window.
  if (!env_.mail)
    env_.mail = std::make_shared<platform::XdgEmailSender>(
        [desktop = env_.desktop](const QStringList& args, QString* error, platform::MailFailed later) {
          return desktop->Mail(args, error, std::move(later));
        });
  setObjectName(QStringLiteral("Zestrel"));
  setWindowTitle(Text(kTextCaption));
  // Its settings file that cannot be written is told once.
  const auto tell = [this](const shell::SettingsWriteMessage& m) {
    // While a modal dialog is open the message belongs to that dialog; owned by this window, it
    // could end up behind it.
    QWidget* owner = QApplication::activeModalWidget();
    env_.messages->Inform(m.text, m.number, owner ? owner : this, platform::MessageIcon::Warning);
  };
  // store_ is a reference and can outlive the window, and both hooks capture this, so the
  // destructor has to clear them.
  store_.onWriteFailed = [this, tell](const shell::SettingsWriteFailure& failure) {
    tell(shell::SettingsWriteFailureMessage(failure, [this](int n) { return Text(n); }));
  };
  // One that became unreadable while the program ran, set aside before a save.
  store_.onDamaged = [this, tell](const shell::SettingsDamage& damage) {
    tell(shell::SettingsDamageMessage(damage, [this](int n) { return Text(n); }));
  };

  auto* outer = new QVBoxLayout(this);
  TabStrip1 = Named(new QTabBar(this), QStringLiteral("TabStrip1"));
  const std::pair<int, QString> tabs[] = {
      {kTextSetupTab, kKeySetup}, {kTextCommunications, kKeyCommunications}, {kTextLogTab, kKeyLog}, {kTextEmailsTab, kKeyEmails}};
  // addTab returns the new tab's index, and setTabData uses it at once to attach the key.
  for (const auto& [text, key] : tabs) TabStrip1->setTabData(TabStrip1->addTab(Text(text)), key);
  outer->addWidget(TabStrip1);

  // The pages lie on top of one another; the one in front is shown.
  pages_ = new QWidget(this);
  auto* stack = new QGridLayout(pages_);
  stack->setContentsMargins(0, 0, 0, 0);
  Frame_Setup = Named(new QFrame(pages_), QStringLiteral("Frame_Setup"));
  Frame_Communications = Named(new QFrame(pages_), QStringLiteral("Frame_Communications"));
  Frame_Log = Named(new QFrame(pages_), QStringLiteral("Frame_Log"));
  Frame_Emails = Named(new QFrame(pages_), QStringLiteral("Frame_Emails"));
  Frame_Email = Named(new QFrame(pages_), QStringLiteral("Frame_Email"));
  for (QFrame* f : {Frame_Setup, Frame_Communications, Frame_Log, Frame_Emails, Frame_Email}) {
    f->setFrameShape(QFrame::StyledPanel);
    // The frames share one grid cell, so the one on top must paint its background or the pages
    // beneath would show through.
    f->setAutoFillBackground(true);
    stack->addWidget(f, 0, 0);
  }
  BuildSetup();
  BuildCommunications();
  BuildLog();
  BuildEmails();
  BuildNotice();
  Frame_Email->hide();
  // raise also moves a frame to the end of its parent's child list, and FrontFrame reads the
  // stacking order from that list.
  Frame_Setup->raise();
  outer->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  Picture1 = Named(new QLabel(this), QStringLiteral("Picture1"));
  Picture1->setFixedSize(48, 48);
  Picture1->setScaledContents(true);
  Picture1->setPixmap(QIcon(QStringLiteral(":/icons/zestrel.svg")).pixmap(48, 48));
  Label1 = Named(new QLabel(Text(kTextCompanyLine), this), QStringLiteral("Label1"));
  CmdActivate = Named(new QPushButton(Text(kTextInactive), this), QStringLiteral("CmdActivate"));
  CmdHelp = Named(new QPushButton(Text(kTextHelp), this), QStringLiteral("CmdHelp"));
  bottom->addWidget(Picture1);
  bottom->addWidget(Label1, 1);
  bottom->addWidget(CmdActivate);
  bottom->addWidget(CmdHelp);
  outer->addLayout(bottom);
  setWindowIcon(QIcon(QStringLiteral(":/icons/zestrel.svg")));
  resize(640, 480);

  // Connected last on purpose: adding the first tab makes it current and emits currentChanged,
  // which would run TabStrip1_Click before the frames it raises exist.
  Connect();
}

// The teardown runs from user to used: engine_ holds references to line_ or port_, line_ was made
// from port_, and records_ works on the connection inside db_. Releasing them in another order
// would leave one of them pointing at a destroyed object.
Zestrel::~Zestrel() {
  store_.onWriteFailed = nullptr;
  store_.onDamaged = nullptr;
  engine_.reset();
  line_.reset();
  if (port_) port_->Close();
  port_.reset();
  // The mapper is a child of this window, and the base class would delete it after the members are
  // gone. It is deleted by hand here because it still points at the model of records_.
  delete mapper_;
  mapper_ = nullptr;
  records_.reset();
  db_.reset();
}

// languageOffset_ moves the whole lookup to another block of the string table, so callers pass the
// plain number.
QString Zestrel::Text(int number) const { return QString::fromStdString(strings_.Text(number + languageOffset_)); }

// An empty text means the string that belongs to number. Callers with a ready-made text pass it
// along, with 0 when no number belongs to it.
void Zestrel::Inform(int number, const QString& text) {
  env_.messages->Inform(text.isEmpty() ? Text(number) : text, number, this);
}

// ---- the pages ----------------------------------------------------------------

void Zestrel::BuildSetup() {
  auto* grid = new QGridLayout(Frame_Setup);
  int row = 0;
  // Adds a caption and its box on the current row and then advances row. After a call, row - 1 is
  // therefore the row just filled, which the Browse buttons and LblFileName below rely on.
  auto box = [&](const QString& name, int caption, int maxLength) {
    auto* edit = Named(new QLineEdit(Frame_Setup), name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    auto* label = new QLabel(Text(caption), Frame_Setup);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1, 1, 2);
    ++row;
    return edit;
  };
  TxtSerialNumber = box(QStringLiteral("TxtSerialNumber"), kTextSerialNumberCaption, 5);
  TxtProject = box(QStringLiteral("TxtProject"), kTextProjectCaption, 50);
  TxtDataFolder = box(QStringLiteral("TxtDataFolder"), kTextDataFolderCaption, 255);
  TxtDataFolder->setReadOnly(true);
  // The data folder's path shows whole, at any font: the box widens with
  // it (the window with it), up to the screen's width.
  connect(TxtDataFolder, &QLineEdit::textChanged, this, [this](const QString& path) {
    QStyleOptionFrame option;
    option.initFrom(TxtDataFolder);
    option.lineWidth = TxtDataFolder->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, TxtDataFolder);
    const QRect room = TxtDataFolder->style()->subElementRect(QStyle::SE_LineEditContents, &option, TxtDataFolder) -
                       TxtDataFolder->textMargins();
    // The box's own margin inside its room is 2 pixels a side.
    const int around = TxtDataFolder->width() - room.width() + 4 + 2;
    // With a box 200 pixels wide and a text area of 190, around is 200 - 190 + 4 + 2 = 16, so a
    // path 300 pixels long needs 316.
    const int needs = TxtDataFolder->fontMetrics().horizontalAdvance(path) + around;
    // The rest of the window keeps its width beside it.
    const int rest = width() - TxtDataFolder->width() + shell::FrameExtra(*this).width();
    // If the rest of the window takes 500 of 1280 available pixels, the box stops at 780. The
    // lower bound of 0 covers a screen narrower than the rest, since a minimum width cannot be
    // negative.
    TxtDataFolder->setMinimumWidth(std::max(0, std::min(needs, shell::AvailableArea(*this).width() - rest)));
  });
  CmdBrowse[0] = Named(new QPushButton(Text(kTextBrowse), Frame_Setup), QStringLiteral("CmdBrowse_0"));
  grid->addWidget(CmdBrowse[0], row - 1, 3);
  TxtFileName = box(QStringLiteral("TxtFileName"), kTextFileName, 50);
  // The lambda returns the box alone, so the caption is fetched back from the grid; LoadResStrings
  // sets its text again later.
  LblFileName = qobject_cast<QLabel*>(grid->itemAtPosition(row - 1, 0)->widget());
  LblFileName->setObjectName(QStringLiteral("LblFileName"));
  ChkBinary = Named(new QCheckBox(Text(kTextUseBinary), Frame_Setup), QStringLiteral("ChkBinary"));
  grid->addWidget(ChkBinary, row++, 1, 1, 2);
  ChkSaveSMS = Named(new QCheckBox(Text(kTextSaveSms), Frame_Setup), QStringLiteral("ChkSaveSMS"));
  grid->addWidget(ChkSaveSMS, row++, 1, 1, 2);
  TxtSMSFolder = box(QStringLiteral("TxtSMSFolder"), kTextSmsFolderCaption, 255);
  TxtSMSFolder->setReadOnly(true);
  CmdBrowse[1] = Named(new QPushButton(Text(kTextBrowse), Frame_Setup), QStringLiteral("CmdBrowse_1"));
  grid->addWidget(CmdBrowse[1], row - 1, 3);
  ChkSendSMS = Named(new QCheckBox(Text(kTextSendSms), Frame_Setup), QStringLiteral("ChkSendSMS"));
  TxtSMSTrigger = Named(new QLineEdit(Frame_Setup), QStringLiteral("TxtSMSTrigger"));
  TxtSMSTrigger->setMaxLength(4);
  grid->addWidget(ChkSendSMS, row, 1);
  grid->addWidget(TxtSMSTrigger, row++, 2);
  TxtSMSNumber = box(QStringLiteral("TxtSMSNumber"), kTextSmsPhone, 20);
  ChkSaveEmail = Named(new QCheckBox(Text(kTextSaveEmail), Frame_Setup), QStringLiteral("ChkSaveEmail"));
  grid->addWidget(ChkSaveEmail, row++, 1, 1, 2);
  // Adding i to kTextEmail1 requires the three caption numbers to be consecutive. Bind makes the
  // same demand on the field numbers from kFieldEmail1.
  for (int i = 0; i < 3; ++i) TxtEmail[i] = box(QStringLiteral("TxtEmail_%1").arg(i), kTextEmail1 + i, 50);

  auto* buttons = new QHBoxLayout;
  cmdAdd = Named(new QPushButton(Text(kTextAdd), Frame_Setup), QStringLiteral("cmdAdd"));
  cmdUpdate = Named(new QPushButton(Text(kTextUpdate), Frame_Setup), QStringLiteral("cmdUpdate"));
  cmdDelete = Named(new QPushButton(Text(kTextDelete), Frame_Setup), QStringLiteral("cmdDelete"));
  Records = Named(new QWidget(Frame_Setup), QStringLiteral("Records"));
  auto* nav = new QHBoxLayout(Records);
  nav->setContentsMargins(0, 0, 0, 0);
  // Connect looks these buttons up by the same object names, so a name changed here must be
  // changed there too.
  const std::pair<const char*, const char*> moves[] = {
      {"Records_First", "|<"}, {"Records_Previous", "<"}, {"Records_Next", ">"}, {"Records_Last", ">|"}};
  for (const auto& [name, text] : moves) {
    auto* b = Named(new QPushButton(QString::fromLatin1(text), Records), QString::fromLatin1(name));
    b->setMaximumWidth(32);
    nav->addWidget(b);
    // The record caption goes in right after the Previous button, which places it in the middle of
    // the four.
    if (std::string_view(name) == "Records_Previous") {
      RecordsCaption = Named(new QLabel(Text(kTextRecordCaption), Records), QStringLiteral("Records_Caption"));
      nav->addWidget(RecordsCaption);
    }
  }
  buttons->addWidget(Records);
  buttons->addStretch();
  buttons->addWidget(cmdAdd);
  buttons->addWidget(cmdUpdate);
  buttons->addWidget(cmdDelete);
  grid->addLayout(buttons, row++, 0, 1, 4);

  // The folder chooser, hidden until a Browse button shows it over the
  // page's boxes: the window keeps its size.
  DataDrive = Named(new QComboBox(Frame_Setup), QStringLiteral("DataDrive"));
  DataDirectory = Named(new QTreeView(Frame_Setup), QStringLiteral("DataDirectory"));
  for (QWidget* w : {static_cast<QWidget*>(DataDrive), static_cast<QWidget*>(DataDirectory)}) {
    w->setProperty("floating", true);
    w->hide();
    // The filter gives the two lists their Enter and Escape keys.
    w->installEventFilter(this);
  }
  // Watching the frame for Resize lets eventFilter move the chooser, which is in no layout and
  // would otherwise keep its old geometry.
  Frame_Setup->installEventFilter(this);
}

void Zestrel::BuildCommunications() {
  auto* grid = new QGridLayout(Frame_Communications);
  auto* comLabel = new QLabel(Text(kTextComPort), Frame_Communications);
  TxtComPort = Named(new QLineEdit(Frame_Communications), QStringLiteral("TxtComPort"));
  TxtComPort->setMaxLength(2);
  CboPortDevice = Named(new QComboBox(Frame_Communications), QStringLiteral("CboPortDevice"));
  CboPortDevice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The device name is stored as item data as well as text: ShowPortDevice searches the data, and
  // CboPortDevice_Click reads it.
  for (const QString& device : env_.deviceAccess->SerialDevices()) CboPortDevice->addItem(device, device);
  auto* port = new QHBoxLayout();
  port->addWidget(TxtComPort);
  port->addWidget(CboPortDevice, 1);
  grid->addWidget(comLabel, 0, 0);
  grid->addLayout(port, 0, 1);

  Frame_BaudRate = Named(new QGroupBox(Text(kTextBaudRate), Frame_Communications), QStringLiteral("Frame_BaudRate"));
  auto* speeds = new QHBoxLayout(Frame_BaudRate);
  // The index identifies the speed in the settings and in LineSpeedOfIndex, while kScreenOrder
  // decides just the place on screen. The caption is the part of the line settings text before its
  // first comma.
  for (int index : kScreenOrder) {
    Option_BaudRate[static_cast<size_t>(index)] =
        Named(new QRadioButton(QString::fromStdString(LineSettingsText(index)).section(',', 0, 0), Frame_BaudRate),
              QStringLiteral("Option_BaudRate_%1").arg(index));
    speeds->addWidget(Option_BaudRate[static_cast<size_t>(index)]);
  }
  Option_BaudRate[2]->setChecked(true);  // 9600, the designed choice
  grid->addWidget(Frame_BaudRate, 1, 0, 1, 2);

  Label_CommDelay = Named(new QLabel(Text(kTextCommDelay), Frame_Communications), QStringLiteral("Label_CommDelay"));
  TxtCommDelay = Named(new QLineEdit(Frame_Communications), QStringLiteral("TxtCommDelay"));
  TxtCommDelay->setMaxLength(4);
  grid->addWidget(Label_CommDelay, 2, 0);
  grid->addWidget(TxtCommDelay, 2, 1);
  LblReceiveString =
      Named(new QLabel(Text(kTextReceiveString), Frame_Communications), QStringLiteral("LblReceiveString"));
  TxtReceiveString = Named(new QLineEdit(Frame_Communications), QStringLiteral("TxtReceiveString"));
  grid->addWidget(LblReceiveString, 3, 0);
  grid->addWidget(TxtReceiveString, 3, 1);
  TxtSMSString = Named(new QLineEdit(Frame_Communications), QStringLiteral("TxtSMSString"));
  grid->addWidget(new QLabel(Text(kTextSmsString), Frame_Communications), 4, 0);
  grid->addWidget(TxtSMSString, 4, 1);
  TxtSMSDelay = Named(new QLineEdit(Frame_Communications), QStringLiteral("TxtSMSDelay"));
  TxtSMSDelay->setMaxLength(2);
  grid->addWidget(new QLabel(Text(kTextSmsDelay), Frame_Communications), 5, 0);
  grid->addWidget(TxtSMSDelay, 5, 1);
  ChkDTR = Named(new QCheckBox(Text(kTextEnableDtr), Frame_Communications), QStringLiteral("ChkDTR"));
  grid->addWidget(ChkDTR, 6, 0, 1, 2);
  Frame_Units = Named(new QGroupBox(Text(kTextUnits), Frame_Communications), QStringLiteral("Frame_Units"));
  auto* units = new QHBoxLayout(Frame_Units);
  OptUnits[0] = Named(new QRadioButton(Text(kTextUnitsUs), Frame_Units), QStringLiteral("OptUnits_0"));
  OptUnits[1] = Named(new QRadioButton(Text(kTextUnitsMetric), Frame_Units), QStringLiteral("OptUnits_1"));
  units->addWidget(OptUnits[0]);
  units->addWidget(OptUnits[1]);
  OptUnits[0]->setChecked(true);
  grid->addWidget(Frame_Units, 7, 0, 1, 2);
  grid->setRowStretch(8, 1);
  // The filter drops unsuitable keys in TxtComPort, TxtCommDelay and TxtSMSDelay, and sets the
  // selection or the caret on focus in the boxes other than TxtComPort.
  for (QLineEdit* b : {TxtComPort, TxtCommDelay, TxtSMSDelay, TxtFileName, TxtReceiveString}) b->installEventFilter(this);
}

void Zestrel::BuildLog() {
  auto* layout = new QVBoxLayout(Frame_Log);
  TxtLog = Named(new QPlainTextEdit(Frame_Log), QStringLiteral("TxtLog"));
  TxtLog->setReadOnly(true);
  TxtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(TxtLog);
}

void Zestrel::BuildEmails() {
  auto* layout = new QVBoxLayout(Frame_Emails);
  MSFlexGrid1 = Named(new QTableWidget(Frame_Emails), QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->verticalHeader()->hide();
  layout->addWidget(MSFlexGrid1);
  auto* buttons = new QHBoxLayout;
  CmdRemove = Named(new QPushButton(Text(kTextRemove), Frame_Emails), QStringLiteral("CmdRemove"));
  CmdReview = Named(new QPushButton(Text(kTextReview), Frame_Emails), QStringLiteral("CmdReview"));
  buttons->addStretch();
  buttons->addWidget(CmdRemove);
  buttons->addWidget(CmdReview);
  layout->addLayout(buttons);
}

void Zestrel::BuildNotice() {
  auto* layout = new QVBoxLayout(Frame_Email);
  // The caption is placed inside rich text, so characters such as < and & are escaped to show as
  // themselves.
  auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(Text(kTextEmailsFrame).toHtmlEscaped()), Frame_Email);
  Label_Email = Named(new QLabel(Frame_Email), QStringLiteral("Label_Email"));
  Label_Email->setWordWrap(true);
  CmdClose = Named(new QPushButton(Text(kTextClose), Frame_Email), QStringLiteral("CmdClose"));
  // Close stands beside the caption, at the top: a second click on it, once
  // the panel has gone behind the pages, lands on no command of a page
  // (the Setup page's commands are at its bottom).
  auto* top = new QHBoxLayout;
  top->addWidget(title, 1);
  top->addWidget(CmdClose, 0, Qt::AlignTop);
  layout->addLayout(top);
  layout->addWidget(Label_Email, 1);
}

void Zestrel::Connect() {
  // Every handler runs inside the boundary; it takes the signal's
  // arguments when it wants them.
  auto guard = [this](auto body) {
    // The wrapper takes whatever arguments the signal carries and copies body, so the lambda given
    // to guard may be a temporary.
    return [this, body](auto&&... args) {
      platform::RunGuarded(*env_.messages, this, [&] {
        // The choice is made at compile time. A button's clicked signal carries a bool, which a
        // body without parameters ignores, while the text of textChanged reaches the bodies that
        // declare a parameter for it.
        if constexpr (std::is_invocable_v<decltype(body), decltype(args)...>)
          body(args...);
        else
          body();
      });
    };
  };
  connect(TabStrip1, &QTabBar::currentChanged, this, guard([this](int) { TabStrip1_Click(); }));
  connect(CmdHelp, &QPushButton::clicked, this, guard([this] { CmdHelp_Click(); }));
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, guard([this] { CmdHelp_Click(); }));
  connect(CmdActivate, &QPushButton::clicked, this, guard([this] { CmdActivate_Click(); }));
  connect(cmdAdd, &QPushButton::clicked, this, guard([this] { cmdAdd_Click(); }));
  connect(cmdUpdate, &QPushButton::clicked, this, guard([this] { cmdUpdate_Click(); }));
  connect(cmdDelete, &QPushButton::clicked, this, guard([this] { cmdDelete_Click(); }));
  for (int i = 0; i < 2; ++i) connect(CmdBrowse[i], &QPushButton::clicked, this, guard([this, i] { CmdBrowse_Click(i); }));
  connect(ChkSendSMS, &QCheckBox::clicked, this, guard([this] { ChkSendSMS_Click(); }));
  for (QCheckBox* c : {ChkBinary, ChkSaveSMS, ChkSendSMS, ChkSaveEmail})
    connect(c, &QCheckBox::clicked, this, [this] {
      // AutoSubmit acts when an editor commits, for instance on leaving it, so a click is
      // submitted here at once. For ChkSendSMS this slot runs after ChkSendSMS_Click, which was
      // connected earlier, so the trigger filled in there is submitted too.
      if (mapper_) mapper_->submit();
    });
  connect(CmdReview, &QPushButton::clicked, this, guard([this] { CmdReview_Click(); }));
  connect(CmdRemove, &QPushButton::clicked, this, guard([this] { CmdRemove_Click(); }));
  connect(CmdClose, &QPushButton::clicked, this, guard([this] { CmdClose_Click(); }));
  // The table counts rows from 0 and emails_ from 1. When the table has no current cell it reports
  // -1, which becomes 0, the value CmdRemove_Click and RefreshGrid treat as no row.
  connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { emails_.SetCurrentRow(row + 1); });

  // Pairs each button with a member function of SetupRecords, so one connection body serves the
  // four. A click before the records are bound does nothing.
  const std::pair<const char*, void (SetupRecords::*)()> moves[] = {{"Records_First", &SetupRecords::MoveFirst},
                                                                    {"Records_Previous", &SetupRecords::MovePrevious},
                                                                    {"Records_Next", &SetupRecords::MoveNext},
                                                                    {"Records_Last", &SetupRecords::MoveLast}};
  for (const auto& [name, move] : moves)
    connect(Records->findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this,
            guard([this, move] {
              if (records_ && records_->Bound()) (records_.get()->*move)();
            }));

  // The Communications page: user clicks store the option; every change of
  // a box's text runs its rule.
  for (int i = 0; i < 6; ++i)
    connect(Option_BaudRate[i], &QRadioButton::clicked, this, guard([this, i] { Option_BaudRate_Click(i); }));
  for (int i = 0; i < 2; ++i) connect(OptUnits[i], &QRadioButton::clicked, this, guard([this, i] { OptUnits_Click(i); }));
  connect(TxtComPort, &QLineEdit::textChanged, this, guard([this](const QString& t) { ComPortChanged(t); }));
  // activated comes from the user's choice and not from setCurrentIndex, so ShowPortDevice can
  // change the selection without running this handler.
  connect(CboPortDevice, &QComboBox::activated, this, guard([this](int index) { CboPortDevice_Click(index); }));
  connect(TxtCommDelay, &QLineEdit::textChanged, this, guard([this](const QString& t) { CommDelayChanged(t); }));
  connect(TxtSMSDelay, &QLineEdit::textChanged, this, guard([this](const QString& t) { SmsDelayChanged(t); }));
  // TxtFileName is also mapped to a record field. Showing another record therefore fires this as
  // well, and the stored file name follows the record on the page.
  connect(TxtFileName, &QLineEdit::textChanged, this, guard([this](const QString& t) {
            settings_.FileName = t.toStdString();
            StoreKey(kSectionZestrel, kKeyFileName, t);
          }));
  connect(TxtReceiveString, &QLineEdit::textChanged, this, guard([this](const QString& t) {
            settings_.ReceiveString = t.toStdString();
            StoreKey(kSectionZestrel, kKeyReceiveString, t);
          }));
  connect(TxtSMSString, &QLineEdit::textChanged, this, guard([this](const QString& t) {
            settings_.SmsString = t.toStdString();
            StoreKey(kSectionSms, kKeySmsString, t);
          }));
  connect(DataDrive, &QComboBox::activated, this, guard([this](int) {
            if (folders_) folders_->Show(DataDrive->currentText());
          }));
  // A click on a folder chooses it, as Enter does.
  connect(DataDirectory, &QTreeView::clicked, this, guard([this](const QModelIndex& index) {
            if (folders_) TakeBrowsedFolder(folders_->FolderAt(index), false);
          }));
}

void Zestrel::Option_BaudRate_Click(int index) {
  // The index takes effect at the next activation, when CmdActivate_Click turns it into line
  // settings.
  settings_.BaudRateIndex = static_cast<int16_t>(index);
  StoreKey(kSectionZestrel, kKeyBaudRate, QString::number(index));
}

// The units have no field in settings_: the buttons themselves hold the choice, and MetricUnits
// reads it from them.
void Zestrel::OptUnits_Click(int index) { StoreKey(kSectionZestrel, kKeyUnits, QString::number(index)); }

void Zestrel::StoreKey(const char* section, const char* key, const QString& value) {
  // The boxes and options filled at the start show what the store holds:
  // starting writes nothing back.
  if (loading_) return;
  store_.SaveSetting(QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// ---- start -------------------------------------------------------------------

void Zestrel::Form_Load() {
  // Held until the end of the load. The setText calls below fire the change rules, and this flag
  // keeps them from writing keys back, from replacing the exact delay with the shortened one on
  // screen, and from dropping the named port device.
  loading_ = true;
  // This one command line word, compared exactly and with its case, switches the window's title
  // and pictures. The icon and picture files are optional: without them the built-in ones stay.
  if (env_.commandLine == QLatin1String("karvel")) {
    brand_ = QStringLiteral("Karvel");
    const QString icon = QDir(env_.programFolder).filePath(QStringLiteral("karvel icon.ico"));
    if (QFile::exists(icon)) setWindowIcon(QIcon(icon));
    const QString picture = QDir(env_.programFolder).filePath(QStringLiteral("karvel.bmp"));
    if (QFile::exists(picture)) Picture1->setPixmap(QPixmap(picture));
    Label1->clear();
    setWindowTitle(QStringLiteral("Quorvane Zestrel Module"));
  }
  LoadResStrings();
  platform::SetBusyPointer(true);

  // Each box shows its stored value; its change rule stores it back.
  const StoredSettings stored = ReadStoredSettings(store_);
  // A damaged settings file was set aside when the store opened it.
  if (store_.Damage()) {
    // The store was opened before the constructor installed onDamaged, so damage found at that
    // time reached no hook and is asked for here.
    const shell::SettingsWriteMessage m =
        shell::SettingsDamageMessage(*store_.Damage(), [this](int n) { return Text(n); });
    env_.messages->Inform(m.text, m.number, this, platform::MessageIcon::Warning);
  }
  portDevice_ = stored.portDevice;
  // An option selected here that was not selected runs its click rule, as
  // the load relies on; one already selected changes nothing.
  if (stored.units && *stored.units >= 0 && *stored.units < 2 && !OptUnits[static_cast<size_t>(*stored.units)]->isChecked()) {
    // setChecked does not emit clicked, so the click rule is called directly. A stored value other
    // than 0 or 1 leaves the US units chosen in BuildCommunications.
    OptUnits[static_cast<size_t>(*stored.units)]->setChecked(true);
    OptUnits_Click(*stored.units);
  }
  // A missing key gives the default of ReceiveSettings. An index outside 0..5 is kept as read but
  // selects no button.
  settings_.BaudRateIndex = static_cast<int16_t>(stored.baudRate.value_or(ReceiveSettings{}.BaudRateIndex));
  if (settings_.BaudRateIndex >= 0 && settings_.BaudRateIndex < 6 &&
      !Option_BaudRate[static_cast<size_t>(settings_.BaudRateIndex)]->isChecked()) {
    Option_BaudRate[static_cast<size_t>(settings_.BaudRateIndex)]->setChecked(true);
    Option_BaudRate_Click(settings_.BaudRateIndex);
  }
  // 0 stands for no port: PortDevice gives an empty name for a number below 1, and activation then
  // reports that there is no such port.
  settings_.CommPort = static_cast<int16_t>(stored.commPort.value_or(0));
  TxtComPort->setText(QString::number(settings_.CommPort));
  // A device named in the settings stands for the port: the number box
  // stays empty beside it.
  if (!portDevice_.isEmpty()) TxtComPort->clear();
  ShowPortDevice();
  settings_.CommDelay = static_cast<float>(stored.commDelay.value_or(ReceiveSettings{}.CommDelay));
  TxtCommDelay->setText(DelayText(settings_.CommDelay, TxtCommDelay->maxLength()));
  settings_.FileName = stored.fileName.toStdString();
  TxtFileName->setText(stored.fileName);
  settings_.ReceiveString = stored.receiveString.toStdString();
  TxtReceiveString->setText(stored.receiveString);
  settings_.SmsString = stored.smsString.toStdString();
  TxtSMSString->setText(stored.smsString);
  settings_.SmsDelay = static_cast<int16_t>(stored.smsDelay.value_or(ReceiveSettings{}.SmsDelay));
  TxtSMSDelay->setText(QString::number(settings_.SmsDelay));

  lineActive_ = false;
  // The file has to exist before SetupDatabase opens it. If creating it fails, the operator is
  // told and the start goes on; Bind maps no boxes unless IsOpen confirms the database.
  if (!QFile::exists(SetupDatabasePath(env_.programFolder))) Create_AutoCallDatabase();
  db_ = std::make_unique<SetupDatabase>(SetupDatabasePath(env_.programFolder));
  records_ = std::make_unique<companion::SetupRecords>(db_->Database(), strings_);
  SetGrid();
  platform::SetBusyPointer(false);
  loading_ = false;
}

void Zestrel::LoadResStrings() {
  // The tab is found by its key, because the caption is the very thing being replaced.
  for (int i = 0; i < TabStrip1->count(); ++i)
    if (TabStrip1->tabData(i).toString() == kKeyCommunications) TabStrip1->setTabText(i, Text(kTextCommunications));
  Frame_BaudRate->setTitle(Text(kTextBaudRate));
  LblReceiveString->setText(Text(kTextReceiveString));
  Label_CommDelay->setText(Text(kTextCommDelay));
  LblFileName->setText(Text(kTextFileName));
}

void Zestrel::Create_AutoCallDatabase() {
  QDir().mkpath(env_.programFolder);
  // The namespace is needed: inside this method the bare name would find the member function,
  // which hides the free one.
  const auto created = companion::Create_AutoCallDatabase(SetupDatabasePath(env_.programFolder), env_.programFolder);
  if (!created.ok) {
    // Form_Load has set the busy pointer, so it is taken off before a message waits for the
    // operator's answer.
    platform::SetBusyPointer(false);
    Inform(kTextErrorCreatingDatabase, created.error + QStringLiteral("\n\n") + Text(kTextErrorCreatingDatabase));
  }
}

// Bound once, when the window is first shown: a later activation (a focus
// return) keeps the edits pending on the page.
void Zestrel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!bound_) {
    // Set before Bind runs, so a second show event that arrives while a message from Bind is open
    // does not bind again.
    bound_ = true;
    platform::RunGuarded(*env_.messages, this, [this] { Bind(); });
  }
}

void Zestrel::Bind() {
  HideBrowse(false);
  // Without an open database mapper_ stays null, which is why the handlers that submit test it
  // first.
  if (records_ && db_ && db_->IsOpen()) {
    mapper_ = new QDataWidgetMapper(this);
    mapper_->setModel(&records_->Model());
    // The delegate has the mapper as parent and is deleted with it.
    mapper_->setItemDelegate(new RecordDelegate(mapper_));
    mapper_->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);
    mapper_->addMapping(TxtSerialNumber, kFieldSerialNumber);
    mapper_->addMapping(TxtProject, kFieldProject);
    mapper_->addMapping(TxtDataFolder, kFieldDataFolder);
    mapper_->addMapping(ChkBinary, kFieldBinary);
    mapper_->addMapping(TxtFileName, kFieldFileName);
    mapper_->addMapping(ChkSaveSMS, kFieldSaveSms);
    mapper_->addMapping(TxtSMSFolder, kFieldSmsFolder);
    mapper_->addMapping(ChkSendSMS, kFieldSendSms);
    mapper_->addMapping(TxtSMSTrigger, kFieldSmsTrigger);
    mapper_->addMapping(TxtSMSNumber, kFieldSmsPhone);
    mapper_->addMapping(ChkSaveEmail, kFieldSaveEmail);
    for (int i = 0; i < 3; ++i) mapper_->addMapping(TxtEmail[static_cast<size_t>(i)], kFieldEmail1 + i);
    // Gives records_ a way to bring text still pending in the boxes into the model. Both hooks are
    // set before records_->Bind, so a move made while binding already reaches the page.
    records_->commitEditors = [this] { mapper_->submit(); };
    records_->moved = [this](int row) {
      // Changing the mapper's index is what refills the boxes from the new row; the caption is
      // updated with it so the two agree.
      mapper_->setCurrentIndex(row);
      RecordsCaption->setText(records_->Caption());
    };
    QString error;
    if (!records_->Bind(error)) Inform(0, error);
  }
  BringToFront(Frame_Setup);
}

// ---- pages and help ---------------------------------------------------------------

void Zestrel::BringToFront(QFrame* frame) {
  // show is needed for Frame_Email, which starts hidden; for a frame already visible it changes
  // nothing.
  frame->show();
  frame->raise();
}

QFrame* Zestrel::FrontFrame() const {
  // raise moves a child to the end of this list and lower to its start, so scanning backwards
  // meets the topmost frame first. isVisibleTo judges visibility relative to pages_, so the answer
  // holds even while the window itself is hidden.
  const QObjectList& children = pages_->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* f = qobject_cast<QFrame*>(*it); f && f->isVisibleTo(pages_)) return f;
  return nullptr;
}

void Zestrel::SelectTab(const QString& key) {
  for (int i = 0; i < TabStrip1->count(); ++i)
    if (TabStrip1->tabData(i).toString() == key) {
      // setCurrentIndex emits currentChanged just when the index changes. For a tab already
      // current the handler is called directly, or a page covered by the e-mail panel would stay
      // covered.
      if (TabStrip1->currentIndex() == i)
        TabStrip1_Click();
      else
        TabStrip1->setCurrentIndex(i);
      return;
    }
}

void Zestrel::TabStrip1_Click() {
  const QString key = TabStrip1->tabData(TabStrip1->currentIndex()).toString();
  if (key == kKeySetup) {
    BringToFront(Frame_Setup);
  } else if (key == kKeyCommunications) {
    BringToFront(Frame_Communications);
  } else if (key == kKeyLog) {
    BringToFront(Frame_Log);
  } else if (key == kKeyEmails) {
    BringToFront(Frame_Emails);
    if (emails_.GridRows() >= 2) {
      // Opening the page selects the first e-mail, which is row 1 in emails_ and row 0 in the
      // table.
      emails_.SetCurrentRow(1);
      MSFlexGrid1->setCurrentCell(0, 0);
      MSFlexGrid1->selectRow(0);
    }
  }
}

void Zestrel::CmdHelp_Click() {
  const QString key = TabStrip1->tabData(TabStrip1->currentIndex()).toString();
  // Stays 0 when no tab key matches, and the method then returns without asking for help.
  int context = 0;
  if (key == kKeySetup)
    context = 1000;
  else if (key == kKeyCommunications)
    context = 2000;
  else if (key == kKeyLog)
    context = 3000;
  else if (key == kKeyEmails)
    context = 4000;
  if (context == 0) return;
  const QString page = shell::HelpPageIn(QStringLiteral("Zestrel"), context);
  // A missing page shows nothing; a page that no browser opens says so.
  if (page.isEmpty()) {
    env_.desktop->Help(context, QUrl());
    return;
  }
  platform::HelpOrTell(*env_.desktop, context, QUrl::fromLocalFile(page),
                       [this, window = QPointer<Zestrel>(this), page](const QString& why) {
                         // The answer can come after this window has been destroyed. The QPointer
                         // is null then, and the message is dropped.
                         if (window) Inform(kTextNoBrowser, Text(kTextNoBrowser).arg(page, why));
                       });
}

// ---- the Communications page's rules -------------------------------------------

void Zestrel::ComPortChanged(const QString& text) {
  // An empty or half-typed entry returns here, so the last valid port number stays in force and in
  // the store.
  if (!Numeric(text)) return;
  try {
    // RoundI can throw, in which case neither the setting nor the stored key changes.
    settings_.CommPort = RoundI(*shell::ParseNumber(text));
  } catch (const std::exception&) {
    return;
  }
  StoreKey(kSectionZestrel, kKeyCommPort, text);
  // During the load the number is shown before Form_Load looks at the named device. Going on from
  // here would clear portDevice_ just after it was read.
  if (loading_) return;
  // A port number typed is the port chosen: a device named in its place
  // gives way.
  if (!portDevice_.isEmpty()) {
    portDevice_.clear();
    StoreKey(kSectionZestrel, kKeyPortDevice, QString());
  }
  ShowPortDevice();
}

// A system serial port is chosen by its number; any other device is named in
// the settings in the number's place.
void Zestrel::CboPortDevice_Click(int index) {
  const QString device = CboPortDevice->itemData(index).toString();
  if (device.isEmpty()) return;
  const int comPort = instrument::SerialLine::PortOfDevice(device);
  // 1 to 99 is what the two characters of TxtComPort can hold. A device numbered 120 fails the
  // test and is kept by its name instead.
  if (comPort >= 1 && comPort <= 99) {
    // The box's change rule takes the number (the box is empty while a
    // device is named).
    TxtComPort->setText(QString::number(comPort));
    return;
  }
  if (device != portDevice_) {
    portDevice_ = device;
    StoreKey(kSectionZestrel, kKeyPortDevice, device);
  }
  // Clearing fires ComPortChanged with an empty text. That rule must return early for it, or it
  // would drop the device name chosen just above.
  TxtComPort->clear();
  ShowPortDevice();
}

void Zestrel::ShowPortDevice() {
  const QString device = PortDevice();
  // With no device the index is -1, which leaves the combo box without a selection.
  int index = device.isEmpty() ? -1 : CboPortDevice->findData(device);
  if (!device.isEmpty() && index < 0) {
    // A configured device that the system did not list, such as an adapter not plugged in, is
    // added so that the choice in force stays visible.
    CboPortDevice->addItem(device, device);
    index = CboPortDevice->count() - 1;
  }
  CboPortDevice->setCurrentIndex(index);
}

void Zestrel::CommDelayChanged(const QString& text) {
  // The start shows the delay read, which stays in force as read.
  if (loading_) return;
  if (!Numeric(text)) {
    // clear fires textChanged again with an empty text, and that nested call stops at the test on
    // this line. The last valid delay stays in settings_ and in the store.
    if (!text.isEmpty()) TxtCommDelay->clear();
    return;
  }
  settings_.CommDelay = static_cast<float>(*shell::ParseNumber(text));
  StoreKey(kSectionZestrel, kKeyCommDelay, text);
}

void Zestrel::SmsDelayChanged(const QString& text) {
  if (!Numeric(text)) {
    if (!text.isEmpty()) TxtSMSDelay->clear();
    return;
  }
  // As with the port number, a value RoundI refuses leaves the previous delay in place.
  try {
    settings_.SmsDelay = RoundI(*shell::ParseNumber(text));
  } catch (const std::exception&) {
    return;
  }
  StoreKey(kSectionSms, kKeySmsDelay, text);
}

bool Zestrel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Backspace, arrows and Ctrl combinations carry an empty text or a control character, so they
    // are not printable and pass. Pasted text does not come through here as characters; the change
    // rules judge it.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && watched == TxtComPort && !DigitsOnly(text.at(0))) return true;
    if (printable && watched == TxtSMSDelay && !DigitsOnly(text.at(0))) return true;
    if (printable && watched == TxtCommDelay && !DelayCharacter(text.at(0))) return true;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if ((watched == DataDirectory || watched == DataDrive) && (enter || escape)) {
      // In the drive list the focus goes back to the box browsed for.
      const bool focusTarget = watched == DataDrive;
      // This method is not called through the guard of Connect, so it sets up the same boundary
      // itself.
      platform::RunGuarded(*env_.messages, this, [&] {
        // Enter takes the folder current in DataDirectory, even when the key was pressed in
        // DataDrive. Escape, or Enter before a picker exists, just closes the lists.
        if (enter && folders_)
          TakeBrowsedFolder(folders_->FolderAt(DataDirectory->currentIndex()), focusTarget);
        else
          HideBrowse(focusTarget);
      });
      // The key is consumed, so neither the lists nor the window acts on it again.
      return true;
    }
  } else if (event->type() == QEvent::Resize && watched == Frame_Setup) {
    // The lists are placed from the boxes' geometry, so a new frame size calls for placing them
    // again.
    PlaceBrowse();
  } else if (event->type() == QEvent::FocusIn) {
    // The whole entry is selected where the box has a limit; else the caret
    // goes to the start.
    if (auto* box = qobject_cast<QLineEdit*>(watched);
        box && (box == TxtCommDelay || box == TxtSMSDelay || box == TxtFileName || box == TxtReceiveString)) {
      const bool limited = box == TxtCommDelay || box == TxtSMSDelay;
      // Waiting one turn of the event loop lets the box finish its own focus and mouse handling,
      // which would otherwise undo this selection or caret position. With box as context, the
      // timer does nothing if the box is gone by then.
      QTimer::singleShot(0, box, [box, limited] {
        if (limited)
          box->setSelection(0, box->maxLength());
        else
          box->setCursorPosition(0);
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- the Setup page -------------------------------------------------------------

void Zestrel::cmdAdd_Click() {
  if (!records_ || !records_->Bound()) return;
  records_->Add();
}

void Zestrel::cmdUpdate_Click() {
  if (!records_ || !records_->Bound()) return;
  const SetupRecords::Outcome outcome = records_->Update();
  if (outcome.Refused()) Inform(outcome.number, outcome.message);
}

void Zestrel::cmdDelete_Click() {
  if (!records_ || !records_->Bound()) return;
  // A stored record goes only when the operator says so, for its serial.
  const SetupRecords::Outcome outcome = records_->Delete([this](qlonglong serial) {
    return env_.messages->AskYesNo(Text(kTextDeleteRecordQuestion).arg(serial), kTextDeleteRecordQuestion, this, true);
  });
  if (outcome.Refused()) Inform(outcome.number, outcome.message);
}

void Zestrel::ChkSendSMS_Click() {
  // Filled in on checking and unchecking alike, so an empty trigger does not stay beside a clicked
  // option. A trigger already entered is kept.
  if (TxtSMSTrigger->text().isEmpty()) {
    TxtSMSTrigger->setText(QStringLiteral("0"));
    if (mapper_) mapper_->submit();
  }
}

void Zestrel::CmdBrowse_Click(int index) {
  // The picker is made at the first Browse and then kept. Until then folders_ is null, so the
  // signal handlers of the lists test it.
  if (!folders_) {
    folders_ = std::make_unique<shell::FolderPicker>(*DataDrive, *DataDirectory);
    folders_->inform = [this](const QString& error) { Inform(0, error); };
  }
  // 0 means the data folder and 1 the SMS folder; TakeBrowsedFolder and HideBrowse read it to find
  // the box browsed for.
  browseTarget_ = index;
  PlaceBrowse();
  DataDrive->show();
  DataDirectory->show();
  DataDrive->raise();
  DataDirectory->raise();
  // A box text that names no folder leaves the lists where they were.
  folders_->Show((index == 0 ? TxtDataFolder : TxtSMSFolder)->text());
  // With the focus here, Enter and Escape reach the event filter without a further click.
  DataDirectory->setFocus();
}

// The drive and folder lists lie over the page's boxes, from the first to
// the last.
void Zestrel::PlaceBrowse() {
  // With the first box's top at 10, the last one's bottom at 409 and a drive list 24 high, the
  // directory list starts at 10 + 24 + 2 = 36 and is 409 - 10 - 24 - 1 = 374 high, so it ends at
  // 409. The lower limit of 1 keeps the height positive when the page is squeezed.
  const QRect first = TxtSerialNumber->geometry(), last = TxtEmail[2]->geometry();
  const int drive = DataDrive->sizeHint().height();
  DataDrive->setGeometry(first.left(), first.top(), first.width(), drive);
  DataDirectory->setGeometry(first.left(), first.top() + drive + 2, first.width(),
                             std::max(1, last.bottom() - first.top() - drive - 1));
}

void Zestrel::HideBrowse(bool focusTarget) {
  // Bind calls this before any Browse, with false, so that the focus stays where it is.
  DataDrive->hide();
  DataDirectory->hide();
  if (focusTarget) (browseTarget_ == 0 ? TxtDataFolder : TxtSMSFolder)->setFocus();
}

// The folder the user chose goes into the box browsed for, and the lists
// go; one that cannot be listed is reported and the lists stay.
void Zestrel::TakeBrowsedFolder(const QString& folder, bool focusTarget) {
  if (folder.isEmpty() || !folders_->Choose(folder)) return;
  QLineEdit* target = browseTarget_ == 0 ? TxtDataFolder : TxtSMSFolder;
  target->setText(folders_->Folder());
  // Text set from code does not make the mapper commit, and this box is read-only to the user, so
  // the new folder is submitted to the record here.
  if (mapper_) mapper_->submit();
  HideBrowse(focusTarget);
}

// ---- the line -------------------------------------------------------------------

QString Zestrel::PortDevice() const {
  // A named device takes precedence over the number. The number alone is translated to a device
  // name, and one below 1 yields an empty name.
  if (!portDevice_.isEmpty()) return portDevice_;
  if (settings_.CommPort < 1) return QString();
  return instrument::SerialLine::DeviceForPort(settings_.CommPort, QString());
}

void Zestrel::CmdActivate_Click() {
  // One button serves both directions: while the line is active, a click takes it down and ends
  // here.
  if (lineActive_) {
    Deactivate(true);
    return;
  }
  lineActive_ = true;
  SelectTab(kKeyLog);
  BringToFront(Frame_Log);
  CmdActivate->setText(Text(kTextActive));
  LogLine(QStringLiteral("Program Activated ") + Stamp());
  // Anything left from an earlier activation is released before a new port is made, engine first,
  // because it refers to the line and the port.
  engine_.reset();
  line_.reset();
  if (port_) port_->Close();
  const QString device = PortDevice();
  port_ = std::make_unique<instrument::SerialLine>(device);
  // Given to the port before Open, which comes further down.
  port_->SetDeviceAccess(env_.deviceAccess);
  // An index outside 0..5 keeps the settings the line had.
  if (const auto speed = LineSpeedOfIndex(settings_.BaudRateIndex)) lineSpeed_ = *speed;
  // Stays empty on success, so it serves as both the message and the test below. Without a device
  // name Open is not tried at all.
  QString failure;
  if (device.isEmpty())
    failure = QStringLiteral("COM%1 is not a serial port.").arg(settings_.CommPort);
  else if (!port_->Open(lineSpeed_))
    failure = port_->OpenFailureText(Text(kTextPortPermission), Text(kTextPortInUse));
  if (!failure.isEmpty()) {
    // Back to inactive: the port could not be had.
    port_.reset();
    LogLine(Text(kTextPortNotOpened) + QLatin1Char(' ') + failure);
    // The inactive state is restored before the message appears, so whatever runs while it is on
    // screen finds the window consistent.
    lineActive_ = false;
    CmdActivate->setText(Text(kTextInactive));
    Inform(kTextPortNotOpened, Text(kTextPortNotOpened) + QLatin1Char(' ') + failure);
    return;
  }
  // Set once the port is open, from the state of the check box at this moment.
  port_->SetDtr(ChkDTR->isChecked());
  // A wrapped line sits on top of port_, so port_ must outlive it. Opening, DTR and the watch for
  // a lost device stay with port_ itself.
  if (env_.wrapLine)
    line_ = env_.wrapLine(*port_);
  // The cast on *port_ gives both branches of the choice the type ByteLine&. The engine keeps
  // working with this object, so line_ and port_ may not be replaced while it exists.
  engine_ = std::make_unique<CallEngine>(line_ ? *line_ : static_cast<instrument::ByteLine&>(*port_), *env_.clock,
                                         static_cast<CallHost&>(*this), strings_, settings_);
  // The port's callbacks do not pass through the guard of Connect, so this one sets up its own
  // boundary.
  port_->onReadyRead = [this] { platform::RunGuarded(*env_.messages, this, [this] { ReceiveEvent(); }); };
  // Seen from the event loop or from inside a call's read: the line is
  // taken down afterwards, never under the port's own signal.
  port_->onDeviceLost = [this] { LineLostSoon(); };
  engine_->StartListening();
  // Bytes that came before the port was watched.
  QTimer::singleShot(0, this, [this] { platform::RunGuarded(*env_.messages, this, [this] { ReceiveEvent(); }); });
}

// Now, as the log writes it: short date, a blank, short time.
QString Zestrel::Stamp() const {
  // One reading of the clock serves date and time, so a stamp taken around midnight cannot join
  // the old date to the new time.
  const QDateTime now = QDateTime::currentDateTime();
  return QString::fromStdString(ShortDate(CivilDate{now.date().year(), now.date().month(), now.date().day()}, Dates())) +
         QLatin1Char(' ') + QString::fromStdString(ShortTime(now.time().hour(), now.time().minute()));
}

void Zestrel::ReceiveEvent() {
  // A call queued by the zero timer of an activation can arrive after the line was taken down,
  // when engine_ is null.
  if (lineActive_ && engine_) engine_->OnComm();
}

void Zestrel::LineLostSoon() {
  QTimer::singleShot(0, this, [this] { platform::RunGuarded(*env_.messages, this, [this] { LineLost(); }); });
}

void Zestrel::LineLost() {
  // This can be queued more than once and can run after the operator has deactivated or opened a
  // new port, so the state is checked again. During a call it does nothing; InCall queues it anew
  // when the call ends.
  if (!lineActive_ || !port_ || !port_->DeviceLost() || (engine_ && engine_->InCall())) return;
  // Logged before Deactivate, which destroys the port that supplies the name.
  LogLine(Text(kTextLineGone).arg(QString::fromStdString(port_->DeviceName())));
  Deactivate(true);
}

void Zestrel::Deactivate(bool logIt) {
  // Cleared first, so a receive event that comes during the teardown does nothing.
  lineActive_ = false;
  CmdActivate->setText(Text(kTextInactive));
  if (logIt) {
    LogLine(QStringLiteral("Program Deactivated ") + Stamp());
  }
  // The engine goes before the line and the port, since it was built on references to them.
  engine_.reset();
  line_.reset();
  if (port_) port_->Close();
  port_.reset();
}

// ---- the log ----------------------------------------------------------------------

void Zestrel::LogLine(const QString& text) { Log((text + QStringLiteral("\r\n")).toStdString()); }

// log_ holds the text and the box is a copy, rebuilt in full after an addition.
void Zestrel::ShowLog() {
  QString shown = QString::fromStdString(log_.Text());
  // The pairs are replaced before single carriage returns. In the other order "A\r\nB" would
  // become "A\n\nB" and show an empty line.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  TxtLog->setPlainText(shown);
  // setPlainText puts the view back at the top, so it is scrolled down to the newest entry.
  TxtLog->verticalScrollBar()->setValue(TxtLog->verticalScrollBar()->maximum());
}

void Zestrel::Log(std::string_view utf8) {
  log_.Append(utf8);
  ShowLog();
}

void Zestrel::LogReceived(std::string_view bytes) {
  log_.AppendReceived(bytes);
  ShowLog();
}

void Zestrel::ShowLogPage() {
  SelectTab(kKeyLog);
  BringToFront(Frame_Log);
}

// ---- what the calls read ------------------------------------------------------------

UnitRecord Zestrel::SetupRecord(int64_t serial) {
  // Failure is reported by exception, both for a database not open and for a serial without a
  // record, so a caller that gets a result has a valid record.
  if (!db_) throw std::runtime_error("The unit setup database is not open.");
  QString error;
  const std::optional<UnitRecord> record = db_->RecordFor(serial, error);
  if (!record) throw std::runtime_error(error.toStdString());
  // The record found becomes the Setup page's current record.
  if (records_ && records_->Bound()) {
    const int row = records_->RowOfSerial(record->SerialNumber);
    // A negative row means the serial is not among the page's records. If the record is already
    // current, no move is made and the boxes are not refilled.
    if (row >= 0 && row != records_->CurrentRow()) records_->MoveTo(row);
  }
  return *record;
}

// Button 0 is the US choice and the two exclude each other, so anything but button 0 means metric.
bool Zestrel::MetricUnits() const { return !OptUnits[0]->isChecked(); }

CivilDate Zestrel::Today() const {
  const QDate d = QDate::currentDate();
  return {d.year(), d.month(), d.day()};
}

DateLocale Zestrel::Dates() const { return DateLocale{shell::ShortDatePattern().toStdString()}; }

NumberLocale Zestrel::Numbers() const { return shell::ScreenNumbers(); }

// When this runs inside a call, clicks, timers and close requests are handled in the middle of it.
// That is why InCall disables CmdActivate and why closeEvent and LineLost ask whether a call is
// running.
void Zestrel::Yield() { QCoreApplication::processEvents(); }

void Zestrel::Busy(bool on) { platform::SetBusyPointer(on); }

void Zestrel::InCall(bool on) {
  // Deactivating during a call would destroy the engine while its own code is still running.
  CmdActivate->setEnabled(!on);
  // A device that went away during the call takes the line down once the
  // call has ended.
  if (!on && port_ && port_->DeviceLost()) LineLostSoon();
  // The close is queued rather than made here, so the engine's code can return before closeEvent
  // destroys it.
  if (!on && closeWanted_) QTimer::singleShot(0, this, &QWidget::close);
}

// ---- the pending e-mails -------------------------------------------------------------

void Zestrel::SetGrid() {
  emails_.SetGrid();
  // clear removes the headings as well as the cells, so the labels are set again below.
  MSFlexGrid1->clear();
  MSFlexGrid1->setColumnCount(PendingEmails::kColumns);
  MSFlexGrid1->setRowCount(0);
  MSFlexGrid1->setHorizontalHeaderLabels({Text(kTextDate), Text(kTextRecipients), Text(kTextMessage), Text(kTextAttachments)});
  const QFontMetrics metrics(font());
  // The date column is measured from a sample date with a blank on either side, and the others
  // from fifty wide letters, so the widths follow the font.
  MSFlexGrid1->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral(" 12/12/2005 ")));
  for (int c = 1; c < 4; ++c) MSFlexGrid1->setColumnWidth(c, metrics.horizontalAdvance(QString(50, u'Z')));
}

void Zestrel::RefreshGrid() {
  // Row r of emails_ goes to table row r - 1. The table owns the items and deletes the one a new
  // item replaces.
  MSFlexGrid1->setRowCount(emails_.Count());
  for (int r = 1; r <= emails_.Count(); ++r)
    for (int c = 0; c < PendingEmails::kColumns; ++c)
      MSFlexGrid1->setItem(r - 1, c, new QTableWidgetItem(QString::fromStdString(emails_.Cell(r, c))));
  // Read after the rows are in place, because shrinking the table can move its current cell and so
  // change the row in emails_. Setting the cell fires the same handler and writes the same value
  // back: current row 3 selects table row 2, and 2 + 1 is 3.
  const int current = emails_.CurrentRow();
  if (current >= 1) {
    MSFlexGrid1->setCurrentCell(current - 1, 0);
    MSFlexGrid1->selectRow(current - 1);
  } else {
    MSFlexGrid1->setCurrentCell(-1, -1);
  }
}

void Zestrel::QueueEmail(PendingEmail row) { AppendEmail(std::move(row)); }

void Zestrel::AppendEmail(PendingEmail row) {
  emails_.Append(std::move(row));
  RefreshGrid();
  Label_Email->setText(QString::number(emails_.Count()) + QLatin1Char(' ') + Text(kTextEmailsReady));
  // Lets the refreshed table and label be painted before the panel comes to the front.
  QCoreApplication::processEvents();
  BringToFront(Frame_Email);
}

void Zestrel::CmdReview_Click() {
  // Row gives null when no e-mail is current, and the click then does nothing.
  const PendingEmail* row = emails_.Row(emails_.CurrentRow());
  if (!row) return;
  // The recipients, text and attachments are copied out of the row, so the message does not depend
  // on the row staying in emails_ once it is sent.
  platform::MailMessage message;
  for (const std::string& to : row->recipients) message.recipients << QString::fromStdString(to);
  message.subject = Text(kTextMailSubject);
  message.body = QString::fromStdString(row->message);
  for (const std::string& path : row->attachments) message.attachments << QString::fromStdString(path);
  // The mail program reports its own troubles once it runs; none that
  // takes the message is reported here, at once or when the desktop
  // answers. The row stays either way.
  const auto noProgram = [this, window = QPointer<Zestrel>(this)](const QString& why) {
    if (window) Inform(0, platform::MailNotStartedText(why));
  };
  QString why;
  if (!env_.mail->Send(message, &why, noProgram)) noProgram(why);
  // Selects the row again, so the table still marks the e-mail just handed over.
  MSFlexGrid1->selectRow(emails_.CurrentRow() - 1);
}

void Zestrel::CmdRemove_Click() {
  // Row 0 means that nothing is selected.
  if (emails_.CurrentRow() < 1) return;
  emails_.Remove();
  RefreshGrid();
}

// The panel goes behind the pages but is not hidden; AppendEmail raises it again for the next
// e-mail.
void Zestrel::CmdClose_Click() { Frame_Email->lower(); }

void Zestrel::closeEvent(QCloseEvent* event) {
  // A call in progress ends first; the window closes after its hang-up.
  if (engine_ && engine_->InCall()) {
    // Remembered until InCall(false), which then queues a new close that comes through here again.
    closeWanted_ = true;
    event->ignore();
    return;
  }
  // Cleared before the question, so an operator who decides to stay does not have the window close
  // by itself at the end of a later call.
  closeWanted_ = false;
  if (emails_.Count() >= 1) {
    const QString question = Text(kTextEmailsLeftQuestion).arg(emails_.Count());
    if (!env_.messages->AskYesNo(question, kTextEmailsLeftQuestion, this)) {
      event->ignore();
      return;
    }
  }
  // No log entry is written, since the log goes away with the window.
  Deactivate(false);
  event->accept();
}

}  // namespace quorvane::zestrel
