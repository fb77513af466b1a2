#pragma once

#include "platform/base/IWindow.h"

#include <memory>
#include <string>
#include <vector>

class IAccelerator;
class IMenuBar;
class IToolBar;
struct IAccelTableTemplate;

// System commands (WM_SYSCOMMAND's first parameter).
inline constexpr unsigned long SC_CLOSE = 0x8004;
inline constexpr unsigned long SC_HELPINDEX = 0x8013;     // 32787
inline constexpr unsigned long SC_HELPEXTENDED = 0x8014;  // 32788
// A key that no control of the frame took (one the accelerator tables can
// name): mp1 its AF_ flags, mp2 its VK_ key (IResource.h). Sent to the frame.
inline constexpr unsigned long WM_CHAR = 0x007A;
// The window id of a frame's client window.
inline constexpr unsigned long FID_CLIENT = 0x8008;  // 32776

// A frame window on the desktop: title, menu bar, tool bars above the client
// window, the client window, and frame extensions below it. Window thread.
//
// Closing: the window system's close button and the system menu's Close
// reach the frame as the system command SC_CLOSE (through its handlers); left
// unhandled, it becomes a close request (WM_CLOSE, posted), which closes the
// frame: it is hidden, the application loop ends when the frame was marked
// with setExitOnClose, and the object is deleted afterwards, from the loop,
// when marked with setAutoDeleteObject. A closed frame never shows again.
// Marks set on a frame already closed act at once, so a main frame closed
// before its first show still ends the run.
//
// Modal frames: a close request during the frame's own modal run ends the
// run with result 0 and then closes the frame as above. Exactly one side
// deletes a modal frame: either it is marked with setAutoDeleteObject and
// closed (by a close request, or by its own close after dismiss), and the
// loop deletes it after the run; or it is not marked, and whoever ran it
// deletes it when the run returns (closed or not).
class IFrameWindow : public IWindow {
 public:
  static constexpr IStyle titleBar{1u << 8};
  static constexpr IStyle systemMenu{1u << 9};
  static constexpr IStyle sizingBorder{1u << 10};
  static constexpr IStyle minimizeButton{1u << 11};
  static constexpr IStyle maximizeButton{1u << 12};
  static constexpr IStyle hideButton{1u << 13};
  static constexpr IStyle windowList{1u << 14};  // an entry in the task list
  static constexpr IStyle dialogBorder{1u << 15};
  static constexpr IStyle dialogBackground{1u << 16};  // the pale gray background
  static constexpr IStyle noMoveWithOwner{1u << 17};   // kept for the platform; frames never move with their owner here
  static constexpr IStyle icon{1u << 18};              // the icon resource with the frame's id
  static constexpr IStyle automaticIcon{1u << 19};     // the program's icon
  static constexpr IStyle classDefaultStyle{(1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12) |
                                            (1u << 13) | (1u << 14)};
  static IStyle defaultStyle();
  static void setDefaultStyle(IStyle style);

  enum ExtensionLocation { belowClient };
  enum SeparatorType { none, thinLine };

  // Parent: the desktop (or none). The rectangle is the lower-left corner on
  // the desktop and the size; an empty one leaves the placement to later.
  IFrameWindow(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
               IStyle style = defaultStyle(), const std::string& title = "");
  ~IFrameWindow() override;

  // The whole title-bar text.
  IFrameWindow& setTitle(const std::string& title);
  std::string title() const;

  // The client fills what the tool bars, the menu bar and the extensions
  // leave; a replaced client is hidden, not destroyed.
  IFrameWindow& setClient(IWindow* client);
  IWindow* client() const { return client_; }
  // An extension below the client, `height` pixels tall over the frame's
  // width; each new one goes right below the client, above those added before.
  IFrameWindow& addExtension(IWindow* extension, ExtensionLocation location, long height,
                             SeparatorType separator = none);
  IFrameWindow& removeExtension(IWindow* extension);

  IMenuBar* menuBar() const { return menuBar_; }
  IAccelerator* acceleratorTable() const { return accelerator_; }

  // Shows the frame modally (no other frame of the program takes input) and
  // returns the result given to dismiss; 0 at once for a closed frame.
  unsigned long showModally();
  IFrameWindow& dismiss(unsigned long result);
  bool isModal() const { return modalLoop_ != nullptr; }

  // Closes the frame now (see above): during its modal run, the run ends
  // with 0 unless dismiss gave a result first. A second close does nothing.
  IFrameWindow& close();
  bool isClosed() const { return closed_; }
  IFrameWindow& setAutoDeleteObject(bool autoDelete = true);
  IFrameWindow& setExitOnClose(bool exitOnClose = true);

 protected:
  bool defaultProcedure(IEvent& event) override;
  void childRemoved(IWindow* child) override;

 private:
  friend class IMenuBar;
  friend class IAccelerator;
  friend class IToolBar;
  void attachToolBar(IToolBar* toolBar);
  void scheduleDelete();

  struct Layout;
  std::unique_ptr<Layout> layout_;
  IWindow* client_ = nullptr;
  IMenuBar* menuBar_ = nullptr;
  IAccelerator* accelerator_ = nullptr;
  void* modalLoop_ = nullptr;
  unsigned long modalResult_ = 0;
  int modalDepth_ = 0;
  bool closed_ = false;
  bool autoDelete_ = false;
  bool exitOnClose_ = false;
  bool deletePending_ = false;
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
};

// An accelerator table of the program's resources set for a frame: while the
// frame is the active window, a key of the table reaches the frame as the
// command of its entry (posted, like a menu item's), before the focused
// control sees the key. Window thread; the frame must outlive the table.
class IAccelerator {
 public:
  // Raises IException when the resources have no such table.
  IAccelerator(unsigned long resourceId, IFrameWindow* frame);
  ~IAccelerator();
  IAccelerator(const IAccelerator&) = delete;
  IAccelerator& operator=(const IAccelerator&) = delete;

  // The command of a key (a VK_ key and AF_ flags); 0 when the table has none.
  unsigned short commandFor(unsigned short virtualKey, unsigned short flags) const;

 private:
  const IAccelTableTemplate* table_;
  IFrameWindow* frame_;
};
