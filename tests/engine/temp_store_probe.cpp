// Holds the process-wide temporary store (it links engine_temp_store) and
// prints what it finds, for the temporary store test:
//   first-free=<tempFileName() as main starts> store=<its name> kinds=<0 1 2 answered>
// The first free name is taken before anything in main asks for the store,
// so it is the store's successor only when the store was made before main.

#include "engine/TempStore.h"

#include <cstdio>
#include <string>

int main() {
  const std::string firstFree = tempFileName();
  const std::string store = processTempStore().name();
  TempStore* readOnly = createTempStore(1);
  const bool kinds = createTempStore(0) == &processTempStore() &&
                     dynamic_cast<TempStoreReadOnly*>(readOnly) != nullptr && createTempStore(2) == nullptr;
  delete readOnly;
  std::printf("first-free=%s store=%s kinds=%s\n", firstFree.c_str(), store.c_str(), kinds ? "ok" : "wrong");
  return 0;
}
