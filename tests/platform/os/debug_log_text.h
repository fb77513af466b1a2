#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// What this process's debug log holds so far, read through the descriptor
// the log keeps open: the log stays where its first entry opened it, which
// may be the folder of an earlier test, removed since.
inline std::string debugLogText() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).filename().string();
    if (error || target.rfind("output.log", 0) != 0) continue;
    std::ifstream in(entry.path());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return {};
}
