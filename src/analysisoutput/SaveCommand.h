#pragma once
// The analysis window's Save command: the save dialog in the folder of the
// listed files with the mode's proposal and filter, the writer of the mode,
// and the offer to view the file afterwards.

#include <QString>
#include <string>

#include "analysisoutput/OutputInputs.h"
#include "analysisoutput/TextDataFiles.h"

class QWidget;

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::analysisoutput {

class SaveCommand {
 public:
  // Whether Save does anything in this mode: the mode has a Save entry and
  // its writer exists.
  bool Enabled(int processType) const;

  // Runs the command for inputs.ProcessType. Nothing happens in a mode
  // without a writer. Cancel in the dialog writes nothing and says nothing.
  // When the writer's extension turns the chosen name into another file
  // that exists already, the user is asked again before it is replaced. A
  // refused or failed write shows its reason and leaves any previous file
  // as it was. Afterwards the user may view the file (the question carries
  // text number 1626).
  void Run(shell::Workspace& ws, OutputInputs inputs, QWidget* owner = nullptr);

  // The path the last save wrote, with its extension.
  const QString& FileName() const { return fileName_; }

 private:
  QString fileName_;
};

// The filter of the save dialog in the desktop's form, "Curves (*.pvf)",
// from the classic "Curves (*.pvf)|*.pvf".
QString DialogFilter(const std::string& classicFilter);

}  // namespace quorvane::analysisoutput
