/*
 * Keeps the gang settings of one machine in an E-MEM register and applies them when the register
 * runs. Choosing a gang device sends a join or leave request to the leading machine; the level
 * handling that request updates the gang map and copies it to the members, so each can act on the
 * whole gang. Switching the gang on or off at one member is passed on to the others in the same
 * way. A run sets up or leaves the gang before the base class carries out the machine commands.
 */
#include "frame/api/DDRControl/logicaldevice/DeviceControlEMemLevel.h"

#include <initializer_list>

#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "panellink/CPISetData.h"

namespace {

constexpr unsigned short kMaxMachine = CSrcMachineConfig::kNumMachines;

// Machine 1 is bit 0 and machine 33 is bit 32, hence the 64-bit one. Machine 0 would shift by a
// negative count, so callers check the range first.
std::uint64_t bitOf(unsigned short machine) {
    return std::uint64_t(1) << (machine - 1);
}

}  // namespace

CSolvexControlEMemLevel::CSolvexControlEMemLevel(CDeviceID did, ObjMap* map, SuiteIDType suite)
    : CMachineControlEMemSubLevel(did, map, suite),
      mpMachine(nullptr),
      mMachine(CLogicalSrcMachine::getMachineID(did)),
      mGangDevice(kPIDExtDevEMemGangDevice, 0, 0, kMaxMachine, "ExtDevEMemGangDevice"),
      mGangEnable(kPIDExtDevEMemGangEnable, false, "ExtDevEMemGangEnable"),
      mGangDisable(kPIDExtDevEMemGangDisable, false, "ExtDevEMemGangDisable"),
      mGangedCount(0, 0, 0, 0xFFFF, "GangedDevCnt"),
      mGangLow(0, 0, 0, 0xFFFFFFFFul, "GangedDevLMap"),
      mGangHigh(0, 0, 0, 0xFFFFFFFFul, "GangedDevHMap") {
    mClassName = "CSolvexControlEMemLevel";
    mDisplayName = "Device Control E-MEM Sublevel";
    // The parameters differ in type, so they are listed through their common interface. All six
    // are stored, but just the first three are registered as features below.
    for (CEMemRegOpsIF* p : std::initializer_list<CEMemRegOpsIF*>{
             &mGangDevice, &mGangEnable, &mGangDisable, &mGangedCount, &mGangLow, &mGangHigh})
        mOwnParams.add(*p);
    bindSublevel(suite == kSuite1);
    mRegs.feature(did, mGangDevice);
    mRegs.feature(did, mGangEnable);
    mRegs.feature(did, mGangDisable);
}

CSolvexControlEMemLevel::~CSolvexControlEMemLevel() {
    unbindSublevel();
}

void CSolvexControlEMemLevel::setLogicalMachinePtr(CLogicalSrcMachine* machine) {
    // Set before the update, so isMachineActive already gives the new state; null detaches the
    // level.
    mpMachine = machine;
    updateLevelAssignment();
}

std::uint64_t CSolvexControlEMemLevel::getEMemGangMap() const {
    // The map is kept as two 32-bit halves. High 1 and low 1 give 0x100000001, machines 33 and 1.
    // The cast keeps the low half to 32 bits where unsigned long is wider.
    return (static_cast<std::uint64_t>(mGangHigh.getVal()) << 32) |
           static_cast<std::uint32_t>(mGangLow.getVal());
}

void CSolvexControlEMemLevel::setEMemGangMap(std::uint64_t map) {
    mGangLow = static_cast<unsigned long>(map & 0xFFFFFFFFull);
    mGangHigh = static_cast<unsigned long>(map >> 32);
}

// Enable and disable exclude each other, but switching one off does not switch the other on. The 0
// passed on carries neither the play nor the stop flag, so the override of updateRadioControls
// leaves the gang switch just set alone.
void CSolvexControlEMemLevel::setEMemGangEnable(bool on) {
    mGangEnable = on;
    if (on) {
        mGangDisable = false;
        updateRadioControls(0);
    }
}

void CSolvexControlEMemLevel::setEMemGangDisable(bool on) {
    mGangDisable = on;
    if (on) {
        mGangEnable = false;
        updateRadioControls(0);
    }
}

// Only machines of this level's own suite: a gang never spans suites.
template <class Action>
void CSolvexControlEMemLevel::forEachInMap(std::uint64_t map, Action action) {
    CLogicalMachineSuiteMgr* suite = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    if (suite == nullptr)
        return;
    // Bits of machines that are not acquired are skipped before the machine is looked up, and a
    // machine may have no level yet. This level is visited too if its own bit is set.
    for (unsigned short n = 1; n <= kMaxMachine; ++n)
        if ((map & bitOf(n)) && suite->isMachineAcquired(n))
            if (CSolvexControlEMemLevel* level = suite->getLogicalSrcMachine(n)->getEMemLevel())
                action(*level);
}

void CSolvexControlEMemLevel::sendRequest(short action, unsigned short machine) {
    if (machine < 1 || machine > kMaxMachine)
        return;
    CLogicalMachineSuiteMgr* suite = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    CLogicalSrcMachine* target = suite ? suite->getLogicalSrcMachine(machine) : nullptr;
    if (target == nullptr)
        return;
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setTargetDID(target->getDevice());
    msg.setSenderDID(getDevice());
    // The receiver learns from this value who wants to join or leave.
    msg.setParamVal1(mMachine);
    // Delivered by a direct call, so the message can live on the stack.
    target->processMsg(msg);
}

short CSolvexControlEMemLevel::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDExtDevEMemGangEnable:
        case kPIDExtDevEMemGangDisable: {
            const bool enable = msg.getPID() == kPIDExtDevEMemGangEnable;
            // The parameter takes the value first; the setter then applies the exclusion rule to
            // what was really stored.
            const short result = (enable ? mGangEnable : mGangDisable).setAbs(msg);
            if (enable)
                setEMemGangEnable(mGangEnable.getBoolVal());
            else
                setEMemGangDisable(mGangDisable.getBoolVal());
            const std::uint64_t map = getEMemGangMap();
            const bool on = enable ? isEMemGangEnable() : isEMemGangDisable();
            // The members get the final state of this level's switch through the same setters, so
            // the opposite switch goes off with them too.
            forEachInMap(map, [on, enable](CSolvexControlEMemLevel& level) {
                if (enable)
                    level.setEMemGangEnable(on);
                else
                    level.setEMemGangDisable(on);
            });
            return result;
        }
        case kPIDExtDevEMemGangDevice: {
            const unsigned short n = msg.getVal(static_cast<unsigned short>(0));
            const unsigned short p = getEMemGangDevice();
            // A machine that leads a gang cannot join another, and none can choose itself. A
            // machine becomes leader when another joins it, in processMsg.
            if (p == mMachine || n == mMachine)
                return 0;
            if (n >= 1 && n <= kMaxMachine) {
                // The leader is noted here before the request goes out; the map arrives from the
                // leader's side.
                const short result = mGangDevice.setAbs(msg);
                sendRequest(kActionJoin, n);
                return result;
            }
            // A number outside the range, such as 0, means leaving. The old leader is told first,
            // then this level clears its own state, since the leader no longer reaches it once its
            // bit is gone.
            if (p >= 1 && p <= kMaxMachine) {
                sendRequest(kActionLeave, p);
                mGangDevice = n;
                setEMemGangMap(0);
                mGangEnable = false;
                mGangDisable = false;
            }
            return 0;
        }
        default:
            return CMachineControlEMemSubLevel::setAbs(msg);
    }
}

// Handles the join and leave requests at the leader; other messages go to the base class.
eIOCReturnType CSolvexControlEMemLevel::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom ||
        (msg.getOpAction() != kActionJoin && msg.getOpAction() != kActionLeave))
        return CMachineControlEMemSubLevel::processMsg(msg);
    // Stays 0 if the message carries no value, and is then ignored like any number out of range or
    // the leader's own.
    unsigned short requester = 0;
    msg.getParamVal1(requester);
    if (requester < 1 || requester > kMaxMachine || requester == mMachine)
        return kIOCSuccess;
    std::uint64_t map = getEMemGangMap();
    if (msg.getOpAction() == kActionJoin) {
        // The first join also enters the leader. With leader 3 and requester 5 the map goes from 0
        // to 4 and then to 20.
        if (map == 0)
            map |= bitOf(mMachine);
        map |= bitOf(requester);
        setEMemGangMap(map);
        const bool enable = isEMemGangEnable();
        const bool disable = isEMemGangDisable();
        // A newcomer takes over the leader's map and switches. The switches are assigned directly,
        // not through the setters, so joining does not disturb the members' radio controls.
        forEachInMap(map, [map](CSolvexControlEMemLevel& level) { level.setEMemGangMap(map); });
        forEachInMap(map, [enable](CSolvexControlEMemLevel& level) { level.mGangEnable = enable; });
        forEachInMap(map,
                     [disable](CSolvexControlEMemLevel& level) { level.mGangDisable = disable; });
        // Marks this machine as leader, which setAbs checks before letting it join elsewhere.
        mGangDevice = mMachine;
        return kIOCSuccess;
    }
    map &= ~bitOf(requester);
    unsigned count = 0;
    // Each step removes the lowest set bit: 20 becomes 16, then 0, which counts two machines.
    for (std::uint64_t m = map; m; m &= m - 1)
        ++count;
    // A leader left alone has no gang. If 5 leaves the map 20, just 4 remains, so map, switches
    // and leader are cleared.
    if (count < 2 && (map & bitOf(mMachine))) {
        setEMemGangMap(0);
        mGangEnable = false;
        mGangDisable = false;
        mGangDevice = static_cast<unsigned short>(0);
        return kIOCSuccess;
    }
    setEMemGangMap(map);
    forEachInMap(map, [map](CSolvexControlEMemLevel& level) { level.setEMemGangMap(map); });
    return kIOCSuccess;
}

void CSolvexControlEMemLevel::clearAllEvents() {
    CMachineControlEMemSubLevel::clearAllEvents();
    mGangDevice = static_cast<unsigned short>(0);
    mGangEnable = false;
    mGangDisable = false;
    mGangedCount = static_cast<unsigned short>(0);
    mGangLow = 0ul;
    mGangHigh = 0ul;
}

// A play or stop for this machine takes back the gang switches, here and at the members. They are
// assigned directly, so the members do not enter their own radio update. The gang map stays.
void CSolvexControlEMemLevel::updateRadioControls(unsigned long flags) {
    CMachineControlEMemSubLevel::updateRadioControls(flags);
    if (!isFlag(flags, kRadioPlay) && !isFlag(flags, kRadioStop))
        return;
    const std::uint64_t map = getEMemGangMap();
    if (isEMemGangEnable()) {
        mGangEnable = false;
        forEachInMap(map, [](CSolvexControlEMemLevel& level) { level.mGangEnable = false; });
    }
    if (isEMemGangDisable()) {
        mGangDisable = false;
        forEachInMap(map, [](CSolvexControlEMemLevel& level) { level.mGangDisable = false; });
    }
}

void CSolvexControlEMemLevel::doParamRun(bool fromRecall) {
    if (mpMachine == nullptr) {
        clearAllEvents();
        return;
    }
    CLogicalMachineSuiteMgr* suite = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    const std::uint64_t map = getEMemGangMap();
    const unsigned short leader = getEMemGangDevice();
    // A gang needs its switch on, a valid leader and at least one member; otherwise the run leaves
    // the gangs as they are.
    if (suite && isEMemGangEnable() && leader >= 1 && leader <= kMaxMachine && map != 0)
        suite->setupExtGang(leader, map, true);
    // Takes just this machine out, whatever the map holds.
    if (suite && isEMemGangDisable())
        suite->clearGang(bitOf(mMachine));
    CMachineControlEMemSubLevel::doParamRun(fromRecall);
}

// ---- The register file: the gang parameters after the machine's values

void CSolvexControlEMemLevel::doEMemSave(XMLNode& node) {
    CMachineControlEMemSubLevel::doEMemSave(node);
    node << mGangDevice;
    node << mGangEnable;
    node << mGangDisable;
    node << mGangedCount;
    node << mGangLow;
    node << mGangHigh;
}

// The values are read straight into the parameters, not through setAbs, so loading a register
// sends no join or leave requests.
void CSolvexControlEMemLevel::doEMemLoad(XMLNode& node) {
    CMachineControlEMemSubLevel::doEMemLoad(node);
    node >> mGangDevice;
    node >> mGangEnable;
    node >> mGangDisable;
    node >> mGangedCount;
    node >> mGangLow;
    node >> mGangHigh;
}
