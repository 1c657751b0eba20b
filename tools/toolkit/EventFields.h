#pragma once
// One decoded header field of the current event set from its text, as the
// check tools' --event FIELD=VALUE option gives it.

#include <QString>

#include "eventfile/EventRecords.h"

namespace quorvane::tools {

// Assigns field `name` (CurrentFileName, EventNumber, the date and time
// texts, SerialNumber, CalibrationDate, the 16-bit counts and frequencies,
// SeismicScale, VectorSumPeak) from `text`; false when the field is unknown
// or the text does not fit it.
bool SetEventField(eventfile::CurrentEvent& e, const QString& name, const QString& text);

}  // namespace quorvane::tools
