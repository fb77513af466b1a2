#include "ui/waveform/AudioView.h"

#include "engine/ThreadPool.h"
#include "platform/base/WindowHandle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The view's own posted messages.
constexpr unsigned long kRenderDoneMessage = 0x1000;   // a render ended; its picture waits to be installed
constexpr unsigned long kRenderRetryMessage = 0x1001;  // offer the waiting request to the pool again

// When the filter's chunk cannot hold one frame.
constexpr long kFallbackChunkSamples = 16384;
// A filter may claim any chunk size; the view's buffer stays reasonable.
constexpr long kLargestChunkSamples = 1 << 20;

constexpr IColor kBackground = IColor::black();
constexpr IColor kGrid(50, 50, 50);
constexpr IColor kCentreLine = IColor::red();
constexpr IColor kCursor = IColor::red();
constexpr IColor kWaveform = IColor::yellow();
constexpr IColor kSeparator(131, 131, 131);
constexpr long kGridSpacing = 50;

}  // namespace

const INotificationId AudioView::audioSetId = "AudioView::audioSetId";
const INotificationId AudioView::audioPositionId = "AudioView::audioPositionId";
const INotificationId AudioView::audioSelectionId = "AudioView::audioSelectionId";
const INotificationId AudioView::audioScaleId = "AudioView::audioScaleId";

// The pool's handle on the view's render. When the view goes while the job
// is still offered to the pool, the job outlives it and deletes itself when
// the pool runs it.
class AudioView::RenderJob : public IThreadFn {
 public:
  explicit RenderJob(AudioView* view) : view_(view) {}
  void run() override {
    std::unique_lock<std::mutex> guard(lock_);
    if (!view_) {
      guard.unlock();
      delete this;
      return;
    }
    view_->renderJob();
  }
  // Waits for a running render; afterwards the job never touches the view.
  void detach() {
    std::lock_guard<std::mutex> guard(lock_);
    view_ = nullptr;
  }
  // Held by a running render; the view takes it to wait for one.
  std::mutex& lock() { return lock_; }

 private:
  std::mutex lock_;
  AudioView* view_;
};

AudioView::AudioView(unsigned long id, IWindow* parent, IWindow* owner)
    : IStaticText(id, parent, owner, IRectangle(), IStaticText::defaultStyle()) {
  IPaintHandler::handleEventsFor(this);
  IMouseHandler::handleEventsFor(this);
  IResizeHandler::handleEventsFor(this);
  reset();
  dragging_ = false;
  createPicture();
  enableNotification();
  job_ = std::make_unique<RenderJob>(this);
}

AudioView::~AudioView() {
  cancelRender_.store(true, std::memory_order_release);
  bool offered = false;
  {
    std::lock_guard<std::mutex> running(job_->lock());
    std::lock_guard<std::mutex> guard(renderLock_);
    pendingRequest_.reset();
    offered = jobOffered_;
  }
  job_->detach();
  if (offered) job_.release();  // the pool still holds it; it deletes itself when it runs
  freeSampleBuffer();
  IPaintHandler::stopHandlingEventsFor(this);
  IMouseHandler::stopHandlingEventsFor(this);
  IResizeHandler::stopHandlingEventsFor(this);
  pictureContext_.reset();
  GpiDestroyPS(memoryPS_);
  DevCloseDC(memoryDC_);
  GpiDeleteBitmap(pictureBitmap_);
  GpiDeleteBitmap(finishedBitmap_);
  GpiDestroyPS(renderPS_);
  DevCloseDC(renderDC_);
}

void AudioView::createPicture() {
  memoryDC_ = DevOpenDC();
  memoryPS_ = GpiCreatePS(memoryDC_);
  pictureContext_ = std::make_unique<IGraphicContext>(memoryPS_);
  renderDC_ = DevOpenDC();
  renderPS_ = GpiCreatePS(renderDC_);
}

void AudioView::freeSampleBuffer() {
  delete[] sampleBuffer_;
  sampleBuffer_ = nullptr;  // reset, setAudio and the destructor each free it; only the first may
  chunkSamples_ = 0;
}

void AudioView::setAudio(AudioFile* file, int slot) {
  IWindow::desktopWindow()->setMousePointer(ISystemPointerHandle::wait);
  waitForRender();
  if (audioFile_ && reader_) audioFile_->closeClone(reader_);
  audioFile_ = file;
  reader_ = file ? file->clone() : nullptr;
  streamSlot_ = slot;
  if (!file) {
    reset();
    IWindow::desktopWindow()->setMousePointer(ISystemPointerHandle::arrow);
    return;
  }
  file->rewind(reader_);
  sampleIndex_ = refillIndex;
  resize();
  freeSampleBuffer();
  const long channels = file->channels();
  long chunk = std::min<long>(file->audioInfo().lChunkSize, kLargestChunkSamples);
  if (channels > 0 && chunk < channels) chunk = kFallbackChunkSamples / channels * channels;
  if (chunk < 1) chunk = kFallbackChunkSamples;
  sampleBuffer_ = new short[static_cast<std::size_t>(chunk)];
  chunkSamples_ = chunk;
  notifyObservers(audioSetId, 0);
  invalidate();
  IWindow::desktopWindow()->setMousePointer(ISystemPointerHandle::arrow);
}

void AudioView::reset() {
  waitForRender();
  freeSampleBuffer();
  GpiDeleteBitmap(pictureBitmap_);
  pictureBitmap_ = nullptr;
  editable_ = true;
  audioFile_ = nullptr;
  reader_ = nullptr;  // its file closes it
  sampleIndex_ = refillIndex;
  frameCount_ = 0;
  framesPerPixel_ = 1;
  fullFramesPerPixel_ = 1.0f;
  cursorFrame_ = -1;
  streamSlot_ = -1;
  selectionStart_ = selectionEnd_ = 0;
  visibleRect_ = IRectangle();
  invalidate();
}

// The picture for the window's current size, each side down to a multiple
// of 4; the zoom is left alone.
void AudioView::resizePicture() {
  const ISize window = size();
  const long width = std::max(0L, window.width() / 4 * 4);
  const long height = std::max(0L, window.height() / 4 * 4);
  HPS windowSpace = presSpace();
  {
    IGraphicContext windowContext(windowSpace);
    pictureContext_->setGraphicBundle(windowContext.graphicBundle());
  }
  releasePresSpace(windowSpace);
  GpiDeleteBitmap(pictureBitmap_);
  pictureBitmap_ = GpiCreateBitmap(width, height, 4);
  GpiSetBitmap(memoryPS_, pictureBitmap_);
  bitmapWidth_ = width;
  bitmapHeight_ = height;
}

void AudioView::resize() {
  const unsigned channels = audioFile_ ? audioFile_->channels() : 0;
  const unsigned long frames = channels ? audioFile_->sampleCount() / channels : 0;  // 0 channels: an empty file
  frameCount_ = static_cast<std::int32_t>(std::min<unsigned long>(frames, std::numeric_limits<std::int32_t>::max()));
  resizePicture();
  if (bitmapWidth_ == 0) {
    // Too narrow for a picture: an empty black view, and nothing to divide by.
    framesPerPixel_ = 1;
    zoomStep_ = 0;
    fullFramesPerPixel_ = 1.0f;
    return;
  }
  const std::int32_t whole = static_cast<std::int32_t>(frameCount_ / bitmapWidth_);
  framesPerPixel_ = whole;
  zoomStep_ = whole / 5;
  if (framesPerPixel_ == 0) framesPerPixel_ = 1;
  fullFramesPerPixel_ = static_cast<float>(frameCount_) / static_cast<float>(bitmapWidth_);
}

bool AudioView::windowResize(IResizeEvent&) {
  if (!audioFile_) return true;
  // A scroll bar that comes or goes changes only the height: the zoom stays.
  if (size().width() / 4 * 4 == bitmapWidth_) resizePicture();
  else resize();
  return true;
}

bool AudioView::defaultProcedure(IEvent& event) {
  if (event.eventId() == kRenderDoneMessage) {
    installPicture();
    return true;
  }
  if (event.eventId() == kRenderRetryMessage) {
    bool offer = false;
    {
      std::lock_guard<std::mutex> guard(renderLock_);
      offer = pendingRequest_ && !renderActive_ && !jobOffered_;
      if (offer) jobOffered_ = true;
    }
    if (offer) offerJob();
    return true;
  }
  return IStaticText::defaultProcedure(event);
}

// ---- Rendering ----

bool AudioView::isRenderIdle() const {
  std::lock_guard<std::mutex> guard(renderLock_);
  return !pendingRequest_ && !renderActive_ && !jobOffered_ && !finishedBitmap_;
}

// Hands the render what it needs as it stands now. A request made while a
// render runs waits and is run when that render ends; only the newest
// waiting request is kept.
void AudioView::requestRender() {
  if (!audioFile_) return;
  RenderRequest request;
  request.file = audioFile_;
  request.reader = reader_;
  request.channels = audioFile_->channels();
  request.left = visibleRect_.left();
  request.right = visibleRect_.right();
  request.framesPerPixel = std::max<std::int32_t>(framesPerPixel_, 1);
  request.width = bitmapWidth_;
  request.height = bitmapHeight_;
  request.bundle = pictureContext_->graphicBundle();
  bool offer = false;
  {
    std::lock_guard<std::mutex> guard(renderLock_);
    pendingRequest_ = request;
    offer = !renderActive_ && !jobOffered_;
    if (offer) jobOffered_ = true;
  }
  if (offer) offerJob();
}

// jobOffered_ is set. The pool may not take the job now: a worker still
// finishing the view's last render holds it (the pool would refuse it, or
// start it a second time), or every worker is busy and the ring is full.
// The request then stays and is offered again.
void AudioView::offerJob() {
  ThreadPool* pool = ThreadPool::instance();
  bool held = false;
  for (int i = 0, n = pool->memberCount(); i < n; ++i)
    if (ThreadPoolMember* member = pool->member(i); member && member->job() == job_.get()) held = true;
  bool dropped = false;
  int result = -1;
  if (!held && pool->memberCount() > 0) result = pool->submit(job_.get(), &dropped);
  if (result == 0 && !dropped) return;
  {
    std::lock_guard<std::mutex> guard(renderLock_);
    jobOffered_ = false;
  }
  // Offered again at the next turn of the loop: by then the worker has let
  // go of the job, or a worker has finished.
  postEvent(kRenderRetryMessage);
}

void AudioView::waitForRender() {
  cancelRender_.store(true, std::memory_order_release);
  HBITMAP finished = nullptr;
  {
    std::unique_lock<std::mutex> guard(renderLock_);
    pendingRequest_.reset();
    renderIdle_.wait(guard, [this] { return !renderActive_; });
    finished = finishedBitmap_;
    finishedBitmap_ = nullptr;
  }
  GpiDeleteBitmap(finished);
  cancelRender_.store(false, std::memory_order_release);
}

// On the window thread, after a render: its picture becomes the view's.
void AudioView::installPicture() {
  HBITMAP finished = nullptr;
  ISize finishedSize;
  bool busy = false;
  {
    std::lock_guard<std::mutex> guard(renderLock_);
    finished = finishedBitmap_;
    finishedBitmap_ = nullptr;
    finishedSize = finishedSize_;
    busy = renderActive_ || jobOffered_ || pendingRequest_;
  }
  if (finished) {
    if (audioFile_ && finishedSize == ISize(bitmapWidth_, bitmapHeight_)) {
      GpiSetBitmap(memoryPS_, finished);
      GpiDeleteBitmap(pictureBitmap_);
      pictureBitmap_ = finished;
      invalidate();
    } else {
      // Drawn for a size the window no longer has.
      GpiDeleteBitmap(finished);
      if (audioFile_ && !busy) requestRender();
    }
  }
  if (!busy) IWindow::desktopWindow()->setMousePointer(ISystemPointerHandle::arrow);
}

// The job's body on a pool worker: runs the waiting requests one after the
// other, never two at once.
void AudioView::renderJob() {
  std::unique_lock<std::mutex> guard(renderLock_);
  jobOffered_ = false;
  if (renderActive_) return;
  renderActive_ = true;
  rendering_.store(1, std::memory_order_release);
  while (pendingRequest_) {
    const RenderRequest request = *pendingRequest_;
    pendingRequest_.reset();
    guard.unlock();
    HBITMAP picture = render(request);
    guard.lock();
    if (picture && !cancelRender_.load(std::memory_order_acquire)) {
      GpiDeleteBitmap(finishedBitmap_);
      finishedBitmap_ = picture;
      finishedSize_ = ISize(request.width, request.height);
    } else {
      GpiDeleteBitmap(picture);
    }
    if (pendingRequest_) WinPostMsg(handle(), kRenderDoneMessage, 0, 0);
  }
  renderActive_ = false;
  rendering_.store(0, std::memory_order_release);
  WinPostMsg(handle(), kRenderDoneMessage, 0, 0);
  renderIdle_.notify_all();
}

void AudioView::drawLine(IGraphicContext& context, long x1, long y1, long x2, long y2) {
  IGLine(IPoint(x1, y1), IPoint(x2, y2)).drawOn(context);
}

// The next column's first `count` samples (count ≤ channels), scaled to
// -1..1; false at the end of the data. A column whose frame lies beyond the
// samples in hand is reached by a seek, so a render reads at most once per
// column, however long the file.
bool AudioView::nextSamples(const RenderRequest& request, int count, float* values) {
  const std::int64_t position = nextPosition_;
  const std::int64_t inHandEnd = bufferStart_ + delivered_;
  const bool inHand = position >= bufferStart_ && position + count <= inHandEnd;
  if (!inHand) {
    if (delivered_ > 0 && position >= bufferStart_ && position < inHandEnd) {
      // A frame that straddles two chunks: keep its start, read the rest behind it.
      const std::int64_t keep = inHandEnd - position;
      std::memmove(sampleBuffer_, sampleBuffer_ + (position - bufferStart_), static_cast<std::size_t>(keep) * sizeof(short));
      bufferStart_ = position;
      delivered_ = keep;
    } else {
      if (position != inHandEnd) request.file->seek(request.reader, static_cast<unsigned long>(position));
      bufferStart_ = position;
      delivered_ = 0;
    }
    // Columns further apart than a chunk use one frame of each read.
    const bool sparse = columnStep_ >= chunkSamples_;
    while (delivered_ < count) {
      const std::int64_t room = chunkSamples_ - delivered_;
      const std::int64_t wanted = sparse ? std::min<std::int64_t>(room, std::max(request.channels, 1)) : room;
      ++reads_;
      const int got = request.file->read(request.reader, sampleBuffer_ + delivered_, static_cast<long>(wanted));
      if (got < 1) return false;
      delivered_ += std::min<std::int64_t>(got, room);
    }
  }
  const std::int64_t index = position - bufferStart_;
  for (int i = 0; i < count; ++i) values[i] = static_cast<float>(sampleBuffer_[index + i]) * (1.0f / 32768.0f);
  nextPosition_ = position + columnStep_;
  const std::int64_t next = nextPosition_ - bufferStart_;
  sampleIndex_ = next < delivered_ ? static_cast<std::int32_t>(next) : refillIndex;
  return true;
}

HBITMAP AudioView::render(const RenderRequest& request) {
  if (!request.file) return nullptr;
  const long width = request.width, height = request.height;
  HBITMAP picture = GpiCreateBitmap(width, height, 4);
  GpiSetBitmap(renderPS_, picture);
  IGraphicContext context(renderPS_);
  context.setGraphicBundle(request.bundle);
  const int channels = request.channels;

  // Position the reader at the first visible frame; a mono file starts at
  // the even sample at or before it. Files of more channels stay frame-aligned.
  const std::int64_t first = static_cast<std::int64_t>(request.left) * request.framesPerPixel;
  std::int64_t position = std::max(channels, 1) * first;
  if (channels == 1 && position > 0 && position % 2 == 1) --position;
  request.file->seek(request.reader, static_cast<unsigned long>(position));
  sampleIndex_ = refillIndex;
  bufferStart_ = position;
  delivered_ = 0;
  nextPosition_ = position;
  columnStep_ = static_cast<std::int64_t>(request.framesPerPixel) * std::max(channels, 1);
  reads_ = 0;

  WinFillRect(renderPS_, IRectangle(0, 0, width, height), kBackground);
  context.setFillColor(kBackground).setPenColor(kGrid);
  for (long x = 0; x <= width; x += kGridSpacing) drawLine(context, x, 0, x, height);
  for (long y = 0; y <= height; y += kGridSpacing) drawLine(context, 0, y, width, y);
  context.setPenColor(kWaveform).setMixMode(IGraphicBundle::overPaint);

  const bool readable = sampleBuffer_ && chunkSamples_ > 0 && channels > 0;
  // Column k of the request is picture column k - left; those past the picture's right edge show nothing.
  const long columns = std::min(request.right - request.left, width) + 1;
  if (channels < 2) {
    const long h = height / 2;
    context.setPenColor(kCentreLine);
    drawLine(context, 0, h, width, h);
    context.setPenColor(kWaveform);
    const float r = static_cast<float>(height) * 0.5f;
    const long c = static_cast<long>(r);
    long previous = 0;
    for (long x = 0; readable && x < columns && !cancelRender_.load(std::memory_order_relaxed); ++x) {
      float v = 0;
      if (!nextSamples(request, 1, &v)) break;
      const long y = static_cast<long>(r * v);
      if (x == 0) drawLine(context, 0, c, 0, c + y);
      else drawLine(context, x - 1, c + previous, x, c + y);
      previous = y;
    }
  } else {
    const float q = static_cast<float>(height) * 0.25f;
    const long q1 = static_cast<long>(q);
    const long q3 = static_cast<long>(q * 3.0f);
    context.setPenColor(kCentreLine);
    drawLine(context, 0, q1, width, q1);
    drawLine(context, 0, q3, width, q3);
    context.setPenColor(kWaveform);
    long previousA = 0, previousB = 0;
    for (long x = 0; readable && x < columns && !cancelRender_.load(std::memory_order_relaxed); ++x) {
      float v[2] = {0, 0};
      if (!nextSamples(request, 2, v)) break;
      const long ya = static_cast<long>(q * v[0]);
      const long yb = static_cast<long>(q * v[1]);
      if (x == 0) {
        drawLine(context, 0, q1, 0, q1 + ya);
        drawLine(context, 0, q3, 0, q3 + yb);
      } else {
        drawLine(context, x - 1, q1 + previousA, x, q1 + ya);
        drawLine(context, x - 1, q3 + previousB, x, q3 + yb);
      }
      previousA = ya;
      previousB = yb;
    }
    const long h = height / 2;
    context.setPenColor(kSeparator).setPenWidth(1);
    drawLine(context, 0, h, width, h);
    context.setPenColor(IColor::paleGray());
    drawLine(context, 0, h - 1, width, h - 1);
  }
  GpiSetBitmap(renderPS_, nullptr);
  lastRenderReads_.store(reads_, std::memory_order_release);
  return picture;
}

// ---- Painting ----

bool AudioView::paintWindow(IPaintEvent& event) {
  if (frameCount_ == 0 || bitmapWidth_ == 0 || bitmapHeight_ == 0 || !pictureBitmap_) {
    event.clearBackground(event.rect(), kBackground);
    return true;
  }
  const ISize window = size();
  const IRectangle whole(0, 0, window.width(), window.height() + 3);
  IGraphicContext copy(window);
  GpiBitBlt(copy.presSpaceHandle(), memoryPS_, whole, IPoint(0, 0));
  const long left = visibleRect_.left(), right = visibleRect_.right();
  const std::int32_t fpp = std::max<std::int32_t>(framesPerPixel_, 1);
  if (selectionStart_ != selectionEnd_) {
    const long s = selectionStart_ / fpp, e = selectionEnd_ / fpp;
    if (s <= right && e >= left) {
      const long x0 = s < left ? 0 : s - left;
      const long x1 = e > right ? bitmapWidth_ - 1 : e - left;
      copy.setMixMode(IGraphicBundle::exclusiveOr)
          .setPenColor(IColor::paleGray())
          .setFillColor(IColor::paleGray())
          .setPenType(IGraphicBundle::solid);
      IGRectangle(IRectangle(x0, 1, x1, bitmapHeight_ - 1)).drawOn(copy);
      copy.setMixMode(IGraphicBundle::overPaint);
    }
  } else if (cursorFrame_ >= 0) {
    const long c = cursorFrame_ / fpp;
    if (left <= c && c <= right) {
      copy.setFillColor(kBackground).setPenColor(kCursor).setPenType(IGraphicBundle::shortDash);
      drawLine(copy, c - left, 1, c - left, bitmapHeight_ - 1);
    }
  }
  GpiBitBlt(event.presSpaceHandle(), copy.presSpaceHandle(), whole, IPoint(0, 0));
  return true;
}
