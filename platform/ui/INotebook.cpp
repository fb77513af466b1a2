/*
 * Wraps a QTabWidget as a notebook and ties each page's tab to the lifetime of an IVBNotebookPage.
 * The notebook's constructor hands the tab widget to the window layer, and the other functions
 * here get it back through tabsOf. Pages are found by their widget, not by a stored index, so
 * removing one leaves the others valid.
 */
#include "platform/ui/INotebook.h"

#include "platform/base/IException.h"
#include "platform/ui/WindowLayer.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace {

// The cast holds because the constructor installs a QTabWidget as the notebook's widget.
QTabWidget* tabsOf(const INotebook* notebook) { return static_cast<QTabWidget*>(ui::widgetOf(*notebook)); }

}  // namespace

INotebook::INotebook(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IWindow(id) {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
  auto* tabs = new QTabWidget;
  tabs->setTabPosition(QTabWidget::North);
  tabs->setDocumentMode(false);
  ui::initialize(*this, tabs, parent, owner, rectangle, style);
}

unsigned long INotebook::numberOfPages() const { return static_cast<unsigned long>(tabsOf(this)->count()); }

std::string INotebook::tabText(unsigned long index) const {
  return ui::iText(tabsOf(this)->tabText(static_cast<int>(index)).remove('&'));
}

// Qt reports -1 for a notebook without pages; that becomes 0, so check numberOfPages to tell the
// two apart.
unsigned long INotebook::topPageIndex() const { return static_cast<unsigned long>(std::max(0, tabsOf(this)->currentIndex())); }

INotebook& INotebook::turnToPage(unsigned long index) {
  tabsOf(this)->setCurrentIndex(static_cast<int>(index));
  return *this;
}

IVBNotebookPage::IVBNotebookPage(INotebook* notebook, IWindow* page, const std::string& tabText)
    : notebook_(notebook), page_(page) {
  if (!notebook_ || !page_ || !ui::widgetOf(*page_)) throw IException("A notebook page needs a notebook and a window.");
  page_->show();
  tabsOf(notebook_)->addTab(ui::widgetOf(*page_), ui::mnemonicText(tabText));
}

IVBNotebookPage::~IVBNotebookPage() {
  QTabWidget* tabs = tabsOf(notebook_);
  const int index = tabs->indexOf(ui::widgetOf(*page_));
  // removeTab takes the page out without deleting its widget.
  if (index >= 0) tabs->removeTab(index);
}

IVBNotebookPage& IVBNotebookPage::setTabText(const std::string& text) {
  QTabWidget* tabs = tabsOf(notebook_);
  tabs->setTabText(tabs->indexOf(ui::widgetOf(*page_)), ui::mnemonicText(text));
  return *this;
}
