#pragma once

#include "platform/base/WindowHandle.h"

#include <cstdint>

class IWindow;

// One parameter word of a window event.
class IEventParameter {
 public:
  IEventParameter(std::uintptr_t value = 0) : value_(value) {}
  std::uintptr_t asUnsignedLong() const { return value_; }
  void* asPointer() const { return reinterpret_cast<void*>(value_); }
  // The low and the high 16 bits of the word's low 32 bits.
  unsigned short number1() const { return static_cast<unsigned short>(value_ & 0xFFFF); }
  unsigned short number2() const { return static_cast<unsigned short>((value_ >> 16) & 0xFFFF); }

 private:
  std::uintptr_t value_;
};

using IEventParameter1 = IEventParameter;
using IEventParameter2 = IEventParameter;

// A window event as the handlers see it: the message and its two parameters.
// Lives only while it is dispatched; handlers must not keep it.
class IEvent {
 public:
  IEvent(IWindow* window, unsigned long eventId, IEventParameter1 parameter1, IEventParameter2 parameter2)
      : window_(window), eventId_(eventId), parameter1_(parameter1), parameter2_(parameter2) {}
  virtual ~IEvent() = default;

  IWindow* window() const { return window_; }
  HWND handle() const;
  unsigned long eventId() const { return eventId_; }
  IEventParameter1 parameter1() const { return parameter1_; }
  IEventParameter2 parameter2() const { return parameter2_; }
  std::uintptr_t result() const { return result_; }
  IEvent& setResult(std::uintptr_t result) {
    result_ = result;
    return *this;
  }

 private:
  IWindow* window_;
  unsigned long eventId_;
  IEventParameter1 parameter1_;
  IEventParameter2 parameter2_;
  std::uintptr_t result_ = 0;
};

// A WM_COMMAND or WM_SYSCOMMAND event: the id is the low 16 bits of the first parameter.
class ICommandEvent : public IEvent {
 public:
  explicit ICommandEvent(const IEvent& event) : IEvent(event) {}
  unsigned long commandId() const { return parameter1().number1(); }
};
