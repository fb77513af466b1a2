#pragma once

#include <string>

// The program's string table: message texts, titles and labels by id.
// Texts are kept as they stand, "~" marking a mnemonic for the window layer.
// Any thread; the table is constant.
namespace resources {

// The text of a string id, or none when the table has no such id.
const char* findString(unsigned long id);

// The text of a string id; raises IException when the table has no such id.
std::string loadString(unsigned long id);

}  // namespace resources
