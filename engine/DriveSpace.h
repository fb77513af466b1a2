#pragma once

#include <string>

// Drives and their free space. There are no drive letters on this system:
// space is asked for a path, on the file system that holds it. Any thread.

// The letter "A".."Z" of drive 1..26; '\0' for any other number.
char driveLetter(int drive);

// Free bytes on the file system that holds `path` (a name not created yet
// counts on its folder's), as a floating value since it may exceed 32 bits.
// -1 when the file system cannot be queried.
double driveFreeBytes(const std::string& path);
