#include "features/me/FrFeatureAuxVVKBus.h"

#include "api/cpi/ObjMap.h"
#include "config/AuxBusConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

constexpr const char* kVideoSourceTag = "VideoSource";
constexpr const char* kKeySourceTag = "KeySource";
// Black until a source is chosen.
constexpr unsigned short kDefaultSource = 740;
constexpr unsigned short kNoAux = 98;

CSyncMutex& auxBusMutex() {
    // Never destroyed: the field task may take it while statics go.
    static CSyncMutex* const sMutex = new CSyncMutex(false, "AuxVVKBusMutex");
    return *sMutex;
}

unsigned short auxNumber(const CDeviceID& did) {
    if (did.decodeType() != static_cast<unsigned>(kDIDAuxVVK))
        return kNoAux;
    AuxVideoVideoKeyBusIDType aux;
    eEMemLevel level;
    did.decode(aux, level);
    return static_cast<unsigned short>(aux);
}

}  // namespace

CFrFeatureAuxVVKBus::CFrFeatureAuxVVKBus(CDeviceID did, ObjMap* map, SuiteIDType suite, bool,
                                         CBusLinkingIF* linking)
    : CFeature(did, suite, kSection, "", kSurfaceA),
      CLinkableBus(linking),
      mAux(auxNumber(did)),
      mpObjMap(map),
      mFront(kPIDBusSourceFront, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
             "BusSourceFront"),
      mBack(kPIDBusSourceBack, kCPLWritable, kDefaultSource, kFirstSource, kLastSource,
            "BusSourceBack"),
      mKeySource(kDefaultSource),
      mUpdates(0),
      mDirty(false),
      mIOCReady(false) {
    mClassName = "CFrFeatureAuxVVKBus";
    const unsigned short busId = CBusLinkingHelper::getAuxBusId(mAux);
    setBusIds(busId, busId);
    if (mpObjMap) {
        CDeviceID fill = getFillBusDevice();
        mpObjMap->registerAppObjRef(fill, &mFront, this);
        mpObjMap->registerAppObjRef(fill, &mBack, this);
    }
    // Aux buses follow whether or not an M/E is acquired.
    if (linking && busId != CBusLinkingIF::kNoBus)
        linking->setLinkableBus(busId, this);
    mClipStoreNotice = CAuxBusConfigs::clipStoreNotice().subscribe(
        [this](unsigned short aux, SuiteIDType suite, bool on) {
            if (aux == mAux && suite == getFeatureSuiteID())
                setIsClipStoreBusState(on);
        });
}

CFrFeatureAuxVVKBus::~CFrFeatureAuxVVKBus() {
    if (CBusLinkingIF* linking = getBusLinking())
        linking->nullifyLinkableBus(this);
    if (mpObjMap) {
        const unsigned long fill = getFillBusDevice().getID();
        mpObjMap->unregisterAppObjRef(kPIDBusSourceFront, fill);
        mpObjMap->unregisterAppObjRef(kPIDBusSourceBack, fill);
    }
}

CDeviceID CFrFeatureAuxVVKBus::getFillBusDevice() const {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(mAux), static_cast<BusIDType>(kFillBus),
                     static_cast<eFrontBackType>(0));
}

void CFrFeatureAuxVVKBus::lockAuxBusMutex() {
    auxBusMutex().lock(-1);
}

void CFrFeatureAuxVVKBus::unlockAuxBusMutex() {
    auxBusMutex().unlock();
}

void CFrFeatureAuxVVKBus::update() {
    ++mUpdates;
}

void CFrFeatureAuxVVKBus::setAuxBus(unsigned short videoSource, unsigned short keySource,
                                    unsigned short, unsigned short, bool) {
    if (isSource(videoSource) && mFront.getVal() != videoSource) {
        mFront = videoSource;
        mDirty = true;
    }
    if (mKeySource.exchange(keySource) != keySource)
        mDirty = true;
}

// ---- panel sets

short CFrFeatureAuxVVKBus::setAbs(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (pid != kPIDBusSourceFront && pid != kPIDBusSourceBack)
        return kCPLSetUnsupported;
    if (!isSource(set.getVal(static_cast<unsigned short>(0))))
        return kCPLSetConstrained;
    if (!set.isFieldAccurate()) {
        CAgent* agent = getSysAgentPtr();
        return agent && agent->addToCplQueue(set) ? kCPLSetSuccess : kCPLSetUnsupported;
    }
    const short result = setAbsNoSourceChangeDelay(set);
    update();
    return result;
}

short CFrFeatureAuxVVKBus::setRel(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (pid != kPIDBusSourceFront && pid != kPIDBusSourceBack)
        return kCPLSetUnsupported;
    // A step waits for its field like an absolute set, and is taken from
    // the source the bus has then: two steps in one field add up.
    if (!set.isFieldAccurate()) {
        CAgent* agent = getSysAgentPtr();
        return agent && agent->addToCplQueue(set) ? kCPLSetSuccess : kCPLSetUnsupported;
    }
    const bool front = pid == kPIDBusSourceFront;
    const int target =
        (front ? mFront.getVal() : mBack.getVal()) + set.getVal(static_cast<short>(0));
    if (target < kFirstSource || target > kLastSource)
        return kCPLSetConstrained;
    CPISetData abs(set);
    abs.setFlags(kCpl2Absolute);
    abs.setVal(static_cast<unsigned short>(target));
    return setAbs(abs);
}

short CFrFeatureAuxVVKBus::setAbsNoSourceChangeDelay(CPISetData& set) {
    const bool front = set.getPID() == kPIDBusSourceFront;
    const unsigned short source = set.getVal(static_cast<unsigned short>(0));
    if (!isSource(source))
        return kCPLSetConstrained;
    CLinkWalk walk(this);
    return changeSide(front, source, walk, 0);
}

short CFrFeatureAuxVVKBus::changeSide(bool front, unsigned short source, CLinkWalk& walk,
                                      int depth) {
    CRegParamSourceID& side = front ? mFront : mBack;
    if (side.getVal() != source) {
        side = source;
        mDirty = true;
    }
    if (isInhibitingAllBusLinks())
        return kCPLSetSuccess;
    const unsigned short transType = getAuxBusTransType();
    forEachSlave(walk, depth, [&](CLinkableBus& slave) {
        slave.setEMemSourceSelection(false);
        slave.setAuxBusTransType(transType);
        if (front)
            slave.followFront(source, walk, depth + 1);
        else
            slave.followBack(source, walk, depth + 1);
    });
    return kCPLSetSuccess;
}

short CFrFeatureAuxVVKBus::remAuxDeviceSetSource(unsigned short source, bool fill, int,
                                                 bool routerControl) {
    if (!routerControl || !isSource(source))
        return kCPLSetConstrained;
    lockAuxBusMutex();
    short result = kCPLSetSuccess;
    if (fill) {
        CLinkWalk walk(this);
        result = changeSide(true, source, walk, 0);
    } else if (mKeySource.exchange(source) != source) {
        mDirty = true;
    }
    unlockAuxBusMutex();
    update();
    return result;
}

// ---- following a master

void CFrFeatureAuxVVKBus::follow(unsigned short masterSource, bool front, CLinkWalk& walk,
                                 int depth) {
    const unsigned short linked = getLinkedSourceId(masterSource);
    const bool emem = front ? isEMemSetSourceFrontSelection() : isEMemSetSourceBackSelection();
    // An aux bus needs no acquired M/E to follow.
    CAgent* agent = getSysAgentPtr();
    const bool held = agent && agent->isHoldInputsActive(getFeatureSuiteID());
    if (isLinkEnabled() && getSubstitutionTable() != CBusLinkingIF::kNoTable && linked != 0 &&
        !emem && !(held && isBusHoldInhibitingAllBusLinks()))
        changeSide(front, linked, walk, depth);
    if (front)
        setEMemSourceFrontSelection(false);
    else
        setEMemSourceBackSelection(false);
}

void CFrFeatureAuxVVKBus::followFront(unsigned short masterSource, CLinkWalk& walk, int depth) {
    follow(masterSource, true, walk, depth);
}

void CFrFeatureAuxVVKBus::followBack(unsigned short masterSource, CLinkWalk& walk, int depth) {
    follow(masterSource, false, walk, depth);
}

// ---- messages and files

eIOCReturnType CFrFeatureAuxVVKBus::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        bool ready = false;
        msg.getParamVal1(ready);
        mIOCReady = ready;
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

void CFrFeatureAuxVVKBus::doSave(XMLNode& node) {
    SimpleXML<unsigned short> video(node, mFront.getVal(), kVideoSourceTag);
    node << video;
    SimpleXML<unsigned short> key(node, mKeySource.load(), kKeySourceTag);
    node << key;
}

void CFrFeatureAuxVVKBus::doLoad(XMLNode& node) {
    if (node.isEmpty())
        return;
    SimpleXML<unsigned short> video(node, mFront.getVal(), kVideoSourceTag);
    node >> video;
    SimpleXML<unsigned short> key(node, mKeySource.load(), kKeySourceTag);
    node >> key;
    if (isSource(video.mValue))
        mFront = video.mValue;
    else
        reportLine(kReportWarning, "Aux bus %u: video source %u in the file ignored\n",
                   static_cast<unsigned>(mAux), static_cast<unsigned>(video.mValue));
    mKeySource = key.mValue;
}

XMLNode& operator<<(XMLNode& node, CFrFeatureAuxVVKBus& bus) {
    return node << static_cast<CFileOpsSaveLoadXmlIF&>(bus);
}

XMLNode& operator>>(XMLNode& node, CFrFeatureAuxVVKBus& bus) {
    return node >> static_cast<CFileOpsSaveLoadXmlIF&>(bus);
}
