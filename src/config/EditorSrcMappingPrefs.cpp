#include "config/EditorSrcMappingPrefs.h"

#include <array>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"

namespace {

constexpr uint16_t kBlack = 740;

// The editor's default map beyond the identity: its blocks of M/E outputs,
// test signal, generators and image stores, then the engineering sources.
struct SBlock {
    int first;
    int last;
    uint16_t values[6];
};

constexpr SBlock kBlocks[] = {
    {49, 52, {701, 708, 715, 729}},
    {53, 56, {705, 712, 719, 733}},
    {57, 60, {702, 709, 716, 730}},
    {61, 64, {703, 710, 717, 731}},
    {65, 68, {704, 711, 718, 732}},
    {69, 72, {706, 713, 720, 734}},
    {73, 73, {743}},
    {74, 74, {kBlack}},
    {75, 76, {745, 746}},
    {77, 82, {747, 748, 749, 750, 751, 752}},
    {83, 84, {kBlack, kBlack}},
};

}  // namespace

CEditorSrcMappingPrefs::CEditorSrcMappingPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CSetOpFeature(did, suite, "EditorSrcMappingPrefs", "1", kSurfaceA),
      mpMap(map),
      mEditorIfOn(kPIDPeripheralSetupEditorIfOn, CBoolean(false), ""),
      mpRegs(new CParamRegistrations(map, this)) {
    mClassName = "CEditorSrcMappingPrefs";
    mEntries.create(*mpRegs, [this](int n) { return entryDevice(n); });
    const CDeviceID profileForm{CSuiteProfileDeviceID(did)};
    mpRegs->feature(profileForm, mEditorIfOn);
    mpRegs->feature(did, mEditorIfOn);
    mpRegs->events(profileForm);
    mpRegs->events(did);
    restoreDefaultMapping();
}

CEditorSrcMappingPrefs::~CEditorSrcMappingPrefs() {
    delete mpRegs;
}

CDeviceID CEditorSrcMappingPrefs::entryDevice(int n) const {
    return CDeviceID(getDevice(), CSourceID(static_cast<unsigned short>(n)));
}

unsigned short CEditorSrcMappingPrefs::EditorToMeravoxSrcMap(long n) const {
    return mEntries.valueOf(n);
}

void CEditorSrcMappingPrefs::restoreDefaultMapping() {
    mEntries[0] = kBlack;
    for (int n = 1; n <= 48; ++n)
        mEntries[n] = static_cast<uint16_t>(n);
    for (const SBlock& b : kBlocks)
        for (int n = b.first; n <= b.last; ++n)
            mEntries[n] = b.values[n - b.first];
    for (int n = 85; n < kNumEntries; ++n)
        mEntries[n] = static_cast<uint16_t>(n - 36);
}

void CEditorSrcMappingPrefs::markIf(bool changed) {
    if (changed && mpFile)
        mpFile->dataHasChanged();
}

bool CEditorSrcMappingPrefs::isEventEnjoyable(EIDType eid) {
    return eid == kEIDDefaultSrcMap || eid == kEIDUnitySrcMap;
}

void CEditorSrcMappingPrefs::enjoyEvent(CpiEventData& event) {
    if (!isEventEnjoyable(static_cast<EIDType>(event.getEid())))
        return;
    std::array<unsigned short, kNumEntries> before;
    for (int n = 0; n < kNumEntries; ++n)
        before[n] = mEntries[n].hcGetVal();
    if (event.getEid() == kEIDDefaultSrcMap) {
        restoreDefaultMapping();
    } else {
        // Entry 0 keeps its value.
        mEntries.setUnity();
    }
    bool changed = false;
    for (int n = 0; n < kNumEntries && !changed; ++n)
        changed = before[n] != mEntries[n].hcGetVal();
    markIf(changed);
}

short CEditorSrcMappingPrefs::applySetOp(CPISetData& msg, SetOp op) {
    return applyPreferenceSet(mpMap, msg, op, mpFile);
}

void CEditorSrcMappingPrefs::doSave(XMLNode& node) {
    node << mEditorIfOn;
    // Entry 0 is never saved.
    mEntries.save(node);
}

void CEditorSrcMappingPrefs::doLoad(XMLNode& node) {
    node >> mEditorIfOn;
    mEntries.load(node);
}
