#pragma once

// The program's ids, each named once: the commands posted to windows
// (menu items, accelerator keys and the engine's own), the string table's
// texts, and the menus, accelerator tables, bitmaps, icons and windows of
// the resources. The numbers are the program's resource interface; the
// tables in this folder and every caller use these names.
namespace ids {

// WM_COMMAND ids: the engine's posts to the workspace's object window, then
// the items of the menus and the accelerator keys.
namespace command {
inline constexpr unsigned long kPlaybackEnded = 5000;  // every playing source ended
inline constexpr unsigned long kDriveSpaceLow = 5001;  // a recording buffer found the drive nearly full
// A write of the take failed; the second parameter is a RecordWriteFailure
// (engine/AudioMix.h): the disk is full, or it could not be written.
inline constexpr unsigned long kRecordingWriteFailed = 5002;

// Menu 15001.
inline constexpr unsigned long kFileMenu = 15002;
inline constexpr unsigned long kFileNew = 15013;
inline constexpr unsigned long kFileOpen = 15014;
inline constexpr unsigned long kFileConvert = 15015;
inline constexpr unsigned long kFileSave = 15030;
inline constexpr unsigned long kFileSaveAs = 15031;
inline constexpr unsigned long kFileClose = 15032;
inline constexpr unsigned long kFileExit = 15033;
// The file history's items, one per slot: kFileHistoryFirst + slot (0 to 9).
inline constexpr unsigned long kFileHistoryFirst = 15003;
inline constexpr unsigned long kViewMenu = 15040;
inline constexpr unsigned long kViewWaveform = 15041;
inline constexpr unsigned long kViewMultitrack = 15042;
inline constexpr unsigned long kViewSequence = 15043;
inline constexpr unsigned long kEditMenu = 15050;
inline constexpr unsigned long kEditCut = 15051;
inline constexpr unsigned long kEditCopy = 15052;
inline constexpr unsigned long kEditPaste = 15053;
inline constexpr unsigned long kEditPasteToNew = 15054;
inline constexpr unsigned long kEditCopyToNew = 15055;
inline constexpr unsigned long kEditSelectAll = 15056;
inline constexpr unsigned long kControlMenu = 15060;
inline constexpr unsigned long kControlRecord = 15061;
inline constexpr unsigned long kControlPlay = 15062;
inline constexpr unsigned long kControlRewind = 15063;
inline constexpr unsigned long kControlFastForward = 15064;
inline constexpr unsigned long kControlStop = 15065;
inline constexpr unsigned long kControlPause = 15066;
inline constexpr unsigned long kOptionsMenu = 15070;
inline constexpr unsigned long kOptionsLoopMode = 15071;
inline constexpr unsigned long kOptionsSettings = 15080;
inline constexpr unsigned long kHelpMenu = 15100;
inline constexpr unsigned long kHelpUsing = 15101;
inline constexpr unsigned long kHelpProductInformation = 15105;
// System commands (MIS_SYSCOMMAND) of the Help menu.
inline constexpr unsigned long kHelpIndex = 32787;
inline constexpr unsigned long kHelpGeneral = 32788;

// Menu 15006.
inline constexpr unsigned long kTrackLoop = 15007;
inline constexpr unsigned long kTrackMute = 15008;
inline constexpr unsigned long kTrackVolume = 15009;

// Menu 15795, and the control canvas's zoom buttons, which send the same ids.
inline constexpr unsigned long kZoomCenter = 15771;
inline constexpr unsigned long kZoomOut = 15772;
inline constexpr unsigned long kZoomOutFull = 15773;
inline constexpr unsigned long kZoomSelection = 15774;
inline constexpr unsigned long kZoomLeft = 15775;
inline constexpr unsigned long kZoomRight = 15776;
inline constexpr unsigned long kTimeFormatMenu = 15794;
inline constexpr unsigned long kTimeFormatCompactDisc = 15796;
inline constexpr unsigned long kTimeFormatSmpte30 = 15797;
inline constexpr unsigned long kTimeFormatSmpte25 = 15799;
inline constexpr unsigned long kTimeFormatSmpte24 = 15800;
inline constexpr unsigned long kTimeFormatHoursMinutesSeconds = 15802;
inline constexpr unsigned long kZoomMenu = 15803;
// Posted by the control canvas to itself for each time the engine reports,
// so that the display follows on the window thread.
inline constexpr unsigned long kTimeUpdate = 15804;

// Menu 16034.
inline constexpr unsigned long kTrackPanelOpen = 16035;
inline constexpr unsigned long kTrackPanelClose = 16036;

// Menu 16115.
inline constexpr unsigned long kInfoBarProperties = 16116;
inline constexpr unsigned long kInfoBarDriveSpace = 16117;
inline constexpr unsigned long kInfoBarTime = 16118;
}  // namespace command

// The string table (StringTable.h).
namespace text {
inline constexpr unsigned long kMultimediaNotInitialized = 100;
inline constexpr unsigned long kStopRecordingBeforeExit = 101;
inline constexpr unsigned long kTime = 102;
inline constexpr unsigned long kBegin = 103;
inline constexpr unsigned long kEnd = 104;
inline constexpr unsigned long kLength = 105;
inline constexpr unsigned long kSelection = 106;
inline constexpr unsigned long kView = 107;
inline constexpr unsigned long kApply = 108;
inline constexpr unsigned long kCancel = 109;
inline constexpr unsigned long kHelp = 110;
inline constexpr unsigned long kNoSoundCards = 111;
inline constexpr unsigned long kNoFilters = 112;
inline constexpr unsigned long kFileNotUnderstood = 113;
inline constexpr unsigned long kNumberOfBuffers = 115;
inline constexpr unsigned long kBufferSize = 116;
inline constexpr unsigned long kAudioSettings = 117;
inline constexpr unsigned long kOddNumberOfBuffers = 118;
inline constexpr unsigned long kUseDefault = 119;
inline constexpr unsigned long kBadBufferSize = 120;
inline constexpr unsigned long kResamplingParameters = 121;
inline constexpr unsigned long kInterpolate = 122;
inline constexpr unsigned long kLowQualityFilter = 123;
inline constexpr unsigned long kHighQualityFilter = 124;
inline constexpr unsigned long kFilterInterpolation = 125;
inline constexpr unsigned long kAudioBuffers = 126;
inline constexpr unsigned long kOpenDialogTitle = 127;
inline constexpr unsigned long kDeviceSettings = 130;
inline constexpr unsigned long kHertz = 150;
inline constexpr unsigned long kBit = 151;
inline constexpr unsigned long kMono = 152;
inline constexpr unsigned long kStereo = 153;
inline constexpr unsigned long kSamples = 160;
inline constexpr unsigned long kChannels = 161;
inline constexpr unsigned long kSampleRate = 162;
inline constexpr unsigned long kEightBit = 163;
inline constexpr unsigned long kSixteenBit = 164;
inline constexpr unsigned long kInputType = 165;
inline constexpr unsigned long kLine = 166;
inline constexpr unsigned long kMicrophone = 167;
inline constexpr unsigned long kNoSampleRate = 168;
inline constexpr unsigned long kNoTrack = 200;
inline constexpr unsigned long kNoStreams = 201;
inline constexpr unsigned long kDriveSpaceLow = 202;
inline constexpr unsigned long kRecordingNotStarted = 203;
inline constexpr unsigned long kPlaybackNotStarted = 204;
inline constexpr unsigned long kRecordingStoppedDiskFull = 205;
inline constexpr unsigned long kRecordingStoppedWriteFailed = 206;
inline constexpr unsigned long kProgramName = 15000;
inline constexpr unsigned long kRecording = 16200;
}  // namespace text

// Menu resources (Resources.h).
namespace menu {
inline constexpr unsigned long kMain = 15001;
inline constexpr unsigned long kTrack = 15006;  // part of the resources, shown by nothing
inline constexpr unsigned long kControlCanvas = 15795;
inline constexpr unsigned long kTrackPanel = 16034;
inline constexpr unsigned long kInfoBar = 16115;
}  // namespace menu

namespace accelerators {
inline constexpr unsigned long kMain = 15001;
}  // namespace accelerators

// Bitmap resources: the control canvas's buttons, then the tool bar's, whose
// ids are those of the buttons that show them.
namespace bitmap {
inline constexpr unsigned long kStop = 1;
inline constexpr unsigned long kPlay = 2;
inline constexpr unsigned long kPause = 3;
inline constexpr unsigned long kPlayInRing = 4;
inline constexpr unsigned long kLoop = 5;
inline constexpr unsigned long kToStart = 6;
inline constexpr unsigned long kFastBack = 7;     // a bitmap array with a large picture
inline constexpr unsigned long kFastForward = 8;  // likewise
inline constexpr unsigned long kToEnd = 9;
inline constexpr unsigned long kRecord = 10;
inline constexpr unsigned long kZoomCenter = 11;
inline constexpr unsigned long kZoomOut = 12;
inline constexpr unsigned long kZoomOutFull = 13;
inline constexpr unsigned long kZoomSelection = 14;
inline constexpr unsigned long kZoomLeft = 15;
inline constexpr unsigned long kZoomRight = 16;
inline constexpr unsigned long kToolBarView = 15251;
inline constexpr unsigned long kToolBarNew = 15252;
inline constexpr unsigned long kToolBarOpen = 15253;
inline constexpr unsigned long kToolBarClose = 15254;
inline constexpr unsigned long kToolBarCut = 15260;
inline constexpr unsigned long kToolBarCopy = 15261;
inline constexpr unsigned long kToolBarPaste = 15262;
}  // namespace bitmap

namespace icon {
inline constexpr unsigned long kProgram = 15000;
}  // namespace icon

// Window ids.
namespace window {
inline constexpr unsigned long kMainFrame = 15000;  // its title is text::kProgramName, its icon icon::kProgram
inline constexpr unsigned long kToolBar = 15250;
// The tool bar's buttons, each showing the bitmap of its own id.
inline constexpr unsigned long kToolBarView = 15251;
inline constexpr unsigned long kToolBarNew = 15252;
inline constexpr unsigned long kToolBarOpen = 15253;
inline constexpr unsigned long kToolBarClose = 15254;
inline constexpr unsigned long kToolBarCut = 15260;
inline constexpr unsigned long kToolBarCopy = 15261;
inline constexpr unsigned long kToolBarPaste = 15262;

// The waveform view's windows.
inline constexpr unsigned long kAudioPort = 15902;
inline constexpr unsigned long kWavePanel = 15903;
inline constexpr unsigned long kAudioView = 16302;  // the panel's view
inline constexpr unsigned long kTimeRuler = 16303;
inline constexpr unsigned long kTrackView = 15951;  // the view of each multitrack row

// The multitrack view: the port, its row canvas, the 32 rows (kFirstTrackStrip
// + row index) and each row's track panel with its controls. Rows 24 to 31
// share their ids with the panel's controls, as the resources have always
// numbered them; the panel reaches its controls as members, never by id.
inline constexpr unsigned long kMultitrackPort = 15904;
inline constexpr unsigned long kRowCanvas = 16001;
inline constexpr unsigned long kFirstTrackStrip = 16002;
inline constexpr unsigned long kTrackPanel = 15952;
inline constexpr unsigned long kMuteButton = 16026;
inline constexpr unsigned long kSoloButton = 16027;
inline constexpr unsigned long kBalanceSpin = 16028;
inline constexpr unsigned long kVolumeSpin = 16029;
inline constexpr unsigned long kTrackTitle = 16030;
inline constexpr unsigned long kLeftButton = 16031;
inline constexpr unsigned long kRightButton = 16032;
inline constexpr unsigned long kBothButton = 16033;

// The control canvas and its windows. The ten transport buttons show bitmaps
// kStop to kRecord in this order; the six zoom buttons, which show bitmaps
// kZoomCenter to kZoomRight, have the ids of the commands they send,
// command::kZoomCenter to command::kZoomRight.
inline constexpr unsigned long kControlCanvas = 15905;
inline constexpr unsigned long kTransportSet = 15751;
inline constexpr unsigned long kStopButton = 15752;
inline constexpr unsigned long kPlayButton = 15753;
inline constexpr unsigned long kPauseButton = 15754;
inline constexpr unsigned long kPlayInRingButton = 15755;
inline constexpr unsigned long kLoopButton = 15756;
inline constexpr unsigned long kToStartButton = 15757;
inline constexpr unsigned long kFastBackButton = 15758;
inline constexpr unsigned long kFastForwardButton = 15759;
inline constexpr unsigned long kToEndButton = 15760;
inline constexpr unsigned long kRecordButton = 15761;
inline constexpr unsigned long kZoomSet = 15770;
inline constexpr unsigned long kTimeText = 15780;
inline constexpr unsigned long kTimeGrid = 15781;
// The grid's labels, showing text::kBegin to text::kView in this order.
inline constexpr unsigned long kBeginLabel = 15782;
inline constexpr unsigned long kEndLabel = 15783;
inline constexpr unsigned long kLengthLabel = 15784;
inline constexpr unsigned long kSelLabel = 15785;
inline constexpr unsigned long kViewLabel = 15786;
// The grid's time fields. The selection end shares its id with the "View"
// label and the selection length with the selection begin, as the resources
// have always numbered them; nothing finds these fields by id.
inline constexpr unsigned long kSelBeginField = 15787;
inline constexpr unsigned long kSelEndField = 15786;
inline constexpr unsigned long kSelLengthField = 15787;
inline constexpr unsigned long kViewBeginField = 15788;
inline constexpr unsigned long kViewEndField = 15789;
inline constexpr unsigned long kViewLengthField = 15790;
inline constexpr unsigned long kTimeGroup = 15791;  // holds kTimeText

// The info bar, its meter and its five fields.
inline constexpr unsigned long kInfoBar = 16100;
inline constexpr unsigned long kMeter = 16101;
inline constexpr unsigned long kPropertiesField = 16102;
inline constexpr unsigned long kSizeField = 16103;
inline constexpr unsigned long kTimeField = 16104;
inline constexpr unsigned long kDriveSpaceField = 16105;
inline constexpr unsigned long kDataPositionField = 16106;

// Every dialog's button bar and its buttons.
inline constexpr unsigned long kButtonBar = 15850;
inline constexpr unsigned long kApplyButton = 15851;
inline constexpr unsigned long kCancelButton = 15852;
inline constexpr unsigned long kHelpButton = 15853;

// The settings notebook.
inline constexpr unsigned long kSettings = 15500;         // the settings notebook's frame
inline constexpr unsigned long kSettingsNotebook = 2;     // the notebook control on its client canvas
inline constexpr unsigned long kDeviceSettingsPage = 7;   // its controls count on from 8
inline constexpr unsigned long kAudioSettingsPage = 8;    // its controls count on from 9

// The recording dialog (its title is text::kRecording) and its controls.
inline constexpr unsigned long kRecordingWindow = 16200;
inline constexpr unsigned long kRateGroup = 16201;
inline constexpr unsigned long kChannelGroup = 16202;
inline constexpr unsigned long kSizeGroup = 16203;
inline constexpr unsigned long kRateList = 16204;
inline constexpr unsigned long kMonoButton = 16205;
inline constexpr unsigned long kStereoButton = 16206;
inline constexpr unsigned long kBits8Button = 16207;
inline constexpr unsigned long kBits16Button = 16208;
inline constexpr unsigned long kRateField = 16209;
inline constexpr unsigned long kInputGroup = 16210;
inline constexpr unsigned long kLineButton = 16211;
inline constexpr unsigned long kMicButton = 16212;
}  // namespace window

}  // namespace ids
