#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Sets (or, with no value, unsets) an environment variable for one scope and
// gives it back its old value, or its absence, afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  // Keeps the value for now; set changes it.
  explicit ScopedEnvironment(std::string name);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // A new value for the rest of the scope; the old one still comes back.
  void set(const std::optional<std::string>& value);

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace testsupport
