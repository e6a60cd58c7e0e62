// The line settings of a serial device and the parameters that tell their
// owner of a change.
#include "config/SerialPortParams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "config/DeviceTestSupport.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/SerialConn.h"

namespace serial_port_params_test {

using namespace device_test;

namespace {

// Keeps the parameter of each call in order of arrival. Its size tells how often a parameter
// reported.
class RecordingOwner : public CNotifyParamStatusIF {
public:
    void parameterChanged(unsigned short pid) override { mPids.push_back(pid); }
    std::vector<unsigned short> mPids;
};

// Takes the place of an open port and counts how often the settings report a change to it.
class CountingConnection : public CSerialPortNotificationIF {
public:
    void portParameterChanged() override { ++mChanges; }
    int mChanges = 0;
};

// Hands a set straight to the parameter, without an object map. It has to choose the method
// itself: the type in the message alone does not select between absolute, relative and toggle. Any
// other type is handled as absolute.
short panelSet(CAppObj& p, PIDType pid, short value, eCpl2SetType type) {
    CPISetData msg(pid, 0, type, true);
    msg.setVal(value);
    switch (type) {
        case kCpl2Relative:
            return p.setRel(msg);
        case kCpl2Toggle:
            return p.setToggle(msg);
        default:
            return p.setAbs(msg);
    }
}

}  // namespace

TEST(NotifyingParams, TellTheirOwnerWhatTheRulesSay) {
    RecordingOwner owner;
    // The state starts at 4, so the first row sets the value it already has. Both parameters
    // report to the same owner.
    CParamStateNotifyParent state(&owner, kPIDSerialPortBaudrate, 4, 0, 7);
    CParamBoolNotifyParent flag(&owner, kPIDPeripheralSetupDveIfOn, false);
    struct Case {
        const char* what;
        std::function<void()> act;
        size_t told;
    };
    // The rows build on each other and cannot be reordered. The state goes from 4 to 5, stays
    // there through the relative 0, the toggle and the assignment of itself, then takes 1 and goes
    // back to its default. The last row finds it at the default and stays silent. Note that a
    // relative set reports even when it adds 0, while an absolute set or an assignment reports
    // only a new value.
    const Case cases[] = {
        {"an absolute set to the value it has",
         [&] { panelSet(state, kPIDSerialPortBaudrate, 4, kCpl2Absolute); }, 0},
        {"an absolute set to another value",
         [&] { panelSet(state, kPIDSerialPortBaudrate, 5, kCpl2Absolute); }, 1},
        {"a relative set by 0", [&] { panelSet(state, kPIDSerialPortBaudrate, 0, kCpl2Relative); },
         1},
        {"a toggle of a state", [&] { panelSet(state, kPIDSerialPortBaudrate, 0, kCpl2Toggle); },
         0},
        {"a toggle of a boolean",
         [&] { panelSet(flag, kPIDPeripheralSetupDveIfOn, 0, kCpl2Toggle); }, 1},
        {"an assignment of the same value", [&] { state = state.value(); }, 0},
        {"an assignment of another value", [&] { state = static_cast<short>(1); }, 1},
        {"a set to default from another value", [&] { state.setToDefault(); }, 1},
        {"a set to default at the default", [&] { state.setToDefault(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each act, so the count is that of this row alone.
        owner.mPids.clear();
        c.act();
        EXPECT_EQ(owner.mPids.size(), c.told);
    }
}

TEST(SerialPortParamsTest, AnOpenPortHearsPanelChangesButNotLoadsOrCopies) {
    ObjMap map;
    const CDeviceID did = external(2, 0);
    // The two sets differ in every setting, so each check after the copy can tell which side a
    // value came from. Only this one is registered with the map.
    CSerialPortParams params(did, -1, 0, kTxRxCtrlOff, kHalfDuplexMode, &map, kBaud38400,
                             kParityNone, false, kCPLWritable);
    CSerialPortParams other(external(2, 1), 750, 750, kTxRxCtrlOn, kFullDuplexMode, nullptr,
                            kBaud115200, kParityEven, true, kCPLWritable);
    CountingConnection line;
    params.portOpened(&line);
    // Fetches the parameter the way a panel's message reaches it. The pointer stays in use after
    // the copy and the load, which change the value and not the object.
    CAppObj* baud = map.getControllingObject(kPIDSerialPortBaudrate, did.getID(), 0);
    ASSERT_NE(baud, nullptr);
    panelSet(*baud, kPIDSerialPortBaudrate, 2, kCpl2Absolute);
    EXPECT_EQ(line.mChanges, 1);
    // A copy takes the codes (direction too), not the fixed settings, quietly.
    CAppObj* direction = map.getControllingObject(kPIDSerialPortDirection, did.getID(), 0);
    ASSERT_NE(direction, nullptr);
    params = other;
    EXPECT_EQ(line.mChanges, 1);
    EXPECT_EQ(params.getBaudRate(), kBaud115200);
    EXPECT_EQ(params.getParity(), kParityEven);
    // The timeout stays -1 and does not become the other's 750; loop back also keeps its
    // constructed value. Such settings belong to the port and not to the codes that a copy takes.
    EXPECT_EQ(params.getSendTimeout(), -1);
    EXPECT_FALSE(params.getLoopBack());
    EXPECT_EQ(params.getPortNumber(), kSerialPortNone);
    // Four codes saved; a load keeps the direction and tells the port nothing.
    panelSet(*direction, kPIDSerialPortDirection, 1, kCpl2Absolute);
    // The direction has just been changed through the panel path. Zeroing the count here limits
    // the last checks to save, load and closed port.
    line.mChanges = 0;
    EmptyDocument document;
    XMLNode& root = document.root();
    params.doSave(root);
    EXPECT_EQ(document.text().find("SerialPortDirection"), std::string::npos) << document.text();
    // Back to the defaults before the load, so the 115200 found afterwards comes from the document
    // and was not simply left over from the copy.
    params.setToDefaults();
    params.doLoad(root);
    EXPECT_EQ(line.mChanges, 0);
    EXPECT_EQ(params.getBaudRate(), kBaud115200);
    // After closing, a set still changes the parameter but no longer reaches the connection, which
    // may be gone by then.
    params.portClosed();
    panelSet(*baud, kPIDSerialPortBaudrate, 3, kCpl2Absolute);
    EXPECT_EQ(line.mChanges, 0);
}

}  // namespace serial_port_params_test
