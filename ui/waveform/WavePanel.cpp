/*
 * Stacks the waveform view and the ruler in one column of cells and observes the view, though its
 * notifications change nothing here.
 */
#include "ui/waveform/WavePanel.h"

#include "resources/ResourceIds.h"
#include "ui/Look.h"

WavePanel::WavePanel(unsigned long id, IWindow* parent, IWindow* owner)
    : IMultiCellCanvas(id, parent, owner),
      view_(ids::window::kAudioView, this, this),
      ruler_(ids::window::kTimeRuler, this, this) {
  ruler_.setFont(look::smallFont());
  addToCell(&view_, 1, 1);
  addToCell(&ruler_, 1, 2);
  const ISize cell = defaultCell();
  // Column 1 and row 1 may expand, so extra height goes to the view.
  setColumnWidth(1, cell.width(), true);
  setRowHeight(1, cell.height(), true);
  handleNotificationsFor(view_);
}

WavePanel::~WavePanel() { stopHandlingNotificationsFor(view_); }

IObserver& WavePanel::dispatchNotificationEvent(const INotificationEvent&) { return *this; }
