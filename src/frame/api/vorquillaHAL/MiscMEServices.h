// Per-M/E hardware settings that belong to no single feature: the relative
// time zone (a timing delay of the M/E's three video processors), the M/E
// viewer and its name, and the mixer's multiviewer mode. The state is
// class-wide, per physical M/E, so every object of one M/E sees the same.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/IdTypes.h"
#include "runtime/FreshInstanceScope.h"

class CFiVorqMeVP;

enum eMeViewerMode : int {
    kMeViewerModeCount = 8,
};

enum eMultiViewerMode : int {
    kMultiViewerModeCount = 6,
};

class CMiscMEServices {
public:
    explicit CMiscMEServices(ePhysicalMEId me);

    void setRelativeTimeZone(unsigned short tz);
    // Gives this M/E's delay to its video processors; m above 8 does nothing.
    void transferTimeZone(ePhysicalMEId m);
    // The per-field transfer over a set of services, skipping any that
    // could not be created.
    static void transferTimeZones(CMiscMEServices* const* services, int count);

    void enableMeViewer(bool on);
    void setMeViewerMode(eMeViewerMode mode);
    void setMeViewerName(const char* name);
    void enableMuViewer(bool on);
    void setMuViewerMode(eMultiViewerMode mode);
    void set2ndaryPvw(eMEPGMOutputType) {}

    // The delay of a relative time zone in a video standard.
    static uint16_t timeZoneDelay(unsigned short tz, eRefType vertical, eVideoFrameRate rate,
                                  bool levelB);
    // Viewer commands; a mode outside its table gives the blank command.
    static uint16_t meViewerCommand(int mode);
    static uint16_t muViewerCommand(int mode);
    static uint16_t timeZoneDelayGet(ePhysicalMEId me);

    // For tests that need the class-wide state as the process starts it:
    // the tables are fresh while the scope lasts, then as they were.
    using ScopedFreshTables = FreshInstanceScope<CMiscMEServices>;

private:
    bool valid() const;
    void sendCommand(uint16_t command) const;

    CFiVorqMeVP* mpVP[3];
    ePhysicalMEId mME;
    unsigned short mRelativeTimeZone;
    CVideoReference mVideoReference;

    static eMeViewerMode mMeViewerMode[9];
    static eMultiViewerMode mMuViewerMode[9];
    static bool mLastMeVuEnable[9];
    static bool mLastMuVuEnable[9];
    static bool mNewViewerName[9];
    static bool mNewViewerMode[9];
    static uint16_t mTimeZoneDelay[9];

    friend class FreshInstanceScope<CMiscMEServices>;
    struct Kept {
        eMeViewerMode meViewerMode[9];
        eMultiViewerMode muViewerMode[9];
        bool lastMeVuEnable[9], lastMuVuEnable[9], newViewerName[9], newViewerMode[9];
        uint16_t timeZoneDelay[9];
    };
    static Kept takeInstance();
    static void putBackInstance(const Kept& kept);
};
