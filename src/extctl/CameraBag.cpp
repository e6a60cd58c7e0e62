#include "extctl/CameraBag.h"

#include <cstdlib>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "extctl/CameraComm.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

std::atomic<CCameraBag*> CCameraBag::mpInstance{nullptr};

namespace {

constexpr const char* kSuiteListName = "CameraSuiteID";
constexpr const char* kSuiteItemName = "Cam";
constexpr int kListActionModify = 2;
constexpr short kListEditStatusSeconds = 15;

// A camera's suite in the saved list: the two suites or unassigned.
bool isSavedSuite(long suite) {
    return suite == kSuite1 || suite == kSuite2 || suite == CCameraBag::kUnassigned;
}

}  // namespace

CCameraBag::CCameraBag(CDeviceID did, ObjMap* map, unsigned short port)
    : CFeature(did, "CameraBag", "1"),
      mpMap(map),
      mpList(std::make_unique<CParamList>(kLIDCameraSource, 1, did)),
      mConnectRequested(false) {
    mClassName = "CCameraBag";
    registerListItemPrototype<CListItemCameraSource>();
    for (int n = 0; n < kNumSlots; ++n) {
        mpRecords[n] = nullptr;
        mSuite[n] = kSuite1;
    }
    mpComm = std::make_unique<CCameraComm>(did, map, *this, port);
    if (mpMap) {
        mpMap->registerList(mpList.get(), this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
    CCameraBag* none = nullptr;
    mpInstance.compare_exchange_strong(none, this);
}

CCameraBag::~CCameraBag() {
    CCameraBag* self = this;
    mpInstance.compare_exchange_strong(self, nullptr);
    if (CSystemConfig* config = mpConfig.exchange(nullptr))
        if (config->getCameraDirectory() == this)
            config->setCameraDirectory(nullptr);
    // The receive task talks to the records: it stops first.
    mpComm.reset();
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterList(mpList.get());
    }
}

void CCameraBag::startConnectionToGateway() {
    mConnectRequested = true;
    mpComm->ConnectToGateway();
}

void CCameraBag::updateZamcomGatewayAddress(unsigned long address) {
    mpComm->setZamcomGatewayAddress(address);
}

void CCameraBag::updateZamcomEnable(bool on) {
    mpComm->setZamcomEnable(on);
}

void CCameraBag::followGatewaySettings(CSystemConfig& config) {
    mpConfig = &config;
    mAddressNotice = config.zamcomAddressNotice().subscribe(
        [this](unsigned long address) { updateZamcomGatewayAddress(address); });
    mEnableNotice =
        config.zamcomEnableNotice().subscribe([this](bool on) { updateZamcomEnable(on); });
}

// ---- suites

void CCameraBag::acquireCameras(SuiteIDType suite) {
    for (int camera = 1; camera < kNumSlots; ++camera)
        if (mSuite[camera].load() == kUnassigned)
            setSuiteID(camera, suite);
}

void CCameraBag::releaseCameras(SuiteIDType suite) {
    for (int camera = 1; camera < kNumSlots; ++camera)
        if (mSuite[camera].load() == suite)
            setSuiteID(camera, kUnassigned);
}

void CCameraBag::setSuiteID(int camera, SuiteIDType suite) {
    if (!isCamera(camera))
        return;
    if (mSuite[camera].exchange(suite) != suite)
        mNVDirty = true;
    changeRecord(camera, [suite](CListItemCameraSource& r) { r.setSuiteID(suite); });
}

SuiteIDType CCameraBag::getSuiteID(int camera) const {
    return isCamera(camera) ? mSuite[camera].load() : kUnassigned;
}

void CCameraBag::setSuiteIDtoDefault() {
    for (int camera = 0; camera < kNumSlots; ++camera)
        setSuiteID(camera, kSuite1);
}

// ---- tally and scene files

void CCameraBag::tallyCameraRed(unsigned short camera, bool on) {
    if (hasRecord(camera))
        mpComm->sendCamTally(camera, kZamcomRedTally, on);
}

void CCameraBag::tallyCameraYellow(unsigned short camera, bool on) {
    if (hasRecord(camera))
        mpComm->sendCamTally(camera, kZamcomYellowTally, on);
}

void CCameraBag::tallyCameraGreen(unsigned short camera, bool on) {
    if (hasRecord(camera))
        mpComm->sendCamTally(camera, kZamcomGreenTally, on);
}

void CCameraBag::tallyCamera(unsigned short camera, bool red, bool yellow, bool green) {
    tallyCameraRed(camera, red);
    tallyCameraYellow(camera, yellow);
    tallyCameraGreen(camera, green);
}

int CCameraBag::getSceneFile(int camera) const {
    CListItemCameraSource* r = record(camera);
    if (r == nullptr)
        return 0;
    CParamListLock lock(*mpList);
    return static_cast<int>(r->getSceneFile());
}

void CCameraBag::sendCameraSceneFile(int camera, SuiteIDType suite, int file) {
    if (!hasRecord(camera) || getSuiteID(camera) != suite || getSceneFile(camera) == file)
        return;
    mpComm->sendCamData(camera, kZamcomSceneFileRecall, file);
}

// ---- records

std::string CCameraBag::getCameraName(unsigned short camera) const {
    CListItemCameraSource* r = record(camera);
    if (r == nullptr)
        return std::string();
    CParamListLock lock(*mpList);
    return r->getCameraName();
}

bool CCameraBag::getIsConnected(unsigned short camera) const {
    CListItemCameraSource* r = record(camera);
    if (r == nullptr)
        return false;
    CParamListLock lock(*mpList);
    return r->isConnected();
}

void CCameraBag::insertCameraInList(int camera) {
    if (!isCamera(camera))
        return;
    CListItemCameraSource fresh;
    fresh.setCameraNumber(static_cast<unsigned short>(camera));
    fresh.setName("Cam" + std::to_string(camera));
    fresh.setSuiteID(mSuite[camera].load());
    CParamListLock lock(*mpList);
    unsigned long before = 0;
    for (CListItem* item = mpList->getFirst(); item; item = mpList->getNext(item)) {
        const unsigned short number = static_cast<CListItemCameraSource*>(item)->getCameraNumber();
        if (number == camera)
            return;
        if (number > camera) {
            before = item->getItemID();
            break;
        }
    }
    mpRecords[camera] = static_cast<CListItemCameraSource*>(mpList->insert(before, &fresh));
}

template <class F>
void CCameraBag::changeRecord(int camera, F change) {
    CListItemCameraSource* r = record(camera);
    if (r == nullptr)
        return;
    CParamListLock lock(*mpList);
    change(*r);
    mpList->listHasChanged();
}

void CCameraBag::setCameraName(int camera, const std::string& name) {
    changeRecord(camera, [&](CListItemCameraSource& r) { r.setName(name); });
}
void CCameraBag::setHeadType(int camera, const std::string& text) {
    changeRecord(camera, [&](CListItemCameraSource& r) { r.setHeadType(text); });
}
void CCameraBag::setAspectRatio(int camera, int value) {
    changeRecord(camera, [=](CListItemCameraSource& r) {
        r.setAspectRatio(static_cast<unsigned short>(value));
    });
}
void CCameraBag::setVideoMode(int camera, int value) {
    changeRecord(camera, [=](CListItemCameraSource& r) {
        r.setVideoMode(static_cast<eCameraVideoMode>(value));
    });
}
void CCameraBag::setIsConnected(int camera, bool on) {
    if (!hasRecord(camera))
        return;
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setIsConnected(on); });
    if (CSystemConfig* config = mpConfig.load())
        config->updateCameraStatus(static_cast<unsigned short>(camera), on);
}
void CCameraBag::setColorBarsOn(int camera, bool on) {
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setColorBarsOn(on); });
}
void CCameraBag::setAutoIrisOn(int camera, bool on) {
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setAutoIrisOn(on); });
}
void CCameraBag::setAutoBlackOn(int camera, bool on) {
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setAutoBlackOn(on); });
}
void CCameraBag::setNDfilter(int camera, int value) {
    changeRecord(camera, [=](CListItemCameraSource& r) {
        r.setNDfilter(static_cast<eCameraNDFilter>(value));
    });
}
void CCameraBag::setSceneFile(int camera, int value) {
    changeRecord(camera, [=](CListItemCameraSource& r) {
        r.setSceneFile(static_cast<eCameraSceneFileRecall>(value));
    });
}
void CCameraBag::setTallyRed(int camera, bool on) {
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setTallyRed(on); });
}
void CCameraBag::setTallyYellow(int camera, bool on) {
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setTallyYellow(on); });
}
void CCameraBag::setTallyGreen(int camera, bool on) {
    changeRecord(camera, [=](CListItemCameraSource& r) { r.setTallyGreen(on); });
}

// ---- panel edits

bool CCameraBag::isOwnList(const CParamListBase* list) const {
    return list == mpList.get();
}

bool CCameraBag::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list != mpList.get() || msg.getAction() != kListActionModify)
        return true;
    CListItem* handle = msg.getItemHandle();
    if (handle == nullptr || handle->getListIDType() != kLIDCameraSource)
        return true;
    CListItemCameraSource edited;
    edited = handle;
    const int camera = edited.getCameraNumber();
    CListItemCameraSource* r = record(camera);
    if (r == nullptr)
        return true;
    CAgent* agent = getSysAgentPtr(kSystemSuite);
    const SuiteIDType requesting =
        agent ? agent->getSuiteID(msg.getControlPointID()) : static_cast<SuiteIDType>(kSuite1);
    const SuiteIDType owner = getSuiteID(camera);
    if (owner == kUnassigned) {
        setSuiteID(camera, edited.getSuiteID());
        return true;
    }
    if (owner != requesting) {
        const std::string text =
            "Camera NOT in suite " + std::to_string(static_cast<int>(requesting) + 1) + "!";
        if (agent)
            agent->setStatusMessage(kBothSuites, text, kListEditStatusSeconds, kMessagePriority1);
        reportLine(kReportInformation, "%s\n", text.c_str());
        return true;
    }
    CListItemCameraSource stored;
    {
        CParamListLock lock(*mpList);
        stored = r;
    }
    if (edited.getSuiteID() != stored.getSuiteID())
        setSuiteID(camera, edited.getSuiteID());
    if (edited.getColorBarsOn() != stored.getColorBarsOn())
        mpComm->sendCamData(camera, kZamcomColourBars, edited.getColorBarsOn());
    if (edited.getAutoIrisOn() != stored.getAutoIrisOn())
        mpComm->sendCamData(camera, kZamcomAutoIris, edited.getAutoIrisOn());
    if (edited.getAutoBlackOn() != stored.getAutoBlackOn())
        mpComm->sendCamData(camera, kZamcomAutoBlackChange, edited.getAutoBlackOn());
    if (edited.getNDfilter() != stored.getNDfilter())
        mpComm->sendCamData(camera, kZamcomNDFilter, static_cast<int>(edited.getNDfilter()));
    if (edited.getSceneFile() != stored.getSceneFile())
        mpComm->sendCamData(camera, kZamcomSceneFileRecall,
                            static_cast<int>(edited.getSceneFile()));
    mpComm->sendCamTally(camera, kZamcomRedTally, edited.getTallyRed());
    mpComm->sendCamTally(camera, kZamcomYellowTally, edited.getTallyYellow());
    mpComm->sendCamTally(camera, kZamcomGreenTally, edited.getTallyGreen());
    return true;
}

// ---- files

eIOCReturnType CCameraBag::processMsg(CFrameMsg& msg) {
    XMLNode* node = msg.getXmlNode();
    switch (static_cast<eIOCOpType>(msg.getOperationType())) {
        case kIOCOpTypeTestNVDirtyFlag:
            msg.setParamVal1(mNVDirty.exchange(false));
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            if (node)
                doSave(*node);
            msg.setOperationSuccess(node != nullptr);
            if (msg.getOperationType() == kIOCOpTypeNVSave)
                mNVDirty = false;
            return kIOCSuccess;
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            if (node)
                doLoad(*node);
            msg.setOperationSuccess(node != nullptr);
            if (msg.getOperationType() == kIOCOpTypeUserLoad)
                mNVDirty = true;
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

void CCameraBag::doSave(XMLNode& node) {
    ListObjectXML list(node, kSuiteListName, "1");
    node << list;
    if (list.getNode().isEmpty())
        return;
    for (int camera = 1; camera < kNumSlots; ++camera) {
        const SuiteIDType suite = mSuite[camera].load();
        if (suite == kSuite1)
            continue;
        SimpleListItemStringXML item(list.getNode(), kSuiteItemName, camera,
                                     std::to_string(static_cast<int>(suite)));
        list.getNode() << item;
    }
}

// Suites other than the two and unassigned are refused: a camera given to
// a suite that does not exist could never be released or acquired again.
void CCameraBag::doLoad(XMLNode& node) {
    setSuiteIDtoDefault();
    ListObjectXML list(node, kSuiteListName, "1");
    node >> list;
    if (list.getNode().isEmpty())
        return;
    for (int camera = 1; camera < kNumSlots; ++camera) {
        SimpleListItemStringXML item(list.getNode(), kSuiteItemName, camera, "");
        list.getNode() >> item;
        if (item.mValue.empty())
            continue;
        char* end = nullptr;
        const long suite = std::strtol(item.mValue.c_str(), &end, 10);
        if (end == item.mValue.c_str() || *end != '\0' || !isSavedSuite(suite)) {
            reportLine(kReportError, "ERROR: CCameraBag::doLoad() camera %d: suite %s refused\n",
                       camera, item.mValue.c_str());
            continue;
        }
        if (suite != kSuite1)
            setSuiteID(camera, static_cast<SuiteIDType>(suite));
    }
}
