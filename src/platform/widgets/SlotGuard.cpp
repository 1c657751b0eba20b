/*
 * Runs handler bodies so that an exception ends in an OK box and the arrow pointer instead of
 * reaching Qt, and merges runs asked for while another is under way. RunGuarded catches,
 * CurrentError turns the exception into a number and text, and ShowRuntimeError hands them to the
 * sink.
 */
#include "platform/widgets/SlotGuard.h"

#include <QApplication>
#include <QCursor>
#include <exception>
#include <new>

#include "common/RuntimeError.h"

namespace quorvane::platform {

void SetBusyPointer(bool busy) {
  if (busy) {
    if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool BusyPointerShown() { return QApplication::overrideCursor() != nullptr; }

CaughtError CurrentError() {
  try {
    // Rethrows the exception being handled to sort it by type; with none being handled this would
    // call std::terminate.
    throw;
  } catch (const RuntimeError& e) {
    return {e.Number(), QString::fromStdString(e.what())};
  } catch (const std::bad_alloc&) {
    return {kErrOutOfMemory, QString::fromStdString(ErrorDescription(kErrOutOfMemory))};
  } catch (const std::exception& e) {
    return {51, QString::fromStdString(e.what())};
  } catch (...) {
    return {51, QStringLiteral("Internal error")};
  }
}

void ShowRuntimeError(MessageSink& sink, const CaughtError& error, QWidget* owner) {
  Message m;
  m.error = error.number;
  m.text = error.description;
  m.owner = owner;
  m.icon = MessageIcon::Critical;
  sink.Show(m);
}

bool RunGuarded(MessageSink& sink, QWidget* owner, const std::function<void()>& body) {
  bool ok = true;
  try {
    body();
  } catch (...) {
    ok = false;
    const CaughtError error = CurrentError();
    // Done before the box, so that it does not open under the hourglass.
    SetBusyPointer(false);
    try {
      ShowRuntimeError(sink, error, owner);
    } catch (...) {
      // A box that cannot be shown leaves nothing else to report to.
    }
  }
  SetBusyPointer(false);
  return ok;
}

bool ReentryGate::Run(const std::function<void()>& body) {
  if (running_) {
    // Replaces an earlier waiting request: three made during a run give one more run, of the last.
    pending_ = body;
    return false;
  }
  running_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  try {
    body();
    while (pending_) {
      const std::function<void()> next = std::move(pending_);
      // Cleared before the call, so a request made during next() is kept and gets its own turn.
      pending_ = nullptr;
      next();
    }
  } catch (...) {
    pending_ = nullptr;  // a run that failed takes the merged one with it
    throw;
  }
  return true;
}

}  // namespace quorvane::platform
