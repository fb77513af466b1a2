// The ALSA back end, on ALSA's "null" device so that it runs without a sound card.

#include "AudioTestSupport.h"
#include "EventLog.h"

#include <cstring>
#include <future>

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

class AlsaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::resetAudioSystem();
    clearAudioVariables();
    eventLog().reset();
  }
  void TearDown() override {
    audio::resetAudioSystem();
    clearAudioVariables();
  }
};

TEST_F(AlsaTest, NullDeviceListsFirstAndStreamsBothWays) {
  setenv("ORVELLA_AUDIO_ALSA_DEVICE", "null", 1);
  char reply[1024] = {};
  MCI_SYSINFO_PARMS info{};
  info.pszReturn = reply;
  info.ulRetSize = sizeof reply;
  info.usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  ASSERT_EQ(mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_QUANTITY, &info, 0), 0u);
  EXPECT_GE(std::atoi(reply), 1);
  ASSERT_EQ(mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_INSTALLNAME, &info, 0), 0u);
  EXPECT_STREQ(reply, "null");

  for (bool record : {false, true}) {
    SCOPED_TRACE(record ? "record" : "play");
    eventLog().reset();
    const std::uint16_t id = openDevice(0);
    ASSERT_NE(id, 0);
    std::uint32_t rc = 1;
    const MCI_MIXSETUP_PARMS setup = mixSetup(id, &recordEvent, 16, 44100, 2, record, &rc);
    ASSERT_EQ(rc, 0u);
    std::vector<MCI_MIX_BUFFER> bufs = allocate(id, 4, 4096);
    MCI_SET_PARMS level{0, MCI_SET_AUDIO_ALL, 75, 0};
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_AUDIO | (record ? MCI_AMP_SET_GAIN : MCI_SET_VOLUME),
                             &level, 0),
              0u);
    for (std::size_t i = 0; i < 4; i++) bufs[i].ulUserParm = i + 1;
    const PMIXERPROC queue = record ? setup.pmixRead : setup.pmixWrite;
    ASSERT_EQ(queue(setup.ulMixHandle, bufs.data(), 4), 0u);
    ASSERT_TRUE(eventLog().waitFor(4));
    const std::vector<Event> events = eventLog().events();
    for (std::size_t i = 0; i < 4; i++) {
      EXPECT_EQ(events[i].buffer, &bufs[i]);
      EXPECT_EQ(events[i].flags & ~MIX_STREAM_ERROR, record ? MIX_READ_COMPLETE : MIX_WRITE_COMPLETE);
      EXPECT_EQ(events[i].userParm, i + 1);
      EXPECT_EQ(events[i].time, (i + 1) * 1024 * 1000 / 44100);
    }
    EXPECT_EQ(sendSimple(id, MCI_STOP), 0u);
    EXPECT_EQ(sendSimple(id, MCI_CLOSE), 0u);
  }
}

TEST_F(AlsaTest, DefaultDeviceOpensOrFailsCleanly) {
  // Without a sound card "default" may not work (or not be listed at all);
  // it must answer either way.
  auto done = std::async(std::launch::async, [] {
    std::uint32_t rc = 0;
    const std::uint16_t id = openDevice(0, 0, &rc);
    if (id == 0) {
      EXPECT_TRUE(rc == MCIERR_DEVICE_OPEN_FAILED || rc == MCIERR_DEVICE_NOT_FOUND) << rc;
      return;
    }
    std::uint32_t setupRc = 0;
    mixSetup(id, &recordEvent, 16, 44100, 2, false, &setupRc);
    EXPECT_TRUE(setupRc == 0 || setupRc == MCIERR_DEVICE_OPEN_FAILED) << setupRc;
    EXPECT_EQ(sendSimple(id, MCI_CLOSE), 0u);
  });
  ASSERT_EQ(done.wait_for(20s), std::future_status::ready);
  done.get();
}

}  // namespace
