#pragma once

#include <algorithm>
#include <vector>

// The two operations on the layer's lists of attached objects (handlers of a
// window, observers of a notifier, and back).
namespace ui {

template <typename T>
void eraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <typename T>
bool contains(const std::vector<T*>& list, T* value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace ui
