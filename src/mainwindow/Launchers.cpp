// The windows and programs the main window opens: the tool windows (always
// modal, through the workspace's registry), the communications windows and
// what the main window takes back from them, the file properties, the
// printer set-up, the memory-image split, help, the technical-support
// notice and the companion program.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QComboBox>
#include <QStorageInfo>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "common/RuntimeError.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/MemoryImage.h"
#include "mainwindow/MainForm.h"

#include "communications/Comm_Binary.h"
#include "communications/Communications_Simple.h"
#include "mainwindow/Properties.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/BarProgress.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "shell/AboutProgram.h"
#include "shell/EditHeadings.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/Preferences.h"
#include "shell/Workbooks.h"

namespace quorvane::mainwindow {
namespace {

enum LauncherText : int {
  kTextTechnicalSupport = 4130,
  kTextGeneratingFiles = 4313,
  kTextDeleteDump = 4314,
  kTextReplaceFile = 490,
};

// The support contacts of the Italian distributor, shown in place of text
// 4130 under the Karvel branding in Italian.
const char* const kItalianSupport =
    "Assistenza tecnica Karvel per l'Italia\n\n"
    "Dal lunedì al venerdì, dalle 9:00 alle 13:00 e dalle 14:30 alle 18:00.\n\n"
    "Telefono: 02 5555 0190\nFax: 02 5555 0191\n"
    "E-mail: assistenza@karvel-italia.example\nWeb: www.karvel-italia.example";

}  // namespace

// Every launcher of a tool window: its command, the window, and what the
// main window does when the window has closed.
const std::vector<MainForm::Launcher>& MainForm::Launchers() {
  using A = LauncherAfter;
  static const std::vector<Launcher> rows = {
      {"Menu_Analysis_AutoProcess", "AutomaticProcessing", A::Focus, true},
      {"Menu_PopUpFileAutoProcess", "AutomaticProcessing", A::Nothing, true},
      {"Command_AutoProcessing", "AutomaticProcessing", A::Focus, true},
      {"Menu_Analysis_Convert", "Savewave", A::Focus},
      {"Menu_Analysis_CreateSummary", "Createsummary", A::Focus},
      {"Menu_PopUpFileSummary", "Createsummary", A::Nothing},
      {"Command_CreateSummary", "Createsummary", A::Thumbnails},
      {"Menu_Analysis_SummaryFile", "Getsummary", A::Focus},
      {"Menu_Analysis_Transcribe", "Transcribe", A::Focus},
      {"Menu_PopUpFileTranscribe", "Transcribe", A::Nothing},
      {"Command_TranscribeWaveForms", "Transcribe", A::Thumbnails},
      {"Menu_Analysis_Transfer", "Get_Transfer", A::Focus},
      {"Menu_Analysis_Headings", "Edit_Headings", A::Focus},
      {"Menu_Analysis_VFCurves", "VF_Curves", A::Focus},
      {"Menu_Regression_Create", "Create_Database", A::Nothing},
      {"Menu_Regression_Merge", "Regression_Merge", A::Nothing},
      {"Menu_Help_About", "AboutProgram", A::Nothing},
  };
  return rows;
}

// The windows the main window opens itself; the other tool windows are
// registered by their own folders when the program starts.
void MainForm::RegisterBuiltWindows() {
  auto& tools = ws_.tools;
  if (!tools.Has(QStringLiteral("AboutProgram")))
    tools.Register(QStringLiteral("AboutProgram"),
                   [this](QWidget* owner) { return std::make_unique<shell::AboutProgram>(ws_, owner); });
  if (!tools.Has(QStringLiteral("Comm_Binary")))
    tools.Register(QStringLiteral("Comm_Binary"), [this](QWidget* owner) {
      auto window = std::make_unique<communications::Comm_Binary>(ws_, store_, owner);
      window->status = [this](const QString& text) { StatusPanels[3]->setText(text); };
      window->statusBarHeight = statusBar()->height();
      window->showModal = showModal;
      if (prepareCommunications) prepareCommunications(*window);
      return std::unique_ptr<QDialog>(std::move(window));
    });
  if (!tools.Has(QStringLiteral("Communications_Find")))
    tools.Register(QStringLiteral("Communications_Find"), [this](QWidget* owner) {
      auto finder = std::make_unique<communications::Communications_Find>(ws_, store_, owner);
      finder->showSimple = [this](communications::Communications_Simple& w) { return showModal(w); };
      if (prepareFinder) prepareFinder(*finder);
      return std::unique_ptr<QDialog>(std::move(finder));
    });
  if (!tools.Has(QStringLiteral("Edit_Headings")))
    tools.Register(QStringLiteral("Edit_Headings"), [this](QWidget* owner) {
      auto editor = std::make_unique<shell::EditHeadings>(ws_, owner);
      shell::EditHeadings* e = editor.get();
      e->status = [this](const QString& text) { StatusPanels[3]->setText(text); };
      e->picker = [this, e] {
        return shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Edit"), 1010, e, showModal,
                                         [this](const QString& text) { StatusPanels[3]->setText(text); });
      };
      return std::unique_ptr<QDialog>(std::move(editor));
    });
}

bool MainForm::WindowAvailable(const QString& command) const {
  for (const Launcher& l : Launchers())
    if (command == QLatin1String(l.control)) return ws_.tools.Has(QString::fromLatin1(l.window));
  if (command == QLatin1String("Menu_Regression_Open")) return ws_.tools.Has(QStringLiteral("Regression_Data"));
  if (command == QLatin1String("Menu_Regression_Add"))
    return ws_.tools.Has(QStringLiteral("Regression_Data")) && addSelectedFiles != nullptr;
  if (command == QLatin1String("Command_CommunicationsSimple") ||
      command == QLatin1String("Menu_File_Contact_Instrument"))
    return ws_.tools.Has(QStringLiteral("Communications_Find"));
  if (command == QLatin1String("Command_ContactInstrument") ||
      command == QLatin1String("Menu_File_Contact_Instrument_Advanced"))
    return ws_.tools.Has(QStringLiteral("Comm_Binary"));
  return true;
}

void MainForm::ApplyWindowAvailability() {
  for (const Launcher& l : Launchers()) SetEnabled({QString::fromLatin1(l.control)}, CommandOn(QString::fromLatin1(l.control)));
  for (const char* name : {"Command_CommunicationsSimple", "Menu_File_Contact_Instrument", "Command_ContactInstrument",
                           "Menu_File_Contact_Instrument_Advanced", "Menu_Regression_Open"})
    SetEnabled({name}, CommandOn(name));
}

void MainForm::ConnectLaunchers() {
  for (const Launcher& l : Launchers()) {
    const QString name = QString::fromLatin1(l.control);
    const auto run = [this, l] { platform::RunGuarded(ws_.Messages(), this, [this, l] { RunLauncher(l); }); };
    if (QAction* a = actions_.value(name)) connect(a, &QAction::triggered, this, run);
    if (QToolButton* b = buttons_.value(name)) connect(b, &QToolButton::clicked, this, run);
  }
  const auto guarded = [this](const QString& name, void (MainForm::*handler)()) {
    const auto run = [this, handler] { platform::RunGuarded(ws_.Messages(), this, [this, handler] { (this->*handler)(); }); };
    if (QAction* a = actions_.value(name)) connect(a, &QAction::triggered, this, run);
    if (QToolButton* b = buttons_.value(name)) connect(b, &QToolButton::clicked, this, run);
  };
  guarded(QStringLiteral("Command_CommunicationsSimple"), &MainForm::Command_CommunicationsSimple_Click);
  guarded(QStringLiteral("Menu_File_Contact_Instrument"), &MainForm::Command_CommunicationsSimple_Click);
  guarded(QStringLiteral("Command_ContactInstrument"), &MainForm::AdvancedCommunications);
  guarded(QStringLiteral("Menu_File_Contact_Instrument_Advanced"), &MainForm::AdvancedCommunications);
  guarded(QStringLiteral("Menu_PopUpFileProperties"), &MainForm::Menu_PopUpFileProperties_Click);
  guarded(QStringLiteral("Menu_File_Printer"), &MainForm::Menu_File_Printer_Click);
  guarded(QStringLiteral("Menu_File_Generate_Files"), &MainForm::Menu_File_Generate_Files_Click);
  guarded(QStringLiteral("Menu_Help_Contents"), &MainForm::Menu_Help_Contents_Click);
  guarded(QStringLiteral("Menu_Help_Support"), &MainForm::Menu_Help_Support_Click);
  guarded(QStringLiteral("Menu_Zestrel"), &MainForm::Menu_Zestrel_Click);
}

void MainForm::RunLauncher(const Launcher& l) {
  const QString window = QString::fromLatin1(l.window);
  if (window == QLatin1String("Get_Transfer")) {
    // Its event reads report their failures in boxes, not in the batch log.
    ws_.events.FileIndex = 0;
    ws_.events.ErrorMode = 0;
  }
  std::unique_ptr<QDialog> dialog = ws_.tools.Make(window, this);
  if (!dialog) return;
  ShowOver(*dialog);
  dialog.reset();
  switch (l.after) {
    case LauncherAfter::Focus:
      FocusView();
      break;
    case LauncherAfter::Thumbnails:
      if (ThumbnailsOn())
        Menu_View_Thumbnails_Click();
      else
        MSFlexGrid1->setFocus();
      break;
    case LauncherAfter::Nothing:
      break;
  }
  if (l.wordPages) FinishWordPages();
}

void MainForm::RunLauncherOf(const QString& control) {
  for (const Launcher& l : Launchers())
    if (control == QLatin1String(l.control)) return RunLauncher(l);
}

void MainForm::Menu_Analysis_Headings_Click() { RunLauncherOf(QStringLiteral("Menu_Analysis_Headings")); }
void MainForm::Menu_Help_About_Click() { RunLauncherOf(QStringLiteral("Menu_Help_About")); }

// The page pictures a batch run left for the word processor go into its
// document in page order, which is then saved and opened. Nothing happens
// when the run left none.
void MainForm::FinishWordPages() {
  const QString path = printing::InsertBatchPages(ws_);
  if (path.isEmpty()) return;
  printing::OpenWordDocument(ws_, path, this);
  platform::SetBusyPointer(false);
}

// ---- Communications ----

void MainForm::Command_CommunicationsSimple_Click() {
  // Only a unit that answered says which files it records; a search that
  // found none keeps the list as it was.
  ws_.identity.InstMode.clear();
  SimpleCommunications();
  if (ws_.identity.InstMode == "Wave")
    Menu_File_WaveForm_Click();
  else if (ws_.identity.InstMode == "Bar")
    Menu_File_BarGraph_Click();
}

void MainForm::SimpleCommunications() {
  // The window hands back the folder it showed in ModeFlag; whatever another
  // command left there is no folder to list.
  ws_.events.Status.ModeFlag.clear();
  auto& id = ws_.identity;
  id.InstCalDate.clear();
  id.InstGain.clear();
  id.InstSerialNumber = -1;
  id.InstLastEvent = -1;
  std::unique_ptr<QDialog> finder = ws_.tools.Make(QStringLiteral("Communications_Find"), this);
  if (!finder) return;
  ShowOver(*finder);
  // The simple window's Advanced: the finder's port is closed now; the
  // advanced window opens its own.
  const auto* found = qobject_cast<communications::Communications_Find*>(finder.get());
  const bool advanced = found && found->AdvancedChosen();
  finder.reset();
  TakeBackFolder();
  if (advanced) AdvancedCommunications();
}

void MainForm::AdvancedCommunications() {
  ws_.events.Status.ModeFlag.clear();
  std::unique_ptr<QDialog> window = ws_.tools.Make(QStringLiteral("Comm_Binary"), this);
  if (!window) return;
  ShowOver(*window);
  window.reset();
  TakeBackFolder();
}

// The folder a communications window showed last comes back in ModeFlag:
// the lists move to it (compared as a canonical path) and it is listed; an
// empty ModeFlag lists the folder shown again. A folder that is gone is
// reported and nothing is reloaded.
void MainForm::TakeBackFolder() {
  auto& mode = ws_.events.Status.ModeFlag;
  const QString handed = QString::fromStdString(mode);
  try {
    if (!handed.isEmpty()) {
      const QFileInfo info(handed);
      if (!info.exists() || !info.isDir()) throw RuntimeError(76, "Path not found");
      const QString canonical = info.canonicalFilePath();
      if (canonical != QFileInfo(list_.Folder()).canonicalFilePath()) {
        // The drive list shows the mount that holds the folder.
        const int drive = Drive1->findText(QStorageInfo(canonical).rootPath());
        if (drive >= 0) Drive1->setCurrentIndex(drive);
        Dir1_Change(canonical);
        if (!ThumbnailsOn()) FocusList();
        mode.clear();
        return;
      }
    }
    FileRefresh();
    mode.clear();
  } catch (const RuntimeError& e) {
    ws_.Messages().Inform(QString::fromStdString(e.what()), 0, this);
    platform::SetBusyPointer(false);
  }
}

// ---- Properties ----

void MainForm::Menu_PopUpFileProperties_Click() {
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (list_.Count() == 0 || !current.isValid()) return;
  const FileRow& row = list_.Rows()[static_cast<size_t>(current.row())];
  auto& ev = ws_.events.Current;
  auto& st = ws_.events.Status;
  const QString name = row.Col[Col_FileName].toUpper();
  const QString path = QDir(ws_.CurrentFolder).filePath(row.diskName);
  MakeCurrent(row);
  ev.EventFileName = path.toStdString();
  st.ModeFlag = "Information";
  st.TextBuffer.clear();
  PropertiesForms forms;
  forms.text = [this](int id) { return ws_.Text(id); };
  forms.numbers = shell::ScreenNumbers();
  forms.dates.shortDatePattern = shell::ShortDatePattern().toStdString();
  QString text;
  if (!name.endsWith(QLatin1String("BAR"))) {
    eventfile::ReadEvent(ws_.events, ReaderEnv(nullptr));
    text = st.TextBuffer == "F" ? FailedProperties(name, forms) : EventProperties(name, ev, forms);
  } else {
    ws_.events.Bar = {};
    eventfile::ReadBarEvent(ws_.events);
    text = eventfile::BarVerdict(ws_.events.Bar) == eventfile::FileVerdict::NotAnEvent
               ? FailedProperties(name, forms)
               : BarProperties(name, ws_.events.Bar, ev, forms);
  }
  if (st.TextBuffer != "F" && (!name.endsWith(QLatin1String("BAR")) ||
                               eventfile::BarVerdict(ws_.events.Bar) != eventfile::FileVerdict::NotAnEvent))
    text += CalibrationLine(path, forms);
  st.TextBuffer = text.toStdString();
  ws_.Messages().Inform(text, 0, this);
}

// ---- Commands that open no window of the program ----

void MainForm::Menu_File_Printer_Click() {
  platform::PrintEnvironment env = shell::Printing(ws_, store_);
  platform::PrintCommand command(env, this);
  command.RunSetup();
}

void MainForm::Menu_File_Generate_Files_Click() {
  platform::FileRequest request;
  request.filter = QStringLiteral("Dump Files (*.DUM *.dum *.Dum)");
  request.folder = ws_.CurrentFolder;
  request.owner = this;
  const std::optional<QString> chosen = ws_.Messages().OpenFileName(request);
  if (!chosen || chosen->isEmpty()) return;
  const QString base = chosen->left(chosen->size() - 4);
  // The split yields to the window as it goes: it cannot be started again
  // meanwhile.
  const QString command = QStringLiteral("Menu_File_Generate_Files");
  struct Reenable {
    MainForm& form;
    QString name;
    bool on;
    ~Reenable() { form.SetEnabled({name}, on); }
  } reenable{*this, command, CommandOn(command)};
  SetEnabled({command}, false);
  platform::SetBusyPointer(true);
  SetFrameCaption(ws_.Text(kTextGeneratingFiles));
  Command_CancelLoad->hide();
  Frame_Analysis->show();
  Frame_Analysis->raise();
  // The window shows the frame, and no longer the file box, before the split
  // begins.
  QApplication::processEvents();
  platform::BarProgress progress(ProgressBar1);
  // The files carry the calibration date of the unit the image came from,
  // when this run read it from that unit; no other unit's.
  std::string calibrationDate;
  if (const std::optional<uint32_t> serial = eventfile::ImageSerialNumber(base.toStdString())) {
    const auto known = ws_.UnitCalibrationDates.find(*serial);
    if (known != ws_.UnitCalibrationDates.end()) calibrationDate = known->second;
  }
  const eventfile::SplitResult result = eventfile::GenerateFiles(
      base.toStdString(), calibrationDate, &progress, [this](const std::string& path) {
        return ws_.Messages().AskYesNo(
            QStringLiteral("%1\n\n%2").arg(QString::fromStdString(path), ws_.Text(kTextReplaceFile)), kTextReplaceFile,
            this, true);
      });
  Frame_Analysis->hide();
  Command_CancelLoad->show();
  platform::SetBusyPointer(false);
  // What could not be cut, or was left unread, is told before anything else,
  // with how many records were and were not written when any was not.
  QStringList told;
  if (!result.ok) told << QString::fromStdString(result.error);
  for (const std::string& warning : result.warnings) told << QString::fromStdString(warning);
  if (!result.notAllWritten.empty()) told << QString::fromStdString(result.notAllWritten);
  if (!told.isEmpty()) ws_.Messages().Inform(told.join(QStringLiteral("\n")), 0, this, platform::MessageIcon::Warning);
  // The image is offered for deletion only when it holds no record that was
  // not written.
  if (!result.AllWritten()) return;
  if (ws_.Messages().AskYesNo(ws_.Text(kTextDeleteDump), kTextDeleteDump, this))
    QFile::remove(QString::fromStdString(eventfile::MemoryImagePath(base.toStdString())));
}

void MainForm::Menu_Help_Contents_Click() { shell::ShowHelp(ws_, this, 0); }

void MainForm::Menu_Help_Support_Click() {
  if (ws_.Brand == QLatin1String("Karvel") && ws_.strings.LanguageOffset() == 20000)
    ws_.Messages().Inform(QString::fromUtf8(kItalianSupport), 0, this);
  else
    ws_.Inform(kTextTechnicalSupport, this);
}

// The companion program, from the program's own folder, detached; a
// program that cannot be started is passed over in silence.
void MainForm::Menu_Zestrel_Click() {
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zestrel"));
  QStringList arguments;
  if (ws_.Brand == QLatin1String("Karvel")) arguments << QStringLiteral("karvel");
  ws_.desktop->Start(program, arguments);
}

}  // namespace quorvane::mainwindow
