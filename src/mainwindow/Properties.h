#pragma once
// The properties of one listed file: the header values of an event or a
// bar-graph record, and the calibration date stored at the end of the file,
// as one text for an OK box.

#include <QString>
#include <functional>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "eventfile/EventRecords.h"

namespace quorvane::mainwindow {

// What the text takes of the program: the texts of the current language
// and the screen's number and date forms.
struct PropertiesForms {
  std::function<QString(int)> text;
  NumberLocale numbers;
  DateLocale dates;
};

// The text of an event file whose header was just read. A sample rate of 0
// or less leaves out the duration and the pre-trigger.
QString EventProperties(const QString& name, const eventfile::CurrentEvent& ev, const PropertiesForms& forms);
// The text of a bar-graph file; its start, serial number and seismic scale
// are those of `start` (the bar reader puts them there).
QString BarProperties(const QString& name, const eventfile::BarEvent& bar, const eventfile::CurrentEvent& start,
                      const PropertiesForms& forms);
// The name and "Summary Access Failed": a file whose header could not be read.
QString FailedProperties(const QString& name, const PropertiesForms& forms);

// The last line: "Calibration Date: " and the date stored in the "#CalDate"
// trailer of the file at `path` (the trailers walked as the readers walk
// them: a heading holding "#CalDate" is no trailer), or "Calibration Date:
// Not stored in file". The file is read a block at a time, never whole.
QString CalibrationLine(const QString& path, const PropertiesForms& forms);

}  // namespace quorvane::mainwindow
