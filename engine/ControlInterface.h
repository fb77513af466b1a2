#pragma once

// What the engine, the control canvas and the tool bar share: start again
// from scratch. Called on the window thread.
class ControlInterface {
 public:
  virtual void reset() = 0;
  virtual ~ControlInterface() = default;
};
