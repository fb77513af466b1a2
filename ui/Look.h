#pragma once

#include "platform/base/IGeometry.h"

// The program's fonts and colours that more than one window shows, so that
// they stay alike. Window thread.
namespace look {

// Dialogs, the info bar and the control panel's texts.
inline IFont dialogFont() { return IFont("WarpSans", 9); }
// Pop-up menus and the dialogs' push buttons.
inline IFont boldDialogFont() { return IFont("WarpSans Bold", 9); }
// The settings notebook's pages.
inline IFont settingsPageFont() { return IFont("Arial", 8); }
// The small print of the time ruler and the track strips.
inline IFont smallFont() { return IFont("Arial", 6); }

// Behind a track strip and its panel.
inline constexpr IColor kStripBlue(0, 64, 128);

}  // namespace look
