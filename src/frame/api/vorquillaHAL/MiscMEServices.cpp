/*
 * Keeps the viewer and time-zone state of nine M/Es in class-wide tables and passes it to the
 * mixer and the video processors. A time zone takes two steps: setRelativeTimeZone works out the
 * delay and stores it, and transferTimeZone later hands it to the processors. Both viewers share
 * one mixer command, so enabling one affects the other. Changes to the M/E viewer's mode or name
 * are flagged in the tables and stay pending until setMeViewerMode runs with that viewer on.
 */
#include "frame/api/vorquillaHAL/MiscMEServices.h"

#include <algorithm>

#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"

namespace {
// What the viewers start in.
constexpr eMeViewerMode kFirstMeViewerMode = eMeViewerMode(6);
// Mode 6 makes both viewers start with the blank command: it is entry 6 of the M/E table, and lies
// past the end of the six-entry multiviewer table.
constexpr eMultiViewerMode kFirstMuViewerMode = eMultiViewerMode(6);
}  // namespace

eMeViewerMode CMiscMEServices::mMeViewerMode[9] = {
    kFirstMeViewerMode, kFirstMeViewerMode, kFirstMeViewerMode,
    kFirstMeViewerMode, kFirstMeViewerMode, kFirstMeViewerMode,
    kFirstMeViewerMode, kFirstMeViewerMode, kFirstMeViewerMode};
eMultiViewerMode CMiscMEServices::mMuViewerMode[9] = {
    kFirstMuViewerMode, kFirstMuViewerMode, kFirstMuViewerMode,
    kFirstMuViewerMode, kFirstMuViewerMode, kFirstMuViewerMode,
    kFirstMuViewerMode, kFirstMuViewerMode, kFirstMuViewerMode};
bool CMiscMEServices::mLastMeVuEnable[9] = {};
bool CMiscMEServices::mLastMuVuEnable[9] = {};
bool CMiscMEServices::mNewViewerName[9] = {};
bool CMiscMEServices::mNewViewerMode[9] = {};
uint16_t CMiscMEServices::mTimeZoneDelay[9] = {};

namespace {

// Kept is given the table's entries, which take fresh.
template <typename T, size_t N>
void keepAndSet(T (&kept)[N], T (&table)[N], T fresh) {
    std::copy(table, table + N, kept);
    std::fill(table, table + N, fresh);
}
template <typename T, size_t N>
void putBack(const T (&kept)[N], T (&table)[N]) {
    std::copy(kept, kept + N, table);
}

}  // namespace

CMiscMEServices::Kept CMiscMEServices::takeInstance() {
    Kept kept;
    // A table added to the class needs a line here and one in putBackInstance, or its state would
    // leak into or out of the scope.
    keepAndSet(kept.meViewerMode, mMeViewerMode, kFirstMeViewerMode);
    keepAndSet(kept.muViewerMode, mMuViewerMode, kFirstMuViewerMode);
    keepAndSet(kept.lastMeVuEnable, mLastMeVuEnable, false);
    keepAndSet(kept.lastMuVuEnable, mLastMuVuEnable, false);
    keepAndSet(kept.newViewerName, mNewViewerName, false);
    keepAndSet(kept.newViewerMode, mNewViewerMode, false);
    keepAndSet(kept.timeZoneDelay, mTimeZoneDelay, uint16_t(0));
    return kept;
}

void CMiscMEServices::putBackInstance(const Kept& kept) {
    putBack(kept.meViewerMode, mMeViewerMode);
    putBack(kept.muViewerMode, mMuViewerMode);
    putBack(kept.lastMeVuEnable, mLastMeVuEnable);
    putBack(kept.lastMuVuEnable, mLastMuVuEnable);
    putBack(kept.newViewerName, mNewViewerName);
    putBack(kept.newViewerMode, mNewViewerMode);
    putBack(kept.timeZoneDelay, mTimeZoneDelay);
}

namespace {

constexpr int kAny = -1;
enum Level { kAnyLevel, kLevelB };

// The delay per video standard: the first matching row holds. SD counts
// from time zone 2 (k = tz - 2, not below 0), HD from the time zone itself.
struct DelayRow {
    int vertical;
    int rate;
    Level level;
    unsigned perZone;
    unsigned offset;
    bool fromZone2;
};
// Order matters: rows for a certain rate or for level B must stand before the wider rows of the
// same standard, which would otherwise match first. The last row matches everything, so an
// unlisted standard gets 270 per zone plus 150.
const DelayRow kDelays[] = {
    {kRefType525, kAny, kAnyLevel, 208, 117, true},
    {kRefType625, kAny, kAnyLevel, 208, 120, true},
    {kRefType720, kFrameRate50, kAnyLevel, 270, 315, false},
    {kRefType720, kAny, kAnyLevel, 270, 150, false},
    {kRefType1080, kFrameRate48, kAnyLevel, 270, 700, false},
    {kRefType1080, kFrameRate50, kLevelB, 320, 1840, false},
    {kRefType1080, kFrameRate50, kAnyLevel, 270, 645, false},
    {kRefType1080, kFrameRate60, kLevelB, 320, 1400, false},
    {kRefType1080, kAny, kAnyLevel, 270, 425, false},
    {kAny, kAny, kAnyLevel, 270, 150, false},
};

// Indexed by mode and sized by the enum's count. If the count grows without a new entry here, the
// language fills the gap with 0, which is a real command and not the blank one.
const uint16_t kMeViewerCommands[kMeViewerModeCount] = {0, 1, 2, 5, 3, 4, 7, 0};
const uint16_t kMuViewerCommands[kMultiViewerModeCount] = {8, 9, 10, 11, 12, 7};
// The command that blanks the viewer: also what a mode without a layout
// (the multiviewer's initial mode among them) sends.
constexpr uint16_t kViewerBlank = 7;

// Level B: both bits 8 and 9 of the line-rate code.
constexpr unsigned kLevelBBits = 0x300;

}  // namespace

uint16_t CMiscMEServices::timeZoneDelay(unsigned short tz, eRefType vertical, eVideoFrameRate rate,
                                        bool levelB) {
    for (const DelayRow& row : kDelays) {
        if ((row.vertical != kAny && row.vertical != vertical) ||
            (row.rate != kAny && row.rate != rate) || (row.level == kLevelB && !levelB))
            continue;
        // The test before the subtraction keeps zones 0 and 1 from wrapping round as unsigned.
        // Zone 4 in 525 gives k = 2 and 208 * 2 + 117 = 533; in 1080 at 60 with level B it gives
        // 320 * 4 + 1400 = 2680.
        unsigned k = row.fromZone2 ? (tz > 2 ? tz - 2u : 0u) : tz;
        return static_cast<uint16_t>(row.perZone * k + row.offset);
    }
    return 0;
}

uint16_t CMiscMEServices::meViewerCommand(int mode) {
    return mode >= 0 && mode < kMeViewerModeCount ? kMeViewerCommands[mode] : kViewerBlank;
}

uint16_t CMiscMEServices::muViewerCommand(int mode) {
    return mode >= 0 && mode < kMultiViewerModeCount ? kMuViewerCommands[mode] : kViewerBlank;
}

uint16_t CMiscMEServices::timeZoneDelayGet(ePhysicalMEId me) {
    int m = static_cast<int>(me);
    return m >= 0 && m < 9 ? mTimeZoneDelay[m] : 0;
}

CMiscMEServices::CMiscMEServices(ePhysicalMEId me) : mME(me), mRelativeTimeZone(4) {
    for (int vp = 0; vp < 3; ++vp)
        mpVP[vp] = CFiVorqMeVP::instance(me, vp);
    // This writes the class-wide table, so constructing another object for an M/E puts that M/E's
    // stored delay back to the one for zone 4.
    setRelativeTimeZone(4);
}

bool CMiscMEServices::valid() const {
    return static_cast<int>(mME) >= 0 && static_cast<int>(mME) < 9;
}

void CMiscMEServices::sendCommand(uint16_t command) const {
    if (CFiVorqMixer* mixer = CFiVorqMixer::instance(mME))
        mixer->setMuViewerCommand(command);
}

void CMiscMEServices::setRelativeTimeZone(unsigned short tz) {
    mRelativeTimeZone = tz;
    if (!valid())
        return;
    VidSyncStatus_tag status{};
    mVideoReference.frameOpStatusGet(status);
    // Both bits must be set, hence the comparison with the whole mask; one bit alone is not level
    // B.
    bool levelB = (status.lineRateCode & kLevelBBits) == kLevelBBits;
    // The delay is fixed for the video standard read just now. After a change of standard it stays
    // as it is until this method is called again.
    mTimeZoneDelay[mME] = timeZoneDelay(tz, status.refType, status.frameRate, levelB);
}

void CMiscMEServices::transferTimeZone(ePhysicalMEId m) {
    // m only decides whether anything is sent; the delay comes from this object's own M/E. The
    // unsigned cast makes a negative m fail the same test.
    if (static_cast<unsigned>(m) > 8 || !valid())
        return;
    for (CFiVorqMeVP* vp : mpVP)
        if (vp)
            vp->setATdelay(mTimeZoneDelay[mME]);
}

void CMiscMEServices::transferTimeZones(CMiscMEServices* const* services, int count) {
    if (!services)
        return;
    for (int m = 0; m < count; ++m)
        if (services[m])
            services[m]->transferTimeZone(static_cast<ePhysicalMEId>(m));
}

void CMiscMEServices::enableMeViewer(bool on) {
    if (!valid())
        return;
    // While the multiviewer is on, only the wish is recorded and the mixer is left alone.
    if (mLastMuVuEnable[mME]) {
        mLastMeVuEnable[mME] = on;
        return;
    }
    if (on == mLastMeVuEnable[mME])
        return;
    // Must be set before setMeViewerMode is called below, which sends nothing for a viewer that is
    // off.
    mLastMeVuEnable[mME] = on;
    if (on) {
        if (CFiVorqMixer* mixer = CFiVorqMixer::instance(mME))
            mixer->enableMuViewer(false);
        // Switching off blanked the viewer: its layout must be sent again.
        mNewViewerMode[mME] = true;
        setMeViewerMode(mMeViewerMode[mME]);
    } else {
        sendCommand(kViewerBlank);
    }
}

void CMiscMEServices::setMeViewerMode(eMeViewerMode mode) {
    if (!valid())
        return;
    if (mode != mMeViewerMode[mME]) {
        mMeViewerMode[mME] = mode;
        mNewViewerMode[mME] = true;
    }
    // With the viewer off the flags stay set, so the change goes out once it is enabled. A new
    // name alone is enough to send the unchanged mode's command again.
    if ((mNewViewerMode[mME] || mNewViewerName[mME]) && mLastMeVuEnable[mME]) {
        mNewViewerMode[mME] = false;
        mNewViewerName[mME] = false;
        sendCommand(meViewerCommand(mMeViewerMode[mME]));
    }
}

void CMiscMEServices::setMeViewerName(const char* name) {
    if (!valid())
        return;
    if (CFiVorqMixer* mixer = CFiVorqMixer::instance(mME))
        mixer->setMeViewerIDText(name);
    mNewViewerName[mME] = true;
}

void CMiscMEServices::enableMuViewer(bool on) {
    if (!valid() || on == mLastMuVuEnable[mME])
        return;
    mLastMuVuEnable[mME] = on;
    if (on) {
        if (CFiVorqMixer* mixer = CFiVorqMixer::instance(mME))
            mixer->enableMuViewer(true);
        setMuViewerMode(mMuViewerMode[mME]);
    }
}

void CMiscMEServices::setMuViewerMode(eMultiViewerMode mode) {
    if (!valid())
        return;
    mMuViewerMode[mME] = mode;
    // Sent on every call, even for an unchanged mode: enableMuViewer relies on this to send the
    // stored mode again.
    sendCommand(muViewerCommand(mode));
}
