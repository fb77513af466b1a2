#pragma once

#include "engine/AudioFile.h"
#include "platform/base/IHandlers.h"
#include "platform/base/IThread.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IGraphics.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// The waveform view of one file: a picture of its samples with a cursor and
// a selection. Its virtual picture is virtualWidth() columns wide; the port
// around it says which of them are on the screen (setVisibleRect), and window
// column x shows virtual column visibleRect.left + x, which stands for the
// frames from that column times framesPerPixel on.
//
// Threads: every operation, handler and notification runs on the window
// thread. The render runs on a worker of the thread pool: it reads through
// the view's own reader and draws into a picture of its own, which it hands
// back to the window thread to install (a posted message). The view waits
// for a running render before it closes the reader, frees the read buffer or
// goes away, and keeps requests that cannot start at once until they can, so
// two renders of one view never run together and none is lost.
class AudioView : public IStaticText, public IPaintHandler, public IMouseHandler, public IResizeHandler {
 public:
  static const INotificationId audioSetId;        // setAudio, once the file is in place
  static const INotificationId audioPositionId;   // the mouse moved the cursor
  static const INotificationId audioSelectionId;  // the mouse or selectAll changed the selection
  static const INotificationId audioScaleId;      // zoom changed; data: can zoom out (0 or 1, in both halves)

  // Operations of zoom(): the zoom commands in the view modes' order.
  enum ZoomOperation { zoomIn = 0, zoomOut = 1, zoomOutFull = 2, zoomSelection = 3, zoomLeft = 4, zoomRight = 5 };

  static constexpr std::int32_t refillIndex = 2147483647;  // sampleIndex: read before the next sample

  AudioView(unsigned long id, IWindow* parent, IWindow* owner);
  ~AudioView() override;

  // Shows the file of stream-table slot `slot` through a reader of its own;
  // cursor, selection and visible rectangle stay (the callers reset first).
  void setAudio(AudioFile* file, int slot);
  // Empties the view: no file, black.
  void reset();
  // Picture size and whole-file zoom from the window's size; no
  // notification, no render.
  void resize();
  // The columns of the virtual picture on the screen; renders them when a
  // file is shown.
  void setVisibleRect(const IRectangle& rect);
  void selectAll();
  void zoom(int operation);

  // First and last frame of the visible columns.
  std::pair<long, long> visibleFrames() const;
  std::int32_t virtualWidth() const;

  std::int32_t position() const { return cursorFrame_; }
  void setPosition(std::int32_t frame) { cursorFrame_ = frame; }
  std::pair<std::int32_t, std::int32_t> selection() const { return {selectionStart_, selectionEnd_}; }
  void setSelection(const std::pair<std::int32_t, std::int32_t>& selection) {
    selectionStart_ = selection.first;
    selectionEnd_ = selection.second;
  }
  void setEditable(bool editable) { editable_ = editable; }
  std::int32_t slot() const { return streamSlot_; }
  AudioFile* file() const { return audioFile_; }
  std::int32_t scale() const { return framesPerPixel_; }
  void setScale(std::int32_t framesPerPixel) { framesPerPixel_ = framesPerPixel; }

  // What the view holds now, for the port, tests and the benchmark.
  IRectangle visibleRect() const { return visibleRect_; }
  std::int32_t frameCount() const { return frameCount_; }
  std::int32_t zoomStep() const { return zoomStep_; }
  float fullFramesPerPixel() const { return fullFramesPerPixel_; }
  ISize pictureSize() const { return {bitmapWidth_, bitmapHeight_}; }
  bool isEditable() const { return editable_; }
  bool isDragging() const { return dragging_; }
  bool isRendering() const { return rendering_.load(std::memory_order_acquire) != 0; }
  // No render running, waiting to start or waiting to be installed.
  bool isRenderIdle() const;
  // The installed picture (paint copies it); its pixels are the last render's.
  HPS pictureSpace() const { return memoryPS_; }
  // Reads of the file made by the last finished render.
  long lastRenderReads() const { return lastRenderReads_.load(std::memory_order_acquire); }

 protected:
  bool paintWindow(IPaintEvent& event) override;
  bool mouseClicked(IMouseClickEvent& event) override;
  bool mouseMoved(IMouseEvent& event) override;
  bool mousePointerChange(IMousePointerEvent& event) override;
  bool windowResize(IResizeEvent& event) override;
  // The render's finished picture and a request that must be offered again
  // arrive as posted messages.
  bool defaultProcedure(IEvent& event) override;

 private:
  // What one render draws: a copy of the view's fields, so the window thread
  // may change them while it runs.
  struct RenderRequest {
    AudioFile* file = nullptr;
    HandlePlace reader = nullptr;
    int channels = 0;
    long left = 0;
    long right = 0;
    std::int32_t framesPerPixel = 1;
    long width = 0;
    long height = 0;
    IGraphicBundle bundle;
  };
  class RenderJob;

  void createPicture();
  void resizePicture();
  void freeSampleBuffer();
  std::int64_t frameAt(long x) const;
  void zoomInStep(bool& changed);

  // Rendering.
  void requestRender();
  void offerJob();
  void waitForRender();
  void installPicture();
  void renderJob();
  HBITMAP render(const RenderRequest& request);
  bool nextSamples(const RenderRequest& request, int count, float* values);
  void drawLine(IGraphicContext& context, long x1, long y1, long x2, long y2);

  AudioFile* audioFile_ = nullptr;
  HandlePlace reader_ = nullptr;
  std::int32_t streamSlot_ = -1;
  short* sampleBuffer_ = nullptr;
  std::int32_t sampleIndex_ = refillIndex;
  IRectangle visibleRect_;
  long bitmapWidth_ = 0;
  long bitmapHeight_ = 0;
  std::int32_t cursorFrame_ = -1;
  std::int32_t frameCount_ = 0;
  std::int32_t framesPerPixel_ = 1;
  std::int32_t zoomStep_ = 0;
  float fullFramesPerPixel_ = 1.0f;
  std::int32_t selectionStart_ = 0;
  std::int32_t selectionEnd_ = 0;
  bool dragging_ = false;
  bool editable_ = true;
  std::atomic<int> rendering_{0};
  HDC memoryDC_ = nullptr;
  HPS memoryPS_ = nullptr;
  HBITMAP pictureBitmap_ = nullptr;
  std::unique_ptr<IGraphicContext> pictureContext_;
  std::unique_ptr<RenderJob> job_;

  // The read buffer's state, used by the one running render only.
  long chunkSamples_ = 0;
  std::int64_t bufferStart_ = 0;   // file sample of sampleBuffer_[0]
  std::int64_t delivered_ = 0;     // samples the reads put in the buffer
  std::int64_t nextPosition_ = 0;  // file sample of the next column's frame
  std::int64_t columnStep_ = 0;    // samples from one column's frame to the next
  long reads_ = 0;

  // Where the render draws; the worker's own, so the paint never meets it.
  HDC renderDC_ = nullptr;
  HPS renderPS_ = nullptr;

  // Between the window thread and the render; guarded by renderLock_.
  mutable std::mutex renderLock_;
  std::condition_variable renderIdle_;
  std::optional<RenderRequest> pendingRequest_;  // the newest request not yet started
  bool jobOffered_ = false;                      // handed to the pool, not yet started
  bool renderActive_ = false;                    // the job is inside its render loop
  HBITMAP finishedBitmap_ = nullptr;             // rendered, not yet installed
  ISize finishedSize_;
  std::atomic<bool> cancelRender_{false};
  std::atomic<long> lastRenderReads_{0};
};
