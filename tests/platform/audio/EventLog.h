#pragma once

// The event routine of the tests: records every call, and runs a hook that
// a test sets before it queues buffers.

#include "platform/audio/Mci.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace audiotest {

struct Event {
  std::uint32_t status;
  MCI_MIX_BUFFER* buffer;
  std::uint32_t flags;
  std::uintptr_t userParm;
  std::uint32_t time;
};

class EventLog {
 public:
  using Hook = std::function<void(const Event&, std::size_t index)>;
  void reset(Hook hook = {});
  void add(const Event& e);
  std::size_t count();
  std::vector<Event> events();
  bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Event> events_;
  Hook hook_;
};

EventLog& eventLog();
std::int32_t recordEvent(std::uint32_t status, MCI_MIX_BUFFER* buffer, std::uint32_t flags);

}  // namespace audiotest
