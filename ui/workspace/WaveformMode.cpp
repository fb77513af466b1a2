/*
 * Keeps the control canvas, the info bar and the playback source in step with the shared waveform
 * view. Commands and transport codes act on the view first, and transport then hands the code to
 * the stream table for the shown file. View events arrive through notify, which reads the view's
 * state again, turns frames into times and moves the source. Missing windows are skipped, and
 * without a file the times come out as 0.
 */
#include "ui/workspace/WaveformMode.h"

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "engine/DriveSpace.h"
#include "engine/StreamTable.h"
#include "platform/base/IMMTime.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/controls/InfoBar.h"
#include "ui/waveform/AudioPort.h"
#include "ui/waveform/AudioView.h"
#include "ui/workspace/SharedViews.h"

#include <algorithm>
#include <limits>

namespace {

// Puts the info bar's meter on its last tick.
constexpr std::int32_t kMeterFull = std::numeric_limits<std::int32_t>::max();

AudioFile* shownFile() { return sharedAudioView ? sharedAudioView->file() : nullptr; }

// A non-null result implies a shown file, which is why notify uses the file without a test of its
// own once it has a source.
AudioSource* shownSource() {
  AudioFile* file = shownFile();
  return file ? StreamTable::instance()->sourceFor(file) : nullptr;
}

// Milliseconds of a frame count of the shown file (0 without one).
std::int64_t frameMs(std::int64_t frames) {
  // One channel of one byte makes the divisor the plain sample rate, so frames are counted, in
  // whole seconds: frame 66150 at 44100 Hz gives 1000.
  const AudioFile* file = shownFile();
  return file ? durationMs(file->sampleRate(), frames, 1, 1) : 0;
}

IMMTime timeOf(std::int64_t milliseconds) { return ControlCanvas::timeOfMilliseconds(milliseconds); }

// end - begin, or zero when the end is past the display's range, as the
// canvas shows it again after a change of format.
IMMTime lengthOf(std::int64_t begin, std::int64_t end) {
  return timeOf(end > IMMTime::largestMilliseconds ? end : end - begin);
}

// The offset of a cursor time; one past the display's range stays past it.
std::int32_t offsetOf(std::int64_t milliseconds) {
  // Clamps before narrowing, since a 64-bit time above the 32-bit maximum would not survive the
  // cast.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(milliseconds, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void WaveformMode::setActive(std::int32_t active) {
  ViewMode::setActive(active);
  // Leaving the view mutes the shown file's source and entering it unmutes it; the source is not
  // stopped here.
  if (AudioSource* source = shownSource()) source->setMuted(active ? 0 : 1);
}

int WaveformMode::command(unsigned long id) {
  if (!sharedAudioView) return 0;
  if (id == ids::command::kEditSelectAll) {
    sharedAudioView->selectAll();
    return 0;
  }
  const int operation = zoomOperation(id);
  if (operation < 0) return 0;
  sharedAudioView->zoom(operation);
  // A zoom changes which frames are visible, so the canvas's view times have to be read again
  // afterwards.
  if (sharedAudioView->file()) refreshViewTimes();
  return 0;
}

int WaveformMode::transport(TransportCode code) {
  AudioView* view = sharedAudioView;
  if (!view) return 0;
  switch (code) {
    case TransportCode::Stop:
      view->setEditable(true);
      break;
    case TransportCode::Play:
      // Editing stays off until Stop, and notify relies on this to tell a selection made during
      // playback from one that should move the source.
      view->setEditable(false);
      // Without a file there is no rate to turn the cursor into a time.
      if (view->position() > 0 && view->file()) {
        if (sharedControlCanvas) sharedControlCanvas->setPosition(timeOf(frameMs(view->position())));
      } else {
        displayFromStart();
      }
      break;
    case TransportCode::Rewind:
      // Position -1 fails the "> 0" test under Play, so a play that follows shows its time from
      // zero.
      view->setPosition(-1);
      view->setSelection({0, 0});
      view->invalidate();
      break;
    case TransportCode::Record:
      // A recording's display counts from its start, not from the cursor.
      displayFromStart();
      break;
    case TransportCode::Cut:
    case TransportCode::Copy:
    case TransportCode::CopyToNew:
      static_cast<void>(view->selection());  // the edit operations have nothing to do yet
      break;
    default:
      break;
  }
  // Codes without a case of their own, such as Pause, still reach the stream table here. Without a
  // file the view changes above stand and 0 is returned.
  if (AudioFile* file = view->file()) return StreamTable::instance()->control(code, file);
  return 0;
}

int WaveformMode::notify(INotificationId id) {
  // The audio thread: nothing may be touched for it.
  if (id == AudioMix::timeId) return 0;
  AudioView* view = sharedAudioView;
  if (!view) return 0;
  AudioFile* file = view->file();
  if (id == AudioView::audioPositionId) {
    const std::int32_t p = view->position();
    const std::int64_t t = frameMs(p);
    if (sharedControlCanvas) {
      sharedControlCanvas->setPosition(timeOf(t));
      sharedControlCanvas->setPositionOffset(offsetOf(t));
    }
    if (AudioSource* source = shownSource()) {
      // The view counts frames and the source counts samples over all channels: frame 1000 of a
      // stereo file seeks to 2000.
      source->seek(static_cast<std::uint32_t>(p) * file->channels());
      // Lifts the limit an earlier selection may have set, so play from the cursor is not cut off
      // at that selection's end.
      source->setPlayLimit(AudioSource::kNoLimit);
    }
  } else if (id == AudioView::audioSelectionId) {
    const auto [s0, s1] = view->selection();
    const std::int64_t t0 = frameMs(s0);
    const std::int64_t t1 = frameMs(s1);
    if (sharedControlCanvas) {
      sharedControlCanvas->setSelBegin(timeOf(t0));
      sharedControlCanvas->setSelEnd(timeOf(t1));
      sharedControlCanvas->setSelLengthText(lengthOf(t0, t1));
    }
    // Only a whole-file selection comes during playback (a double click):
    // the playing source is left where it plays.
    AudioSource* source = view->isEditable() ? shownSource() : nullptr;
    // A {0, 0} selection, as Rewind sets, leaves the source's place and limit alone. For frames
    // 100 to 300 in stereo, the seek goes to 200 and the limit to 600.
    if (source && s1 > 0) {
      source->seek(static_cast<std::uint32_t>(s0) * file->channels());
      source->setPlayLimit(static_cast<std::uint32_t>(s1) * file->channels());
    }
  } else if (id == AudioView::audioSetId) {
    if (!file) return 0;
    const std::string properties = propertiesText(*file);
    showDuration();
    if (sharedInfoBar) {
      sharedInfoBar->setField(InfoBarField::properties, properties);
      sharedInfoBar->setField(InfoBarField::driveSpace, freeSpaceText(driveFreeBytes(file->fileName())));
      sharedInfoBar->setMeter(kMeterFull);
    }
    refreshViewTimes();
  } else if (id == AudioPort::scrolled) {
    // Scrolling moves only the visible range, so position, selection and source stay as they are.
    if (file) refreshViewTimes();
  }
  return 0;
}

std::string WaveformMode::propertiesText(const AudioFile& file) {
  const std::string hertz = resources::loadString(ids::text::kHertz);
  const std::string bit = resources::loadString(ids::text::kBit);
  const std::string channels = resources::loadString(file.channels() == 1 ? ids::text::kMono : ids::text::kStereo);
  char text[128];
  // The size bound cuts the text to 127 characters if the loaded strings are long.
  std::snprintf(text, sizeof text, "%ld%s - %d%s - %s", file.sampleRate(), hertz.c_str(),
                static_cast<int>(file.bitsPerSample()), bit.c_str(), channels.c_str());
  return text;
}

void WaveformMode::showDuration() {
  if (!sharedInfoBar || !sharedControlCanvas) return;
  const AudioFile* file = shownFile();
  // Here the length is divided by channels and bytes per sample as well, unlike in frameMs. Fewer
  // than 8 bits make the byte count 0, for which durationMs returns 0.
  const std::int64_t d =
      file ? durationMs(file->sampleRate(), static_cast<std::int64_t>(file->length()),
                        static_cast<std::int16_t>(file->channels()), static_cast<std::int16_t>(file->bitsPerSample() / 8))
           : 0;
  sharedInfoBar->setField(InfoBarField::time, sharedControlCanvas->formatTime(timeOf(d)));
}

// Runs after each change of the visible range: a zoom, a newly set file or a scroll.
void WaveformMode::refreshViewTimes() {
  if (!sharedAudioView || !sharedControlCanvas) return;
  const auto [f0, f1] = sharedAudioView->visibleFrames();
  const std::int64_t t0 = frameMs(f0);
  const std::int64_t t1 = frameMs(f1);
  sharedControlCanvas->setViewBegin(timeOf(t0));
  sharedControlCanvas->setViewEnd(timeOf(t1));
  sharedControlCanvas->setViewLengthText(lengthOf(t0, t1));
}
