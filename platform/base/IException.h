#pragma once

#include <exception>
#include <string>

// The class library's exception: raised by the library's objects, caught by
// the program where it arises. Carries the text shown to the user.
class IException : public std::exception {
 public:
  explicit IException(std::string text) : text_(std::move(text)) {}
  const char* text() const noexcept { return text_.c_str(); }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};
