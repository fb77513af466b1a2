#pragma once

// Internal to the window layer (includes Qt): the bridge between windows and
// their widgets, and the conversions between the platform's coordinates
// (lower-left origin, y up) and Qt's (upper-left origin, y down).

#include "platform/base/IGeometry.h"
#include "platform/base/IFileDialog.h"
#include "platform/base/IMessageBox.h"
#include "platform/base/IWindow.h"
#include "platform/ui/IResource.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ui {

QFont qtFont(const IFont& font);
inline QColor qtColor(const IColor& color) { return QColor(color.redMix(), color.greenMix(), color.blueMix()); }
inline IColor iColor(const QColor& color) {
  return IColor(static_cast<unsigned char>(color.red()), static_cast<unsigned char>(color.green()),
                static_cast<unsigned char>(color.blue()));
}
inline QString qtText(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
inline std::string iText(const QString& text) { return text.toStdString(); }
// "~" marks the mnemonic letter; Qt marks it with "&" (a literal "&" doubles).
QString mnemonicText(const std::string& text);

// Qt keeps coordinates in int and adds sizes to positions inside, so every
// value handed to it stays within this bound (the largest widget size), far
// outside any screen: no sum of two of them overflows.
inline constexpr long long qtCoordinateLimit = QWIDGETSIZE_MAX;
inline int qtCoordinate(long long value) {
  return static_cast<int>(std::clamp(value, -qtCoordinateLimit, qtCoordinateLimit));
}
inline int qtLength(long long value) { return static_cast<int>(std::clamp(value, 0LL, qtCoordinateLimit)); }

// A point or an area of a window `height` pixels high, between the two orientations.
inline QPoint toQt(const IPoint& point, int height) {
  return QPoint(qtCoordinate(point.x()), qtCoordinate(height - 1LL - point.y()));
}
inline IPoint fromQt(const QPoint& point, int height) { return IPoint(point.x(), height - 1L - point.y()); }
inline QRect toQt(const IRectangle& area, int height) {
  return QRect(qtCoordinate(area.minX()), qtCoordinate(height - static_cast<long long>(area.maxY())),
               qtLength(static_cast<long long>(area.maxX()) - area.minX()),
               qtLength(static_cast<long long>(area.maxY()) - area.minY()));
}
inline IRectangle fromQt(const QRect& area, int height) {
  return IRectangle(area.x(), height - (static_cast<long>(area.y()) + area.height()),
                    static_cast<long>(area.x()) + area.width(), static_cast<long>(height) - area.y());
}

// The height of the area a window's position counts from: its parent's
// child area, or the desktop.
int parentAreaHeight(const IWindow& window);
int desktopHeight();
int desktopWidth();

// Sets the widget's colour roles for backgrounds and for text.
void setBackground(QWidget* widget, const QColor& color);
void setForeground(QWidget* widget, const QColor& color);

// True on the thread that runs the window system's loop.
bool onWindowThread();
// Whether the application object (and so the window thread) exists yet.
bool hasWindowThread();
// Any thread, never calling Qt: wakes the window thread's loop, which then
// runs the layer's requests queued from other threads (runQueuedRequests)
// and delivers a posted message. A request goes into its queue first.
void wakeWindowThread();
// Window thread, at each wake: the desktop's pointer and the repaints that
// other threads asked for.
void runQueuedRequests();
// Window thread: the wait pointer over every window, or the arrow again.
void applyDesktopPointer(ISystemPointerHandle::Identifier identifier);

// Every window with a widget on the window thread, in no particular order.
std::vector<IWindow*> allWindows();

// The message box and the open dialog on the window system, installed as
// IMessageBox's and IFileDialog's implementations with the application object.
IMessageBox::Response showMessageBox(IWindow* owner, const std::string& title, const std::string& text,
                                     IMessageBox::Icon icon, IMessageBox::Buttons buttons);
std::optional<std::string> showFileDialog(IWindow* owner, const IFileDialog::Settings& settings);

// The program's resources, through the tables it registered (IResource.h);
// none when it registered no such resource.
const IMenuTemplate* findMenu(unsigned long id);
const IAccelTableTemplate* findAccelTable(unsigned long id);
const IBitmapTemplate* findBitmap(unsigned long id);
const IBitmapTemplate* findIcon(unsigned long id);

// A canvas shows a child only while it has a place for it (and the child
// itself is shown).
void setPlaced(IWindow& window, bool placed);

// Shows the window in `widget`, placed in the parent (none: the desktop) at
// the rectangle, visible and enabled as the style says; the window's peer
// keeps the widget from now on.
void initialize(IWindow& window, QWidget* widget, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                IStyle style);
// The widget that shows a window; none for invisible windows (object
// windows, the desktop) and once the window's peer is gone.
QWidget* widgetOf(const IWindow& window);
// Where the widgets of a window's children go: its own widget unless it has
// an inner area (a view port's view area), set once after initialize.
QWidget* childAreaOf(const IWindow& window);
void setChildArea(IWindow& window, QWidget* area);
// The window a widget shows, or that of its nearest ancestor that shows
// one; none for other widgets.
IWindow* windowOfWidget(const QWidget* widget);

}  // namespace ui

// Friend of IWindow: the layer's access to the window tree.
class WindowBridge {
 public:
  static void initialize(IWindow& window, QWidget* widget, IWindow* parent, IWindow* owner,
                         const IRectangle& rectangle, IStyle style);
  static IWindowPeer* peerOf(const IWindow& window) { return window.peer(); }
};
