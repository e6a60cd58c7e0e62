/*
 * Keeps three kinds of transition state consistent: a rate in step with its length in seconds, a
 * mask of next-transition elements, and the packed layer order of six keys. A rate change runs in
 * CRegParamFloat first and then in syncDuration, which ends in setDurationInSeconds, where a moved
 * length sets the change mark. Key orders from a panel pass through setChecked, while a copy/swap
 * load rearranges an order only when it enters an eDPM list from another M/E. The element mask and
 * the key order register with the ObjMap on construction and unregister on destruction, so the map
 * must outlive them.
 */
#include "features/transition/TransitionTypes.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

bool transitionDominantField(unsigned short pipelineLength) {
    const CEMemFrameIF* frame = CServiceRegistry::instance().find<CEMemFrameIF>();
    return frame == nullptr || frame->isDominantFieldOK(pipelineLength);
}

// ---- Rate

CTransRateParam::CTransRateParam(unsigned short pid, float def, float min, float max)
    : CTransRateParam(pid, kCPLWritable, def, min, max) {}

// CSecFrames also starts from def, so value and duration agree before the first set.
CTransRateParam::CTransRateParam(unsigned short pid, eCPLWritability w, float def, float min,
                                 float max)
    : CRegParamFloat(pid, w, def, min, max), CSecFrames(def) {}

namespace {
// A panel's set, then the duration in step with the value it left.
template <class Set>
short synced(CTransRateParam& rate, Set set) {
    const short r = set();
    // Runs whatever code set() returned, so a duration that was set apart from the value is
    // overwritten even when the set was refused.
    rate.syncDuration();
    return r;
}
}  // namespace

short CTransRateParam::setAbs(CPISetData& msg) {
    return synced(*this, [&] { return CRegParamFloat::setAbs(msg); });
}

short CTransRateParam::setRel(CPISetData& msg) {
    return synced(*this, [&] { return CRegParamFloat::setRel(msg); });
}

short CTransRateParam::setDetent(CPISetData& msg) {
    return synced(*this, [&] { return CRegParamFloat::setDetent(msg); });
}

short CTransRateParam::setToFactoryDefault(CPISetData& msg) {
    return synced(*this, [&] { return CRegParamFloat::setToFactoryDefault(msg); });
}

short CTransRateParam::setToggle(CPISetData& msg) {
    return synced(*this, [&] { return CRegParamFloat::setToggle(msg); });
}

void CTransRateParam::interpolate(CInterpParams& p) {
    CRegParamFloat::interpolate(p);
    // Has to follow the base call: syncDuration reads getVal(), and in the reverse order the
    // duration would keep the previous value's length. The same holds for recall, clear and undo
    // below.
    syncDuration();
}

void CTransRateParam::recallRegister(const CKfCellID& c) {
    CRegParamFloat::recallRegister(c);
    syncDuration();
}

void CTransRateParam::clearWorkBuffer(eClearWorkBuffer mode) {
    CRegParamFloat::clearWorkBuffer(mode);
    syncDuration();
}

void CTransRateParam::undoCWB() {
    CRegParamFloat::undoCWB();
    syncDuration();
}

CTransRateParam& CTransRateParam::operator=(float v) {
    CRegParamFloat::operator=(v);
    syncDuration();
    return *this;
}

CTransRateParam& CTransRateParam::operator=(const CTransRateParam& o) {
    // Names the base operator so that the float overload, with its syncDuration, does not run. The
    // duration is then copied by itself, since o may hold one that was set apart from its value.
    CRegParamFloat::operator=(o.getVal());
    setDurationInSeconds(o.getDurationInSeconds());
    return *this;
}

void CTransRateParam::setDurationInSeconds(float seconds) {
    const float was = getDurationInSeconds();
    CSecFrames::setDurationInSeconds(seconds);
    markIfLengthMoved(was);
}

void CTransRateParam::setDurationInFields(long fields) {
    // The conversion is done in a scratch copy, so this object's duration moves only through
    // setDurationInSeconds. Converting in place would change the length without setting the mark.
    CSecFrames length(*this);
    length.setDurationInFields(fields);
    setDurationInSeconds(length.getDurationInSeconds());
}

void CTransRateParam::setDurationInFrames(long frames) {
    CSecFrames length(*this);
    length.setDurationInFrames(frames);
    setDurationInSeconds(length.getDurationInSeconds());
}

void CTransRateParam::markIfLengthMoved(float was) {
    const float now = getDurationInSeconds();
    // Compares bits, not numbers: a step from 0 to -0 marks, and an unchanged NaN does not.
    if (changeMark() != nullptr && std::memcmp(&was, &now, sizeof now) != 0)
        changeMark()->mark();
}

uint32_t CTransRateParam::getFields() const {
    const long fields = getDurationInFields();
    // A negative length reads as 0; cast directly, -1 would become 4294967295.
    return fields > 0 ? static_cast<uint32_t>(fields) : 0u;
}

// ---- Elements

CMETransitionElements::CMETransitionElements(CDeviceID did, ObjMap* map, CAppObj* owner)
    : mDevice(did), mpMap(map), mElements(kPIDTransitionElements, kDefault, 0, 0x1FF) {
    if (mpMap)
        mpMap->registerAppObjRef(did, &mElements, owner);
}

CMETransitionElements::~CMETransitionElements() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDTransitionElements, mDevice);
}

bool CMETransitionElements::isBackgroundActive(bool useRunMask) const {
    return (masked(useRunMask) & kTransElementBackground) != 0;
}

bool CMETransitionElements::isKeyActive(int key, bool useRunMask) const {
    // Key 4 maps to bit 0x080, so elements of 0x081 make it active. A selector outside 0 to 5 maps
    // to 0 and is never active.
    const unsigned short bit = transitionElementOfKey(key);
    return bit != 0 && (masked(useRunMask) & bit) != 0;
}

bool CMETransitionElements::setTransitionElementEnable(bool enable, unsigned short mask) {
    const unsigned short was = mRunMask;
    // The run mask starts at 0xFFFF: disabling 0x002 leaves 0xFFFD and returns true, and disabling
    // it again returns false. The next-transition set itself is not touched.
    if (enable)
        mRunMask = static_cast<unsigned short>(mRunMask | mask);
    else
        mRunMask = static_cast<unsigned short>(mRunMask & ~mask);
    return mRunMask != was;
}

// ---- Key priority

CPriorityKeyList::CPriorityKeyList(CDeviceID did, ObjMap* map, unsigned short pid)
    : mDevice(did), mpMap(pid != 0 ? map : nullptr), mOrder(pid, kDefault, kMin, kMax) {
    eLogicalMEId me = kLogicalMENone;
    eMEPartitionType partition{};
    eEMemLevel level{};
    did.decode(me, partition, level);
    mEdpm = me == kLogicalMEeDPM;
    // A pid of 0 has already made mpMap null in the initializer list, so the destructor skips its
    // unregister as well.
    if (mpMap)
        mpMap->registerAppObjRef(did, &mOrder, this);
}

CPriorityKeyList::~CPriorityKeyList() {
    if (mpMap)
        mpMap->unregisterAppObjRef(mOrder.getPID(), mDevice);
}

int CPriorityKeyList::getKey(int layer) const {
    // The 0 returned here is also a real key selector, so the result alone does not tell a bad
    // layer from one holding key 0. In 0x543210, layer 4 gives (v >> 16) & 0xF = 4.
    if (layer < 0 || layer >= kNumKeyersPerME)
        return 0;
    return static_cast<int>((mOrder.getVal() >> (4 * layer)) & 0xF);
}

int CPriorityKeyList::getLayer(int key) const {
    for (int layer = 0; layer < kNumKeyersPerME; ++layer)
        if (getKey(layer) == key)
            return layer;
    reportLine(kReportWarning,
               "CPriorityKeyList::getLayer: key could not be found in position list!\n");
    return 0;
}

bool CPriorityKeyList::setOrder(unsigned long v) {
    // The check looks at the low 24 bits only and the mask drops the rest, so 0xFF543210 is stored
    // as 0x543210.
    if (!isKeyPriorityValid(v))
        return false;
    mOrder = v & 0xFFFFFFul;
    return true;
}

bool CPriorityKeyList::isKeyPriorityValid(unsigned long v) {
    bool valid = true;
    unsigned seen = 0;
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const unsigned key = (v >> (4 * layer)) & 0xF;
        if (key > 5) {
            reportLine(kReportWarning, "WARNING: Invalid Key Priority found(%08lx) - ignoring.\n",
                       v);
            valid = false;
        } else {
            seen |= 1u << key;
        }
    }
    // Six nibbles can set all six bits only if each key from 0 to 5 appears once. In 0x543211 key
    // 1 comes twice and key 0 is missing, so seen is 0x3E and the order fails without a console
    // line from here.
    return valid && seen == 0x3F;
}

void CPriorityKeyList::refuse(const char* which, unsigned long old, unsigned long wanted) {
    reportLine(kReportWarning, "CPriorityKeyList::%s, mKeyPriority(%08lx)(%08lx)\n", which, old,
               wanted);
    reportLine(kReportWarning,
               "WARNING(CPriorityKeyList::%s) - Invalid key priority found - ignoring.\n", which);
}

// The order is checked before anything is stored (and before a clamp
// could make a valid order of it), so the field never reads a refused one.
// The panel hears the result the ordinary set gives the value either way.
short CPriorityKeyList::setChecked(const char* which, unsigned long wanted) {
    const unsigned long old = mOrder.getVal();
    short result = kCPLSetSuccess;
    // Called for the code it leaves in result; its return value is not used. The range cannot
    // judge an order by itself: 0x333333 lies between kMin and kMax but repeats one key, so
    // isKeyPriorityValid decides.
    mOrder.CPLconstrain(wanted & 0xFFFFFFul, result, true);
    if (!isKeyPriorityValid(wanted)) {
        refuse(which, old, wanted);
        return result;
    }
    mOrder = wanted & 0xFFFFFFul;
    return result;
}

short CPriorityKeyList::setAbs(CPISetData& msg) {
    return setChecked("setAbs", std::as_const(msg).getVal(0ul));
}

short CPriorityKeyList::setRel(CPISetData& msg) {
    // The delta is added to the packed number, and the mask keeps the sum to 32 bits where
    // unsigned long is wider. From 0x543210 a delta of 0xFFFFFFF1 gives 0x543201, which exchanges
    // layers 0 and 1; a delta of 1 gives 0x543211, which is refused.
    return setChecked("setRel", (mOrder.getVal() + std::as_const(msg).getVal(0ul)) & 0xFFFFFFFFul);
}

void CPriorityKeyList::doCopySwapSave(XMLNode& node) {
    SimpleXML<bool> edpm(node, mEdpm, "isEdpm");
    node << edpm;
    // The copy holds the order even at its factory default.
    writeRegParamElement(node, CRegParamUInt32::kElementName, mOrder, true);
}

void CPriorityKeyList::doCopySwapLoad(XMLNode& node) {
    SimpleXML<bool> edpm(node, false, "isEdpm");
    node >> edpm;
    // Only an order from another M/E entering an eDPM list needs rearranging; the other
    // combinations read it as it stands.
    if (edpm.mValue || !mEdpm) {
        node >> mOrder;
        return;
    }
    // Read as text instead of straight into mOrder, because the order must be rearranged before it
    // reaches a cell.
    ParamXML record(CRegParamUInt32::kElementName, node, mOrder.getFileTag(),
                    cplTypeFileName(mOrder.getFileDataType()), "");
    node >> record;
    if (record.mNode.isEmpty() || record.mValue.empty())
        return;
    char* end = nullptr;
    // Parsed wide so that the range test comes before the cast to unsigned long, which may have 32
    // bits. An overflow yields the largest value and fails against kMax; trailing text fails on
    // *end.
    const unsigned long long v = std::strtoull(record.mValue.c_str(), &end, 10);
    // A number outside the range leaves the cell as it was.
    if (end == nullptr || *end != '\0' || v < kMin || v > kMax) {
        reportLine(kReportError, "ERROR: CPriorityKeyList: copy/swap key priority '%s' refused\n",
                   record.mValue.c_str());
        return;
    }
    mOrder[CKfCellID::mCopySwapReg] = adjustedEdpmKeyList(static_cast<unsigned long>(v));
}

// Drops keys 4 and 5 from wherever they sit, closes the gaps with the other keys in their old
// sequence, and puts 4 and 5 on layers 4 and 5. For 0x041523 the keys left from layer 0 up are 3,
// 2, 1, 0, so packed is 0x0123 and the result 0x540123.
unsigned long CPriorityKeyList::adjustedEdpmKeyList(unsigned long v) {
    unsigned long packed = 0;
    int next = 0;
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        const unsigned long key = (v >> (4 * layer)) & 0xF;
        if (key == 4 || key == 5)
            continue;
        packed |= key << (4 * next);
        ++next;
    }
    return 0x540000ul | packed;
}

void CPriorityKeyList::swapPriority(CPriorityKeyList& other) {
    // Saved first, since the next assignment overwrites it. Only the orders change hands; each
    // list keeps its mEdpm and its registration.
    const unsigned long mine = mOrder.getVal();
    mOrder = other.mOrder.getVal();
    other.mOrder = mine;
}

CPriorityKeyList& CPriorityKeyList::operator=(const CPriorityKeyList& other) {
    mOrder = other.mOrder.getVal();
    return *this;
}
