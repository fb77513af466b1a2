/*
 * Swaps a variable in the process-wide environment and restores it on destruction, so nested
 * scopes on one name must end in reverse order.
 */
#include "tests/support/Environment.h"

#include <cstdlib>
#include <utility>

namespace testsupport {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied before set runs, since setenv may invalidate the pointer from getenv.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  set(value);
}

ScopedEnvironment::ScopedEnvironment(std::string name) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
}

ScopedEnvironment::~ScopedEnvironment() { set(old_); }

void ScopedEnvironment::set(const std::optional<std::string>& value) {
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace testsupport
