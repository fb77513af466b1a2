#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder, made the current directory for one test and removed
// afterwards with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvella_engine_XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // A file holding `text`, in this folder unless the name has a folder.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string file = name.find('/') == std::string::npos ? *this / name : name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // A copy of a built module under a chosen name; copies, not links, so that
  // each name loads as a module of its own.
  std::string copyModule(const std::string& from, const std::string& name) const {
    std::filesystem::copy_file(from, *this / name);
    return *this / name;
  }

 private:
  std::string path_;
  std::filesystem::path previous_;
};
