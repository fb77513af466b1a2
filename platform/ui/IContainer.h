#pragma once

#include "platform/base/IWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IContainerControl;

// One row of a container. Made by the program and given to a container,
// which owns it from then on; destroying it takes it out of its container.
class ICnrObj {
 public:
  ICnrObj() = default;
  ICnrObj(const ICnrObj&) = delete;
  ICnrObj& operator=(const ICnrObj&) = delete;
  virtual ~ICnrObj();
  IContainerControl* container() const { return container_; }

 private:
  friend class IContainerControl;
  IContainerControl* container_ = nullptr;
};

// A column of the details view: its heading and the text it shows of each
// row, such as a text field of the row's class.
class IContainerColumn {
 public:
  explicit IContainerColumn(std::function<std::string(const ICnrObj&)> text) : text_(std::move(text)) {}
  template <typename Object>
  explicit IContainerColumn(std::string Object::*field)
      : text_([field](const ICnrObj& object) { return static_cast<const Object&>(object).*field; }) {}

  IContainerColumn& setHeadingText(const std::string& heading) {
    heading_ = heading;
    return *this;
  }
  const std::string& headingText() const { return heading_; }
  IContainerColumn& setDisplayWidth(long pixels) {
    width_ = pixels;
    return *this;
  }
  long displayWidth() const { return width_; }
  std::string textOf(const ICnrObj& object) const { return text_(object); }

 private:
  std::function<std::string(const ICnrObj&)> text_;
  std::string heading_;
  long width_ = 100;
};

// A container control shown in the details view: rows in the order added,
// columns in the order added, headings on top, one selected row at most.
// Columns stay the caller's and must outlive the container. Window thread.
class IContainerControl : public IWindow {
 public:
  static constexpr IStyle singleSelection{1u << 8};
  static IStyle defaultStyle() { return visible | singleSelection; }

  IContainerControl(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                    IStyle style = defaultStyle());
  ~IContainerControl() override;  // deletes its rows

  IContainerControl& addColumn(IContainerColumn* column);
  IContainerControl& addObject(ICnrObj* object);  // as the last row
  IContainerControl& removeObject(ICnrObj* object);  // given back to the caller
  unsigned long objectCount() const;
  ICnrObj* objectAt(unsigned long index) const;  // none past the end
  IContainerControl& setSelected(ICnrObj* object, bool selected = true);
  bool isSelected(const ICnrObj* object) const;
  // The first selected row, none when no row is selected.
  ICnrObj* selectedObject() const;
  // The views and switches the platform sets; the details view with its
  // headings and single selection are always in force here.
  IContainerControl& showDetailsView() { return *this; }
  IContainerControl& showDetailsViewTitles() { return *this; }
  IContainerControl& setSingleSelection() { return *this; }
  IContainerControl& setRefreshOn(bool = true) { return *this; }

 private:
  void refreshRow(unsigned long index);
  std::vector<IContainerColumn*> columns_;
  std::vector<ICnrObj*> objects_;
};
