#pragma once

#include "platform/base/ModalScript.h"

#include <functional>
#include <string>

class IFrameWindow;
class IMenu;
class IPopUpMenu;
class IWindow;
class IColor;
class IPoint;
// For tests only: running the calling thread's message loop, and driving
// the real widgets as a person would; modal boxes and dialogs are answered
// by a ModalScript (ModalScript.h, included here). Window thread (the thread
// whose windows are pumped).
namespace uitest {

// Delivers the messages posted to the calling thread's windows (and, on the
// window thread, the window system's pending events) until none is left.
void pumpUntilIdle();
// Pumps, waiting for posts from other threads, until done() holds or the
// time is up; returns done().
bool pumpUntil(const std::function<bool()>& done, long timeoutMs = 5000);
// Runs `painted` once, at the loop's turn after the window's next paint (its
// own or a child's paint event, the first to come), so the whole pass is
// painted and shown by then; call it before the window first shows. Never
// runs when the window is gone before that turn. Like the pump, it needs no
// platform_ui_seam, so a timed start loads no more than the program does.
void whenFirstPainted(IWindow& window, std::function<void()> painted);

// Driving the real widgets as a person would, headless on Qt's offscreen
// platform (link platform_ui_seam). Window thread, with the application
// object. Positions are in the window, from its lower-left corner; mouse
// buttons are 1, 2, 3. Each call delivers what it causes at once except
// posted commands (menu items, accelerators): pump for those.

// The first window with the id among the calling thread's visible windows,
// else among all of them; none when there is none.
IWindow* findWindow(unsigned long id);
// Presses and releases button 1 over the middle of the window.
void click(IWindow& window);
void mouseClick(IWindow& window, const IPoint& position, int button = 1);
void mouseDoubleClick(IWindow& window, const IPoint& position, int button = 1);
void mousePress(IWindow& window, const IPoint& position, int button = 1);
void mouseRelease(IWindow& window, const IPoint& position, int button = 1);
// The pointer moves to the position (which may lie outside the window).
void mouseMove(IWindow& window, const IPoint& position);
// Chooses a menu item (of a menu bar, a pop-up menu or a frame's menu bar).
void chooseMenuItem(IMenu& menu, unsigned long itemId);
void chooseMenuItem(IFrameWindow& frame, unsigned long itemId);
// Presses a key (VK_ of IResource.h, or 'A' to 'Z' and '0' to '9' for those
// keys; with AF_CONTROL, AF_SHIFT, AF_ALT) in the window, which first gets
// the focus.
void pressKey(IWindow& window, unsigned short virtualKey, unsigned short flags = 0);
// Types the text into the window (an entry field, a spin button's field).
void typeText(IWindow& window, const std::string& text);
// Inside a modal run (a ModalScript step, or a handler running while a frame
// is shown modally): a key press, or the text typed key by key, goes to the
// control that has the focus in the modal window showing now (a message
// box's button, the open dialog's file-name field), through the program's
// key handling as from the keyboard. Raise IException when no modal window
// is showing.
void pressKeyInModal(unsigned short virtualKey, unsigned short flags = 0);
void typeTextInModal(const std::string& text);
// Runs the step at the next turn of the window thread's loop: posted before
// a frame's showModally, it runs inside that modal run, once the frame shows.
void postStep(std::function<void()> step);
// Clicks the row (from 0) of a list box or a container, with the keys of
// the AF_ flags (AF_CONTROL, AF_SHIFT) held.
void selectListRow(IWindow& list, int row, unsigned short flags = 0);
// The window system's close button of a frame (the system menu's Close).
void closeFrame(IFrameWindow& frame);
// Closes every pop-up menu that is showing.
void closePopUpMenus();
// The pop-up menu showing now (one a program showed for a pop-up request);
// none when no pop-up menu is showing.
IPopUpMenu* shownPopUpMenu();
// The colour the window shows at a position.
IColor pixelAt(IWindow& window, const IPoint& position);
// Saves what the window shows (with its children) as a PNG file.
bool savePicture(IWindow& window, const std::string& pngPath);
// Turns the mouse wheel over the position by notches (positive: away from
// the user); the widget under the pointer gets it first, and what it leaves
// goes on to the windows behind, as with a real mouse.
void turnWheel(IWindow& window, const IPoint& position, int notches);

}  // namespace uitest
