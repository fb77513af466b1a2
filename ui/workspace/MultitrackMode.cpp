#include "ui/workspace/MultitrackMode.h"

#include "engine/AudioFile.h"
#include "engine/AudioSource.h"
#include "engine/StreamTable.h"
#include "ui/multitrack/MultitrackPort.h"
#include "ui/workspace/SharedViews.h"

void MultitrackMode::setActive(std::int32_t active) {
  ViewMode::setActive(active);
  MultitrackPort* port = sharedMultitrackPort;
  if (!port) return;
  // Left, every track is silent; entered, each row plays as its M and the S buttons show.
  for (int row = 0; row < MultitrackPort::kRows; ++row)
    if (AudioSource* source = port->strips()[row]->sourceSettings().source())
      source->setMuted(!active || port->rowMuted(row) ? 1 : 0);
  // Loop Mode checked in the other view reached only its file.
  if (active) port->followLoopMode();
}

int MultitrackMode::command(unsigned long id) {
  const int operation = zoomOperation(id);
  if (operation < 0 || !sharedMultitrackPort) return 0;
  for (TrackStrip* strip : sharedMultitrackPort->strips()) strip->audioView().zoom(operation);
  return 0;
}

int MultitrackMode::notify(INotificationId) { return 0; }

int MultitrackMode::transport(TransportCode code) {
  // Every track plays from its start: the display too, not from the waveform view's cursor.
  if (code == TransportCode::Play) displayFromStart();
  if (!sharedMultitrackPort) return 0;
  for (TrackStrip* strip : sharedMultitrackPort->strips())
    if (AudioFile* file = strip->audioView().file()) StreamTable::instance()->control(code, file);
  return 0;
}
