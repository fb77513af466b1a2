#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The profile object: applications holding keys holding byte values, kept in
// a text file a person can read and edit. Every change is written through at
// once, to a new file that replaces the old one, so the old one is never lost.
//
// File form: "[application]" lines, then "key=#123" for an integer or
// "key=\"text\"" for a string; names and texts escape \\, \", control bytes
// as \n, \t, \r or \xHH. Lines that make no sense are skipped, and so are
// lines longer than longestLine and whatever lies past the first
// largestFile bytes. Only a regular file is read: anything else under the
// name (a pipe, a device) reads as no file, without waiting on it.
//
// Used on the window thread; the stream table reads it when it binds a source.
class IProfile {
 public:
  static constexpr std::size_t longestLine = 256 * 1024;
  static constexpr std::size_t largestFile = 64 * 1024 * 1024;

  explicit IProfile(std::string fileName);

  bool containsApplication(const std::string& application) const;
  bool containsKeyName(const std::string& key, const std::string& application) const;

  // A value as a signed 32-bit integer from its first 4 bytes, least
  // significant first (a shorter value is padded with zeros). Raises
  // IException when the key is absent.
  long integerWithKey(const std::string& key, const std::string& application) const;
  // A value as its bytes; an integer key yields its 4 bytes. Raises
  // IException when the key is absent.
  std::string elementWithKey(const std::string& key, const std::string& application) const;

  // Write a key; raises IException when the file cannot be written (the
  // value is kept in memory all the same). The first such failure, and the
  // first after a write that succeeded, is also told in the debug log and
  // on standard error, with the reason.
  void addOrReplaceElementWithKey(const std::string& key, long value, const std::string& application);
  void addOrReplaceElementWithKey(const std::string& key, const std::string& value, const std::string& application);
  void addOrReplaceElementWithKey(const std::string& key, const char* value, const std::string& application) {
    addOrReplaceElementWithKey(key, std::string(value), application);
  }

  const std::string& name() const { return fileName_; }

 private:
  struct Value {
    std::string bytes;
    bool integer;
  };
  using Keys = std::vector<std::pair<std::string, Value>>;
  using Applications = std::vector<std::pair<std::string, Keys>>;

  const Value* find(const std::string& key, const std::string& application) const;
  void store(const std::string& key, Value value, const std::string& application);
  void put(const std::string& key, Value value, const std::string& application);
  void load();
  void parse(const std::string& text);
  void save() const;
  [[noreturn]] void failed(const char* verb, int reason) const;

  std::string fileName_;
  Applications applications_;
  mutable bool failureReported_ = false;
  // Where each application stands in applications_, and each of its keys
  // in its list: the lists keep the file's order, the indexes keep a large
  // file's load linear.
  std::unordered_map<std::string, std::size_t> applicationIndex_;
  std::vector<std::unordered_map<std::string, std::size_t>> keyIndex_;
};
