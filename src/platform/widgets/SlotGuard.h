#pragma once
// The boundary of every handler a Qt signal runs. A run-time error never
// leaves a slot: the handler ends, an OK box shows the error's description,
// and the mouse pointer returns to the arrow. (The original program ended
// there.) The pointer is one state, busy or arrow, not a stack.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/widgets/MessageSink.h"

namespace quorvane::platform {

// The hourglass, or the arrow.
void SetBusyPointer(bool busy);
bool BusyPointerShown();

// The hourglass for one scope: the arrow returns however the scope ends.
struct BusyPointer {
  BusyPointer() { SetBusyPointer(true); }
  ~BusyPointer() { SetBusyPointer(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The number and description of the exception being handled (inside a
// catch block): a RuntimeError's own, 7 for exhausted memory, otherwise 51
// with the exception's text.
struct CaughtError {
  int number = 0;
  QString description;
};
CaughtError CurrentError();

// Shows a run-time error as the handlers' error branches do: its
// description in an OK box.
void ShowRuntimeError(MessageSink& sink, const CaughtError& error, QWidget* owner);

// Runs `body` inside the boundary. Returns false when it ended in an error.
bool RunGuarded(MessageSink& sink, QWidget* owner, const std::function<void()>& body);

// A slot for connect(): `body` inside the boundary. `sink` must outlive the
// connection; the owner is held weakly.
template <typename F>
auto Guarded(MessageSink& sink, QWidget* owner, F body) {
  return [&sink, owner = QPointer<QWidget>(owner), body = std::move(body)](auto&&... args) {
    RunGuarded(sink, owner.data(), [&] { body(std::forward<decltype(args)>(args)...); });
  };
}

// Keeps a run from starting while one is under way (a drawing, a page or a
// read that yields to the event loop). A run asked for meanwhile is merged
// into one and runs right after.
class ReentryGate {
 public:
  // Runs `body` now, or after the run in progress; false when deferred.
  bool Run(const std::function<void()>& body);
  bool Busy() const { return running_; }

 private:
  bool running_ = false;
  std::function<void()> pending_;
};

}  // namespace quorvane::platform
