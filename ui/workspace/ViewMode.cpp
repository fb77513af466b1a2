/*
 * Supplies the duration, free-space and zoom conversions the view modes share, and the reset of
 * the display to zero.
 */
#include "ui/workspace/ViewMode.h"

#include "resources/ResourceIds.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/workspace/SharedViews.h"

#include <cstdio>

namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr std::int64_t kMiB = std::int64_t{1} << 20;

}  // namespace

std::int64_t durationMs(std::int64_t rate, std::int64_t count, std::int16_t channels, std::int16_t bytesPerSample) {
  const std::int64_t divisor = rate * channels * bytesPerSample;
  if (divisor == 0) return 0;
  // At 44100 Hz, 2 channels and 2 bytes the divisor is 176400, so a count of 441000 gives 2, then
  // 2000 ms.
  return count / divisor * 1000;
}

std::string freeSpaceText(double freeBytes) {
  const auto bytes = static_cast<std::int64_t>(freeBytes);
  const auto gib = static_cast<std::int32_t>(bytes / kGiB);
  const std::int64_t mib = gib >= 1 ? (bytes % kGiB) / kMiB : bytes / kMiB;
  // For 1610617736 bytes, gib is 1, mib 512 and rest 5000, which prints "1,512.5 MB free".
  const std::int64_t rest = bytes - gib * kGiB - mib * kMiB;
  char text[64];
  if (gib >= 1)
    std::snprintf(text, sizeof text, "%d,%lld.%lld MB free", gib, static_cast<long long>(mib),
                  static_cast<long long>(rest / 1000));
  else
    std::snprintf(text, sizeof text, "%lld.%lld MB free", static_cast<long long>(mib),
                  static_cast<long long>(rest / 1000));
  return text;
}

int zoomOperation(unsigned long id) {
  // The range test comes before the subtraction, which would wrap for a smaller unsigned id;
  // kZoomCenter itself gives operation 0.
  if (id < ids::command::kZoomCenter || id > ids::command::kZoomRight) return -1;
  return static_cast<int>(id - ids::command::kZoomCenter);
}

void displayFromStart() {
  if (!sharedControlCanvas) return;
  sharedControlCanvas->setPosition(ControlCanvas::timeOfMilliseconds(0));
  sharedControlCanvas->setPositionOffset(0);
}
