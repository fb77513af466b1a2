#pragma once

#include "platform/base/IWindow.h"

#include <string>
#include <vector>

// The class library's controls. Each is a visible window made on the window
// thread with an id, a parent (where it shows), an owner (who hears from it),
// a rectangle in the parent (empty: a canvas places it) and a style.
// Notifications (off until enabled) are raised on the window thread, with
// the control as notifier and its window id as event data.

class IStaticText : public IWindow {
 public:
  enum Alignment { topLeft, topCenter, topRight, centerLeft, centerCenter, centerRight, bottomLeft, bottomCenter, bottomRight };
  static IStyle defaultStyle() { return visible; }

  // A static text whose paint handler handles every paint never draws its text.
  IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
              IStyle style = defaultStyle());
  IStaticText& setText(const std::string& text);
  std::string text() const;
  IStaticText& setAlignment(Alignment alignment);  // default topLeft
  Alignment alignment() const { return alignment_; }

 private:
  Alignment alignment_ = topLeft;
};

class IEntryField : public IWindow {
 public:
  static constexpr IStyle readOnly{1u << 8};
  static constexpr IStyle autoScroll{1u << 9};  // kept for the platform: the text always scrolls to the cursor
  static constexpr IStyle margin{1u << 10};     // a frame around the text
  static IStyle defaultStyle() { return visible | autoScroll | margin; }

  IEntryField(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
              IStyle style = defaultStyle());
  IEntryField& setText(const std::string& text);  // cut to the limit
  std::string text() const;
  IEntryField& setLimit(unsigned long characters);  // default 32
  unsigned long limit() const;
  IEntryField& setReadOnly(bool readOnly = true);
  bool isReadOnly() const;
  IEntryField& disableAutoScroll() { return *this; }
};

// Buttons raise buttonClickId when clicked.
class IButton : public IWindow {
 public:
  static const INotificationId buttonClickId;  // "IButton::buttonClick"

  IButton& setText(const std::string& text);  // "~" marks the mnemonic
  std::string text() const { return text_; }
  // As a click by the user, with its notification.
  IButton& click();

 protected:
  explicit IButton(unsigned long id) : IWindow(id) {}
  void notifyClick();

 private:
  std::string text_;
};

class IPushButton : public IButton {
 public:
  static IStyle defaultStyle() { return visible; }
  IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
              IStyle style = defaultStyle());
};

// A push button showing a bitmap of the program's resources.
class IGraphicPushButton : public IPushButton {
 public:
  static IStyle defaultStyle() { return visible; }
  IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, unsigned long bitmapId,
                     const IRectangle& rectangle = IRectangle(), IStyle style = defaultStyle());
  IGraphicPushButton& setBitmap(unsigned long bitmapId);
  unsigned long bitmap() const { return bitmapId_; }

 private:
  unsigned long bitmapId_ = 0;
};

// A button with its own colours; made latchable, a click toggles its latched
// state before the click notification, so observers read the new state.
class ICustomButton : public IButton {
 public:
  static IStyle defaultStyle() { return visible; }
  ICustomButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                IStyle style = defaultStyle());
  ICustomButton& enableLatching(bool latchable = true);
  bool allowsLatching() const;
  // Set by the program: shown at once, no notification.
  ICustomButton& latch(bool latched = true);
  ICustomButton& unlatch() { return latch(false); }
  bool isLatched() const;
};

// Radio buttons and check boxes. selectId follows every change of the
// selection, by the user or by the program (for a radio button that another
// one deselects too); buttonClickId follows a click and every select().
class ISettingButton : public IButton {
 public:
  static const INotificationId selectId;  // "ISettingButton::select"
  ISettingButton& select();
  ISettingButton& deselect();
  bool isSelected() const;

 protected:
  explicit ISettingButton(unsigned long id) : IButton(id) {}
  void connectSettingSignals();
};

// Radio buttons with one parent exclude each other.
class IRadioButton : public ISettingButton {
 public:
  static IStyle defaultStyle() { return visible; }
  IRadioButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
               IStyle style = defaultStyle());
};

class ICheckBox : public ISettingButton {
 public:
  static IStyle defaultStyle() { return visible; }
  ICheckBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
            IStyle style = defaultStyle());
};

// A spin button: an entry field with up and down arrows. Its field takes any
// text typed within the limit, in or out of the range (the program corrects
// it); valueId follows every change of the shown text, typed, spun or set.
class IBaseSpinButton : public IWindow {
 public:
  static const INotificationId valueId;  // "IBaseSpinButton::value"
  static constexpr IStyle readOnly{1u << 8};  // the field takes no typing; the arrows still spin
  static constexpr IStyle fastSpin{1u << 9};  // speeds up while an arrow is held
  enum Alignment { left, center, right };
  static IStyle defaultStyle() { return visible; }

  // The shown text, also one that is not a value of the button.
  IBaseSpinButton& setText(const std::string& text);
  std::string text() const;
  IBaseSpinButton& setLimit(unsigned long characters);
  IBaseSpinButton& setAlignment(Alignment alignment);
  IBaseSpinButton& setReadOnly(bool readOnly = true);
  IBaseSpinButton& enableFastSpin(bool fast = true);
  IBaseSpinButton& spinUp(unsigned long steps = 1) { spinBy(static_cast<long>(steps)); return *this; }
  IBaseSpinButton& spinDown(unsigned long steps = 1) { spinBy(-static_cast<long>(steps)); return *this; }

 protected:
  explicit IBaseSpinButton(unsigned long id) : IWindow(id) {}
  void create(IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style);
  friend class SpinBoxWidget;
  virtual void spinBy(long steps) = 0;
};

class INumericSpinButton : public IBaseSpinButton {
 public:
  INumericSpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                     IStyle style = defaultStyle());
  // Bounds spinning, not typing; the shown value moves into the range.
  INumericSpinButton& setRange(long lower, long upper);
  long lower() const { return lower_; }
  long upper() const { return upper_; }
  INumericSpinButton& spinTo(long value);  // clamped to the range
  // The shown text read as a decimal number (leading blanks and a sign
  // accepted, reading stops at the first non-digit; no digits: 0).
  long value() const;

 private:
  void spinBy(long steps) override;
  long lower_ = 0;
  long upper_ = 100;
};

class ITextSpinButton : public IBaseSpinButton {
 public:
  ITextSpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                  IStyle style = defaultStyle());
  // The first item added is shown.
  ITextSpinButton& addAsLast(const std::string& item);
  ITextSpinButton& spinTo(unsigned long index);
  unsigned long numberOfItems() const { return items_.size(); }
  // The index of the shown item (or of the item last spun to, when another text is shown).
  unsigned long value() const { return index_; }

 private:
  void spinBy(long steps) override;
  std::vector<std::string> items_;
  unsigned long index_ = 0;
};

// List boxes raise selectId after every change of the selection.
class IBaseListBox : public IWindow {
 public:
  static const INotificationId selectId;  // "IBaseListBox::select"
  static constexpr long notFound = -1;

 protected:
  explicit IBaseListBox(unsigned long id) : IWindow(id) {}
};

// A single-selection list box: once a row is selected, the user can choose
// another row but cannot leave none selected.
class IListBox : public IBaseListBox {
 public:
  static IStyle defaultStyle() { return visible; }
  IListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
           IStyle style = defaultStyle());
  // Returns the new item's index.
  unsigned long addAsLast(const std::string& text);
  unsigned long count() const;
  std::string itemText(unsigned long index) const;
  IListBox& select(unsigned long index);
  // The selected item's index, or notFound.
  long selection() const;
  bool isSelected(unsigned long index) const;
  IListBox& removeAll();
};

// A meter: ticks 0 to count - 1 and an arm on one of them.
class IProgressIndicator : public IWindow {
 public:
  static IStyle defaultStyle() { return visible; }
  IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                     unsigned long ticks = 100, IStyle style = defaultStyle());
  // A tick beyond the last puts the arm on the last.
  IProgressIndicator& moveArmToTick(unsigned long tick);
  unsigned long armTickOffset() const;
  unsigned long ticks() const;
};
