#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class INotifier;
class IObserver;

// A notification id: a fixed string "Class::event", defined once by its
// class and compared by identity (the pointer), never by its text.
using INotificationId = const char*;

// The one data word a notification carries.
class IEventData {
 public:
  IEventData() = default;
  IEventData(unsigned long value) : value_(value) {}
  IEventData(unsigned int value) : value_(value) {}
  IEventData(long value) : value_(static_cast<std::uintptr_t>(value)) {}
  IEventData(int value) : value_(static_cast<std::uintptr_t>(static_cast<long>(value))) {}
  IEventData(void* pointer) : value_(reinterpret_cast<std::uintptr_t>(pointer)) {}

  unsigned long asUnsignedLong() const { return static_cast<unsigned long>(value_); }
  long asLong() const { return static_cast<long>(value_); }
  void* asPointer() const { return reinterpret_cast<void*>(value_); }

 private:
  std::uintptr_t value_ = 0;
};

class INotificationEvent {
 public:
  INotificationEvent(INotificationId id, INotifier& notifier, IEventData data = {})
      : id_(id), notifier_(&notifier), data_(data) {}
  INotificationId notificationId() const { return id_; }
  INotifier& notifier() const { return *notifier_; }
  IEventData eventData() const { return data_; }

 private:
  INotificationId id_;
  INotifier* notifier_;
  IEventData data_;
};

// Something observers can watch. Notifications are off until enabled.
// Observers run synchronously on the thread that raises the notification, in
// the order they attached. Attaching and detaching are safe from any thread,
// also while another thread delivers: once removeObserver returns, the
// observer is not running for this notifier on another thread and will not
// be called again.
class INotifier {
 public:
  INotifier(const INotifier&) = delete;
  INotifier& operator=(const INotifier&) = delete;
  // Detaches every observer; waits while another thread still delivers one
  // of this notifier's notifications.
  virtual ~INotifier();

  INotifier& enableNotification(bool enable = true);
  INotifier& disableNotification() { return enableNotification(false); }
  bool isEnabledForNotification() const { return enabled_.load(std::memory_order_acquire); }

  // Calls every attached observer now, on this thread; nothing while disabled.
  // Allocates nothing for up to 8 observers, so the audio thread may raise.
  INotifier& notifyObservers(const INotificationEvent& event);
  INotifier& notifyObservers(INotificationId id, IEventData data = {}) {
    return notifyObservers(INotificationEvent(id, *this, data));
  }

  // Attaching twice keeps one entry.
  INotifier& addObserver(IObserver& observer);
  INotifier& removeObserver(IObserver& observer);

 protected:
  INotifier() = default;

 private:
  friend class IObserver;
  std::atomic<bool> enabled_{false};
  std::vector<IObserver*> observers_;  // guarded by the notification lock
};

// The class library's ready-made notifier for classes that are not windows.
class IStandardNotifier : public INotifier {
 public:
  IStandardNotifier() = default;
};
