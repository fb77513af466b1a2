#pragma once

// Window, menu, command, string and bitmap ids and the transport codes used
// by the control canvas, the info bar and the dialog button bar, named in one
// place so that each number is written once.
namespace ids {

// Control canvas and its pop-up menu 15795.
inline constexpr unsigned long controlCanvasMenu = 15795;
inline constexpr unsigned long transportSet = 15751;
inline constexpr unsigned long stopButton = 15752;  // the first of ten transport buttons, bitmaps 1 to 10
inline constexpr unsigned long playButton = 15753;
inline constexpr unsigned long pauseButton = 15754;
inline constexpr unsigned long playRingButton = 15755;
inline constexpr unsigned long loopButton = 15756;
inline constexpr unsigned long toStartButton = 15757;
inline constexpr unsigned long fastBackButton = 15758;
inline constexpr unsigned long fastForwardButton = 15759;
inline constexpr unsigned long toEndButton = 15760;
inline constexpr unsigned long recordButton = 15761;
inline constexpr unsigned long zoomSet = 15770;
inline constexpr unsigned long zoomCenter = 15771;  // the first of six zoom buttons and menu items, bitmaps 11 to 16
inline constexpr unsigned long zoomOut = 15772;
inline constexpr unsigned long zoomFull = 15773;
inline constexpr unsigned long zoomSelection = 15774;
inline constexpr unsigned long zoomLeft = 15775;
inline constexpr unsigned long zoomRight = 15776;
inline constexpr unsigned long timeText = 15780;
inline constexpr unsigned long timeGrid = 15781;
inline constexpr unsigned long firstTimeLabel = 15782;  // "Begin", "End", "Length", "Sel", "View"
inline constexpr unsigned long selBeginField = 15787;
inline constexpr unsigned long selEndField = 15786;
inline constexpr unsigned long selLengthField = 15787;
inline constexpr unsigned long viewBeginField = 15788;
inline constexpr unsigned long viewEndField = 15789;
inline constexpr unsigned long viewLengthField = 15790;
inline constexpr unsigned long timeGroup = 15791;
inline constexpr unsigned long formatCompactDisc = 15796;
inline constexpr unsigned long formatSmpte30 = 15797;
inline constexpr unsigned long formatSmpte25 = 15799;
inline constexpr unsigned long formatSmpte24 = 15800;
inline constexpr unsigned long formatHoursMinsSeconds = 15802;
inline constexpr unsigned long timeUpdate = 15804;  // posted by the canvas to itself for each reported time

inline constexpr unsigned long firstTransportBitmap = 1;
inline constexpr unsigned long firstZoomBitmap = 11;

// Info bar and its pop-up menu 16115.
inline constexpr unsigned long infoBar = 16100;
inline constexpr unsigned long meter = 16101;
inline constexpr unsigned long propertiesField = 16102;
inline constexpr unsigned long sizeField = 16103;
inline constexpr unsigned long timeField = 16104;
inline constexpr unsigned long driveSpaceField = 16105;
inline constexpr unsigned long dataPositionField = 16106;
inline constexpr unsigned long infoBarMenu = 16115;
inline constexpr unsigned long showProperties = 16116;
inline constexpr unsigned long showDriveSpace = 16117;
inline constexpr unsigned long showTime = 16118;

// Dialog button bar.
inline constexpr unsigned long buttonBar = 15850;
inline constexpr unsigned long applyButton = 15851;
inline constexpr unsigned long cancelButton = 15852;
inline constexpr unsigned long helpButton = 15853;

// Strings.
inline constexpr unsigned long timeString = 102;        // "Time"
inline constexpr unsigned long firstLabelString = 103;  // "Begin" to "View"
inline constexpr unsigned long applyString = 108;
inline constexpr unsigned long cancelString = 109;
inline constexpr unsigned long helpString = 110;

// Transport codes passed from the canvas to the workspace.
inline constexpr int transportStop = 0;
inline constexpr int transportPlay = 1;
inline constexpr int transportPause = 2;
inline constexpr int transportRewind = 3;
inline constexpr int transportFastForward = 4;
inline constexpr int transportLoop = 5;
inline constexpr int transportRecord = 6;

}  // namespace ids
