// The ALSA back end, on ALSA's "null" device so that it runs without a sound
// card. A few alsa-lib calls are defined here as well: the back end's calls
// land in these first and go on to alsa-lib unless a test makes the device
// busy, unplugged or the machine cardless.

#include "AudioTestSupport.h"
#include "EventLog.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/os/debug_log_text.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <set>

using namespace audiotest;
using namespace std::chrono_literals;

namespace fake {

enum class Cards { Real, None, One };

std::mutex m;
bool busy = false;             // every open fails as when another program holds the PCM
int failedWrites = 0;          // so many writes fail as an unplugged device's do
Cards cards = Cards::Real;
const char* defaultPcm = nullptr;  // what "default" opens; "" fails; none: alsa-lib's own
std::set<snd_pcm_t*> openPcms;     // opened through the back end and not closed yet
thread_local int depth = 0;        // alsa-lib's own calls of these pass straight on

void reset() {
  std::lock_guard lk(m);
  busy = false;
  failedWrites = 0;
  cards = Cards::Real;
  defaultPcm = nullptr;
}

void setBusy(bool on) {
  std::lock_guard lk(m);
  busy = on;
}

std::size_t openCount() {
  std::lock_guard lk(m);
  return openPcms.size();
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace fake

extern "C" int snd_pcm_open(snd_pcm_t** pcm, const char* name, snd_pcm_stream_t stream, int mode) {
  static const auto next = fake::real<int (*)(snd_pcm_t**, const char*, snd_pcm_stream_t, int)>("snd_pcm_open");
  if (fake::depth > 0) return next(pcm, name, stream, mode);
  std::string opened = name;
  {
    std::lock_guard lk(fake::m);
    if (fake::busy) return -EBUSY;
    if (fake::defaultPcm && opened == "default") {
      if (!*fake::defaultPcm) return -ENOENT;
      opened = fake::defaultPcm;
    }
  }
  fake::depth++;
  const int rc = next(pcm, opened.c_str(), stream, mode);
  fake::depth--;
  if (rc == 0) {
    std::lock_guard lk(fake::m);
    fake::openPcms.insert(*pcm);
  }
  return rc;
}

extern "C" int snd_pcm_close(snd_pcm_t* pcm) {
  static const auto next = fake::real<int (*)(snd_pcm_t*)>("snd_pcm_close");
  {
    std::lock_guard lk(fake::m);
    fake::openPcms.erase(pcm);
  }
  return next(pcm);
}

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* data, snd_pcm_uframes_t frames) {
  static const auto next =
      fake::real<snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t)>("snd_pcm_writei");
  {
    std::lock_guard lk(fake::m);
    if (fake::failedWrites > 0) {
      fake::failedWrites--;
      return -ENODEV;
    }
  }
  return next(pcm, data, frames);
}

extern "C" int snd_card_next(int* card) {
  static const auto next = fake::real<int (*)(int*)>("snd_card_next");
  fake::Cards cards;
  {
    std::lock_guard lk(fake::m);
    cards = fake::cards;
  }
  if (cards == fake::Cards::Real) return next(card);
  *card = cards == fake::Cards::One && *card < 0 ? 0 : -1;
  return 0;
}

namespace {

constexpr HWND kWindow = 0x5150;

class AlsaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::resetAudioSystem();
    clearAudioVariables();
    fake::reset();
    eventLog().reset();
    mailbox().take();
  }
  void TearDown() override {
    audio::resetAudioSystem();
    clearAudioVariables();
    fake::reset();
  }
};

std::uint32_t acquire(std::uint16_t id) {
  return sendSimple(id, MCI_ACQUIREDEVICE, MCI_NOTIFY | MCI_ACQUIRE_QUEUE, kWindow);
}

std::uint32_t release(std::uint16_t id) {
  return sendSimple(id, MCI_RELEASEDEVICE, MCI_NOTIFY | MCI_RETURN_RESOURCE, kWindow);
}

// The next sharing message for kWindow: MCI_GAINING_USE or MCI_LOSING_USE, 0 when none came.
std::uint16_t nextSharing(std::chrono::milliseconds limit = 5s) {
  if (!mailbox().waitFor(1, limit)) return 0;
  const std::vector<PostedMessage> posted = mailbox().take();
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].hwnd, kWindow);
  EXPECT_EQ(posted[0].msg, MM_MCIPASSDEVICE);
  return static_cast<std::uint16_t>(posted[0].mp2 & 0xffff);
}

// A playback set-up on the null device with four buffers.
MixStream nullPlayer() {
  setenv("ORVELLA_AUDIO_ALSA_DEVICE", "null", 1);
  return openStream(4, 4096, 16, 44100, 2, false, kWindow);
}

// The buffers finished so far are the first ones queued, in order.
void expectFinishedInOrder(const MixStream& p, std::size_t count) {
  ASSERT_TRUE(eventLog().waitFor(count));
  const std::vector<Event> events = eventLog().events();
  for (std::size_t i = 0; i < count; i++) EXPECT_EQ(events[i].buffer, &p.buffers[i]) << i;
}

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
    MixStream s = openStream(4, 4096, 16, 44100, 2, record);
    ASSERT_NE(s.setup.ulMixHandle, 0u);
    const std::uint16_t id = s.id;
    std::vector<MCI_MIX_BUFFER>& bufs = s.buffers;
    MCI_SET_PARMS level{0, MCI_SET_AUDIO_ALL, 75, 0};
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_WAIT | MCI_SET_AUDIO | (record ? MCI_AMP_SET_GAIN : MCI_SET_VOLUME),
                             &level, 0),
              0u);
    for (std::size_t i = 0; i < 4; i++) bufs[i].ulUserParm = i + 1;
    ASSERT_EQ(record ? s.read(0, 4) : s.write(0, 4), 0u);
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

namespace {

// A device that does not open fails with the layer's code; its reason, in
// alsa-lib's words and in the back end's, goes to the debug log instead of
// the program's output.
TEST_F(AlsaTest, AFailingDeviceLeavesItsReasonInTheDebugLog) {
  testsupport::ScratchFolder folder;
  const std::string pcm = "orvella-no-such-pcm";
  snd_pcm_t* handle = nullptr;
  const int expected = snd_pcm_open(&handle, pcm.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  ASSERT_LT(expected, 0);
  setenv("ORVELLA_AUDIO_ALSA_DEVICE", pcm.c_str(), 1);
  std::uint32_t rc = 0;
  openDevice(1, 0, &rc);
  EXPECT_EQ(rc, MCIERR_DEVICE_OPEN_FAILED);
  const std::string log = debugLogText();
  EXPECT_NE(log.find("  ALSA device \"" + pcm + "\": cannot be opened: " + snd_strerror(expected) + "\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  ALSA lib "), std::string::npos) << log;
}

TEST_F(AlsaTest, ReleaseClosesThePcmAndAcquireOpensItAgainForTheSameBuffers) {
  MixStream p = nullPlayer();
  EXPECT_EQ(fake::openCount(), 1u);
  ASSERT_EQ(acquire(p.id), 0u);
  EXPECT_EQ(nextSharing(), MCI_GAINING_USE);
  ASSERT_EQ(release(p.id), 0u);
  EXPECT_EQ(fake::openCount(), 0u) << "a released device is free for other programs";

  // Queued while released: they wait for the device.
  ASSERT_EQ(p.write(0, 4), 0u);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(eventLog().count(), 0u);
  EXPECT_EQ(fake::openCount(), 0u);

  ASSERT_EQ(acquire(p.id), 0u);
  EXPECT_EQ(nextSharing(), MCI_GAINING_USE);
  EXPECT_EQ(fake::openCount(), 1u);
  expectFinishedInOrder(p, 4);
}

TEST_F(AlsaTest, FailedReopenIsALossUntilTheDeviceWorksAgain) {
  MixStream p = nullPlayer();
  ASSERT_EQ(release(p.id), 0u);
  fake::setBusy(true);  // another program took it meanwhile
  ASSERT_EQ(acquire(p.id), 0u);
  EXPECT_EQ(nextSharing(), MCI_LOSING_USE);
  ASSERT_EQ(p.write(0, 2), 0u);
  std::this_thread::sleep_for(300ms);  // more than one retry
  EXPECT_EQ(eventLog().count(), 0u);

  fake::setBusy(false);
  EXPECT_EQ(nextSharing(), MCI_GAINING_USE);
  expectFinishedInOrder(p, 2);
}

TEST_F(AlsaTest, BusyDeviceAtSetUpIsTriedUntilFreeAndThenGranted) {
  fake::setBusy(true);
  MixStream p = nullPlayer();  // opens and sets up all the same, the device counted as taken
  ASSERT_EQ(acquire(p.id), 0u);
  ASSERT_EQ(p.write(0, 2), 0u);
  EXPECT_EQ(nextSharing(300ms), 0) << "the acquire waits for the device";
  EXPECT_EQ(eventLog().count(), 0u);

  fake::setBusy(false);
  EXPECT_EQ(nextSharing(), MCI_GAINING_USE);
  expectFinishedInOrder(p, 2);
}

TEST_F(AlsaTest, DeviceLostWhileStreamingComesBackAndPlaysOn) {
  MixStream p = nullPlayer();
  ASSERT_EQ(acquire(p.id), 0u);
  EXPECT_EQ(nextSharing(), MCI_GAINING_USE);
  {
    std::lock_guard lk(fake::m);
    fake::failedWrites = 1;  // unplugged during the first buffer, back at once
  }
  ASSERT_EQ(p.write(0, 3), 0u);
  EXPECT_EQ(nextSharing(), MCI_LOSING_USE);
  EXPECT_EQ(nextSharing(), MCI_GAINING_USE);
  expectFinishedInOrder(p, 3);  // the interrupted buffer plays again first
}

struct CardCase {
  const char* name;
  fake::Cards cards;
  const char* defaultPcm;
  int count;  // -1: at least one
};
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class AlsaCardTest : public AlsaTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(AlsaCardTest, DefaultIsListedWhenACardExistsOrItOpens) {
  const CardCase& c = GetParam();
  {
    std::lock_guard lk(fake::m);
    fake::cards = c.cards;
    fake::defaultPcm = c.defaultPcm;
  }
  char reply[1024] = {};
  MCI_SYSINFO_PARMS info{};
  info.pszReturn = reply;
  info.ulRetSize = sizeof reply;
  info.usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  ASSERT_EQ(mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_QUANTITY, &info, 0), 0u);
  const int count = std::atoi(reply);
  if (c.count == 0) {
    EXPECT_EQ(count, 0);
    std::uint32_t rc = 0;
    EXPECT_EQ(openDevice(0, 0, &rc), 0);
    EXPECT_EQ(rc, MCIERR_DEVICE_NOT_FOUND);
    return;
  }
  if (c.count > 0) {
    EXPECT_EQ(count, c.count);
  }
  ASSERT_GE(count, 1);
  ASSERT_EQ(mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_INSTALLNAME, &info, 0), 0u);
  EXPECT_STREQ(reply, "default");
}

INSTANTIATE_TEST_SUITE_P(Cases, AlsaCardTest,
                         ::testing::Values(CardCase{"NoCardDefaultFails", fake::Cards::None, "", 0},
                                           CardCase{"NoCardDefaultOpens", fake::Cards::None, "null", 1},
                                           CardCase{"CardDefaultFails", fake::Cards::One, "", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
