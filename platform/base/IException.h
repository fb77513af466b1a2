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

// For the places that drop a class-library exception so the user can go on
// (the connections between a control and its action): the exception's text
// into the debug log, after the name of the place that dropped it.
void logDroppedException(const char* where, const IException& failure);
