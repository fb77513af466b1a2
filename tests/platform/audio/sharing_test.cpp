// Device sharing on the virtual card: acquire, busy devices, lost and regained.

#include "AudioTestSupport.h"
#include "EventLog.h"

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

// Plays the other program that competes for a device: takeDevice and returnDevice move the virtual
// card away and back, and the tests compare the posted sharing messages and the finished buffers.
// Messages are read with mailbox().take(), which also empties the box, so each check sees what
// came since the last one. Buffers written while the device is away must wait and finish after its
// return.
constexpr HWND kWindow = 0x5150;

std::uint32_t acquire(std::uint16_t id, HWND hwnd = kWindow, std::uint32_t flags = MCI_NOTIFY | MCI_ACQUIRE_QUEUE) {
  return sendSimple(id, MCI_ACQUIREDEVICE, flags, hwnd);
}

std::uint32_t release(std::uint16_t id) {
  return sendSimple(id, MCI_RELEASEDEVICE, MCI_NOTIFY | MCI_RETURN_RESOURCE, kWindow);
}

// The use code is in the low word of mp2, so the high word is masked off before comparing.
void expectSharing(const PostedMessage& m, HWND hwnd, std::uint16_t id, std::uint16_t use) {
  EXPECT_EQ(m.hwnd, hwnd);
  EXPECT_EQ(m.msg, MM_MCIPASSDEVICE);
  EXPECT_EQ(m.mp1, id);
  EXPECT_EQ(m.mp2 & 0xffff, use);
}

// The stream is opened with 0x77 while acquire names kWindow, so a message sent to the wrong
// window is noticed.
MixStream player(std::uint32_t buffers = 4) { return openStream(buffers, 4096, 16, 44100, 2, false, 0x77); }

using SharingTest = AudioTest;

TEST_F(SharingTest, AcquirePostsGainedToTheCallbackWindow) {
  const std::uint16_t id = openDevice(0, 0x77);
  ASSERT_EQ(acquire(id), 0u);
  // Acquiring a device that is already held is answered again, hence two messages.
  ASSERT_EQ(acquire(id), 0u);
  const std::vector<PostedMessage> posted = mailbox().take();
  ASSERT_EQ(posted.size(), 2u);
  expectSharing(posted[0], kWindow, id, MCI_GAINING_USE);
  expectSharing(posted[1], kWindow, id, MCI_GAINING_USE);
  EXPECT_EQ(release(id), 0u);
  EXPECT_TRUE(mailbox().take().empty());
}

TEST_F(SharingTest, BusyDeviceIsGrantedWhenTheOtherProgramLetsGo) {
  useVirtualCard({{"BUSY", "1"}});
  MixStream p = player();
  // Without MCI_ACQUIRE_QUEUE a busy device refuses at once; with it the next call succeeds and
  // the grant follows later as a message.
  EXPECT_EQ(acquire(p.id, kWindow, MCI_NOTIFY), MCIERR_DEVICE_LOCKED);
  ASSERT_EQ(acquire(p.id), 0u);
  ASSERT_EQ(p.write(0, 4), 0u);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(eventLog().count(), 0u);
  EXPECT_TRUE(mailbox().take().empty());

  audio::virtualcard::returnDevice(1);
  // Taken without waiting: the message has to be in the mailbox by the time returnDevice returns.
  const std::vector<PostedMessage> posted = mailbox().take();
  ASSERT_EQ(posted.size(), 1u);
  expectSharing(posted[0], kWindow, p.id, MCI_GAINING_USE);
  EXPECT_TRUE(eventLog().waitFor(4));
}

TEST_F(SharingTest, LostDeviceHoldsTheStreamUntilRegained) {
  MixStream p = player();
  ASSERT_EQ(acquire(p.id), 0u);
  mailbox().take();
  audio::virtualcard::takeDevice(1);
  std::vector<PostedMessage> posted = mailbox().take();
  ASSERT_EQ(posted.size(), 1u);
  expectSharing(posted[0], kWindow, p.id, MCI_LOSING_USE);

  ASSERT_EQ(p.write(0, 2), 0u);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(eventLog().count(), 0u);
  // The engine asks again while it is lost; the answer comes with the device.
  ASSERT_EQ(acquire(p.id), 0u);
  EXPECT_TRUE(mailbox().take().empty());

  audio::virtualcard::returnDevice(1);
  posted = mailbox().take();
  ASSERT_EQ(posted.size(), 1u);
  expectSharing(posted[0], kWindow, p.id, MCI_GAINING_USE);
  EXPECT_TRUE(eventLog().waitFor(2));
}

TEST_F(SharingTest, OnlyInstancesThatHeldOrAskedGetTheDeviceBack) {
  const std::uint16_t play = openDevice(0, 0x77);
  const std::uint16_t record = openDevice(0, 0x77);
  const std::uint16_t idle = openDevice(0, 0x77);
  ASSERT_EQ(acquire(play, 0x1), 0u);
  ASSERT_EQ(acquire(record, 0x2), 0u);
  // All three acquire, but idle releases before the loss and so is told nothing about it.
  ASSERT_EQ(acquire(idle, 0x3), 0u);
  ASSERT_EQ(release(idle), 0u);
  mailbox().take();

  audio::virtualcard::takeDevice(1);
  audio::virtualcard::takeDevice(1);  // taken already: nothing new
  std::vector<PostedMessage> posted = mailbox().take();
  ASSERT_EQ(posted.size(), 2u);
  for (const PostedMessage& m : posted) EXPECT_EQ(m.mp2, MCI_LOSING_USE);
  // Released during the loss, record gives up its claim. Only play is left to get the device back.
  ASSERT_EQ(release(record), 0u);

  audio::virtualcard::returnDevice(1);
  posted = mailbox().take();
  ASSERT_EQ(posted.size(), 1u);
  expectSharing(posted[0], 0x1, play, MCI_GAINING_USE);
}

}  // namespace
