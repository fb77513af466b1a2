/*
 * Paints a black strip with a running number every 50 pixels, as the paint handler of its own
 * window.
 */
#include "ui/waveform/TimeRuler.h"

#include "platform/ui/IGraphics.h"

#include <string>

namespace {
constexpr IColor kLabelColor(75, 75, 75);
constexpr long kLabelSpacing = 50;  // the view's grid
constexpr long kBaseline = 1;
}  // namespace

TimeRuler::TimeRuler(unsigned long id, IWindow* parent, IWindow* owner)
    : IStaticText(id, parent, owner, IRectangle(), IStaticText::defaultStyle()) {
  handleEventsFor(this);
  setMinimumSize(ISize(minimumWidth, minimumHeight));
}

// The object is its own handler, so it unregisters before it is destroyed.
TimeRuler::~TimeRuler() { stopHandlingEventsFor(this); }

// An area whose right edge is 120 gets 0, 1 and 2 at x = 0, 50 and 100.
bool TimeRuler::paintWindow(IPaintEvent& event) {
  const IRectangle area = event.rect();
  event.clearBackground(area, IColor::black());
  IGraphicBundle bundle;
  bundle.setPenColor(kLabelColor);
  IGraphicContext context(event.presSpaceHandle());
  context.setGraphicBundle(bundle);
  // From x = 0 whatever the area; the paint clips what lies outside it.
  for (long u = 0; kLabelSpacing * u <= area.right(); ++u)
    IGString(std::to_string(u), IPoint(kLabelSpacing * u, kBaseline)).drawOn(context);
  return true;
}
