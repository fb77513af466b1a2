#pragma once

#include "platform/base/IHandlers.h"
#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IMenu.h"

#include <cstdint>
#include <string>

class AudioSource;

// The track panel at the left of a multitrack row: the title, M (mute), S
// (solo), L, R and B (the side whose volume the volume spin button sets),
// the volume and balance spin buttons and a pop-up menu with Open and
// Close. Once a source is bound it writes M, the volume and the balance
// straight into it; the multitrack view serves S, Open and Close.
//
// Threads: window thread. The source's controls are atomic words, so they
// are written while the mixer reads them.
class SourceSettings : public IMultiCellCanvas, public IObserver, public IMenuHandler, public ICommandHandler {
 public:
  static const INotificationId openId;   // a file was chosen for this row; data 0
  static const INotificationId closeId;  // the row is to be emptied; data 0
  static const INotificationId soloId;   // declared for the program's interface; never raised

  SourceSettings(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                 IStyle style = IMultiCellCanvas::defaultStyle());
  ~SourceSettings() override;

  // The title cell keeps the width of ten characters in every row, so the
  // rows' waveforms start at one x: a longer title is cut with an ellipsis
  // and shown whole as the title's tool tip.
  void setTitle(const std::string& title);
  std::string title() const { return fullTitle_; }
  AudioSource* source() const { return source_; }
  // Controls back to B latched, volume 255 and balance 0, then the source
  // (or none) is bound; the resets are not written into it. M keeps its latch.
  void bindSource(AudioSource* source);

  // Set just before Open or Close is announced; the multitrack view finds
  // the requesting row by it and clears it.
  std::int32_t requestPending = 0;

  // The controls, for the multitrack view and tests.
  ICustomButton& soloButton() { return solo_; }
  ICustomButton& muteButton() { return mute_; }
  ICustomButton& leftButton() { return left_; }
  ICustomButton& rightButton() { return right_; }
  ICustomButton& bothButton() { return both_; }
  INumericSpinButton& volumeSpin() { return volume_; }
  INumericSpinButton& balanceSpin() { return balance_; }
  IStaticText& titleText() { return title_; }
  IPopUpMenu& popUpMenu() { return popupMenu_; }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 protected:
  bool makePopUpMenu(IMenuEvent& event) override;
  bool command(ICommandEvent& event) override;

 private:
  void buttonClicked(unsigned long id);
  void valueChanged(unsigned long id);
  // The panel's own change of a spin button's text, not written back.
  void showValue(INumericSpinButton& spin, long value);

  ICustomButton solo_;
  IStaticText title_;
  ICustomButton mute_;
  INumericSpinButton volume_;
  INumericSpinButton balance_;
  ICustomButton left_;
  ICustomButton right_;
  ICustomButton both_;
  AudioSource* source_ = nullptr;  // not owned: the stream table owns it
  std::string fullTitle_;
  IPopUpMenu popupMenu_;
  bool settingControls_ = false;
};
