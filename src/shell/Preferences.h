#pragma once
// "Program Preferences": the program-wide preferences on five pages
// (General, Communications, Velocity/Frequency Curves, Colors, Logo). The
// window edits the in-memory settings directly; some keys are stored at once,
// the rest by the close sequence. There is no OK or Cancel: closing the
// window validates, may ask up to two questions, and either stays open or
// keeps everything.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "shell/Workspace.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;
class QTableWidget;
class QTreeView;

namespace quorvane::shell {

class SettingsStore;

class Preferences : public QDialog {
  Q_OBJECT

 public:
  // Tab numbers of the five pages.
  enum Page { kGeneral = 1, kCommunications = 2, kCurves = 3, kColors = 4, kLogo = 5 };

  Preferences(Workspace& ws, SettingsStore& store, QWidget* parent = nullptr);
  ~Preferences() override;

  // The opener's choice of page before the window is shown: that page's
  // frame becomes the only visible one.
  void ShowFrame(int page);
  // A tab selected: its frame shows; the Colors and Logo pages are set up.
  void TabStrip1_Click(int page);
  int SelectedPage() const;

  // The close sequence; false when the close was refused (the window stays).
  bool CloseSequence();

  // General page.
  void Command1_Click();  // Up
  void Command2_Click();  // Down
  // Velocity/Frequency Curves page: double-click on the current row.
  void MSFlexGrid1_DblClick();
  // Fills VFIndex from the marked rows; returns how many are marked (0..3).
  int CollectCriteria();
  // Colors page.
  void CommandChangeColor_Click();
  int32_t PictureColorValue() const { return pictureColor_; }
  // The colour sample's colour (the opener may show one before the window).
  void SetPictureColor(int32_t colour);
  // Logo page: the folder the lists show.
  QString LogoFolder() const { return logoFolder_; }
  // Moves the drive, folder and file lists to `folder`; false (lists kept)
  // when it does not exist.
  bool SetLogoFolder(const QString& folder);

  // One colour target of the Colors page.
  struct ColorTarget;

  // Help, status panel and the beep, replaceable by tests. Messages,
  // questions and the colour chooser go to the workspace's sink.
  std::function<void(int context)> help;
  std::function<void(const QString&)> status;
  std::function<void()> beep;
  // Re-captions the main window after a change of language.
  std::function<void()> recaption;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  QWidget* BuildGeneral();
  QWidget* BuildCommunications();
  QWidget* BuildCurves();
  QWidget* BuildColors();
  QWidget* BuildLogo();
  void LoadValues();
  void LoadCriteria();
  void FillChannelList();
  void LoadPortDevices();
  void StoreChannelOrder();
  void SeismicChanged(int value);
  void MetricChanged(int value);
  void TimeOutChanged();
  void DelayChanged();
  bool ValidateTimeOut();
  bool ValidateDelay();
  void SelectLanguage(int code);
  void ShowTargetColor();
  const ColorTarget* SelectedTarget() const;
  bool ComparisonShown() const;
  int32_t& TargetField(const ColorTarget& target);
  void ShowLogoPage();
  void ShowLogoFiles();
  void LogoFileSelected();
  void UseLogoChanged(bool checked);
  void TakeLogoFromLists();

  Workspace& ws_;
  SettingsStore& store_;
  int16_t languageAtLoad_ = 0;
  bool criteriaLoaded_ = false;
  int32_t pictureColor_ = 0;
  QString logoFolder_;

  QTabBar* TabStrip1 = nullptr;
  std::array<QFrame*, 5> frames_{};

  // General page.
  std::array<QCheckBox*, 2> CheckGain{};
  QLineEdit* TextGain = nullptr;
  QScrollBar* VScroll1 = nullptr;
  QScrollBar* VScroll5 = nullptr;
  QScrollBar* VScroll2 = nullptr;
  std::array<QScrollBar*, 2> VScroll3{};
  std::array<QScrollBar*, 2> VScroll4{};
  QLineEdit* DefaultSeismic = nullptr;
  QLineEdit* DefaultMetric = nullptr;
  QLineEdit* DefaultAcoustic = nullptr;
  QLineEdit* DefaultFFTLow = nullptr;
  QLineEdit* DefaultFFTHigh = nullptr;
  QLineEdit* DefaultCurvesLow = nullptr;
  QLineEdit* DefaultCurvesHigh = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check6 = nullptr;
  QListWidget* List1 = nullptr;
  std::array<QRadioButton*, 5> Option1{};  // index 3 unused

  // Communications page.
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 4> ComOption{};
  // The options of the other serial devices, with their devices.
  std::vector<std::pair<QRadioButton*, QString>> deviceOptions_;
  // The device the settings named at load ("" for COM port ComPort).
  QString namedDevice_;
  std::array<QRadioButton*, 7> BaudOption{};
  QGroupBox* Frame3 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  std::array<QCheckBox*, 5> Check_AtContact{};
  QCheckBox* Check7 = nullptr;
  QCheckBox* Check8 = nullptr;

  // Velocity/Frequency Curves page.
  QTableWidget* MSFlexGrid1 = nullptr;

  // Colors page.
  std::vector<QRadioButton*> colorOptions_;
  QLabel* PictureColor = nullptr;

  // Logo page.
  QCheckBox* Check_UseLogo = nullptr;
  QGroupBox* FrameLogoPosition = nullptr;
  std::array<QRadioButton*, 6> OptionLogoPosition{};
  QComboBox* Drive1 = nullptr;
  QTreeView* Dir1 = nullptr;
  QFileSystemModel* dirModel_ = nullptr;
  QListWidget* File1 = nullptr;
  QLabel* Picture1 = nullptr;
};

// Shows the window modally on `page` through `showModal`. `prepare` may set
// its hooks before it is shown. Opened on the Communications page (by the
// communications window), the mode flag reads "Comm" while it is shown and
// is emptied afterwards.
void OpenPreferences(Workspace& ws, SettingsStore& store, int page, QWidget* parent,
                     const std::function<void(Preferences&)>& prepare,
                     const std::function<int(QDialog&)>& showModal);

}  // namespace quorvane::shell
