#include "config/EditorSrcMappingPrefs.h"

#include "api/cpi/ObjMap.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"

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
    : CFeatureBase(did, suite, kSurfaceA),
      mpMap(map),
      mEditorIfOn(kPIDPeripheralSetupEditorIfOn, CBoolean(false), ""),
      mEntries{} {
    mClassName = "CEditorSrcMappingPrefs";
    restoreDefaultMapping();
    if (mpMap)
        mpMap->registerParamRef(did, &mEditorIfOn, this);
}

CEditorSrcMappingPrefs::~CEditorSrcMappingPrefs() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDPeripheralSetupEditorIfOn, getDevice());
}

unsigned short CEditorSrcMappingPrefs::EditorToMeravoxSrcMap(long n) const {
    return n >= 0 && n < kNumEntries ? mEntries[n] : 0;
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
