// The process-wide temporary store. This file is built as its own object
// library (engine_temp_store), linked only by the program and by the tests
// that want the store, because every program that holds it creates a file.

#include "engine/TempStore.h"

TempStore& processTempStore() {
  // Made on first use, so a static initializer of another file that asks
  // for the store gets a finished one whatever the order of files.
  static TempStore store;
  return store;
}

TempStore* createTempStore(int kind) {
  switch (kind) {
    case 0: return &processTempStore();
    case 1: return new TempStoreReadOnly;
    default: return nullptr;
  }
}

namespace {
// Asks for the store during static initialisation, so the first free
// temporary name is taken before main runs even when nothing else asks.
[[maybe_unused]] const bool storeHeldBeforeMain = (processTempStore(), true);
}  // namespace
