#pragma once

// Result codes of the control-program services: 0 is success; the others
// keep the numbers callers already test for.
namespace os {

enum : int {
  NoError = 0,
  ErrorFileNotFound = 2,
  ErrorAccessDenied = 5,
  ErrorInvalidHandle = 6,
  ErrorNotEnoughMemory = 8,
  ErrorFileExists = 80,
  ErrorInvalidParameter = 87,
  ErrorBadFormat = 193,
  ErrorProcNotFound = 127,
  ErrorAlreadyPosted = 299,
  ErrorAlreadyReset = 300,
  ErrorTimeout = 640,
  ErrorNoMoreFiles = 18,
};

}  // namespace os
