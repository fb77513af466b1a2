#pragma once

// The transport codes passed between the control canvas, the workspace, the
// view modes and the open-file table. Cut to copy to new come from the Edit
// menu; fast forward and the edit codes change nothing in the engine, and
// pause only asks the source to pause.
enum class TransportCode : int {
  Stop = 0,
  Play = 1,
  Pause = 2,
  Rewind = 3,
  FastForward = 4,
  LoopToggle = 5,
  Record = 6,
  Cut = 7,
  Copy = 8,
  Paste = 9,
  PasteToNew = 10,
  CopyToNew = 11,
};
