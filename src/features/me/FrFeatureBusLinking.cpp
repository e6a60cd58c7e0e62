/*
 * Links one bus as slave to a master bus and keeps the master's slave list, the status values and
 * this bus's own parameters in step. Panel sets reach setMasterBus, which checks a request and
 * then uses link or unlink under the link list mutex. E-MEM steps can change the master number
 * without touching the lists, so relinkAround, recallRegister and clearWorkBuffer undo the old
 * link and make the new one through setMasterBus. A bus has one master at most and must be
 * unlinked before it can take another.
 */
#include "features/me/FrFeatureBusLinking.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/me/BusLinkingConfiguration.h"
#include "features/me/LinkableBus.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr unsigned short kNumBusIds = CBusLinkingHelper::kNumBusIds;

// decode fills in both the type and the bus; only the bus number is needed for the helper's
// lookup.
unsigned short decodeBus(const CDeviceID& did) {
    eBusLinkingBusType type;
    eBus bus;
    did.decode(type, bus);
    return static_cast<unsigned short>(bus);
}

}  // namespace

CFrFeatureBusLinking::CFrFeatureBusLinking(CDeviceID did, ObjMap* map, SuiteIDType suite,
                                           CBusLinkingConfiguration& config,
                                           CBusLinkingHelper& helper)
    : CFeature(did, suite, "FrFeatureBusLinkingBus", "1", kSurfaceA),
      mBusId(decodeBus(did)),
      mpObjMap(map),
      mConfig(config),
      mHelper(helper),
      mMaster(kPIDMasterBus, kNoBus, 0, kNoBus, "MasterBus"),
      mTable(kPIDSubstitutionTable, 0, 0, kNoTable, "SubstitutionTable"),
      mEnabled(kPIDBusLinkIsLinkEnabled, true, "BusLinkIsLinkEnabled"),
      mStatus(kPIDLinkableBusStatus, kCPLReadOnly, 0, 0, 3, "LinkableBusStatus") {
    mClassName = "CFrFeatureBusLinking";
    // Matches the enabled parameter, which also starts as true.
    if (CLinkableBus* bus = getBus())
        bus->enableBusLinking(true);
    if (mpObjMap) {
        mpObjMap->registerAppObjRef(did, &mMaster, this);
        mpObjMap->registerAppObjRef(did, &mTable, this);
        mpObjMap->registerAppObjRef(did, &mEnabled, this);
        mpObjMap->registerParamRef(did, &mStatus, this);
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
    }
}

CFrFeatureBusLinking::~CFrFeatureBusLinking() {
    if (mpObjMap) {
        const unsigned long did = getDevice().getID();
        for (unsigned short pid : {kPIDMasterBus, kPIDSubstitutionTable, kPIDBusLinkIsLinkEnabled,
                                   kPIDLinkableBusStatus})
            mpObjMap->unregisterAppObjRef(pid, did);
        mpObjMap->unregisterMailBoxAppRef(did);
    }
}

// Looked up anew on each call and null when the helper has no such bus, so callers check the
// result before use.
CLinkableBus* CFrFeatureBusLinking::getBus() const {
    return mHelper.getLinkableBus(getFeatureSuiteID(), mBusId);
}

short CFrFeatureBusLinking::setAbs(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDBusLinkIsLinkEnabled:
            setEnabled(set.getVal(static_cast<short>(0)) != 0);
            break;
        case kPIDMasterBus:
            setMasterBus(set.getVal(static_cast<unsigned short>(0)));
            break;
        case kPIDSubstitutionTable:
            setSubstitutionTable(set.getVal(static_cast<unsigned short>(0)));
            break;
        default:
            break;
    }
    // A refused link is told through BusLinkingError, not the answer.
    return kCPLSetSuccess;
}

void CFrFeatureBusLinking::setEnabled(bool on) {
    mEnabled = on;
    if (CLinkableBus* bus = getBus())
        bus->enableBusLinking(on);
}

// A number above kNoTable is ignored and the former table stays; kNoTable itself is accepted.
void CFrFeatureBusLinking::setSubstitutionTable(unsigned short table) {
    if (table > kNoTable)
        return;
    mTable = table;
}

// Answers 0 unless one of three checks refuses the link: 1 when the bus already has a master, 2
// when it names itself, 3 when the link would close a loop. The same number goes to the
// configuration as the linking error.
short CFrFeatureBusLinking::setMasterBus(unsigned short master) {
    // kNoBus is let through although it is no bus number, because it asks for the unlink.
    if (master >= kNumBusIds && master != kNoBus)
        return 0;
    CLinkableBus* bus = getBus();
    if (bus == nullptr)
        return 0;
    // Held from the checks to the end of the change, so another holder of this mutex cannot alter
    // the links between the loop check and the new link.
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    const unsigned short current = mMaster.getVal();
    if (master == kNoBus) {
        // Needs the old master number, so it runs before mMaster is cleared. For a bus without a
        // master it does nothing.
        unlink(current, bus);
        mMaster = kNoBus;
        mEnabled = false;
        bus->enableBusLinking(false);
        return 0;
    }
    // The order matters, as the first match decides the number. If bus 5 asks for master 3 while 3
    // follows 7 and 7 follows 5, the first two checks pass and the walk up from 3 finds 5, giving
    // 3.
    short error = 0;
    if (current != kNoBus)
        error = 1;
    else if (master == mBusId)
        error = 2;
    else if (recursiveLink(master, mBusId))
        error = 3;
    if (error != 0) {
        mConfig.setBusLinkingError(error);
        return error;
    }
    link(master, bus);
    mMaster = master;
    mEnabled = true;
    bus->enableBusLinking(true);
    return 0;
}

bool CFrFeatureBusLinking::link(unsigned short master, CLinkableBus* bus) {
    if (master == kNoBus)
        return true;
    CLinkableBus* masterBus = mHelper.getLinkableBus(getFeatureSuiteID(), master);
    if (masterBus && bus)
        masterBus->addSlaveBus(bus);
    // The slave bit is added to the status, so a bus that is also a master keeps its other bit.
    mStatus = static_cast<short>(mStatus.getVal() | kStatusSlave);
    mConfig.setBusLinkingBusStatus(master, kStatusMaster);
    return masterBus != nullptr;
}

bool CFrFeatureBusLinking::unlink(unsigned short master, CLinkableBus* bus) {
    if (master == kNoBus)
        return true;
    CLinkableBus* masterBus = mHelper.getLinkableBus(getFeatureSuiteID(), master);
    if (masterBus) {
        masterBus->removeSlaveBus(bus);
        // The master's status changes only when its last slave has gone; with two slaves, the
        // first unlink leaves it alone.
        if (!masterBus->hasSlaves())
            mConfig.setBusLinkingBusStatus(master, -2);
    }
    mStatus = static_cast<short>(mStatus.getVal() & ~kStatusSlave);
    return masterBus != nullptr;
}

// Walks up from start, master by master, and answers whether target is met. It ends with false at
// a bus without a master. start itself is not compared, which is why setMasterBus checks for a
// self link first.
bool CFrFeatureBusLinking::recursiveLink(unsigned short start, unsigned short target) const {
    unsigned short s = start;
    // A chain longer than there are buses can only be a loop.
    for (unsigned short step = 0; step < kNumBusIds; ++step) {
        const unsigned short m = mConfig.getMasterBus(s);
        if (m == kNoBus)
            return false;
        if (m == target)
            return true;
        s = m;
    }
    return true;
}

// Returns the former master so that the caller still knows it, or kNoBus when there was nothing to
// undo. Unlike setMasterBus with kNoBus, it also resets the substitution table to 0.
unsigned short CFrFeatureBusLinking::unlinkFromMasterBus() {
    CLinkableBus* bus = getBus();
    const unsigned short former = mMaster.getVal();
    if (bus == nullptr || former == kNoBus)
        return kNoBus;
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    unlink(former, bus);
    mMaster = kNoBus;
    mTable = 0;
    mEnabled = false;
    bus->enableBusLinking(false);
    return former;
}

eIOCReturnType CFrFeatureBusLinking::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeIOCReadySet:
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            reportLine(kReportError, "ERROR: %s::processMsg() called with un-supported optype.\n",
                       mClassName.c_str());
            return kIOCOpTypeNotSupported;
    }
}

// ---- E-MEM

template <class Step>
void CFrFeatureBusLinking::relinkAround(Step step) {
    // If the step turns master 3 into 7, mMaster first goes back to 3 so that the bus leaves the
    // list of 3, and then 7 is linked as a new request.
    const unsigned short before = mMaster.getVal();
    step();
    const unsigned short after = mMaster.getVal();
    if (after == before || getBus() == nullptr)
        return;
    // The slave lists still show the old link: undo it, then make the new
    // one with every check, so a later link cannot close a real loop.
    mMaster = before;
    // Saved because setMasterBus writes the flag itself: off when unlinking, on when linking. The
    // step's value is put back only if the new link is answered with 0.
    const bool enabled = mEnabled.getBoolVal();
    setMasterBus(kNoBus);
    if (after != kNoBus && setMasterBus(after) == 0)
        setEnabled(enabled);
}

void CFrFeatureBusLinking::learnRegister(CKfLearnSubOp& op) {
    mMaster.learnRegister(op);
    mTable.learnRegister(op);
    mEnabled.learnRegister(op);
}

void CFrFeatureBusLinking::recallRegister(const CKfCellID& cell) {
    CLinkableBus* bus = getBus();
    // Unlinks first, while mMaster still names the old master; after the recall that number would
    // be lost and the bus would stay in the old list.
    if (bus)
        setMasterBus(kNoBus);
    mMaster.recallRegister(cell);
    const unsigned short recalled = mMaster.getVal();
    // setMasterBus refuses a bus that already has a master, so the recalled number is taken out
    // and then asked for as a new link.
    mMaster = kNoBus;
    if (bus)
        setMasterBus(recalled);
    // Recalled after the link, because setMasterBus sets the flag on its own and would overwrite
    // the recalled value.
    mEnabled.recallRegister(cell);
    if (bus)
        bus->enableBusLinking(mEnabled.getBoolVal());
    mTable.recallRegister(cell);
    setSubstitutionTable(mTable.getVal());
}

// Only the enable flag is interpolated; master and table keep their values.
void CFrFeatureBusLinking::interpolate(CInterpParams& p) {
    mEnabled.interpolate(p);
    if (CLinkableBus* bus = getBus())
        bus->enableBusLinking(mEnabled.getBoolVal());
}

void CFrFeatureBusLinking::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    relinkAround([&] {
        mMaster.xferRegister(from, to);
        mTable.xferRegister(from, to);
        mEnabled.xferRegister(from, to);
    });
}

void CFrFeatureBusLinking::undoRegister(const CKfCellID& cell) {
    relinkAround([&] {
        mMaster.undoRegister(cell);
        mTable.undoRegister(cell);
        mEnabled.undoRegister(cell);
    });
}

void CFrFeatureBusLinking::undoCWB() {
    relinkAround([&] {
        mMaster.undoCWB();
        mTable.undoCWB();
        mEnabled.undoCWB();
    });
}

void CFrFeatureBusLinking::clearWorkBuffer(eClearWorkBuffer mode) {
    // In this mode the parameters take the call as they are, with no unlink or new link around it.
    if (mode == kUserDefaultsToCurrentWB) {
        mMaster.clearWorkBuffer(mode);
        mEnabled.clearWorkBuffer(mode);
        mTable.clearWorkBuffer(mode);
        return;
    }
    CLinkableBus* bus = getBus();
    if (bus)
        setMasterBus(kNoBus);
    mMaster.clearWorkBuffer(mode);
    const unsigned short cleared = mMaster.getVal();
    // Emptied for the same reason as in recallRegister: a number left here would make the new link
    // fail with error 1. Without a bus there is no list to update, so the cleared number is simply
    // stored below.
    mMaster = kNoBus;
    mEnabled.clearWorkBuffer(mode);
    if (bus)
        setMasterBus(cleared);
    else
        mMaster = cleared;
    mTable.clearWorkBuffer(mode);
}

void CFrFeatureBusLinking::doEMemSave(XMLNode& node) {
    node << mMaster << mTable << mEnabled;
}

void CFrFeatureBusLinking::doEMemLoad(XMLNode& node) {
    node >> mMaster >> mTable >> mEnabled;
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    const int system = static_cast<int>(info.getSystemType());
    const int major = static_cast<int>(info.getMajorVersion());
    // kNoBus is not a bus number and passes unchanged; other numbers are translated by the file's
    // system type and major version.
    const auto translate = [&](unsigned short master) {
        return master == kNoBus ? master : CBusLinkingHelper::translateOldBus(master, system, major);
    };
    // A file for the current work buffer has the current value translated; otherwise the cell of
    // the file's register is translated in place.
    if (info.isUseCWB()) {
        mMaster = translate(mMaster.getVal());
        return;
    }
    unsigned short& stored = mMaster[info.getRegisterNumber().getRegister()];
    stored = translate(stored);
}
