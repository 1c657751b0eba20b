#pragma once
// The conversion of one event file to a text file: its name, the read and
// the written file. The text file holds the event's header values, one row
// per sample of the whole record (acoustic in millibars and decibels, the
// three seismic channels and their vector sum in in/s and mm/s) and the
// calibration pulse at the end of the record; it is composed whole and
// renamed into place, so it is never left half written.

#include <QString>
#include <cstdint>
#include <functional>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/EventReader.h"

namespace quorvane::batch {

// The text file of event file `name`: the name upper-cased, its last three
// characters replaced by "txt" (ab123456.dtb gives AB123456.txt).
QString TextFileNameOf(const QString& name);

// How a label shows a path: as it is up to 40 characters, else its first
// 15 characters, "... " and its last 20.
QString ShortPath(const QString& path);

// Reads the event file `path` (whose name, upper-cased, is `name`) into the
// current event as the conversion does: "No Progress", no message of the
// reader's own (ErrorMode 1), log entry 0. False when it cannot be read.
bool ReadForConversion(eventfile::EventWorkspace& events, const eventfile::ReaderEnvironment& env,
                       const QString& path, const QString& name);

struct ConversionResult {
  enum class Status { Written, Cancelled, Failed };
  Status status = Status::Failed;
  // When written: the file's lines, its sample and calibration rows and
  // its size. When failed: the run-time error's number and description.
  int lines = 0;
  int sampleRows = 0;
  int calibrationRows = 0;
  int64_t bytes = 0;
  int errorNumber = 0;
  QString description;
};

struct ConversionForms {
  const StringTable& strings;
  NumberLocale numbers;
  DateLocale dates;
};

// Writes the text file `textPath` (which its "File" line names) of the
// current event. `beforeSampleRow` runs before each row of the sample table
// with the row's sample index (1 to SampleBound - 50); false there cancels:
// nothing is written and a file already at `textPath` stays as it was.
ConversionResult WriteTextFile(const eventfile::CurrentEvent& event, const ConversionForms& forms,
                               const QString& textPath, const std::function<bool(int sample)>& beforeSampleRow);

}  // namespace quorvane::batch
