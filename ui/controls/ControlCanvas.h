#pragma once

#include "engine/ControlInterface.h"
#include "engine/TransportCode.h"
#include "platform/base/IHandlers.h"
#include "platform/base/IMMTime.h"
#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IMenu.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioMix;

// The display format of every time the canvas shows: hours:minutes:seconds,
// or with a frame at 30, 24, 25 and 75 frames per second.
enum class TimeFormat : unsigned char {
  hoursMinutesSeconds = 0,
  smpte30 = 1,
  smpte24 = 2,
  smpte25 = 3,
  compactDisc = 4,
};

// The strip under the views: transport and zoom buttons, the large time
// display and the grid of selection and view times. It passes the clicks of
// its buttons (and the zoom choices of its pop-up menu) on to its observers
// and raises styleChangeId after every other command it handles.
//
// Threads: everything runs on the window thread except the engine's time
// notification, which arrives on the audio thread; there the canvas only
// stores the time and posts itself a command, and the display follows on the
// window thread.
class ControlCanvas : public IMultiCellCanvas,
                      public ControlInterface,
                      public IObserver,
                      public IMenuHandler,
                      public ICommandHandler {
 public:
  static const INotificationId styleChangeId;  // "ControlCanvas::styleChange"

  ControlCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                IStyle style = IMultiCellCanvas::defaultStyle());
  ~ControlCanvas() override;

  // The selection and the time display back to zero, the buttons idle.
  void reset() override;
  // reset, then the view times and the position offset to zero too.
  void clearView();
  // The transport buttons' enabled state for a stop, or for a transport code.
  void showStopped();
  void showTransportState(TransportCode transportCode);

  std::string formatTime(const IMMTime& time) const;
  // The time of a millisecond count of any size: none below 0, and a count
  // beyond 32 bits is as far out of the display's range as any other there
  // (it shows as zero), never the rest of it after a wrap.
  static IMMTime timeOfMilliseconds(std::int64_t milliseconds);
  void setTimeFormat(TimeFormat format);
  // Shows the time in the large display and keeps it as the position.
  void setPosition(const IMMTime& time);
  // Added to each time the engine reports; the display is not changed.
  void setPositionOffset(std::int32_t milliseconds);
  void setSelBegin(const IMMTime& time);
  void setSelEnd(const IMMTime& time);
  void setViewBegin(const IMMTime& time);
  void setViewEnd(const IMMTime& time);
  // Shown only, not kept: the next change of format shows end - begin.
  void setSelLengthText(const IMMTime& time);
  void setViewLengthText(const IMMTime& time);

  // The kept times. position() hides the window's own position (its corner).
  IMMTime position() const { return position_.load(std::memory_order_relaxed); }
  IMMTime viewEnd() const { return viewEnd_; }
  IMMTime viewBegin() const { return viewBegin_; }
  IMMTime selEnd() const { return selEnd_; }
  IMMTime selBegin() const { return selBegin_; }

  // Button clicks (window thread) and the engine's time (audio thread).
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 protected:
  bool makePopUpMenu(IMenuEvent& event) override;
  bool command(ICommandEvent& event) override;

 private:
  void refreshTimes();
  void postTimeUpdate();
  void showTime();
  std::string zeroTime() const { return formatTime(IMMTime::fromMilliseconds(0)); }
  IButton* zoomButton(unsigned long id) const;

  IPopUpMenu popupMenu_;
  ISetCanvas transportSet_;
  std::vector<std::unique_ptr<IGraphicPushButton>> transportButtons_;  // kStopButton to kRecordButton
  ISetCanvas zoomSet_;
  std::vector<std::unique_ptr<IGraphicPushButton>> zoomButtons_;  // ids and commands kZoomCenter to kZoomRight
  ISetCanvas timeGroup_;
  IStaticText timeText_;
  IMultiCellCanvas timeGrid_;
  std::vector<std::unique_ptr<IStaticText>> labels_;
  IEntryField selBeginField_;
  IEntryField selEndField_;
  IEntryField selLengthField_;
  IEntryField viewBeginField_;
  IEntryField viewEndField_;
  IEntryField viewLengthField_;
  TimeFormat timeFormat_ = TimeFormat::hoursMinutesSeconds;
  IMMTime selBegin_;
  IMMTime selEnd_;
  IMMTime viewBegin_;
  IMMTime viewEnd_;
  // Written by the audio thread (each reported time) and the window thread;
  // one lock-free word, the last write wins.
  std::atomic<IMMTime> position_;
  std::int32_t positionOffset_ = 0;
  // Window thread only. Between setPosition and the first reported time the
  // display shows the time given to setPosition; the offset (the same cursor
  // time) is added only to times the engine reported.
  bool showingSetPosition_ = false;
  IMMTime setPositionTime_;
  AudioMix* engine_ = nullptr;  // observed when it existed at construction
};
