/*
 * Translates a command id into a call on the frame or its workspace. The frame notifies this
 * observer of a command, dispatchNotificationEvent extracts the id, and act carries it out,
 * testing for a file history item before the fixed ids. Edit and control items go to the workspace
 * as transport codes, except Select All, which goes as its command id. A class-library exception
 * ends the command and is logged instead of reaching the caller.
 */
#include "ui/frame/FrameCommandConnection.h"

#include "engine/TransportCode.h"
#include "platform/base/IException.h"
#include "platform/base/IMessageBox.h"
#include "platform/ui/IMenu.h"
#include "resources/ResourceIds.h"
#include "ui/frame/Orvella.h"
#include "ui/settings/Settings.h"
#include "ui/workspace/AudioWorkspace.h"

namespace {

using namespace ids;

constexpr const char* kProductInformation = "Orvella Build 0.33";
// The frame's window id is the base the history items count from.
constexpr unsigned long kHistoryOffset = command::kFileHistoryFirst - window::kMainFrame;

}  // namespace

IObserver& FrameCommandConnection::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() != IWindow::commandId) return *this;
  // The id is taken from the low 16 bits of the event data; higher bits are dropped before any
  // comparison.
  act(event.eventData().asUnsignedLong() & 0xffff);
  return *this;
}

void FrameCommandConnection::act(unsigned long id) {
  Orvella* frame = target_;
  AudioWorkspace* workspace = frame->audioWorkspace();
  try {
    // With a frame id of kMainFrame this is exactly kFileHistoryFirst. The range depends on an id
    // known only at run time, so it cannot be written as case labels. The third item gives index
    // 2.
    const unsigned long historyFirst = frameId_ + kHistoryOffset;
    if (id >= historyFirst && id < historyFirst + Orvella::kHistorySlots) {
      frame->openFileByName(frame->fileHistory()[id - historyFirst]);
      return;
    }
    switch (id) {
      case command::kFileNew: frame->newDocument(); break;
      case command::kFileOpen: frame->openFile(); break;
      case command::kFileClose: frame->closeFile(); break;
      case command::kFileExit:
        // queryExit returns 0 while a recording runs; otherwise it has already stopped playback
        // and saved the placement. The close is posted rather than carried out here, because
        // destroying the frame also destroys this connection.
        if (frame->queryExit() == 1) frame->postEvent(WM_CLOSE);
        break;
      case command::kViewWaveform: workspace->setMode(ViewKind::waveform); break;
      case command::kViewMultitrack: workspace->setMode(ViewKind::multitrack); break;
      case command::kViewSequence: workspace->setMode(ViewKind::sequence); break;
      case command::kEditCut: workspace->transport(TransportCode::Cut); break;
      case command::kEditCopy: workspace->transport(TransportCode::Copy); break;
      case command::kEditPaste: workspace->transport(TransportCode::Paste); break;
      case command::kEditPasteToNew: workspace->transport(TransportCode::PasteToNew); break;
      case command::kEditCopyToNew: workspace->transport(TransportCode::CopyToNew); break;
      case command::kEditSelectAll: workspace->command(command::kEditSelectAll); break;
      case command::kControlRecord: workspace->transport(TransportCode::Record); break;
      case command::kControlPlay: workspace->transport(TransportCode::Play); break;
      case command::kControlRewind: workspace->transport(TransportCode::Rewind); break;
      case command::kControlStop: workspace->transport(TransportCode::Stop); break;
      case command::kControlPause: workspace->transport(TransportCode::Pause); break;
      case command::kOptionsLoopMode: {
        // The workspace call comes first: if it throws, the check mark stays as it was. The mark
        // is flipped from the menu's own state.
        workspace->transport(TransportCode::LoopToggle);
        IMenuBar& menu = frame->mainMenu();
        menu.checkItem(id, !menu.isItemChecked(id));
        break;
      }
      case command::kOptionsSettings: {
        // Marked to be deleted with its window: the loop deletes it after the run.
        auto* settings = new Settings(window::kSettings, IWindow::desktopWindow(), frame, frame->settingsProfile(),
                                      Settings::defaultFramingSpec(), Settings::defaultStyle(),
                                      Settings::defaultTitle());
        settings->showModally();
        break;
      }
      case command::kHelpProductInformation:
        IMessageBox(frame).show(kProductInformation, IMessageBox::Icon::information, IMessageBox::Buttons::ok);
        break;
      default: break;  // Convert, Save, Save As, Fast Forward, the Help items: nothing
    }
  } catch (const IException& failure) {
    logDroppedException("menu command", failure);
    // The command ends with what it had done.
  }
}
