// The panel events of the machine-control rows and their panel manager.
#pragma once

// The numbers have gaps, so each one is written out. An entry added after kMcEIDForwardJog without
// a number would become 81 and collide with kMcEIDGangCancel.
enum eMcCtrlPanelEvent : unsigned short {
    kMcEIDRun = 2,
    kMcEIDStop = 3,
    kMcEIDRewind = 4,
    kMcEIDFastForward = 12,
    kMcEIDCue = 71,
    kMcEIDSetMarkIn = 72,
    kMcEIDGetNextPage = 73,
    kMcEIDGetPreviousPage = 74,
    kMcEIDAutoPlay = 76,
    kMcEIDSetDelegate = 77,
    kMcEIDReverseJog = 79,
    kMcEIDForwardJog = 80,
    kMcEIDGangCancel = 81,
    kMcEIDAddDevToPanelGang = 104,
    kMcEIDExtDevClearAllDevices = 106,
    kMcEIDVariablePlay = 121,
    kMcEIDSetMarkOut = 128,
    kMcEIDReversePlay = 129,
    kMcEIDShuttlePlay = 130,
    kMcEIDPlay = 132,
    kMcEIDRecord = 133,
    kMcEIDGoToBegin = 137,
    kMcEIDGoToEnd = 138,
    kMcEIDGangPlay = 147,
    kMcEIDGangCue = 148,
    kMcEIDMultiGangToggle = 149,
    kMcEIDMultiGangCancel = 150,
};

// Transport-mode bits as the rows show them.
enum eMcTransportBits : unsigned short {
    // Each value is a single bit, so modes can be combined: play with reverse is 1 + 32768 =
    // 32769.
    kMcModePlay = 1,
    kMcModeStop = 2,
    kMcModeRewind = 4,
    kMcModeFastForward = 8,
    kMcModeEject = 16,
    kMcModeRecord = 32,
    kMcModeVariable = 4096,
    kMcModeShuttle = 8192,
    kMcModeJog = 16384,
    // This is the top bit of 16, which would read as negative in a signed short.
    kMcModeReverse = 32768,
};
