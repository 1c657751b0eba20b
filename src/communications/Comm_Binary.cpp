#include "communications/Comm_Binary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTextBlock>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "common/TextUtil.h"
#include "communications/SetupTelephone.h"
#include "communications/SetupUnits.h"
#include "communications/StorageFolders.h"
#include "instrument/ModemLine.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/BarProgress.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/FolderLists.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/Preferences.h"
#include "shell/ReadOnlyFiles.h"
#include "shell/ScreenForms.h"
#include "shell/TextRoom.h"

namespace quorvane::communications {

using instrument::LinkUi;

namespace {

enum WindowText : int {
  kTextCaption = 400,
  kTextStartEndNeeded = 471,
  kTextDeactivateFirst = 621,
  kTextExitAnyway = 663,
  kTextHeadingsMissing = 1613,
  kTextTo = 935,
};

constexpr int kHelpContext = 300;
constexpr int kTerminalLimit = 8192;  // the terminal is cut once it holds this many characters
constexpr int kTerminalKeep = 200;    // to its last this many
const QString kStopped = QStringLiteral("Download Stopped\n");
const QEvent::Type kFlushTerminal = static_cast<QEvent::Type>(QEvent::registerEventType());

// Captions set from the string table at every activation.
struct Caption {
  const char* name;
  int text;
};
constexpr Caption kCaptions[] = {
    {"Frame_DownloadOptions", 409}, {"Download_All", 410},   {"Download_Last", 411},  {"Download_Range", 412},
    {"Label11", 439},               {"Frame_StorageOptions", 414}, {"DriveLabel", 415}, {"DirectoryLabel", 416},
    {"Label2", 417},                {"Label3", 418},         {"Check1", 467},         {"Frame_Headings", 420},
    {"Check2", 421},                {"Command_Headings", 422}, {"StopDownload", 425}, {"Frame_Directory", 426},
    {"Label4", 427},                {"OKButton", 428},       {"CancelButton", 429},   {"Command_Okay", 446},
    {"Frame_Modem", 430},           {"Label10", 431},        {"Label9", 432},         {"Label7", 433},
    {"Command1", 434},              {"Label8", 436},
};

// The items that only units with the wake-up protocol have.
const char* const kWakeUpOnly[] = {"Menu_Options_Modem",         "Menu_Options_Disconnect", "Menu_Options_Log",
                                   "Menu_Options_Summary",       "Menu_Options_UploadSetup", "Menu_Options_ManualTrigger",
                                   "Menu_Options_ResetUnit",     "Menu_Special",            "Menu_Special_SetGain",
                                   "Menu_Special_X1",            "Menu_Special_X2",         "Menu_Special_X4",
                                   "Menu_Special_X8",            "Menu_Special_UploadSN",   "Menu_Special_ModemString",
                                   "Menu_Special_ClearLog",      "Menu_Special_ClearMemory", "Menu_Special_ViewBuffer",
                                   "Menu_Special_ClearBuffer"};

// The engine's texts are UTF-8: the string table's, paths, and what the unit
// sent, converted from its code page where it came in.
QString EngineText(const std::string& text) { return QString::fromStdString(text); }

// Text for the terminal: CR LF and lone CRs end lines, NULs are dropped.
QString TerminalText(const std::string& bytes, bool& pendingCr) {
  std::string cleaned;
  cleaned.reserve(bytes.size());
  for (char c : bytes) {
    if (c == '\0') continue;
    if (c == '\n' && pendingCr) {
      pendingCr = false;
      continue;
    }
    pendingCr = c == '\r';
    cleaned.push_back(c == '\r' ? '\n' : c);
  }
  return shell::FromCodePage(cleaned);
}

bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The folder as the engine and the main window take it: with a closing
// separator, except a root such as "/" that already ends in one.
QString WithSeparator(const QString& path) {
  if (path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

}  // namespace

// How the engine reaches the window: the terminal, boxes and questions,
// the busy pointer, the Stop button, the progress bar and the file list.
class Comm_Binary::WindowUi : public LinkUi {
 public:
  explicit WindowUi(Comm_Binary& w) : w_(w), progress_(nullptr) {}

  void AppendLine(const std::string& line) override { w_.AppendTerminal(EngineText(line) + QLatin1Char('\n')); }
  void ClearTerminal() override {
    w_.ClearTerminalText();
    // A Stop pressed before the contact emptied the terminal still shows.
    if (w_.stopPending_) w_.AppendTerminal(kStopped);
  }
  void Message(const std::string& text) override { w_.ws_.Messages().Inform(EngineText(text), 0, &w_); }
  void Inform(const std::string& text, int number) override {
    w_.ws_.Messages().Inform(EngineText(text), number, &w_);
  }
  Answer Ask(const std::string& text, bool withCancel, bool defaultNo) override {
    platform::Message m;
    m.text = EngineText(text);
    m.buttons = withCancel ? platform::MessageButtons::YesNoCancel : platform::MessageButtons::YesNo;
    m.icon = platform::MessageIcon::Question;
    m.defaultButton = defaultNo ? 1 : 0;
    m.owner = &w_;
    switch (w_.ws_.Messages().Show(m)) {
      case platform::MessageReply::Yes: return Answer::Yes;
      case platform::MessageReply::No: return Answer::No;
      default: return withCancel ? Answer::Cancel : Answer::No;
    }
  }
  // The window's events run; a Stop pressed meanwhile reaches the engine
  // even when its run started after the press.
  void Yield() override {
    QCoreApplication::processEvents();
    if (w_.stopPending_) w_.link_->RequestStop();
  }
  void Busy(bool on) override { platform::SetBusyPointer(on); }
  // A failure at once goes back to the engine, which reports it; one the
  // desktop finds afterwards is reported here in the same words.
  bool View(const std::string& path, std::string& error) override {
    constexpr int kTextViewerFailed = 1628;
    QString why;
    const shell::Workspace& ws = w_.ws_;
    const auto later = [&ws, window = QPointer<QWidget>(&w_)](const QString& reason) {
      ws.Messages().Inform(ws.Text(kTextViewerFailed) + reason, kTextViewerFailed, window.data());
    };
    if (w_.ws_.desktop->OpenFile(QString::fromStdString(path), &why, later)) return true;
    error = why.toStdString();
    return false;
  }
  void RefreshFiles() override { w_.RefreshFiles(); }
  void TrimTerminal(size_t limit, size_t keep) override {
    w_.TrimTerminal(static_cast<int>(limit), static_cast<int>(keep));
  }
  void ShowStop(bool visible) override { w_.StopDownload->setVisible(visible); }
  Progress* FileProgress() override {
    progress_ = std::make_unique<platform::BarProgress>(w_.ProgressBar1);
    return progress_.get();
  }
  std::string ShortDate(int year, int month, int day) const override {
    return shell::ShortDateText(year, month, day).toStdString();
  }

 private:
  Comm_Binary& w_;
  std::unique_ptr<platform::BarProgress> progress_;
};

Comm_Binary::Comm_Binary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), line_(QString()), events_(line_) {
  setObjectName(QStringLiteral("Comm_Binary"));
  setModal(true);
  line_.SetDeviceAccess(ws_.deviceAccess);
  ui_ = std::make_unique<WindowUi>(*this);
  link_ = std::make_unique<instrument::Link>(line_, clock_, *ui_, ws_.strings, instrument::LinkSettings{});
  link_->Brand = ws_.Brand.toStdString();
  link_->ProgramFolder = WithSeparator(ws_.ProgramFolder).toStdString();
  upload_ = std::make_unique<UploadSetupCommand>(*link_, store_, ws_.Brand, ws_.ProgramFolder, this);
  events_.onEvent = [this](int code) {
    platform::RunGuarded(ws_.Messages(), this, [&] { OnComm(code); });
  };
  BuildMenus();
  BuildControls();
  BuildModemFrames();
  qApp->installEventFilter(this);
  Form_Load();
}

Comm_Binary::~Comm_Binary() {
  qApp->removeEventFilter(this);
  events_.Stop();
}

// ---- construction -------------------------------------------------------------

// A dialog's messages and help go where the window's go.
template <typename Dialog>
void Comm_Binary::RouteToWorkspace(Dialog& dialog) {
  dialog.messages = &ws_.Messages();
  dialog.help = [this, &dialog](int context) { shell::ShowHelp(ws_, &dialog, context); };
}

QAction* Comm_Binary::AddAction(QMenu* menu, const char* name, int textId, const char* fixed, const char* key) {
  QAction* a = menu->addAction(fixed ? QString::fromUtf8(fixed) : QString());
  a->setObjectName(QString::fromLatin1(name));
  if (key) {
    // The keys are the window's own (Form_KeyDown sees them first); the
    // menu only shows them.
    a->setShortcut(QKeySequence(QString::fromLatin1(key)));
    a->setShortcutContext(Qt::WidgetShortcut);
  }
  actions_.insert(QString::fromLatin1(name), a);
  if (textId) actionTexts_.insert(QString::fromLatin1(name), textId);
  return a;
}

void Comm_Binary::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("MenuBar"));
  auto top = [&](QMenu* parentMenu, const char* name, int textId, const char* fixed = nullptr) {
    QMenu* m = parentMenu ? parentMenu->addMenu(QString()) : menuBar_->addMenu(QString());
    if (fixed) m->setTitle(QString::fromUtf8(fixed));
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    menus_.insert(QString::fromLatin1(name), m);
    actions_.insert(QString::fromLatin1(name), m->menuAction());
    if (textId) actionTexts_.insert(QString::fromLatin1(name), textId);
    return m;
  };
  QMenu* options = top(nullptr, "Menu_Options", 447);
  AddAction(options, "Menu_Options_Setup", 448, nullptr, "F2");
  AddAction(options, "Menu_Options_Contact", 401, nullptr, "F3");
  options->addSeparator();
  AddAction(options, "Menu_Options_Modem", 402, nullptr, "F5");
  AddAction(options, "Menu_Options_Disconnect", 404, nullptr, "F6");
  options->addSeparator();
  AddAction(options, "Menu_Options_Log", 405, nullptr, "F7");
  AddAction(options, "Menu_Options_Summary", 406, nullptr, "F8");
  options->addSeparator();
  AddAction(options, "Menu_Options_UploadSetup", 407, nullptr, "F9");
  AddAction(options, "Menu_Options_ManualTrigger", 408);
  AddAction(options, "Menu_Options_ResetUnit", 452);
  options->addSeparator();
  AddAction(options, "Menu_Options_Headings", 422);
  AddAction(options, "Menu_Options_Exit", 444);

  QMenu* special = top(nullptr, "Menu_Special", 453);
  QMenu* gain = top(special, "Menu_Special_SetGain", 455);
  for (const char* g : {"X1", "X2", "X4", "X8"})
    AddAction(gain, (std::string("Menu_Special_") + g).c_str(), 0, g);
  AddAction(special, "Menu_Special_UploadSN", 456);
  AddAction(special, "Menu_Special_ModemString", 0, "Set Modem Receive String");
  special->addSeparator();
  AddAction(special, "Menu_Special_ClearLog", 457);
  AddAction(special, "Menu_Special_ClearMemory", 458);
  special->addSeparator();
  AddAction(special, "Menu_Special_ViewBuffer", 459);
  AddAction(special, "Menu_Special_ClearBuffer", 460);

  QMenu* telephone = top(nullptr, "Menu_Telephone_Download", 679);
  AddAction(telephone, "Menu_Telephone_Download_Setup", 680);
  AddAction(telephone, "Menu_Telephone_Download_Activate", 681);
  telephone->addSeparator();
  AddAction(telephone, "Menu_Direct_Download_Activate", 682);
  telephone->addSeparator();
  AddAction(telephone, "Menu_Telephone_Download_Deactivate", 683);
  telephone->addSeparator();
  AddAction(telephone, "Menu_Telephone_Download_Increment", 684);
  AddAction(telephone, "Menu_Telephone_Download_Reset", 685);

  auto on = [&](const char* name, std::function<void()> body) {
    connect(actions_[QString::fromLatin1(name)], &QAction::triggered, this,
            platform::Guarded(ws_.Messages(), this, [body = std::move(body)](bool) { body(); }));
  };
  on("Menu_Options_Setup", [this] { Menu_Options_Setup_Click(); });
  on("Menu_Options_Contact", [this] { Menu_Options_Contact_Click(); });
  on("Menu_Options_Modem", [this] { Menu_Options_Modem_Click(); });
  on("Menu_Special_ModemString", [this] { Menu_Special_ModemString_Click(); });
  on("Menu_Options_Disconnect", [this] { RunEngine([this] { link_->Disconnect(); }); });
  on("Menu_Options_Log", [this] { RunEngine([this] { link_->DownloadOnOffLog(); }); });
  on("Menu_Options_Summary", [this] { RunEngine([this] { link_->DownloadSummary(); }); });
  on("Menu_Options_UploadSetup", [this] {
    RunEngine([this] {
      upload_->Run([this](SetupUnits& dialog) {
        RouteToWorkspace(dialog);
      });
    });
    Form_Activate();
  });
  on("Menu_Options_ManualTrigger", [this] { RunEngine([this] { link_->ManualTrigger(); }); });
  on("Menu_Options_ResetUnit", [this] { RunEngine([this] { link_->ResetUnit(); }); });
  on("Menu_Options_Headings", [this] { ShowFrame(Frame_Headings); });
  on("Menu_Options_Exit", [this] { Menu_Options_Exit_Click(); });
  const std::pair<const char*, int> gains[] = {
      {"Menu_Special_X1", 0x00}, {"Menu_Special_X2", 0x20}, {"Menu_Special_X4", 0x40}, {"Menu_Special_X8", 0x60}};
  for (auto [name, code] : gains) on(name, [this, code = code] { RunEngine([this, code] { link_->SetTransducerGain(code); }); });
  on("Menu_Special_UploadSN", [this] { RunEngine([this] { link_->UploadSerialNumber(); }); });
  on("Menu_Special_ClearLog", [this] { RunEngine([this] { link_->ClearOnOffLog(); }); });
  on("Menu_Special_ClearMemory", [this] { RunEngine([this] { link_->ClearMemory(); }); });
  on("Menu_Special_ViewBuffer", [this] { RunEngine([this] { link_->ViewCaptureBuffer(); }, false); });
  on("Menu_Special_ClearBuffer", [this] { RunEngine([this] { link_->ClearCaptureBuffer(); }, false); });
  on("Menu_Telephone_Download_Setup", [this] {
    RunEngine(
        [this] { SetupTelephone::Run(*link_, this, [this](SetupTelephone& dialog) { RouteToWorkspace(dialog); }); });
    Form_Activate();
  });
  const std::pair<const char*, int> calls[] = {{"Menu_Telephone_Download_Activate", 1},
                                               {"Menu_Direct_Download_Activate", 4},
                                               {"Menu_Telephone_Download_Deactivate", 0},
                                               {"Menu_Telephone_Download_Increment", 2},
                                               {"Menu_Telephone_Download_Reset", 3}};
  for (auto [name, command] : calls)
    on(name, [this, command = command] { RunEngine([this, command] { link_->AutoCall(command); }); });
}

void Comm_Binary::BuildControls() {
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  // Download options.
  Frame_DownloadOptions = named(new QGroupBox(this), QStringLiteral("Frame_DownloadOptions"));
  Download_All = named(new QPushButton(Frame_DownloadOptions), QStringLiteral("Download_All"));
  Download_Last = named(new QPushButton(Frame_DownloadOptions), QStringLiteral("Download_Last"));
  Download_Range = named(new QPushButton(Frame_DownloadOptions), QStringLiteral("Download_Range"));
  Download_All->setToolTip(QStringLiteral("This command will download all events in memory."));
  Download_Last->setToolTip(QStringLiteral(
      "This command will start with the last event recorded and proceed backward through the events in memory."));
  Download_Range->setToolTip(QStringLiteral("This command will download a range of events."));
  Event_Start = named(new QLineEdit(Frame_DownloadOptions), QStringLiteral("Event_Start"));
  Event_End = named(new QLineEdit(Frame_DownloadOptions), QStringLiteral("Event_End"));
  Event_Start->setMaxLength(3);
  Event_End->setMaxLength(3);
  Label18 = named(new QLabel(Text(kTextTo), Frame_DownloadOptions), QStringLiteral("Label18"));
  Label18->setAlignment(Qt::AlignCenter);
  Label11 = named(new QLabel(Frame_DownloadOptions), QStringLiteral("Label11"));
  SerialNumber = named(new QLineEdit(Frame_DownloadOptions), QStringLiteral("SerialNumber"));
  // Serial numbers are two bytes on the wire: up to 65535.
  SerialNumber->setMaxLength(5);
  SerialNumber->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), SerialNumber));
  ProgressBar1 = named(new QProgressBar(Frame_DownloadOptions), QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);

  // Storage options.
  Frame_StorageOptions = named(new QGroupBox(this), QStringLiteral("Frame_StorageOptions"));
  DriveLabel = named(new QLabel(Frame_StorageOptions), QStringLiteral("DriveLabel"));
  DirectoryLabel = named(new QLabel(Frame_StorageOptions), QStringLiteral("DirectoryLabel"));
  Label2 = named(new QLabel(Frame_StorageOptions), QStringLiteral("Label2"));
  Label3 = named(new QLabel(Frame_StorageOptions), QStringLiteral("Label3"));
  Drive1 = named(new QComboBox(Frame_StorageOptions), QStringLiteral("Drive1"));
  Dir1 = named(new QTreeView(Frame_StorageOptions), QStringLiteral("Dir1"));
  folders_ = std::make_unique<shell::FolderPicker>(*Drive1, *Dir1);
  folders_->inform = [this](const QString& error) {
    platform::SetBusyPointer(false);
    ws_.Messages().Inform(error, 0, this);
  };
  folders_->shown = [this](const QString& folder) {
    dirPath_ = folders_->Folder();
    ws_.download.DownloadDirectory = folder.toStdString();
    RefreshFiles();
  };
  File1 = named(new QListWidget(Frame_StorageOptions), QStringLiteral("File1"));
  File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Code = named(new QLineEdit(Frame_StorageOptions), QStringLiteral("Code"));
  Check1 = named(new QCheckBox(Frame_StorageOptions), QStringLiteral("Check1"));

  // Terminal and Stop.
  Text1 = named(new QPlainTextEdit(this), QStringLiteral("Text1"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Text1->setUndoRedoEnabled(false);  // a terminal keeps no history of its own
  StopDownload = named(new QPushButton(this), QStringLiteral("StopDownload"));
  StopDownload->hide();

  // Headings.
  Frame_Headings = named(new QGroupBox(this), QStringLiteral("Frame_Headings"));
  Frame_Headings->setAutoFillBackground(true);
  auto* hl = new QGridLayout(Frame_Headings);
  for (size_t k = 0; k < Text2.size(); ++k) {
    Text2[k] = named(new QLineEdit(Frame_Headings), QStringLiteral("Text2_%1").arg(k));
    Text2[k]->setMaxLength(40);
    Text2[k]->setMinimumWidth(shell::Twips(*this, 4200));
    hl->addWidget(Text2[k], static_cast<int>(k), 0, 1, 3);
  }
  Check2 = named(new QCheckBox(Frame_Headings), QStringLiteral("Check2"));
  Command_Headings = named(new QPushButton(Frame_Headings), QStringLiteral("Command_Headings"));
  Command_Okay = named(new QPushButton(Frame_Headings), QStringLiteral("Command_Okay"));
  hl->addWidget(Check2, 6, 0);
  hl->addWidget(Command_Headings, 6, 1);
  hl->addWidget(Command_Okay, 6, 2);
  Frame_Headings->hide();

  // New folder.
  Frame_Directory = named(new QGroupBox(this), QStringLiteral("Frame_Directory"));
  Frame_Directory->setAutoFillBackground(true);
  auto* dl = new QGridLayout(Frame_Directory);
  Label4 = named(new QLabel(Frame_Directory), QStringLiteral("Label4"));
  CurrentDirectory = named(new QLabel(Frame_Directory), QStringLiteral("CurrentDirectory"));
  NewDirectory = named(new QLineEdit(Frame_Directory), QStringLiteral("NewDirectory"));
  NewDirectory->setMinimumWidth(shell::Twips(*this, 4200));
  OKButton = named(new QPushButton(Frame_Directory), QStringLiteral("OKButton"));
  CancelButton = named(new QPushButton(Frame_Directory), QStringLiteral("CancelButton"));
  dl->addWidget(Label4, 0, 0, 1, 2);
  dl->addWidget(CurrentDirectory, 1, 0, 1, 2);
  dl->addWidget(NewDirectory, 2, 0, 1, 2);
  dl->addWidget(OKButton, 3, 0);
  dl->addWidget(CancelButton, 3, 1);
  Frame_Directory->hide();

  // Handlers.
  auto guarded = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  connect(Download_All, &QPushButton::clicked, this, guarded([this](bool) { Download_All_Click(); }));
  connect(Download_Last, &QPushButton::clicked, this, guarded([this](bool) { Download_Last_Click(); }));
  connect(Download_Range, &QPushButton::clicked, this, guarded([this](bool) { Download_Range_Click(); }));
  connect(StopDownload, &QPushButton::clicked, this, guarded([this](bool) { StopDownload_Click(); }));
  // The event boxes take record numbers: any other text empties them.
  for (QLineEdit* box : {Event_Start, Event_End})
    connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
      if (!AllDigits(text)) box->clear();
    });
  connect(Code, &QLineEdit::textChanged, this, [this](const QString& text) {
    std::string bytes;
    shell::ToCodePage(text, bytes);
    ws_.download.FileCode = bytes;
  });
  connect(Check1, &QCheckBox::clicked, this, [this](bool on) {
    ws_.settings.Comm.IgnoreChecksum = on ? 1 : 0;
    store_.SaveSetting(QStringLiteral("Communications"), QStringLiteral("IgnoreChecksum"),
                       QString::number(on ? 1 : 0));
  });
  connect(Drive1, &QComboBox::activated, this, guarded([this](int index) { Drive1_Change(Drive1->itemText(index)); }));
  connect(Dir1, &QTreeView::clicked, this,
          guarded([this](const QModelIndex& index) { Dir1_Change(folders_->FolderAt(index)); }));
  connect(Command_Headings, &QPushButton::clicked, this, guarded([this](bool) {
            const auto lines = shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Communications"),
                                                         kTextHeadingsMissing, this, showModal, status);
            if (lines)
              for (size_t k = 0; k < Text2.size(); ++k) Text2[k]->setText(shell::FromCodePage((*lines)[k]));
            Form_Activate();
          }));
  connect(Command_Okay, &QPushButton::clicked, Frame_Headings, &QWidget::hide);
  connect(OKButton, &QPushButton::clicked, this, guarded([this](bool) { OKButton_Click(); }));
  connect(CancelButton, &QPushButton::clicked, Frame_Directory, &QWidget::hide);
}

void Comm_Binary::Place(QWidget* w, int left, int top, int width, int height) {
  const int offset = w->parentWidget() == this ? menuHeight_ : 0;
  w->setGeometry(shell::Twips(*this, left), shell::Twips(*this, top) + offset, shell::Twips(*this, width),
                 shell::Twips(*this, height));
}

// ---- load, activation, layout, close ----------------------------------------

void Comm_Binary::Form_Load() {
  // 1. The main window's drive and folder.
  const QString mainFolder = ws_.CurrentFolder.isEmpty() ? ws_.ProgramFolder : ws_.CurrentFolder;
  Drive1_Change(QStorageInfo(mainFolder).rootPath());
  FollowFolder(QDir(mainFolder).absolutePath());
  // 2. The port.
  OpenPort();
  // 4. The branding's icon and caption.
  shell::SetBrandIcon(*this, ws_.Brand);
  if (ws_.Brand == QLatin1String("Karvel")) setWindowTitle(QStringLiteral("Tarnet Seismograph Communications"));
  // 5. IdentifiedSerial is empty: this window's engine is new. The serial of
  // the last contact of the run stays.
  link_->session.ContactedSerial = ws_.advancedWindow.ContactSerial;
  // 7. The design size.
  const QSize design(shell::Twips(*this, 9495),
                     shell::Twips(*this, kDesignClientHeight) + shell::MenuBarHeight(*menuBar_, shell::Twips(*this, 9495)));
  resize(design);
  designWidth_ = design.width();
  designHeight_ = design.height();
  // 8, 9. The terminal, the headings box, the folder of the downloads.
  ClearTerminalText();
  Check2->setChecked(false);
  QString folder = QString::fromStdString(ws_.download.DownloadDirectory);
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  // 10. A folder that cannot be shown gives way to the program's folder,
  // once; when that fails too the window says so and stays where it is.
  if (!FollowFolder(folder)) {
    platform::SetBusyPointer(false);
    ws_.download.DownloadDirectory = WithSeparator(ws_.ProgramFolder).toStdString();
    if (!FollowFolder(ws_.ProgramFolder))
      ws_.Messages().Inform(shell::FolderError(ws_.ProgramFolder), 0, this);
  }
  Drive1_Change(QStorageInfo(dirPath_).rootPath());
  {
    const QSignalBlocker block(Code);
    Code->setText(shell::FromCodePage(ws_.download.FileCode));
  }
  ReportPortFailure();
  loaded_ = true;
}

// A port that did not open says why in the terminal: refused for
// permission, taken by another program, or the system's own words.
void Comm_Binary::ReportPortFailure() {
  if (line_.IsOpen()) return;
  if (line_.PermissionRefused() || line_.InUse())
    AppendTerminal(line_.OpenFailureText(ws_.Text(instrument::kTextSerialPermission), ws_.Text(instrument::kTextSerialInUse)) +
                   QLatin1Char('\n'));
  else
    AppendTerminal(QStringLiteral("The port %1 cannot be opened: %2\n")
                       .arg(PortDevice(), QString::fromStdString(line_.ErrorText())));
}

QString Comm_Binary::PortDevice() const { return shell::CommPortDevice(store_, ws_.settings.Comm); }

// The port on ComPort (or its device setting) at BaudRate, or at 38400 when
// the speed is searched; the receive notification on, waiting input gone.
void Comm_Binary::OpenPort() {
  events_.Stop();
  line_.SetDevice(PortDevice());
  const int32_t speed = ws_.settings.Comm.BaudRate != 0 ? ws_.settings.Comm.BaudRate : 38400;
  ws_.advancedWindow.PortSpeed = speed;
  if (line_.Open(speed)) {
    line_.SetNotification(true);
    line_.DiscardInput();
  }
  events_.Start();
}

void Comm_Binary::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // The first showing is the window's first activation; it stretches over
  // the screen, above the main window's status bar.
  static const char* const kShownProperty = "quorvaneShown";
  if (property(kShownProperty).toBool()) return;
  setProperty(kShownProperty, true);
  shell::FillAboveStatusBar(*this, statusBarHeight);
  Form_Activate();
}

void Comm_Binary::Form_Activate() {
  // The modem string as stored.
  ws_.settings.Comm.ModemString = store_.GetSetting(
      QStringLiteral("Communications"), QStringLiteral("ModemString"),
      QString::fromUtf8(instrument::kDefaultModemString.data(), instrument::kDefaultModemString.size()));
  Text3->setText(ws_.settings.Comm.ModemString);
  setWindowTitle(Text(kTextCaption));
  for (const Caption& c : kCaptions) {
    QWidget* w = findChild<QWidget*>(QString::fromLatin1(c.name));
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Text(c.text));
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Text(c.text));
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Text(c.text));
  }
  if (phoneBookReadOnly_) Frame_Modem->setTitle(shell::ReadOnlyTitle(ws_, Frame_Modem->title()));
  for (auto it = actionTexts_.begin(); it != actionTexts_.end(); ++it) {
    if (QMenu* m = menus_.value(it.key()))
      m->setTitle(Text(it.value()));
    else
      actions_[it.key()]->setText(Text(it.value()));
  }
  if (status) status(Text(kTextCaption));
  // The menu bar's height follows its titles; the folder list, at its
  // shown size, brings its folder into view again.
  Form_Resize();
  if (folders_) folders_->ShowAgain();
  ApplyEnabling();
  {
    const QSignalBlocker block(Check1);
    Check1->setChecked(shell::ParseNumber(store_.GetSetting(QStringLiteral("Communications"),
                                                           QStringLiteral("IgnoreChecksum"), QStringLiteral("0")))
                           .value_or(0) != 0);
  }
}

// What may be used now: the older keystroke-driven model has no serial
// number box, memory image, modem or special functions; the printed dump
// has no memory image; and while a command runs nothing that would start
// another.
void Comm_Binary::ApplyEnabling() {
  const bool idle = !running_ && !dialling_;
  const bool wakeUp = ws_.settings.Comm.InstType == 1;
  for (auto it = actions_.begin(); it != actions_.end(); ++it) it.value()->setEnabled(idle);
  for (const char* name : kWakeUpOnly) actions_[QString::fromLatin1(name)]->setEnabled(idle && wakeUp);
  SerialNumber->setEnabled(idle && wakeUp);
  Download_All->setEnabled(idle && wakeUp && !ws_.settings.Comm.UseHexDump);
  Download_Last->setEnabled(idle);
  Download_Range->setEnabled(idle);
  for (QWidget* w : {static_cast<QWidget*>(Event_Start), static_cast<QWidget*>(Event_End),
                     static_cast<QWidget*>(Frame_StorageOptions), static_cast<QWidget*>(Frame_Headings),
                     static_cast<QWidget*>(Frame_Directory), static_cast<QWidget*>(Frame_Modem),
                     static_cast<QWidget*>(FrameReceiveString)})
    w->setEnabled(idle);
  Text1->setReadOnly(!idle);
}

void Comm_Binary::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

// The parts keep their designed places; the terminal, the folder and file
// lists and the storage frame take what the window has beyond its design
// size.
void Comm_Binary::Form_Resize() {
  if (!designWidth_) return;
  // Everything stands below the menu bar at its real height, its titles set
  // (a narrow window wraps them onto more rows).
  menuHeight_ = shell::MenuBarHeight(*menuBar_, width());
  menuBar_->setGeometry(0, 0, width(), menuHeight_);
  menuBar_->raise();
  const double perTwip = 1 / shell::DesignTwips(*this, 1.0);
  const int dW = static_cast<int>(std::lround((width() - designWidth_) / perTwip));
  const int dH = static_cast<int>(std::lround((height() - menuHeight_ - shell::Twips(*this, kDesignClientHeight)) / perTwip));
  // A file list too narrow for the names downloads give their files
  // widens its column, and the two frames with it; the terminal gives way.
  const int wider = std::max(
      0, static_cast<int>(std::lround(shell::ListRoomWidth(*File1, shell::WidestDownloadName()) / perTwip)) - 1872);
  Place(Frame_DownloadOptions, 60, 60, 4215 + wider, 2295);
  // A caption longer than its design button widens the button, as far as
  // the frame (or the range boxes beside it) allows.
  const auto fit = [&](QWidget* w, int design, int room) {
    return std::clamp(static_cast<int>(std::lround(w->sizeHint().width() / perTwip)), design, room);
  };
  Place(Download_All, 120, 240, fit(Download_All, 1935, 3975), 375);
  Place(Download_Last, 120, 660, fit(Download_Last, 1935, 3975), 375);
  // The range boxes move right and narrow (never below three digits' room)
  // by what the button beside them grows.
  const int range = fit(Download_Range, 1935, 1935 + 2 * (735 - 450));
  const int box = 735 - (range - 1935) / 2;
  Place(Download_Range, 120, 1080, range, 375);
  Place(Event_Start, 2160 + range - 1935, 1080, box, 375);
  Place(Label18, 2160 + range - 1935 + box, 1140, 420, 255);
  Place(Event_End, 2580 + range - 1935 + box, 1080, box, 375);
  // The serial number's box, four digits, gives its label the room it needs.
  const int label = fit(Label11, 2400, 4050 - 120 - 120 - 600);
  Place(Label11, 120, 1560, label, 255);
  Place(SerialNumber, 120 + label + 120, 1500, 4050 - (120 + label + 120), 375);
  Place(ProgressBar1, 120, 1980, 3975 + wider, 195);
  Place(Frame_StorageOptions, 60, 2400, 4215 + wider, 4392 + dH);
  Place(DriveLabel, 120, 240, 1992, 240);
  Place(Drive1, 120, 480, 1992, 315);
  Place(Label2, 2220, 240, 1872 + wider, 240);
  Place(Code, 2220, 480, 1872 + wider, 315);
  Place(DirectoryLabel, 120, 800, 1992, 220);
  Place(Label3, 2220, 800, 1872 + wider, 220);
  Place(Dir1, 120, 1020, 1992, 2880 + dH);
  Place(File1, 2220, 1020, 1872 + wider, 2040 + dH);
  Place(Check1, 120, 3900 + dH, 3975 + wider, 435);
  Place(Text1, 4320 + wider, 60, 5115 + dW - wider, 6735 + dH);
  Place(StopDownload, 7680 + dW, 60, 1515, 375);
  for (QGroupBox* frame : {Frame_Headings, Frame_Directory, Frame_Modem, FrameReceiveString})
    if (frame->isVisible()) ShowFrame(frame);
}

// A dialog frame in the middle of the window, on top of the other controls.
void Comm_Binary::ShowFrame(QGroupBox* frame) {
  frame->setProperty("floating", true);
  frame->adjustSize();
  frame->move(std::max(0, (width() - frame->width()) / 2), std::max(0, (height() - frame->height()) / 2));
  frame->show();
  frame->raise();
}

void Comm_Binary::reject() { TryClose(); }

void Comm_Binary::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  event->ignore();
  TryClose();
}

// Closing: never while a command runs; while automatic download is active
// only after the user agrees.
bool Comm_Binary::TryClose() {
  if (running_ || closing_) return false;
  if (link_->session.AutoDownloadActive &&
      !ws_.Messages().AskYesNo(Text(kTextExitAnyway), kTextExitAnyway, this))
    return false;
  // The phone book shown keeps what was typed into it; one that cannot be
  // written keeps the window open after its message.
  if (Frame_Modem->isVisible() && !SavePhoneBookGrid()) return false;
  Form_Unload();
  closing_ = true;
  QDialog::done(QDialog::Accepted);
  return true;
}

void Comm_Binary::Form_Unload() {
  platform::RunGuarded(ws_.Messages(), this, [&] {
    events_.Stop();
    // A modem dialled with DTR set sees the line drop.
    line_.SetDtr(ws_.settings.Comm.DTR == 0);
    line_.SetRts(false);
    line_.Close();
  });
  ws_.events.Status.ModeFlag = WithSeparator(dirPath_).toStdString();
}

void Comm_Binary::Menu_Options_Exit_Click() {
  if (link_->session.AutoDownloadActive) {
    ws_.Inform(kTextDeactivateFirst, this);
    return;
  }
  TryClose();
}

// ---- the engine ---------------------------------------------------------------

bool Comm_Binary::CopyIn() {
  instrument::Link& l = *link_;
  const auto& c = ws_.settings.Comm;
  l.settings.BaudRate = c.BaudRate;
  l.settings.ComPort = c.ComPort;
  l.settings.ComDelay = c.ComDelay;
  l.settings.InstType = c.InstType;
  l.settings.ContactChecks = c.ContactChecks;
  l.settings.DTR = c.DTR != 0;
  l.settings.UseHexDump = c.UseHexDump;
  // The heading boxes go into event files one byte a character.
  for (size_t k = 0; k < Text2.size(); ++k) {
    QString offending;
    if (!shell::ToCodePage(Text2[k]->text(), l.window.Headings[k], &offending)) {
      ws_.Messages().Inform(QStringLiteral("Heading line %1 holds the character %2, which event files cannot store.")
                                .arg(k + 1)
                                .arg(offending),
                            0, this);
      return false;
    }
  }
  std::string code;
  if (!shell::ToCodePage(Code->text(), code)) {
    ws_.Messages().Inform(QStringLiteral("The file code holds a character that file names here cannot take."), 0, this);
    return false;
  }
  l.window.Code = code;
  l.window.SerialNumber = SerialNumber->text().toStdString();
  l.window.EventStart = Event_Start->text().toStdString();
  l.window.EventEnd = Event_End->text().toStdString();
  l.window.IgnoreChecksum = Check1->isChecked();
  l.window.SaveWithHeadings = Check2->isChecked();
  l.state = ws_.download;
  l.ModeFlag = ws_.events.Status.ModeFlag;
  l.TextBuffer = ws_.events.Status.TextBuffer;
  l.EventComments = ws_.events.Current.EventComments;
  return true;
}

void Comm_Binary::CopyOut() {
  instrument::Link& l = *link_;
  ws_.download = l.state;
  ws_.events.Status.ModeFlag = l.ModeFlag;
  ws_.events.Status.TextBuffer = l.TextBuffer;
  ws_.advancedWindow.ContactSerial = l.session.ContactedSerial;
  // The contacted unit's calibration date, for the files cut later from its
  // memory image.
  if (l.session.CalibrationDateRead && l.session.ContactedSerial)
    ws_.UnitCalibrationDates[*l.session.ContactedSerial] = l.CalibrationDate;
  const QSignalBlocker a(Code), b(Event_Start), c(Event_End);
  if (Code->text().toStdString() != l.window.Code) Code->setText(shell::FromCodePage(l.window.Code));
  ws_.download.FileCode = l.state.FileCode;
  Event_Start->setText(QString::fromStdString(l.window.EventStart));
  Event_End->setText(QString::fromStdString(l.window.EventEnd));
  SerialNumber->setText(QString::fromStdString(l.window.SerialNumber));
}

// A port that did not open when the window opened (another program held
// it, the device was unplugged) or whose device went away since, is opened
// again for the next command: the user need not go through Setup.
bool Comm_Binary::PortReady() {
  if (line_.IsOpen() && !line_.DeviceLost()) return true;
  OpenPort();
  if (line_.IsOpen()) return true;
  platform::SetBusyPointer(false);
  ws_.Messages().Inform(QString::fromStdString(line_.OpenFailure(ws_.strings)), 0, this);
  return false;
}

bool Comm_Binary::RunEngine(const std::function<void()>& body, bool usesPort) {
  if (running_) return false;
  if (!CopyIn()) return false;
  if (usesPort && !PortReady()) return false;
  QPointer<Comm_Binary> self(this);
  running_ = true;
  ApplyEnabling();
  bool ok = true;
  {
    // The bytes that arrive during the command are the engine's.
    instrument::PortEvents::Hold hold(events_);
    ok = platform::RunGuarded(ws_.Messages(), this, body);
  }
  if (!self) return false;
  running_ = false;
  stopPending_ = false;
  FlushTerminal();
  CopyOut();
  ApplyEnabling();
  platform::SetBusyPointer(false);
  return ok;
}

void Comm_Binary::Menu_Options_Contact_Click() {
  RunEngine([this] {
    link_->ModeFlag.clear();
    link_->Contact();
  });
}

void Comm_Binary::Menu_Options_Setup_Click() {
  shell::OpenPreferences(
      ws_, store_, shell::Preferences::kCommunications, this,
      [this](shell::Preferences& window) {
        if (status) window.status = status;
      },
      showModal);
  // The port again, with what Preferences may have changed.
  platform::RunGuarded(ws_.Messages(), this, [&] {
    OpenPort();
    ReportPortFailure();
  });
  Form_Activate();
}

// ---- downloads ----------------------------------------------------------------

// An empty file code becomes "SN", the serial number of the last contact
// and today's date.
void Comm_Binary::FillCode() {
  if (!Code->text().trimmed().isEmpty()) return;
  const std::optional<uint32_t>& serial = ws_.advancedWindow.ContactSerial;
  Code->setText(QStringLiteral("SN") + (serial ? QString::number(*serial) : QString()) +
                QString::fromStdString(ui_->Today()));
}

void Comm_Binary::StartDownload(const std::function<void()>& run) {
  FillCode();
  RunEngine([&] {
    // From here the engine reads the port itself.
    line_.SetNotification(false);
    StopDownload->show();
    QCoreApplication::processEvents();
    run();
  });
}

void Comm_Binary::Download_All_Click() { StartDownload([this] { link_->DownloadAll(); }); }

void Comm_Binary::Download_Last_Click() { StartDownload([this] { link_->DownLoadLast(); }); }

void Comm_Binary::Download_Range_Click() {
  const int32_t last = ws_.identity.InstLastEvent;
  if (Event_Start->text().isEmpty() || (Event_End->text().isEmpty() && last < 0)) {
    ws_.Inform(kTextStartEndNeeded, this);
    return;
  }
  if (Event_End->text().isEmpty()) Event_End->setText(QString::asprintf("%03d", last));
  StartDownload([this] { link_->DownLoadRange(); });
}

void Comm_Binary::StopDownload_Click() {
  ws_.events.Status.TextBuffer = "Quit";
  if (running_) {
    stopPending_ = true;
    link_->RequestStop();
  }
  AppendTerminal(kStopped);
}

// ---- folders --------------------------------------------------------------------

void Comm_Binary::Drive1_Change(const QString& drive) {
  if (drive.isEmpty()) return;
  if (loaded_) {
    folders_->Choose(drive);
    return;
  }
  const int index = Drive1->findText(drive);
  if (index >= 0) Drive1->setCurrentIndex(index);
}

// The folder list shows `path`; false when it cannot be read.
bool Comm_Binary::FollowFolder(const QString& path) { return folders_->Show(path); }

void Comm_Binary::Dir1_Change(const QString& path) { folders_->Choose(path); }

void Comm_Binary::RefreshFiles() {
  File1->clear();
  File1->addItems(EventFilesIn(dirPath_));
}

void Comm_Binary::Dir1_RightButton() {
  CurrentDirectory->setText(dirPath_);
  NewDirectory->clear();
  ShowFrame(Frame_Directory);
  NewDirectory->setFocus();
}

void Comm_Binary::OKButton_Click() {
  const QString name = NewDirectory->text();
  if (name.isEmpty()) {
    ws_.Inform(665, this);
    return;
  }
  QString error;
  const QString created = platform::FileSystem().CreateFolder(dirPath_, name, error);
  if (created.isEmpty()) {
    ws_.Messages().Inform(error, 0, this);
    Frame_Directory->hide();
    return;
  }
  Frame_Directory->hide();
  FollowFolder(created);
  Dir1->setFocus();
}

void Comm_Binary::Dir1_Delete() {
  const QString folder = dirPath_;
  const QString root = QStorageInfo(folder).rootPath();
  const QStringList files = OrdinaryFiles(folder);
  bool yes = false;
  if (files.isEmpty()) {
    Ask(660, Text(660) + QLatin1Char(' ') + folder + QLatin1Char('?'), yes);
  } else {
    Ask(659, Text(659), yes);
    if (!yes) return;
  }
  if (yes) {
    QString error;
    if (!platform::FileSystem().DeleteFolder(folder, files, error)) {
      ws_.Messages().Inform(error + QStringLiteral("\n\n") + Text(661), 661, this);
      RefreshFiles();
      return;
    }
  }
  FollowFolder(root);
}

void Comm_Binary::File1_Delete() {
  QStringList names;
  for (QListWidgetItem* item : File1->selectedItems()) names << item->text();
  if (names.isEmpty()) return;
  bool yes = false;
  Ask(662, Text(662), yes);
  if (!yes) return;
  QString error;
  if (!platform::FileSystem().DeleteFiles(dirPath_, names, error)) ws_.Messages().Inform(error, 0, this);
  RefreshFiles();
}

void Comm_Binary::Ask(int number, const QString& text, bool& yes) {
  yes = ws_.Messages().AskYesNo(text, number, this);
}

// ---- the terminal ---------------------------------------------------------------

// The terminal takes text at once and shows it when the window's events
// next run, so a burst of arrivals is laid out once.
void Comm_Binary::AppendTerminal(const QString& text) {
  terminalPending_ += text;
  if (flushPosted_) return;
  flushPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(kFlushTerminal));
}

void Comm_Binary::FlushTerminal() {
  if (terminalPending_.isEmpty()) return;
  QTextCursor cursor(Text1->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(terminalPending_);
  terminalPending_.clear();
  Text1->moveCursor(QTextCursor::End);
}

void Comm_Binary::ClearTerminalText() {
  Text1->clear();
  terminalPending_.clear();
  pendingCr_ = false;
}

int Comm_Binary::TerminalLength() const {
  return Text1->document()->characterCount() - 1 + static_cast<int>(terminalPending_.size());
}

// The last `count` characters the terminal holds.
QString Comm_Binary::TerminalTail(int count) const {
  const int pending = static_cast<int>(terminalPending_.size());
  if (pending >= count) return terminalPending_.right(count);
  QTextDocument* doc = Text1->document();
  const int end = doc->characterCount() - 1;
  QTextCursor tail(doc);
  tail.setPosition(std::max(0, end - (count - pending)));
  tail.setPosition(end, QTextCursor::KeepAnchor);
  return tail.selectedText() + terminalPending_;
}

void Comm_Binary::TrimTerminal(int limit, int keep) {
  if (TerminalLength() < limit) return;
  const int pending = static_cast<int>(terminalPending_.size());
  QTextDocument* doc = Text1->document();
  if (pending >= keep) {
    Text1->clear();
    terminalPending_ = terminalPending_.right(keep);
  } else {
    const int length = doc->characterCount() - 1;
    QTextCursor cursor(doc);
    cursor.setPosition(length - (keep - pending), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  Text1->moveCursor(QTextCursor::End);
}

// Enter that no control of the window took (a box, a list, a check box)
// never reaches the window's default button, a download: in a box of a
// small frame (a new folder, the modem receive string, the headings) it is
// the frame's OK, elsewhere it does nothing. A button with the focus takes
// Enter itself.
void Comm_Binary::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    QWidget* from = focusWidget();
    const std::pair<QGroupBox*, QPushButton*> frames[] = {
        {Frame_Directory, OKButton}, {FrameReceiveString, CommandAcceptString}, {Frame_Headings, Command_Okay}};
    for (auto [frame, ok] : frames)
      if (from && frame->isVisible() && frame->isAncestorOf(from) && ok->isEnabled()) ok->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Comm_Binary::event(QEvent* event) {
  if (event->type() == kFlushTerminal) {
    flushPosted_ = false;
    FlushTerminal();
    return true;
  }
  return QDialog::event(event);
}

void Comm_Binary::ReceiveText(const std::string& bytes) {
  TrimTerminal(kTerminalLimit, kTerminalKeep);
  const QString received = TerminalText(bytes, pendingCr_);
  // What the modem said: a reply that the new text completes. (Text that
  // was there before was looked at when it came.)
  const QString text = TerminalTail(16) + received;
  AppendTerminal(received);
  if (text.contains(QLatin1String("NO CARRIER"))) {
    // The modem lost the call: it is hung up.
    platform::SetBusyPointer(true);
    ClearTerminalText();
    instrument::ModemLine modem(line_, clock_);
    modem.timings = modemTimings;
    if (!modem.HangUp(ws_.settings.Comm.DTR != 0)) {
      platform::SetBusyPointer(false);
      ws_.Messages().Inform(QString::fromStdString(modem.ErrorText), 0, this);
      return;
    }
    ClearTerminalText();
    platform::SetBusyPointer(false);
    return;
  }
  if (text.contains(QLatin1String("CONNECT"))) Menu_Options_Contact_Click();
}

void Comm_Binary::SendTyped(const std::string& bytes) {
  if (running_ || bytes.empty()) return;
  platform::SetBusyPointer(true);
  line_.Write(bytes);  // a failure ends the keystroke without a message
  platform::SetBusyPointer(false);
}

void Comm_Binary::OnComm(int code) {
  if (code == instrument::kPortReceive) {
    if (running_ || !line_.Notification()) return;
    const std::string bytes = line_.TakeAll();
    if (!bytes.empty()) ReceiveText(bytes);
    return;
  }
  const std::optional<std::string> shown = instrument::ApplyPortEvent(code, ws_.events.Status.ModeFlag, line_);
  if (shown) {
    ws_.Messages().Inform(EngineText(*shown), 0, this);
    platform::SetBusyPointer(false);
  }
  if (code == instrument::kPortDeviceLost) {
    events_.Stop();
    line_.Close();
  }
}

// ---- keys -----------------------------------------------------------------------

bool Comm_Binary::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The window sees its keys before its controls.
    if (key->key() == Qt::Key_F1) {
      shell::ShowHelp(ws_, this, kHelpContext);
      return true;
    }
    static const std::pair<int, const char*> fkeys[] = {
        {Qt::Key_F2, "Menu_Options_Setup"},   {Qt::Key_F3, "Menu_Options_Contact"}, {Qt::Key_F5, "Menu_Options_Modem"},
        {Qt::Key_F6, "Menu_Options_Disconnect"}, {Qt::Key_F7, "Menu_Options_Log"},  {Qt::Key_F8, "Menu_Options_Summary"},
        {Qt::Key_F9, "Menu_Options_UploadSetup"}};
    for (auto [k, name] : fkeys)
      if (key->key() == k && key->modifiers() == Qt::NoModifier) {
        QAction* a = actions_.value(QString::fromLatin1(name));
        if (a && a->isEnabled()) a->trigger();
        return true;
      }
    if (watched == Text1) {
      FlushTerminal();  // a typed character goes after what came before it
      if (key->key() == Qt::Key_Home) {
        SendTyped("\t");
      } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        SendTyped("\r");
      } else if (key->key() == Qt::Key_Backspace) {
        SendTyped("\b");
      } else if (!key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        std::string bytes;
        if (shell::ToCodePage(key->text(), bytes)) SendTyped(bytes);
      }
      return false;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && !running_) {
      if (watched == MSFlexGrid1) {
        platform::RunGuarded(ws_.Messages(), this, [&] { PhoneBook_Delete(); });
        return true;
      }
      if (watched == Dir1) {
        platform::RunGuarded(ws_.Messages(), this, [&] { Dir1_Delete(); });
        return true;
      }
      if (watched == File1) {
        platform::RunGuarded(ws_.Messages(), this, [&] { File1_Delete(); });
        return true;
      }
    }
  }
  if (event->type() == QEvent::MouseButtonPress && (watched == Dir1 || watched == Dir1->viewport()) && !running_) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      platform::RunGuarded(ws_.Messages(), this, [&] { Dir1_RightButton(); });
      return true;
    }
  }
  // Boxes select on entry: from the start, as long as their maximum length.
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->window() == this) {
      QTimer::singleShot(0, box, [box] {
        if (box->maxLength() < 32767)
          box->setSelection(0, box->maxLength());
        else
          box->setCursorPosition(0);
      });
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quorvane::communications
