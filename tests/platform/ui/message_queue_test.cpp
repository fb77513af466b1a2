/*
 * Posts messages to object windows from one or several threads and checks where, when and in what
 * order they arrive. Posting puts a message in a queue, and delivery happens when the thread that
 * made the window pumps; the tests therefore post first, pump, and then look at what the recorders
 * hold. One recorder keeps raw events with the thread that handled them, another keeps command ids
 * by kind. The later tests cover lifetime: windows and handlers that are destroyed while messages
 * are queued or a dispatch is running.
 */
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IThread.h"
#include "platform/ui/TestSeam.h"
#include "platform/base/WindowHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The values are copied out of the event, so they can be checked after the dispatch is over.
// threadId is the thread that ran the handler, not the one that posted.
struct Received {
  unsigned long msg;
  std::uintptr_t mp1;
  std::uintptr_t mp2;
  unsigned long threadId;
};

// An object window that records everything it is sent, like the engine's
// device instances do with their own handler.
class RecordingWindow : public IObjectWindow, public IHandler {
 public:
  RecordingWindow() { handleEventsFor(this); }
  // Overriding the dispatch itself catches events of every kind before they are sorted into
  // commands or system commands. The vector has no lock, because the thread that pumps for this
  // window does the writing.
  bool dispatchHandlerEvent(IEvent& event) override {
    received.push_back({event.eventId(), event.parameter1().asUnsignedLong(), event.parameter2().asUnsignedLong(),
                        IThread::currentId()});
    return true;
  }
  std::vector<Received> received;
};

class CommandRecorder : public ICommandHandler {
 public:
  std::vector<unsigned long> commands;
  std::vector<unsigned long> systemCommands;

 protected:
  // Returning true ends the handling, so a handler attached earlier to the same window does not
  // see the command.
  bool command(ICommandEvent& event) override {
    commands.push_back(event.commandId());
    return true;
  }
  bool systemCommand(ICommandEvent& event) override {
    systemCommands.push_back(event.commandId());
    return true;
  }
};

TEST(MessageQueueTest, CommandsFromSeveralThreadsArriveOnTheOwningThreadInPostingOrder) {
  RecordingWindow window;
  constexpr int posters = 4;
  constexpr int perPoster = 500;
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < posters; ++p)
    threads.emplace_back([&, p] {
      // A start gate: each thread counts itself in and spins until all four are there, so that
      // their posts really overlap.
      started.fetch_add(1);
      while (started.load() < posters) std::this_thread::yield();
      // The command id names the poster and the second parameter is its running number, which lets
      // the receiver check each thread's order.
      for (int i = 0; i < perPoster; ++i) ASSERT_TRUE(WinPostCommand(window.handle(), 5000 + p, i));
    });
  // Pumping while they post: delivery and posting overlap.
  ASSERT_TRUE(uitest::pumpUntil([&] { return window.received.size() == posters * perPoster; }));
  for (auto& thread : threads) thread.join();
  // Pumps once more after the joins so that a message delivered twice would still show up as a
  // count above 4 * 500 = 2000.
  uitest::pumpUntilIdle();
  ASSERT_EQ(window.received.size(), static_cast<std::size_t>(posters * perPoster));

  // next[p] is the number expected next from poster p. Order is checked within each poster; how
  // the four interleave is left open.
  std::vector<std::uintptr_t> next(posters, 0);
  for (const Received& r : window.received) {
    EXPECT_EQ(r.msg, WM_COMMAND);
    EXPECT_EQ(r.threadId, IThread::currentId());
    // Id 5002 gives poster 2. The subtraction is unsigned, so an id below 5000 wraps to a huge
    // value and fails the range check before it can index the vector.
    const std::size_t poster = r.mp1 - 5000;
    ASSERT_LT(poster, static_cast<std::size_t>(posters));
    EXPECT_EQ(r.mp2, next[poster]++) << "poster " << poster;
  }
}

TEST(MessageQueueTest, PostingNeverDeliversAtOnceAndKeepsTheOrderOfOneThread) {
  RecordingWindow first;
  RecordingWindow second;
  EXPECT_TRUE(WinPostMsg(first.handle(), MM_MCIPASSDEVICE, 0, 2));
  EXPECT_TRUE(WinPostCommand(second.handle(), 15804));
  // Goes through the window's own method instead of the free function, and must line up behind the
  // earlier post to the same window.
  EXPECT_TRUE(first.postEvent(WM_COMMAND, 5001));
  // Nothing has been pumped yet, so a recorded message here would mean that posting called the
  // handler directly.
  EXPECT_TRUE(first.received.empty());
  uitest::pumpUntilIdle();
  ASSERT_EQ(first.received.size(), 2u);
  EXPECT_EQ(first.received[0].msg, MM_MCIPASSDEVICE);
  EXPECT_EQ(first.received[0].mp2, 2u);
  EXPECT_EQ(first.received[1].mp1, 5001u);
  ASSERT_EQ(second.received.size(), 1u);
  EXPECT_EQ(second.received[0].mp1, 15804u);
}

TEST(MessageQueueTest, UnknownAndDestroyedWindowsRefusePostsAndQueuedMessagesAreDropped) {
  EXPECT_FALSE(WinPostMsg(0, WM_COMMAND, 1, 0));
  EXPECT_FALSE(WinPostMsg(0x7FFFFFFF, WM_COMMAND, 1, 0));

  auto window = std::make_unique<RecordingWindow>();
  const HWND handle = window->handle();
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(IWindow::windowWithHandle(handle), window.get());
  EXPECT_TRUE(WinPostCommand(handle, 1));
  // Command 1 is still queued when its window goes away.
  window.reset();
  EXPECT_FALSE(WinPostCommand(handle, 2));
  EXPECT_EQ(IWindow::windowWithHandle(handle), nullptr);

  // A new window never gets the old handle or its queued message.
  RecordingWindow fresh;
  EXPECT_NE(fresh.handle(), handle);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(fresh.received.empty());
}

TEST(MessageQueueTest, AWindowMadeOnAWorkerGetsItsMessagesOnThatWorker) {
  // Zero means that the worker has not made its window yet; the main thread waits for another
  // value before it posts.
  std::atomic<HWND> handle{0};
  std::atomic<bool> done{false};
  std::vector<Received> received;
  std::thread worker([&] {
    RecordingWindow window;
    handle = window.handle();
    // Pumps on the worker, which made the window and so has to fetch its messages.
    uitest::pumpUntil([&] { return window.received.size() == 3; });
    // Copied out because the window dies with this lambda. The main thread reads the copy after
    // the join.
    received = window.received;
    done = true;
  });
  while (handle.load() == 0) std::this_thread::yield();
  for (unsigned long id : {1ul, 2ul, 3ul}) EXPECT_TRUE(WinPostCommand(handle, id));
  // The main thread's own queue holds none of them.
  uitest::pumpUntilIdle();
  worker.join();
  ASSERT_TRUE(done);
  ASSERT_EQ(received.size(), 3u);
  for (const Received& r : received) EXPECT_NE(r.threadId, IThread::currentId());
}

TEST(MessageQueueTest, HandlersAttachedLastSeeEventsFirstAndCommandIdsAreTheLowWord) {
  IObjectWindow window;
  RecordingWindow other;  // not attached to `window`
  CommandRecorder early;
  CommandRecorder late;
  early.handleEventsFor(&window);
  late.handleEventsFor(&window);
  // The single stop call further down must undo both attachments, or the last command would still
  // end at this handler.
  late.handleEventsFor(&window);  // attaching twice keeps one entry

  // The low word of 0x12345678 is 0x5678; the upper half is cut off before the handler sees the
  // id.
  WinPostCommand(window.handle(), 0x12345678);
  WinPostMsg(window.handle(), WM_SYSCOMMAND, 0x8004, 0);
  uitest::pumpUntilIdle();
  EXPECT_EQ(late.commands, (std::vector<unsigned long>{0x5678}));
  EXPECT_EQ(late.systemCommands, (std::vector<unsigned long>{0x8004}));
  EXPECT_TRUE(early.commands.empty());

  late.stopHandlingEventsFor(&window);
  WinPostCommand(window.handle(), 15804);
  uitest::pumpUntilIdle();
  EXPECT_EQ(early.commands, (std::vector<unsigned long>{15804}));
  EXPECT_TRUE(other.received.empty());
}

// A handler may destroy its own window, or another handler, while it runs.
TEST(MessageQueueTest, AHandlerThatDestroysItsWindowEndsTheDispatchSafely) {
  // Holds a pointer to the test's unique_ptr, so the handler can destroy the window in the middle
  // of its own dispatch. It returns false, which would normally pass the event on to the next
  // handler.
  struct Closer : IHandler {
    std::unique_ptr<IObjectWindow>* window;
    bool dispatchHandlerEvent(IEvent&) override {
      window->reset();
      return false;
    }
  };
  auto window = std::make_unique<IObjectWindow>();
  auto below = std::make_unique<CommandRecorder>();
  Closer closer;
  closer.window = &window;
  below->handleEventsFor(window.get());
  // Attached last, so it runs before the recorder below it, which must then see nothing.
  closer.handleEventsFor(window.get());
  const HWND handle = window->handle();
  WinPostCommand(handle, 1);
  // Still queued when the first command destroys the window, so it has to be dropped.
  WinPostCommand(handle, 2);
  uitest::pumpUntilIdle();
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(below->commands.empty());
  // Destroying a handler detaches it from the windows it handled.
  IObjectWindow survivor;
  below->handleEventsFor(&survivor);
  below.reset();
  // If the destroyed recorder were still listed on this window, delivering the command would call
  // into freed memory.
  WinPostCommand(survivor.handle(), 3);
  uitest::pumpUntilIdle();
}

}  // namespace
