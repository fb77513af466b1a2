#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
// Throws std::runtime_error when no folder can be made.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return path(name); }

  // A file holding `text`, in this folder unless the name has a folder.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// A temporary folder that is the current directory while it lives.
class ScratchFolder : public TempFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();

  // A copy of a built module under a chosen name; copies, not links, so that
  // each name loads as a module of its own.
  std::string copyModule(const std::string& from, const std::string& name) const;

 private:
  std::filesystem::path previous_;
};

}  // namespace testsupport
