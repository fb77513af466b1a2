/*
 * Turns a numeric id into its text by binary search in one constant array. findString does the
 * search and gives a null pointer for an unknown id; loadString calls it and turns that null into
 * an exception. The search works only while the array is in ascending id order, which the build
 * checks, so a new text goes in at its id's place.
 */
#include "resources/StringTable.h"

#include "resources/ResourceIds.h"

#include "platform/base/IException.h"

#include <algorithm>
#include <iterator>

namespace resources {
namespace {

namespace text = ids::text;

// text points at a string literal, which lives as long as the program, so findString can hand the
// pointer out and no caller frees it.
struct Entry {
  unsigned long id;
  const char* text;
};

// Sorted by id.
constexpr Entry table[] = {
    {text::kMultimediaNotInitialized, "Multimedia system did not initialize properly -- Closing"},
    {text::kStopRecordingBeforeExit, "You must stop recording before exiting program"},
    {text::kTime, "Time"},
    {text::kBegin, "Begin"},
    {text::kEnd, "End"},
    {text::kLength, "Length"},
    {text::kSelection, "Sel"},
    {text::kView, "View"},
    {text::kApply, "~Apply"},
    {text::kCancel, "~Cancel"},
    {text::kHelp, "~Help"},
    {text::kNoSoundCards, "There are no soundcards installed -- Closing"},
    {text::kNoFilters, "There are no audio format filters available -- Check installation"},
    {text::kFileNotUnderstood, "This file does not exist or is not understood by Orvella"},
    {text::kNumberOfBuffers, "Number of buffers"},
    {text::kBufferSize, "Buffer size"},
    {text::kAudioSettings, "Audio Settings"},
    {text::kOddNumberOfBuffers, "Invalid number of buffers - must be even"},
    {text::kUseDefault, "Use default"},
    {text::kBadBufferSize, "Invalid buffer size - should be divisible by 4"},
    {text::kResamplingParameters, "Resampling Parameters"},
    {text::kInterpolate, "Interpolate"},
    {text::kLowQualityFilter, "Low Quality Filter"},
    {text::kHighQualityFilter, "High Quality Filter"},
    {text::kFilterInterpolation, "Filter Interpolation"},
    {text::kAudioBuffers, "Audio Buffers"},
    {text::kOpenDialogTitle, "Open an audio file"},
    {text::kDeviceSettings, "Device Settings"},
    {text::kHertz, "Hz"},
    {text::kBit, "Bit"},
    {text::kMono, "Mono"},
    {text::kStereo, "Stereo"},
    {text::kSamples, "Samples"},
    {text::kChannels, "Channels"},
    {text::kSampleRate, "Sample Rate"},
    {text::kEightBit, "8 Bit"},
    {text::kSixteenBit, "16 Bit"},
    {text::kInputType, "Input Type"},
    {text::kLine, "Line"},
    {text::kMicrophone, "Mic"},
    {text::kNoSampleRate, "You must select a sample rate"},
    {text::kNoTrack, "There is no track available"},
    {text::kNoStreams, "There are no streams available - Trying closing some files"},
    {text::kDriveSpaceLow, "Warning - hard drive space is low!"},
    {text::kRecordingNotStarted, "The recording could not be started"},
    {text::kPlaybackNotStarted, "The sound card could not be set up for playback"},
    {text::kRecordingStoppedDiskFull,
     "Recording stopped: the disk is full. The part recorded so far has been kept."},
    {text::kRecordingStoppedWriteFailed,
     "Recording stopped: the recording could not be written to the disk. The part recorded so far has been kept."},
    {text::kProgramName, "Orvella"},
    {text::kRecording, "Recording"},
};

// An entry out of order stops the build here instead of making lookups miss at run time.
static_assert(std::is_sorted(std::begin(table), std::end(table),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

}  // namespace

const char* findString(unsigned long id) {
  // Finds the first entry whose id is not below the key: with ids 10 and 20, say, both 15 and 20
  // give the second entry and 25 gives the end.
  auto entry = std::lower_bound(std::begin(table), std::end(table), id,
                                [](const Entry& e, unsigned long key) { return e.id < key; });
  // The end is tested first because it must not be dereferenced. The ids are compared because a
  // key in a gap lands on the next larger entry.
  return entry != std::end(table) && entry->id == id ? entry->text : nullptr;
}

std::string loadString(unsigned long id) {
  if (const char* text = findString(id)) return text;
  throw IException("The string table has no string " + std::to_string(id) + ".");
}

}  // namespace resources
