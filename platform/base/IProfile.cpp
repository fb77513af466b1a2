/*
 * Holds settings in memory and mirrors them in a text file. The constructor loads the file once
 * and parses its lines into lists that keep their order, with hash indexes giving the positions in
 * them. Reads are answered from memory alone, while a change goes through store, which updates
 * memory and then rewrites the whole file. Integers and strings share one form, a byte string,
 * with a flag that decides how save writes it. escape and unescape are a pair: what one writes the
 * other must read back.
 */
#include "platform/base/IProfile.h"

#include "platform/base/DecimalNumber.h"
#include "platform/base/IException.h"
#include "platform/os/DebugLog.h"
#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// Least significant byte first, whatever the machine's own order: 258 becomes the bytes 2, 1, 0,
// 0, and -1 becomes four bytes of 255. A wider long keeps its low 32 bits.
std::string integerBytes(long value) {
  auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return bytes;
}

// The single byte "A" reads as 65. Each byte passes through unsigned char first, since a negative
// char would spread ones over the higher bytes.
long integerOf(const std::string& bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// `special` are the characters that must be escaped besides \ and controls.
std::string escape(const std::string& text, const char* special) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for control characters
  // and pass unchanged.
  for (unsigned char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7F) {
      // Room for the backslash, the x, two digits and the closing NUL: byte 1 gives \x01.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (std::string_view(special).find(static_cast<char>(c)) != std::string_view::npos) {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads escaped text from `pos` up to an unescaped `stop` (which is consumed).
// False when the text is malformed or `stop` never comes.
bool unescape(const std::string& line, std::size_t& pos, char stop, std::string& out) {
  out.clear();
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == stop) return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    char e = line[pos++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        if (pos + 2 > line.size()) return false;
        int hi = hexDigit(line[pos]), lo = hexDigit(line[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      // Any other escaped character stands for itself, which undoes \\, \", \= and \[.
      default: out += e; break;
    }
  }
  return false;
}

}  // namespace

IProfile::IProfile(std::string fileName) : fileName_(std::move(fileName)) { load(); }

// The result points into applications_, so it holds only until the next put, which may move or
// replace the value.
const IProfile::Value* IProfile::find(const std::string& key, const std::string& application) const {
  const auto app = applicationIndex_.find(application);
  if (app == applicationIndex_.end()) return nullptr;
  const auto& keys = keyIndex_[app->second];
  const auto found = keys.find(key);
  return found == keys.end() ? nullptr : &applications_[app->second].second[found->second].second;
}

bool IProfile::containsApplication(const std::string& application) const {
  return applicationIndex_.count(application) != 0;
}

bool IProfile::containsKeyName(const std::string& key, const std::string& application) const {
  return find(key, application) != nullptr;
}

long IProfile::integerWithKey(const std::string& key, const std::string& application) const {
  const Value* value = find(key, application);
  if (!value) throw IException("Profile key \"" + key + "\" of \"" + application + "\" not found.");
  return integerOf(value->bytes);
}

std::string IProfile::elementWithKey(const std::string& key, const std::string& application) const {
  const Value* value = find(key, application);
  if (!value) throw IException("Profile key \"" + key + "\" of \"" + application + "\" not found.");
  return value->bytes;
}

void IProfile::addOrReplaceElementWithKey(const std::string& key, long value, const std::string& application) {
  store(key, {integerBytes(value), true}, application);
}

void IProfile::addOrReplaceElementWithKey(const std::string& key, const std::string& value,
                                          const std::string& application) {
  store(key, {value, false}, application);
}

void IProfile::store(const std::string& key, Value value, const std::string& application) {
  put(key, std::move(value), application);
  save();
}

// try_emplace offers the next free position but keeps an existing one. With two applications
// stored, a new third gets position 2, while a known name keeps its place. A known key has its
// value overwritten, so when a file repeats a key the last valid line wins.
void IProfile::put(const std::string& key, Value value, const std::string& application) {
  auto [app, newApplication] = applicationIndex_.try_emplace(application, applications_.size());
  if (newApplication) {
    applications_.emplace_back(application, Keys{});
    // keyIndex_ must grow together with applications_, because one position serves both.
    keyIndex_.emplace_back();
  }
  Keys& keys = applications_[app->second].second;
  auto [entry, newKey] = keyIndex_[app->second].try_emplace(key, keys.size());
  if (newKey)
    keys.emplace_back(key, std::move(value));
  else
    keys[entry->second].second = std::move(value);
}

// Opened without waiting (a pipe's open would wait for a writer) and checked
// on the opened descriptor, so that what is read is what was checked.
void IProfile::load() {
  const int fd = ::open(fileName_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  std::string text;
  bool cut = false;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    char block[64 * 1024];
    while (text.size() < largestFile) {
      const ssize_t got = ::read(fd, block, std::min(sizeof block, largestFile - text.size()));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(block, static_cast<std::size_t>(got));
    }
    char more;
    // One more byte tells a longer file from one that ends exactly at the limit and has lost
    // nothing.
    cut = text.size() == largestFile && ::read(fd, &more, 1) == 1;
  }
  ::close(fd);
  // A line cut at the limit could read as a different value: it goes.
  if (cut) {
    const std::size_t lastLine = text.rfind('\n');
    text.erase(lastLine == std::string::npos ? 0 : lastLine + 1);
  }
  parse(text);
}

// Reads as much as makes sense: a line that cannot be parsed is skipped.
void IProfile::parse(const std::string& text) {
  std::string application;
  bool inApplication = false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::size_t length = end - start;
    const std::size_t lineStart = start;
    // Moved on before the tests, so that each continue below goes to the next line.
    start = end + 1;
    if (length > longestLine) continue;
    std::string line = text.substr(lineStart, length);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::size_t pos = 0;
    std::string value;
    if (line[0] == '[') {
      pos = 1;
      // A malformed header also ends the previous application: the keys after it are dropped, not
      // filed under the wrong name.
      inApplication = unescape(line, pos, ']', value) && pos == line.size();
      if (inApplication) application = value;
      continue;
    }
    std::string key;
    if (!inApplication || !unescape(line, pos, '=', key) || pos >= line.size()) continue;
    if (line[pos] == '#') {
      // The digits end at a NUL byte, as the line's C text does.
      const std::optional<long long> number = wholeDecimal(line.c_str() + pos + 1);
      // The upper bound admits unsigned notation: 4294967295 is stored as the same four bytes as
      // -1 and saved again as #-1.
      if (!number || *number < INT32_MIN || *number > UINT32_MAX) continue;
      put(key, {integerBytes(static_cast<long>(static_cast<std::int32_t>(*number))), true}, application);
    } else if (line[pos] == '"') {
      ++pos;
      // Text after the closing quote makes the line malformed, so a stray quote inside a text does
      // not pass as the end of a shorter value.
      if (unescape(line, pos, '"', value) && pos == line.size()) put(key, {value, false}, application);
    }
  }
}

void IProfile::save() const {
  std::ostringstream out;
  out << "; Orvella settings. Integers are #number, strings are \"text\".\n";
  for (const auto& [application, keys] : applications_) {
    out << '[' << escape(application, "[]") << "]\n";
    for (const auto& [key, value] : keys) {
      // A key a=b is written a\=b, since a bare = would end it early; a leading [ or ; would turn
      // the line into a header or a comment.
      out << escape(key, "=[;") << '=';
      if (value.integer) out << '#' << integerOf(value.bytes);
      else out << '"' << escape(value.bytes, "\"") << '"';
      out << '\n';
    }
  }
  const std::string temporary = fileName_ + ".new";
  // Cleared so that no stale code is reported; a reason of 0 makes failed say "write error".
  errno = 0;
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    // A full disk may show only when the buffer is written out, and that must be known before the
    // old file is replaced.
    file.flush();
    if (!file) {
      const int reason = errno;
      std::remove(temporary.c_str());
      failed("write", reason);
    }
  }
  // The stream is closed by now. The new file lies in the same folder, so the rename stays within
  // one file system and swaps it in as one step: a reader finds either the old text or the new.
  if (std::rename(temporary.c_str(), fileName_.c_str()) != 0) {
    const int reason = errno;
    std::remove(temporary.c_str());
    failed("replace", reason);
  }
  failureReported_ = false;
}

// Whoever catches the exception goes on without the write (an exit still
// ends the program), so the reason is told here, once until a write
// succeeds again: a failing folder fails every key of a run alike.
void IProfile::failed(const char* verb, int reason) const {
  const std::string path =
      !fileName_.empty() && fileName_[0] == '/' ? fileName_ : os::currentDirectory() + "/" + fileName_;
  const std::string text = std::string("Cannot ") + verb + " the profile \"" + path +
                           "\": " + (reason ? std::strerror(reason) : "write error") + ".";
  if (!failureReported_) {
    failureReported_ = true;
    const std::string line = text + " Its settings are kept only until the program ends.";
    debugLog().log(line);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  throw IException(text);
}
