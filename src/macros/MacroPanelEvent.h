// The macro panel events addressed to the macro manager and their values
// (16-bit words big-endian), read in one place for the manager and the
// surfaces' recorders.
#pragma once

class CpiEventData;

struct SMacroPanelEvent {
    enum : unsigned short {
        kEIDRun = 2,
        kEIDLearn = 64,
        kEIDDelete = 110,
        kEIDInsertDelay = 124,
        kEIDCopySwap = 325,
    };
    unsigned short eid = 0;
    int macro = -1;   // run, learn, delete; first macro of copy/swap
    int second = -1;  // second macro of copy/swap
    int operation = 0;  // copy/swap: 1 copy, 2 swap
    bool attached = false;  // run
    int attachType = -1;    // run
    bool opening = false;   // run
    bool append = false;    // learn
    int delayCount = 0;     // insert delay, signed
    int delayUnit = 0;      // insert delay, signed

    static bool isMacroEvent(long eid);
    // False, with an error line, for an event that is no macro event or is
    // shorter than its values.
    static bool decode(const CpiEventData& event, SMacroPanelEvent& out);
};
