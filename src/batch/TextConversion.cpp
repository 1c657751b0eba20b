#include "batch/TextConversion.h"

#include <algorithm>

#include "analysis/AnalysisResult.h"
#include "analysisoutput/TextDataFiles.h"
#include "common/RuntimeError.h"

namespace quorvane::batch {

QString TextFileNameOf(const QString& name) {
  const QString upper = name.toUpper();
  return upper.left(std::max<qsizetype>(0, upper.size() - 3)) + QStringLiteral("txt");
}

QString ShortPath(const QString& path) {
  if (path.size() <= 40) return path;
  return path.left(15) + QStringLiteral("... ") + path.right(20);
}

bool ReadForConversion(eventfile::EventWorkspace& events, const eventfile::ReaderEnvironment& env,
                       const QString& path, const QString& name) {
  auto& status = events.Status;
  events.Current.CurrentFileName = name.toUpper().toStdString();
  events.Current.EventFileName = path.toStdString();
  events.FileIndex = 0;
  status.TextBuffer.clear();
  status.ModeFlag = eventfile::kModeNoProgress;
  eventfile::ReadEvent(events, env);
  status.ModeFlag.clear();
  // A read past the end of the file is trapped; the reader closed the file.
  if (status.LoadError == 62) status.LoadError = 0;
  return status.TextBuffer != "F";
}

ConversionResult WriteTextFile(const eventfile::CurrentEvent& event, const ConversionForms& forms,
                               const QString& textPath, const std::function<bool(int sample)>& beforeSampleRow) {
  ConversionResult result;
  const analysis::AnalysisResult none;
  analysisoutput::OutputInputs inputs;
  inputs.numbers = forms.numbers;
  inputs.dates = forms.dates;
  analysisoutput::EventTextOptions options;
  options.durationUnit = " Seconds";
  options.beforeSampleRow = beforeSampleRow;
  std::optional<std::string> bytes;
  try {
    bytes = analysisoutput::ComposeEventTextFile(analysisoutput::WriterInputs{event, none, forms.strings, inputs, {}},
                                                 textPath.toStdString(), options);
  } catch (const RuntimeError& e) {
    result.errorNumber = e.Number();
    result.description = QString::fromStdString(e.what());
    return result;
  }
  if (!bytes) {
    result.status = ConversionResult::Status::Cancelled;
    return result;
  }
  std::string error;
  if (!analysisoutput::CommitFile(textPath.toStdString(), *bytes, forms.strings, &error)) {
    result.errorNumber = kErrPathAccess;
    result.description = QString::fromStdString(error.empty() ? ErrorDescription(kErrPathAccess) : error);
    return result;
  }
  const int bound = event.SampleBound;
  result.status = ConversionResult::Status::Written;
  result.sampleRows = bound > 50 ? bound - 50 : 0;
  result.calibrationRows = std::max(0, bound - std::max(0, bound - 50) + 1);
  result.lines = static_cast<int>(std::count(bytes->begin(), bytes->end(), '\n'));
  result.bytes = static_cast<int64_t>(bytes->size());
  return result;
}

}  // namespace quorvane::batch
