#pragma once
// The batch run's status report: the batch log printed as a table of file
// name, event number, date, time and the reader's comment, under the last
// heading lines of the run, with a closing line when the operator stopped
// the run. It draws straight on the printer device it is given, on its own
// 0..100 x 0..60 scale, and ends the job itself.

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <span>
#include <string>

#include "eventfile/EventRecords.h"

namespace quorvane::platform {
class OutputDevice;
}

namespace quorvane::batch {

enum StatusReportText : int {
  kTextStoppedByOperator = 282,
  kTextProcessingReport = 283,
  kTextPage = 284,
  kTextFileName = 285,
  kTextNumber = 286,
  kTextDate = 287,
  kTextTime = 288,
  kTextComment = 289,
};

struct StatusReportInput {
  // The log lines of the files the run took up, first file first (a file
  // that wrote no line is an empty row).
  std::span<const eventfile::BatchLogLine> rows;
  // The six comment lines of the current record (Windows-1252 bytes).
  std::array<std::string, 6> comments;
  // The run's cancel word was "STOP".
  bool stopped = false;
  QDateTime now;
};

struct StatusReportResult {
  // The page-number line last printed (what TextBuffer holds afterwards).
  QString TextBuffer;
  // The pages started.
  int pages = 1;
  // 0, or the number and description of the error that ended the report
  // early; the job is ended either way and the caller says why in words.
  int error = 0;
  QString description;
};

// The report's left edges of the five columns, and the line below which a
// new page starts.
inline constexpr std::array<double, 5> kStatusColumns{5, 18, 28, 43, 58};
inline constexpr double kStatusPageBottom = 56;

StatusReportResult PrintStatusReport(platform::OutputDevice& printer, const StatusReportInput& input,
                                     const std::function<QString(int)>& text);

}  // namespace quorvane::batch
