#pragma once
// "Upload Setup Parameters": the dialog where the user composes the
// recording settings that the settings upload programs into the units. It
// never talks to a unit; it loads its defaults from, and saves them to, the
// "Upload" section of the settings store. Each time it is shown its date
// and time boxes show the clock's; unless the user typed another date or
// time, Process sends those of its own moment.

#include <QDateTime>
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "instrument/Link.h"
#include "communications/DialogBoxes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace quorvane::shell {
class SettingsStore;
}

namespace quorvane::communications {

using instrument::Link;
using instrument::UploadFields;

class SetupUnits : public QDialog {
  Q_OBJECT

 public:
  // `textBuffer` is the shared status word: "Cancel" when the dialog closes
  // without Accept. `transducerGain` is the gain code the contacted unit
  // reported (0, 20, 40, 60), or any other value when it reported none: no
  // transducer is then selected, and Process asks for one.
  SetupUnits(shell::SettingsStore& store, std::string& textBuffer, int transducerGain, const QString& brand,
             const QString& programFolder, QWidget* parent = nullptr);

  // The working values the upload reads after Accept. The dialog keeps its
  // own copies, so reading an event meanwhile does not change them.
  int16_t SeismicTrigger = 0;   // count
  int16_t AcousticTrigger = 0;  // dB, without the air-range offset
  int16_t AcousticRange = 0;    // the air-range offset, 0 or 6 dB

  // What the upload sends, as the fields hold it now.
  UploadFields Fields() const;

  // The selected option of a group ("WrapOption", "GainOption", ...).
  int Selected(const QString& group) const;
  QString FieldText(const QString& name) const;

  // Where the message boxes go: the program's message sink (tests and tools
  // give their own); the dialog's own boxes when none is given.
  platform::MessageSink* messages = nullptr;
  std::function<void(int context)> help;  // F1
  // The date and time of day the boxes are filled with; tests set a clock
  // of their own.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  // The transducer of the contacted unit (a gain code as above): selected,
  // with the range captions and the seismic trigger level it gives.
  void FollowTransducer(int transducerGain);

  // Accept ("Process", F2) and Cancel ("Cancel", Esc).
  void Command1_Click();
  void Command2_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Inform(const QString& text) { InformThrough(messages, this, text); }
  bool Confirm(const QString& text) { return ConfirmThrough(messages, this, text); }
  void Form_Load();
  // The date and time boxes show the clock's moment; a box still showing
  // what the dialog put in it takes the new moment, one the user typed
  // another value into keeps it unless `always`.
  void ShowClock(bool always);
  void Unload();
  void OptionClicked(const QString& group, int index);
  void StepKey(QLineEdit* field, QChar key);
  void Select(const QString& group, int index);
  QRadioButton* Option(const QString& group, int index) const;
  void CaptionRanges();
  // The seismic trigger field from the count and the selections.
  void ShowSeismicTrigger();
  QString Load(const QString& key, const QString& defaultText) const;
  void Save(const QString& key, const QString& value);

  shell::SettingsStore& store_;
  std::string& textBuffer_;
  int transducerGain_;
  QString brand_;
  QString programFolder_;

  QLineEdit* date_ = nullptr;
  QLineEdit* time_ = nullptr;
  QString shownDate_, shownTime_;  // what the dialog last put in the boxes
  std::array<QLineEdit*, 6> comments_{};
  QLineEdit* seismic_ = nullptr;
  QLineEdit* acoustic_ = nullptr;
  QLineEdit* timerOn_ = nullptr;
  QLineEdit* timerOff_ = nullptr;
  QLineEdit* recordTime_ = nullptr;
  std::array<QLineEdit*, 20> serials_{};
  QLabel* unitsLabel_ = nullptr;
  bool loading_ = false;

  int16_t OldTransducer = 0;
  int16_t OldGain = 0;
  int16_t OldAirRange = 0;
  int16_t OldSampleRate = 0;
};

// Options > Upload Setup Parameters: the warning, the contacts, the dialog
// and the upload. The dialog stays loaded after Accept, so the next upload
// shows the values of the last one (the date and time: the clock's; the
// transducer: the contacted unit's); after Cancel it is loaded afresh.
class UploadSetupCommand {
 public:
  UploadSetupCommand(Link& link, shell::SettingsStore& store, QString brand, QString programFolder,
                     QWidget* parent = nullptr);
  ~UploadSetupCommand();
  // `beforeShow` runs each time the dialog is about to be shown.
  void Run(const std::function<void(SetupUnits&)>& beforeShow = {});
  SetupUnits* Dialog() const { return dialog_.get(); }

 private:
  Link& link_;
  shell::SettingsStore& store_;
  QString brand_, programFolder_;
  QWidget* parent_;
  std::unique_ptr<SetupUnits> dialog_;
};

}  // namespace quorvane::communications
