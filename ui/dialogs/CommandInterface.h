#pragma once

class ButtonBarConnection;

// What a dialog with a button bar does for Apply, Cancel and Help. A dialog
// derives from it and binds its DialogButtonBar to `connection` once the bar
// exists (source: the bar, target: this part; the connection's notifications
// enabled; the connection observing the bar), and makes the connection stop
// observing before the bar goes. Window thread.
class CommandInterface {
 public:
  CommandInterface();
  // Deletes the connection. Not virtual: dialogs are never deleted through
  // this part.
  ~CommandInterface();
  CommandInterface(const CommandInterface&) = delete;
  CommandInterface& operator=(const CommandInterface&) = delete;

  virtual void apply() {}
  virtual void cancel() {}
  virtual void help() {}

 protected:
  ButtonBarConnection* connection;  // owned, made unbound
};
