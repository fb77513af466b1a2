// Every descriptor the file services open is closed exactly once, whether
// libsndfile takes the file or refuses it. A second close of a number can
// close another thread's file, so this program stands in for close() and
// counts the closes that find no open descriptor.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/mmio/Mmio.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {
std::atomic<int> closesOfNothing{0};
}

extern "C" int close(int fd) {
  const long result = syscall(SYS_close, fd);
  if (result != 0 && errno == EBADF) closesOfNothing++;
  return static_cast<int>(result);
}

namespace {

TEST(MmioDescriptors, EachIsClosedOnceWhetherTheFileIsTakenOrRefused) {
  testsupport::TempFolder folder;
  const std::string text = folder.write("notes.wav", "plain text, not a sound file\n");
  const std::string sound = folder / "tone.wav";
  ASSERT_TRUE(fixtures::writeBytes(sound, fixtures::wavBytes({})));
  closesOfNothing = 0;
  for (const std::string& name : {text, sound}) {
    SCOPED_TRACE(name);
    MMFORMATINFO format{};
    mmioIdentifyFile(name.c_str(), nullptr, &format, nullptr, 0, 0);
    MMIOINFO info{};
    const HMMIO h = mmioOpen(name.c_str(), &info, MMIO_READ);
    if (h) mmioClose(h, 0);
    EXPECT_EQ(closesOfNothing.load(), 0);
  }
}

}  // namespace
