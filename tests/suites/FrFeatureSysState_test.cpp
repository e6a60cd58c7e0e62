/*
 * Exercises the system state feature: the list of connected control points, version entries per
 * processor type, login state, resource counters, and the board and environment status of the
 * frame. Panel reports enter through setParamValue, frame messages through processMsg or
 * deliverMail, and events through sendEvent; the tests then read the result back through the list,
 * a getter or a panel read. A set has two answers, the return value saying whether the feature
 * held it and the set result saying what became of it. Login state and addresses exist only for
 * activated control points, so connect activates a panel before it stores them.
 */
#include "suites/FrFeatureSysState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ParamTypes.h"
#include "core/Agent.h"
#include "core/FrameStatus.h"
#include "core/SysCPLLink.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/api/vorquillaHAL/EngineeringPassword.h"
#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "runtime/CplDisplaySwitches.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace fr_feature_sys_state_test {

namespace {

// The device ID given to the feature. Sets, mail and events must carry it to be taken as meant for
// the feature itself; the version entries use IDs made from a processor type instead.
const CDeviceID kDid(static_cast<eSystemComponents>(1), static_cast<SuiteIDType>(0),
                     static_cast<eCopySwapObjID>(0));
const CtrlSurfaceIndex kSurface0 = static_cast<CtrlSurfaceIndex>(0);

SuiteIDType suite(int s) {
    return static_cast<SuiteIDType>(s);
}

// The factory is a singleton and outlives the tests, while SetUp runs before each of them. A
// return of 1 leaves the item with the caller, so it is deleted here; otherwise the factory keeps
// the pointer.
template <class T>
void registerPrototype() {
    T* item = new T();
    if (CListItemFactory::getInstance()->registerListItem(*item) == 1)
        delete item;
}

// Gives each test a new system state with its own registry, and keeps what the constructor
// printed.
class SysState : public testing::Test {
protected:
    void SetUp() override {
        gCPIDisplayErrors = false;
        registerPrototype<CListItemControlPointData>();
        registerPrototype<CListItemPhysicalResource>();
        // The constructor prints the frame build. Its output is caught here because it runs before
        // the test body, where a capture would come too late.
        testing::internal::CaptureStdout();
        mState = std::make_unique<CFrFeatureSysState>(kDid, &mRegistry);
        mConstructionOutput = testing::internal::GetCapturedStdout();
    }

    // A panel as the resource manager announces it: its per-control-point
    // values, its list item, its address.
    void connect(short cpid, const char* name, unsigned long ip = 0x0A000001ul) {
        // Activation comes first because it creates the values that setIPNumber writes to; without
        // it there would be nowhere to keep the address.
        mRegistry.activateCPIDParams(cpid);
        mState->addConnectionToQuorvaneList(cpid, ip, suite(0), name);
        mState->setIPNumber(cpid, ip, kAccessMapSuite1SurfaceA);
    }

    // Copies the value and readdresses the copy, so one value can be sent for different control
    // points, PIDs and devices. The return value says whether the feature held the set;
    // mLastResult says whether it took the value. A read-only parameter gives 1 together with
    // kCPLSetReadOnly.
    int set(short cpid, PIDType pid, unsigned long did, const CPISetData& value,
            eCpl2SetType type = kCpl2Absolute) {
        CPISetData data(value);
        data.setPID(static_cast<short>(pid));
        data.setDevice(did);
        data.setFlags(type);
        data.setControlPointID(cpid);
        int r = mState->setParamValue(data, false, kSurface0, nullptr);
        mLastResult = data.getSetResult();
        return r;
    }
    // The type of v selects the setVal overload, so it has to match the kind the parameter
    // expects; a number sent for a text is not read.
    template <class V>
    int report(short cpid, PIDType pid, V v, eCpl2SetType type = kCpl2Absolute) {
        CPISetData value(pid, kDid.getID(), type, true);
        value.setVal(v);
        return set(cpid, pid, kDid.getID(), value, type);
    }

    // Walks the list from the front and gives null when no item has this number. The tests look
    // the item up again after each change instead of holding on to the pointer.
    CListItemControlPointData* item(short cpid) {
        CParamList& list = mState->getControlPointList();
        for (CListItem* i = list.getFirst(); i; i = list.getNext(i)) {
            auto* cp = dynamic_cast<CListItemControlPointData*>(i);
            if (cp && cp->getControlPointId() == cpid)
                return cp;
        }
        return nullptr;
    }
    // Replaces the control point's whole item, as a panel's set-list does.
    void putItemStatus(short cpid, unsigned short status) {
        CpiSetList msg(kLIDPanelConnections, 1, kDid.getID());
        msg.setAction(2);
        // The item ID says which list entry the record replaces. The control point must therefore
        // already be in the list, and item(cpid) is used without a null check.
        msg.setItemID(item(cpid)->getItemID());
        auto* rec = dynamic_cast<CListItemControlPointData*>(msg.getItemHandle());
        ASSERT_NE(rec, nullptr);
        *rec = static_cast<CListItem*>(item(cpid));
        // Comes after the copy, which would otherwise overwrite it with the old status. The list
        // itself changes only when setList is called.
        rec->setControlPointStatus(status);
        ASSERT_EQ(mState->setList(msg, false, kSurface0, nullptr), 0);
    }
    std::string versionOf(int cpuType) {
        CPISetData get(kPIDVersionNumber, CDeviceID(static_cast<eCpuType>(cpuType)).getID(),
                       kCpl2Absolute, true);
        if (mState->getParamValue(get) != 0)
            return "<none>";
        return get.getVal(std::string());
    }

    CCPIDParamRegistry mRegistry;
    std::unique_ptr<CFrFeatureSysState> mState;
    std::string mConstructionOutput;
    short mLastResult = -1;
};

}  // namespace

TEST_F(SysState, ConstructionNamesTheFrameBuildAndListsTheFrameItself) {
    // A fresh frame disk has no EEPROM file yet; the frame names its build
    // first either way.
    const std::string build = std::string("The time stamp for Frame Build is : ") + gBuildTime +
                              "\nThe Date of compilation for Frame Build is : " + gBuildDate +
                              "\nThe build version for Frame is : " + VersionNumber + "\n";
    // Only the start is compared, since more lines can follow, depending on whether the EEPROM
    // file is there.
    EXPECT_EQ(mConstructionOutput.substr(0, build.size()), build);
    CParamList& list = mState->getControlPointList();
    // The constructor puts the frame itself into the list, so a list without panels has one item,
    // not none.
    ASSERT_EQ(list.getItemCount(), 1u);
    auto* frame = dynamic_cast<CListItemControlPointData*>(list.getFirst());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getControlPointName(), "Frame Facility Interface");
    EXPECT_EQ(frame->getControlPointType(), 0);
    EXPECT_EQ(frame->getSWVersion(), VersionNumber);

    EXPECT_EQ(versionOf(0), VersionNumber);
    EXPECT_EQ(versionOf(5), "");
    EXPECT_EQ(versionOf(7), "<none>");  // no such processor type
    EXPECT_EQ(mState->getVersionInfo(static_cast<eCpuType>(0))->getVersionDate().getVal(),
              gBuildDate);

    // A few defaults a panel reads.
    CPISetData rate(kPIDVideoFrameRate, kDid.getID(), kCpl2Absolute, true);
    EXPECT_EQ(mState->getParamValue(rate), 0);
    EXPECT_EQ(rate.getVal(short(0)), 60);
    // At start suite 0 owns all 16 and suite 1 has none.
    EXPECT_EQ(mState->getAcquiredTECount(suite(0)), 16);
    EXPECT_EQ(mState->getAcquiredTECount(suite(1)), 0);
    // 5 is the last physical resource list. A number past it gives null rather than an empty list.
    EXPECT_EQ(mState->getTargetListObjPtr(kLIDPhysicalResources, 6, kDid.getID()), nullptr);
    EXPECT_NE(mState->getTargetListObjPtr(kLIDPhysicalResources, 5, kDid.getID()), nullptr);
}

// Status-word bits a panel reports about itself: only the low byte of the
// old word survives, and an unchanged bit writes nothing back.
TEST_F(SysState, SelfReportedStatusBits) {
    connect(7, "Panel 7");
    CParamList& list = mState->getControlPointList();

    // 0x0F has the fan bit 0x04 set. Reporting false clears just that one and leaves 0x0B.
    putItemStatus(7, 0x0F);
    // The counter tells whether the list was written to, which the status word alone cannot show
    // when the value stays the same.
    unsigned long changes = list.getChangeCounter();
    EXPECT_EQ(report(7, kPIDFanStatusOk, false), 1);
    EXPECT_EQ(mLastResult, kCPLSetSuccess);
    EXPECT_EQ(item(7)->getControlPointStatus(), 0x0B);
    EXPECT_EQ(list.getChangeCounter(), changes + 1);
    EXPECT_EQ(report(7, kPIDFanStatusOk, false), 1);
    EXPECT_EQ(list.getChangeCounter(), changes + 1);  // nothing written back

    // In the first row 0x1F0 is cut to 0xF0, and the supply value 6 gives its low two bits, 2, for
    // 0xF2. In the fourth row 0x1FF becomes 0xFF and then loses 0x08, for 0xF7.
    const struct {
        unsigned short before;
        PIDType pid;
        unsigned short value;  // bool reports: 0 or 1
        unsigned short after;
    } cases[] = {
        {0x1F0, kPIDPowerSupplyStatus, 6, 0xF2},   {0x00, kPIDPowerSupplyStatus, 3, 0x03},
        {0x00, kPIDPanelControlBoardsOk, 1, 0x08}, {0x1FF, kPIDPanelControlBoardsOk, 0, 0xF7},
        {0x00, kPIDFanStatusOk, 1, 0x04},
    };
    for (const auto& c : cases) {
        putItemStatus(7, c.before);
        // The supply status is an unsigned short and the other two are bools. The branch keeps the
        // types apart, because report picks the value's kind from its argument.
        if (c.pid == kPIDPowerSupplyStatus)
            EXPECT_EQ(report(7, c.pid, c.value), 1);
        else
            EXPECT_EQ(report(7, c.pid, c.value != 0), 1);
        EXPECT_EQ(item(7)->getControlPointStatus(), c.after) << std::hex << c.before;
    }

    // The other fields of the report.
    EXPECT_EQ(report(7, kPIDNodeIPAddress, 0xC0A80107ul), 1);
    EXPECT_EQ(item(7)->getControlPointIPAddress(), 0xC0A80107ul);
    EXPECT_EQ(report(7, kPIDVersionNumber, std::string("P2.1")), 1);
    EXPECT_EQ(item(7)->getSWVersion(), "P2.1");
    // A panel's version belongs to its own list item. Writing it to processor entry 0 as well
    // would replace the version the frame shows for itself.
    EXPECT_EQ(versionOf(0), VersionNumber);  // the frame's own entry is not touched
    EXPECT_EQ(report(7, kPIDEffectivePanelClientType, static_cast<unsigned short>(3)), 1);
    EXPECT_EQ(item(7)->getControlPointType(), 3);

    // A value of the wrong kind is not read; a control point without an
    // item reports nothing. Both go on down the chain.
    EXPECT_EQ(report(7, kPIDVersionNumber, 42ul), kIOCParamPIDNotInFeature);
    EXPECT_EQ(item(7)->getSWVersion(), "P2.1");
    // Control point 8 was never connected, so there is no status word to change and the report is
    // not held.
    EXPECT_EQ(report(8, kPIDFanStatusOk, true), kIOCParamPIDNotInFeature);
}

TEST_F(SysState, StillStoreVersionAndProcessorEntries) {
    CFrameMsg msg;
    msg.setTargetDID(kDid);
    // Action 11 adds an item for control point 1 and fails for 2. Action 1 at the end of the test
    // takes the item out again.
    msg.setOpAction(11);
    msg.setControlPointID(1);
    EXPECT_EQ(mState->processMsg(msg), kIOCSuccess);
    ASSERT_NE(item(1), nullptr);
    msg.setControlPointID(2);
    EXPECT_EQ(mState->processMsg(msg), kIOCFail);

    EXPECT_EQ(report(1, kPIDEffectivePanelClientType, static_cast<unsigned short>(5)), 1);
    EXPECT_EQ(report(1, kPIDVersionNumber, std::string("SS 4.2")), 1);
    EXPECT_EQ(report(1, kPIDDateStamp, std::string("Jan 02 2015")), 1);
    // The reports from control point 1 also fill processor entry 5, unlike those of an ordinary
    // panel, which stay in its list item.
    EXPECT_EQ(versionOf(5), "SS 4.2");
    EXPECT_EQ(mState->getVersionInfo(static_cast<eCpuType>(5))->getVersionDate().getVal(),
              "Jan 02 2015");
    // With the feature's own device ID the version PIDs are not held here.
    CPISetData own(kPIDVersionNumber, kDid.getID(), kCpl2Absolute, true);
    EXPECT_EQ(mState->getParamValue(own), -1);

    // A processor entry set through its device ID.
    CPISetData v(kPIDTimeStamp, 0, kCpl2Absolute, true);
    v.setVal(std::string("10:00:00"));
    // Control point 3 has no item here, so it is the device ID alone that leads this set to
    // processor entry 2.
    EXPECT_EQ(set(3, kPIDTimeStamp, CDeviceID(static_cast<eCpuType>(2)).getID(), v), 1);
    EXPECT_EQ(mState->getVersionInfo(static_cast<eCpuType>(2))->getVersionTime().getVal(),
              "10:00:00");

    testing::internal::CaptureStdout();
    // The model name is not one of the version PIDs; the call has no return value to check, so the
    // console line is the sign that it was turned away.
    mState->setVersionInformation(static_cast<eCpuType>(3), kPIDModelName, "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR:CFrFeatureSysState::setVersionInformation incorrect PID for version "
              "information\n");

    msg.setOpAction(1);
    msg.setControlPointID(1);
    EXPECT_EQ(mState->processMsg(msg), kIOCSuccess);
    EXPECT_EQ(item(1), nullptr);
}

TEST_F(SysState, PanelSetResults) {
    // The still store reports its memory; the panel set itself is refused,
    // as the parameter is read-only, and held here.
    EXPECT_EQ(report(1, kPIDImageStoreMemBlocksInstalled, 6ul), 1);
    EXPECT_EQ(mLastResult, kCPLSetReadOnly);
    CPISetData blocks(kPIDImageStoreMemBlocksInstalled, kDid.getID(), kCpl2Absolute, true);
    mState->getParamValue(blocks);
    EXPECT_EQ(blocks.getVal(0ul), 6ul);
    // The same report from control point 2 gets the same two answers but does not count, so the 6
    // from the still store remains.
    EXPECT_EQ(report(2, kPIDImageStoreMemBlocksInstalled, 3ul), 1);
    EXPECT_EQ(mLastResult, kCPLSetReadOnly);
    mState->getParamValue(blocks);
    EXPECT_EQ(blocks.getVal(0ul), 6ul);

    // A writable parameter takes the value.
    EXPECT_EQ(report(2, kPIDAlarmActiveLevels, static_cast<unsigned short>(7)), 1);
    EXPECT_EQ(mLastResult, kCPLSetSuccess);

    // A PID nobody here holds goes on, whatever the set type.
    EXPECT_EQ(report(2, static_cast<PIDType>(9999), static_cast<short>(1)),
              kIOCParamPIDNotInFeature);
    EXPECT_EQ(report(2, static_cast<PIDType>(9999), static_cast<short>(1), kCpl2Relative),
              kIOCParamPIDNotInFeature);

    // An unknown set type on a held parameter.
    testing::internal::CaptureStdout();
    // The return value is still 1, because the parameter is held here and no later link should try
    // it. Only the set result and the console tell that the type was unknown.
    EXPECT_EQ(report(2, kPIDAlarmActiveLevels, static_cast<unsigned short>(9),
                     static_cast<eCpl2SetType>(3)),
              1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: invalid msgToken CmdType in CFrFeatureSysState::setParamValue\n");
    EXPECT_EQ(mLastResult, kCPLSetUnsupported);
}

TEST_F(SysState, ControlPointListMaintenance) {
    CParamList& list = mState->getControlPointList();
    mState->addConnectionToQuorvaneList(10, 0x0100000Aul, suite(0), "Panel");
    // Same address, suite and name as the call before, so it counts as the same panel coming back
    // under a new number: item 11 takes the place of item 10. The "Menu" entry below differs in
    // suite and name and gets an item of its own.
    mState->addConnectionToQuorvaneList(11, 0x0100000Aul, suite(0), "Panel");
    EXPECT_EQ(list.getItemCount(), 2u);  // the frame and one panel
    ASSERT_NE(item(11), nullptr);
    EXPECT_EQ(item(10), nullptr);
    EXPECT_EQ(item(11)->getControlPointIPAddress(), 0x0A000001ul);  // network to host order
    mState->addConnectionToQuorvaneList(12, 0x0100000Aul, suite(1), "Menu");
    EXPECT_EQ(list.getItemCount(), 3u);
    // -1 matches no item and changes nothing; the drop from 3 to 2 comes from the next call.
    mState->removeConnectionFromQuorvaneList(-1);
    mState->removeConnectionFromQuorvaneList(11);
    EXPECT_EQ(list.getItemCount(), 2u);

    mState->addRemAuxPanel(2, 0x13, 0x0A0000FFul, "Aux", 4);
    ASSERT_NE(item(104), nullptr);
    // The 2 sits from bit 12 up, the 3 of 0x13 from bit 8 up and a 6 at the bottom, which makes
    // 0x2306. The item is found under 104 for the 4 passed in.
    EXPECT_EQ(item(104)->getControlPointType(), (2 << 12) | (3 << 8) | 6);
    // Here the address is kept as given, whereas addConnectionToQuorvaneList turns it from network
    // to host order.
    EXPECT_EQ(item(104)->getControlPointIPAddress(), 0x0A0000FFul);

    // Panels edit it record by record; an unknown action is refused.
    CpiSetList clear(kLIDPanelConnections, 1, kDid.getID());
    clear.setAction(9);
    EXPECT_EQ(mState->setList(clear, false, kSurface0, nullptr), -1);
    // Action 4 empties the whole list, the frame's own item included, so the count goes to 0 and
    // not to 1.
    clear.setAction(4);
    EXPECT_EQ(mState->setList(clear, false, kSurface0, nullptr), 0);
    EXPECT_EQ(list.getItemCount(), 0u);
}

TEST_F(SysState, MemoryAndPoolCounters) {
    // Values come back rounded to three decimals: 0.5004 reads as 0.5 and 0.5026 as 0.503.
    const struct {
        float set;
        float expect;
    } steps[] = {{0.5f, 0.5f}, {0.5004f, 0.5f}, {0.5026f, 0.503f}, {1.0f, 1.0f}};
    for (const auto& s : steps) {
        mState->setMemAvailable(s.set);
        EXPECT_FLOAT_EQ(mState->getMemAvailable(), s.expect) << s.set;
    }

    mState->setAcquiredTE(suite(1), 9);
    mState->setAcquiredIDPM(suite(1), 6);
    mState->setAcquiredEDPM(suite(1), 3);
    EXPECT_EQ(mState->getAcquiredTECount(suite(1)), 9);
    EXPECT_EQ(mState->getAcquiredIDPMCount(suite(1)), 6);
    EXPECT_EQ(mState->getAcquiredEDPMCount(suite(1)), 3);
    // A suite number without counters reads as 0 instead of failing.
    EXPECT_EQ(mState->getAcquiredTECount(suite(3)), 0);
    testing::internal::CaptureStdout();
    // Setters for such a suite change nothing that is kept, and most of those called here name
    // themselves and the number on the console.
    mState->setAcquiredTE(suite(3), 1);
    mState->setUsedTE(suite(2), 1);
    mState->setUsedEDPM(suite(4), 1);
    mState->setAcquiredIDPM(suite(3), 1);  // silent
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CFrFeatureSysState::setAcquiredTE called with invalid suite number 3\n"
              "CFrFeatureSysState::setUsedTE called with invalid suite number 2\n"
              "CFrFeatureSysState::setUsedEDPM called with invalid suite number 4\n");

    std::string text;
    // The text shows the 9 set for suite 1 above, so the pool dump follows the live counters.
    mState->debugGetDPMPoolStr(suite(1), text);
    EXPECT_NE(text.find("  Suite2 PIDS  DID:0x"), std::string::npos);
    EXPECT_NE(text.find("\n   total  mAcquiredTESuite2(pid 6036)=9"), std::string::npos);
    // Emptied so that the comparison below sees the text of the second call alone.
    text.clear();
    mState->debugGetDPMPoolStr(suite(3), text);
    EXPECT_EQ(text, " Invalid SuiteId: 3");

    // The eDPM values that arrive as frame messages are handled.
    CFrameMsg msg;
    // For these messages the op action is the PID itself, and the suite is part of the PID rather
    // than a separate field.
    msg.setOpAction(kPIDLogicalEDPMAcquiredSuite2);
    msg.setParamVal1(true);
    EXPECT_EQ(mState->processMsg(msg), kIOCSuccess);
    EXPECT_TRUE(mState->isEDPMAcquired(suite(1)));
    EXPECT_FALSE(mState->isEDPMAcquired(suite(0)));

    // Mail for the feature itself is answered, so the link stops there;
    // mail for anyone else passes on.
    CFrameMsg count;
    count.setOpAction(kPIDSystemActiveEDPMs);
    count.setParamVal1(0ul);
    // deliverMail compares the target with the feature's own ID, so it has to be set here; the
    // direct processMsg call above went without one.
    count.setTargetDID(kDid);
    EXPECT_EQ(mState->deliverMail(count, kSurface0, nullptr), kIOCSuccess);
    CPISetData edpms(kPIDSystemActiveEDPMs, kDid.getID(), kCpl2Absolute, true);
    mState->getParamValue(edpms);
    EXPECT_EQ(edpms.getVal(0ul), 0ul);
    // The same message one ID further on is no longer the feature's mail, so the answer must
    // differ from success for it to travel on.
    count.setTargetDID(CDeviceID(kDid.getID() + 1));
    EXPECT_NE(mState->deliverMail(count, kSurface0, nullptr), kIOCSuccess);
}

// The login state is kept per connected control point; one that is not
// connected is never logged in, and a panel cannot log itself in.
TEST_F(SysState, LoginAndLogout) {
    EXPECT_FALSE(mState->isEICLoggedOn(7));
    mState->setLoginOn(7, true);  // not connected: nowhere to keep it
    EXPECT_FALSE(mState->isEICLoggedOn(7));

    connect(7, "Panel 7", 0x0A000007ul);
    connect(8, "Panel 8", 0x0A000008ul);
    EXPECT_EQ(mState->getIPNumber(7), 0x0A000007ul);
    // The access map passed to setIPNumber in connect is what the login mode starts from.
    EXPECT_EQ(mState->getLoginMode(7), kAccessMapSuite1SurfaceA);
    EXPECT_FALSE(mState->isEICLoggedOn(7));

    // A panel set of the login flag is refused.
    EXPECT_EQ(report(7, kPIDEICLoginOn, true), 1);
    EXPECT_EQ(mLastResult, kCPLSetReadOnly);
    EXPECT_FALSE(mState->isEICLoggedOn(7));

    // Logging in takes three separate calls: the flag, the failure value and the mode. Only
    // control point 7 is touched, so 8 stays logged out.
    mState->setLoginOn(7, true);
    mState->setLoginFailed(7, 0);
    mState->setLoginMode(7, kAccessMapSuite1SurfaceAEIC);
    EXPECT_TRUE(mState->isEICLoggedOn(7));
    EXPECT_FALSE(mState->isEICLoggedOn(8));
    EXPECT_FALSE(mState->isEICLoggedOn(9));
    EXPECT_EQ(mState->getLoginMode(7), kAccessMapSuite1SurfaceAEIC);
    // The panel reads its own login state.
    CPISetData on(kPIDEICLoginOn, kDid.getID(), kCpl2Absolute, true);
    // The login flag exists once per control point, so the read has to say whose it wants.
    on.setControlPointID(7);
    EXPECT_EQ(mState->getParamValue(on), 0);
    EXPECT_TRUE(on.getVal(false));

    mState->setLoginOn(7, false);
    EXPECT_FALSE(mState->isEICLoggedOn(7));
    // Logging out also puts the failure value, set to 0 at login, to 5.
    EXPECT_EQ(mState->getLoginFailed(7), 5);

    // A reconnecting control point starts logged out.
    mState->setLoginOn(8, true);
    mRegistry.deactivateCPIDParams(8);
    EXPECT_FALSE(mState->isEICLoggedOn(8));
    mRegistry.activateCPIDParams(8);
    EXPECT_FALSE(mState->isEICLoggedOn(8));

    // None of these numbers is connected. The set is dropped, and the reads give false and 0
    // rather than reaching outside the stored values.
    for (short bad : {-1, 100, 32767}) {
        mState->setLoginOn(bad, true);
        EXPECT_FALSE(mState->isEICLoggedOn(bad));
        EXPECT_EQ(mState->getIPNumber(bad), 0ul);
    }
}

// The processor reset is an engineering operation, and in the simulator it
// only reports itself: the process goes on.
TEST_F(SysState, ProcessorResetNeedsTheEngineeringLogin) {
    connect(7, "Panel 7");
    // Event 307 asks for the processor reset. The control point ID decides whose login is looked
    // at.
    CpiEventData reset(307, kDid.getID());
    reset.setControlPointID(7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mState->sendEvent(reset, false, kSurface0, nullptr), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: CFrFeatureSysState::enjoyEvent() main processor reset refused: "
                       "control point 7 has no engineering login"),
              std::string::npos);
    // The reset prints its own name when it runs, so its absence shows that the refusal came
    // before the call. The return value is 1 both times and cannot tell the two apart.
    EXPECT_EQ(out.find("resetMainCPU"), std::string::npos);

    mState->setLoginOn(7, true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mState->sendEvent(reset, false, kSurface0, nullptr), 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CChassisInfoServices::resetMainCPU: main processor reset requested"),
              std::string::npos);

    // Other events, and events for another device, do nothing here.
    CpiEventData other(306, kDid.getID());
    testing::internal::CaptureStdout();
    // An event for the feature's own device is held with 1 even when it has nothing to do, while
    // one for another device gives 0 and can go on.
    EXPECT_EQ(mState->sendEvent(other, false, kSurface0, nullptr), 1);
    CpiEventData elsewhere(307, kDid.getID() + 1);
    EXPECT_EQ(mState->sendEvent(elsewhere, false, kSurface0, nullptr), 0);
    EXPECT_EQ(mState->getAppEventObject(kDid.getID() + 1, 7, false, kSurface0), nullptr);
    // One capture spans both events and the lookup, so none of them may print anything.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The password is a setting read at start-up, and it never reaches panels.
TEST(SysStatePassword, ComesFromTheSettingAndIsNotReachable) {
    ASSERT_EQ(::setenv(eic_password::kEnvVariable, "s3cret", 1), 0);
    // Changing the environment has no effect until the setting is read again, so this call comes
    // between setenv and the checks.
    eic_password::reloadFromSetting();
    registerPrototype<CListItemControlPointData>();
    CCPIDParamRegistry registry;
    testing::internal::CaptureStdout();
    CFrFeatureSysState state(kDid, &registry);
    // Ends the capture and drops the constructor's output, which does not matter here.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CLoginID::getEICLoginPassword().getVal(), "s3cret");
    CChassisInfoServices chassis;
    EXPECT_TRUE(chassis.verifyEICPassword("s3cret"));
    // The whole text must match; one character short is refused.
    EXPECT_FALSE(chassis.verifyEICPassword("s3cre"));
    EXPECT_FALSE(chassis.verifyEICPassword(""));

    // The lookup, the read and the set behave as for a PID the feature does not hold. The login
    // flag, by contrast, is held and answered as read-only.
    EXPECT_EQ(state.getAppParamObject(kPIDEICPassword, kDid.getID(), 7), nullptr);
    CPISetData get(kPIDEICPassword, kDid.getID(), kCpl2Absolute, true);
    EXPECT_EQ(state.getParamValue(get), -1);
    CPISetData put(kPIDEICPassword, kDid.getID(), kCpl2Absolute, true);
    put.setVal(std::string("mine"));
    EXPECT_EQ(state.setParamValue(put, false, kSurface0, nullptr), kIOCParamPIDNotInFeature);

    // The password is reached through CLoginID without an object, so the change made on this state
    // shows there too.
    state.setLoginPassword("changed");
    EXPECT_EQ(CLoginID::getEICLoginPassword().getVal(), "changed");

    // Unset, the setting keeps the frame's empty password.
    ASSERT_EQ(::unsetenv(eic_password::kEnvVariable), 0);
    eic_password::reloadFromSetting();
    EXPECT_TRUE(chassis.verifyEICPassword(""));
}

// As the "SysState" chain link sees it.
TEST_F(SysState, ServesTheChainLink) {
    CSysCPLLink link("SysState", CAgent::getInstance(), mState.get(), false, nullptr);
    connect(7, "Panel 7");
    CPISetData fan(kPIDFanStatusOk, kDid.getID(), kCpl2Absolute, true);
    fan.setVal(true);
    fan.setControlPointID(7);
    // The feature itself answers 1 for a held report; the link turns that into kIOCSuccess.
    EXPECT_EQ(link.setParamValue(fan, false, kSurface0, nullptr), kIOCSuccess);
    // A newly connected panel starts with status 0, so the fan bit is the only one set.
    EXPECT_EQ(item(7)->getControlPointStatus(), 0x04);

    CPISetData get(kPIDSystemModel, kDid.getID(), kCpl2Absolute, true);
    EXPECT_EQ(link.getParamValue(get), 0);
    EXPECT_EQ(get.getVal(short(0)), 4);
    // Compares addresses: the link hands out the feature's own list, not a copy.
    EXPECT_EQ(
        link.getList(kLIDPanelConnections, 1, CCPLDeviceID(kDid.getID()), 7, kSurface0, nullptr),
        &mState->getControlPointList());

    CpiEventData reset(307, kDid.getID());
    reset.setControlPointID(7);
    testing::internal::CaptureStdout();
    // Control point 7 is not logged in, so the reset is refused. The link still passes on the 1,
    // as the event was held.
    EXPECT_EQ(link.sendEvent(reset, false, kSurface0, nullptr), 1);
    testing::internal::GetCapturedStdout();
}

// ---- Physical resources, board and frame status

namespace {

// Slots run from 0 to 8; the cast lets a test name 9 as well, to see how a slot that does not
// exist is handled.
ePhysicalMEId me(int slot) {
    return static_cast<ePhysicalMEId>(slot);
}

// Adds reads that go the way a panel's would, so the tests see the published parameter and not an
// internal value.
class SysStateResources : public SysState {
protected:
    // V must be the parameter's own kind, since it selects the getVal overload. The fallback comes
    // back when the read is refused.
    template <class V>
    V value(PIDType pid, V fallback) {
        CPISetData get(pid, kDid.getID(), kCpl2Absolute, true);
        if (mState->getParamValue(get) != 0)
            return fallback;
        return get.getVal(fallback);
    }
    unsigned long activeMEs() { return value(kPIDSystemActiveMEs, 0ul); }
    bool pairFlag(PIDType pid) { return value(pid, false); }
};

// Zeroes the record first, so fields not set here have a defined value. The names matter: the
// board name appears in the console and status messages.
FrameBoardStatus_tag board(uint16_t id, uint32_t status) {
    FrameBoardStatus_tag b{};
    b.boardID = id;
    b.boardVersion = 1;
    b.status = status;
    b.powerOK = 1;
    b.boardName = "Input";
    b.slotName = "Slot";
    return b;
}

}  // namespace

TEST_F(SysStateResources, ListsStartWithEveryResourceAbsent) {
    // The items per list number, adding up to 27 resources. They exist from the start with a state
    // of not present, so a list does not grow when a board appears.
    const struct {
        unsigned short list;
        unsigned long items;
    } lists[] = {{1, 9}, {2, 5}, {3, 4}, {4, 8}, {5, 1}};
    for (const auto& l : lists)
        EXPECT_EQ(mState->getPhysicalResourceList(l.list).getItemCount(), l.items) << l.list;
    EXPECT_EQ(mState->getPhysicalResourceName(me(0)), "ME-A1");
    EXPECT_EQ(mState->getPhysicalResourceName(me(4)), "ME-CT");
    EXPECT_EQ(mState->getPhysicalResourceName(me(8)), "ME-D2");
    EXPECT_EQ(mState->getPhysicalResourceState(me(3)), kBoardNotPresent);
    // Slot 9 is one past the last ME, and it reads as unknown rather than as not present.
    EXPECT_EQ(mState->getPhysicalResourceState(me(9)), kBoardIsUnknown);
    // The enum type says which kind of board is meant. Modular board 8 does not exist and gives
    // false, while ME slot 2 is accepted.
    EXPECT_FALSE(mState->setPhysicalResourceDevice(static_cast<eModularIOBoard>(8), 1));
    EXPECT_TRUE(mState->setPhysicalResourceDevice(me(2), 0x1234));
}

TEST_F(SysStateResources, APairShowsPresentWhileEitherSlotHoldsAnME) {
    mState->setPhysicalMEPresence(me(0), true);
    // Slots 0 and 1 share one flag. Reporting the second as empty must not clear it while the
    // first still holds an ME.
    mState->setPhysicalMEPresence(me(1), false);
    EXPECT_TRUE(pairFlag(kPIDIsPhysicalME1Present));
    EXPECT_EQ(mState->getPhysicalResourceState(me(0)), kBoardIsME);
    EXPECT_EQ(mState->getPhysicalResourceState(me(1)), kBoardNotPresent);
    mState->setPhysicalMEPresence(me(0), false);
    EXPECT_FALSE(pairFlag(kPIDIsPhysicalME1Present));
    // Slot 8 counts for the fourth pair and leaves the third alone.
    mState->setPhysicalMEPresence(me(8), true);
    EXPECT_TRUE(pairFlag(kPIDIsPhysicalME4Present));
    EXPECT_FALSE(pairFlag(kPIDIsPhysicalME3Present));

    testing::internal::CaptureStdout();
    // An invalid slot still returns true, so only the console line shows that nothing was done.
    EXPECT_TRUE(mState->setPhysicalMEPresence(me(9), true));
    EXPECT_TRUE(mState->setPhysicalEDPMPresence(me(9), true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CFrFeatureSysState::setPhysicalMEPresence called with invalid phyMEId 9\n"
              "CFrFeatureSysState::setPhysicalEDPMPresence called with invalid physMEID 9\n");
}

TEST_F(SysStateResources, ActiveMEsAndModelNameCountTheControllerBoard) {
    mState->setSystemModel(7);
    // Enabled before the slots are reported, so that slot 4, the controller board, counts as an ME
    // too.
    mState->setControllerBoardMEEnabled(true);
    for (int slot : {0, 2, 5, 7, 4})
        mState->setPhysicalMEPresence(me(slot), true);
    // Slots 0, 2, 5 and 7 give four, and the controller in slot 4 makes five. That slot keeps its
    // own state, kBoardIsController, although it counts.
    EXPECT_EQ(activeMEs(), 5u);
    EXPECT_EQ(mState->getPhysicalResourceState(me(4)), kBoardIsController);
    // The name is put together from the model and the active count when this is called, so it has
    // to come after both are set.
    mState->setModelName();
    EXPECT_EQ(mState->getSystemModelName(), "Dusmoor V-FRAME - 5M/E");
    // A model number without a name of its own falls back to "Switcher", with the count added in
    // the same way.
    mState->setSystemModel(9);
    mState->setModelName();
    EXPECT_EQ(mState->getSystemModelName(), "Switcher - 5M/E");
    // The same count again is not assigned again.
    const unsigned long before = mState->getPhysicalResourceList(1).getChangeCounter();
    mState->setPhysicalMEPresence(me(0), true);
    EXPECT_EQ(activeMEs(), 5u);
    // The presence report is still written to the resource list, so its counter moves even though
    // the active count stays at 5.
    EXPECT_GT(mState->getPhysicalResourceList(1).getChangeCounter(), before);
}

TEST_F(SysStateResources, BoardStatusReportsFillTheListAndMarkBoards) {
    // Sized by the feature's own constant, because the status call gets the array without a
    // length.
    FrameBoardStatus_tag records[CFrFeatureSysState::kNumBoardSlots];
    for (int i = 0; i < CFrFeatureSysState::kNumBoardSlots; ++i)
        records[i] = board(static_cast<uint16_t>(i), 0);
    // The only record with a non-zero status, hence the single line on the console. It is also the
    // slot behind primary input board 1, checked below.
    records[7] = board(7, 3);
    testing::internal::CaptureStdout();
    mState->setFrameBoardStatus(records);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Input board is configured\n");
    EXPECT_EQ(mState->getFrameBoardStatusList().getItemCount(), 25u);
    EXPECT_EQ(mState->getPhysicalResourceState(static_cast<ePrimaryInputBoard>(1)), kBoardIsInput);
    // The same text goes to the agent as a status message, for 30 seconds and both suites. Losing
    // the configuration below asks for 120 seconds and priority 1.
    CAgent::StatusMessage line = CAgent::getInstance()->getLastStatusMessage();
    EXPECT_EQ(line.text, "Input board is configured");
    EXPECT_EQ(line.seconds, 30);
    EXPECT_EQ(line.suite, kBothSuites);

    // From 3 to 2 only the lowest bit is lost, and that alone makes the board count as no longer
    // configured.
    records[7].status = 2;
    testing::internal::CaptureStdout();
    mState->setFrameBoardStatus(records);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Input board is no longer configured!\n");
    line = CAgent::getInstance()->getLastStatusMessage();
    EXPECT_EQ(line.seconds, 120);
    EXPECT_EQ(line.priority, 1);
    // The second report updates the 25 items in place; adding them again would give 50.
    EXPECT_EQ(mState->getFrameBoardStatusList().getItemCount(), 25u);
    // Losing the configuration does not take the board away: the resource keeps its kind.
    EXPECT_EQ(mState->getPhysicalResourceState(static_cast<ePrimaryInputBoard>(1)), kBoardIsInput);
}

TEST_F(SysStateResources, EnvironmentAlarmSyncAndTallyStatus) {
    FrameEnvStatus_tag env{};
    // The six supply bits together with the fan and temperature flags fill the low byte, so the
    // frame's own item shows 0xFF.
    env.powerSupplies = 0x3F;
    env.fansNormal = 1;
    env.temperatureNormal = 1;
    mState->setFrameEnvStatus(env);
    CParamList& list = mState->getControlPointList();
    auto* frame = dynamic_cast<CListItemControlPointData*>(list.getFirst());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getControlPointStatus(), 0xFF);
    const unsigned long before = list.getChangeCounter();
    // The same readings again must not count as a change, or each repeated report would look like
    // news to the list's readers.
    mState->setFrameEnvStatus(env);
    EXPECT_EQ(list.getChangeCounter(), before);

    mState->setFrameAlarmStatus(FrameAlarmStatus_tag{0x0012, 0x3400});
    EXPECT_EQ(value(kPIDAlarmEnableState, static_cast<unsigned short>(0)), 0x0012);
    EXPECT_EQ(value(kPIDStatusAlarms, static_cast<unsigned short>(0)), 0x3400);

    mState->setTallyRelayBoardStatus(static_cast<eTallyRelayBoard>(2), 3);
    // There is no relay board 5, so this call is ignored; board 1 still reads 0 and board 2 keeps
    // its 3.
    mState->setTallyRelayBoardStatus(static_cast<eTallyRelayBoard>(5), 3);
    EXPECT_EQ(value(kPIDTallyRelayBoard2Status, static_cast<short>(0)), 3);
    EXPECT_EQ(value(kPIDTallyRelayBoard1Status, static_cast<short>(0)), 0);
}

}  // namespace fr_feature_sys_state_test
