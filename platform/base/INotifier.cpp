/*
 * Delivers notifications synchronously while notifiers and observers may detach or be destroyed on
 * other threads. notifyObservers copies the observer list, links a Delivery record from its own
 * stack into a global list, and then calls the observers one by one without the lock, naming the
 * running one in the record. Whoever detaches or is destroyed first leaves the lists and then
 * waits until no other thread's record names it. Records of the waiting thread itself are left out
 * of that wait.
 */
#include "platform/base/INotifier.h"

#include "platform/base/IObserver.h"
#include "platform/base/PointerList.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

// One lock guards every observer list of the process, so that a notifier and
// an observer can be destroyed on different threads at the same time without
// a lock order between them. It is held only to change or read a list, never
// while an observer runs.
namespace {

// One running notifyObservers call. The record lives on that call's stack and is shared with other
// threads only under the lock; nested calls on one thread link one each.
struct Delivery {
  std::thread::id thread;
  const INotifier* notifier;
  IObserver* current = nullptr;  // the observer running now
  bool notifierGone = false;     // its notifier was destroyed on this thread meanwhile
  Delivery* next = nullptr;
};

// Never destroyed: threads that outlive main (a pool's workers) still
// notify while the process exits.
std::mutex& listLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::condition_variable& deliveryEnded() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

Delivery* activeDeliveries = nullptr;  // guarded by listLock

// Requires the lock. The calling thread's deliveries do not count: an observer that detaches
// itself while it runs would otherwise wait for its own return.
template <typename Predicate>
bool anyDeliveryElsewhere(Predicate predicate) {
  const auto self = std::this_thread::get_id();
  for (Delivery* d = activeDeliveries; d; d = d->next)
    if (d->thread != self && predicate(*d)) return true;
  return false;
}

using ui::contains;
using ui::eraseValue;

class DeliveryScope {
 public:
  explicit DeliveryScope(Delivery& delivery) : delivery_(delivery) {}
  // Runs also when an observer throws, so that no pointer to a dead stack frame stays in the list.
  // The record is searched for because later deliveries may have been linked in front of it.
  ~DeliveryScope() {
    {
      std::lock_guard<std::mutex> guard(listLock());
      for (Delivery** link = &activeDeliveries; *link; link = &(*link)->next)
        if (*link == &delivery_) {
          *link = delivery_.next;
          break;
        }
    }
    deliveryEnded().notify_all();
  }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  Delivery& delivery_;
};

}  // namespace

INotifier::~INotifier() {
  std::unique_lock<std::mutex> guard(listLock());
  enabled_.store(false, std::memory_order_release);
  for (IObserver* observer : observers_) eraseValue(observer->notifiers_, static_cast<INotifier*>(this));
  observers_.clear();
  const auto self = std::this_thread::get_id();
  // An observer running on this thread may be what destroys the notifier. The deliveries beneath
  // it on the stack cannot be waited for, so they are marked and stop before they touch observers_
  // again.
  for (Delivery* d = activeDeliveries; d; d = d->next)
    if (d->thread == self && d->notifier == this) d->notifierGone = true;
  // The wait releases the lock, which the deliveries need in order to end.
  deliveryEnded().wait(guard, [this] {
    return !anyDeliveryElsewhere([this](const Delivery& d) { return d.notifier == this; });
  });
}

INotifier& INotifier::enableNotification(bool enable) {
  enabled_.store(enable, std::memory_order_release);
  return *this;
}

INotifier& INotifier::notifyObservers(const INotificationEvent& event) {
  if (!isEnabledForNotification()) return *this;
  constexpr std::size_t inlineCount = 8;
  IObserver* inlineSnapshot[inlineCount];
  std::vector<IObserver*> largeSnapshot;
  IObserver** snapshot = inlineSnapshot;
  std::size_t count = 0;
  Delivery delivery{std::this_thread::get_id(), this};
  {
    std::lock_guard<std::mutex> guard(listLock());
    count = observers_.size();
    if (count > inlineCount) {
      largeSnapshot = observers_;
      snapshot = largeSnapshot.data();
    } else {
      std::copy(observers_.begin(), observers_.end(), inlineSnapshot);
    }
    delivery.next = activeDeliveries;
    activeDeliveries = &delivery;
  }
  DeliveryScope scope(delivery);
  for (std::size_t i = 0; i < count; ++i) {
    IObserver* observer = snapshot[i];
    {
      std::lock_guard<std::mutex> guard(listLock());
      delivery.current = nullptr;
      if (delivery.notifierGone) break;
      // An observer detached meanwhile (maybe destroyed) is skipped.
      if (!contains(observers_, observer)) continue;
      delivery.current = observer;
    }
    // The record has moved past the previous observer, so a thread waiting to detach or destroy
    // that one can go on.
    deliveryEnded().notify_all();
    observer->dispatchNotificationEvent(event);
  }
  return *this;
}

INotifier& INotifier::addObserver(IObserver& observer) {
  observer.handleNotificationsFor(*this);
  return *this;
}

INotifier& INotifier::removeObserver(IObserver& observer) {
  observer.stopHandlingNotificationsFor(*this);
  return *this;
}

IObserver::~IObserver() {
  std::unique_lock<std::mutex> guard(listLock());
  for (INotifier* notifier : notifiers_) eraseValue(notifier->observers_, static_cast<IObserver*>(this));
  notifiers_.clear();
  deliveryEnded().wait(guard, [this] {
    return !anyDeliveryElsewhere([this](const Delivery& d) { return d.current == this; });
  });
}

IObserver& IObserver::handleNotificationsFor(INotifier& notifier) {
  std::lock_guard<std::mutex> guard(listLock());
  if (!contains(notifier.observers_, this)) {
    notifier.observers_.push_back(this);
    notifiers_.push_back(&notifier);
  }
  return *this;
}

IObserver& IObserver::stopHandlingNotificationsFor(INotifier& notifier) {
  std::unique_lock<std::mutex> guard(listLock());
  // Erased before the wait: a delivery that has yet to reach this observer skips it, so only a
  // call already running is waited for.
  eraseValue(notifier.observers_, this);
  eraseValue(notifiers_, &notifier);
  deliveryEnded().wait(guard, [this, &notifier] {
    return !anyDeliveryElsewhere(
        [this, &notifier](const Delivery& d) { return d.current == this && d.notifier == &notifier; });
  });
  return *this;
}
