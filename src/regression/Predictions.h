#pragma once
// "Regression Predictions": the modal window of the regression graph
// window's Predictions button (on once that window has drawn a graph, so
// the fit of GraphKind is the one of the database it shows). From the X
// range of its three boxes and that fit it calculates the predictions
// table, which its grid shows, and prints, previews or exports the
// predictions report of that table, stating the range it was calculated
// over whatever the boxes hold since. While it
// is open the report catalog's PrintPredictions, Predictions'
// Command_Print_Click and DataRowCount are this window's (the preview pages
// through its table). It covers the screen above the main window's status
// bar; Print, Preview and Word stay off until a calculation has succeeded.

#include <QDialog>
#include <array>
#include <functional>

#include "regression/PredictionsTable.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::regression {

class Predictions : public QDialog {
  Q_OBJECT

 public:
  Predictions(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~Predictions() override;

  std::function<void(int context)> help;  // F1; tests replace it

  void Command_Calculate_Click();
  void Command_Print_Click();
  void Command_Preview_Click();
  void Command_Word_Click();

  const PredictionsTable& Table() const { return table_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class GridModel;
  void BuildControls();
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  QString T(int n) const;

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  PredictionsTable table_;
  GridModel* model_ = nullptr;
  QSize design_;  // the designed inside, in pixels
  std::function<void(int32_t&)> previousPage_;
  std::function<void()> previousPrint_;
  std::function<int()> previousCount_;

  QPushButton *Command_Calculate = nullptr, *Command_Print = nullptr, *Command_Preview = nullptr,
              *Command_Word = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
  QTableView* MSFlexGrid1 = nullptr;
};

// Registers the window among the tool windows ("Predictions"), which makes
// the regression graph window's Predictions button available.
void RegisterPredictions(shell::Workspace& ws, shell::SettingsStore& store);

}  // namespace quorvane::regression
