/*
 * Each row keeps its own copies of the entry's two texts.
 */
#include "ui/settings/DeviceRecord.h"

#include "engine/DeviceListEntry.h"

DeviceRecord::DeviceRecord(const DeviceListEntry& entry)
    : installName(entry.installName), productInfo(entry.productInfo) {}
