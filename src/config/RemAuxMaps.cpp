#include "config/RemAuxMaps.h"

#include <string>

#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "fileops/MsgFileStream.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

unsigned short panelOf(const CDeviceID& did) {
    eRemAuxPanelDevice panel{};
    did.decode(panel);
    return static_cast<unsigned short>(panel);
}

CDeviceID mappingDID(unsigned short panel, int type) {
    return CDeviceID(CAuxPanelID(panel), static_cast<eRemAuxMappingType>(type), CButtonID(0));
}

}  // namespace

// ---- CRemAuxMarkingFeature

CRemAuxMarkingFeature::CRemAuxMarkingFeature(CDeviceID did, const std::string& section,
                                             const std::string& tag, ObjMap* map,
                                             CFileSaveFlagIF* file)
    : CMarkingFeature(did, kSystemSuite, section, tag, map, file, eMark::kAccepted,
                      kCPLSetUnsupported) {}

// ---- source mappings

CRemAuxSourceMappingPrefs::CRemAuxSourceMappingPrefs(CDeviceID did, ObjMap* map,
                                                     const std::string& section,
                                                     unsigned short entries, CFileSaveFlagIF* file)
    : CRemAuxMarkingFeature(did, section, "1", map, file) {
    for (unsigned short n = 1; n <= entries; ++n) {
        const std::string tag = "ButtonSourceID_" + std::to_string(n);
        mEntries.push_back(
            std::make_unique<CParamUInt16>(kPIDButtonSourceID, n, 0, 809, tag.c_str()));
        mRegs.feature(entryDID(n), *mEntries.back());
    }
    mRegs.mailbox(did, this);
}

CDeviceID CRemAuxSourceMappingPrefs::entryDID(unsigned short entry) const {
    CAuxPanelID panel(0);
    eRemAuxMappingType type{};
    CButtonID button(0);
    getDevice().decode(panel, type, button);
    return CDeviceID(panel, type, CButtonID(entry));
}

CParam* CRemAuxSourceMappingPrefs::paramFor(const CPISetData& msg) {
    if (msg.getPID() != kPIDButtonSourceID)
        return nullptr;
    for (unsigned short n = 1; n <= getNumEntries(); ++n)
        if (entryDID(n).getID() == msg.getDevice())
            return mEntries[n - 1].get();
    return nullptr;
}

unsigned short CRemAuxSourceMappingPrefs::getSourceID(unsigned short entry) const {
    return entry >= 1 && entry <= getNumEntries() ? mEntries[entry - 1]->hcGetVal() : 0;
}

unsigned short CRemAuxSourceMappingPrefs::getEntryNum(unsigned short source) const {
    for (unsigned short n = 1; n <= getNumEntries(); ++n)
        if (mEntries[n - 1]->hcGetVal() == source)
            return n;
    return 0;
}

void CRemAuxSourceMappingPrefs::Initialise() {
    for (unsigned short n = 1; n <= getNumEntries(); ++n)
        *mEntries[n - 1] = n;
}

CRemAuxSourceMappingPrefs& CRemAuxSourceMappingPrefs::operator=(
    const CRemAuxSourceMappingPrefs& other) {
    for (unsigned short n = 1; n <= getNumEntries() && n <= other.getNumEntries(); ++n)
        *mEntries[n - 1] = other.getSourceID(n);
    return *this;
}

void CRemAuxSourceMappingPrefs::doSave(XMLNode& node) {
    for (auto& entry : mEntries)
        node << *entry;
}

void CRemAuxSourceMappingPrefs::doLoad(XMLNode& node) {
    for (auto& entry : mEntries)
        node >> *entry;
}

CRemAuxButtonToSourceMappingPrefs::CRemAuxButtonToSourceMappingPrefs(CDeviceID did, ObjMap* map,
                                                                     CFileSaveFlagIF* file)
    : CRemAuxSourceMappingPrefs(did, map, "RemAuxBusDelegMap", kNumEntries, file) {
    mClassName = "CRemAuxButtonToSourceMappingPrefs";
}

CRemAuxJsoToSourceMappingPrefs::CRemAuxJsoToSourceMappingPrefs(CDeviceID did, ObjMap* map,
                                                               CFileSaveFlagIF* file)
    : CRemAuxSourceMappingPrefs(did, map, "RemAuxJsoSrcMap", kNumEntries, file) {
    mClassName = "CRemAuxJsoToSourceMappingPrefs";
}

// ---- CRemAuxButtonToBusPrefs

CRemAuxButtonToBusPrefs::CRemAuxButtonToBusPrefs(CDeviceID did, ObjMap* map,
                                                 eAuxBusDelegationButton button,
                                                 CFileSaveFlagIF* file)
    : CRemAuxMarkingFeature(did, "RemAuxToBusPrefs", "1", map, file),
      mBusID(kPIDButtonAuxBusID, static_cast<short>(button), -1, 255,
             ("ButtonAuxBusID_" + std::to_string(static_cast<int>(button))).c_str()) {
    mClassName = "CRemAuxButtonToBusPrefs";
    mRegs.feature(did, mBusID);
    mRegs.mailbox(did, this);
}

CParam* CRemAuxButtonToBusPrefs::paramFor(const CPISetData& msg) {
    return msg.getPID() == kPIDButtonAuxBusID && msg.getDevice() == getDevice().getID() ? &mBusID
                                                                                        : nullptr;
}

bool CRemAuxButtonToBusPrefs::Initialise(short bus) {
    mBusID = bus;
    return true;
}

CRemAuxButtonToBusPrefs& CRemAuxButtonToBusPrefs::operator=(const CRemAuxButtonToBusPrefs& other) {
    mBusID = other.getAuxBusID();
    return *this;
}

void CRemAuxButtonToBusPrefs::doSave(XMLNode& node) {
    node << mBusID;
}

void CRemAuxButtonToBusPrefs::doLoad(XMLNode& node) {
    node >> mBusID;
}

// ---- CRemAuxMaps

CRemAuxMaps::CRemAuxMaps(CDeviceID did, ObjMap* map)
    : CFeature(did, kSystemSuite, SectionName, "1", kSurfaceA),
      mShiftPref(kPIDShiftBusPrefsOn, false, ""),
      mNVDirty(false),
      mRegs(map, this) {
    mClassName = "CRemAuxMaps";
    mRegs.feature(did, mShiftPref);
    const unsigned short panel = panelOf(did);
    mpButtonSrc =
        std::make_unique<CRemAuxButtonToSourceMappingPrefs>(mappingDID(panel, 0), map, this);
    mpButtonSrc->Initialise();
    mpJsoSrc = std::make_unique<CRemAuxJsoToSourceMappingPrefs>(mappingDID(panel, 1), map, this);
    mpJsoSrc->Initialise();
    getFeatureFileOps().setTag(std::to_string(panel));
    for (unsigned short b = 0; b < kNumBusButtons; ++b) {
        const auto button = static_cast<eAuxBusDelegationButton>(b);
        mpBusButtons[b] = std::make_unique<CRemAuxButtonToBusPrefs>(
            CDeviceID(CAuxPanelID(panel), button), map, button, this);
        mpBusButtons[b]->Initialise(static_cast<short>(b));
    }
    mNVDirty = false;
    mRegs.mailbox(did, this);
}

CRemAuxMaps::~CRemAuxMaps() = default;

CRemAuxButtonToBusPrefs* CRemAuxMaps::getButtonBusMap(eAuxBusDelegationButton button) const {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kNumBusButtons ? mpBusButtons[b].get() : nullptr;
}

void CRemAuxMaps::initializeToFactoryDefaults() {
    mpButtonSrc->Initialise();
    mpJsoSrc->Initialise();
    for (unsigned short b = 0; b < kNumBusButtons; ++b)
        mpBusButtons[b]->Initialise(static_cast<short>(b));
}

short CRemAuxMaps::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDShiftBusPrefsOn)
        return kCPLSetUnsupported;
    const short result = mShiftPref.setAbs(msg);
    mNVDirty = true;
    return result;
}

eIOCReturnType CRemAuxMaps::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag:
            msg.setParamVal1(NVReadIsNVDirtyAndClear());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            if (!streamThroughMsg(msg, *this, true))
                return kIOCSuccess;
            if (msg.getOperationType() == kIOCOpTypeNVSave)
                mNVDirty = false;
            return kIOCSuccess;
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            if (!streamThroughMsg(msg, *this, false))
                return kIOCSuccess;
            // A user file's maps are not in "RemAux.nv" yet.
            if (msg.getOperationType() == kIOCOpTypeUserLoad)
                mNVDirty = true;
            return kIOCSuccess;
        case kIOCOpTypeSuiteAssign:
        case kIOCOpTypeSuiteRelease:
            return kIOCSuccess;
        case kIOCOpSetToFactoryDefaults:
            initializeToFactoryDefaults();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

void CRemAuxMaps::doSave(XMLNode& node) {
    mpButtonSrc->getFeatureFileOps().setTag("1");
    mpJsoSrc->getFeatureFileOps().setTag("1");
    node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpButtonSrc)
         << static_cast<CFileOpsSaveLoadXmlIF&>(*mpJsoSrc);
    for (auto& button : mpBusButtons)
        button->doSave(node);
    node << mShiftPref;
}

void CRemAuxMaps::doLoad(XMLNode& node) {
    mpButtonSrc->getFeatureFileOps().setTag("1");
    mpJsoSrc->getFeatureFileOps().setTag("1");
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpButtonSrc) >>
        static_cast<CFileOpsSaveLoadXmlIF&>(*mpJsoSrc);
    for (auto& button : mpBusButtons)
        button->doLoad(node);
    node >> mShiftPref;
}
