#pragma once

#include "platform/ui/IContainer.h"

#include <string>

struct DeviceListEntry;

// One row of the device settings page's lists: a copy of an engine device
// entry's install name ("Name" column) and product information
// ("Information" column). Owned by its container once added. Window thread.
class DeviceRecord : public ICnrObj {
 public:
  explicit DeviceRecord(const DeviceListEntry& entry);

  std::string installName;
  std::string productInfo;
};
