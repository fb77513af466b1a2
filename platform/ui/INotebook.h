#pragma once

#include "platform/base/IWindow.h"

#include <string>

// A notebook with major tabs on top; each page is a window shown in the
// notebook's page area, sized to it. Window thread.
class INotebook : public IWindow {
 public:
  // Looks the platform asks for; tabs are always on top here.
  static constexpr IStyle majorTabsOnTop{1u << 8};
  static constexpr IStyle statusTextRight{1u << 9};
  static constexpr IStyle tabbedDialog{1u << 10};
  static IStyle defaultStyle() { return visible | majorTabsOnTop; }

  INotebook(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
            IStyle style = defaultStyle());
  unsigned long numberOfPages() const;
  std::string tabText(unsigned long index) const;
  // The page shown, from 0 (the first inserted at first).
  unsigned long topPageIndex() const;
  INotebook& turnToPage(unsigned long index);
};

// Inserts a window as the last page of a notebook, with a major tab carrying
// the text; destroying it removes the page (the window itself stays the
// caller's). The notebook must outlive it.
class IVBNotebookPage {
 public:
  IVBNotebookPage(INotebook* notebook, IWindow* page, const std::string& tabText);
  ~IVBNotebookPage();
  IVBNotebookPage(const IVBNotebookPage&) = delete;
  IVBNotebookPage& operator=(const IVBNotebookPage&) = delete;
  IVBNotebookPage& setTabText(const std::string& text);

 private:
  INotebook* notebook_;
  IWindow* page_;
};
