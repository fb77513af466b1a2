// Device list, open, mixer set-up, buffers and settings on the virtual card.

#include "AudioTestSupport.h"
#include "EventLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace audiotest;

namespace {

// Exercises the MCI command interface from the client's side: every test configures or uses a
// virtual card, sends commands and compares the return codes and filled-in structures. The device
// list queries go through sysInfo, which builds one parameter block that serves the quantity, name
// and item requests alike, with quantity as a shorthand on top. The remaining tests follow the
// order a client has to keep: open a device to get an id, set up the mixer on that id, allocate
// buffers from it, and only then write or read through the entry points the set-up returned.
std::uint32_t sysInfo(std::uint32_t flags, std::uint32_t number, char* reply, std::uint32_t size,
                      void* item = nullptr) {
  MCI_SYSINFO_PARMS p{};
  p.pszReturn = reply;
  p.ulRetSize = size;
  p.ulNumber = number;
  p.usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  p.ulItem = MCI_SYSINFO_QUERY_DRIVER;
  p.pSysInfoParm = item;
  return mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | flags, &p, 0);
}

std::string quantity() {
  // The count comes back as text. Starting from "unset" means a call that succeeds without filling
  // the reply can't pass for a number.
  char reply[1024] = "unset";
  EXPECT_EQ(sysInfo(MCI_SYSINFO_QUANTITY, 0, reply, sizeof reply), 0u);
  return reply;
}

using MciTest = AudioTest;

TEST_F(MciTest, SysInfoListsTheDevicesWithNamesAndProductInfo) {
  useVirtualCard({{"DEVICES", "3"}});
  EXPECT_EQ(quantity(), "3");
  // Ordinals count from 0 but the names count from 1, so ordinal 0 is "virtual1" and ordinal 2 is
  // "virtual3".
  for (std::uint32_t ordinal = 0; ordinal < 3; ordinal++) {
    char name[1024] = {};
    ASSERT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME, ordinal, name, sizeof name), 0u);
    EXPECT_EQ(std::string(name), "virtual" + std::to_string(ordinal + 1));
    // The name just read is the key of the second query: an item request finds its device by
    // szInstallName, so it needs neither an ordinal nor a reply buffer.
    MCI_SYSINFO_LOGDEVICE log{};
    std::snprintf(log.szInstallName, sizeof log.szInstallName, "%s", name);
    ASSERT_EQ(sysInfo(MCI_SYSINFO_ITEM, 0, nullptr, 0, &log), 0u);
    EXPECT_NE(std::strstr(log.szProductInfo, std::to_string(ordinal + 1).c_str()), nullptr);
    EXPECT_EQ(log.usDeviceType, MCI_DEVTYPE_WAVEFORM_AUDIO);
  }
  char name[1024];
  // With three devices the valid ordinals are 0 to 2; 3 is the first one past the end.
  EXPECT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME, 3, name, sizeof name), MCIERR_DEVICE_NOT_FOUND);
  MCI_SYSINFO_LOGDEVICE unknown{};
  std::strcpy(unknown.szInstallName, "nothing");
  EXPECT_EQ(sysInfo(MCI_SYSINFO_ITEM, 0, nullptr, 0, &unknown), MCIERR_DEVICE_NOT_FOUND);
  // "virtual1" has eight characters and needs a ninth byte for the terminator, so this buffer is
  // one byte short.
  char tiny[8];
  EXPECT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME, 0, tiny, sizeof tiny), MCIERR_INVALID_BUFFER);
  EXPECT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME | MCI_SYSINFO_QUANTITY, 0, name, sizeof name), MCIERR_INVALID_FLAG);
}

TEST_F(MciTest, InstallNameFailureKeepsTheCount) {
  // FAIL_NAME counts devices from 1: "2" makes ordinal 1 fail, while its neighbours still answer
  // and the count still includes it.
  useVirtualCard({{"DEVICES", "3"}, {"FAIL_NAME", "2"}});
  EXPECT_EQ(quantity(), "3");
  char name[1024];
  EXPECT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME, 0, name, sizeof name), 0u);
  EXPECT_NE(sysInfo(MCI_SYSINFO_INSTALLNAME, 1, name, sizeof name), 0u);
  EXPECT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME, 2, name, sizeof name), 0u);
}

TEST_F(MciTest, NoDeviceAtAll) {
  useVirtualCard({{"DEVICES", "0"}});
  EXPECT_EQ(quantity(), "0");
  char name[1024];
  EXPECT_EQ(sysInfo(MCI_SYSINFO_INSTALLNAME, 0, name, sizeof name), MCIERR_DEVICE_NOT_FOUND);
  std::uint32_t rc = 0;
  EXPECT_EQ(openDevice(0, 0, &rc), 0);
  EXPECT_EQ(rc, MCIERR_DEVICE_NOT_FOUND);
}

TEST_F(MciTest, OpenByNumber) {
  struct Case {
    const char* devices;
    const char* failing;
    std::uint16_t wanted;
    std::uint32_t result;
  };
  // Device numbers in `failing` and `wanted` count from 1, which leaves 0 free to mean the default
  // device. The fourth row shows that a failing first device does not stop the second from
  // opening.
  const Case cases[] = {
      {"2", "", 0, 0},                              // the default device is the first
      {"2", "1", 0, MCIERR_DEVICE_OPEN_FAILED},     // ... so it fails with the first
      {"2", "1", 1, MCIERR_DEVICE_OPEN_FAILED},
      {"2", "1", 2, 0},
      {"3", "1,3", 3, MCIERR_DEVICE_OPEN_FAILED},
      {"2", "", 3, MCIERR_DEVICE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.devices) + " devices, failing " + c.failing + ", wanted " + std::to_string(c.wanted));
    useVirtualCard({{"DEVICES", c.devices}, {"FAIL_OPEN", c.failing}});
    // Starting at 1 makes a success that is never stored visible, since success is 0.
    std::uint32_t rc = 1;
    const std::uint16_t id = openDevice(c.wanted, 0, &rc);
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(id != 0, c.result == 0);
  }
}

TEST_F(MciTest, OpenGivesDistinctIdsAndCloseEndsThem) {
  // Number 0 is the default, which is device 1, so both opens reach the same device and must still
  // get separate ids.
  const std::uint16_t a = openDevice(0);
  const std::uint16_t b = openDevice(1);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(sendSimple(a, MCI_CLOSE), 0u);
  // A closed id is refused for a further close as well as for other commands, while the second
  // instance on the same device keeps working.
  EXPECT_EQ(sendSimple(a, MCI_STOP), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(sendSimple(a, MCI_CLOSE), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(sendSimple(b, MCI_STOP), 0u);
  EXPECT_EQ(sendSimple(b, 99), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(sendSimple(0, MCI_STOP), MCIERR_INVALID_DEVICE_ID);

  MCI_AMP_OPEN_PARMS wrongType{};
  wrongType.usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_TYPE_ID, &wrongType, 0), MCIERR_INVALID_DEVICE_TYPE);
}

TEST_F(MciTest, MixSetupRecommendsBuffersAndHandsOutTheEntryPoints) {
  const std::uint16_t id = openDevice(0);
  const MCI_MIXSETUP_PARMS setup = mixSetup(id, &recordEvent);
  EXPECT_NE(setup.ulMixHandle, 0u);
  EXPECT_NE(setup.pmixWrite, nullptr);
  EXPECT_NE(setup.pmixRead, nullptr);
  EXPECT_EQ(setup.ulBufferSize, 16384u);
  EXPECT_EQ(setup.ulNumBuffers, 8u);

  // A second set-up on the same id takes the place of the first. Here 8-bit mono at 8000 Hz is
  // 8000 bytes a second, so the recommended 1024 bytes last 128 ms.
  const MCI_MIXSETUP_PARMS small = mixSetup(id, &recordEvent, 8, 8000, 1, true);
  EXPECT_EQ(small.ulBufferSize, 1024u);
  EXPECT_EQ(mciSendCommand(id, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_DEINIT, nullptr, 0), 0u);
  MCI_MIX_BUFFER none{};
  // The two refusals differ: the old handle still belongs to an open instance that has no mixer
  // now, while the made-up handle belongs to no instance.
  EXPECT_EQ(setup.pmixWrite(setup.ulMixHandle, &none, 1), MCIERR_NO_MIXER);
  EXPECT_EQ(setup.pmixWrite(0x12345, &none, 1), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MciTest, MixSetupRefusesWhatItCannotPlay) {
  struct Case {
    std::uint32_t bits, rate, channels, tag, mode;
    bool event;
  };
  // Each row departs in one field from a set-up of 16 bits, 44100 Hz, two channels, tag 1,
  // MCI_PLAY and an event routine. Keep it so, or a refusal no longer shows which field caused it.
  const Case cases[] = {
      {24, 44100, 2, 1, MCI_PLAY, true}, {16, 44100, 3, 1, MCI_PLAY, true}, {16, 44100, 2, 2, MCI_PLAY, true},
      {16, 44100, 2, 1, 5, true},        {16, 0, 2, 1, MCI_PLAY, true},     {16, 44100, 2, 1, MCI_PLAY, false},
  };
  const std::uint16_t id = openDevice(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.rate) + " Hz " + std::to_string(c.channels) +
                 " channels, tag " + std::to_string(c.tag) + ", mode " + std::to_string(c.mode));
    MCI_MIXSETUP_PARMS p{};
    p.ulBitsPerSample = c.bits;
    p.ulSamplesPerSec = c.rate;
    p.ulChannels = c.channels;
    p.ulFormatTag = c.tag;
    p.ulFormatMode = c.mode;
    p.ulDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    p.pmixEvent = c.event ? &recordEvent : nullptr;
    EXPECT_NE(mciSendCommand(id, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, &p, 0), 0u);
    EXPECT_EQ(p.ulMixHandle, 0u);
  }
}

TEST_F(MciTest, BuffersAreZeroedAndOnlyTheDevicesOwnAreQueued) {
  const std::uint16_t id = openDevice(0);
  const MCI_MIXSETUP_PARMS setup = mixSetup(id, &recordEvent);
  std::vector<MCI_MIX_BUFFER> bufs = allocate(id, 4, 1000);
  for (const MCI_MIX_BUFFER& b : bufs) {
    ASSERT_NE(b.pBuffer, nullptr);
    EXPECT_EQ(b.ulBufferLength, 1000u);
    const auto* bytes = static_cast<const std::uint8_t*>(b.pBuffer);
    EXPECT_TRUE(std::all_of(bytes, bytes + 1000, [](std::uint8_t v) { return v == 0; }));
  }
  EXPECT_NE(bufs[0].pBuffer, bufs[1].pBuffer);

  std::uint8_t foreign[1000];
  // The first entry stays valid and just the second is spoiled, so the test shows that one bad
  // entry refuses the whole list.
  MCI_MIX_BUFFER bad[2] = {bufs[0], bufs[1]};
  bad[1].pBuffer = foreign;
  EXPECT_EQ(setup.pmixWrite(setup.ulMixHandle, bad, 2), MCIERR_INVALID_BUFFER);
  bad[1] = bufs[1];
  // One byte more than the 1000 that were allocated.
  bad[1].ulBufferLength = 1001;
  EXPECT_EQ(setup.pmixWrite(setup.ulMixHandle, bad, 2), MCIERR_INVALID_BUFFER);
  EXPECT_EQ(setup.pmixRead(setup.ulMixHandle, bufs.data(), 1), MCIERR_NO_MIXER);
  // Time for a wrongly queued buffer to finish; no event means that the valid first entries were
  // not played either.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(eventLog().count(), 0u);

  MCI_BUFFER_PARMS free{};
  free.ulNumBuffers = 4;
  free.pBufList = bufs.data();
  EXPECT_EQ(mciSendCommand(id, MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, &free, 0), 0u);
  // Freeing clears the pointers in the caller's own list, and an entry without memory is then
  // refused like a foreign one.
  EXPECT_EQ(bufs[2].pBuffer, nullptr);
  EXPECT_EQ(setup.pmixWrite(setup.ulMixHandle, bufs.data(), 1), MCIERR_INVALID_BUFFER);
}

TEST_F(MciTest, SettingsReachTheDeviceOfTheirDirection) {
  const std::uint16_t play = openDevice(0);
  const std::uint16_t rec = openDevice(0);
  mixSetup(play, &recordEvent);
  mixSetup(rec, &recordEvent, 16, 22050, 1, true);
  MCI_SET_PARMS set{};
  set.ulAudio = MCI_SET_AUDIO_ALL;
  // Volume and gain get different levels, 75 and 60, so that a value stored in the wrong place
  // shows up below.
  set.ulLevel = 75;
  EXPECT_EQ(mciSendCommand(play, MCI_SET, MCI_WAIT | MCI_SET_AUDIO | MCI_SET_VOLUME, &set, 0), 0u);
  set.ulLevel = 60;
  EXPECT_EQ(mciSendCommand(rec, MCI_SET, MCI_WAIT | MCI_SET_AUDIO | MCI_AMP_SET_GAIN, &set, 0), 0u);
  set.ulItem = MCI_RECORDING_ITEM;
  EXPECT_EQ(mciSendCommand(rec, MCI_SET, MCI_WAIT | MCI_SET_ITEM | MCI_SET_ON, &set, 0), 0u);
  MCI_CONNECTOR_PARMS connector{};
  connector.ulConnectorType = MCI_LINE_IN_CONNECTOR;
  EXPECT_EQ(mciSendCommand(rec, MCI_CONNECTOR, MCI_WAIT | MCI_ENABLE_CONNECTOR | MCI_CONNECTOR_TYPE, &connector, 0),
            0u);
  // Both instances opened the default device, so the playback and the recording settings are read
  // back from the same device 1.
  const audio::virtualcard::DeviceSettings s = audio::virtualcard::deviceSettings(1);
  EXPECT_EQ(s.volume, 75u);
  EXPECT_EQ(s.gain, 60u);
  EXPECT_TRUE(s.recordingItemOn);
  EXPECT_EQ(s.connectorType, MCI_LINE_IN_CONNECTOR);
  // MCI_SET needs a flag that says what to set; a filled parameter block is not enough.
  EXPECT_EQ(mciSendCommand(play, MCI_SET, MCI_WAIT, &set, 0), MCIERR_INVALID_FLAG);
}

}  // namespace
