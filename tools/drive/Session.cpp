/*
 * Runs a script of text lines against live Qt windows and prints what happens as JSON, one object
 * to a line. Run starts the event loop, and a timer in ModalWatch calls Next, which takes one line
 * at a time and hands it to Execute to look up the verb and run it. Verbs find their controls by
 * object name in the window Target picks. Because the timer also fires inside a modal window's own
 * loop, a later line can run while the one that opened the window has not returned. Messages,
 * desktop requests, print commands and saved settings are printed through callbacks as they occur.
 */
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTextEdit>
#include <QTimer>
#include <iostream>

#include "common/TextUtil.h"
#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/ValidatedBox.h"
#include "platform/widgets/VbScrollBar.h"

namespace quorvane::drive {

using tools::JsonObject;

namespace {

std::string Str(const QString& s) { return s.toStdString(); }

std::string JsonText(const QString& s) { return JsonString(Str(s)); }

std::string JsonList(const QStringList& items) {
  std::string out = "[";
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    out += JsonText(items[i]);
  }
  return out + "]";
}

// Grids with a heading row count their rows from 1, as the Parts do; lists
// count from 0.
bool CountsFromOne(const QAbstractItemView* view) {
  // A list view fails the cast and so counts from 0. isHidden tells whether the heading itself was
  // hidden, so a table on a tab page that is not showing still counts from 1.
  const auto* table = qobject_cast<const QTableView*>(view);
  return table && !table->horizontalHeader()->isHidden();
}

// The first class that matches gives the text. An object of another class gives a null string,
// which looks the same as an empty control, so ControlJson asks HasText first. A class added here
// has to be added there too, or its text is dumped as null.
QString TextOf(QObject* o) {
  if (auto* w = qobject_cast<QLineEdit*>(o)) return w->text();
  if (auto* w = qobject_cast<QTextEdit*>(o)) return w->toPlainText();
  if (auto* w = qobject_cast<QPlainTextEdit*>(o)) return w->toPlainText();
  if (auto* w = qobject_cast<QAbstractButton*>(o)) return w->text();
  if (auto* w = qobject_cast<QLabel*>(o)) return w->text();
  if (auto* w = qobject_cast<QGroupBox*>(o)) return w->title();
  if (auto* w = qobject_cast<QComboBox*>(o)) return w->currentText();
  if (auto* w = qobject_cast<QAbstractSpinBox*>(o)) return w->text();
  if (auto* w = qobject_cast<QMenu*>(o)) return w->title();
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  return QString();
}

bool HasText(QObject* o) {
  return qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
         qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o) || qobject_cast<QGroupBox*>(o) ||
         qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QMenu*>(o) ||
         qobject_cast<QAction*>(o);
}

// A control's number as the dump shows it. Without `has` the value is written as null; without
// `hasRange` the zeros in min and max are placeholders and are written as null too.
struct Range {
  bool has = false;
  long long value = 0, min = 0, max = 0;
  bool hasRange = false;
};

Range RangeOf(QObject* o) {
  Range r;
  if (auto* b = qobject_cast<platform::VbScrollBar*>(o)) return {true, b->Value(), b->Min(), b->Max(), true};
  if (auto* s = qobject_cast<QAbstractSlider*>(o)) return {true, s->value(), s->minimum(), s->maximum(), true};
  if (auto* s = qobject_cast<QSpinBox*>(o)) return {true, s->value(), s->minimum(), s->maximum(), true};
  if (auto* p = qobject_cast<QProgressBar*>(o)) return {true, p->value(), p->minimum(), p->maximum(), true};
  // A combo box or tab widget with nothing chosen reports -1. Its limits are left out.
  if (auto* c = qobject_cast<QComboBox*>(o)) return {true, c->currentIndex(), 0, 0, false};
  if (auto* t = qobject_cast<QTabWidget*>(o)) return {true, t->currentIndex(), 0, 0, false};
  if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
    // With no current item the row stays -1 and is not shifted. Otherwise the number is the one
    // `select` takes: the first row is 1 in a table with a heading and 0 in a list.
    const int row = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
    return {true, row < 0 ? row : row + (CountsFromOne(v) ? 1 : 0), 0, 0, false};
  }
  return r;
}

// Builds one control's entry in the dump. Keys that do not apply to the control are mostly written
// as null, so a reader can tell "no value" from zero or an empty text; the headings and rows
// appear only for item views that have a model.
std::string ControlJson(QObject* o) {
  JsonObject c;
  if (auto* w = qobject_cast<QWidget*>(o)) {
    // isHidden reports the control's own setting. A control on a tab page that is not in front
    // still counts as visible, where isVisible would say no.
    c.Bool("visible", !w->isHidden());
    c.Bool("enabled", w->isEnabled());
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    c.Bool("visible", a->isVisible());
    c.Bool("enabled", a->isEnabled());
  }
  c.Raw("text", HasText(o) ? JsonText(TextOf(o)) : "null");
  const Range r = RangeOf(o);
  c.Raw("value", r.has ? std::to_string(r.value) : "null");
  c.Raw("min", r.hasRange ? std::to_string(r.min) : "null");
  c.Raw("max", r.hasRange ? std::to_string(r.max) : "null");
  bool checkable = false, checked = false;
  if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isCheckable()) checkable = true, checked = b->isChecked();
  if (auto* a = qobject_cast<QAction*>(o); a && a->isCheckable()) checkable = true, checked = a->isChecked();
  c.Raw("checked", checkable ? (checked ? "true" : "false") : "null");
  if (auto* v = qobject_cast<QAbstractItemView*>(o); v && v->model()) {
    const QAbstractItemModel* m = v->model();
    // Long models are cut off at 1000 rows, so a dump with exactly 1000 may not hold the whole
    // list.
    const int rows = std::min(m->rowCount(), 1000);
    QStringList headings;
    for (int col = 0; col < m->columnCount(); ++col) headings << m->headerData(col, Qt::Horizontal).toString();
    if (qobject_cast<QTableView*>(v)) c.Raw("headings", JsonList(headings));
    std::string out = "[";
    for (int row = 0; row < rows; ++row) {
      QStringList cells;
      for (int col = 0; col < m->columnCount(); ++col) cells << m->index(row, col).data().toString();
      if (row) out += ",";
      // A table row becomes an array of its cells, hidden columns included, since the model is
      // read and not the view. A list row becomes the text of column 0 alone, or an empty text if
      // the model has no columns.
      out += qobject_cast<QTableView*>(v) ? JsonList(cells) : JsonText(cells.value(0));
    }
    c.Raw("rows", out + "]");
  }
  return c.Str();
}

// `text` typed into `w` one character after another. A printable ASCII
// character (and a tab) goes as its own key; any other character, one a
// French or German keyboard gives ("ç", "ü", "–"), goes as a key press that
// carries the character as its text and no key of its own.
void TypeText(QWidget* w, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if ((c >= 0x20 && c < 0x7F) || c == u'\t') {
      QTest::keyClick(w, static_cast<char>(c));
      continue;
    }
    // A character outside the basic plane is one pair of halves: one key.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    // The whole pair of halves goes in one event, because half a pair is not a character a text
    // box could insert.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
    // The loop adds the other step: a pair has length 2, so i moves 1 here and 1 in the loop, past
    // both halves.
    i += length - 1;
  }
}

// The text a key press carries, as a keyboard gives it: the character of a
// character key (a letter in lower case), the control character of Escape,
// Tab, Backtab, Backspace, Return and Enter, none for the other keys.
QString KeyText(Qt::Key key) {
  switch (key) {
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backtab: return QStringLiteral("\x0b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    default: break;
  }
  // In this range Qt's key codes equal the Latin-1 character codes, so the code can be used as the
  // character: Key_A is 0x41, "A", and comes out as "a". Function and arrow keys have codes far
  // above it and fall through to the null text.
  if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
    return QString(QChar(static_cast<char16_t>(key))).toLower();
  return {};
}

// NoModifier doubles as the answer for a word that is no modifier. Key depends on that to stop
// taking words off the end of its line.
Qt::KeyboardModifiers ModifiersOf(const QString& word) {
  if (word == QLatin1String("shift")) return Qt::ShiftModifier;
  if (word == QLatin1String("ctrl")) return Qt::ControlModifier;
  if (word == QLatin1String("alt")) return Qt::AltModifier;
  return Qt::NoModifier;
}

}  // namespace

// The whole text must be a number that fits an int. On failure `value` has been overwritten with
// 0, so callers must test the result and not rely on what they put in before.
bool ParseInt(const QString& text, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok;
}

bool ParseDouble(const QString& text, double& value) {
  bool ok = false;
  value = text.toDouble(&ok);
  return ok;
}

const Verb* Registry::FindVerb(const QString& name) const {
  const auto it = verbs_.find(name);
  return it == verbs_.end() ? nullptr : &it->second;
}

// Runs the next line inside any modal window that opens, as a user goes on
// working in it.
class Session::ModalWatch : public QObject {
 public:
  explicit ModalWatch(Session& session) : session_(session) {
    // One timeout runs at most one script line. Next arms the timer again itself, which keeps
    // lines from piling up while one is at work.
    stepper_.setSingleShot(true);
    stepper_.setInterval(0);
    QObject::connect(&stepper_, &QTimer::timeout, [this] { session_.Next(); });
    // Filtering on the application lets the watch see the Show event of windows it has no pointer
    // to, including those a window opens by itself.
    qApp->installEventFilter(this);
  }
  ~ModalWatch() override { qApp->removeEventFilter(this); }
  void Schedule() {
    // The delay is passed each time because Retry leaves the timer's interval at 5. A timer
    // already running is left alone, so this does not cut a Retry's wait short. A single-shot
    // timer is inactive by the time its timeout runs, so Next can schedule again from within it.
    if (!stepper_.isActive()) stepper_.start(0);
  }
  // A line that waits looks again a little later.
  void Retry() { stepper_.start(5); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->isModal()) {
        // Forgets the window picked with the `window` verb. Otherwise Target would go on returning
        // it and the next lines would miss the modal window that now blocks it.
        session_.chosen_ = nullptr;
        Schedule();
      }
    }
    // The event is only watched; returning true would swallow it and the window would not get its
    // Show.
    return false;
  }

 private:
  Session& session_;
  QTimer stepper_;
};

// Puts a queued message sink and a recording desktop into the workspace, so messages and desktop
// requests made through it become output lines. The callbacks hold `this`, so the session has to
// outlive any request made through them.
Session::Session(const Registry& registry, tools::ParsedArgs args, shell::Workspace& ws, shell::SettingsStore& store)
    : registry_(registry), args_(std::move(args)), ws_(ws), store_(store) {
  sink_ = std::make_shared<platform::QueuedMessageSink>();
  desktop_ = std::make_shared<platform::RecordingDesktop>();
  ws_.messages = sink_;
  ws_.desktop = desktop_;
  sink_->onEntry = [this](const platform::QueuedMessageSink::Entry& e) {
    JsonObject line;
    if (e.kind == QLatin1String("message")) {
      line.Integer("message", e.number);
      // The error number is written only when it is not zero, so its absence means a plain
      // message.
      if (e.error) line.Integer("error", e.error);
      line.Text("text", Str(e.text));
    } else if (e.kind == QLatin1String("dialog")) {
      line.Text("dialog", Str(e.text));  // the dialog's own name: PrinterDialog
    } else {
      line.Text("dialog", Str(e.kind));  // open, save, color, input
      line.Text("text", Str(e.text));
      // A file dialog's proposed folder and name.
      if (e.kind == QLatin1String("open") || e.kind == QLatin1String("save")) line.Text("proposed", Str(e.proposed));
    }
    line.Text("reply", Str(e.reply));
    Emit(line.Str());
  };
  desktop_->onRequest = [this](const platform::RecordingDesktop::Request& r) {
    JsonObject line;
    if (r.kind == QLatin1String("help")) {
      line.Integer("help", r.context);
    } else {
      // A document or a web address, either way opened: "open".
      line.Text("desktop", Str(r.kind == QLatin1String("file") ? QStringLiteral("open") : r.kind));
      line.Raw("args", JsonList(r.args));
    }
    Emit(line.Str());
  };
}

// Defaulted here and not in the class, because destroying `watch_` needs the full definition of
// ModalWatch, which only this source file has.
Session::~Session() = default;

// `printers` must not be null: its callback is set at once, before the system is handed to
// CurrentPrinter, so the first command is already reported.
void Session::SetPrinters(std::shared_ptr<platform::FakePrinterSystem> printers) {
  printers_ = std::move(printers);
  printers_->onCommand = [this](const platform::FakePrinterSystem::Command& c) {
    JsonObject line;
    line.Raw("print", c.pdf.isEmpty() ? "null" : JsonText(c.pdf));
    line.Text("printer", Str(c.device));
    line.Integer("jobs", c.jobs);
    line.Integer("pages", c.pages);
    Emit(line.Str());
  };
  ws_.printing.CurrentPrinter.SetSystem(printers_);
}

// Decides which window the verbs act on. A chosen window wins for as long as it is visible, then
// Qt's active modal window, then any visible modal window, and last the main window. The scan of
// the top-level windows covers a modal window that is showing while Qt names none as active.
// Callers have to allow for null if no main window is set.
QWidget* Session::Target() {
  if (chosen_ && chosen_->isVisible()) return chosen_;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) return w;
  return main_;
}

// The window itself is tried before its children, so a verb can name it as well as a control in
// it. Null means no window or no such name; the verbs turn that into an error line.
QWidget* Session::Widget(const QString& name) {
  QWidget* target = Target();
  if (!target) return nullptr;
  if (target->objectName() == name) return target;
  return target->findChild<QWidget*>(name);
}

QAction* Session::Action(const QString& name) {
  QWidget* target = Target();
  return target ? target->findChild<QAction*>(name) : nullptr;
}

// Flushed at each line so that a program reading the pipe sees the event at once, and so that the
// lines written so far survive if the process stops abruptly.
void Session::Emit(const std::string& json) { std::cout << json << '\n' << std::flush; }

// Reports and carries on: the script's next line still runs. The flag stays set, and Run turns it
// into exit status 1 at the end.
void Session::Fail(const QString& text) {
  failed_ = true;
  JsonObject line;
  line.Text("error", Str(text));
  Emit(line.Str());
}

// Describes the target window as one JSON object. With no names in `asked`, the pictures are the
// registry's defaults for that window. The text is returned, not printed, so an error raised on
// the way comes out on its own line before the dump.
std::string Session::Dump(const QStringList& asked) {
  QWidget* window = Target();
  const QStringList pictures =
      asked.isEmpty() && window ? registry_.DefaultPictures(window->objectName()) : asked;
  JsonObject dump;
  dump.Text("window", Str(window ? window->objectName() : QString()));
  dump.Text("title", Str(window ? window->windowTitle() : QString()));
  // Ordered maps sort the controls by name, which keeps two dumps of the same window comparable. A
  // name used twice leaves one entry, the last one met, and an action replaces a widget of the
  // same name.
  std::map<QString, std::string> controls;
  std::map<QString, QString> tooltips;
  if (window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      // Unnamed widgets could not be addressed by a script, and names starting with "qt_" belong
      // to Qt's internal parts.
      if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
      controls[name] = ControlJson(w);
      // A picture box is listed even with an empty tooltip, so a tip that has been cleared shows
      // up as empty and not as missing.
      if (qobject_cast<platform::PictureBox*>(w) || !w->toolTip().isEmpty()) tooltips[name] = w->toolTip();
    }
    for (QAction* a : window->findChildren<QAction*>()) {
      const QString name = a->objectName();
      if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) controls[name] = ControlJson(a);
    }
  }
  std::string controlsJson = "{";
  for (const auto& [name, json] : controls) {
    if (controlsJson.size() > 1) controlsJson += ",";
    controlsJson += JsonText(name) + ":" + json;
  }
  dump.Raw("controls", controlsJson + "}");
  JsonObject state;
  // Writers registered under "*" run for whichever window is the target, the others only for the
  // window they name. They all add to the same object, so their keys must not clash.
  if (window)
    for (const auto& [name, writer] : registry_.States())
      if (name == QLatin1String("*") || name == window->objectName()) writer(*this, *window, state);
  dump.Raw("state", state.Str());
  std::string picturesJson = "{";
  for (const QString& name : pictures) {
    auto* box = qobject_cast<platform::PictureBox*>(Widget(name));
    // A wrong picture name marks the run as failed but does not stop the dump; the other pictures
    // are still written.
    if (!box) {
      Fail(QStringLiteral("no picture ") + name);
      continue;
    }
    std::string ops = "[";
    for (const std::string& op : box->Recording()) {
      if (ops.size() > 1) ops += ",";
      ops += op;
    }
    // Pictures inside the picture (a page of thumbnails) follow it, each
    // operation naming the picture it was drawn on.
    for (auto* inner : box->findChildren<platform::PictureBox*>(Qt::FindDirectChildrenOnly)) {
      if (inner->isHidden()) continue;
      const std::string member = "\"picture\":" + JsonText(inner->objectName()) + ",";
      for (const std::string& op : inner->Recording()) {
        if (ops.size() > 1) ops += ",";
        // Puts the picture's name in front of the operation's own members by dropping its opening
        // brace: {"x":1} drawn on Page1 becomes {"picture":"Page1","x":1}. This needs each
        // recorded operation to be a JSON object with at least one member.
        ops += op.empty() ? op : "{" + member + op.substr(1);
      }
    }
    if (picturesJson.size() > 1) picturesJson += ",";
    picturesJson += JsonText(name) + ":" + ops + "]";
  }
  dump.Raw("pictures", picturesJson + "}");
  JsonObject tips;
  for (const auto& [name, tip] : tooltips) tips.Text(Str(name), Str(tip));
  dump.Raw("tooltips", tips.Str());
  return dump.Str();
}

// Runs the script to its end and returns the exit status. The callback for saved settings is
// attached only here, so settings saved while the program was starting up produce no lines.
int Session::Run(const QStringList& lines) {
  lines_ = lines;
  next_ = 0;
  store_.onSave = [this](const QString& section, const QString& key, const QString& value) {
    JsonObject line;
    line.Text("setting", Str(section + QLatin1Char('/') + key));
    line.Text("value", Str(value));
    Emit(line.Str());
  };
  watch_ = std::make_unique<ModalWatch>(*this);
  // Only arms the timer; the first line runs once the event loop below is turning.
  watch_->Schedule();
  const int status = QApplication::exec();
  // The watch goes before the leftover lines are counted, so no timeout can start one of them any
  // more.
  watch_.reset();
  // The program ended before the script did (a line closed its last
  // window): every line left is one that could not be done.
  for (; next_ < lines_.size(); ++next_) {
    // Blank lines and comments are passed over, as Execute would do, and do not count as failures.
    const QString line = lines_[next_].trimmed();
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
      Fail(QStringLiteral("not run, the program has ended: ") + line);
  }
  // One failed line is enough for status 1, whatever the event loop returned.
  return failed_ ? 1 : status;
}

namespace {

// Like Target, but without the chosen window and the main window, so null means that no modal
// window is up. Next records this for each line and InsideRun compares against it.
QWidget* TopModal() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) return w;
  return nullptr;
}

}  // namespace

// Tells whether the innermost unfinished line still holds the script up. If it opened a modal
// window, the top modal has changed and the event loop is one level deeper, so the answer is no
// and the next line may work in that window. If it merely lets events through, the modal is the
// same as at its start and the answer is yes. A new modal window whose own loop has not begun also
// counts as yes, because the loop level has not risen yet.
bool Session::InsideRun() const {
  if (running_.empty()) return false;
  const RunningLine& line = running_.back();
  return line.modal == TopModal() || QThread::currentThread()->loopLevel() <= line.loopLevel;
}

// Asks the busy tests registered for the target window's name. A window without one counts as
// idle, and so does having no window at all.
bool Session::TargetBusy() {
  QWidget* window = Target();
  if (!window) return false;
  for (const auto& [name, busy] : registry_.BusyWindows())
    if (name == window->objectName() && busy(*window)) return true;
  return false;
}

// Asks the registered passes whether this line may run although the program is busy. The line is
// only looked at; Next takes it off the script. Arguments are split at spaces here even for verbs
// that take the rest of the line as one text.
bool Session::Passes(const QString& rawLine) {
  const QString line = rawLine.trimmed();
  const qsizetype space = line.indexOf(QLatin1Char(' '));
  const QString verb = space < 0 ? line : line.left(space);
  const QStringList args = space < 0 ? QStringList() : line.mid(space + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const Registry::Pass& pass : registry_.Passes())
    if (pass(*this, verb, args)) return true;
  return false;
}

void Session::Next() {
  // The line before still runs (it yields to the event loop), or the window
  // has yet to finish the drawing it queued: the next one waits for it,
  // unless a user could act meanwhile.
  if ((InsideRun() || TargetBusy()) && (next_ >= lines_.size() || !Passes(lines_[next_]))) {
    // Nothing has been taken from the script yet, so the same line is looked at again on the next
    // timeout.
    watch_->Retry();
    return;
  }
  if (next_ >= lines_.size()) {
    // The end: the windows close quietly.
    store_.onSave = nullptr;
    const int status = failed_ ? 1 : 0;
    // The windows are closed first, then exit ends the event loops still running, those of open
    // modal windows included, so that Run gets control back.
    QApplication::closeAllWindows();
    QApplication::exit(status);
    return;
  }
  // The position moves on before the line runs. If the line opens a modal window, Next is called
  // again from inside Execute and must find the following line, not this one.
  const QString line = lines_[next_++];
  // Records the state before the line starts, for InsideRun to compare with. Lines nested in modal
  // windows stack up, and the last entry is the innermost one.
  running_.push_back({TopModal(), QThread::currentThread()->loopLevel()});
  // Armed before the line runs, because Execute may not return until a modal window closes, and
  // the lines that close it have to come from this timer.
  watch_->Schedule();
  Execute(line);
  running_.pop_back();
  // The timeout set above may have been used up inside Execute, so the next line needs a new one.
  // If it is still pending, this does nothing.
  watch_->Schedule();
}

// Splits a line into verb and arguments, checks their number and runs the verb. Bad lines and
// exceptions derived from std::exception end in Fail, so one broken line does not end the script.
void Session::Execute(const QString& rawLine) {
  const QString line = rawLine.trimmed();
  if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) return;
  const qsizetype space = line.indexOf(QLatin1Char(' '));
  const QString name = space < 0 ? line : line.left(space);
  const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
  const Verb* verb = registry_.FindVerb(name);
  if (!verb) {
    Fail(QStringLiteral("unknown verb ") + name);
    return;
  }
  QStringList args;
  if (verb->restOfLine) {
    // The leading arguments are cut at single spaces and the last takes all that remains. With
    // minArgs 2, `type Name two words` gives "Name" and "two words". Missing arguments are filled
    // with null strings: `type Name` still gives two, and Cell uses the null to tell that no text
    // was given.
    QString remaining = rest;
    for (int k = 0; k + 1 < verb->minArgs; ++k) {
      const qsizetype cut = remaining.indexOf(QLatin1Char(' '));
      args << (cut < 0 ? remaining : remaining.left(cut));
      remaining = cut < 0 ? QString() : remaining.mid(cut + 1);
    }
    args << remaining;
  } else {
    args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  if (args.size() < verb->minArgs || (verb->restOfLine && args.size() < verb->minArgs)) {
    Fail(QStringLiteral("usage: ") + verb->usage);
    return;
  }
  try {
    verb->run(*this, args);
  } catch (const std::exception& e) {
    Fail(name + QStringLiteral(": ") + QString::fromStdString(e.what()));
  }
}

// ---- The verbs every window understands ----

namespace {

void Click(Session& s, const QStringList& a) {
  // An action is triggered only when no widget has the same name; otherwise the widget is clicked.
  if (QAction* action = s.Action(a[0]); action && !s.Widget(a[0])) {
    if (!action->isEnabled()) return s.Fail(a[0] + QStringLiteral(" is disabled"));
    action->trigger();
    return;
  }
  QWidget* w = s.Widget(a[0]);
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  if (!w->isEnabled()) return s.Fail(a[0] + QStringLiteral(" is disabled"));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // click() acts on the button directly, so it works even if the button is covered or scrolled
    // out of sight. Other widgets get a real mouse click at their centre.
    b->click();
    return;
  }
  QTest::mouseClick(w, Qt::LeftButton);
}

// Turns a script's row into a model index. In a table with a heading row 1 is model row 0, and row
// 0 becomes -1, which gives an invalid index that the callers report as no such row.
QModelIndex RowIndex(QAbstractItemView* view, int row) {
  const int r = row - (CountsFromOne(view) ? 1 : 0);
  // Keeps the current column if there is one. Otherwise a table with several columns uses column 1
  // and anything else column 0.
  const int column = view->currentIndex().isValid() ? view->currentIndex().column()
                     : qobject_cast<QTableView*>(view) && view->model()->columnCount() > 1 ? 1
                                                                                            : 0;
  return view->model()->index(r, column);
}

void DblClick(Session& s, const QStringList& a) {
  QWidget* w = s.Widget(a[0]);
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    QModelIndex index = view->currentIndex();
    if (a.size() > 1) {
      int row = 0;
      if (!ParseInt(a[1], row)) return s.Fail(QStringLiteral("not a row: ") + a[1]);
      index = RowIndex(view, row);
    }
    if (!index.isValid()) return s.Fail(QStringLiteral("no such row in ") + a[0]);
    view->setCurrentIndex(index);
    // The item must be scrolled into view first, since the clicks below go to a point in the
    // viewport.
    view->scrollTo(index);
    // A double-click is a click and then the second press: an item view
    // takes the double-click only on the item its press chose.
    const QPoint centre = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    return;
  }
  QTest::mouseDClick(w, Qt::LeftButton);
}

// Replaces a control's content by key presses, so validators and key handlers run as they would
// for a user. The control is not left afterwards; `leave` does that.
void Type(Session& s, const QStringList& a) {
  QWidget* w = s.Widget(a[0]);
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  // An editable combo box and a spin box take their keys in an inner line edit. A combo box
  // without one gets the keys itself.
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) w = combo->lineEdit();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) w = spin->findChild<QLineEdit*>();
  if (!w) return s.Fail(a[0] + QStringLiteral(" takes no typing"));
  w->setFocus(Qt::MouseFocusReason);
  // Selecting everything makes the first key replace the old content; with an empty text, the
  // Delete key below clears it.
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  if (auto* edit = qobject_cast<QTextEdit*>(w)) edit->selectAll();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->selectAll();
  if (a[1].isEmpty())
    QTest::keyClick(w, Qt::Key_Delete);
  else
    TypeText(w, a[1]);
}

void Leave(Session& s, const QStringList& a) {
  QWidget* w = s.Widget(a[0]);
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  if (auto* box = qobject_cast<platform::ValidatedBox*>(w)) {
    box->Leave();
    return;
  }
  // Only the event is sent, so handlers for losing the focus run while Qt's idea of the focused
  // widget stays as it was.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
}

void Check(Session& s, const QStringList& a) {
  const bool want = a[1] == QLatin1String("1");
  if (QAction* action = s.Action(a[0]); action && !s.Widget(a[0])) {
    // trigger() flips a checkable action, so it is called only when the state differs from the one
    // wanted.
    if (action->isChecked() != want) action->trigger();
    return;
  }
  auto* b = s.WidgetAs<QAbstractButton>(a[0]);
  if (!b) return s.Fail(QStringLiteral("no check box or option button ") + a[0]);
  if (!b->isEnabled()) return s.Fail(a[0] + QStringLiteral(" is disabled"));
  if (b->isChecked() == want) return;
  // Clicking an option button that is already on leaves it on, so the request is refused instead
  // of appearing to work.
  if (!want && b->autoExclusive()) return s.Fail(QStringLiteral("an option button is cleared by choosing another"));
  b->click();
}

void Select(Session& s, const QStringList& a) {
  QWidget* w = s.Widget(a[0]);
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  int row = 0;
  if (!ParseInt(a[1], row)) return s.Fail(QStringLiteral("not a row: ") + a[1]);
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    const QModelIndex index = RowIndex(view, row);
    if (!index.isValid()) return s.Fail(QStringLiteral("no such row in ") + a[0]);
    view->setCurrentIndex(index);
    if (auto* table = qobject_cast<QTableView*>(view)) table->selectRow(index.row());
    view->scrollTo(index);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (row < 0 || row >= combo->count()) return s.Fail(QStringLiteral("no such item in ") + a[0]);
    combo->setCurrentIndex(row);
    // Setting the index in code does not emit activated, which Qt reserves for a user's choice. It
    // is emitted here so that handlers tied to it run.
    emit combo->activated(row);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    tabs->setCurrentIndex(row);
  } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
    bar->setCurrentIndex(row);
  } else {
    s.Fail(a[0] + QStringLiteral(" has no rows"));
  }
}

void Scroll(Session& s, const QStringList& a) {
  QWidget* w = s.Widget(a[0]);
  int value = 0;
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  if (!ParseInt(a[1], value)) return s.Fail(QStringLiteral("not a value: ") + a[1]);
  if (auto* bar = qobject_cast<platform::VbScrollBar*>(w)) {
    bar->ScrollTo(value);
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    slider->setValue(value);
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setValue(value);
  } else {
    s.Fail(a[0] + QStringLiteral(" does not scroll"));
  }
}

void Key(Session& s, const QStringList& a) {
  QStringList words = a;
  QWidget* w = nullptr;
  // The first word is a control's name only if another word follows and the window has such a
  // control. `key Tab` therefore goes to the focused control.
  if (words.size() >= 2 && s.Widget(words[0])) w = s.Widget(words.takeFirst());
  if (!w) {
    // The active window takes the key: the control with the focus in it, or
    // the window. Right after a modal window opens the focus may still be in
    // the window underneath.
    QWidget* window = s.Target();
    w = QApplication::focusWidget();
    // Focus in another window is not used. The key then goes to the control the target window
    // would focus, or to the window itself.
    if (window && (!w || w->window() != window)) w = window->focusWidget() ? window->focusWidget() : window;
  }
  if (!w) return s.Fail(QStringLiteral("no window takes the key"));
  Qt::KeyboardModifiers modifiers;
  while (words.size() > 1 && ModifiersOf(words.last()) != Qt::NoModifier) modifiers |= ModifiersOf(words.takeLast());
  const QKeySequence sequence = QKeySequence::fromString(words.value(0));
  // After the name and the modifiers are taken off, exactly one word must remain, and Qt must know
  // it as a key.
  if (words.size() != 1 || sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
    return s.Fail(QStringLiteral("not a key: ") + a.join(' '));
  const QKeyCombination key = sequence[0];
  // Modifiers may come as words after the key or within its name, so `S ctrl` and `Ctrl+S` send
  // the same combination.
  QTest::sendKeyEvent(QTest::Click, w, key.key(), KeyText(key.key()), modifiers | key.keyboardModifiers());
}

void Mouse(Session& s, const QStringList& a) {
  // Kept between calls, so a drag can be written as separate down, move and up lines and the moves
  // carry the pressed button.
  static Qt::MouseButtons held;
  QWidget* w = s.Widget(a[0]);
  if (!w) return s.Fail(QStringLiteral("no control ") + a[0]);
  double x = 0, y = 0;
  if (a.size() < 4 || !ParseDouble(a[2], x) || !ParseDouble(a[3], y)) return s.Fail(QStringLiteral("usage: mouse NAME down|move|up X Y [left|right]"));
  const Qt::MouseButton button = a.value(4) == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
  QPointF pixel(x, y);
  // A picture box takes X and Y in its own scale; other widgets take pixels.
  if (auto* box = qobject_cast<platform::PictureBox*>(w)) pixel = box->ToPixel(x, y);
  const QPointF global = w->mapToGlobal(pixel);
  if (a[1] == QLatin1String("down")) {
    held |= button;
    QMouseEvent e(QEvent::MouseButtonPress, pixel, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  } else if (a[1] == QLatin1String("up")) {
    // Qt's release event lists the buttons still down after it, so the button is removed before
    // the event is built. A press, in contrast, includes its own button.
    held &= ~Qt::MouseButtons(button);
    QMouseEvent e(QEvent::MouseButtonRelease, pixel, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  } else if (a[1] == QLatin1String("move")) {
    QMouseEvent e(QEvent::MouseMove, pixel, global, Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  } else {
    s.Fail(QStringLiteral("usage: mouse NAME down|move|up X Y [left|right]"));
  }
}

void Menu(Session& s, const QStringList& a) {
  QAction* action = s.Action(a[0]);
  if (!action) return s.Fail(QStringLiteral("no menu ") + a[0]);
  // Unlike Click, this also refuses an item that is hidden, as a user could not choose it.
  if (!action->isEnabled() || !action->isVisible()) return s.Fail(a[0] + QStringLiteral(" is disabled"));
  action->trigger();
}

void Resize(Session& s, const QStringList& a) {
  int width = 0, height = 0;
  if (!ParseInt(a[0], width) || !ParseInt(a[1], height)) return s.Fail(QStringLiteral("usage: resize W H"));
  QWidget* window = s.Target();
  window->resize(width, height);
  // Delivers the waiting layout requests now, so the picture boxes have their new sizes when
  // SettleResize is called on them.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (auto* box : window->findChildren<platform::PictureBox*>()) box->SettleResize();
}

// Queues the answer for a message or dialog that comes later, so the line has to stand before the
// one that raises it. The plain words must match exactly, in lower case.
void Reply(Session& s, const QStringList& a) {
  static const QStringList plain = {"ok", "yes", "no", "cancel", "retry", "abort", "ignore"};
  const QString& r = a[0];
  if (!plain.contains(r) && !r.startsWith(QLatin1String("save:")) && !r.startsWith(QLatin1String("open:")) &&
      !r.startsWith(QLatin1String("text:")))
    return s.Fail(QStringLiteral("not a reply: ") + r);
  s.Messages().Queue(r);
}

// A user's click on cell (ROW, COLUMN) of a grid, then TEXT typed into the
// cell and the cell left ("" types nothing: the cell is emptied). Rows count
// as `select` counts them; columns are the model's, hidden ones included.
void Cell(Session& s, const QStringList& a) {
  auto* view = qobject_cast<QAbstractItemView*>(s.Widget(a[0]));
  if (!view) return s.Fail(QStringLiteral("no grid ") + a[0]);
  int row = 0, column = 0;
  if (!ParseInt(a[1], row) || !ParseInt(a[2], column)) return s.Fail(QStringLiteral("usage: cell NAME ROW COLUMN [TEXT]"));
  const QModelIndex index = view->model()->index(row - (CountsFromOne(view) ? 1 : 0), column);
  if (!index.isValid()) return s.Fail(QStringLiteral("no such cell in ") + a[0]);
  view->scrollTo(index);
  const bool typing = a.size() >= 4 && !a[3].isNull();
  // A click on a cell already selected would only start the view's delayed
  // editing, which refuses the editor asked for below: when text follows,
  // the click chooses the cell and the editor opens at once.
  const QAbstractItemView::EditTriggers triggers = view->editTriggers();
  if (typing) view->setEditTriggers(triggers & ~QAbstractItemView::SelectedClicked);
  const QRect cell = view->visualRect(index);
  if (cell.isValid() && view->viewport()->rect().intersects(cell))
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  else
    view->setCurrentIndex(index);  // a hidden column: no click reaches it
  // Restored before the editor is opened or the function returns, so the grid keeps its own
  // triggers.
  view->setEditTriggers(triggers);
  if (!typing) return;
  // Two quote marks stand for an empty text, since a missing one means a click only.
  const QString text = a[3] == QLatin1String("\"\"") ? QString() : a[3];
  view->setCurrentIndex(index);
  view->edit(index);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
    if (!e->isHidden()) editor = e;
  if (!editor) return s.Fail(QStringLiteral("the cell takes no typing"));
  editor->selectAll();
  if (text.isEmpty())
    QTest::keyClick(editor, Qt::Key_Delete);
  else
    TypeText(editor, text);
  QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
  // The commit has to come before the close: the view reads the editor's text into the model on
  // the first signal and discards the editor on the second.
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The close box of the window verbs act on.
void Close(Session& s, const QStringList&) {
  QWidget* window = s.Target();
  if (!window) return s.Fail(QStringLiteral("no window to close"));
  // The window may turn the close down in its close event; it then stays open and no error is
  // reported.
  window->close();
}

void Window(Session& s, const QStringList& a) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == a[0] && w->isVisible()) {
      s.ChooseWindow(w);
      return;
    }
  s.Fail(QStringLiteral("no window ") + a[0]);
}

}  // namespace

// The last two fields say whether the final argument takes the rest of the line and how many
// arguments are needed. Verbs whose last argument may contain spaces, such as a text or a path,
// set the first of them.
void RegisterCommonVerbs(Registry& r) {
  r.AddVerb({"window", "window NAME", Window, false, 1});
  r.AddVerb({"click", "click NAME", Click, false, 1});
  r.AddVerb({"dblclick", "dblclick NAME [ROW]", DblClick, false, 1});
  r.AddVerb({"type", "type NAME TEXT", Type, true, 2});
  r.AddVerb({"leave", "leave NAME", Leave, false, 1});
  r.AddVerb({"check", "check NAME 0|1", Check, false, 2});
  r.AddVerb({"select", "select NAME ROW", Select, false, 2});
  // The count is 4 although TEXT is optional: Execute fills the missing one with a null string,
  // and Cell then only clicks.
  r.AddVerb({"cell", "cell NAME ROW COLUMN [TEXT]", Cell, true, 4});
  // A grid cell typed into and left, so the grid's cell rules run.
  r.AddVerb({"edit", "edit NAME ROW COL TEXT", Cell, true, 4});
  r.AddVerb({"scroll", "scroll NAME VALUE", Scroll, false, 2});
  r.AddVerb({"key", "key [NAME] KEY [shift|ctrl]", Key, false, 1});
  r.AddVerb({"mouse", "mouse NAME down|move|up X Y [left|right]", Mouse, false, 4});
  r.AddVerb({"menu", "menu NAME", Menu, false, 1});
  r.AddVerb({"resize", "resize W H", Resize, false, 2});
  r.AddVerb({"close", "close", Close, false, 0});
  r.AddVerb({"reply", "reply ok|yes|no|cancel|save:PATH|open:PATH|text:TEXT", Reply, true, 1});
  r.AddVerb({"dump", "dump [PICTURE...]", [](Session& s, const QStringList& a) { s.Emit(s.Dump(a)); }});
}

}  // namespace quorvane::drive
