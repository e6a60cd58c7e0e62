#include "core/Agent.h"
#include "ids/SuiteID.h"

#include "core/FeatureBase.h"
#include "core/FrameMsg.h"
#include "core/FrameServicesIF.h"
#include "core/ServiceRegistry.h"
#include "panellink/CPISetData.h"

CAgent* CAgent::mThis = nullptr;
CSysContainer* CAgent::mpSysContainer = nullptr;

namespace {
const unsigned short kFirstImageStoreSource = 308;
const unsigned short kLastImageStoreSource = 327;
const int kImageStoreMachineControl = 5;

CtrlSurfaceIndex surface0() {
    return kSurfaceA;
}

std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

bool CAgent::createInstance(CFrameServicesIF* mgr) {
    std::lock_guard<std::mutex> lk(instanceLock());
    if (mThis != nullptr) {
        if (mThis->mpResourceMgr != nullptr)
            return false;
        mThis->mpResourceMgr = mgr;
    } else {
        mThis = new CAgent(mgr);
    }
    CFeatureBase::mpSysAgent = mThis;
    return true;
}

CAgent* CAgent::getInstance() {
    std::lock_guard<std::mutex> lk(instanceLock());
    if (mThis == nullptr)
        mThis = new CAgent(nullptr);
    return mThis;
}

CAgent::CAgent(CFrameServicesIF* mgr) : mpResourceMgr(mgr) {}

CAgent::~CAgent() {
    std::lock_guard<std::mutex> lk(instanceLock());
    if (mThis == this) {
        mThis = nullptr;
        if (CFeatureBase::mpSysAgent == this)
            CFeatureBase::mpSysAgent = nullptr;
    }
}

// Internal messages

int CAgent::deliver(CFrameMsg& msg) const {
    return deliver(kSystemSuite, msg, surface0());
}

int CAgent::deliver(CFrameMsg& msg) {
    return deliver(kSystemSuite, msg, surface0());
}

int CAgent::deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface) const {
    return mpResourceMgr ? mpResourceMgr->deliver(suite, msg, surface) : kIOCTargetNotResolved;
}

int CAgent::deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface) {
    return static_cast<const CAgent*>(this)->deliver(suite, msg, surface);
}

SuiteIDType CAgent::getSuiteID() const {
    return kSystemSuite;
}

SuiteIDType CAgent::getSuiteID(short cpid) const {
    return mpResourceMgr ? mpResourceMgr->getSuiteID(cpid) : static_cast<SuiteIDType>(CFrameServicesIF::kSuiteUnmapped);
}

CFrFeatureMasterEMem* CAgent::hcGetMasterEMem(SuiteIDType suite) const {
    return mpResourceMgr ? mpResourceMgr->hcGetMasterEMem(suite) : nullptr;
}

CFrFeatureMasterEMem* CAgent::getMasterEMem() const {
    return hcGetMasterEMem(kSuite1);
}

// Control points

eAccessMapID CAgent::getSurfaceMapID(short cpid) const {
    // No surface (the map's first value) without the frame.
    return mpResourceMgr ? mpResourceMgr->getSurfaceMapID(cpid) : static_cast<eAccessMapID>(0);
}

CtrlSurfaceIndex CAgent::getSurfaceMapIDIndex(short cpid) const {
    return mpResourceMgr ? mpResourceMgr->getSurfaceMapIDIndex(cpid) : surface0();
}

short CAgent::getLocalConnectionCPID(eAccessMapID id) const {
    return mpResourceMgr ? mpResourceMgr->getLocalConnectionCPID(id) : -1;
}

short CAgent::getLocalConnectionCPID(SuiteIDType suite) const {
    return mpResourceMgr ? mpResourceMgr->getLocalConnectionCPID(suite) : -1;
}

bool CAgent::isEICLoggedOn(short cpid) const {
    return mpResourceMgr && mpResourceMgr->isEICLoggedOn(cpid);
}

CCPIDMgrIF* CAgent::getCPIDMgrIF() const {
    return mpResourceMgr ? mpResourceMgr->getCPIDMgrIF() : nullptr;
}

CSuiteProfile* CAgent::getSuiteProfile(SuiteIDType suite) const {
    return mpResourceMgr ? mpResourceMgr->hcGetSuiteProfile(suite) : nullptr;
}

bool CAgent::isHoldInputsActive(SuiteIDType suite) const {
    return mpResourceMgr && mpResourceMgr->isHoldInputsActive(suite);
}

// Frame messages to other features

void CAgent::setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) const {
    if (mpResourceMgr)
        mpResourceMgr->setSourceOnAir(source, onAir, suite);
}

bool CAgent::isSetDelegActive(CDeviceID& sender, SuiteIDType suite,
                              CtrlSurfaceIndex surface) const {
    return mpResourceMgr && mpResourceMgr->isSetDelegActive(sender, suite, surface);
}

void CAgent::notifyMachineControlOfNewSourceSelection(unsigned short source, CDeviceID& sender,
                                                      SuiteIDType suite,
                                                      CtrlSurfaceIndex surface) const {
    if (mpResourceMgr == nullptr)
        return;
    int type = 0;
    if (source >= kFirstImageStoreSource && source <= kLastImageStoreSource)
        type = kImageStoreMachineControl;
    // Other sources have no machine control configured yet.
    if (type != 0)
        mpResourceMgr->notifyMachineControlOfNewSourceSelection(type, source, sender, suite,
                                                                surface);
}

int CAgent::deliverToSysConfig(CFrameMsg& msg) const {
    return mpResourceMgr ? mpResourceMgr->deliverToSysConfig(msg) : kIOCTargetNotResolved;
}

// Panel-style requests

int CAgent::setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) const {
    return mpResourceMgr ? mpResourceMgr->setParamValue(data, suite, surface)
                         : kIOCParamPIDNotInFeature;
}

int CAgent::setParamValue(CPISetData& data) const {
    return setParamValue(data, getSuiteID(), surface0());
}

int CAgent::getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) const {
    return mpResourceMgr ? mpResourceMgr->getParamValue(data, suite, surface) : -1;
}

int CAgent::setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface) const {
    return mpResourceMgr ? mpResourceMgr->setList(list, suite, surface) : -1;
}

int CAgent::sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface) const {
    return mpResourceMgr ? mpResourceMgr->sendEvent(event, suite, surface) : 0;
}

void CAgent::registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                              CtrlSurfaceIndex surface) const {
    if (mpResourceMgr)
        mpResourceMgr->registerParamRef(did, param, owner, suite, surface);
}

void CAgent::registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                               CtrlSurfaceIndex surface) const {
    if (mpResourceMgr)
        mpResourceMgr->registerAppObjRef(did, param, owner, suite, surface);
}

// Machine-control bus messages

void CAgent::delegateMcCtrlBus(unsigned long bus, CDeviceID& sender, SuiteIDType suite,
                               CtrlSurfaceIndex surface) const {
    CFrameMsg msg;
    msg.setOpAction(0);
    msg.setSenderDID(sender);
    msg.setTargetDID(CDeviceID(0ul));
    msg.setParamVal1(bus);
    deliver(suite, msg, surface);
}

unsigned long CAgent::getMcCtrlBusID(CDeviceID& sender, SuiteIDType suite,
                                     CtrlSurfaceIndex surface) const {
    CFrameMsg msg;
    msg.setOpAction(1);
    msg.setSenderDID(sender);
    msg.setTargetDID(CDeviceID(0ul));
    unsigned long bus = 0;
    if (deliver(suite, msg, surface) == kIOCSuccess && msg.isOperationSuccess())
        msg.getParamVal1(bus);
    return bus;
}

bool CAgent::isMcCtrlBus(const unsigned long& bus, CDeviceID& sender, SuiteIDType suite,
                         CtrlSurfaceIndex surface) const {
    CFrameMsg msg;
    msg.setOpAction(2);
    msg.setSenderDID(sender);
    msg.setTargetDID(CDeviceID(static_cast<eCtrlSurface>(0)));
    msg.setParamVal1(bus);
    bool answer = false;
    if (deliver(suite, msg, surface) == kIOCSuccess && msg.isOperationSuccess())
        msg.getParamVal1(answer);
    return answer;
}

// Logical M/E numbering

eLogicalMEId CAgent::getNextLogicalMEId(eLogicalMEId id) {
    int next;
    switch (static_cast<int>(id)) {
        case 0:
        case 1:
        case 2:
        case 3:
            next = static_cast<int>(id) + 1;
            break;
        case 4:
            next = 10;
            break;
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            next = static_cast<int>(id) + 1;
            break;
        default:
            next = -1;
            break;
    }
    return static_cast<eLogicalMEId>(next);
}

eLogicalMEId CAgent::index_to_LogicalMEId(int index) {
    if (index >= 0 && index <= 4)
        return static_cast<eLogicalMEId>(index);
    return static_cast<eLogicalMEId>(index == 5 ? 10 : 0);
}

int CAgent::logicalMEId_to_Index(eLogicalMEId id) {
    int i = static_cast<int>(id);
    if (i >= 0 && i <= 4)
        return i;
    // An unknown M/E must not aim at the first one.
    return i == 10 ? 5 : kNoMEIndex;
}

// Start-up and frame queries

void CAgent::startConnectionMonitors() const {
    if (mpResourceMgr)
        mpResourceMgr->startConnectionMonitors();
}

bool CAgent::featureTests(CMenuCallbacks* console, SuiteIDType suite) const {
    return mpResourceMgr && mpResourceMgr->featureTests(console, suite);
}

bool CAgent::productTestSetup(CMenuCallbacks* console) const {
    return mpResourceMgr && mpResourceMgr->productTestSetup(console);
}

void CAgent::recordStartUpDebugEvent(eStartupEventIds event, int instance) const {
    if (mpResourceMgr)
        mpResourceMgr->recordStartUpDebugEvent(event, instance);
}

void CAgent::showCplMsgTiming() const {
    if (mpResourceMgr)
        mpResourceMgr->showCplMsgTiming(static_cast<int>(getSuiteID()));
}

bool CAgent::isIOCReady() const {
    return mpResourceMgr && mpResourceMgr->isIOCReady();
}

bool CAgent::isPrintRegistry() const {
    return mpResourceMgr && mpResourceMgr->isPrintRegistry();
}

bool CAgent::isBootLoadDone() const {
    return mpResourceMgr && mpResourceMgr->isBootLoadDone();
}

bool CAgent::isNVLoadOfEMemsDone() const {
    return mpResourceMgr && mpResourceMgr->isNVLoadOfEMemsDone();
}

bool CAgent::isDoneDrainingNV() const {
    return mpResourceMgr && mpResourceMgr->isDoneDrainingNV();
}

CSuiteContainer* CAgent::getSuiteContainer(SuiteIDType suite) const {
    // Any suite other than the second asks the first one's.
    if (mpResourceMgr == nullptr)
        return nullptr;
    return CServiceRegistry::instance().find<CSuiteContainer>(suite == kSuite2 ? kSuite2
                                                                               : kSuite1);
}

CSystemConfig* CAgent::getSysConfigPtr() const {
    return mpSysContainer ? CServiceRegistry::instance().find<CSystemConfig>() : nullptr;
}

// Status messages

void CAgent::setStatusMessage(SuiteIDType suite, std::string text, short seconds,
                              eMessagePriority priority) const {
    if (mpResourceMgr) {
        // The resource manager marks priorities 1 and 2 in the text.
        mpResourceMgr->setStatusMessage(suite, text, static_cast<long long>(seconds), priority);
    } else if (priority == kMessagePriority1) {
        text = "!" + text;
    } else if (priority == kMessagePriority2) {
        text = "*" + text;
    }
    std::lock_guard<std::mutex> lk(mLock);
    mLast.suite = suite;
    mLast.text = text;
    mLast.seconds = seconds;
    mLast.priority = priority;
    ++mLast.count;
}

void CAgent::setStatusMessage(short cpid, SuiteIDType suite, std::string text,
                              long long seconds) const {
    if (mpResourceMgr)
        mpResourceMgr->setStatusMessage(cpid, suite, text, seconds);
}

void CAgent::setStatusMessage(SuiteIDType suite, std::string text) const {
    if (mpResourceMgr)
        mpResourceMgr->setStatusMessage(suite, text);
}

void CAgent::checkSuiteStateStatusMessageQueue(SuiteIDType suite) const {
    if (mpResourceMgr)
        mpResourceMgr->checkSuiteStateStatusMessageQueue(suite);
}

CAgent::StatusMessage CAgent::getLastStatusMessage() const {
    std::lock_guard<std::mutex> lk(mLock);
    return mLast;
}

// CSuiteAgent

CSuiteAgent::CSuiteAgent(CFrameServicesIF* mgr, SuiteIDType suite) : CAgent(mgr), mSuite(suite) {}

CSuiteAgent::~CSuiteAgent() {}

CFrFeatureMasterEMem* CSuiteAgent::getMasterEMem() const {
    return hcGetMasterEMem(mSuite);
}

int CSuiteAgent::deliver(CFrameMsg& msg) const {
    return CAgent::deliver(mSuite, msg, surface0());
}

int CSuiteAgent::deliver(CFrameMsg& msg) {
    return CAgent::deliver(mSuite, msg, surface0());
}

int CSuiteAgent::deliver(SuiteIDType suite, CFrameMsg& msg) const {
    return CAgent::deliver(suite, msg, surface0());
}

int CSuiteAgent::deliver(SuiteIDType suite, CFrameMsg& msg) {
    return CAgent::deliver(suite, msg, surface0());
}

void CAgent::forwardNotificationTEReleased(SuiteIDType suite, eLogicalMEId me,
                                           KeyerIDType keyer) const {
    if (auto* listener = CServiceRegistry::instance().find<CTEReleaseListenerIF>(suite))
        listener->notifyTEReleased(suite, me, keyer);
}

void CAgent::forwardNotificationTEReleased(SuiteIDType suite, eLogicalMEId me,
                                           BkgdIDType bkgd) const {
    if (auto* listener = CServiceRegistry::instance().find<CTEReleaseListenerIF>(suite))
        listener->notifyTEReleased(suite, me, bkgd);
}

void CAgent::updateDPMListItem(int channel, bool installed, bool inUse) const {
    if (auto* list = CServiceRegistry::instance().find<CDPMListIF>())
        list->updateDPMListItem(channel, installed, inUse);
}

bool CAgent::addToCplQueue(const CPISetData& data) const {
    return mpResourceMgr != nullptr &&
           mpResourceMgr->addToCplQueue(data, getSuiteID(data.getControlPointID()));
}

bool CAgent::isSourceChangeOKNow(CDeviceID& did) const {
    return mpResourceMgr == nullptr || mpResourceMgr->isSourceChangeOKNow(did);
}

void CAgent::setDveType(int device, int type) const {
    if (mpResourceMgr)
        mpResourceMgr->setDveType(device, type);
}

void CAgent::restoreDefaultDVESourceMapping(int device) const {
    if (mpResourceMgr)
        mpResourceMgr->restoreDefaultDVESourceMapping(device);
}

void CAgent::setTEChannelStatus(int channel, int status) const {
    if (mpResourceMgr)
        mpResourceMgr->setTEChannelStatus(channel, status);
}

bool CAgent::isAuxADve(unsigned short aux, short& device, short& channel) const {
    return aux <= 95 && mpResourceMgr && mpResourceMgr->isAuxADve(aux, device, channel);
}

bool CAgent::isDVEControllingAuxBus(short device) const {
    return mpResourceMgr && mpResourceMgr->isDVEControllingAuxBus(device);
}

bool CAgent::isDVEControlEnabled(short device) const {
    return mpResourceMgr && mpResourceMgr->isDVEControlEnabled(device);
}

void CAgent::queueGPIInCmds(unsigned long long inputs) const {
    if (auto* listener = CServiceRegistry::instance().find<CGPIInputListenerIF>())
        listener->queueGPIInCmds(inputs);
}
