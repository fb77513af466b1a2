#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace os {

// Plain files (or links to them) in `folder` whose names match the shell
// pattern, sorted bytewise by name so that the order is always the same.
std::vector<std::string> findFiles(const std::string& pattern, const std::string& folder = ".");

// The current directory as an absolute path, without a trailing "/" (but "/").
std::string currentDirectory();

// The folder the program was started from, which main notes before it makes
// its own folder current; the user's files are there, not in the program's
// folder. Empty until noted. Noted before any other thread runs, or on the
// window thread, which is the one that reads it.
void noteStartDirectory(const std::string& folder);
const std::string& startDirectory();

// Size of a file in bytes, or -1 when it cannot be read.
std::int64_t fileSize(const std::string& path);
bool fileExists(const std::string& path);
// Whether anything goes by this name: a file, a folder, or a symbolic
// link, even one whose target does not exist.
bool nameTaken(const std::string& path);

// Creates a new, empty file, never through a symbolic link and never over
// anything that goes by that name already: NoError, ErrorFileExists when
// the name is taken (a dangling link included), or another error code.
// With `stream`, the file is left open for update ("w+b") there.
int createNewFile(const std::string& path, std::FILE** stream = nullptr);

// 0, or an error code (ErrorFileNotFound, ErrorAccessDenied, ...).
int deleteFile(const std::string& path);

// Free bytes available to the user on the file system that holds `path`
// (for a name not created yet, the one holding its folder); -1 on failure.
std::int64_t freeBytes(const std::string& path);

// Test seam: replaces the free-space figure for every path; an empty
// function restores the real one.
void setFreeBytesOverride(std::function<std::int64_t(const std::string&)> override);

}  // namespace os
