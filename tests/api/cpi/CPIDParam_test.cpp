/*
 * Exercises parameters that hold a separate value for each connected control point. The registry
 * creates and drops those instances as control points are activated and deactivated, reaching the
 * containers constructed with it. Values then travel two ways: through set and get messages that
 * carry a control point ID, and through the container's index operator or a plain assignment to
 * the container. The cases check that instances stay apart, that a new one starts from the
 * construction default, and what a control point without an instance gets.
 */
#include "api/cpi/CPIDParam.h"

#include <gtest/gtest.h>

#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamServiceRqst.h"
#include "api/cpi/CPIDParamRegistry.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace cpid_param_test {

namespace {

constexpr unsigned short kPid = kPIDEICLoginMode;

// Builds an absolute set as a panel would send it; the control point ID decides which instance it
// reaches.
CPISetData setAbs(short cpid, short v) {
    CPISetData m(static_cast<PIDType>(kPid), 0, kCpl2Absolute, true);
    m.setVal(v);
    m.setControlPointID(cpid);
    return m;
}

short readBack(const CParam& p, short cpid) {
    CPISetData m(static_cast<PIDType>(kPid), 0, kCpl2Absolute, true);
    m.setControlPointID(cpid);
    // A marker outside the 0 to 9 range used here: if -99 comes back, getValue wrote nothing into
    // the message.
    m.setVal(static_cast<short>(-99));
    p.getValue(m);
    return m.getVal(short(0));
}

class CPIDParamTest : public ::testing::Test {
protected:
    // Must stay declared before mState, which is constructed with it and, as members are destroyed
    // in reverse order, goes away first.
    CCPIDParamRegistry mMgr;
    // Default 6, range 0 to 9, the figures the tests below expect from a fresh instance.
    CCPIDParamState mState{mMgr, kPid, 6, 0, 9};
};

TEST_F(CPIDParamTest, AConnectingPanelGetsTheConstructionDefaultAndRange) {
    mMgr.activateCPIDParams(10);
    EXPECT_EQ(static_cast<short>(mState[10]->getVal()), 6);
    EXPECT_EQ(mState[10]->getMin(), 0);
    EXPECT_EQ(mState[10]->getMax(), 9);
    EXPECT_EQ(mState.getMin(), 0);
    EXPECT_EQ(mState.getMax(), 9);
    EXPECT_EQ(mState.getFactoryDefault(), 6);
    // The spare instance keeps the full range.
    EXPECT_EQ(mState[55]->getMin(), -32768);
    EXPECT_EQ(mState[55]->getMax(), 32767);
    EXPECT_EQ(mState.getPID(), kPid);
    EXPECT_EQ(mState.getDataType(), kCplState);
}

TEST_F(CPIDParamTest, TwoPanelsKeepTheirOwnValues) {
    mMgr.activateCPIDParams(10);
    mMgr.activateCPIDParams(11);
    CPISetData a = setAbs(10, 2);
    CPISetData b = setAbs(11, 8);
    EXPECT_EQ(mState.setAbs(a), kCPLSetSuccess);
    EXPECT_EQ(mState.setAbs(b), kCPLSetSuccess);
    EXPECT_EQ(readBack(mState, 10), 2);
    EXPECT_EQ(readBack(mState, 11), 8);
    // Through the object for each control point, as the object map resolves it.
    EXPECT_EQ(readBack(*mState.getAppParamObject(10), 10), 2);
    EXPECT_NE(mState.getAppParamObject(10), mState.getAppParamObject(11));

    // Reconnecting starts from the default again.
    mMgr.deactivateCPIDParams(10);
    // Asking for the object gives null once the instance is gone, while the index operator would
    // fall back to the spare one.
    EXPECT_EQ(mState.getAppParamObject(10), nullptr);
    mMgr.activateCPIDParams(10);
    // The 2 set before the disconnect is gone and the default 6 is back; control point 11 keeps
    // its 8 throughout.
    EXPECT_EQ(readBack(mState, 10), 6);
    EXPECT_EQ(readBack(mState, 11), 8);
}

TEST_F(CPIDParamTest, MisusesChangeNothing) {
    mMgr.activateCPIDParams(10);
    CPISetData a = setAbs(10, 3);
    mState.setAbs(a);
    mState.activateCPID(10);  // a second activation keeps the value
    EXPECT_EQ(readBack(mState, 10), 3);
    EXPECT_EQ(mState.getInstanceCount(), 1u);
    mState.deactivateCPID(42);  // never connected
    EXPECT_EQ(mState.getInstanceCount(), 1u);

    CPISetData stranger = setAbs(42, 1);
    // A message from a control point without an instance is refused and does not land in the spare
    // instance.
    EXPECT_EQ(mState.setAbs(stranger), kCPLSetUnsupported);
    EXPECT_EQ(readBack(mState, 42), -99);  // left untouched
    EXPECT_EQ(mState.getAppParamObject(-1), nullptr);
    EXPECT_EQ(mState.getAppParamObject(42), nullptr);
    EXPECT_EQ(mState.getInstanceCount(), 1u);

    CParamServiceRqst rqst(kPid, 0, &mState);
    // Even with force at 1, the container itself answers 0.
    EXPECT_EQ(mState.isDifferent(rqst, 1), 0);
}

TEST_F(CPIDParamTest, TheSpareInstanceServesEveryControlPointWithoutOne) {
    mMgr.activateCPIDParams(10);
    // Neither 50 nor 51 is connected, so both indexes reach the same spare instance: the 4 written
    // through one is read through the other. Control point 10 has its own and stays at 6.
    mState[50] = static_cast<short>(4);
    EXPECT_EQ(static_cast<short>(mState[51]->getVal()), 4);
    EXPECT_EQ(static_cast<short>(mState[10]->getVal()), 6);
    mMgr.activateCPIDParams(50);
    // Connecting gives 50 a fresh instance with the default 6; the 4 left in the spare is not
    // carried over.
    EXPECT_EQ(static_cast<short>(mState[50]->getVal()), 6);
}

TEST_F(CPIDParamTest, AReferenceOutlivesTheDisconnectOfItsControlPoint) {
    mMgr.activateCPIDParams(10);
    // Holds on to the instance itself, so the disconnect on the next line takes it out of the
    // container without ending its life.
    auto ref = mState[10];
    mMgr.deactivateCPIDParams(10);
    ref = static_cast<short>(5);  // still a live object (the sanitizer would catch one that is not)
    EXPECT_EQ(static_cast<short>(ref->getVal()), 5);
    EXPECT_EQ(mState.getAppParamObject(10), nullptr);
}

TEST_F(CPIDParamTest, ReadOnlyReachesOnlyControlPointsConnectingLater) {
    mMgr.activateCPIDParams(10);
    // Applies to instances created from now on: 10 already exists and stays writable, 11 is
    // created read-only.
    mState.setCPLReadOnly();
    mMgr.activateCPIDParams(11);
    CPISetData a = setAbs(10, 1);
    CPISetData b = setAbs(11, 1);
    EXPECT_EQ(mState.setAbs(a), kCPLSetSuccess);
    EXPECT_EQ(mState.setAbs(b), kCPLSetReadOnly);
    EXPECT_EQ(mState.getCPLWritability(), kCPLReadOnly);
}

TEST_F(CPIDParamTest, DestroyingAContainerDeletesItsInstancesAndUnregisters) {
    auto* p = new CCPIDParamUInt16(mMgr, kPIDEICLoginTimeLeft, 60, 0, 1440);
    // The fixture's mState and this container.
    EXPECT_EQ(mMgr.getCPIDParamCount(), 2u);
    mMgr.activateCPIDParams(10);
    mMgr.activateCPIDParams(11);
    EXPECT_EQ(static_cast<unsigned short>((*p)[11]->getVal()), 60);
    delete p;
    EXPECT_EQ(mMgr.getCPIDParamCount(), 1u);
    // Were the deleted container still registered, this call would reach freed memory.
    mMgr.deactivateCPIDParams(10);  // reaches only the one left
}

TEST_F(CPIDParamTest, BroadcastsSetEveryConnectedControlPointOnly) {
    CCPIDParamCountedState counted(mMgr, kPIDEICLoginFailed, kCPLReadOnly, 0, 0, 24);
    // An assignment to the container goes to the connected instances and leaves no trace for later
    // ones, so 10 still starts at 0.
    counted = static_cast<short>(5);  // nobody connected: nothing changes
    mMgr.activateCPIDParams(10);
    EXPECT_EQ(static_cast<short>(counted[10]->getVal()), 0);
    mMgr.activateCPIDParams(11);
    // The container is read-only to set messages, yet the program's own assignment goes through.
    counted = static_cast<short>(7);
    EXPECT_EQ(static_cast<short>(counted[10]->getVal()), 7);
    EXPECT_EQ(static_cast<short>(counted[11]->getVal()), 7);
    // Connected after the broadcast of 7, so it starts from the default 0.
    mMgr.activateCPIDParams(12);
    EXPECT_EQ(static_cast<short>(counted[12]->getVal()), 0);
    EXPECT_EQ(counted.getCPLWritability(), kCPLReadOnly);
}

TEST_F(CPIDParamTest, StatusTextsAreReadOnlyAndBroadcastWithTheirLifetime) {
    CCPIDParamStringSenile status(mMgr, kPIDStatusMessage, "");
    mMgr.activateCPIDParams(10);
    mMgr.activateCPIDParams(11);
    status.setValWTimer("Saving", 5000000);
    EXPECT_EQ(std::string(status[10]->getVal()), "Saving");
    EXPECT_EQ(status[11]->getLifetimeUs(), 5000000);
    mMgr.activateCPIDParams(12);
    // The text sent before 12 connected is not replayed to it; the next broadcast reaches it.
    EXPECT_EQ(std::string(status[12]->getVal()), "");
    status = std::string("Done");
    EXPECT_EQ(std::string(status[12]->getVal()), "Done");

    CPISetData m(static_cast<PIDType>(kPIDStatusMessage), 0, kCpl2Absolute, true);
    m.setVal(std::string("x"));
    m.setControlPointID(10);
    EXPECT_EQ(status.setAbs(m), kCPLSetReadOnly);
}

TEST_F(CPIDParamTest, BooleansWorkInBoolOverCBoolean) {
    CCPIDParamBool on(mMgr, kPIDEICLoginOn, false);
    mMgr.activateCPIDParams(10);
    EXPECT_FALSE(on.getFactoryDefault());
    CPISetData get(static_cast<PIDType>(kPIDEICLoginOn), 0, kCpl2Absolute, true);
    get.setControlPointID(10);
    // Preloads the opposite of the expected answer, so the false read below must come from
    // getValue.
    get.setVal(true);
    on.getValue(get);
    EXPECT_EQ(get.getValueType(), kCplBool);
    EXPECT_FALSE(get.getVal(false));
    CPISetData set(static_cast<PIDType>(kPIDEICLoginOn), 0, kCpl2Absolute, true);
    set.setVal(true);
    set.setControlPointID(10);
    EXPECT_EQ(on.setAbs(set), kCPLSetSuccess);
    EXPECT_TRUE(static_cast<bool>(*on[10]));
    EXPECT_EQ(on.getCPLWritability(), kCPLWritable);
}

}  // namespace

}  // namespace cpid_param_test
