#pragma once
// What the inspector's analysis commands share: their file argument and the
// read of the event they work on.

#include <string>

#include "analysis/AnalysisEnvironment.h"
#include "analysis/AnalysisResult.h"
#include "analysis/AnalysisStatus.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::tools {

// Takes an argument that is not an option as the command's file: false when
// it looks like an unknown option or a file was given already.
bool TakeFileArgument(const std::string& arg, std::string& file);

// Reads the event file as the program opens an event; false, after a message
// on standard error, when it cannot be read.
bool ReadEventFile(const std::string& file, const StringTable& strings, eventfile::EventWorkspace& ws);

// The same, where a damaged event is analysed as far as it was read, as the
// program shows it: the damage is said on standard error and the event's
// window is the record's up to the last sample read.
bool ReadEventFileAsRead(const std::string& file, const StringTable& strings, eventfile::EventWorkspace& ws);

// The computations the analysis window's view of `mode` runs before its
// outputs (Output.cpp); the status of the step that refused, or ok. A band
// the graph cannot search is said on standard error (its text from
// `strings` when given) and the computation goes on.
analysis::AnalysisStatus ComputeViewAnalysis(int mode, eventfile::EventWorkspace& ws, analysis::AnalysisResult& r,
                                             const analysis::AnalysisEnvironment& env,
                                             const StringTable* strings = nullptr);

}  // namespace quorvane::tools
