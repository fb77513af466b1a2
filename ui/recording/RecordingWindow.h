#pragma once

#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IFrameWindow.h"
#include "ui/dialogs/CommandInterface.h"
#include "ui/dialogs/DialogButtonBar.h"

#include <string>

class RecordingFormat;

// The dialog in which the user chooses the format of a recording: sample
// rate, mono or stereo, 8 or 16 bits, line or microphone input. Apply fills
// the RecordingFormat handed over and ends the modal run with 1; Cancel, Escape and
// the system menu's Close end it with 0 and leave the record as it was.
//
// One owner: whoever runs it modally (the workspace) reads the result and
// deletes the dialog; it is not marked to be deleted with its window, so it
// is never deleted twice. Window thread.
class RecordingWindow : public IFrameWindow, public CommandInterface, public IObserver {
 public:
  // format: filled by Apply (none: Apply only ends the run); not owned, must
  // outlive the dialog.
  RecordingWindow(unsigned long id, IWindow* parent, IWindow* owner, RecordingFormat* format,
                  const IRectangle& rectangle = defaultFramingSpec(), IStyle style = defaultStyle(),
                  const std::string& title = defaultTitle());
  ~RecordingWindow() override;

  // 436 × 350 pixels, 50 pixels from the desktop's left edge and its top
  // edge 165 pixels below the desktop's top.
  static IRectangle defaultFramingSpec();
  static IStyle defaultStyle();
  static std::string defaultTitle();

  void apply() override;
  void cancel() override;
  void help() override;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  IMultiCellCanvas clientCanvas_;
  ISetCanvas rateGroup_;
  ISetCanvas channelGroup_;
  ISetCanvas sizeGroup_;
  IEntryField rateField_;
  IListBox rateList_;
  IRadioButton monoButton_;
  IRadioButton stereoButton_;
  IRadioButton bits8Button_;
  IRadioButton bits16Button_;
  ISetCanvas inputGroup_;
  IRadioButton lineButton_;
  IRadioButton micButton_;
  DialogButtonBar buttonBar_;
  RecordingFormat* format_;
};
