#pragma once
// The regression reports' pages: the cover page of the database and graph
// reports, and the record listing pages of the database report, drawn on
// the print state's OutputDevice from the shared record set.
//
// - The cover never reopens the shared record set: its information lines
//   come from the graph window while it is open (RegressionState's
//   GraphInformation), else from the first row of "Company". The database
//   report's cover (ShowRanges not 0) states the sort and filters in force
//   (the filter and sort window's last Accept) and counts and ranges the
//   records they select; the graph report's cover states neither and
//   counts the whole table, which the graph's fit takes. The listing walks
//   the shared record set, which the database window opens on the
//   selection in force before its reports.
// - The listing's counters are 32-bit; its page-number line holds the short
//   date and "HH:mm:ss" of the clock it is given.
// - Both end in the renderers' error trap: the message, the printer's job
//   abandoned.

#include <QDateTime>
#include <functional>

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::regression {

// ShowRanges 0: the statistics of the fit; otherwise the data ranges.
void PrintRegressionCover(shell::Workspace& ws, int ShowRanges);
void PrintRegressionData(shell::Workspace& ws, const QDateTime& now);

// The cover's title text for a graph kind.
int CoverTitle(const QString& graphKind);

// Fills the catalog's regression entries (the two renderers and the shared
// record set's count and moves). `clock` gives the listing's date and time
// (the system clock when empty).
void RegisterRegressionReports(shell::Workspace& ws, std::function<QDateTime()> clock = {});

enum RegressionPageText : int {
  kTextShotNumberRange = 2903,
  kTextShotDateRange = 2904,
  kTextShotTimeRange = 2905,
  kTextChargeWeightRange = 2908,
  kTextDistanceRange = 2909,
  kTextPage = 4215,
  kTextDatabaseTitle = 4260,
  kTextInformationFields = 4268,
  kTextSortFields = 4269,
  kTextNone = 4270,
  kTextAscending = 4271,
  kTextDescending = 4272,
  kTextFilters = 4273,
  kTextComparison = 4275,
  kTextRecordsSelected = 4276,
  kTextStatistics = 4277,
  kTextDataPoints = 4278,
  kTextStandardDeviation = 4279,
  kTextConfidence95 = 4280,
  kTextConfidence99 = 4281,
  kTextXAxisFirst = 4282,
  kTextXAxisCustom = 4287,
  kTextXAxisLegend = 4288,
  kTextDataRanges = 4289,
  kTextPeakRange = 4290,
  kTextAirblastRange = 3349,
  kTextIntercept = 3355,
  kTextSlope = 3356,
  kTextCorrelation = 3359,
};

}  // namespace quorvane::regression
