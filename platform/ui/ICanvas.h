#pragma once

#include "platform/base/IWindow.h"

#include <memory>
#include <string>
#include <vector>

// Canvases lay out their child windows. Window thread.

// A grid of cells numbered from 1, columns from the left and rows from the
// top. A child shows only while it is in a cell; it fills its cell (or its
// span). A column or row is as wide as its windows' minimum sizes need, as
// set with setColumnWidth / setRowHeight, and the default cell size (10
// pixels) when it holds nothing and was not set. Space beyond that goes in
// equal shares to the expandable columns and rows, else stays empty at the
// right and at the bottom.
class IMultiCellCanvas : public IWindow {
 public:
  static IStyle defaultStyle() { return visible; }
  static ISize defaultCell() { return {10, 10}; }

  IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                   IStyle style = defaultStyle());
  ~IMultiCellCanvas() override;

  // A window already in a cell moves to the new one.
  IMultiCellCanvas& addToCell(IWindow* window, unsigned long column, unsigned long row,
                              unsigned long columnSpan = 1, unsigned long rowSpan = 1);
  IMultiCellCanvas& removeFromCell(IWindow* window);
  // The window that covers the cell, none when it is empty.
  IWindow* windowInCell(unsigned long column, unsigned long row) const;
  IMultiCellCanvas& setColumnWidth(unsigned long column, long width, bool expandable = false);
  IMultiCellCanvas& setRowHeight(unsigned long row, long height, bool expandable = false);
  bool isColumnExpandable(unsigned long column) const;
  bool isRowExpandable(unsigned long row) const;

 protected:
  void childAdded(IWindow* child) override;
  void childRemoved(IWindow* child) override;

 private:
  void relayout();
  struct Grid;
  std::unique_ptr<Grid> grid_;
};

// Children in decks (rows for horizontal decks, columns for vertical ones),
// in the order they were made: with n children in d decks, each deck holds
// n / d (rounded up) of them, filled one deck after the other. An optional
// group title frames the canvas.
class ISetCanvas : public IWindow {
 public:
  enum DeckOrientation { horizontalDecks, verticalDecks };
  enum PackType { packTight, packEven, packExpanded };
  static IStyle defaultStyle() { return visible; }

  ISetCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
             IStyle style = defaultStyle());
  ~ISetCanvas() override;

  ISetCanvas& setDeckOrientation(DeckOrientation orientation);  // default horizontal
  ISetCanvas& setDeckCount(unsigned long decks);                // default 1
  unsigned long deckCount() const;
  ISetCanvas& setPackType(PackType type);                       // default tight
  ISetCanvas& setMargin(const ISize& margin);                   // around the children; default 4 × 4
  ISetCanvas& setPad(const ISize& pad);                         // between the children; default 4 × 4
  ISetCanvas& setText(const std::string& title);                // the group title; empty: no frame
  std::string text() const;

 protected:
  void childAdded(IWindow* child) override;
  void childRemoved(IWindow* child) override;

 private:
  void relayout();
  struct Decks;
  std::unique_ptr<Decks> decks_;
};
