/*
 * Makes uniquely named folders for tests and removes them on destruction, ignoring errors there so
 * that cleanup cannot throw for a failed removal.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvella-XXXXXX";
  // mkdtemp overwrites the X characters in place, so the pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& text) const {
  const std::string file = name.find('/') == std::string::npos ? path(name) : name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }

// Runs before the base destructor, so the process has left the folder when it is removed.
ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string ScratchFolder::copyModule(const std::string& from, const std::string& name) const {
  std::filesystem::copy_file(from, path(name));
  return path(name);
}

}  // namespace testsupport
