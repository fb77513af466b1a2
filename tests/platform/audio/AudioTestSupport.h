#pragma once

// Helpers for the audio system's tests: the sharing messages recorded in a
// mailbox (set as the layer's post function, in place of the window
// layer's WinPostMsg), environment set-ups of the virtual card,
// and short forms of the calls every test makes.

#include "platform/audio/Mci.h"
#include "platform/audio/VirtualCard.h"
#include "tests/support/VirtualCard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace audiotest {

struct PostedMessage {
  HWND hwnd;
  unsigned long msg;
  std::uintptr_t mp1;
  std::uintptr_t mp2;
};

class Mailbox {
 public:
  void add(const PostedMessage& m);
  std::vector<PostedMessage> take();
  // Waits until `count` messages have arrived since the last take.
  bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<PostedMessage> messages_;
};

Mailbox& mailbox();

// The virtual card at full speed with these ORVELLA_AUDIO_* options (name
// without the prefix), the mailbox and the event log emptied; every test
// starts from none.
void useVirtualCard(std::vector<std::pair<std::string, std::string>> options = {});
using testsupport::clearAudioVariables;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

std::uint16_t openDevice(std::uint16_t wanted, HWND hwnd = 0, std::uint32_t* rc = nullptr);
MCI_MIXSETUP_PARMS mixSetup(std::uint16_t id, PMIXEREVENT event, std::uint32_t bits = 16, std::uint32_t rate = 44100,
                            std::uint32_t channels = 2, bool record = false, std::uint32_t* rc = nullptr);
std::vector<MCI_MIX_BUFFER> allocate(std::uint16_t id, std::uint32_t count, std::uint32_t size);
std::uint32_t sendSimple(std::uint16_t id, std::uint16_t message, std::uint32_t flags = MCI_WAIT, HWND hwnd = 0);
std::string tempPath(const std::string& name);

// A device opened, its mixer set up with the tests' event routine
// (recordEvent) and its buffers allocated.
struct MixStream {
  std::uint16_t id = 0;
  MCI_MIXSETUP_PARMS setup{};
  std::vector<MCI_MIX_BUFFER> buffers;

  // Queue `count` buffers from `first` on.
  std::uint32_t write(std::size_t first, std::size_t count);
  std::uint32_t read(std::size_t first, std::size_t count);
};
MixStream openStream(std::uint32_t count, std::uint32_t size, std::uint32_t bits = 16, std::uint32_t rate = 44100,
                     std::uint32_t channels = 2, bool record = false, HWND hwnd = 0);

// Waits for a condition that another thread makes true.
template <typename F>
bool eventually(F condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace audiotest
