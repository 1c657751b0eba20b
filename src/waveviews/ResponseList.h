#pragma once
// The response value list: the pseudo response velocity spectra of the
// loaded event as a table, one row per whole hertz of the band ResponseLowFreq
// to ResponseHighFreq and one column per seismic channel, each value in in/s
// and mm/s; shown modally by the List button of the response spectra view
// and printed as paged report pages.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "common/DateForms.h"
#include "platform/printer/PrintCommand.h"

class QPushButton;
class QTableWidget;

namespace quorvane::platform {
class OutputDevice;
}
namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::waveviews {

enum ResponseListText : int {
  kTextResponseSpectraValues = 500,
  kTextListEvent = 503,
  kTextListDate = 504,
  kTextListTime = 505,
  kTextListSerialNumber = 506,
  kTextFrequencyLimits = 507,
  kTextListDamping = 508,
  kTextListFrequency = 509,
  kTextListRadial = 510,
  kTextListVertical = 511,
  kTextListTransverse = 512,
  kTextListResponse = 513,
  kTextListPage = 1927,
  kTextPrint = 1204,
  kHelpResponseList = 1930,
};

// A value cell: "0.45in/s - 11.43mm/s".
QString ResponseValueCell(float inches);

// The frequencies listed: ResponseLowFreq to ResponseHighFreq, within the
// frequencies the response spectra hold (none when the result holds none).
struct ListedBand {
  int low = 0;
  int high = -1;
  int Count() const { return high >= low ? high - low + 1 : 0; }
};
ListedBand ListedFrequencies(const shell::Workspace& ws);

// The grid's texts: row 0 the titles, then one row per listed frequency.
// `channelCaptions` are the captions of the radial, vertical and transverse
// boxes of the analysis window.
std::vector<QStringList> ResponseListCells(const shell::Workspace& ws, const std::array<QString, 3>& channelCaptions);

// The printed list on `d` (a printer job), on a (0, 0) to (100, 66) scale:
// the page heading on every page, the rows, a new page only when a row
// ends below 62 before the last one, and EndDoc.
void PrintResponseList(platform::OutputDevice& d, shell::Workspace& ws, const DateLocale& dates = {});

class ResponseList : public QDialog {
  Q_OBJECT

 public:
  ResponseList(shell::Workspace& ws, shell::SettingsStore& store, std::array<QString, 3> channelCaptions,
               QWidget* parent = nullptr);

  // Rebuilds the grid (the window's activation).
  void Form_Activate();
  void ShowResponseData();
  void DoPSRVAmps();
  void Form_KeyDown(int keyCode, int shift);
  // Prints after the printer dialog; the copies chosen there are printed.
  platform::PrintOutcome Command_Print_Click();

  QTableWidget* MSFlexGrid1 = nullptr;
  QPushButton* Command_Print = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  std::array<QString, 3> captions_;
};

}  // namespace quorvane::waveviews
