#pragma once
// "Velocity/Frequency List": the half-cycle points of one channel of the
// analysed event inside the band the criteria view last drew, each beside
// its peak as a percentage of the limit of the current criterion's three
// curves; for the velocity points of the recorded wave (mode 2) or the
// points of the displacement or acceleration wave (modes 32 and 42). The
// user picks the channel and the order of the rows, and prints the list of
// every channel the analysis window shows, one job per channel.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "common/DateForms.h"
#include "criteria/CriteriaTexts.h"
#include "criteria/LimitList.h"
#include "platform/printer/PrintCommand.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quorvane::platform {
class OutputDevice;
}
namespace quorvane::shell {
struct Workspace;
class SettingsStore;
}  // namespace quorvane::shell

namespace quorvane::criteria {


// What the analysis window gives the list: which seismic channels it shows
// (radial, vertical, transverse) and the band its criteria view last drew.
struct ListOpening {
  std::array<bool, 3> shown{true, true, true};
  ListBand band;
};

// The channel options as the list opens: each enabled when its channel is
// shown; the first shown channel chosen, the transverse one (enabled) when
// neither radial nor vertical is shown.
struct ChannelOption {
  bool enabled = false;
  bool checked = false;
};
std::array<ChannelOption, 3> ChannelOptions(const std::array<bool, 3>& shown);

// The printed list of the channels shown, on `d` (a printer job): for each
// shown channel in the order radial, vertical, transverse, `fill` gives its
// rows, then its pages are drawn on a (0, 0) to (100, 66) scale, a heading
// on every page, and the job ends. `title` gives the criterion's title when
// the first heading needs it. Returns the pages of each job.
struct PrintedJob {
  int channel = 0;
  int pages = 0;
};
std::vector<PrintedJob> PrintLimitJobs(platform::OutputDevice& d, shell::Workspace& ws, const ListOpening& opening,
                                       const std::function<std::vector<LimitRow>(int channel)>& fill,
                                       const std::function<QString()>& title, const DateLocale& dates = {});

class VFList : public QDialog {
  Q_OBJECT

 public:
  VFList(shell::Workspace& ws, shell::SettingsStore& store, ListOpening opening, QWidget* parent = nullptr);

  void Form_Activate();
  void Form_KeyDown(int keyCode);
  // The header row, then the fill of the mode.
  void ShowVFData();
  // The rows of the selected channel in the selected order (mode 2, and
  // modes 32 and 42); a criteria database that cannot be read leaves the
  // header row only, with its message once.
  void FillListGrid();
  void FillConvertListGrid();
  void OptionListChannel_Click(int index);
  void OptionSortList_Click(int index);
  // The printer dialog, then one job per channel shown, each as many times
  // as the copies chosen.
  platform::PrintOutcome Command_Print_Click();

  const ListOpening& Opening() const { return opening_; }
  // The rows of the last fill.
  const std::vector<LimitRow>& Rows() const { return rows_; }
  int Channel() const;
  bool ByAmplitude() const;

  QTableWidget* MSFlexGrid1 = nullptr;
  std::array<QRadioButton*, 2> OptionSortList{};
  std::array<QRadioButton*, 3> OptionListChannel{};
  QPushButton* Command_Print = nullptr;
  QGroupBox* FrameVFList = nullptr;
  QGroupBox* FrameSortList = nullptr;
  QGroupBox* FrameListChannel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Fill();
  void FillOf(ListKind kind);
  std::vector<LimitRow> Compute(ListKind kind) const;
  void ShowRows();

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  ListOpening opening_;
  std::vector<LimitRow> rows_;
  bool reportedUnreadable_ = false;
};

}  // namespace quorvane::criteria
