#pragma once

#include "platform/base/WindowHandle.h"

#include <cstdint>

class IWindow;

// The message queues behind WinPostMsg, one per thread that made a window.
// Internal to the window layer: IWindow registers itself here, and the
// message loops (IApplication, the test pump) drain the queue of their thread.
namespace msgqueue {

// Wakes a thread's event loop so that it drains the queue. Called from any
// thread, under the queue's lock: it must only post, never dispatch.
// `through` numbers the last message the wake stands for (the queue's posts
// counted from 1, as dispatchedCount counts takes; 0: the next one): a wake
// asked by the queue's own thread must have the messages up to it
// dispatched, so that they keep their place among the other events that
// thread makes.
class Waker {
 public:
  virtual ~Waker() = default;
  virtual void wake(std::uint64_t through) = 0;
};

// Gives a new window a handle on the calling thread's queue.
HWND registerWindow(IWindow* window);
void unregisterWindow(HWND handle);
// The window with this handle when it belongs to the calling thread.
IWindow* windowOnThisThread(HWND handle);

// Dispatches the oldest message of the calling thread's queue through its
// window's handlers (a message for a destroyed window is dropped). False when
// the queue was empty.
bool dispatchNext();
// Waits until the calling thread's queue holds a message; false on timeout.
bool waitForMessage(long timeoutMs);
// Messages taken from the calling thread's queue so far.
std::uint64_t dispatchedCount();

// The calling thread's queue wakes `waker` whenever messages wait and no wake
// is pending (also at once when some wait already), and at every post of its
// own thread; none: waiting threads are woken only through waitForMessage.
// The waker must outlive the queue.
void setWaker(Waker* waker);

}  // namespace msgqueue
