#include "platform/mmio/Formats.h"

#include <algorithm>

#include <sndfile.h>

namespace mmio {

namespace {

// The extensions users' files of a format carry, the usual one first. The
// library names some formats after a rare extension ("oga", "m1a") or gives
// several formats the same one ("wav", "mat").
std::vector<std::string> usualExtensions(uint32_t id, const char* libraryExtension) {
  switch (id) {
    case SF_FORMAT_AIFF: return {"aiff", "aif"};
    case SF_FORMAT_AU: return {"au", "snd"};
    case SF_FORMAT_OGG: return {"ogg", "oga"};
    case SF_FORMAT_MPEG: return {"mp3"};
    case SF_FORMAT_NIST: return {"sph"};
    default: return {libraryExtension ? libraryExtension : ""};
  }
}

// Every major format of the library, in its order, with its usual extensions.
template <typename Visit>
void visitLibraryFormats(Visit visit) {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info {};
    info.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
    const auto id = static_cast<uint32_t>(info.format);
    visit(id, std::string(info.name ? info.name : ""), usualExtensions(id, info.extension));
  }
}

// One entry per major format, under its usual extension.
std::vector<InstalledFormat> libraryFormats() {
  std::vector<InstalledFormat> formats;
  visitLibraryFormats([&](uint32_t id, const std::string& name, const std::vector<std::string>& extensions) {
    formats.push_back({id, name, extensions.front()});
  });
  return formats;
}

// One entry per extension, in the library's order: a format with two usual
// extensions has two entries, and an extension that an earlier format took
// already (WAVEX files are ".wav" like WAV ones) is not offered again.
std::vector<InstalledFormat> listFormats() {
  std::vector<InstalledFormat> formats;
  visitLibraryFormats([&](uint32_t id, const std::string& name, const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions) {
      const bool taken = std::any_of(formats.begin(), formats.end(),
                                     [&](const InstalledFormat& f) { return f.extension == extension; });
      if (!extension.empty() && !taken) formats.push_back({id, name, extension});
    }
  });
  return formats;
}

}  // namespace

const std::vector<InstalledFormat>& installedFormats() {
  static const std::vector<InstalledFormat> formats = listFormats();
  return formats;
}

const InstalledFormat* findFormat(uint32_t formatId) {
  const uint32_t id = formatId & SF_FORMAT_TYPEMASK;
  for (const InstalledFormat& format : installedFormats())
    if (format.id == id) return &format;
  // A format the list leaves out for want of an extension of its own.
  static const std::vector<InstalledFormat> all = libraryFormats();
  for (const InstalledFormat& format : all)
    if (format.id == id) return &format;
  return nullptr;
}

}  // namespace mmio
