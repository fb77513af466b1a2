/*
 * Exercises the link between a notifier and its observers: delivery on the raising thread, the
 * enable switch, attach order, detaching during a delivery or from another thread, and the end of
 * either side. Engine supplies the notification ids and Recorder keeps what it was handed, so a
 * test attaches, raises and then inspects the record. Recorder takes no lock, so the tests that
 * raise on a second thread read its record only after waiting for that thread.
 */
#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"
#include "platform/base/IThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Engine : public IStandardNotifier {
 public:
  static const INotificationId timeId;
  static const INotificationId otherId;
};
const INotificationId Engine::timeId = "Engine::timeId";
const INotificationId Engine::otherId = "Engine::otherId";

struct Seen {
  INotificationId id;
  // Kept as a bare address that the tests compare and never dereference, so it may outlive the
  // notifier.
  INotifier* notifier;
  unsigned long data;
  unsigned long threadId;
};

class Recorder : public IObserver {
 public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    // The thread id is taken inside the call, so it names the thread that runs the delivery, not
    // the one that attached the observer.
    seen.push_back({event.notificationId(), &event.notifier(), event.eventData().asUnsignedLong(),
                    IThread::currentId()});
    return *this;
  }
  std::vector<Seen> seen;
};

TEST(NotifierTest, ANotificationRaisedOnAWorkerReachesEveryObserverOnThatWorker) {
  Engine engine;
  engine.enableNotification();
  Recorder first;
  Recorder second;
  first.handleNotificationsFor(engine);
  // The first observer attaches from its own side, this one from the notifier's; both routes must
  // lead to the same delivery.
  engine.addObserver(second);
  // A plain variable is enough: the worker writes it, and this thread reads it only after
  // waitForThread.
  unsigned long workerId = 0;
  IThread worker;
  worker.start([&] {
    workerId = IThread::currentId();
    const std::uint32_t bufferTime = 1234;  // the audio system's time word
    engine.notifyObservers(Engine::timeId, bufferTime);
  });
  worker.waitForThread();
  for (const Recorder* r : {&first, &second}) {
    ASSERT_EQ(r->seen.size(), 1u);
    EXPECT_EQ(r->seen[0].id, Engine::timeId);  // by identity
    EXPECT_EQ(r->seen[0].notifier, &engine);
    EXPECT_EQ(r->seen[0].data, 1234u);
    EXPECT_EQ(r->seen[0].threadId, workerId);
    EXPECT_NE(r->seen[0].threadId, IThread::currentId());
  }
}

TEST(NotifierTest, DisabledNotificationsAndDetachedObserversReachNobody) {
  Engine engine;
  Recorder observer;
  observer.handleNotificationsFor(engine);
  engine.notifyObservers(Engine::timeId);  // never enabled
  engine.enableNotification();
  EXPECT_TRUE(engine.isEnabledForNotification());
  // Of the four raises only this one counts: the first comes before enabling, the third after
  // disabling, and the last after the observer has detached.
  engine.notifyObservers(Engine::otherId, 7);
  engine.disableNotification();
  engine.notifyObservers(Engine::timeId);
  engine.enableNotification();
  observer.stopHandlingNotificationsFor(engine);
  engine.notifyObservers(Engine::timeId);
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].id, Engine::otherId);
}

TEST(NotifierTest, ObserversRunInAttachOrderAndMayDetachThemselvesOrOthers) {
  Engine engine;
  engine.enableNotification();
  std::vector<int> order;
  struct Step : IObserver {
    int number;
    std::vector<int>* order;
    std::function<void()> action;
    IObserver& dispatchNotificationEvent(const INotificationEvent&) override {
      order->push_back(number);
      // An empty std::function throws when called, and steps one and four have no action.
      if (action) action();
      return *this;
    }
  };
  Step one, two, three;
  one.number = 1, two.number = 2, three.number = 3;
  one.order = two.order = three.order = &order;
  // Held by pointer, unlike the other three, so that an action can end its life in the middle of a
  // delivery.
  auto later = std::make_unique<Step>();
  later->number = 4;
  later->order = &order;
  for (IObserver* o : std::initializer_list<IObserver*>{&one, &two, &three, later.get()})
    o->handleNotificationsFor(engine);
  // Two detaches itself; three destroys the fourth before its turn.
  two.action = [&] { two.stopHandlingNotificationsFor(engine); };
  three.action = [&] { later.reset(); };
  engine.notifyObservers(Engine::timeId);
  engine.notifyObservers(Engine::timeId);
  // The first raise records 1, 2, 3; step three destroys the fourth observer, so 4 never appears.
  // Step two has left by the second raise, which adds 1 and 3, and the repeated later.reset()
  // finds a null pointer and does nothing.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
}

// The engine raises its time notification on the audio thread while the
// window thread attaches and detaches observers.
TEST(NotifierTest, DetachingWhileAnotherThreadDeliversIsSafe) {
  Engine engine;
  engine.enableNotification();
  Recorder steady;
  steady.handleNotificationsFor(engine);

  // A nonzero inside means that a delivery to this observer is in progress; the yield between
  // raising and lowering it widens the window in which a detach can collide with one.
  struct Counting : IObserver {
    std::atomic<int> inside{0};
    std::atomic<int> calls{0};
    IObserver& dispatchNotificationEvent(const INotificationEvent&) override {
      inside.fetch_add(1);
      calls.fetch_add(1);
      std::this_thread::yield();
      inside.fetch_sub(1);
      return *this;
    }
  };

  std::atomic<bool> stop{false};
  IThread audio;
  audio.start([&] {
    while (!stop.load()) engine.notifyObservers(Engine::timeId);
  });
  // Every tenth round first waits for a call to arrive, so 30 of the 300 rounds detach an observer
  // that has certainly been reached. The others detach at whatever point the timing gives.
  for (int round = 0; round < 300; ++round) {
    auto observer = std::make_unique<Counting>();
    observer->handleNotificationsFor(engine);
    while (round % 10 == 0 && observer->calls.load() == 0) std::this_thread::yield();
    // Detaching has to wait for a delivery already under way on the audio thread. If it returned
    // earlier, inside could still be 1 or calls could grow, and the reset below would free an
    // object in use.
    observer->stopHandlingNotificationsFor(engine);
    const int callsAtDetach = observer->calls.load();
    EXPECT_EQ(observer->inside.load(), 0);
    std::this_thread::yield();
    EXPECT_EQ(observer->calls.load(), callsAtDetach);
    observer.reset();  // freed right after detaching: the sanitizers see any late call
  }
  // The audio thread loops until it sees this flag, so setting it must come before the wait, which
  // would otherwise never end.
  stop = true;
  audio.waitForThread();
  EXPECT_FALSE(steady.seen.empty());
}

TEST(NotifierTest, DestroyingEitherSideEndsTheLink) {
  Recorder observer;
  {
    Engine engine;
    engine.enableNotification();
    observer.handleNotificationsFor(engine);
  }
  Engine engine;
  engine.enableNotification();
  {
    Recorder shortLived;
    shortLived.handleNotificationsFor(engine);
    observer.handleNotificationsFor(engine);
  }
  // The observer was attached to an engine that is gone and then to this one, while shortLived
  // died attached. The single raise must therefore leave exactly one record and touch no dead
  // observer.
  engine.notifyObservers(Engine::timeId);
  EXPECT_EQ(observer.seen.size(), 1u);
}

}  // namespace
