#pragma once

#include "ui/workspace/ViewMode.h"

// The 32 rows of the multitrack view.
class MultitrackMode : public ViewMode {
 public:
  void setActive(std::int32_t active) override;
  int command(unsigned long id) override;
  int notify(INotificationId id) override;
  int transport(TransportCode code) override;
};
