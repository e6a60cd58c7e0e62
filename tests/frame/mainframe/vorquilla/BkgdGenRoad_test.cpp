// Whole-program test of a background generator in E-MEM: the suite's
// preferences put both generators on master level 12; a panel enables the
// level, sets generator 2's matte colours, fill source, wash source and
// wash on and its wash's path type, learns a master register, changes them
// all and recalls it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace bkgd_gen_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

// Hue, saturation, brightness and fill are addressed to one colour, kWashSource to the wash and
// kWashOn to the matte, so each ID goes with its own device helper below.
constexpr unsigned kHue = 4231, kSat = 4232, kBri = 4233, kFill = 4234, kWashSource = 4244,
                   kWashOn = 4245;
constexpr unsigned kEMemCmdStatus = 5017;
constexpr unsigned kPathType = 4006;
// The generators' level by the suite preferences.
constexpr int kGeneratorLevel = 12;
// Sets go out as kTypeFloat, but the frame's issue carries the parameter's own type: degree for
// hue, percent for saturation and brightness. An expected issue built with the set's type would
// not match.
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeDegree = 12;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeState = 18;

// g counts from zero, so generator(1) is the panel's generator 2. The result serves both as the
// path group's own device and as the base that matte and wash build on.
CDeviceID generator(unsigned g) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eEMemLevel>(0));
}
// c picks one of the two colours, 0 or 1, of matte generator 0. This ID is built from the bare
// generator number, not from generator().
unsigned long colour(unsigned g, unsigned c) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eBkgdGenMatteGen>(0),
                     static_cast<ColorIDType>(c))
        .getID();
}
unsigned long matte(unsigned g) {
    return CDeviceID(generator(g), static_cast<eBkgdGenMatteGen>(0)).getID();
}
// Differs from matte() only in the matte generator index, 1 instead of 0; mixing the two up
// addresses another device and the awaited issue does not come.
unsigned long wash(unsigned g) {
    return CDeviceID(generator(g), static_cast<eBkgdGenMatteGen>(1)).getID();
}

// The float travels as its raw 32 bits, so the match is bit for bit: 50.0f is the word 0x42480000.
// No tolerance applies, and the expected value must be the same literal as the one set.
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes value;
    put32(value, bits);
    return issueOf(pid, did, type, value);
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return setMsg32(pid, kTypeFloat, did, bits);
}
Bytes state(unsigned pid, unsigned long did, unsigned v) {
    return issue16(pid, did, kTypeState, v);
}
Bytes cmdStatus(unsigned v) {
    return masteremem::stateIssue(kEMemCmdStatus, v);
}

class FrameSimBkgdGen : public framesim::FrameSimPanelDiskTest {
protected:
    // The mark is taken before the send, so only an issue that follows this message counts and an
    // equal one from earlier cannot satisfy it. ASSERT_NE returns from this function alone, which
    // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void expect(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
};

// As a user would: the generator's level takes part in the master's
// learn; its colours, fill, wash source and wash on come back on the
// recall.
TEST_F(FrameSimBkgdGen, ItsColoursAndWashComeBackOnAMasterRecall) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BkgdGenPanel"));
    // Path type is subscribed on both the generator and its wash: the first shows the group's
    // common value, the second is what the recall is checked on.
    std::vector<Entry> items = {
        {masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
        {kEMemCmdStatus, 0, masteremem::masterDid()},
        {masteremem::kEmemEnableGroup, 0, masteremem::levelDid(kGeneratorLevel)},
        {kWashSource, 0, wash(1)},
        {kPathType, 0, generator(1).getID()},
        {kPathType, 0, wash(1)},
        {kWashOn, 0, matte(1)}};
    // Two colours by four parameters add eight entries to the seven above, fifteen in all.
    for (unsigned c : {0u, 1u})
        for (unsigned pid : {kHue, kSat, kBri, kFill})
            items.push_back({pid, 0, colour(1, c)});
    send(subscribeMsg(3, 0x0102, 0x0001, items));
    // Searched from offset 0 with the longer start-up limit, since this issue may arrive at any
    // time after the subscription. Nothing is set or learnt before it has been seen.
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The starting values, hue 105 and brightness 0.9, show that the generator reports its colours
    // before the test changes any.
    ASSERT_NE(seen(sim, floatIssue(kHue, colour(1, 0), kTypeDegree, 105.0f)), std::string::npos);
    ASSERT_NE(seen(sim, floatIssue(kBri, colour(1, 1), kTypePercent, 0.9f)), std::string::npos);

    // The enable is awaited before anything is learnt, so the learn below cannot overtake it.
    ASSERT_NO_FATAL_FAILURE(expect(
        sim, setBoolMsg(masteremem::kEmemEnableGroup, masteremem::levelDid(kGeneratorLevel), true),
        masteremem::enableIssue(kGeneratorLevel, true)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kHue, colour(1, 0), 50.0f),
                                   floatIssue(kHue, colour(1, 0), kTypeDegree, 50.0f)));
    // The generator's path group shows its children's common path type, 4
    // while they differ.
    ASSERT_NE(seen(sim, state(kPathType, generator(1).getID(), 3)), std::string::npos)
        << mIssued.hex(0);
    // The set goes to the wash but the issue is awaited on the generator: one child at 1 while the
    // group stood at 3 makes the children differ, so the group shows 4.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPathType, kTypeState, wash(1), 1),
                                   state(kPathType, generator(1).getID(), 4)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kSat, colour(1, 1), 0.2f),
                                   floatIssue(kSat, colour(1, 1), kTypePercent, 0.2f)));
    // The fill source stops at 2.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kFill, kTypeState, colour(1, 0), 5), state(kFill, colour(1, 0), 2)));
    // The same 5 that the fill source cut to 2 is kept whole here, so the recall must bring back 2
    // for the fill and 5 for the wash source.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kWashSource, kTypeState, wash(1), 5), state(kWashSource, wash(1), 5)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setBoolMsg(kWashOn, matte(1), true), boolIssue(kWashOn, matte(1), true)));

    // Register 7 holds what was set above this line. Waiting for status 0 after the mark keeps the
    // changes below from reaching the frame before the learn is done.
    ASSERT_NO_FATAL_FAILURE(expect(sim, masteremem::learnMsg(7), cmdStatus(0)));
    // From here each learnt value is moved to a different one, so the recall has something to
    // restore in every parameter checked.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kHue, colour(1, 0), 200.0f),
                                   floatIssue(kHue, colour(1, 0), kTypeDegree, 200.0f)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kSat, colour(1, 1), 0.7f),
                                   floatIssue(kSat, colour(1, 1), kTypePercent, 0.7f)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kFill, kTypeState, colour(1, 0), 1), state(kFill, colour(1, 0), 1)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kWashSource, kTypeState, wash(1), 1), state(kWashSource, wash(1), 1)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setBoolMsg(kWashOn, matte(1), false), boolIssue(kWashOn, matte(1), false)));
    // With the wash back at 3 the children agree again, and the group goes from 4 to 3.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPathType, kTypeState, wash(1), 3),
                                   state(kPathType, generator(1).getID(), 3)));

    // One mark serves all the checks below, so the recalled values may be issued in any order. It
    // lies after the changes, so the issues from before the learn do not count.
    const size_t mark = mIssued.size();
    send(masteremem::recallMsg(7));
    EXPECT_NE(seen(sim, floatIssue(kHue, colour(1, 0), kTypeDegree, 50.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kSat, colour(1, 1), kTypePercent, 0.2f), mark),
              std::string::npos);
    EXPECT_NE(seen(sim, state(kFill, colour(1, 0), 2), mark), std::string::npos);
    EXPECT_NE(seen(sim, state(kWashSource, wash(1), 5), mark), std::string::npos);
    EXPECT_NE(seen(sim, boolIssue(kWashOn, matte(1), true), mark), std::string::npos);
    // Checked on the wash itself, since the group's value would only tell whether the children
    // agree.
    EXPECT_NE(seen(sim, state(kPathType, wash(1), 1), mark), std::string::npos);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace bkgd_gen_road_test
