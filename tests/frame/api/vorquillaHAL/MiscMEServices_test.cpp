/*
 * Checks the delays and viewer commands that CMiscMEServices works out for an M/E and hands to the
 * hardware objects. The line rate and the relative time zone give a delay in a table entry per
 * M/E; a transfer then carries it to that M/E's three video processors. Viewer modes end as a
 * command number in the M/E's mixer object. In the tests that use such state, scoped objects are
 * declared ahead of the services, so they are destroyed after them.
 */
#include "frame/api/vorquillaHAL/MiscMEServices.h"

#include <gtest/gtest.h>

#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/OwnMixers.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"

namespace misc_me_services_test {

namespace {

ePhysicalMEId me(int m) {
    return static_cast<ePhysicalMEId>(m);
}

TEST(MiscMEServices, TimeZoneDelayFollowsTheVideoStandard) {
    struct Case {
        unsigned short tz;
        eRefType vertical;
        eVideoFrameRate rate;
        bool levelB;
        uint16_t delay;
    };
    // Zone, reference, rate and level B each move the result: at 525, zone 4 gives 533 but zones 0
    // and 2 give 117, and 1080 at 50 in zone 4 gives 3120 with level B and 1725 without. The last
    // row shows that an unknown reference gets the same 690 as 720 at 60.
    const Case cases[] = {
        {4, kRefType1080, kFrameRate60, false, 1505},  // 1080i 59.94
        {4, kRefType525, kFrameRate60, false, 533},
        {0, kRefType525, kFrameRate60, false, 117},
        {2, kRefType525, kFrameRate60, false, 117},
        {3, kRefType625, kFrameRate50, false, 328},
        {4, kRefType1080, kFrameRate50, true, 3120},
        {4, kRefType1080, kFrameRate50, false, 1725},
        {1, kRefType1080, kFrameRate60, true, 1720},
        {1, kRefType1080, kFrameRate48, false, 970},
        {1, kRefType1080, kFrameRate24, true, 695},
        {2, kRefType720, kFrameRate50, false, 855},
        {2, kRefType720, kFrameRate60, false, 690},
        {2, kRefTypeUnknown, kFrameRate60, false, 690},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMiscMEServices::timeZoneDelay(c.tz, c.vertical, c.rate, c.levelB), c.delay)
            << c.tz << " " << c.vertical << " " << c.rate << " " << c.levelB;
}

// The video processors' objects are the process's: the test starts those it
// checks at no delay and gives back the delays it found.
class KeptProcessorDelays {
public:
    KeptProcessorDelays() {
        for (int i = 0; i < 2; ++i)
            for (int vp = 0; vp < 3; ++vp) {
                CFiVorqMeVP* p = CFiVorqMeVP::instance(me(kMEs[i]), vp);
                mDelays[i][vp] = p->getATdelay();
                // Zero is none of the delays the test expects after a transfer, so a processor
                // still at 0 was not written.
                p->setATdelay(0);
            }
    }
    ~KeptProcessorDelays() {
        for (int i = 0; i < 2; ++i)
            for (int vp = 0; vp < 3; ++vp)
                CFiVorqMeVP::instance(me(kMEs[i]), vp)->setATdelay(mDelays[i][vp]);
    }

private:
    // Has to name each M/E whose processors the test transfers to; the delays of one left out
    // would stay changed after the test.
    static constexpr int kMEs[2] = {2, 7};
    uint16_t mDelays[2][3] = {};
};

TEST(MiscMEServices, EachFieldTheDelayReachesTheThreeVideoProcessors) {
    CMiscMEServices::ScopedFreshTables tables;
    CFiSyncGen::ScopedFreshInstance fresh;
    KeptProcessorDelays delays;
    CFiSyncGen::instance();  // the sync generator's writes need its FPGA object
    CSyncGenServicesVorquilla syncGen;
    ASSERT_TRUE(syncGen.sysLineRateWrite(1956));  // 1080p 50 level B
    CMiscMEServices a(me(2));
    // A new object starts in zone 4: 3120 is the table's value for 1080 at 50 with level B in that
    // zone.
    EXPECT_EQ(CMiscMEServices::timeZoneDelayGet(me(2)), 3120);
    ASSERT_TRUE(syncGen.sysLineRateWrite(131));  // 525
    // Building a second object for the M/E works the delay out again with the new line rate. The
    // later zone change through the first object lands in that same entry.
    CMiscMEServices other(me(2));                // same M/E, same table entry
    EXPECT_EQ(CMiscMEServices::timeZoneDelayGet(me(2)), 533);
    a.setRelativeTimeZone(0);
    EXPECT_EQ(CMiscMEServices::timeZoneDelayGet(me(2)), 117);

    // An M/E out of range moves nothing, so the processor keeps the 0 it was started at. A valid
    // argument only permits the transfer; it doesn't choose the target.
    a.transferTimeZone(me(9));
    EXPECT_EQ(CFiVorqMeVP::instance(me(2), 0)->getATdelay(), 0);
    a.transferTimeZone(me(0));  // the object's own M/E is what moves
    for (int vp = 0; vp < 3; ++vp)
        EXPECT_EQ(CFiVorqMeVP::instance(me(2), vp)->getATdelay(), 117) << vp;

    // A set with services that could not be created is still served.
    CMiscMEServices b(me(7));
    // The set is indexed by M/E, so the objects stand at places 2 and 7 and the null entries have
    // to be passed over.
    CMiscMEServices* set[9] = {nullptr, nullptr, &a, nullptr, nullptr,
                               nullptr, nullptr, &b, nullptr};
    a.setRelativeTimeZone(3);
    CMiscMEServices::transferTimeZones(set, 9);
    // Zone 3 at 525 gives 325. M/E 7 never had its zone set and so gets the 533 of zone 4, which
    // shows that each entry moves its own delay.
    EXPECT_EQ(CFiVorqMeVP::instance(me(2), 2)->getATdelay(), 325);
    EXPECT_EQ(CFiVorqMeVP::instance(me(7), 1)->getATdelay(), 533);
    // A null set has to return before the count of 9 is used to read it.
    CMiscMEServices::transferTimeZones(nullptr, 9);

    // An M/E outside 0 to 8 touches no table.
    CMiscMEServices bad(me(12));
    bad.setRelativeTimeZone(5);
    bad.transferTimeZone(me(0));
    bad.enableMeViewer(true);
    EXPECT_EQ(CMiscMEServices::timeZoneDelayGet(me(12)), 0);
}

TEST(MiscMEServices, ViewerCommandsWaitForTheViewerAndAreResentWhenItReturns) {
    CMiscMEServices::ScopedFreshTables tables;
    OwnMixers mixers;
    CFiVorqMixer* mixer = CFiVorqMixer::instance(me(1));
    CMiscMEServices s(me(1));
    // 0xFFFF is none of the commands expected below, so finding it again means that nothing was
    // sent.
    mixer->setMuViewerCommand(0xFFFF);

    // Off: a mode and a name wait.
    s.setMeViewerMode(eMeViewerMode(3));
    s.setMeViewerName("ME-A2 PREVIEW LONG");
    // The text reaches the mixer, cut to 12 characters, even while the viewer is off; it is the
    // command that is held back.
    EXPECT_STREQ(mixer->meViewerIDText(), "ME-A2 PREVIE");  // 12 characters
    EXPECT_EQ(mixer->muViewerCommand(), 0xFFFF);

    s.enableMeViewer(true);
    // Mode 3 was set while the viewer was off, and its command 5 goes out on enabling. The
    // multiviewer flag stays false, as the two viewers are switched separately.
    EXPECT_EQ(mixer->muViewerCommand(), 5);
    EXPECT_FALSE(mixer->muViewerEnabled());
    mixer->setMuViewerCommand(0xFFFF);
    s.setMeViewerMode(eMeViewerMode(3));  // nothing pending
    EXPECT_EQ(mixer->muViewerCommand(), 0xFFFF);
    // A new name counts as a change, so setting the unchanged mode 3 sends command 5 again, unlike
    // the repeat just before.
    s.setMeViewerName("X");
    s.setMeViewerMode(eMeViewerMode(3));
    EXPECT_EQ(mixer->muViewerCommand(), 5);

    s.enableMeViewer(false);
    // Command 7 blanks the viewer. The mode is kept meanwhile, which is why enabling brings back 5
    // with no new mode call.
    EXPECT_EQ(mixer->muViewerCommand(), 7);
    s.enableMeViewer(true);  // the layout comes back
    EXPECT_EQ(mixer->muViewerCommand(), 5);

    // Multiviewer: its initial mode has no layout and blanks the viewer.
    s.enableMuViewer(true);
    EXPECT_TRUE(mixer->muViewerEnabled());
    EXPECT_EQ(mixer->muViewerCommand(), 7);
    s.setMuViewerMode(eMultiViewerMode(2));
    EXPECT_EQ(mixer->muViewerCommand(), 10);
    s.enableMeViewer(false);  // only recorded while the multiviewer is on
    EXPECT_EQ(mixer->muViewerCommand(), 10);
    EXPECT_TRUE(mixer->muViewerEnabled());
    // Enabling a multiviewer that is already on keeps its mode: the command stays 10 and does not
    // fall back to the blank 7.
    s.enableMuViewer(true);
    EXPECT_EQ(mixer->muViewerCommand(), 10);
    s.set2ndaryPvw(static_cast<eMEPGMOutputType>(1));

    // M/E viewer mode 7 still has a command, 0, while mode 8 and the multiviewer modes 5 and -1
    // get the blanking 7.
    EXPECT_EQ(CMiscMEServices::meViewerCommand(7), 0);
    EXPECT_EQ(CMiscMEServices::meViewerCommand(8), 7);
    EXPECT_EQ(CMiscMEServices::muViewerCommand(5), 7);
    EXPECT_EQ(CMiscMEServices::muViewerCommand(-1), 7);
}

}  // namespace

}  // namespace misc_me_services_test
