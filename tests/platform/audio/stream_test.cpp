// Playback and recording streams of the virtual card: order, times, user
// words, the capture and input files, pause, underruns, and stopping.

#include "AudioTestSupport.h"
#include "EventLog.h"

#include <sndfile.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <future>

using namespace audiotest;
using namespace std::chrono_literals;

namespace {

using StreamTest = AudioTest;

// Runs whole streams through the virtual card and checks what the event routine is told about each
// buffer, what lands in or comes from WAV files, and how streams end. A test opens a stream,
// installs its event routine if it needs one, writes or reads buffers and waits on the event log,
// which is filled from outside the test's own flow. The later tests requeue, stop or close from
// inside that routine, where the risks are deadlocks and calls that arrive after a stop. Timings
// are checked with loose limits, so that a slow machine does not fail them.
TEST_F(StreamTest, WrittenBuffersFinishInOrderWithTimesAndUserWords) {
  struct Case {
    std::uint32_t bits, rate, channels, size;
  };
  const Case cases[] = {{16, 44100, 2, 16384}, {16, 22050, 1, 4410}, {8, 8000, 1, 1000}, {8, 11025, 2, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.rate) + " Hz " + std::to_string(c.channels) +
                 " channels, " + std::to_string(c.size) + " bytes");
    useVirtualCard();
    MixStream d = openStream(6, c.size, c.bits, c.rate, c.channels);
    for (std::size_t i = 0; i < 6; i++) d.buffers[i].ulUserParm = 100 + i;
    // Two writes make one queue: the order and the stream time run on across them.
    ASSERT_EQ(d.write(0, 4), 0u);
    ASSERT_EQ(d.write(4, 2), 0u);
    ASSERT_TRUE(eventLog().waitFor(6));
    // Only whole frames count: 999 bytes of 8-bit stereo are 499 frames, with one byte left over.
    const std::uint64_t frames = c.size / (c.bits / 8 * c.channels);
    const std::vector<Event> events = eventLog().events();
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < 6; i++) {
      EXPECT_EQ(events[i].buffer, &d.buffers[i]);
      EXPECT_EQ(events[i].flags, MIX_WRITE_COMPLETE);
      EXPECT_EQ(events[i].status, 0u);
      EXPECT_EQ(events[i].userParm, 100 + i);
      // The time is the end of the buffer in whole ms, worked out from the total frames so that
      // rounding does not add up. With 4096 frames at 44100 Hz the first two end at 92 and 185,
      // not 92 and 184.
      EXPECT_EQ(events[i].time, (i + 1) * frames * 1000 / c.rate);
    }
  }
}

TEST_F(StreamTest, CaptureFileHoldsEveryPlayedBufferAsHandedOver) {
  const std::string path = tempPath("capture.wav");
  useVirtualCard({{"CAPTURE", path}});
  MixStream d = openStream(3, 400);
  // The volume is set to 50 although the samples are expected unchanged: the capture holds them as
  // written, not scaled.
  MCI_SET_PARMS volume{0, MCI_SET_AUDIO_ALL, 50, 0};
  mciSendCommand(d.id, MCI_SET, MCI_WAIT | MCI_SET_AUDIO | MCI_SET_VOLUME, &volume, 0);
  std::vector<std::int16_t> expected;
  for (std::size_t b = 0; b < 3; b++) {
    auto* samples = static_cast<std::int16_t*>(d.buffers[b].pBuffer);
    for (int i = 0; i < 200; i++) {
      // Each buffer gets its own range, starting at -300, 700 and 1700, so swapped or repeated
      // buffers can't compare equal.
      samples[i] = static_cast<std::int16_t>(b * 1000 + i - 300);
      expected.push_back(samples[i]);
    }
  }
  ASSERT_EQ(d.write(0, 3), 0u);
  ASSERT_TRUE(eventLog().waitFor(3));
  ASSERT_EQ(sendSimple(d.id, MCI_CLOSE), 0u);

  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Room for ten samples more than expected, so that surplus sound in the file shows as a longer
  // vector instead of being cut off.
  std::vector<std::int16_t> played(expected.size() + 10);
  played.resize(static_cast<std::size_t>(sf_read_short(f, played.data(), static_cast<sf_count_t>(played.size()))));
  sf_close(f);
  std::remove(path.c_str());
  EXPECT_EQ(played, expected);
}

// Has to return void, because ASSERT_NE leaves the function with a plain return.
void writeWav(const std::string& path, int rate, int channels, const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

TEST_F(StreamTest, ReadBuffersAreFilledFromTheWavFileInOrder) {
  const std::string path = tempPath("input.wav");
  std::vector<std::int16_t> source;
  // 500 stereo frames. The values run from -9000 to 27963, which fits 16 bits, and left and right
  // always differ by 37, so swapped channels show.
  for (int i = 0; i < 2 * 500; i++) source.push_back(static_cast<std::int16_t>(i * 37 - 9000));
  writeWav(path, 44100, 2, source);

  struct Case {
    std::uint32_t bits, channels;
  };
  for (const Case c : {Case{16, 2}, Case{8, 1}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
    useVirtualCard({{"INPUT", path}});
    const std::uint32_t frameBytes = c.bits / 8 * c.channels;
    // 200 frames in either format: 800 bytes for 16-bit stereo, 200 for 8-bit mono.
    MixStream d = openStream(3, 200 * frameBytes, c.bits, 44100, c.channels, true);
    for (std::size_t i = 0; i < 3; i++) d.buffers[i].ulUserParm = i;
    ASSERT_EQ(d.write(0, 1), MCIERR_NO_MIXER);
    ASSERT_EQ(d.read(0, 3), 0u);
    ASSERT_TRUE(eventLog().waitFor(3));
    const std::vector<Event> events = eventLog().events();
    for (std::size_t b = 0; b < 3; b++) {
      EXPECT_EQ(events[b].buffer, &d.buffers[b]);
      EXPECT_EQ(events[b].flags, MIX_READ_COMPLETE);
      EXPECT_EQ(events[b].time, (b + 1) * 200 * 1000 / 44100);
      for (std::size_t f = 0; f < 200; f++) {
        // The third buffer covers frames 400 to 599, so its first half comes from the file and its
        // second half is past the end.
        const std::size_t frame = b * 200 + f;
        // The file has 500 frames; the rest is silence.
        const std::int16_t left = frame < 500 ? source[2 * frame] : 0;
        const std::int16_t right = frame < 500 ? source[2 * frame + 1] : 0;
        if (c.bits == 16) {
          const auto* s = static_cast<const std::int16_t*>(d.buffers[b].pBuffer);
          ASSERT_EQ(s[2 * f], left) << "frame " << frame;
          ASSERT_EQ(s[2 * f + 1], right) << "frame " << frame;
        } else {
          const auto* s = static_cast<const std::uint8_t*>(d.buffers[b].pBuffer);
          // Stereo is averaged, cut to its high byte and moved to unsigned. The first frame is
          // -9000 and -8963: the average is -8981, shifted -36, stored 92. Silence becomes 128.
          ASSERT_EQ(s[f], static_cast<std::uint8_t>((((left + right) / 2) >> 8) + 128)) << "frame " << frame;
        }
      }
    }
  }
  std::remove(path.c_str());
}

TEST_F(StreamTest, ToneInputIsASine) {
  useVirtualCard({{"TONE", "441"}});
  // 400 bytes of 16-bit mono are 200 samples, two full periods of the tone.
  MixStream d = openStream(1, 400, 16, 44100, 1, true);
  ASSERT_EQ(d.read(0, 1), 0u);
  ASSERT_TRUE(eventLog().waitFor(1));
  const auto* s = static_cast<const std::int16_t*>(d.buffers[0].pBuffer);
  // 100 samples a period: a quarter period in, the peak.
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[25], 16384);
  EXPECT_EQ(s[75], -16384);
  EXPECT_EQ(s[100 + 25], 16384);
}

TEST_F(StreamTest, PauseHoldsTheStreamAndResumeOrStopLetsItGo) {
  MixStream d = openStream(4, 4096);
  ASSERT_EQ(sendSimple(d.id, MCI_PAUSE), 0u);
  ASSERT_EQ(d.write(0, 2), 0u);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(eventLog().count(), 0u);
  ASSERT_EQ(sendSimple(d.id, MCI_RESUME), 0u);
  ASSERT_TRUE(eventLog().waitFor(2));

  // A stop ends the pause too: the next buffers play.
  ASSERT_EQ(sendSimple(d.id, MCI_PAUSE), 0u);
  // No resume is sent before this, so the stop alone has to lift the pause.
  ASSERT_EQ(sendSimple(d.id, MCI_STOP), 0u);
  ASSERT_EQ(d.write(2, 2), 0u);
  ASSERT_TRUE(eventLog().waitFor(4));
  // The stream time starts again after a stop.
  EXPECT_EQ(eventLog().events()[2].time, 1024u * 1000 / 44100);
}

TEST_F(StreamTest, UnderrunIsReportedAndTheStreamGoesOn) {
  MixStream d = openStream(3, 4096);
  audio::virtualcard::injectUnderrun(1);
  ASSERT_EQ(d.write(0, 3), 0u);
  ASSERT_TRUE(eventLog().waitFor(3));
  const std::vector<Event> events = eventLog().events();
  // A buffer hit by an underrun still completes: the error flag is added to the usual one and the
  // status names the cause.
  EXPECT_EQ(events[0].flags, MIX_WRITE_COMPLETE | MIX_STREAM_ERROR);
  EXPECT_EQ(events[0].status, MIX_ERROR_UNDERRUN);
  EXPECT_EQ(events[1].flags, MIX_WRITE_COMPLETE);
  EXPECT_EQ(events[2].flags, MIX_WRITE_COMPLETE);
}

TEST_F(StreamTest, RealTimePacingTakesTheBuffersDuration) {
  useVirtualCard({{"PACING", "realtime"}});
  MixStream d = openStream(3, 44100 * 4 / 20);  // 50 ms each
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(d.write(0, 3), 0u);
  ASSERT_TRUE(eventLog().waitFor(3));
  // Three buffers last 150 ms; 10 ms are allowed for coarse timing. There is no upper limit, since
  // a loaded machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
}

TEST_F(StreamTest, FastPacingRunsFarAheadOfRealTime) {
  // 20 seconds of sound, requeued from the event routine.
  MixStream d = openStream(2, 17640);
  // The first 199 events queue their buffer again and the last two do not. With the two buffers
  // written at the start that makes 201 events of 100 ms each.
  std::atomic<int> left{200};
  eventLog().reset([&](const Event& e, std::size_t) {
    if (--left > 0) d.setup.pmixWrite(d.setup.ulMixHandle, e.buffer, 1);
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(d.write(0, 2), 0u);
  ASSERT_TRUE(eventLog().waitFor(201, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  sendSimple(d.id, MCI_STOP);
}

// Keeps two buffers circulating: each finished buffer is queued again, as
// the engine's mixer does.
struct Circulation {
  MixStream d;
  std::atomic<bool> stopped{false};
  std::atomic<bool> stopInside{false};
  // Counts event calls that begin once the test has set `stopped`, which it does after MCI_STOP
  // has returned.
  std::atomic<int> lateCalls{0};

  // The event routine keeps `this`, so the object must stay in place, and its stream must be
  // stopped or closed before it goes away.
  explicit Circulation(bool realtime, bool stopAtFirst = false) : stopInside(stopAtFirst) {
    if (realtime) useVirtualCard({{"PACING", "realtime"}});
    d = openStream(2, 256);
    // Installed after the stream is open, because the routine uses `d`, and before the first
    // write, so that no event misses it.
    eventLog().reset([this](const Event& e, std::size_t) {
      if (stopped) lateCalls++;
      if (stopInside) {
        // The stop is sent from within the stream's own event call, so it must not wait for that
        // call to end. The buffer is not queued again.
        EXPECT_EQ(mciSendCommand(d.id, MCI_STOP, MCI_WAIT, nullptr, 0), 0u);
        return;
      }
      d.setup.pmixWrite(d.setup.ulMixHandle, e.buffer, 1);
    });
    EXPECT_EQ(d.write(0, 2), 0u);
  }
};

// Runs `body` with a limit, so that a deadlock fails the test instead of hanging it.
template <typename F>
void withinLimit(F body) {
  auto done = std::async(std::launch::async, body);
  ASSERT_EQ(done.wait_for(10s), std::future_status::ready) << "deadlock";
  // Passes on an exception thrown by the body.
  done.get();
}

TEST_F(StreamTest, StopFromAnotherThreadLeavesNoLateCall) {
  for (int round = 0; round < 20; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Even rounds run fast and odd ones in real time, and the stop comes after 3 to 7 events, so
    // it meets the stream in different states.
    Circulation c(round % 2 == 1);
    ASSERT_TRUE(eventLog().waitFor(static_cast<std::size_t>(3 + round % 5)));
    withinLimit([&] {
      ASSERT_EQ(sendSimple(c.d.id, MCI_STOP), 0u);
      // Set only when the stop has returned; a call still running during the stop is allowed.
      c.stopped = true;
    });
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(c.lateCalls, 0);
    sendSimple(c.d.id, MCI_CLOSE);
  }
}

TEST_F(StreamTest, StopInsideTheEventRoutineAndFromOutsideAtOnce) {
  for (int round = 0; round < 50; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    Circulation c(false);
    ASSERT_TRUE(eventLog().waitFor(static_cast<std::size_t>(2 + round % 7)));
    withinLimit([&] {
      // Set before the outer stop, so that an event call in progress can send its own stop at the
      // same time. Two rounds in three yield first, which gives the routine a better chance to be
      // the earlier one.
      c.stopInside = true;
      if (round % 3 != 0) std::this_thread::yield();
      ASSERT_EQ(sendSimple(c.d.id, MCI_STOP), 0u);
      c.stopped = true;
    });
    std::this_thread::sleep_for(2ms);
    EXPECT_EQ(c.lateCalls, 0);
    // lateCalls can miss nothing but the log is a second witness: its count must stand still too.
    const std::size_t seen = eventLog().count();
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(eventLog().count(), seen);
    sendSimple(c.d.id, MCI_CLOSE);
  }
}

TEST_F(StreamTest, StopInsideTheEventRoutineEndsTheStream) {
  Circulation c(false, true);
  std::this_thread::sleep_for(20ms);
  // The routine that stopped was the last one: buffer 1, queued with buffer 0, never came back.
  EXPECT_EQ(eventLog().count(), 1u);
  sendSimple(c.d.id, MCI_CLOSE);
}

TEST_F(StreamTest, CloseAndFreeWhileBuffersAreQueued) {
  withinLimit([&] {
    useVirtualCard({{"PACING", "realtime"}});
    MixStream d = openStream(4, 17640);
    eventLog().reset();
    ASSERT_EQ(d.write(0, 4), 0u);
    MCI_BUFFER_PARMS free{0, 32, 4, 0, d.buffers.data()};
    // The buffers, 100 ms each, are freed while still queued, so the stream has to let go of them
    // first. At most the one playing may have been reported by then.
    ASSERT_EQ(mciSendCommand(d.id, MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, &free, 0), 0u);
    const std::size_t seen = eventLog().count();
    EXPECT_LE(seen, 1u);
    MixStream e = openStream(4, 17640);
    ASSERT_EQ(e.write(0, 4), 0u);
    // Here the close itself meets four queued buffers. None of them may be reported, neither
    // before the close nor after.
    ASSERT_EQ(sendSimple(e.id, MCI_CLOSE), 0u);
    ASSERT_EQ(sendSimple(d.id, MCI_CLOSE), 0u);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(eventLog().count(), seen);
  });
}

TEST_F(StreamTest, CloseInsideTheEventRoutine) {
  MixStream d = openStream(2, 256);
  // Starts at 1 because 0 is the success that the test waits for.
  std::atomic<std::uint32_t> rc{1};
  eventLog().reset([&](const Event&, std::size_t index) {
    if (index == 0) rc = mciSendCommand(d.id, MCI_CLOSE, MCI_WAIT, nullptr, 0);
  });
  ASSERT_EQ(d.write(0, 2), 0u);
  // Waits for the result of the close and not just for the event, since rc turns 0 only once the
  // close has returned inside the routine.
  ASSERT_TRUE(eventually([&] { return rc == 0; }));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(eventLog().count(), 1u);
}

}  // namespace
