#pragma once
// The printout of the main window's file review list: the files marked "X"
// in the list grid, a header on every page, on the current printer in a
// coordinate system of its own, (0, 0) to (100, 60). It runs inside the
// print-command protocol (after the printer dialog) and has no error
// handling of its own.

#include <QString>
#include <functional>

#include "platform/printer/PrinterChoice.h"

class QAbstractItemModel;

namespace quorvane::printing {

// The list grid as the printout reads it: row 0 holds the column headings,
// every further row one listed file; column 0 is "X" for a marked file.
class FileListGrid {
 public:
  virtual ~FileListGrid() = default;
  virtual int Rows() const = 0;
  virtual QString Cell(int row, int column) const = 0;
};

// A grid over a table model: row 0 is the model's horizontal headings, row
// r the model's row r - 1.
class ModelGrid final : public FileListGrid {
 public:
  explicit ModelGrid(const QAbstractItemModel& model) : model_(model) {}
  int Rows() const override;
  QString Cell(int row, int column) const override;

 private:
  const QAbstractItemModel& model_;
};

struct FileListSource {
  const FileListGrid& grid;
  bool eventFiles;  // an event-file list ("*.dt?"): portrait; otherwise bar graphs, landscape
  QString folder;   // the listed folder
};

// Applies the printer dialog, prints the list as one document of one copy
// and ends it. `paintLogo` paints the report logo on the state's
// OutputDevice in page twips (nothing when empty); the printout gives it the
// printer in the page's own orientation.
void PrintFileList(platform::PrintEnvironment& env, const FileListSource& list, const std::function<void()>& paintLogo);

// The printout's texts.
enum FileListText : int { kTextPage = 4215, kTextFilesInList = 4331 };

}  // namespace quorvane::printing
