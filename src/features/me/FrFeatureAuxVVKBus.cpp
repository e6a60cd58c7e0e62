#include "features/me/FrFeatureAuxVVKBus.h"

#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "runtime/SynchronizationObject.h"

namespace {

constexpr const char* kVideoSourceTag = "VideoSource";
constexpr const char* kKeySourceTag = "KeySource";
// Black until a source is chosen.
constexpr unsigned short kDefaultSource = 740;

CSyncMutex& auxBusMutex() {
    // Never destroyed: the field task may take it while statics go.
    static CSyncMutex* const sMutex = new CSyncMutex(false, "AuxBusMutex");
    return *sMutex;
}

}  // namespace

CFrFeatureAuxVVKBus::CFrFeatureAuxVVKBus(CDeviceID did, ObjMap*, SuiteIDType suite, bool)
    : CFeature(did, suite, kSection, "", kSurfaceA),
      mVideoSource(kDefaultSource),
      mKeySource(kDefaultSource),
      mUpdates(0),
      mDirty(false),
      mIOCReady(false) {
    mClassName = "CFrFeatureAuxVVKBus";
}

CFrFeatureAuxVVKBus::~CFrFeatureAuxVVKBus() = default;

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
    if (mVideoSource.exchange(videoSource) != videoSource)
        mDirty = true;
    if (mKeySource.exchange(keySource) != keySource)
        mDirty = true;
}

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
    SimpleXML<unsigned short> video(node, mVideoSource.load(), kVideoSourceTag);
    node << video;
    SimpleXML<unsigned short> key(node, mKeySource.load(), kKeySourceTag);
    node << key;
}

void CFrFeatureAuxVVKBus::doLoad(XMLNode& node) {
    if (node.isEmpty())
        return;
    SimpleXML<unsigned short> video(node, mVideoSource.load(), kVideoSourceTag);
    node >> video;
    SimpleXML<unsigned short> key(node, mKeySource.load(), kKeySourceTag);
    node >> key;
    mVideoSource = video.mValue;
    mKeySource = key.mValue;
}

XMLNode& operator<<(XMLNode& node, CFrFeatureAuxVVKBus& bus) {
    return node << static_cast<CFileOpsSaveLoadXmlIF&>(bus);
}

XMLNode& operator>>(XMLNode& node, CFrFeatureAuxVVKBus& bus) {
    return node >> static_cast<CFileOpsSaveLoadXmlIF&>(bus);
}
