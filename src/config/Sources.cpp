#include "config/Sources.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "config/SourceAliases.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

namespace {

// Custom actions other features send a source.
enum eSourceAction : short {
    kActionVideoKeyConfig = 0,
    kActionShaped = 1,
    kActionIsVideoKey = 2,
    kActionToDirect = 3,
    kActionNotInSuite = 4,
    kActionDisplayInfo = 5,
};

bool nameIsFixed(unsigned short xpt) {
    return xpt == 0 || xpt > srcnum::kLastExternalXpt;
}

}  // namespace

CSources::CSources(CDeviceID did, CSystemConfig& config, ObjMap* map, const char* name,
                   unsigned short xpt, CListItemEngSource* item, CParamList* list)
    : CFeature(did, "Source", ""),
      CXptBus(kBothSuites),
      mName(kPIDSourcesSourceName, nameIsFixed(xpt) ? kCPLReadOnly : kCPLWritable, name, ""),
      mShaped(kPIDSourcesShaped, kCPLWritable, false, ""),
      mOnAir(kPIDSourceOnAir, kCPLReadOnly, false, ""),
      mGang(kPIDGangSelectStatus, 1, 0, 65535, ""),
      mVideo(did, this, map, xpt, 0),
      mKey(did, this, map, xpt, 0),
      mInput(did, map, this),
      mAspect(kPIDVideoAspect, 0, 0, 2, ""),
      mSource(sourceNumberOf(did)),
      mDefaultName(name ? name : ""),
      mConfig(config),
      mpMap(map),
      mpItem(item),
      mpList(list) {
    mClassName = "CSources";
    if (mpMap) {
        for (CParam* p : {static_cast<CParam*>(&mName), static_cast<CParam*>(&mShaped),
                          static_cast<CParam*>(&mOnAir), static_cast<CParam*>(&mGang)})
            mpMap->registerAppObjRef(did, p, this);
        mpMap->registerParamRef(did, &mAspect, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
    mXptMark.alsoCount(CXptTables::changes());
    mVideo.getInputParam().setChangeMark(&mXptMark);
    mKey.getInputParam().setChangeMark(&mXptMark);
    mKey.setKeyTypeChangeMark(&mXptMark);
    mCutAnswerMark.alsoCount(&sCutAnswerChanges);
    mKey.setClipsChangeMark(&mCutAnswerMark);
    mInput.setTypeChangeMark(&mCutAnswerMark);
    mShaped.setChangeMark(&mCutAnswerMark);
    CXptTables::moved();
    updateListItem();
}

CSources::~CSources() {
    CXptTables::moved();
    if (mpMap) {
        for (PIDType pid : {kPIDSourcesSourceName, kPIDSourcesShaped, kPIDSourceOnAir,
                            kPIDGangSelectStatus, kPIDVideoAspect})
            mpMap->unregisterAppObjRef(pid, getDevice());
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    }
}

unsigned short CSources::sourceNumberOf(const CDeviceID& did) {
    CSourceID id(0);
    did.decode(id);
    return id.mValue;
}

std::string CSources::cutName(const std::string& name) {
    return name.substr(0, srcnum::kNameLength);
}

unsigned short CSources::fillCrosspoint(const CSystemConfig*) const {
    return mVideo.getSourceFill();
}

unsigned short CSources::cutCrosspoint(const CSystemConfig*) const {
    return mKey.getSourceCut();
}

void CSources::setSourceOnAir(bool on) {
    mOnAir = on;
    updateListItem();
}

void CSources::setEngSourceName(const char* name) {
    const std::string text = cutName(name ? name : "");
    if (text == getEngSourceName())
        return;
    mName = text;
    updateListItem();
}

void CSources::setEngSourceNameToCameraName() {
    mName = mInput.getCameraType().getCameraName();
}

void CSources::resetSourceName() {
    mName = mDefaultName;
}

void CSources::setShapedVideo(bool on) {
    mShaped = on;
    updateListItem();
}

void CSources::setVideoKeySourceConfig(unsigned short keyXpt, bool isVideoKey) {
    mKey.setSourceCut(keyXpt);
    mKey.setSourceKeyType(isVideoKey ? kSourceLum : kSourceNone);
    updateListItem();
}

bool CSources::getFixedLinValues(float& clipHi, float& clipLo) const {
    clipHi = mKey.getFixedLinearClipHi();
    clipLo = mKey.getFixedLinearClipLo();
    return true;
}

unsigned short CSources::toggleGangSelectStatus() {
    const unsigned short status = mGang.hcGetVal();
    if (status == 1 || status == 2)
        mGang = static_cast<unsigned short>(3 - status);
    return mGang.hcGetVal();
}

void CSources::resetSourceInputTypeToDirect() {
    mInput.getMachineControlType().resetSourceInputTypeToDirect();
    if (!mInput.isRouterType())
        mInput.setSourceType(kSrcInputDirect);
}

void CSources::clearRouterDefinition() {
    if (!mInput.isRouterType())
        return;
    mInput.getRouterType().releaseRouterSrcAcquistion(mSource);
    mInput.getRouterType().updateRouterSrcDefined(mSource, false);
}

void CSources::updateListItem() {
    if (mpItem == nullptr || mpList == nullptr)
        return;
    CListLock lock(*mpList);
    CListItemEngSource& item = *mpItem;
    const CMachineControlType& machine = mInput.getMachineControlType();
    const CRouterType& router = mInput.getRouterType();
    const CCameraType& camera = mInput.getCameraType();
    item.setEngSrcID(mSource);
    item.setIsConfigurable(mSource <= srcnum::kLastConfigurable);
    item.setEngSrcName(getEngSourceName());
    item.setKeyShaped(isShapedVideo());
    item.setSourceOnAir(isSourceOnAir());
    item.setVideoXpt(mVideo.getSourceFill());
    item.setVideoXptR(mVideo.getSourceFillR());
    item.setKeyXpt(mKey.getSourceCut());
    item.setKeyXptR(mKey.getSourceCutR());
    item.setKeyType(mKey.getKeyType());
    item.setKeyTiming(mKey.getKeyTiming());
    item.setClipHi(mKey.getFixedLinearClipHi());
    item.setClipLo(mKey.getFixedLinearClipLo());
    item.setSourceInputType(mInput.getSourceType());
    item.setDeviceType(machine.getMachineControlType());
    item.setSolvexID(machine.getSolvexID());
    item.setRouterDstName(router.getDestName());
    item.setExtDeviceConnected(router.getExtDevConnected());
    item.setCameraName(camera.getCameraName());
    item.setCameraStatus(camera.isCameraConnected());
    item.setCameraID(static_cast<eCameraID>(mInput.getCameraID()));
    item.itemHasChanged(false);
    mpList->listHasChanged();
    // The aliases showing this source take up its name at the next issue cycle.
    CSourceAliases::refreshList(mSource);
}

void CSources::modifyListItem(const CListItemEngSource& item, SuiteIDType suite) {
    // A name the source cannot take (no external crosspoint) stays.
    const std::string name = cutName(item.getEngSrcName());
    if (mName.getCPLWritability() == kCPLWritable && name != getEngSourceName())
        mName = name;
    mShaped = item.isKeyShaped();
    mVideo.setSourceFill(item.getVideoXpt());
    mVideo.setSourceFillR(item.getVideoXptR());
    mKey.setSourceCut(item.getKeyXpt());
    mKey.setSourceCutR(item.getKeyXptR());
    mKey.setSourceKeyType(item.getKeyType());
    mKey.setKeyTiming(item.getKeyTiming());
    mKey.setClipHi(item.getClipHi());
    mKey.setClipLo(item.getClipLo());

    CRouterType& router = mInput.getRouterType();
    const eSourceInput type = item.getSourceInputType();
    if (type != mInput.getSourceType() && type >= 0 && type <= kSrcInputLast) {
        const bool wasRouter = mInput.isRouterType();
        mInput.modifySourceType(type);
        if (wasRouter) {
            router.releaseRouterSrcAcquistion(mSource);
            router.updateRouterSrcDefined(mSource, false);
        }
    }
    CMachineControlType& machine = mInput.getMachineControlType();
    switch (mInput.getSourceType()) {
        case kSrcInputMachine: {
            const unsigned short before = machine.getSolvexID();
            const unsigned short id = item.getSolvexID();
            if (id != before) {
                // The pools hear of the release before the new machine.
                if (srcnum::isMachine(before))
                    machine.setSourceID(before, 0);
                machine.setSolvexID(id);
                if (srcnum::isMachine(id))
                    machine.setSourceID(id, mSource);
            }
            if (item.getDeviceType() != machine.getMachineControlType()) {
                machine.setMachineControlType(item.getDeviceType());
                if (item.getDeviceType() == kMachineControlNone &&
                    srcnum::isMachine(machine.getSolvexID()))
                    machine.setSourceID(machine.getSolvexID(), 0);
            }
            break;
        }
        case kSrcInputCamera:
            if (static_cast<unsigned short>(item.getCameraID()) != mInput.getCameraID())
                mInput.setCameraID(static_cast<unsigned short>(item.getCameraID()));
            break;
        case kSrcInputRouter:
            router.setDestName(item.getRouterDstName());
            router.updateRouterSrcDefined(mSource, true);
            router.acquireRouterSrc(mSource, suite);
            break;
        default:
            break;
    }
    updateListItem();
}

short CSources::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDSourcesSourceName:
            // Sources without an external crosspoint keep their name.
            if (mName.getCPLWritability() != kCPLWritable)
                return kCPLSetReadOnly;
            mName = cutName(msg.getVal(std::string()));
            updateListItem();
            return kCPLSetSuccess;
        case kPIDSourcesShaped:
        case kPIDSourceOnAir: {
            CParamBool& p = msg.getPID() == kPIDSourcesShaped ? mShaped : mOnAir;
            const short result = p.setAbs(msg);
            updateListItem();
            return result;
        }
        case kPIDGangSelectStatus:
            return mGang.setAbs(msg);
        default:
            reportLine(kReportError, "Programming Error: CSources::setAbs\n");
            return kCPLSetUnsupported;
    }
}

eIOCReturnType CSources::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    switch (msg.getOpAction()) {
        case kActionVideoKeyConfig: {
            unsigned short key = 0;
            bool on = false;
            msg.getParamVal1(key);
            msg.getParamVal2(on);
            setVideoKeySourceConfig(key, on);
            return kIOCSuccess;
        }
        case kActionShaped: {
            bool on = false;
            msg.getParamVal1(on);
            setShapedVideo(on);
            return kIOCSuccess;
        }
        case kActionIsVideoKey:
            msg.setParamVal1(isSourceVideoKey());
            return kIOCSuccess;
        case kActionToDirect:
            resetSourceInputTypeToDirect();
            return kIOCSuccess;
        case kActionNotInSuite:
            setGangSelectToNotInSuite();
            return kIOCSuccess;
        case kActionDisplayInfo:
            displayInfo();
            return kIOCSuccess;
        default:
            return kIOCOpTypeNotSupported;
    }
}

void CSources::doSave(XMLNode& node) {
    node << mName << mShaped << static_cast<CFileOpsSaveLoadXmlIF&>(mVideo)
         << static_cast<CFileOpsSaveLoadXmlIF&>(mKey);
    if (!srcnum::isFixed(mSource))
        node << static_cast<CFileOpsSaveLoadXmlIF&>(mInput);
    node << mAspect;
}

void CSources::doLoad(XMLNode& node) {
    node >> mName >> mShaped;
    if (mName.getCPLWritability() != kCPLWritable)
        resetSourceName();
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mVideo) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(mKey);
    if (!srcnum::isFixed(mSource)) {
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(mInput);
        mInput.getRouterType().updateRouterSrcDefined(mSource, mInput.isRouterType());
    }
    mConfig.setTallySrcToCam(mSource, mInput.getCameraID(), true);
    node >> mAspect;
    updateListItem();
}

namespace {

// Runs the change on the source when the agent has a system configuration;
// that configuration ignores numbers outside 1 to 405.
template <class F>
bool onSource(const CAgent& agent, unsigned short source, F change) {
    CSystemConfig* config = agent.getSysConfigPtr();
    if (config == nullptr)
        return false;
    if (srcnum::isSource(source))
        change(config->getSystemSource(source));
    return true;
}

}  // namespace

bool CSourcesIOCServices::setVideoKeySourceConfig(unsigned short source, unsigned short keyXpt,
                                                  bool isVideoKey) {
    return onSource(mAgent, source,
                    [&](CSources& s) { s.setVideoKeySourceConfig(keyXpt, isVideoKey); });
}

bool CSourcesIOCServices::setKeyToShaped(unsigned short source, bool shaped) {
    return onSource(mAgent, source, [&](CSources& s) { s.setShapedVideo(shaped); });
}

bool CSourcesIOCServices::setSourceToDirect(unsigned short source) {
    return onSource(mAgent, source, [](CSources& s) { s.resetSourceInputTypeToDirect(); });
}

bool CSourcesIOCServices::setNotInTheSuite(unsigned short source) {
    return onSource(mAgent, source, [](CSources& s) { s.setGangSelectToNotInSuite(); });
}

bool CSourcesIOCServices::isSourceVideoKey(unsigned short source, bool& isVideoKey) {
    if (CSystemConfig* config = mAgent.getSysConfigPtr())
        isVideoKey = config->getSystemSource(source).isSourceVideoKey();
    return true;
}

int CSourcesIOCServices::displaySrcInfo(unsigned short source) {
    CFrameMsg msg;
    msg.setTargetDID(CDeviceID(CSourceID(source)));
    msg.setTargetWBDIDexplicit(true);
    msg.setOpAction(kActionDisplayInfo);
    return mAgent.deliver(msg);
}
