#include "config/SystemConfig.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "config/FileSaveFlagIF.h"
#include "config/MappedOutput.h"
#include "config/SystemOptions.h"
#include "fileops/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace {

const char* const kSettingsSection = "SystemSettings";
const char* const kSettingsTag = "0";
const char* const kZamcomEnableTag = "ZamcomEnable";

// Whether the document being streamed is a file of that type (its root is
// named after the type).
bool isFileOfType(const XMLNode& root, eFileTypes type) {
    XMLNodeList list(root.getDoc());
    const std::string query = "self::" + gFileTypes.getFileDescription(type);
    return root.getNodeList(list, query.c_str()) && list.count() == 1;
}

}  // namespace

// ---- system options and mapped outputs: their changes mark the settings
class CSystemConfig::CSettingsSaveFlag : public CFileSaveFlagIF {
public:
    explicit CSettingsSaveFlag(std::atomic<bool>& changed) : mChanged(changed) {}
    void dataHasChanged() override { mChanged = true; }

private:
    std::atomic<bool>& mChanged;
};

CSystemConfig::CSystemConfig(CDeviceID did, ObjMap* map, CFileOpsFlags& flags)
    : CFeature(did, "SystemCfg", ""),
      mpMap(map),
      mFlags(flags),
      mpOptions(nullptr),
      mInitialised(false),
      mIOCReady(false),
      mZamcomEnable(false),
      mSettingsChanged(true),
      mNodesChanged(true),
      mSetDefUpdates{},
      mpMatchDef{} {
    mClassName = "CSystemConfig";
    // ---- system options and mapped outputs
    mpSettingsSaveFlag = new CSettingsSaveFlag(mSettingsChanged);
    mpOptions = new CSystemOptions(*mpSettingsSaveFlag, did, map, flags);
    mpOutputServices = new CMappedOutputFrameServices(mpSettingsSaveFlag);
    for (unsigned short n = 1; n <= kNumMappedOutputs; ++n) {
        CMappedOutput* output =
            CMappedOutput::getNewMappedOutput(CDeviceID(CCfgOutputMapID(n)), map, n);
        output->setServices(mpOutputServices);
        mpMappedOutput[n - 1] = output;
    }
    // ---- end of system options and mapped outputs
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

CSystemConfig::~CSystemConfig() {
    // ---- system options and mapped outputs
    for (CMappedOutput*& output : mpMappedOutput) {
        delete output;
        output = nullptr;
    }
    delete mpOutputServices;
    delete mpOptions;
    delete mpSettingsSaveFlag;
    // ---- end of system options and mapped outputs
}

eAccessMapID CSystemConfig::getSuiteConnectInfo(unsigned long) const {
    return kAccessMapSuite1SurfaceA;
}

void CSystemConfig::init() {
    mInitialised = true;
}

void CSystemConfig::updateSetDefScaler(unsigned short n) {
    if (n < kNumScalers)
        ++mSetDefUpdates[n];
}

unsigned CSystemConfig::getSetDefScalerUpdates(unsigned short n) const {
    return n < kNumScalers ? mSetDefUpdates[n] : 0;
}

void CSystemConfig::setMatchDefFeature(unsigned short n, CFrFeatureMatchDef* feature) {
    if (n < kNumScalers)
        mpMatchDef[n] = feature;
}

CFrFeatureMatchDef* CSystemConfig::getMatchDefFeature(unsigned short n) const {
    return n < kNumScalers ? mpMatchDef[n] : nullptr;
}

void CSystemConfig::setZamcomEnable(bool on) {
    if (mZamcomEnable.exchange(on) != on)
        mSettingsChanged = true;
}

bool CSystemConfig::saveFile(XMLNode& root) {
    // The persistent nodes and the remote aux assignments hold nothing yet:
    // their files are the header alone.
    if (!isFileOfType(root, kFileTypeSystemConfig))
        return isFileOfType(root, kFileTypePersistentNodes) ||
               isFileOfType(root, kFileTypeRemAuxAssign);
    SectionHeaderXML section(root, kSettingsSection, kSettingsTag);
    root << section;
    if (section.getNode().isEmpty())
        return false;
    SimpleXML<bool> zamcom(section.getNode(), mZamcomEnable, kZamcomEnableTag);
    section.getNode() << zamcom;
    const bool options = doSystemOptionsSave(root);
    const bool outputs = doMappedOutputsSave(root);
    return !zamcom.mNode.isEmpty() && options && outputs;
}

bool CSystemConfig::loadFile(XMLNode& root) {
    if (!isFileOfType(root, kFileTypeSystemConfig))
        return isFileOfType(root, kFileTypePersistentNodes) ||
               isFileOfType(root, kFileTypeRemAuxAssign);
    // A file without the section (or a value) keeps what is set.
    doSystemOptionsLoad(root);
    doMappedOutputsLoad(root);
    SectionHeaderXML section(root, kSettingsSection, kSettingsTag);
    root >> section;
    if (section.getNode().isEmpty())
        return true;
    SimpleXML<bool> zamcom(section.getNode(), mZamcomEnable, kZamcomEnableTag);
    section.getNode() >> zamcom;
    mZamcomEnable = zamcom.mValue;
    return true;
}

eIOCReturnType CSystemConfig::streamFile(CFrameMsg& msg, bool save) {
    unsigned short flags = 0;
    msg.getParamVal1(flags);
    mFlags.setFlags(flags);
    XMLNode* root = msg.getXmlNode();
    if (root == nullptr || root->isEmpty()) {
        std::printf("ERROR: CSystemConfig::processMsg() %s without a document\n",
                    CFrameMsg::getIOCOpType(msg.getOperationType()));
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    const bool ok = save ? saveFile(*root) : loadFile(*root);
    if (ok && !save) {
        const bool nv = msg.getOperationType() == kIOCOpTypeNVLoad;
        const bool nodes = isFileOfType(*root, kFileTypePersistentNodes);
        // What was loaded from the NV file is on the disk; a user file's
        // settings are not, until the next save.
        if (nodes)
            mNodesChanged = !nv;
        else if (isFileOfType(*root, kFileTypeSystemConfig))
            mSettingsChanged = !nv;
    }
    msg.setOperationSuccess(ok);
    return kIOCSuccess;
}

eIOCReturnType CSystemConfig::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeTestNVDirtyFlag:
            msg.setParamVal1(mSettingsChanged.exchange(false));
            msg.setParamVal2(mNodesChanged.exchange(false));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            return streamFile(msg, true);
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            return streamFile(msg, false);
        default:
            return processCommonMsgs(msg);
    }
}

void CSystemConfig::setVideoKeySourceConfig(eSrcID fill, eSrcID key, bool keyed) {
    const int f = static_cast<int>(fill);
    if (f <= 0 || f > kSrcLast)
        return;
    mKeySource[f] = keyed ? static_cast<unsigned short>(key) : 0;
}

bool CSystemConfig::isVideoKeySource(eSrcID source) const {
    const int s = static_cast<int>(source);
    return s > 0 && s <= kSrcLast && mKeySource[s].load() != 0;
}

// ---- system options and mapped outputs -------------------------------------------

void CSystemConfig::updateOffsetValue() {
    if (mpOptions)
        mpOptions->updateOffsetValue();
}

namespace {

// Writes the feature's section; false when it could not be added.
bool saveSection(XMLNode& root, CFeature& feature) {
    const CFeatureFileOps& ops = feature.getFeatureFileOps();
    SectionHeaderXML section(root, ops.getSection(), ops.getTag());
    root << section;
    if (section.getNode().isEmpty())
        return false;
    feature.doSave(section.getNode());
    return true;
}

}  // namespace

bool CSystemConfig::doSystemOptionsSave(XMLNode& root) {
    if (saveSection(root, *mpOptions))
        return true;
    mSettingsChanged = true;
    return false;
}

void CSystemConfig::doSystemOptionsLoad(XMLNode& root) {
    root >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpOptions);
}

CMappedOutput* CSystemConfig::getMappedOutput(unsigned short n) const {
    return n >= 1 && n <= kNumMappedOutputs ? mpMappedOutput[n - 1] : nullptr;
}

bool CSystemConfig::doMappedOutputsSave(XMLNode& root) {
    bool ok = true;
    for (unsigned short n = 1; n <= kNumSavedMappedOutputs; ++n) {
        CMappedOutput& output = *mpMappedOutput[n - 1];
        output.getFeatureFileOps().setTag(std::to_string(n - 1));
        ok = saveSection(root, output) && ok;
    }
    if (!ok)
        mSettingsChanged = true;
    return ok;
}

void CSystemConfig::doMappedOutputsLoad(XMLNode& root) {
    for (unsigned short n = 1; n <= kNumSavedMappedOutputs; ++n) {
        CMappedOutput& output = *mpMappedOutput[n - 1];
        output.getFeatureFileOps().setTag(std::to_string(n - 1));
        root >> static_cast<CFileOpsSaveLoadXmlIF&>(output);
    }
}
