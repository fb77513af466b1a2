/*
 * Joins the place and the quoted exception text into one log entry.
 */
#include "platform/base/IException.h"

#include "platform/os/DebugLog.h"

void logDroppedException(const char* where, const IException& failure) {
  debugLog().log(std::string(where) + ": dropped \"" + failure.text() + "\"");
}
