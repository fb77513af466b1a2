#include "platform/mmio/Formats.h"

#include <sndfile.h>

namespace mmio {

namespace {

std::vector<InstalledFormat> listFormats() {
  std::vector<InstalledFormat> formats;
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info {};
    info.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
    InstalledFormat format {static_cast<uint32_t>(info.format), info.name ? info.name : "",
                            info.extension ? info.extension : ""};
    // The library names MPEG audio after its rarest extension; users know it as mp3.
    if (format.id == SF_FORMAT_MPEG) format.extension = "mp3";
    formats.push_back(std::move(format));
  }
  return formats;
}

}  // namespace

const std::vector<InstalledFormat>& installedFormats() {
  static const std::vector<InstalledFormat> formats = listFormats();
  return formats;
}

const InstalledFormat* findFormat(uint32_t formatId) {
  for (const InstalledFormat& format : installedFormats())
    if (format.id == (formatId & SF_FORMAT_TYPEMASK)) return &format;
  return nullptr;
}

}  // namespace mmio
