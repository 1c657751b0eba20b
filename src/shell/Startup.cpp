/*
 * Brings the program up in two steps that share one StartupSequence. Form_Load reads the settings
 * that decide the language, takes the instance lock, builds the splash with its captions and reads
 * the remaining settings. Form_Activate then shows the splash, holds it and fills the program
 * folder with the databases it lacks. The second step uses the splash the first one built, so it
 * may run only after Form_Load returned Ready. The lock is a member too, so it stays held until
 * the sequence object is destroyed.
 */
#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <QThread>

#include "shell/AboutProgram.h"
#include "shell/Databases.h"
#include "shell/ScreenForms.h"

namespace quorvane::shell {
namespace {

enum StartupText : int {
  kTextPlatform = 1871,
  kTextVersion = 1872,
  kTextWarning = 1874,
  kTextAlreadyInUse = 1876,
  kTextHeadingsFailed = 1877,
  kTextConvertHeadings = 1878,
};

// The parent owns the label through Qt's object tree, so callers keep a bare pointer and must not
// delete it.
QLabel* AddLabel(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  layout->addWidget(label);
  return label;
}

}  // namespace

Form1::Form1(QWidget* parent) : QDialog(parent, Qt::SplashScreen) {
  setObjectName("Form1");
  auto* layout = new QVBoxLayout(this);
  Picture1 = AddLabel(this, layout, "Picture1");
  Picture1->setAlignment(Qt::AlignCenter);
  Picture1->setPixmap(QIcon(QStringLiteral(":/pictures/splash.svg")).pixmap(QSize(480, 160)));
  Label1 = AddLabel(this, layout, "Label1");
  QFont title = Label1->font();
  title.setPointSize(title.pointSize() * 2);
  title.setBold(true);
  Label1->setFont(title);
  Label2 = AddLabel(this, layout, "Label2");
  lblPlatform = AddLabel(this, layout, "lblPlatform");
  Label3 = AddLabel(this, layout, "Label3", QStringLiteral("Quorvane Instruments"));
  Label4 = AddLabel(this, layout, "Label4", QStringLiteral("Vibration monitoring software"));
  Label5 = AddLabel(this, layout, "Label5");
  Label6 = AddLabel(this, layout, "Label6");
  Label8 = AddLabel(this, layout, "Label8");
  lblWarning = AddLabel(this, layout, "lblWarning");
  setMinimumWidth(480);
}

QString VersionLine(const Workspace& ws) {
  return ws.Text(kTextVersion) + QStringLiteral(": ") + ProgramVersion();
}

QString FileInFolder(const QString& folder, const QString& name) {
  const QDir dir(folder);
  // Hidden files are listed as well, so a hidden database counts as present and is not created
  // over. On a file system that tells letter case apart, "vfcurves.mdb" is still found for
  // "VFCurves.mdb".
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  // Callers test this path with QFile::exists and then use it as the place to create the file.
  return dir.filePath(name);
}

// The handlers stay in the store after this returns and hold `ws` by reference, so the workspace
// must outlive them. The two helpers are captured by copy because they are locals here.
void ReportSettingsWriteFailure(Workspace& ws, SettingsStore& store) {
  // On the window where the setting was changed.
  const auto tell = [&ws](const SettingsWriteMessage& m) {
    // A modal dialog comes first, since a box owned by a window behind it could be covered. With
    // neither window the owner is null.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    ws.Messages().Inform(m.text, m.number, owner, platform::MessageIcon::Warning);
  };
  // The text is looked up when a failure is told, so it follows the language set at that moment.
  const auto text = [&ws](int number) { return ws.Text(number); };
  store.onWriteFailed = [tell, text](const SettingsWriteFailure& failure) {
    tell(SettingsWriteFailureMessage(failure, text));
  };
  store.onDamaged = [tell, text](const SettingsDamage& damage) { tell(SettingsDamageMessage(damage, text)); };
}

// The workspace and the store are held by reference and must outlive the sequence; the environment
// is its own copy.
StartupSequence::StartupSequence(Workspace& ws, SettingsStore& store, StartupEnvironment env)
    : ws_(ws), store_(store), env_(std::move(env)) {}

StartupSequence::~StartupSequence() = default;

StartupSequence::Outcome StartupSequence::Form_Load() {
  ws_.Brand = QStringLiteral("Karvel");
  ws_.HelpFile = QStringLiteral("Quorvane2003");
  ws_.ProgramFolder = env_.programFolder;
  auto& comments = ws_.UserHeadings;
  // Only the range 1 to 4 is read here, because the next line needs the language before any
  // message can be worded. The range 5 to 91 follows once the lock is held.
  LoadProgramSettings(store_, ws_.settings, comments, env_.programFolder, 1, 4);
  ws_.strings.SetLanguageOffset(LanguageOffsetOf(LanguageFromCode(ws_.settings.Startup.Language)));
  ReportSettingsWriteFailure(ws_, store_);
  // Damage recorded during the load above came before the handler was installed, so it is told
  // here by hand. No splash exists yet, hence the null owner.
  if (store_.Damage()) {
    const SettingsWriteMessage m =
        SettingsDamageMessage(*store_.Damage(), [this](int number) { return ws_.Text(number); });
    ws_.Messages().Inform(m.text, m.number, nullptr, platform::MessageIcon::Warning);
  }

  lock_ = std::make_unique<QLockFile>(env_.lockPath);
  // Zero means a lock is never taken for stale because of its age, so a copy that has been running
  // for days keeps its claim.
  lock_->setStaleLockTime(0);
  // A timeout of 0 makes the attempt return at once instead of waiting for the other copy to end.
  if (!lock_->tryLock(0)) {
    lock_.reset();
    ws_.Inform(kTextAlreadyInUse);
    // The splash is still null on this path, so neither Splash() nor Form_Activate may be used
    // afterwards.
    return Outcome::Refused;
  }

  ws_.events.Current.AcousticDivisor = 1;
  splash_ = std::make_unique<Form1>();
  splash_->setWindowTitle(QStringLiteral("Quorvane 2003"));
  SetBrandIcon(*splash_, ws_.Brand);
  splash_->Label1->setText(QStringLiteral("Quorvane 2003"));
  splash_->Label2->setText(VersionLine(ws_));
  splash_->lblPlatform->setText(ws_.Text(kTextPlatform));
  splash_->lblWarning->setText(ws_.Text(kTextWarning));
  LoadProgramSettings(store_, ws_.settings, comments, env_.programFolder, 5, 91);
  return Outcome::Ready;
}

void StartupSequence::Warn(const QString& text, int number) const {
  ws_.Messages().Inform(text, number, splash_.get(), platform::MessageIcon::Warning);
}

void StartupSequence::Form_Activate() {
  splash_->show();
  QApplication::processEvents();
  // Hold the splash; it is painted but takes no input meanwhile.
  QElapsedTimer clock;
  clock.start();
  // With the default hold of 3000 the loop ends at the first test that reads 3001 ms or more.
  // Excluded input events stay queued and are delivered later, and the short sleep keeps the wait
  // from using a whole processor core.
  while (clock.elapsed() <= env_.hold.count()) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    QThread::msleep(10);
  }

  const QString& folder = env_.programFolder;
  // The folder must exist before the databases below are created in it.
  QDir().mkpath(folder);
  const QString backup = FileInFolder(folder, "Temp.exe");
  if (QFile::exists(backup)) QFile::remove(backup);

  const QString criteria = FileInFolder(folder, "VFCurves.mdb");
  // An existing file is left as it is. A failed creation is only warned about, and the sequence
  // goes on to the next database.
  if (!QFile::exists(criteria)) {
    DatabaseResult r = Create_VFCurvesDatabase(criteria);
    if (!r.ok) Warn(r.error);
  }

  const QString headings = FileInFolder(folder, "Headings.mdb");
  // An older Auto.mdb can become Headings.mdb by renaming, which keeps its contents. The question
  // is asked only while Headings.mdb is absent, so once that file exists a later start does not
  // ask again.
  if (!QFile::exists(headings)) {
    const QString older = FileInFolder(folder, "Auto.mdb");
    bool adopted = false;
    if (QFile::exists(older)) {
      const bool yes = ws_.Messages().AskYesNo(ws_.Text(kTextConvertHeadings), kTextConvertHeadings, splash_.get());
      msgAnswer_ = yes ? 6 : 7;
      if (yes) {
        adopted = QFile::rename(older, QDir(folder).filePath("Headings.mdb"));
        if (!adopted)
          ws_.Messages().Inform(QStringLiteral("The file %1 could not be renamed.").arg(older), 0, splash_.get());
      }
    }
    // Reached with no older file, after a No, or after a failed rename; in the last two cases
    // Auto.mdb stays beside the new database.
    if (!adopted) {
      DatabaseResult r = Create_Headings(QDir(folder).filePath("Headings.mdb"));
      if (!r.ok) Warn(r.error + "\n\n" + ws_.Text(kTextHeadingsFailed), kTextHeadingsFailed);
    }
  }

  const QString addressBook = FileInFolder(folder, "AutoCall.mdb");
  if (!QFile::exists(addressBook)) {
    DatabaseResult r = Create_AutoCallDatabase(addressBook);
    if (!r.ok) Warn(r.error + "\n\nError Creating Auto Call Database.");
  }
  // Closing only hides the window; the sequence still owns it, so Splash() remains valid.
  splash_->close();
}

}  // namespace quorvane::shell
