#include "resources/StringTable.h"

#include "platform/base/IException.h"

#include <algorithm>
#include <iterator>

namespace resources {
namespace {

struct Entry {
  unsigned long id;
  const char* text;
};

// Sorted by id.
constexpr Entry table[] = {
    {100, "Multimedia system did not initialize properly -- Closing"},
    {101, "You must stop recording before exiting program"},
    {102, "Time"},
    {103, "Begin"},
    {104, "End"},
    {105, "Length"},
    {106, "Sel"},
    {107, "View"},
    {108, "~Apply"},
    {109, "~Cancel"},
    {110, "~Help"},
    {111, "There are no soundcards installed -- Closing"},
    {112, "There are no audio format filters available -- Check installation"},
    {113, "This file does not exist or is not understood by Orvella"},
    {115, "Number of buffers"},
    {116, "Buffer size"},
    {117, "Audio Settings"},
    {118, "Invalid number of buffers - must be even"},
    {119, "Use default"},
    {120, "Invalid buffer size - should be divisible by 4"},
    {121, "Resampling Parameters"},
    {122, "Interpolate"},
    {123, "Low Quality Filter"},
    {124, "High Quality Filter"},
    {125, "Filter Interpolation"},
    {126, "Audio Buffers"},
    {127, "Open an audio file"},
    {130, "Device Settings"},
    {150, "Hz"},
    {151, "Bit"},
    {152, "Mono"},
    {153, "Stereo"},
    {160, "Samples"},
    {161, "Channels"},
    {162, "Sample Rate"},
    {163, "8 Bit"},
    {164, "16 Bit"},
    {165, "Input Type"},
    {166, "Line"},
    {167, "Mic"},
    {168, "You must select a sample rate"},
    {200, "There is no track available"},
    {201, "There are no streams available - Trying closing some files"},
    {202, "Warning - hard drive space is low!"},
    {15000, "Orvella"},
    {16200, "Recording"},
};

static_assert(std::is_sorted(std::begin(table), std::end(table),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

}  // namespace

const char* findString(unsigned long id) {
  auto entry = std::lower_bound(std::begin(table), std::end(table), id,
                                [](const Entry& e, unsigned long key) { return e.id < key; });
  return entry != std::end(table) && entry->id == id ? entry->text : nullptr;
}

std::string loadString(unsigned long id) {
  if (const char* text = findString(id)) return text;
  throw IException("The string table has no string " + std::to_string(id) + ".");
}

}  // namespace resources
