/*
 * Collects the settings for an upload to the units in a modal dialog and hands them back as
 * UploadFields. UploadSetupCommand::Run supplies the callback that Link::UploadSetup asks for the
 * fields; it creates the dialog or reuses the one kept from an accepted upload. The dialog keeps
 * its triggers as counts beside the text it shows, and remembers the last range, transducer and
 * rate so that a click can rescale by the difference. Most options are stored as soon as they are
 * clicked, the triggers and record time on Process. Process checks everything before it stores or
 * accepts.
 */
#include "communications/SetupUnits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "instrument/RecordingRules.h"
#include "shell/DateInput.h"
#include "shell/SettingsStore.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::communications {
using namespace instrument;
namespace {

const QString kSection = QStringLiteral("Upload");
const QString kStepTip = QStringLiteral("Use + to increment, - to decrement");

// One frame of radio buttons. `name` is both the prefix of the buttons' object names
// ("WrapOption_0", "WrapOption_1") and the group name that Option, Selected, Select and
// OptionClicked take, so a change here must be followed there. The position in `options` is the
// index stored and sent.
struct Group {
  const char* name;
  const char* caption;
  std::vector<const char*> options;
};

// The option frames in the order of the frame array.
const Group kGroups[] = {
    {"WrapOption", "Wrap", {"Off", "On"}},
    {"CommentsOption", "Comments", {"Off", "On"}},
    {"AirOption", "Air", {"Mb", "dB"}},
    {"RangesOption", "Max Ranges", {"IPS", "MMPS"}},
    {"TransducerOption", "Gain", {"1X", "2X", "4X", "8X"}},
    {"GainOption", "Range", {"", "", ""}},
    {"AirRangeOption", "Air dB Range", {"142", "148"}},
    {"TimerOption", "Timer", {"Off", "On"}},
    {"SampleRateOption", "Sample Rate", {"2048", "1024", "512", "256", "128", "64", "32"}},
};

// A text as a number ('.' or ','), halves to even; false when it is none.
bool WholeNumber(const QString& text, long long& value) {
  QString t = text.trimmed();
  // Both decimal signs are taken, but no grouping: "1,5" becomes 1.5, while "1,234.5" becomes
  // "1.234.5" and is no number.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > 1e15) return false;
  // 2.5 gives 2 and 3.5 gives 4. The limit above keeps the value well inside what a long long can
  // hold.
  value = std::llrint(std::nearbyint(v));
  return true;
}

long long WholeOr(const QString& text, long long fallback) {
  long long v = 0;
  return WholeNumber(text, v) ? v : fallback;
}

// A typed date of day, month and year, read in the order the desktop
// writes dates (day first where the desktop puts the day first) or as
// yyyy-MM-dd; two-digit years lie in 1930..2029. An invalid date when the
// text names none, or names no year.
QDate DateOf(const QString& text) {
  // Asks for exactly three runs of digits before the text is interpreted at all, so "5/3", which
  // names no year, is turned down here.
  static const QRegularExpression threeParts(QStringLiteral("^\\D*\\d+\\D+\\d+\\D+\\d+\\D*$"));
  const QString t = text.trimmed();
  if (!threeParts.match(t).hasMatch()) return {};
  const std::optional<shell::TypedMoment> moment = shell::ScreenMoment(t);
  // A text that also carries a time of day is refused, not cut down to its date.
  if (!moment || !moment->hasDate || moment->hasTime) return {};
  return moment->date;
}

QTime TimeOf(const QString& text) {
  const QString t = text.trimmed();
  // The first pattern that fits the whole text wins; "24:00" fits none and gives an invalid time.
  for (const char* f : {"h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss"}) {
    const QTime time = QTime::fromString(t, QString::fromLatin1(f));
    if (time.isValid()) return time;
  }
  return {};
}

// An hour as the units take it: one or two digits, 0 to 23. A text such as
// ".5" or "7." would reach the units as another number than the one shown.
bool IsHour(const QString& text) {
  // "7", "07" and "23" pass; "24", "007" and "+7" do not. The digit test looks for '0' to '9'
  // themselves, so toInt below cannot fail.
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 2) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return t.toInt() <= 23;
}

// These two use the same parsers as Fields, so what Process accepts is what is later sent.
bool ReadsAsDate(const QString& text) { return DateOf(text).isValid(); }
bool ReadsAsTime(const QString& text) { return TimeOf(text).isValid(); }

}  // namespace

// The widgets are made first, then arranged, then put in tab order. Form_Load comes near the end
// because it reaches the options by object name and writes into all kinds of boxes, so they must
// exist by then.
SetupUnits::SetupUnits(shell::SettingsStore& store, std::string& textBuffer, int transducerGain, const QString& brand,
                       const QString& programFolder, QWidget* parent)
    : QDialog(parent),
      store_(store),
      textBuffer_(textBuffer),
      transducerGain_(transducerGain),
      brand_(brand),
      programFolder_(programFolder) {
  setObjectName(QStringLiteral("SetupUnits"));
  setWindowTitle(QStringLiteral("Upload Setup Parameters"));
  setModal(true);
  help = [this](int context) { shell::ShowHelp(this, brand_, context); };

  auto field = [this](const QString& name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->installEventFilter(this);
    return e;
  };
  // A read-only box whose value moves by the + and - keys, which eventFilter catches and passes to
  // StepKey. Typing cannot put in a level between the steps.
  auto stepped = [&](const QString& name, int maxLength) {
    QLineEdit* e = field(name, maxLength);
    e->setReadOnly(true);
    e->setToolTip(kStepTip);
    return e;
  };
  std::map<QString, QGroupBox*> frames;
  for (size_t i = 0; i < std::size(kGroups); ++i) {
    const Group& g = kGroups[i];
    auto* box = new QGroupBox(QString::fromLatin1(g.caption), this);
    box->setObjectName(QStringLiteral("Frame1_%1").arg(i));
    auto* layout = new QVBoxLayout(box);
    for (size_t k = 0; k < g.options.size(); ++k) {
      auto* option = new QRadioButton(QString::fromLatin1(g.options[k]), box);
      option->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(g.name)).arg(k));
      const QString group = QString::fromLatin1(g.name);
      const int index = static_cast<int>(k);
      // clicked is not sent for setChecked, so Select can set an option from code without storing
      // it or raising the transducer warning. Group and index are captured by value because the
      // lambda outlives the loop.
      connect(option, &QRadioButton::clicked, this, [this, group, index] { OptionClicked(group, index); });
      layout->addWidget(option);
    }
    frames[QString::fromLatin1(g.name)] = box;
  }

  // Room for the longest short date (with its four-digit year), so today's
  // date is never cut short.
  int dateLength = 10;
  // The 28th has two digits in each month, and trying all twelve months covers formats that write
  // the month as a name of varying length. The start value of 10 leaves room for yyyy-MM-dd.
  for (int month = 1; month <= 12; ++month)
    dateLength = std::max(dateLength, static_cast<int>(shell::ShortDateText(2028, month, 28).size()));
  date_ = field(QStringLiteral("DateText"), dateLength);
  time_ = field(QStringLiteral("TimeText"), 5);
  for (int i = 0; i < 6; ++i) comments_[static_cast<size_t>(i)] = field(QStringLiteral("CommentsText_%1").arg(i), 40);
  seismic_ = stepped(QStringLiteral("SeismicTriggerText"), 10);
  acoustic_ = stepped(QStringLiteral("AcousticTriggerText"), 3);
  timerOn_ = field(QStringLiteral("TimerOnText"), 2);
  timerOff_ = field(QStringLiteral("TimerOffText"), 2);
  recordTime_ = stepped(QStringLiteral("RecordTimeText"), 3);
  for (int i = 0; i < 20; ++i) serials_[static_cast<size_t>(i)] = field(QStringLiteral("SNText_%1").arg(i), 4);
  unitsLabel_ = new QLabel(this);
  unitsLabel_->setObjectName(QStringLiteral("Label4"));

  // Screen 1.
  auto* screen1 = new QGroupBox(QStringLiteral("Screen 1"), this);
  screen1->setObjectName(QStringLiteral("Frame_Screen1"));
  auto* s1 = new QGridLayout(screen1);
  s1->addWidget(new QLabel(QStringLiteral("Date:")), 0, 0);
  s1->addWidget(date_, 0, 1);
  s1->addWidget(new QLabel(QStringLiteral("Time:")), 1, 0);
  s1->addWidget(time_, 1, 1);
  auto* s1options = new QHBoxLayout;
  for (const char* g : {"WrapOption", "CommentsOption", "AirOption"}) s1options->addWidget(frames[QString::fromLatin1(g)]);
  s1->addLayout(s1options, 2, 0, 1, 2);
  s1->addWidget(new QLabel(QStringLiteral("Comments")), 3, 0, 1, 2);
  for (int i = 0; i < 6; ++i) s1->addWidget(comments_[static_cast<size_t>(i)], 4 + i, 0, 1, 2);

  // Screen 2.
  auto* screen2 = new QGroupBox(QStringLiteral("Screen 2"), this);
  screen2->setObjectName(QStringLiteral("Frame_Screen2"));
  auto* s2 = new QGridLayout(screen2);
  auto* s2options = new QHBoxLayout;
  for (const char* g : {"RangesOption", "TransducerOption", "GainOption", "AirRangeOption"})
    s2options->addWidget(frames[QString::fromLatin1(g)]);
  s2->addLayout(s2options, 0, 0, 1, 3);
  s2->addWidget(new QLabel(QStringLiteral("Seismic Trigger:")), 1, 0);
  s2->addWidget(seismic_, 1, 1);
  s2->addWidget(unitsLabel_, 1, 2);
  s2->addWidget(new QLabel(QStringLiteral("Acoustic Trigger:")), 2, 0);
  s2->addWidget(acoustic_, 2, 1);
  s2->addWidget(new QLabel(QStringLiteral("dB")), 2, 2);

  // Screen 3.
  auto* screen3 = new QGroupBox(QStringLiteral("Screen 3"), this);
  screen3->setObjectName(QStringLiteral("Frame_Screen3"));
  auto* s3 = new QGridLayout(screen3);
  QGroupBox* timer = frames[QStringLiteral("TimerOption")];
  // The cast holds because the loop above gave each frame a QVBoxLayout. The two hour boxes are
  // added to it and so appear under the timer's Off and On buttons.
  auto* timerLayout = static_cast<QVBoxLayout*>(timer->layout());
  timerLayout->addWidget(new QLabel(QStringLiteral("On Time")));
  timerLayout->addWidget(timerOn_);
  timerLayout->addWidget(new QLabel(QStringLiteral("Off Time")));
  timerLayout->addWidget(timerOff_);
  s3->addWidget(timer, 0, 0);
  s3->addWidget(frames[QStringLiteral("SampleRateOption")], 0, 1);
  s3->addWidget(new QLabel(QStringLiteral("Record Time:")), 1, 0);
  auto* rt = new QHBoxLayout;
  rt->addWidget(recordTime_);
  rt->addWidget(new QLabel(QStringLiteral("Secs")));
  s3->addLayout(rt, 1, 1);

  // The serial numbers and the buttons.
  auto* serialColumn = new QVBoxLayout;
  serialColumn->addWidget(new QLabel(QStringLiteral("Serial Numbers")));
  for (QLineEdit* e : serials_) serialColumn->addWidget(e);
  auto* process = new QPushButton(QStringLiteral("&Process (F2)"), this);
  process->setObjectName(QStringLiteral("Command1"));
  process->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel (Esc)"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  cancel->setAutoDefault(false);
  connect(process, &QPushButton::clicked, this, &SetupUnits::Command1_Click);
  connect(cancel, &QPushButton::clicked, this, &SetupUnits::Command2_Click);
  // Process and Cancel stay in sight when the dialog is taller than the
  // screen and its fields scroll.
  auto* commands = new QWidget(this);
  auto* commandColumn = new QVBoxLayout(commands);
  commandColumn->setContentsMargins(0, 0, 0, 0);
  commandColumn->addWidget(process);
  commandColumn->addWidget(cancel);
  shell::StayInSight(*commands);
  serialColumn->addWidget(commands);

  auto* top = new QHBoxLayout(this);
  auto* screens = new QVBoxLayout;
  screens->addWidget(screen1);
  screens->addWidget(screen2);
  screens->addWidget(screen3);
  top->addLayout(screens);
  top->addLayout(serialColumn);

  // Tab order: date, time, the screen-one options, the comment lines, the
  // screen-two options and triggers, rate, timer, record time, the serial
  // numbers, Process, Cancel.
  QList<QWidget*> order{date_, time_};
  // Takes the buttons of a group in index order and ends at the first index for which Option finds
  // nothing.
  auto options = [&](const char* g) {
    for (int k = 0; Option(QString::fromLatin1(g), k); ++k) order << Option(QString::fromLatin1(g), k);
  };
  for (const char* g : {"WrapOption", "CommentsOption", "AirOption"}) options(g);
  for (QLineEdit* e : comments_) order << e;
  for (const char* g : {"RangesOption", "AirRangeOption", "TransducerOption", "GainOption"}) options(g);
  order << seismic_ << acoustic_;
  options("SampleRateOption");
  options("TimerOption");
  order << timerOn_ << timerOff_ << recordTime_;
  for (QLineEdit* e : serials_) order << e;
  order << process << cancel;
  // setTabOrder links two widgets at a time, so the chain has to be built from front to back.
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  Form_Load();
  shell::FixBorder(*this);
}

// Run calls this after the dialog was accepted; the widgets are hidden by then but still hold
// their contents. A group with no selection yields -1, which Process rules out for the transducer.
UploadFields SetupUnits::Fields() const {
  UploadFields f;
  for (size_t i = 0; i < serials_.size(); ++i) f.SerialNumbers[i] = serials_[i]->text().toStdString();
  f.CommentsOption = Selected(QStringLiteral("CommentsOption"));
  f.RangesOption = Selected(QStringLiteral("RangesOption"));
  f.GainOption = Selected(QStringLiteral("GainOption"));
  f.AirRangeOption = Selected(QStringLiteral("AirRangeOption"));
  f.TimerOption = Selected(QStringLiteral("TimerOption"));
  f.TimerOnText = timerOn_->text().toStdString();
  f.TimerOffText = timerOff_->text().toStdString();
  f.SampleRateOption = Selected(QStringLiteral("SampleRateOption"));
  f.RecordTimeText = recordTime_->text().toStdString();
  f.TransducerOption = Selected(QStringLiteral("TransducerOption"));
  f.AirOption = Selected(QStringLiteral("AirOption"));
  f.WrapOption = Selected(QStringLiteral("WrapOption"));
  // Parsed anew from the boxes. Process has made sure that both are valid, so the numbers below
  // are those of a real date and time.
  const QDate date = DateOf(date_->text());
  const QTime time = TimeOf(time_->text());
  f.Year = date.year();
  f.Month = date.month();
  f.Day = date.day();
  f.Hour = time.hour();
  f.Minute = time.minute();
  // Comment lines go to the unit one byte a character (Accept has refused
  // any character the code page lacks).
  for (size_t i = 0; i < comments_.size(); ++i) shell::ToCodePage(comments_[i]->text(), f.Comments[i]);
  // The triggers come from the counts and not from the boxes, whose text is a level converted for
  // display.
  f.SeismicTrigger = SeismicTrigger;
  f.AcousticTrigger = AcousticTrigger;
  return f;
}

// Gives null for an index past the end of the group. The loops over a group rely on this to stop,
// so the indexes of a group must run from 0 without a gap.
QRadioButton* SetupUnits::Option(const QString& group, int index) const {
  return findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(group).arg(index));
}

// Returns -1 when nothing is selected, which can happen for the transducer when the unit's gain is
// not one of the known four.
int SetupUnits::Selected(const QString& group) const {
  for (int k = 0; Option(group, k); ++k)
    if (Option(group, k)->isChecked()) return k;
  return -1;
}

QString SetupUnits::FieldText(const QString& name) const {
  const auto* e = findChild<QLineEdit*>(name);
  return e ? e->text() : QString();
}

void SetupUnits::Select(const QString& group, int index) {
  if (QRadioButton* o = Option(group, index)) o->setChecked(true);
}

QString SetupUnits::Load(const QString& key, const QString& defaultText) const {
  return store_.GetSetting(kSection, key, defaultText);
}

void SetupUnits::Save(const QString& key, const QString& value) { store_.SaveSetting(kSection, key, value); }

void SetupUnits::CaptionRanges() {
  // The full scales depend on the transducer: none is shown before one is
  // known or chosen.
  const int transducer = Selected(QStringLiteral("TransducerOption"));
  // With no transducer selected the index would be -1; 0 stands in for the lookup, and its
  // captions are then replaced by blanks below.
  const auto captions = RangeCaptions(std::max(0, transducer), std::max(0, Selected(QStringLiteral("RangesOption"))));
  for (int k = 0; k < 3; ++k)
    Option(QStringLiteral("GainOption"), k)
        ->setText(transducer < 0 ? QString() : QString::fromStdString(captions[static_cast<size_t>(k)]));
}

void SetupUnits::ShowSeismicTrigger() {
  // The level a count gives depends on the transducer: none is shown before
  // one is known or chosen.
  const int transducer = Selected(QStringLiteral("TransducerOption"));
  // The same count reads differently with each transducer, range and unit, so this must run again
  // after a change of one of them or of the count.
  seismic_->setText(transducer < 0 ? QString()
                                   : QString::fromStdString(SeismicTriggerText(SeismicTrigger, transducer,
                                                                               Selected(QStringLiteral("GainOption")),
                                                                               Selected(QStringLiteral("RangesOption")))));
}

// Selects the transducer that belongs to the reported gain: 0, 20, 40 and 60 give the options 1X,
// 2X, 4X and 8X, indexes 0 to 3. The trigger count is left alone and only shown again; rescaling
// it is kept for a choice made by the user.
void SetupUnits::FollowTransducer(int transducerGain) {
  transducerGain_ = transducerGain;
  int transducer = -1;
  switch (transducerGain) {
    case 0: transducer = 0; break;
    case 20: transducer = 1; break;
    case 40: transducer = 2; break;
    case 60: transducer = 3; break;
    default: break;
  }
  // A gain the unit did not report selects no transducer: the user chooses
  // one before Process.
  for (int k = 0; QRadioButton* o = Option(QStringLiteral("TransducerOption"), k); ++k) {
    // An exclusive set would keep its checked button, so a change to "none selected" would not
    // take effect with exclusiveness on.
    o->setAutoExclusive(false);
    o->setChecked(k == transducer);
    o->setAutoExclusive(true);
  }
  // A value of -1 stays here as the mark by which OptionClicked knows the user's first choice and
  // skips the warning.
  OldTransducer = static_cast<int16_t>(transducer);
  CaptionRanges();
  ShowSeismicTrigger();
}

// Fills the dialog from the stored settings. The order matters: the units are selected before
// FollowTransducer, whose captions read them, and the range options before the triggers, whose
// texts depend on them.
void SetupUnits::Form_Load() {
  // While this is set OptionClicked returns at once, so loading neither stores nor rescales
  // anything.
  loading_ = true;
  shell::SetBrandIcon(*this, brand_);
  ShowClock(true);
  // A stored index outside its group selects the group's first option.
  auto index = [this](const QString& key, int fallback, int count) {
    // Two cases differ: a missing or unreadable text gives the fallback, a readable index out of
    // range gives 0. For the gain, whose fallback is 1, an unreadable text thus selects option 1
    // but a stored 7 selects option 0.
    const long long v = WholeOr(Load(key, QString::number(fallback)), fallback);
    return v >= 0 && v < count ? static_cast<int>(v) : 0;
  };
  Select(QStringLiteral("WrapOption"), index(QStringLiteral("Wrap"), 0, 2));
  Select(QStringLiteral("CommentsOption"), index(QStringLiteral("Comments"), 0, 2));
  Select(QStringLiteral("AirOption"), index(QStringLiteral("Air"), 0, 2));
  for (int i = 0; i < 6; ++i) comments_[static_cast<size_t>(i)]->setText(Load(QStringLiteral("Comments%1").arg(i + 1), QString()));
  const int units = index(QStringLiteral("Ranges"), 0, 2);
  Select(QStringLiteral("RangesOption"), units);
  unitsLabel_->setText(units == 0 ? QStringLiteral("IPS") : QStringLiteral("MMPS"));
  FollowTransducer(transducerGain_);
  Select(QStringLiteral("GainOption"), index(QStringLiteral("Gain"), 1, 3));
  Select(QStringLiteral("AirRangeOption"), index(QStringLiteral("AirRange"), 0, 2));

  // The triggers as the units get them. A count of 0 or below (nothing the
  // dialog writes) loads as the default; an acoustic code of 0 as the
  // default, any other outside the steps' range at the nearest end of it.
  long long s = WholeOr(Load(QStringLiteral("SeismicTrigger"), QStringLiteral("5")), kSeismicTriggerDefault);
  if (s <= 0) s = kSeismicTriggerDefault;
  // The count is held in 16 bits. A stored 40000 is limited to 32767 here, where a plain cast
  // would turn it negative.
  SeismicTrigger = static_cast<int16_t>(std::min<long long>(s, INT16_MAX));
  // FollowTransducer has already written this box, but before the range and the count were loaded;
  // this puts in the final text.
  ShowSeismicTrigger();
  AcousticRange = static_cast<int16_t>(AirRangeOffset(Selected(QStringLiteral("AirRangeOption"))));
  long long a = WholeOr(Load(QStringLiteral("AcousticTrigger"), QStringLiteral("125")), kAcousticTriggerDefault);
  a = a == 0 ? kAcousticTriggerDefault : std::clamp<long long>(a, kAcousticTriggerLowest, kAcousticTriggerHighest);
  AcousticTrigger = static_cast<int16_t>(a);
  // The code itself does not depend on the air range; the range only decides which level is shown
  // for it.
  acoustic_->setText(QString::fromStdString(AcousticTriggerDisplay(AcousticTrigger, Selected(QStringLiteral("AirRangeOption")))));
  const int timer = index(QStringLiteral("Timer"), 0, 2);
  Select(QStringLiteral("TimerOption"), timer);
  // The hours can be edited only while the timer is on, and Process checks them only then.
  timerOn_->setEnabled(timer == 1);
  timerOff_->setEnabled(timer == 1);
  // The rate is not among the stored settings: each newly built dialog starts at option 1, 1024
  // samples a second, and the record time below is fitted to it.
  Select(QStringLiteral("SampleRateOption"), 1);
  OldSampleRate = 1;
  // The record time is kept in seconds whatever rate it was chosen at: one
  // that this rate cannot give (1 second, saved at 2048 samples a second)
  // shows as the time the units will get.
  recordTime_->setText(QString::fromStdString(ValidRecordTime(Load(QStringLiteral("RecordTime"), QStringLiteral("2")).toStdString(), 1)));
  // From here on OptionClicked measures each change against these values, so they must match the
  // buttons selected above.
  OldGain = static_cast<int16_t>(Selected(QStringLiteral("GainOption")));
  OldAirRange = static_cast<int16_t>(Selected(QStringLiteral("AirRangeOption")));
  loading_ = false;
}

// Puts the present date and time in their boxes. Without `always`, a box is renewed only if it
// still holds what this method last wrote there: 10:15 left alone becomes 10:20 at a later
// Process, while a typed 09:00 stays. Date and time are judged separately, so one can be typed and
// the other keep running.
void SetupUnits::ShowClock(bool always) {
  // Read once for both boxes: two readings around midnight could pair the old day with the new
  // hour.
  const QDateTime moment = now();
  const QDate date = moment.date();
  const QString dateText = shell::ShortDateText(date.year(), date.month(), date.day());
  const QString timeText = moment.time().toString(QStringLiteral("hh:mm"));
  if (always || date_->text() == shownDate_) date_->setText(dateText);
  if (always || time_->text() == shownTime_) time_->setText(timeText);
  shownDate_ = dateText;
  shownTime_ = timeText;
}

// A spontaneous show event comes from the window system, such as a restored window. It leaves the
// boxes alone, so that a date the user has typed survives it.
void SetupUnits::showEvent(QShowEvent* event) {
  // A dialog kept from an earlier upload, or left loaded a while, would
  // otherwise set the units to a moment long past.
  if (!event->spontaneous()) ShowClock(true);
  QDialog::showEvent(event);
}

// Stores the clicked choice at once and adjusts what depends on it, so Cancel does not take these
// choices back. The transducer and the sample rate are not stored: the first follows the unit, the
// second starts afresh with a new dialog.
void SetupUnits::OptionClicked(const QString& group, int index) {
  if (loading_) return;
  if (group == QLatin1String("WrapOption")) {
    Save(QStringLiteral("Wrap"), QString::number(index));
  } else if (group == QLatin1String("CommentsOption")) {
    Save(QStringLiteral("Comments"), QString::number(index));
  } else if (group == QLatin1String("AirOption")) {
    Save(QStringLiteral("Air"), QString::number(index));
  } else if (group == QLatin1String("RangesOption")) {
    Save(QStringLiteral("Ranges"), QString::number(index));
    unitsLabel_->setText(index == 0 ? QStringLiteral("IPS") : QStringLiteral("MMPS"));
    CaptionRanges();
    ShowSeismicTrigger();
  } else if (group == QLatin1String("TimerOption")) {
    Save(QStringLiteral("Timer"), QString::number(index));
    timerOn_->setEnabled(index == 1);
    timerOff_->setEnabled(index == 1);
  } else if (group == QLatin1String("GainOption")) {
    // A click on the button already selected arrives here too; it must not rescale the trigger.
    if (index == OldGain) return;
    Save(QStringLiteral("Gain"), QString::number(index));
    // Rescales by the number of steps between the ranges: from option 0 to 2 the difference is 2,
    // back again it is -2. OldGain has to be read before it is renewed on the next line.
    SeismicTrigger = ScaleSeismicTrigger(SeismicTrigger, index - OldGain).count;
    OldGain = static_cast<int16_t>(index);
    ShowSeismicTrigger();
  } else if (group == QLatin1String("AirRangeOption")) {
    if (index == OldAirRange) return;
    Save(QStringLiteral("AirRange"), QString::number(index));
    // Only the text changes; the acoustic code that will be sent stays as it was.
    acoustic_->setText(QString::fromStdString(AcousticTriggerDisplay(AcousticTrigger, index)));
    OldAirRange = static_cast<int16_t>(index);
  } else if (group == QLatin1String("TransducerOption")) {
    if (index == OldTransducer) return;
    if (OldTransducer < 0) {
      // The unit did not report its transducer: the user's choice is the
      // first one, and it changes no level shown before.
      OldTransducer = static_cast<int16_t>(index);
      CaptionRanges();
      ShowSeismicTrigger();
      return;
    }
    const bool yes = Confirm(QStringLiteral(
        "WARNING - Each seismograph is programmed to operate with the proper transducer type at the factory."
        " You should not change this setting unless you are replacing the original transducer with a transducer"
        " type equal to the choice you are making.  Failure to do this will result in incorrect measurements.  Continue?"));
    if (!yes) {
      // The click has already moved the selection, so a "no" has to move it back. Select sends no
      // clicked signal, so the warning does not come up a second time.
      Select(QStringLiteral("TransducerOption"), OldTransducer);
      return;
    }
    CaptionRanges();
    // The difference is taken the other way round than for the range: going from 1X to 4X gives 0
    // - 2 = -2 here, where the same move among the ranges gives +2.
    SeismicTrigger = ScaleSeismicTrigger(SeismicTrigger, OldTransducer - index).count;
    OldTransducer = static_cast<int16_t>(index);
    ShowSeismicTrigger();
  } else if (group == QLatin1String("SampleRateOption")) {
    if (index == OldSampleRate) return;
    // Converts the time shown from the old rate to the new one, so OldSampleRate is renewed only
    // after this line.
    recordTime_->setText(QString::fromStdString(ScaleRecordTime(recordTime_->text().toStdString(), OldSampleRate, index)));
    OldSampleRate = static_cast<int16_t>(index);
  }
}

// Carries out one key in a stepped box. Keys other than + and - are passed on to the step rules as
// '\0'. The triggers step their kept count and rewrite the text when it changed.
void SetupUnits::StepKey(QLineEdit* field, QChar key) {
  const char k = key == QLatin1Char('+') ? '+' : key == QLatin1Char('-') ? '-' : '\0';
  if (field == seismic_) {
    const int16_t next = StepSeismicTrigger(SeismicTrigger, k);
    if (next != SeismicTrigger) {
      SeismicTrigger = next;
      ShowSeismicTrigger();
    }
  } else if (field == acoustic_) {
    const int air = Selected(QStringLiteral("AirRangeOption"));
    AcousticRange = static_cast<int16_t>(AirRangeOffset(air));
    const int16_t next = StepAcousticTrigger(AcousticTrigger, k);
    if (next != AcousticTrigger) {
      AcousticTrigger = next;
      acoustic_->setText(QString::fromStdString(AcousticTriggerDisplay(AcousticTrigger, air)));
    }
  } else if (field == recordTime_) {
    // The record time has no count of its own: its text is the value, and the step starts from it.
    // The selected rate goes along because the times that are possible depend on it.
    recordTime_->setText(QString::fromStdString(
        StepRecordTime(recordTime_->text().toStdString(), std::max(0, Selected(QStringLiteral("SampleRateOption"))), k)));
  }
}

bool SetupUnits::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (field == seismic_ || field == acoustic_ || field == recordTime_) {
      // A key that carries text ends here, so the box and the dialog do not see it; only its first
      // character counts. Keys without text go on as usual.
      if (!key->text().isEmpty()) {
        StepKey(field, key->text().at(0));
        return true;
      }
    }
  } else if (field && event->type() == QEvent::FocusIn) {
    // The whole text is selected, ready to be typed over.
    QTimer::singleShot(0, field, [field] { field->setSelection(0, field->maxLength()); });
  }
  return QDialog::eventFilter(watched, event);
}

void SetupUnits::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F1:
      help(4);
      return;
    case Qt::Key_F2:
      Command1_Click();
      return;
    // QDialog's own handling of Escape would close the dialog without storing the comment lines
    // and without leaving "Cancel" in the text buffer.
    case Qt::Key_Escape:
      Command2_Click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void SetupUnits::Command1_Click() {
  // The units are set to the moment of Process, not to that of showing.
  ShowClock(false);
  if (!ReadsAsDate(date_->text())) return Inform(QStringLiteral("This is not a valid date."));
  if (!ReadsAsTime(time_->text())) return Inform(QStringLiteral("This is not a valid time."));
  // With the timer off its hours are not looked at, so whatever the disabled boxes hold cannot
  // block Process.
  if (Selected(QStringLiteral("TimerOption")) == 1) {
    if (!IsHour(timerOn_->text())) return Inform(QStringLiteral("The Timer On setting is invalid."));
    if (!IsHour(timerOff_->text())) return Inform(QStringLiteral("The Timer Off setting is invalid."));
  }
  if (Selected(QStringLiteral("TransducerOption")) < 0)
    return Inform(QStringLiteral("The seismograph did not report its transducer gain.  Choose its transducer (Gain) first."));
  // One box with any text in it is enough; the twenty boxes need not be filled in order.
  const bool anySerial = std::any_of(serials_.begin(), serials_.end(), [](QLineEdit* e) { return !e->text().isEmpty(); });
  if (!anySerial) return Inform(QStringLiteral("There are no serial numbers."));
  for (size_t i = 0; i < comments_.size(); ++i) {
    std::string bytes;
    QString offending;
    // The converted bytes are dropped; this run only finds a character without a place in the code
    // page. Fields converts again and has no way to report one.
    if (!shell::ToCodePage(comments_[i]->text(), bytes, &offending))
      return Inform(QStringLiteral("Comment line %1 holds the character %2, which the seismograph cannot store.")
                         .arg(i + 1)
                         .arg(offending));
  }
  // Nothing is stored until all the checks have passed, so a refused Process leaves the saved
  // lines, triggers and record time as they were.
  for (int i = 0; i < 6; ++i) Save(QStringLiteral("Comments%1").arg(i + 1), comments_[static_cast<size_t>(i)]->text());
  // The count is stored and not the level shown, which matches how Form_Load reads it back. The
  // level would mean something else after a change of range or units.
  Save(QStringLiteral("SeismicTrigger"), QString::number(SeismicTrigger));
  Save(QStringLiteral("AcousticTrigger"), QString::number(AcousticTrigger));
  Save(QStringLiteral("RecordTime"), recordTime_->text());
  accept();  // hidden, still loaded
}

// Typed comment lines are kept even when the user gives up; changed triggers and the record time
// are not.
void SetupUnits::Command2_Click() {
  for (int i = 0; i < 6; ++i) Save(QStringLiteral("Comments%1").arg(i + 1), comments_[static_cast<size_t>(i)]->text());
  Unload();
}

void SetupUnits::closeEvent(QCloseEvent* event) {
  // The close is refused as an event and done through Unload instead, so that closing the window
  // ends the dialog in the same way as Cancel. The comment lines are not stored on this path.
  event->ignore();
  Unload();
}

void SetupUnits::Unload() {
  // Leaves the word in the text buffer before exec returns; done then makes exec report Rejected,
  // on which Run discards the dialog.
  textBuffer_ = "Cancel";
  done(QDialog::Rejected);
}

UploadSetupCommand::UploadSetupCommand(Link& link, shell::SettingsStore& store, QString brand, QString programFolder,
                                       QWidget* parent)
    : link_(link), store_(store), brand_(std::move(brand)), programFolder_(std::move(programFolder)), parent_(parent) {}

UploadSetupCommand::~UploadSetupCommand() = default;

// The dialog runs inside the callback, at the moment Link::UploadSetup asks for the fields,
// because the transducer gain is read from the link's state there and not when Run begins.
void UploadSetupCommand::Run(const std::function<void(SetupUnits&)>& beforeShow) {
  link_.UploadSetup([&]() -> std::optional<UploadFields> {
    // The transducer is the contacted unit's, in a dialog kept from an
    // earlier upload too: never another unit's.
    if (!dialog_)
      dialog_ = std::make_unique<SetupUnits>(store_, link_.TextBuffer, link_.state.TransducerGain, brand_, programFolder_,
                                             parent_);
    else
      dialog_->FollowTransducer(link_.state.TransducerGain);
    // Comes after the transducer has been set, so the caller sees the dialog as the user will,
    // apart from the clock, which is renewed when it is shown.
    if (beforeShow) beforeShow(*dialog_);
    // The accepted dialog is kept, so the next upload starts with its serial numbers, timer hours
    // and sample rate still in place.
    if (dialog_->exec() == QDialog::Accepted) return dialog_->Fields();
    // After a cancel the next upload builds a new dialog from the stored settings; changes that
    // were not stored go with this one.
    dialog_.reset();
    return std::nullopt;
  });
}

}  // namespace quorvane::communications
