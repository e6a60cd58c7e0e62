#include "config/CrossbarButtonMappingPrefs.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/ParamChange.h"
#include "config/ParameterChangeNotificationIF.h"
#include "fileops/LogicalSourceMapper.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"

namespace {

// The sources of a row's special positions, from its first special position.
struct SSpecialRow {
    int type;
    int level;
    unsigned short first;
    short sources[16];
};

constexpr SSpecialRow kSpecialRows[] = {
    {2, 2, 3, {747, 749, 751, 753, 755, 757}},
    {1, 3, 3, {747, 749, 751, 753, 755, 757, 736, 738, 729, 730, 731, 732, 740, 743, 745, 746}},
    {2, 3, 1, {729, 730, 731, 732, 740, 743, 745, 746}},
    {0, 3, 13, {747, 749, 751, 753, 755, 757, 736, 738, 729, 730, 731, 732, 740, 743, 745, 746}},
};

// Offset of the re-entry outputs by shift level: A, C, B, D.
constexpr short kReEntryOffset[] = {0, 2, 1, 3};

int typeIndex(CrossbarTypes type) {
    return static_cast<int>(type);
}

}  // namespace

unsigned short CCrossbarButtonMappingPrefs::getCrossbarButtonCount(CrossbarTypes type) {
    switch (typeIndex(type)) {
        case 1:
            return 25;
        case 2:
            return 15;
        default:
            return 35;
    }
}

unsigned short CCrossbarButtonMappingPrefs::getShiftLevel(unsigned short n, unsigned short b) {
    for (unsigned short level = 0; level < 4; ++level)
        if (b <= n * (level + 1))
            return level;
    return 4;
}

short CCrossbarButtonMappingPrefs::getMEReEntrySource(int me, int level) {
    if (me < 0 || me > 3 || level < 0 || level > 3)
        return 0;
    return static_cast<short>(701 + 7 * me + kReEntryOffset[level]);
}

bool CCrossbarButtonMappingPrefs::isSpecialAssignment(CrossbarTypes type, int level,
                                                      unsigned short p) {
    const int t = typeIndex(type);
    if (level == 2)
        return t == 2 && p > 2;
    if (level == 3)
        return (t == 0 && p > 12) || (t == 1 && p > 2) || t == 2;
    return false;
}

short CCrossbarButtonMappingPrefs::getSpecialAssignment(CrossbarTypes type, int level,
                                                        unsigned short p) {
    for (const SSpecialRow& row : kSpecialRows) {
        if (row.type != typeIndex(type) || row.level != level || p < row.first)
            continue;
        const unsigned index = p - row.first;
        return index < 16 ? row.sources[index] : 0;
    }
    return 0;
}

short CCrossbarButtonMappingPrefs::getGeneralButtonAssignment(CrossbarTypes type, int level,
                                                              unsigned short p) {
    if (isSpecialAssignment(type, level, p))
        return getSpecialAssignment(type, level, p);
    static constexpr short kPerLevel[] = {28, 18, 8};
    const int t = typeIndex(type);
    const short k = (t >= 0 && t <= 2) ? kPerLevel[t] : 0;
    return static_cast<short>(p + level * k);
}

short CCrossbarButtonMappingPrefs::getDefault(CrossbarTypes type, unsigned short b) {
    const unsigned short n = getCrossbarButtonCount(type);
    const unsigned short level = getShiftLevel(n, b);
    if (level == 4)
        return 0;
    const unsigned short p = (b % n) == 0 ? n : b % n;
    if (p >= n - 2)
        return static_cast<short>(p - n - 1);  // N: -1, N-1: -2, N-2: -3
    if (p >= n - 6)
        return getMEReEntrySource(p - (n - 6), level);
    return getGeneralButtonAssignment(type, level, p);
}

CCrossbarButtonMappingPrefs::CCrossbarButtonMappingPrefs(CDeviceID did, SuiteIDType suite,
                                                         CtrlSurfaceIndex surface, ObjMap* map,
                                                         CParameterChangeNotificationIF& owner,
                                                         CrossbarTypes type)
    : CFeature(did, suite, "CrossbarButtonMap", "", surface),
      mpMap(map),
      mOwner(owner),
      mType(type),
      mCount(getCrossbarButtonCount(type)) {
    mClassName = "CCrossbarButtonMappingPrefs";
    for (unsigned short b = 1; b <= kNumButtons; ++b) {
        const std::string tag = "ButtonAssignmentID_" + std::to_string(b);
        mButtons[b] = new CParamInt16(kPIDButtonAssignmentID, getDefault(type, b), kMinValue,
                                      kMaxValue, tag.c_str());
        if (mpMap)
            mpMap->registerAppObjRef(buttonDevice(b), mButtons[b], this);
    }
}

CCrossbarButtonMappingPrefs::~CCrossbarButtonMappingPrefs() {
    for (unsigned short b = 1; b <= kNumButtons; ++b) {
        if (mpMap)
            mpMap->unregisterAppObjRef(kPIDButtonAssignmentID, buttonDevice(b));
        delete mButtons[b];
    }
}

CDeviceID CCrossbarButtonMappingPrefs::buttonDevice(unsigned short b) const {
    return CDeviceID(getDevice(), CButtonID(b));
}

short CCrossbarButtonMappingPrefs::getButton(unsigned short b) const {
    return b >= 1 && b <= kNumButtons ? mButtons[b]->hcGetVal() : 0;
}

short CCrossbarButtonMappingPrefs::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDButtonAssignmentID)
        return kCPLSetUnsupported;
    ButtonMappingIDType mapping;
    CrossbarTypes type;
    CButtonID button(0);
    CDeviceID(msg.getDevice()).decode(mapping, type, button);
    const unsigned short b = button.mValue;
    if (b == 0 || b > kNumButtons || !msg.valueFits(kCplInt16))
        return kCPLSetUnsupported;
    const short v = msg.getVal(short());
    bool changed = false;
    short result = kCPLSetSuccess;
    auto give = [&](unsigned short target) {
        bool moved = false;
        const short r = applyToParam(*mButtons[target], msg, &CAppObj::setAbs, moved);
        changed = changed || moved;
        if (r != kCPLSetSuccess)
            result = r;
    };
    if (propagateAcrossAllShiftedLevels(v)) {
        const unsigned short p = (b % mCount) == 0 ? mCount : b % mCount;
        for (unsigned short level = 0; level < 4; ++level)
            give(static_cast<unsigned short>(p + level * mCount));
    } else {
        give(b);
    }
    if (changed)
        mOwner.parameterChanged();
    return result;
}

void CCrossbarButtonMappingPrefs::doSave(XMLNode& node) {
    for (unsigned short b = 1; b <= kNumButtons; ++b)
        node << *mButtons[b];
}

void CCrossbarButtonMappingPrefs::doLoad(XMLNode& node) {
    const int systemType = static_cast<int>(node.getSystemType());
    for (unsigned short b = 1; b <= kNumButtons; ++b) {
        CParamInt16& button = *mButtons[b];
        node >> button;
        const short v = button.hcGetVal();
        if (v >= 0)
            button = static_cast<short>(CLogicalSourceMapper::getRemappedSource(
                systemType, static_cast<unsigned short>(v)));
    }
}
