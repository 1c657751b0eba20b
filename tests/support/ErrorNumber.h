#pragma once
// The run-time error number a call raises; 0 when it raises none.

#include <functional>

#include "common/RuntimeError.h"

namespace quorvane::testsupport {

inline int ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace quorvane::testsupport
