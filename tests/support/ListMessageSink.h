#pragma once
// A message sink for window tests that keeps what the window showed in
// plain lists and answers from them: OK boxes go to `messages` (those with
// a warning icon to `failures` as well when it is given), questions to
// `questions` (their own title when they have one, else their text),
// answered Yes unless `answers` says otherwise; the colour chooser offers
// to `offered` and answers from `chosen` (none: closed without a choice).

#include <QList>
#include <QStringList>

#include "platform/widgets/MessageSink.h"

namespace quorvane::testsupport {

class ListMessageSink : public platform::MessageSink {
 public:
  QStringList messages, failures, questions;
  QList<bool> answers;
  QList<int32_t> offered, chosen;
  bool splitFailures = false;  // warning boxes go to `failures` only

  platform::MessageReply Show(const platform::Message& m) override {
    if (m.buttons == platform::MessageButtons::OK) {
      if (splitFailures && m.icon == platform::MessageIcon::Warning)
        failures << m.text;
      else
        messages << m.text;
      return platform::MessageReply::OK;
    }
    questions << (m.title.isEmpty() ? m.text : m.title);
    const bool yes = answers.isEmpty() ? true : answers.takeFirst();
    return yes ? platform::MessageReply::Yes : platform::MessageReply::No;
  }
  std::optional<int32_t> ChooseColor(int32_t initial, QWidget*) override {
    offered << initial;
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.takeFirst();
  }
  std::optional<QString> OpenFileName(const platform::FileRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFileName(const platform::FileRequest&) override { return std::nullopt; }
  std::optional<QString> InputText(const platform::InputRequest&) override { return std::nullopt; }
  platform::DialogOutcome ShowDialog(QDialog&) override { return {}; }
};

}  // namespace quorvane::testsupport
