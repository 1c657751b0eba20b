#pragma once
// The program's start: the splash window Form1 and the start-up sequence
// that fixes branding and language, refuses a second copy, reads the
// settings, holds the splash and creates the missing databases.

#include <QDialog>
#include <QLockFile>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QLabel;

namespace quorvane::shell {

// The splash window.
class Form1 : public QDialog {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);
  QLabel* Label1;
  QLabel* Label2;
  QLabel* lblPlatform;
  QLabel* lblWarning;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label8;
  QLabel* Picture1;
};

// What the sequence needs from its surroundings; tests shorten the hold. Its
// boxes go to the workspace's message sink.
struct StartupEnvironment {
  QString lockPath;       // the single-instance lock file
  QString programFolder;  // where the databases live
  std::chrono::milliseconds hold{3000};
};

class StartupSequence {
 public:
  enum class Outcome { Refused, Ready };

  StartupSequence(Workspace& ws, SettingsStore& store, StartupEnvironment env);
  ~StartupSequence();

  // Brand, help file, language, the single-instance check, the splash's
  // captions and the rest of the settings. Refused: another copy runs; the
  // message has been shown and nothing was written.
  Outcome Form_Load();
  // Shows the splash, holds it, removes a leftover update backup and
  // creates the missing databases; the splash is closed afterwards.
  void Form_Activate();

  Form1& Splash() { return *splash_; }
  // The answer of the last Yes/No question: 6 Yes, 7 No, 0 none.
  int MsgAnswer() const { return msgAnswer_; }

 private:
  Workspace& ws_;
  SettingsStore& store_;
  StartupEnvironment env_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<Form1> splash_;
  int msgAnswer_ = 0;
  // A box with a warning icon: a database could not be written.
  void Warn(const QString& text, int number = 0) const;
};

// A settings file that cannot be written is told once, in a warning box
// on the active window that names the file and the cause (texts 4430 to
// 4432). The start-up sequence sets it up as soon as the language is known.
void ReportSettingsWriteFailure(Workspace& ws, SettingsStore& store);

// The version line: text 1872, ": " and major.minor.revision.
QString VersionLine(const Workspace& ws);

// A file of `folder` whose name matches `name` in any letter case, or the
// path `folder`/`name` when none exists.
QString FileInFolder(const QString& folder, const QString& name);

}  // namespace quorvane::shell
