/*
 * Runs the program's main window: folder lists on the left, the file grid on the right, with
 * menus, tool bar and status bar around them. Choosing a folder goes through Dir1_Change to
 * GetRecords, which reads the folder into list_, sorts it and hands over to LoadGrid and
 * CollectSelectedFiles. Those two fill the grid and copy the marked files into the shared
 * workspace ws_. Commands are looked up by name in actions_ and buttons_ and are switched through
 * SetEnabled. Menus, buttons and frames have to be built before texts, captions or a folder are
 * applied.
 */
#include "mainwindow/MainForm.h"
#include "analysisoutput/SaveInstall.h"
#include "mainwindow/FileReviewModel.h"
#include "platform/widgets/PictureBox.h"

#include <cmath>

#include "platform/files/WholeFile.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/AboutProgram.h"
#include "shell/EditHeadings.h"
#include "shell/FolderLists.h"
#include "shell/Help.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Preferences.h"
#include "shell/ScreenForms.h"
#include "shell/ProgramUpdate.h"
#include "bargraph/DisplayBarGraph.h"
#include "platform/printer/PrintCommand.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <utility>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/DateForms.h"
#include "platform/widgets/BarProgress.h"

namespace quorvane::mainwindow {

namespace {

// Ids handed to ws_.Text, which supplies the wording in the chosen language. The numbers are keys
// into the program's texts, so their order here has no meaning.
enum MainText : int {
  kTextCancel = 1168,
  kTextSortingByFileName = 1176,
  kTextCheckingFiles = 1187,
  kTextNoFilesSelected = 1190,
  kTextFilesSelected = 1191,
  kTextDisplayWaveForm = 1138,
  kTextDisplayWaveFormTip = 1107,
  kTextDisplayBarGraph = 1185,
  kTextDisplayWaveBar = 4175,
  kTextSortBy = 1157,
  kTextAccept = 1163,
  kTextLogoError = 154,
};

// The selection set and the list set of commands.
const QStringList kSelectionSet = {
    "Command_SaveList",        "Command_PrintList",         "Command_Excel",
    "Command_DeleteFiles",     "Command_AutoProcessing",    "Command_TranscribeWaveForms",
    "Command_CreateSummary",   "Menu_File_Save_List",       "Menu_File_Print_List",
    "Menu_Analysis_AutoProcess", "Menu_Analysis_Transcribe", "Menu_Analysis_CreateSummary",
    "Menu_Analysis_Headings",  "Menu_Analysis_Convert",     "Menu_Regression_Add",
    "Menu_Edit_Copy",          "Menu_Edit_Move",            "Menu_Edit_Delete_Files",
    "Menu_Edit_EmailSelected", "Menu_PopUpFileEmailSelected"};
// DisableCommands switches this set off for an empty list. Nothing switches it on as a whole:
// LoadGrid brings back the marking commands, the Edit menu and the analysis pairs, and the rest
// return with kSelectionSet once files are marked. A command added here needs one of those two
// ways back.
const QStringList kListSet = {
    "Command_SaveList",          "Command_PrintList",         "Command_Excel",
    "Command_SelectAll",         "Command_ClearAll",          "Command_SelectClear",
    "Command_DeleteFiles",       "Command_CreateSummary",     "Command_DisplayWaveForm",
    "Command_FFTAnalysis",       "Command_VFAnalysis",        "Command_AutoProcessing",
    "Command_TranscribeWaveForms", "Menu_File_Save_List",     "Menu_File_Print_List",
    "Menu_Edit",                 "Menu_Analysis_CreateSummary", "Menu_Analysis_Display",
    "Menu_Analysis_FFT",         "Menu_Analysis_Curves",      "Menu_Analysis_AutoProcess",
    "Menu_Analysis_Transcribe",  "Menu_Analysis_Headings",    "Menu_Analysis_Convert"};
// Commands that open a tool window are enabled only while the window is
// registered (WindowAvailable).

const QStringList kAnalysisPairs = {"Command_DisplayWaveForm", "Menu_Analysis_Display", "Command_FFTAnalysis",
                                    "Menu_Analysis_FFT",       "Command_VFAnalysis",    "Menu_Analysis_Curves"};

// Panels 4 and 2 of the status bar and the bar's height, as the other
// windows reach them.
class MainStatus final : public shell::StatusPanel {
 public:
  // The constructor of MainForm passes StatusPanels[3] and StatusPanels[1], which are panels 4 and
  // 2 counted from one.
  MainStatus(QLabel* panel, QLabel* panel2, QStatusBar* bar) : panel_(panel), panel2_(panel2), bar_(bar) {}
  // The text goes to the label and to the base class as well, so that Text() still has the base's
  // answer once the label is gone.
  void SetText(const QString& text) override {
    if (panel_) panel_->setText(text);
    StatusPanel::SetText(text);
  }
  void SetPanel2Text(const QString& text) override {
    if (panel2_) panel2_->setText(text);
    StatusPanel::SetPanel2Text(text);
  }
  QString Text() const override { return panel_ ? panel_->text() : StatusPanel::Text(); }
  // The size hint is used rather than the current height, so the answer does not depend on the bar
  // having been laid out yet.
  double HeightTwips() const override {
    if (!bar_) return StatusPanel::HeightTwips();
    return shell::DesignTwips(*bar_, bar_->sizeHint().height());
  }

 private:
  // ws_.status shares ownership of this object, which can therefore outlive the window. A QPointer
  // turns null when its widget is destroyed, and the methods above test for that.
  QPointer<QLabel> panel_;
  QPointer<QLabel> panel2_;
  QPointer<QStatusBar> bar_;
};

// The folder as status panel 5 shows it.
QString ShortenedFolder(const QString& path) {
  // A path of 29 characters is shown whole. One of 40 becomes 15 + 4 + 15 = 34 characters, keeping
  // both the start of the path and the folder's own name end in view.
  if (path.size() < 30) return path;
  return path.left(15) + "... " + path.right(15);
}

}  // namespace

// The order of the steps matters. Later steps look up actions, buttons, radio buttons and status
// panels made by earlier ones, and the first folder is read last, when everything that GetRecords
// touches exists.
MainForm::MainForm(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QMainWindow(parent), ws_(ws), store_(store) {
  setObjectName("MainForm");
  analysisoutput::InstallSaveCommand(views_);
  // A bar-graph record opens in the bar-graph window, modal.
  showBarGraph = [this] {
    // The window lives on the stack, which works because ShowOver returns after the modal window
    // has closed.
    bargraph::Display_Bar_Graph window(ws_, store_, this);
    ShowOver(window);
  };
  shell::SetBrandIcon(*this, ws_.Brand);
  // Menus and buttons come before the signal connections below, which fetch them by name from
  // actions_ and buttons_. A name not yet entered there would give a null pointer.
  BuildMenus();
  BuildButtons();

  // Folder lists on the left, the grid on the right.
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  auto* left = new QWidget(central);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  Drive1 = new QComboBox(left);
  Drive1->setObjectName("Drive1");
  shell::FillDriveList(*Drive1);
  // A long mount point widens the list that drops down, not the folder
  // side of the window, whose divider stays free to move.
  Drive1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Drive1->setMinimumContentsLength(12);
  // The drop-down is made as wide as its longest entry plus 8 pixels, while the closed box keeps
  // its 12-character minimum.
  Drive1->view()->setMinimumWidth(Drive1->view()->sizeHintForColumn(0) + 8);
  Dir1 = new QTreeView(left);
  Dir1->setObjectName("Dir1");
  dirModel_ = shell::ShowFolders(*Dir1);
  Dir1->setContextMenuPolicy(Qt::CustomContextMenu);
  leftLayout->addWidget(Drive1);
  leftLayout->addWidget(Dir1);

  listArea_ = new QWidget(central);
  MSFlexGrid1 = new QTableView(listArea_);
  MSFlexGrid1->setObjectName("MSFlexGrid1");
  // The model works on list_ itself, so a change to list_ has to be followed by Refresh or Reset
  // before the grid shows it.
  model_ = new FileReviewModel(list_, ws_, this);
  // The printout reads the same model as the grid, through this adapter.
  printGrid_ = std::make_unique<printing::ModelGrid>(*model_);
  MSFlexGrid1->setModel(model_);
  MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The highlighted rows form one unbroken block. SelectClearFiles relies on that when it toggles
  // everything from the first highlighted row to the last.
  MSFlexGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  MSFlexGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter catches Enter in the grid, which then acts like a double click; see eventFilter.
  MSFlexGrid1->installEventFilter(this);

  auto* splitter = new QSplitter(central);
  splitter->addWidget(left);
  BuildViews(listArea_);
  splitter->addWidget(listArea_);
  splitter->setStretchFactor(1, 4);
  layout->addWidget(splitter);
  setCentralWidget(central);
  BuildFrames();
  BuildFolderFrames();

  auto* bar = new QStatusBar(this);
  bar->setObjectName("StatusBar1");
  setStatusBar(bar);
  // Minimum widths in pixels. The 0 stands at index 4, the folder panel, which has no minimum and
  // is instead the one panel given a stretch factor, so it takes the space left over.
  const int widths[6] = {160, 90, 60, 200, 0, 40};
  for (int i = 0; i < 6; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
    if (widths[i]) panel->setMinimumWidth(widths[i]);
    bar->addWidget(panel, i == 4 ? 1 : 0);
    StatusPanels[static_cast<size_t>(i)] = panel;
  }
  ws_.status = std::make_shared<MainStatus>(StatusPanels[3], StatusPanels[1], bar);
  clock_ = new QTimer(this);
  connect(clock_, &QTimer::timeout, this, &MainForm::UpdateClock);
  // The panels show hours and minutes; a tick each second keeps them from lagging a change of
  // minute by more than about a second.
  clock_->start(1000);

  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    Dir1_Change(dirModel_->filePath(index));
  });
  connect(Dir1, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowDirectoryPopUp(false, Dir1->viewport()->mapToGlobal(p)); });
  // The text of the drive entry is itself the folder path, so it goes straight to Dir1_Change.
  connect(Drive1, &QComboBox::activated, this, [this](int) { Dir1_Change(Drive1->currentText()); });
  connect(MSFlexGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex&) { MSFlexGrid1_DblClick(); });
  // One highlight for every move of the current row, by mouse or keys.
  connect(MSFlexGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // An invalid index means no row is current. While settingRow_ is set, a change of row
            // is not treated as a click by the user.
            if (!current.isValid() || settingRow_) return;
            platform::RunGuarded(ws_.Messages(), this, [this] { MSFlexGrid1_Click(); });
          });
  connect(MSFlexGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
    if (list_.Count() == 0) return;
    if (ws_.settings.Startup.DataType == "Bar Graph") {
      actions_["Menu_PopUpFileSummary"]->setVisible(false);
      actions_["Menu_PopUpFileTranscribe"]->setVisible(false);
    }
    const int row = MSFlexGrid1->currentIndex().row();
    // Without a current row, row is -1. Testing row < 0 first keeps -1 from being used as an index
    // into Rows(), and leaves the properties entry enabled.
    SetEnabled({"Menu_PopUpFileProperties"}, row < 0 || list_.Rows()[static_cast<size_t>(row)].kind != RowKind::Failed);
    // Apart from the two e-mail entries, these names are not in kSelectionSet, so marking files
    // does not switch them. Their state is brought up to date here, just before the menu opens.
    if (ws_.settings.Startup.DataType != "Wave Bar") {
      for (const char* name : {"Menu_PopUpFileClearAll", "Menu_PopUpFileCopy", "Menu_PopUpFileMove",
                               "Menu_PopUpFileDelete", "Menu_PopUpFileSummary", "Menu_PopUpFileAutoProcess",
                               "Menu_PopUpFileTranscribe", "Menu_PopUpFileEmailSelected", "Menu_Edit_EmailSelected"})
        SetEnabled({name}, ws_.FilesSelected);
    }
    Menu_PopUpFile->popup(MSFlexGrid1->viewport()->mapToGlobal(p));
  });

  // The saved sort choice.
  const int option = std::clamp<int>(ws_.settings.Startup.SortOption, 0, 4);
  // Both saved values index an array below, so they are forced into range: a saved sort option of
  // 7 becomes 4, and a direction of -1 becomes 0.
  const int direction = std::clamp<int>(ws_.settings.Startup.SortDirection, 0, 1);
  // setChecked does not emit clicked, so restoring the choice does not write the settings back to
  // the store.
  Option1[static_cast<size_t>(option)]->setChecked(true);
  Option2[static_cast<size_t>(direction)]->setChecked(true);

  // This label stays hidden. It holds the picture loaded by GetLogo, which Logo() hands out again.
  Picture_Logo = new QLabel(this);
  Picture_Logo->setObjectName("Picture_Logo");
  Picture_Logo->hide();
  RegisterBuiltWindows();
  ConnectLaunchers();
  ConnectFileCommands();
  ConnectFolderCommands();
  ConnectEmailCommands();
  // Comes after RegisterBuiltWindows, because a command that opens a tool window depends on that
  // window being registered.
  ApplyWindowAvailability();

  resize(1100, 700);
  // The status panels, frames and model are in place by now; this call and Caption write into them
  // without testing for null.
  ResourceStrings();
  Caption();
  // "No files marked" is kept as two empty strings, not as an empty list. The length of
  // MarkedFiles therefore does not tell whether anything is marked; FilesSelected does.
  ws_.MarkedFiles = QStringList{QString(), QString()};
  DisableSelectedCommands();
  // A scratch event file left by an earlier run goes.
  if (!ws_.ProgramFolder.isEmpty()) QFile::remove(QDir(ws_.ProgramFolder).filePath("tempfile.dta"));

  // The saved folder, or the program's folder when it is gone or cannot be
  // read.
  QString folder = ws_.settings.Startup.DefaultPath;
  if (folder.isEmpty() || !shell::FolderError(folder).isEmpty()) folder = ws_.ProgramFolder;
  // The home folder is the last resort, when neither the saved folder nor the program's folder can
  // be read.
  if (folder.isEmpty() || !shell::FolderError(folder).isEmpty()) folder = QDir::homePath();
  // This first call also fills the grid and sets the commands, since Dir1_Change goes on to
  // GetRecords.
  Dir1_Change(folder);
}

// The workspace is held by reference and can outlive this window, so the callback is taken out of
// it here.
MainForm::~MainForm() { ws_.ShowActivity = nullptr; }

// Enters the action under its name, which is how SetEnabled and the connections find it; names
// must be unique, since a second insert would replace the first. A textId of 0 means fixed
// wording, which a change of language leaves alone. Otherwise the action stays without text until
// ResourceStrings runs.
QAction* MainForm::AddAction(QMenu* menu, const char* name, int textId, const char* fixed) {
  QAction* a = menu->addAction(fixed ? QString::fromUtf8(fixed) : QString());
  a->setObjectName(name);
  actions_.insert(name, a);
  if (textId) actionTexts_.insert(name, textId);
  return a;
}

void MainForm::BuildMenus() {
  // A menu is entered twice: in menus_ for its title, and through its menu action in actions_. The
  // second entry lets SetEnabled grey out a whole menu by name, as is done with Menu_Edit.
  auto top = [&](const char* name, int textId, const char* fixed = nullptr) {
    QMenu* m = menuBar()->addMenu(fixed ? QString::fromUtf8(fixed) : QString());
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_.insert(name, m);
    if (textId) menuTexts_.insert(name, textId);
    actions_.insert(name, m->menuAction());
    return m;
  };
  Menu_File = top("Menu_File", 1112);
  AddAction(Menu_File, "Menu_File_Preferences", 1113);
  AddAction(Menu_File, "Menu_File_Printer", 1114);
  Menu_File->addSeparator();
  // These three are checkable but stand in no exclusive group. A click toggles the entry by
  // itself, and ApplyDataTypeText then sets the check marks of all three from the data type.
  // Choosing the type already in force thus leaves its entry checked.
  for (auto [name, id] : {std::pair{"Menu_File_WaveForm", 1115}, {"Menu_File_BarGraph", 1116}, {"Menu_File_WaveBar", 4177}})
    AddAction(Menu_File, name, id)->setCheckable(true);
  Menu_File->addSeparator();
  AddAction(Menu_File, "Menu_File_Save_List", 1117);
  AddAction(Menu_File, "Menu_File_Print_List", 1118);
  Menu_File->addSeparator();
  AddAction(Menu_File, "Menu_File_Contact_Instrument", 1119);
  AddAction(Menu_File, "Menu_File_Contact_Instrument_Advanced", 4145);
  AddAction(Menu_File, "Menu_File_Generate_Files", 1120);
  Menu_File->addSeparator();
  Menu_File_Exit_Program = AddAction(Menu_File, "Menu_File_Exit_Program", 1121);

  QMenu* edit = top("Menu_Edit", 1122);
  AddAction(edit, "Menu_Edit_Select_All", 1123);
  AddAction(edit, "Menu_Edit_Clear_All", 1124);
  AddAction(edit, "Menu_Edit_Select_Clear", 1125);
  edit->addSeparator();
  AddAction(edit, "Menu_Edit_Copy", 1126);
  AddAction(edit, "Menu_Edit_Move", 1127);
  AddAction(edit, "Menu_Edit_Delete_Files", 1128);
  edit->addSeparator();
  AddAction(edit, "Menu_Edit_New_Directory", 1129);
  AddAction(edit, "Menu_Edit_Rename_Directory", 4166);
  AddAction(edit, "Menu_Edit_Delete_Directory", 4171);
  edit->addSeparator();
  AddAction(edit, "Menu_Edit_Email", 0, "Email Current File");
  AddAction(edit, "Menu_Edit_EmailSelected", 0, "Email Selected Files");
  edit->addSeparator();
  AddAction(edit, "Menu_Edit_Sort_Files", 1130);

  QMenu* view = top("Menu_View", 1131);
  // The exclusive group keeps a single view checked. LoadGrid reads the check mark of
  // Menu_View_ListGraph to decide whether to draw a preview.
  auto* views = new QActionGroup(this);
  views->setExclusive(true);
  for (auto [name, id] : {std::pair{"Menu_View_List", 1132}, {"Menu_View_ListGraph", 1133}, {"Menu_View_Thumbnails", 1134}}) {
    QAction* a = AddAction(view, name, id);
    a->setCheckable(true);
    views->addAction(a);
  }

  QMenu* analysis = top("Menu_Analysis", 1135);
  AddAction(analysis, "Menu_Analysis_CreateSummary", 1136);
  AddAction(analysis, "Menu_Analysis_SummaryFile", 2200);
  analysis->addSeparator();
  AddAction(analysis, "Menu_Analysis_Display", 1138);
  AddAction(analysis, "Menu_Analysis_FFT", 1139);
  AddAction(analysis, "Menu_Analysis_Curves", 1140);
  analysis->addSeparator();
  AddAction(analysis, "Menu_Analysis_AutoProcess", 1141);
  AddAction(analysis, "Menu_Analysis_Transcribe", 1142);
  analysis->addSeparator();
  AddAction(analysis, "Menu_Analysis_Headings", 1143);
  AddAction(analysis, "Menu_Analysis_Transfer", 1144);
  AddAction(analysis, "Menu_Analysis_Convert", 1145);
  AddAction(analysis, "Menu_Analysis_VFCurves", 1146);

  QMenu* regression = top("Menu_Regression", 1147);
  AddAction(regression, "Menu_Regression_Create", 1148);
  AddAction(regression, "Menu_Regression_Open", 1149);
  AddAction(regression, "Menu_Regression_Delete", 1150);
  AddAction(regression, "Menu_Regression_Merge", 1151);
  regression->addSeparator();
  AddAction(regression, "Menu_Regression_Add", 1152);

  // A plain action placed directly on the menu bar, without a drop-down. It has fixed wording, so
  // it is entered in actions_ but not in actionTexts_.
  QAction* zestrel = menuBar()->addAction(QStringLiteral("Zestrel Module"));
  zestrel->setObjectName("Menu_Zestrel");
  actions_.insert("Menu_Zestrel", zestrel);

  QMenu* help = top("Menu_Help", 1153);
  AddAction(help, "Menu_Help_Contents", 1154);
  AddAction(help, "Menu_Help_About", 1155);
  AddAction(help, "Menu_Help_Support", 1156);
  help->addSeparator();
  AddAction(help, "Menu_Help_WebPage", 0, "Karvel Web Page");
  QAction* hiddenSeparator = help->addSeparator();
  hiddenSeparator->setVisible(false);
  AddAction(help, "Menu_Help_Update", 0, "Download Current Version")->setVisible(false);
  // Under the Karvel branding the support item is for the Italian start only.
  actions_["Menu_Help_Support"]->setVisible(ws_.strings.LanguageOffset() == 20000);

  // The pop-up entries repeat commands of the menu bar but carry names of their own, because
  // actions_ holds one action per name. Shared wording comes from using the same text id twice,
  // such as 1115 here and in the File menu.
  Menu_PopUpDirectory = new QMenu(this);
  Menu_PopUpDirectory->setObjectName("Menu_PopUpDirectory");
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryNew", 4167);
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryRename", 4168);
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryDelete", 4154);
  Menu_PopUpDirectory->addSeparator();
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryWaveForm", 1115)->setCheckable(true);
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryBarGraph", 1116)->setCheckable(true);
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryWaveBar", 4177)->setCheckable(true);
  Menu_PopUpDirectory->addSeparator();
  AddAction(Menu_PopUpDirectory, "Menu_PopUpDirectoryInformation", 4169);

  Menu_PopUpFile = new QMenu(this);
  Menu_PopUpFile->setObjectName("Menu_PopUpFile");
  AddAction(Menu_PopUpFile, "Menu_PopUpFileListOnly", 1132);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileListGraph", 1133);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileThumbnails", 1134);
  Menu_PopUpFile->addSeparator();
  AddAction(Menu_PopUpFile, "Menu_PopUpFileSelectAll", 1123);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileClearAll", 1124);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileSelectClear", 1125);
  Menu_PopUpFile->addSeparator();
  AddAction(Menu_PopUpFile, "Menu_PopUpFileEmail", 0, "Email This File");
  AddAction(Menu_PopUpFile, "Menu_PopUpFileEmailSelected", 0, "Email Selected Files");
  Menu_PopUpFile->addSeparator();
  AddAction(Menu_PopUpFile, "Menu_PopUpFileSummary", 1136);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileAutoProcess", 1141);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileTranscribe", 1142);
  Menu_PopUpFile->addSeparator();
  AddAction(Menu_PopUpFile, "Menu_PopUpFileCopy", 1126);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileMove", 1127);
  AddAction(Menu_PopUpFile, "Menu_PopUpFileDelete", 1128);
  Menu_PopUpFile->addSeparator();
  AddAction(Menu_PopUpFile, "Menu_PopUpFileSort", 1130);
  Menu_PopUpFile->addSeparator();
  AddAction(Menu_PopUpFile, "Menu_PopUpFileProperties", 4170);


  // Every name given to this helper must already be in actions_, so the connections stand after
  // the last AddAction.
  auto on = [&](const char* name, auto slot) { connect(actions_[name], &QAction::triggered, this, slot); };
  on("Menu_File_Exit_Program", &MainForm::Menu_File_Exit_Program_Click);
  on("Menu_Regression_Open", &MainForm::Menu_Regression_Open_Click);
  on("Menu_Regression_Delete", &MainForm::Menu_Regression_Delete_Click);
  on("Menu_Regression_Add", &MainForm::Menu_Regression_Add_Click);
  on("Menu_File_Print_List", &MainForm::Menu_File_Print_List_Click);
  // The inner lambda copies handler, because it runs long after this function and its parameters
  // are gone.
  const auto guarded = [&](const char* name, void (MainForm::*handler)()) {
    connect(actions_[name], &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  guarded("Menu_Analysis_Display", &MainForm::Menu_Analysis_Display_Click);
  guarded("Menu_Analysis_FFT", &MainForm::Menu_Analysis_FFT_Click);
  guarded("Menu_Analysis_Curves", &MainForm::Menu_Analysis_Curves_Click);
  on("Menu_File_Preferences", &MainForm::Menu_File_Preferences_Click);
  on("Menu_Help_WebPage", &MainForm::Menu_Help_WebPage_Click);
  on("Menu_Help_Update", &MainForm::Menu_Help_Update_Click);
  on("Menu_File_WaveForm", &MainForm::Menu_File_WaveForm_Click);
  on("Menu_File_BarGraph", &MainForm::Menu_File_BarGraph_Click);
  on("Menu_File_WaveBar", &MainForm::Menu_File_WaveBar_Click);
  // With false, SetDataType reloads the list but neither clears the marks itself nor moves the
  // focus to the grid, unlike the same choice in the File menu.
  connect(actions_["Menu_PopUpDirectoryWaveForm"], &QAction::triggered, this, [this] { SetDataType("Wave Form", false); });
  connect(actions_["Menu_PopUpDirectoryBarGraph"], &QAction::triggered, this, [this] { SetDataType("Bar Graph", false); });
  connect(actions_["Menu_PopUpDirectoryWaveBar"], &QAction::triggered, this, [this] { SetDataType("Wave Bar", false); });
  for (const char* name : {"Menu_Edit_Select_All", "Menu_PopUpFileSelectAll"}) on(name, &MainForm::SelectAllEvents);
  for (const char* name : {"Menu_Edit_Clear_All", "Menu_PopUpFileClearAll"}) on(name, &MainForm::ClearAllEvents);
  for (const char* name : {"Menu_Edit_Select_Clear", "Menu_PopUpFileSelectClear"}) on(name, &MainForm::SelectClearFiles);
  for (const char* name : {"Menu_Edit_Sort_Files", "Menu_PopUpFileSort"})
    connect(actions_[name], &QAction::triggered, this, [this] {
      // Centring also fits the frame to its contents, so this is done before the frame is seen.
      CentreFrames();
      Frame_Sort->show();
      Frame_Sort->raise();
    });
  for (const char* name : {"Menu_View_List", "Menu_PopUpFileListOnly"}) on(name, &MainForm::Menu_View_List_Click);
}

void MainForm::BuildButtons() {
  auto* toolbar = addToolBar(QStringLiteral("Picture1"));
  toolbar->setObjectName("Picture1");
  toolbar->setMovable(false);
  // Image buttons with tooltips, no captions; the pictures are the
  // desktop theme's where it has them.
  struct Def {
    // Objects are named after the Def entries, and SetEnabled finds the buttons by the same names.
    // A textId of 0 stands for a fixed tool tip, which only the Excel button has.
    const char* name;
    int textId;
    const char* icon;
  };
  const Def defs[] = {
      {"Command_SaveList", 1100, "document-save"},
      {"Command_PrintList", 1101, "document-print"},
      {"Command_Excel", 0, "x-office-spreadsheet"},
      {"Command_CreateSummary", 1102, "x-office-document"},
      {"Command_SelectAll", 1103, "edit-select-all"},
      {"Command_ClearAll", 1104, "edit-clear"},
      {"Command_SelectClear", 1125, "quorvane-select-toggle"},
      {"Command_DeleteFiles", 1105, "edit-delete"},
      {"Command_CommunicationsSimple", 1119, "network-transmit-receive"},
      {"Command_ContactInstrument", 4145, "modem"},
      {"Command_DisplayWaveForm", 1107, "quorvane-waveform"},
      {"Command_FFTAnalysis", 1108, "quorvane-spectrum"},
      {"Command_VFAnalysis", 1109, "quorvane-curves"},
      {"Command_AutoProcessing", 1110, "system-run"},
      {"Command_TranscribeWaveForms", 1111, "quorvane-transcribe"},
  };
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolbar->setIconSize(QSize(24, 24));
  for (const Def& d : defs) {
    auto* b = new QToolButton(toolbar);
    b->setObjectName(d.name);
    b->setIcon(shell::ThemeIcon(QString::fromUtf8(d.icon)));
    if (!d.textId) b->setToolTip(QStringLiteral("Excel"));
    toolbar->addWidget(b);
    buttons_.insert(d.name, b);
    if (d.textId) buttonTexts_.insert(d.name, d.textId);
  }
  toolbar->addSeparator();
  const std::pair<int, const char*> languages[] = {{0, "en"}, {1, "fr"}, {2, "es"}, {4, "it"}};
  for (auto [code, flag] : languages) {
    auto* b = new QToolButton(toolbar);
    const QString name = QStringLiteral("Command_Language_%1").arg(code);
    b->setObjectName(name);
    b->setIcon(shell::ThemeIcon(QStringLiteral("quorvane-flag-%1").arg(QString::fromUtf8(flag))));
    toolbar->addWidget(b);
    buttons_.insert(name, b);
    // The codes skip 3, so the text id cannot be a plain sum for the last one: codes 0, 1 and 2
    // give 1314, 1315 and 1316, and code 4 takes the next id, 1317.
    buttonTexts_.insert(name, code == 4 ? 1317 : 1314 + code);
    // The copy code = code is needed because C++17 does not let a lambda capture a structured
    // binding by its bare name.
    connect(b, &QToolButton::clicked, this, [this, code = code] { Command_Language_Click(code); });
  }
  for (auto [name, handler] : {std::pair{"Command_DisplayWaveForm", &MainForm::Command_DisplayWaveForm_Click},
                               {"Command_FFTAnalysis", &MainForm::Command_FFTAnalysis_Click},
                               {"Command_VFAnalysis", &MainForm::Command_VFAnalysis_Click}})
    connect(buttons_[name], &QToolButton::clicked, this,
            [this, handler = handler] { Guarded([this, handler] { (this->*handler)(); }); });
  // The button versions give the keyboard back to the grid after the command. The menu entries for
  // the same methods do not.
  connect(buttons_["Command_SelectAll"], &QToolButton::clicked, this, [this] { SelectAllEvents(); FocusList(); });
  connect(buttons_["Command_PrintList"], &QToolButton::clicked, this, &MainForm::Menu_File_Print_List_Click);
  connect(buttons_["Command_Excel"], &QToolButton::clicked, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Command_Excel_Click(); }); });
  connect(buttons_["Command_ClearAll"], &QToolButton::clicked, this, [this] { ClearAllEvents(); FocusList(); });
  connect(buttons_["Command_SelectClear"], &QToolButton::clicked, this, [this] { SelectClearFiles(); FocusList(); });
}

// Builds the progress frame and the sort frame. Both are children of the window and belong to no
// layout, so they float over the grid, start hidden and get their place from CentreFrames.
void MainForm::BuildFrames() {
  Frame_Analysis = new QFrame(this);
  Frame_Analysis->setObjectName("Frame_Analysis");
  Frame_Analysis->setFrameShape(QFrame::Box);
  Frame_Analysis->setAutoFillBackground(true);
  auto* fl = new QVBoxLayout(Frame_Analysis);
  frameCaption_ = new QLabel(Frame_Analysis);
  ProgressBar1 = new QProgressBar(Frame_Analysis);
  ProgressBar1->setObjectName("ProgressBar1");
  Command_CancelLoad = new QPushButton(Frame_Analysis);
  Command_CancelLoad->setObjectName("Command_CancelLoad");
  connect(Command_CancelLoad, &QPushButton::clicked, this, &MainForm::Command_CancelLoad_Click);
  fl->addWidget(frameCaption_);
  fl->addWidget(ProgressBar1);
  fl->addWidget(Command_CancelLoad);
  Frame_Analysis->resize(480, 110);
  Frame_Analysis->hide();

  Frame_Sort = new QGroupBox(this);
  Frame_Sort->setObjectName("Frame_Sort");
  Frame_Sort->setAutoFillBackground(true);
  auto* sl = new QVBoxLayout(Frame_Sort);
  auto* keys = new QWidget(Frame_Sort);
  auto* kl = new QVBoxLayout(keys);
  // The index of the button is the sort key: it is saved as "Sort Option", restored by the
  // constructor and read back by SortList. Changing the order here changes what a saved setting
  // means.
  for (int i = 0; i < 5; ++i) {
    Option1[static_cast<size_t>(i)] = new QRadioButton(keys);
    Option1[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    kl->addWidget(Option1[static_cast<size_t>(i)]);
    // The choice is stored as soon as it is clicked. The list itself is not sorted again until
    // Command_AcceptSort is pressed or the list is next read.
    connect(Option1[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
      ws_.settings.Startup.SortOption = static_cast<int16_t>(i);
      store_.SaveSetting("Startup", "Sort Option", QString::number(i));
    });
  }
  // Radio buttons with the same parent exclude one another. The two directions need a parent apart
  // from the five keys, or choosing a direction would uncheck the key.
  auto* Frame1 = new QFrame(Frame_Sort);
  Frame1->setObjectName("Frame1");
  auto* dl = new QVBoxLayout(Frame1);
  for (int i = 0; i < 2; ++i) {
    Option2[static_cast<size_t>(i)] = new QRadioButton(Frame1);
    Option2[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    dl->addWidget(Option2[static_cast<size_t>(i)]);
    connect(Option2[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
      ws_.settings.Startup.SortDirection = static_cast<int16_t>(i);
      store_.SaveSetting("Startup", "Sort Direction", QString::number(i));
    });
  }
  Command_AcceptSort = new QPushButton(Frame_Sort);
  Command_AcceptSort->setObjectName("Command_AcceptSort");
  connect(Command_AcceptSort, &QPushButton::clicked, this, &MainForm::Command_AcceptSort_Click);
  sl->addWidget(keys);
  sl->addWidget(Frame1);
  sl->addWidget(Command_AcceptSort);
  Frame_Sort->resize(220, 280);
  Frame_Sort->hide();
}

// The progress and sort frames stand in the middle of the window.
void MainForm::CentreFrames() {
  for (QWidget* frame : {static_cast<QWidget*>(Frame_Analysis), static_cast<QWidget*>(Frame_Sort),
                         static_cast<QWidget*>(Frame_Files), static_cast<QWidget*>(DirectoryFrame)}) {
    // A resize event can come before the frames are built, so a null frame is passed over.
    if (!frame) continue;
    // Frame_Files keeps the size it has; the others shrink or grow to fit their contents, whose
    // texts change with the language.
    if (frame != Frame_Files) frame->adjustSize();
    // A frame of 480 in a window 1100 wide stands at (1100 - 480) / 2 = 310. In a window 400 wide
    // the result would be -40, and the limit of 0 keeps the left edge in view.
    frame->move(std::max(0, (width() - frame->width()) / 2), std::max(0, (height() - frame->height()) / 2));
  }
}

// A new caption can change the width the frame needs, so the frame is fitted and centred again.
void MainForm::SetFrameCaption(const QString& caption) {
  frameCaption_->setText(caption);
  CentreFrames();
}

void MainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  CentreFrames();
}

// Writes the wording of the current language over the old one. It runs at the start, after a
// language change and when the preferences ask for it, so it must stay repeatable.
void MainForm::ResourceStrings() {
  // The lookup by key always finds an action, because AddAction enters the name in actions_
  // whenever it enters it in actionTexts_.
  for (auto it = actionTexts_.begin(); it != actionTexts_.end(); ++it) actions_[it.key()]->setText(ws_.Text(it.value()));
  for (auto it = menuTexts_.begin(); it != menuTexts_.end(); ++it) menus_[it.key()]->setTitle(ws_.Text(it.value()));
  for (auto it = buttonTexts_.begin(); it != buttonTexts_.end(); ++it) buttons_[it.key()]->setToolTip(ws_.Text(it.value()));
  Command_CancelLoad->setText(ws_.Text(kTextCancel));
  Frame_Sort->setTitle(ws_.Text(kTextSortBy));
  // The ids stand in the order of the Option1 buttons, so the wording at index i has to describe
  // what list_.Sort does for key i.
  const int keyIds[5] = {1158, 4116, 1160, 1161, 1162};
  for (int i = 0; i < 5; ++i) Option1[static_cast<size_t>(i)]->setText(ws_.Text(keyIds[i]));
  Option2[0]->setText(ws_.Text(4178));
  Option2[1]->setText(ws_.Text(4179));
  Command_AcceptSort->setText(ws_.Text(kTextAccept));
  // Has to follow the loops above, which have just put the general wording on the display command;
  // this replaces it with the wording for the data type.
  ApplyDataTypeText();
  model_->Refresh();
}

void MainForm::ApplyDataTypeText() {
  const QString& type = ws_.settings.Startup.DataType;
  // These values hold when the setting is none of the three known types. The command then reads as
  // the wave-form one, but with its own tool tip, 1107 instead of 1138.
  int tip = kTextDisplayWaveFormTip, caption = kTextDisplayWaveForm;
  if (type == "Wave Form") tip = caption = kTextDisplayWaveForm;
  if (type == "Bar Graph") tip = caption = kTextDisplayBarGraph;
  if (type == "Wave Bar") tip = caption = kTextDisplayWaveBar;
  buttons_["Command_DisplayWaveForm"]->setToolTip(ws_.Text(tip));
  actions_["Menu_Analysis_Display"]->setText(ws_.Text(caption));
  // An unknown or empty type counts as wave form here, so one of the three entries is checked
  // whatever the setting holds.
  const bool wave = type != "Bar Graph" && type != "Wave Bar";
  actions_["Menu_File_WaveForm"]->setChecked(wave);
  actions_["Menu_PopUpDirectoryWaveForm"]->setChecked(wave);
  actions_["Menu_File_BarGraph"]->setChecked(type == "Bar Graph");
  actions_["Menu_PopUpDirectoryBarGraph"]->setChecked(type == "Bar Graph");
  actions_["Menu_File_WaveBar"]->setChecked(type == "Wave Bar");
  actions_["Menu_PopUpDirectoryWaveBar"]->setChecked(type == "Wave Bar");
}

// Sets the title, the brand panel and the web page entry from ws_.Brand. The web page entry has no
// text id, so ResourceStrings does not overwrite it.
void MainForm::Caption() {
  setWindowTitle(ws_.Brand == "Karvel" ? QStringLiteral("Quorvane 2003") : QStringLiteral("Ardell Quorvane 2003"));
  StatusPanels[0]->setText(shell::BrandName(ws_.Brand));
  StatusPanels[0]->setToolTip(QStringLiteral("Ardell, Inc."));
  actions_["Menu_Help_WebPage"]->setText(ws_.Brand == "Karvel" ? QStringLiteral("Karvel Web Page")
                                                                : QStringLiteral("Ardell Web Page"));
  ShowSelectionCount();
  UpdateClock();
}

void MainForm::UpdateClock() {
  const QDateTime now = QDateTime::currentDateTime();
  StatusPanels[1]->setText(shell::ShortDateText(now.date().year(), now.date().month(), now.date().day()));
  StatusPanels[2]->setText(QString::fromStdString(ShortTime(now.time().hour(), now.time().minute())));
}

// Opens a window through showModal, the same function the preferences are opened with. Windows can
// write into status panels 4 and 2 through ws_.status, so both panels are rewritten once the
// window has closed.
int MainForm::ShowOver(QDialog& window) {
  const int result = showModal(window);
  ShowSelectionCount();
  // The date panel, which the criteria editor writes its caption into.
  UpdateClock();
  return result;
}

// With three files marked, the panel reads "3" followed by text 1191. FilesSelected and
// SelectedFiles must be updated together before this is called, since one picks the wording and
// the other gives the number.
void MainForm::ShowSelectionCount() {
  StatusPanels[3]->setText(ws_.FilesSelected
                               ? QStringLiteral("%1 %2").arg(ws_.SelectedFiles.size()).arg(ws_.Text(kTextFilesSelected))
                               : ws_.Text(kTextNoFilesSelected));
}

void MainForm::Dir1_Change(const QString& path) {
  // absolutePath removes ".", ".." and doubled separators, so the comparison with list_.Folder()
  // below is not misled by a different spelling of the same folder.
  const QString folder = QDir(path).absolutePath();
  // A folder that cannot be read is not listed: its error is shown, and
  // the folder list goes back to the folder still listed.
  const QString error = shell::FolderError(folder);
  if (!error.isEmpty()) {
    ws_.Messages().Inform(error, 0, this);
    shell::ShowFolder(*Dir1, *dirModel_, list_.Folder());
    return;
  }
  // Compared before GetRecords runs, since loading replaces the folder that list_ reports.
  const bool otherFolder = folder != list_.Folder();
  // GetRecords takes no argument and reads the folder from this setting, so it has to be set
  // first.
  ws_.settings.Startup.DefaultPath = folder;
  store_.SaveSetting("Startup", "DefaultPath", folder);
  // A listed file of no length holds nothing: it is removed, unless another
  // program may still be writing it.
  RemoveEmptyFiles(folder, ws_.settings.Startup.DataType, now());
  // highlightedRow_ counts from 1. Choosing the same folder again keeps the highlight where it
  // was; another folder starts at its first file.
  if (otherFolder) highlightedRow_ = 1;
  ws_.events.FileIndex = 0;
  ResetThumbnailPage();
  shell::ShowFolder(*Dir1, *dirModel_, folder);
  GetRecords();
  // GetRecords itself draws a thumbnail page just for a view chosen during the load, so the page
  // for the new folder is drawn here.
  if (ThumbnailsOn()) DrawThumbnails();
}

// Reads the current folder again, on F5. Unlike choosing the same folder again in Dir1_Change, it
// moves the highlight back to the first file.
void MainForm::FileRefresh() {
  highlightedRow_ = 1;
  ws_.events.FileIndex = 0;
  ResetThumbnailPage();
  GetRecords();
  if (ThumbnailsOn())
    DrawThumbnails();
  else
    FocusList();
}

void MainForm::GetRecords() {
  // The visible frame serves as the busy sign. The load lets events through so that Cancel works,
  // and the same events could start a second load into list_ while the first is still filling it.
  if (Frame_Analysis->isVisible()) return;  // a load is running
  const QString folder = ws_.settings.Startup.DefaultPath;
  // A folder that can no longer be read gives way to the program's folder.
  if (!shell::FolderError(folder).isEmpty() && !ws_.ProgramFolder.isEmpty() &&
      QDir(folder) != QDir(ws_.ProgramFolder) && shell::FolderError(ws_.ProgramFolder).isEmpty()) {
    // Dir1_Change comes back into GetRecords, this time with the program's folder. The conditions
    // above have found that folder to be readable, so the second pass does not take this branch
    // again.
    Dir1_Change(ws_.ProgramFolder);
    return;
  }
  StatusPanels[4]->setText(ShortenedFolder(folder));
  ws_.CurrentFolder = QDir(folder).absolutePath();
  // The folder always ends in one slash, so a file name can be appended directly: "/data/runs"
  // becomes "/data/runs/", while the root "/" stays as it is.
  if (!ws_.CurrentFolder.endsWith('/')) ws_.CurrentFolder += '/';
  StatusPanels[3]->setText(ws_.Text(kTextNoFilesSelected));

  // Cleared before the load, or a Cancel left from an earlier one would stop this one at its first
  // check.
  stopRequested_ = false;
  SetFrameCaption(ws_.Text(kTextCheckingFiles));
  Command_CancelLoad->show();
  Frame_Analysis->show();
  Frame_Analysis->raise();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  platform::BarProgress progress(ProgressBar1);
  model_->Reset();
  // While this is set, ApplyListCommands leaves the commands alone instead of judging them by a
  // list that is half read.
  loading_ = true;
  // The last argument is asked during the load whether to stop. It lets waiting events through
  // first, so a click on Cancel just handled counts in the same check.
  list_.Load(folder, ws_.settings.Startup.DataType, ws_, &progress, [&] {
    progress.Yield();
    return stopRequested_;
  });
  loading_ = false;
  SetFrameCaption(ws_.Text(kTextSortingByFileName));
  // Sorted before LoadGrid, which picks the highlighted file by its position. A cancelled load
  // comes through here too, with whatever list_ then holds.
  SortList();
  QApplication::restoreOverrideCursor();
  // Hiding the frame also ends the busy state tested at the top, so a later call can load again.
  Frame_Analysis->hide();
  stopRequested_ = false;
  LoadGrid();
  // Runs after LoadGrid, so that the commands of the selection set end up following the marks of
  // the new list. It also replaces the names collected from the folder listed before.
  CollectSelectedFiles();
  // The thumbnail view chosen while the list was read.
  if (pagePending_) {
    // Cleared before drawing, so the request is answered once.
    pagePending_ = false;
    if (ThumbnailsOn()) DrawThumbnails();
  }
}

// Shows list_ in the grid, puts the highlight back and sets the commands for the highlighted file.
// GetRecords and Command_AcceptSort_Click call it once the list is in its final order.
void MainForm::LoadGrid() {
  model_->Reset();
  auto& ev = ws_.events.Current;
  // An empty list also empties the current file name and the preview, which would otherwise still
  // show a file from the previous list. Past this return Count() - 1 is at least 0, as the clamp
  // below requires.
  if (list_.Count() == 0) {
    DisableCommands();
    ev.CurrentFileName.clear();
    Picture2->Device().Cls();
    preview_ = {};
    return;
  }
  SetEnabled({"Command_SelectAll", "Command_ClearAll", "Command_SelectClear", "Menu_Edit"}, true);
  // All pairs are switched on first; ApplyRowCommands at the end switches off those that do not
  // suit the highlighted file.
  SetEnabled(kAnalysisPairs, true);
  MSFlexGrid1->resizeColumnsToContents();
  // A very long file name does not push the other columns out of sight: its
  // column stops at the width of some forty characters, the name shown cut,
  // whole in its tool tip.
  const QFontMetrics metrics(MSFlexGrid1->font());
  const int nameWidth = metrics.horizontalAdvance(QStringLiteral("XX")) + 40 * metrics.averageCharWidth();
  // This is an upper limit and leaves a narrower column as it is. With an average character of 7
  // pixels and "XX" at 16, the limit is 16 + 40 * 7 = 296 pixels.
  if (MSFlexGrid1->columnWidth(Col_FileName) > nameWidth) MSFlexGrid1->setColumnWidth(Col_FileName, nameWidth);
  // The highlight goes back on the row highlighted last (the last row when
  // that is past the end).
  const int row = std::clamp(highlightedRow_ - 1, 0, list_.Count() - 1);
  // With highlightedRow_ at 12 and ten files, row is 11 limited to 9, the last one. At 3 it is 2,
  // as the grid counts from 0.
  SetGridRow(row);
  const FileRow& r = list_.Rows()[static_cast<size_t>(row)];
  MakeCurrent(r);
  // Rows whose file could not be read, or whose data was overwritten, are
  // never read for a preview.
  if (actions_["Menu_View_ListGraph"]->isChecked() && r.kind != RowKind::Overwritten && r.kind != RowKind::Failed)
    ShowEvent();
  MSFlexGrid1->scrollTo(model_->index(row, 0));
  ApplyRowCommands(row);
}

// The analysis commands by the kind of the highlighted row, as the list
// model knows it.
void MainForm::ApplyRowCommands(int row) {
  if (row < 0 || row >= list_.Count()) return;
  const FileRow& r = list_.Rows()[static_cast<size_t>(row)];
  // Set before the SetEnabled calls below, because DisplayAllowed reads it to decide whether the
  // display command may be on. The test goes by the file name alone, whatever data type is chosen.
  barHighlighted_ = r.Col[Col_FileName].endsWith(QLatin1String("BAR"));
  // The button and the menu entry open the same display, so their wording is changed together.
  const auto setDisplayText = [this](int id) {
    buttons_["Command_DisplayWaveForm"]->setToolTip(ws_.Text(id));
    actions_["Menu_Analysis_Display"]->setText(ws_.Text(id));
  };
  if (r.kind == RowKind::Overwritten) {
    SetEnabled(kAnalysisPairs, false);
  } else if (r.calibration) {
    // A calibration file can be displayed as a wave form, but the FFT and curve commands are off
    // for it.
    setDisplayText(kTextDisplayWaveForm);
    SetEnabled({"Command_DisplayWaveForm", "Menu_Analysis_Display"}, true);
    SetEnabled({"Command_FFTAnalysis", "Menu_Analysis_FFT", "Command_VFAnalysis", "Menu_Analysis_Curves"}, false);
  } else {
    // In a "Wave Bar" list, a name such as "X1.BAR" counts as a bar graph: the display command
    // takes the bar-graph wording, and FFT and curves go off. A name ending otherwise gets the
    // wave-form wording and all three commands. The comparison is case-sensitive.
    const bool bar = ws_.settings.Startup.DataType != "Wave Form" && r.Col[Col_FileName].endsWith("BAR");
    setDisplayText(bar ? kTextDisplayBarGraph : kTextDisplayWaveForm);
    SetEnabled({"Command_DisplayWaveForm", "Menu_Analysis_Display"}, true);
    SetEnabled({"Command_FFTAnalysis", "Menu_Analysis_FFT", "Command_VFAnalysis", "Menu_Analysis_Curves"}, !bar);
  }
}

void MainForm::ApplyListCommands() {
  // An empty list keeps every command off; a list being read sets them
  // when it is loaded.
  if (list_.Count() == 0 || loading_) return;
  // The same order as in LoadGrid: broad first, then narrowed by the row, then the selection set
  // by the marks. Turning the order round would let the broad calls undo the narrower ones.
  SetEnabled({"Command_SelectAll", "Command_ClearAll", "Command_SelectClear", "Menu_Edit"}, true);
  SetEnabled(kAnalysisPairs, true);
  const QModelIndex current = MSFlexGrid1->currentIndex();
  // Without a current row the first row decides, and the list is known not to be empty here.
  ApplyRowCommands(current.isValid() ? current.row() : 0);
  if (ws_.FilesSelected)
    EnableSelectedCommands();
  else
    DisableSelectedCommands();
}

const QStringList& MainForm::DisplayCommands() {
  static const QStringList names = {"Command_DisplayWaveForm", "Menu_Analysis_Display", "Menu_PopUpGraphWaveForm",
                                    "Command_FFTAnalysis",     "Menu_Analysis_FFT",     "Menu_PopUpGraphFFT",
                                    "Command_VFAnalysis",      "Menu_Analysis_Curves",  "Menu_PopUpGraphCurves"};
  return names;
}

bool MainForm::DisplayAllowed(const QString& name) const {
  if (!DisplayCommands().contains(name)) return true;
  // While opening_ is set, every display command is refused, whatever the file.
  if (opening_) return false;
  // A bar-graph file opens in the bar-graph window: the display commands stay
  // off for it when no bar-graph window is wired in (showBarGraph).
  const bool display = name == QLatin1String("Command_DisplayWaveForm") || name == QLatin1String("Menu_Analysis_Display") ||
                       name == QLatin1String("Menu_PopUpGraphWaveForm");
  // The FFT and curve commands are not held back here for a bar-graph file; ApplyRowCommands deals
  // with them.
  return !(display && barHighlighted_ && !showBarGraph);
}

// The one place where a command is switched. What was asked for and what is shown can differ: the
// command appears enabled when it was asked for, DisplayAllowed agrees and WindowAvailable agrees.
void MainForm::SetEnabled(const QStringList& names, bool on) {
  for (const QString& name : names) {
    // The request is kept even when the command is shown disabled, so CommandOn reports what was
    // asked rather than what is seen.
    commandOn_[name] = on;
    const bool shown = on && DisplayAllowed(name) && WindowAvailable(name);
    // A name may belong to a button, to an action or to neither. value() returns null for a
    // missing name and, unlike operator[], does not add an empty entry.
    if (QToolButton* b = buttons_.value(name)) b->setEnabled(shown);
    if (QAction* a = actions_.value(name)) a->setEnabled(shown);
    // The preview's display entries follow the buttons.
    static const QHash<QString, QString> popUp = {{"Command_DisplayWaveForm", "Menu_PopUpGraphWaveForm"},
                                                  {"Command_FFTAnalysis", "Menu_PopUpGraphFFT"},
                                                  {"Command_VFAnalysis", "Menu_PopUpGraphCurves"}};
    // The call goes one level deep, since the pop-up names are not keys of this table. It passes
    // on rather than shown, so the pop-up entry is judged under its own name.
    if (popUp.contains(name)) SetEnabled({popUp.value(name)}, on);
  }
}

// A command that SetEnabled has never been given counts as on.
bool MainForm::CommandOn(const QString& name) const { return commandOn_.value(name, true); }

void MainForm::EnableSelectedCommands() { SetEnabled(kSelectionSet, true); }
void MainForm::DisableSelectedCommands() { SetEnabled(kSelectionSet, false); }
void MainForm::DisableCommands() { SetEnabled(kListSet, false); }

// Copies the marks of list_ into the workspace: file names, disk names and the FilesSelected flag,
// then the status panel and the commands that need a marked file. Call it after any change to the
// marks or the list.
void MainForm::CollectSelectedFiles() {
  ws_.events.Status.ModeFlag.clear();
  // The lists always name files of the folder listed: a listing without
  // files, or without marks, empties them, so that no window reads the
  // names marked in another folder.
  const QStringList selected = list_.SelectedFiles();
  ws_.SelectedFiles = selected;
  ws_.MarkedFiles = selected;
  ws_.SelectedDiskNames = list_.SelectedDiskNames();
  ws_.FilesSelected = !selected.isEmpty();
  // Replaces the empty list assigned above with the two empty strings that the constructor also
  // uses for "none".
  if (!ws_.FilesSelected) ws_.MarkedFiles = QStringList{QString(), QString()};
  ShowSelectionCount();
  if (ws_.FilesSelected)
    EnableSelectedCommands();
  else
    DisableSelectedCommands();
}

void MainForm::UpdateGrid() { model_->Refresh(); }

// Marks are made in list_ first; the grid, the thumbnails and the workspace then take them over
// from there. The other marking methods follow the same pattern.
void MainForm::SelectAllEvents() {
  list_.SelectAll();
  UpdateGrid();
  ApplyThumbnailOverlays();
  CollectSelectedFiles();
}

void MainForm::ClearAllEvents() {
  // With no files listed there is nothing to clear, and CollectSelectedFiles has already emptied
  // the workspace lists when the list was loaded.
  if (list_.Count() == 0) return;
  list_.ClearAll();
  UpdateGrid();
  ApplyThumbnailOverlays();
  DisableSelectedCommands();
  // The workspace is emptied directly instead of through CollectSelectedFiles, so the mode flag is
  // left as it is.
  ws_.SelectedFiles.clear();
  ws_.SelectedDiskNames.clear();
  ws_.MarkedFiles = QStringList{QString()};
  ws_.FilesSelected = false;
  ShowSelectionCount();
}

void MainForm::SelectClearFiles() {
  if (list_.Count() == 0) return;
  const QModelIndexList rows = MSFlexGrid1->selectionModel()->selectedRows();
  if (!rows.isEmpty()) {
    // selectedRows promises no particular order, so the ends are searched for: rows 7, 5 and 6
    // give Toggle(5, 7).
    int first = rows.first().row(), last = rows.first().row();
    for (const QModelIndex& i : rows) {
      first = std::min(first, i.row());
      last = std::max(last, i.row());
    }
    list_.Toggle(first, last);
  } else if (MSFlexGrid1->currentIndex().isValid()) {
    // With no row selected, the current row is toggled alone, as a block from itself to itself.
    list_.Toggle(MSFlexGrid1->currentIndex().row(), MSFlexGrid1->currentIndex().row());
  }
  UpdateGrid();
  ApplyThumbnailOverlays();
  CollectSelectedFiles();
}

// Serves both a double click and the Enter key. When list_.DoubleClick returns false, the display
// and the workspace are left as they are.
void MainForm::MSFlexGrid1_DblClick() {
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (current.isValid() && !list_.DoubleClick(current.row())) return;
  UpdateGrid();
  CollectSelectedFiles();
}

// The list in the order of the sort frame's key and direction.
void MainForm::SortList() {
  // Key 0 applies if no button is checked. The direction is 0 when Option2[0] is checked and 1 in
  // every other case.
  int key = 0;
  for (int i = 0; i < 5; ++i)
    if (Option1[static_cast<size_t>(i)]->isChecked()) {
      key = i;
      break;
    }
  list_.Sort(key, Option2[0]->isChecked() ? 0 : 1);
}

void MainForm::Command_AcceptSort_Click() {
  // The highlighted file stays highlighted wherever the sort puts it.
  const QString highlighted = list_.Count() ? list_.Rows()[static_cast<size_t>(std::clamp(highlightedRow_ - 1, 0, list_.Count() - 1))].diskName : QString();
  // Positions change with the sort, so the file was remembered by its disk name and is searched
  // for afterwards. A file found at index 4 sets highlightedRow_ to 5, which LoadGrid turns back
  // into row 4.
  SortList();
  for (int i = 0; i < list_.Count(); ++i)
    if (list_.Rows()[static_cast<size_t>(i)].diskName == highlighted) highlightedRow_ = i + 1;
  LoadGrid();
  CollectSelectedFiles();
  Frame_Sort->hide();
  if (ThumbnailsOn()) DrawThumbnails();
}

// The setting is changed before GetRecords, which reads the data type from it to choose the files
// to list. From the File menu, the marks are cleared as well and the keyboard goes to the grid.
void MainForm::SetDataType(const QString& dataType, bool fromFileMenu) {
  ws_.settings.Startup.DataType = dataType;
  store_.SaveSetting("Startup", "DataType", dataType);
  ApplyDataTypeText();
  GetRecords();
  if (fromFileMenu) ClearAllEvents();
  if (ThumbnailsOn())
    Menu_View_Thumbnails_Click();
  else if (fromFileMenu)
    FocusList();
}

void MainForm::Menu_File_WaveForm_Click() { SetDataType("Wave Form", true); }
void MainForm::Menu_File_BarGraph_Click() { SetDataType("Bar Graph", true); }
void MainForm::Menu_File_WaveBar_Click() { SetDataType("Wave Bar", true); }

void MainForm::Command_Language_Click(int code) {
  store_.SaveSetting("Startup", "Language", QString::number(code));
  ws_.settings.Startup.Language = static_cast<int16_t>(code);
  // The offset has to be changed before ResourceStrings, whose calls to ws_.Text would otherwise
  // still fetch the old language.
  ws_.strings.SetLanguageOffset(LanguageOffsetOf(LanguageFromCode(code)));
  ResourceStrings();
  ShowSelectionCount();
  GetRecords();
  if (ThumbnailsOn())
    Menu_View_Thumbnails_Click();
  else
    FocusList();
}

// Nothing is stopped here directly. The flag is seen the next time the load asks whether to go on,
// and GetRecords clears it afterwards.
void MainForm::Command_CancelLoad_Click() {
  stopRequested_ = true;
  // Hidden after the first click, as a second one would add nothing. GetRecords shows the button
  // again for the next load.
  Command_CancelLoad->hide();
}

void MainForm::FocusList() { MSFlexGrid1->setFocus(); }

// The second value is true for wave-form lists and, as in ApplyDataTypeText, for a type that is
// not known.
printing::FileListSource MainForm::PrintListSource() const {
  const QString& type = ws_.settings.Startup.DataType;
  return {*printGrid_, type != QLatin1String("Bar Graph") && type != QLatin1String("Wave Bar"), list_.Folder()};
}

void MainForm::Menu_File_Print_List_Click() {
  platform::PrintStyle style;
  style.applyDialog = false;  // the printout applies it
  style.setOutputDevice = false;
  style.copies = false;
  platform::PrintEnvironment env = shell::Printing(ws_, store_, QStringLiteral("File List"), false);
  platform::PrintCommand command(env, this);
  // The lambda uses env by reference, so env has to stay alive until Run returns.
  command.Run(style, [&] { printing::PrintFileList(env, PrintListSource(), paintLogo); });
  FocusView();
}

// After a command: the thumbnail page in the thumbnail view, else the grid.
void MainForm::FocusView() {
  if (ThumbnailsOn())
    Picture2->setFocus();
  else
    MSFlexGrid1->setFocus();
}

void MainForm::GetLogo() {
  const auto& logo = ws_.settings.Logo;
  if (logo.LogoFileName.isEmpty() || logo.UseLogo != 1) return;
  QPixmap picture;
  if (!picture.load(QDir(logo.LogoPath).filePath(logo.LogoFileName))) {
    // The pages then go on without a logo.
    ws_.LogoPicture = QImage();
    ws_.Inform(kTextLogoError, this);
    return;
  }
  Picture_Logo->setPixmap(picture);
  // The report pages paint it at the box's size, in twips.
  ws_.LogoPicture = picture.toImage();
  // A twip is 1/1440 inch, so a picture 192 pixels wide on a 96 dpi screen gives 192 * 1440 / 96 =
  // 2880 twips, or two inches.
  ws_.LogoSize = QSizeF(picture.width() * 1440.0 / Picture_Logo->logicalDpiX(),
                        picture.height() * 1440.0 / Picture_Logo->logicalDpiY());
}

QPixmap MainForm::Logo() const { return Picture_Logo->pixmap(); }

void MainForm::changeEvent(QEvent* event) {
  // Each time the window becomes active, the logo is read again and the selection count is put
  // back into panel 4, where another window may have left its own text.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    GetLogo();
    ShowSelectionCount();
    // Activation and the first show can come in either order; viewRestored_ lets whichever comes
    // first restore the view.
    if (!viewRestored_) RestoreView();
  }
  QMainWindow::changeEvent(event);
}

// The first show is the first activation: the saved view comes back.
void MainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!viewRestored_) RestoreView();
}

// Makes Enter in the grid act like a double click, but on release and only if the key also went
// down in the grid. Enter pressed to close a dialog and released over the grid thus marks nothing.
bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MSFlexGrid1 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (event->type() == QEvent::KeyPress) {
        enterDownInGrid_ = true;
        return QMainWindow::eventFilter(watched, event);
      }
      // A held key sends repeated releases, which are skipped. exchange reads the flag and clears
      // it in one step, so one press leads to one action.
      if (!key->isAutoRepeat() && std::exchange(enterDownInGrid_, false)) MSFlexGrid1_DblClick();
      return true;
    }
  }
  // If the focus leaves while Enter is down, the press is forgotten, and a release arriving later
  // does not count.
  if (watched == MSFlexGrid1 && event->type() == QEvent::FocusOut) enterDownInGrid_ = false;
  return QMainWindow::eventFilter(watched, event);
}

// Key presses arrive here when the focused widget has not used them itself, so a text field can
// still keep Delete for its own editing.
void MainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    FileRefresh();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    Menu_Help_Contents_Click();
    return;
  }
  if (event->key() == Qt::Key_Delete) {
    platform::RunGuarded(ws_.Messages(), this, [this] { Command_DeleteFiles_Click(); });
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainForm::Menu_File_Exit_Program_Click() {
  shell::SaveExitSettings(store_, ws_.settings, false);
  // Closing the windows leads to closeEvent, which saves the exit settings again, this time with
  // true as the last argument.
  QApplication::closeAllWindows();
}

void MainForm::closeEvent(QCloseEvent* event) {
  // The user is told of a failed save unless the store has already reported it. The window closes
  // in either case, so a failure does not keep the program open.
  if (!shell::SaveExitSettings(store_, ws_.settings, true) && !store_.FailureTold())
    ws_.Messages().Inform(platform::FailureText(ws_.strings, store_.FlushFailure(), kTextSettingsNotSaved),
                          kTextSettingsNotSaved, this, platform::MessageIcon::Warning);
  event->accept();
  // Ends the event loop even if other windows are still open.
  QApplication::quit();
}

void MainForm::Menu_Help_WebPage_Click() {
  shell::OpenBrandWebPage(ws_, this);
}

void MainForm::Menu_Help_Update_Click() {
  // An address in the settings takes precedence; the one for the brand is the default.
  const QUrl address(store_.GetSetting(QStringLiteral("Update"), QStringLiteral("Address"),
                                       shell::DefaultUpdateAddress(ws_.Brand).toString()));
  shell::ProgramUpdate update(QCoreApplication::applicationFilePath(), ws_.ProgramFolder + QStringLiteral("/Temp.exe"),
                              address);
  QDialog progress(this);
  progress.setObjectName(QStringLiteral("UpdateProgress"));
  progress.setWindowTitle(QStringLiteral("Update"));
  shell::SetBrandIcon(progress, ws_.Brand);
  auto* layout = new QVBoxLayout(&progress);
  auto* bar = new QProgressBar(&progress);
  bar->setObjectName(QStringLiteral("ProgressBar1"));
  // The range is a fixed number of bytes, not the real size of the download, which is why the
  // progress callback below checks against the same figure.
  bar->setRange(0, 6500000);
  auto* label = new QLabel(&progress);
  label->setObjectName(QStringLiteral("Label1"));
  auto* stop = new QPushButton(QStringLiteral("Cancel"), &progress);
  layout->addWidget(bar);
  layout->addWidget(label);
  layout->addWidget(stop);
  shell::FixBorder(progress);
  // The flag is shared with other commands through the workspace, so a "Cancel" left in it would
  // end the download at once.
  ws_.events.Status.ModeFlag.clear();
  connect(stop, &QPushButton::clicked, &progress, [this] { ws_.events.Status.ModeFlag = "Cancel"; });
  // Shown without an event loop of its own, because the work is done by update.Run below, which
  // reports back through the two callbacks.
  progress.show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto outcome = update.Run(
      [&](qint64 bytes) {
        // From 6500000 bytes on, the bar and label stay at their last values while the download
        // goes on. Below that, 1234567 bytes read as "1235 KB Downloaded".
        if (bytes < 6500000) {
          bar->setValue(static_cast<int>(bytes));
          label->setText(QString::number(std::llround(bytes / 1000.0)) + QStringLiteral(" KB Downloaded"));
        }
      },
      [this] { return ws_.events.Status.ModeFlag == "Cancel"; });
  QApplication::restoreOverrideCursor();
  progress.hide();
  switch (outcome) {
    case shell::ProgramUpdate::Outcome::Updated:
      ws_.Messages().Inform(ws_.Text(153), 153, this, platform::MessageIcon::Information, QStringLiteral("New Version"));
      break;
    case shell::ProgramUpdate::Outcome::Cancelled:
      break;
    // Any outcome other than success or cancelling is reported, with the update's own error text
    // added to the message.
    default:
      ws_.Messages().Inform(ws_.Text(152) + QStringLiteral("\n\n") + update.ErrorText(), 152, this,
                            platform::MessageIcon::Warning, QStringLiteral("Download Error"));
      break;
  }
}

// The preferences, opened on `page`. `prepare` sets the window up further.
void MainForm::OpenPreferencesOn(int page, const std::function<void(shell::Preferences&)>& prepare) {
  shell::OpenPreferences(
      ws_, store_, page, this,
      [&](shell::Preferences& window) {
        // The preferences write their messages into panel 4, the selection panel, so
        // ShowSelectionCount puts the count back after the window has closed.
        window.status = [this](const QString& text) { StatusPanels[3]->setText(text); };
        window.recaption = [this] { ResourceStrings(); };
        // The caller's own setup runs first and preparePreferences after it, so the latter can
        // override what the caller set.
        if (prepare) prepare(window);
        if (preparePreferences) preparePreferences(window);
      },
      showModal);
  ShowSelectionCount();
  UpdateClock();
  // Colours, channel order, units and the logo may have changed.
  GetLogo();
  GetRecords();
}

void MainForm::Menu_File_Preferences_Click() {
  OpenPreferencesOn(shell::Preferences::kGeneral);
  // OpenPreferencesOn has read the list again, but that does not redraw a thumbnail page already
  // on view, so it is drawn here.
  if (ThumbnailsOn())
    DrawThumbnails();
  else
    FocusList();
}

}  // namespace quorvane::mainwindow
