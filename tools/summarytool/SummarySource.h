#pragma once
// What the check tools share for the summary: a workspace set up from the
// tool's options (a fresh settings store with --set, --lang, --metrics and
// a message queue), and its summary filled from SOURCE as the program
// fills it: a folder through the summary build over the files given (the
// selection of the main window), or a summary file through the summary
// file reader.

#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "toolkit/ToolArgs.h"

class QTemporaryDir;

namespace quorvane::tools {

// --files, --heading, --set, --lang and --metrics, as the summary verbs take them.
std::vector<OptionSpec> SummarySourceOptions();

class SummarySource {
 public:
  SummarySource();
  ~SummarySource();
  // Sets up the workspace from --set, --lang and --metrics; false with the
  // reason in `error` when an option is wrong.
  bool Prepare(const ParsedArgs& args, QString& error);
  // Fills the summary from SOURCE (--files A,B in that order, else every
  // file of the folder that the data type lists, by name; --heading K=TEXT
  // sets heading line K, 1..6, over the settings' heading lines). False with
  // the reason in `error` when SOURCE or an option is wrong.
  bool Load(const QString& source, const ParsedArgs& args, QString& error);

  shell::Workspace& Ws() { return ws_; }
  shell::SettingsStore& Store() { return *store_; }
  platform::QueuedMessageSink& Messages() { return *sink_; }
  // Whether the table was built or read; false when refused or malformed.
  bool Built() const { return built_; }
  // The text number of the refusal, 0 for none.
  int Message() const { return message_; }
  // A run-time error's number and description, shown by the build.
  std::optional<std::pair<int, QString>> Error() const;
  // The first message with a text number at or after log entry `from`.
  int FirstMessage(size_t from = 0) const;

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  shell::Workspace ws_;
  std::unique_ptr<shell::SettingsStore> store_;
  std::shared_ptr<platform::QueuedMessageSink> sink_ = std::make_shared<platform::QueuedMessageSink>();
  bool built_ = false;
  int message_ = 0;
};

// The members {"number","message"} of an error, or null.
std::string ErrorJson(const std::optional<std::pair<int, QString>>& error);

}  // namespace quorvane::tools
