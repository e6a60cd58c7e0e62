/*
 * Builds one parameter object per table row and lets a feature reach its value by PID, by a bulk
 * load or through a device map. build() must come first: it creates the parameters and the two
 * PID-indexed tables behind the look-ups. setLoad() then turns a list of PIDs into raw value
 * addresses, which Values::load and Values::reload copy from without asking the parameters. Slots
 * keep a type-erased pointer plus a value kind, so each access picks its cast from that kind or
 * from the row's. The set owns the parameters; registration hands the map plain pointers, so it
 * has to end before they are freed.
 */
#include "features/transform/TEParamSet.h"

#include <algorithm>

#include "api/cpi/ObjMap.h"
#include "fileops/xml/XmlNode.h"

namespace {

using ShortParam = CRegParamKf<short>;
using UShortParam = CRegParamKf<unsigned short>;

// What the set keeps of a parameter besides its typed pointer.
struct Sides {
    CEMemRegOpsIF* ops = nullptr;
    CRegParamFileIF* file = nullptr;
    const char* element = nullptr;
};

// Takes the base pointers while the concrete type is still known. From the void* in typed they
// could not be recovered, as each base may sit at its own offset in the object.
template <class P>
void sidesOf(P* p, Sides& sides) {
    sides.ops = p;
    sides.file = p;
    sides.element = P::kElementName;
}

template <class P>
std::unique_ptr<CParam> interp(const CTEParamSet::Row& r, CKfPathGroup* g, void*& typed,
                               Sides& sides) {
    // The detent step reaches the parameter only together with a path group; a row without a group
    // has its detent ignored.
    std::unique_ptr<P> p = g ? std::make_unique<P>(*g, r.pid, r.def, r.lo, r.hi, r.detent)
                             : std::make_unique<P>(r.pid, r.def, r.lo, r.hi);
    if (r.flags & CTEParamSet::kWraps)
        p->setWrapAround(true);
    // Cast to the common base before the type is lost: readers cast the void* back to
    // CRegParamInterp, which is valid only if exactly that pointer was stored.
    typed = static_cast<CRegParamInterp*>(p.get());
    sidesOf(p.get(), sides);
    return p;
}

// Creates the parameter for a row's kind and fills typed with the base that valueKindOf's readers
// expect: ShortParam for states and 16-bit integers, UShortParam for unsigned ones,
// CRegParamInterp for the interpolated kinds.
std::unique_ptr<CParam> make(const CTEParamSet::Row& r, CKfPathGroup* g, void*& typed,
                             Sides& sides) {
    // Row limits are floats; the conversion drops the fraction, so a limit of 2.7 becomes 2.
    const auto s = [](float v) { return static_cast<short>(v); };
    switch (r.kind) {
        case CTEParamSet::kBool: {
            auto p = std::make_unique<CRegParamBool>(r.pid, r.def != 0.0f);
            typed = p.get();
            sidesOf(p.get(), sides);
            return p;
        }
        case CTEParamSet::kState: {
            auto p = std::make_unique<CRegParamState>(r.pid, s(r.def), s(r.lo), s(r.hi));
            typed = static_cast<ShortParam*>(p.get());
            sidesOf(p.get(), sides);
            return p;
        }
        case CTEParamSet::kInt16: {
            auto p = std::make_unique<CRegParamInt16>(r.pid, s(r.def), s(r.lo), s(r.hi));
            if (r.flags & CTEParamSet::kWraps)
                p->setWrapAround(true);
            typed = static_cast<ShortParam*>(p.get());
            sidesOf(p.get(), sides);
            return p;
        }
        case CTEParamSet::kUInt16: {
            const auto u = [](float v) { return static_cast<unsigned short>(v); };
            auto p = std::make_unique<CRegParamUInt16>(r.pid, u(r.def), u(r.lo), u(r.hi));
            typed = static_cast<UShortParam*>(p.get());
            sidesOf(p.get(), sides);
            return p;
        }
        case CTEParamSet::kPercent:
            return interp<CRegParamInterpPercent>(r, g, typed, sides);
        case CTEParamSet::kScreenUnit:
            return interp<CRegParamInterpScreenUnit>(r, g, typed, sides);
        case CTEParamSet::kFloat:
            return interp<CRegParamInterpFloat>(r, g, typed, sides);
        case CTEParamSet::kDegree:
            return interp<CRegParamInterpDegree>(r, g, typed, sides);
        case CTEParamSet::kRevolution:
            return interp<CRegParamInterpRevolution>(r, g, typed, sides);
        // The group is dereferenced here, unlike in interp: a dual row needs a group number of 0
        // or more for which groupOf returns a group.
        case CTEParamSet::kDualScreenUnit: {
            auto p = std::make_unique<CDualRegParamInterpScreenUnit>(*g, r.pid, r.def, r.def2, r.lo,
                                                                     r.hi, r.lo2, r.hi2, r.detent);
            typed = static_cast<CDualRegParamInterp*>(p.get());
            sidesOf(p.get(), sides);
            return p;
        }
    }
    return nullptr;
}

// The readings tag a typed pointer's low bits with its value kind.
static_assert(alignof(CRegParamBool) > 4 && alignof(ShortParam) > 4 && alignof(UShortParam) > 4 &&
              alignof(CRegParamInterp) > 4 && alignof(CDualRegParamInterp) > 4);

}  // namespace

// Runs before the members are destroyed, so the map drops its references while the parameters
// still exist.
CTEParamSet::~CTEParamSet() {
    unregisterAll();
}

// Keeps pointers to the rows rather than copies, so the table must outlive the set. A rebuild
// frees the old parameters: pins, load lists and registrations made from them must be renewed.
void CTEParamSet::build(const Row* rows, size_t n, GroupOf groupOf, void* context) {
    mSlots.clear();
    mSlots.resize(n);
    unsigned short lo = 0xFFFF, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        lo = std::min(lo, rows[i].pid);
        hi = std::max(hi, rows[i].pid);
    }
    mFirstPID = lo;
    // One entry for each PID from the lowest to the highest, -1 where no row has it: PIDs 100 and
    // 103 give four entries, with 101 and 102 at -1. With no rows the index is empty and every
    // look-up fails its range test.
    mIndex.assign(n ? hi - lo + 1 : 0, -1);
    mReadings.assign(mIndex.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        CKfPathGroup* g = r.group >= 0 ? groupOf(context, r.group) : nullptr;
        mSlots[i].row = &r;
        Sides sides;
        mSlots[i].param = make(r, g, mSlots[i].typed, sides);
        mSlots[i].ops = sides.ops;
        mSlots[i].file = sides.file;
        mSlots[i].element = sides.element;
        mSlots[i].value = valueKindOf(r.kind);
        mIndex[r.pid - lo] = static_cast<int16_t>(i);
        // Packs pointer and kind into one word. Kinds run to 4 and so need three low bits, which
        // the alignment check above keeps clear: a pointer 0x1000 to an unsigned short (kind 2) is
        // stored as 0x1002.
        mReadings[r.pid - lo] = reinterpret_cast<uintptr_t>(mSlots[i].typed) | mSlots[i].value;
    }
}

// A value's place is its position in pids, and unknown PIDs keep theirs: in a list of three whose
// second is unknown, the third still loads at place 2. Entries from kLoadRoom on are dropped. List
// each PID once, since mPlaceOf holds a single place for a slot.
void CTEParamSet::setLoad(const unsigned short* pids, size_t n) {
    // Booleans are loaded as one raw byte, which holds only while CBoolean is one byte wide.
    static_assert(sizeof(CBoolean) == 1);
    mLoad32.clear();
    mLoad16.clear();
    mLoad8.clear();
    mPlaceOf.assign(mSlots.size(), -1);
    mByPlace.assign(std::min(n, kLoadRoom), PlaceLoad{});
    for (size_t i = 0; i < n && i < kLoadRoom; ++i) {
        const Slot* s = slot(pids[i]);
        if (s == nullptr)
            continue;
        const uint32_t place = static_cast<uint32_t>(i);
        // The slot's index is its distance from the start of mSlots.
        mPlaceOf[static_cast<size_t>(s - mSlots.data())] = static_cast<int16_t>(i);
        const void* at = nullptr;
        switch (s->value) {
            case kBoolValue:
                at = static_cast<const CRegParamBool*>(s->typed)->valueAddress();
                mLoad8.push_back({at, place});
                mByPlace[i] = {at, 1};
                break;
            // Signed and unsigned shorts share the 16-bit list because only the bits are copied.
            // The sign returns on reading by kind: -1 loads as 0xFFFF, and loadedF turns it back
            // into -1.
            case kShortValue:
                at = static_cast<const CRegParamKf<short>*>(s->typed)->valueAddress();
                mLoad16.push_back({at, place});
                mByPlace[i] = {at, 2};
                break;
            case kUShortValue:
                at = static_cast<const CRegParamKf<unsigned short>*>(s->typed)->valueAddress();
                mLoad16.push_back({at, place});
                mByPlace[i] = {at, 2};
                break;
            case kDualValue:
                at = static_cast<const CDualRegParamInterp*>(s->typed)->valueAddress();
                mLoad32.push_back({at, place});
                mByPlace[i] = {at, 4};
                break;
            default:
                at = static_cast<const CRegParamInterp*>(s->typed)->valueAddress();
                mLoad32.push_back({at, place});
                mByPlace[i] = {at, 4};
                break;
        }
    }
}

// Bit b of word w stands for place w * 64 + b. Each round takes the lowest set bit and clears it
// with bits & (bits - 1): moved[1] = 5 visits places 64 and 66.
void CTEParamSet::Values::reload(const CTEParamSet& set, const uint64_t (&moved)[2]) {
    const size_t n = set.mByPlace.size();
    // Each value lives in its own parameter, cold by now: asked for all
    // first, their misses overlap instead of following one another.
    for (size_t w = 0; w < 2; ++w)
        for (uint64_t bits = moved[w]; bits != 0; bits &= bits - 1) {
            const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            // An unknown PID leaves a null address here, which is harmless because a prefetch does
            // not fault.
            if (i < n)
                __builtin_prefetch(set.mByPlace[i].at);
        }
    for (size_t w = 0; w < 2; ++w)
        for (uint64_t bits = moved[w]; bits != 0; bits &= bits - 1) {
            const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            // Bits beyond the load list have no entry in mByPlace and are passed over.
            if (i >= n)
                continue;
            const PlaceLoad& l = set.mByPlace[i];
            switch (l.width) {
                case 4: {
                    uint32_t v;
                    __builtin_memcpy(&v, l.at, sizeof v);
                    mRaw[i] = v;
                    break;
                }
                case 2: {
                    uint16_t v;
                    __builtin_memcpy(&v, l.at, sizeof v);
                    mRaw[i] = v;
                    break;
                }
                case 1:
                    mRaw[i] = *static_cast<const uint8_t*>(l.at);
                    break;
                // Width 0 marks a place whose PID is not in the set; its raw value stays as it
                // was.
                default:
                    break;
            }
        }
}

// Writes only the places in the three lists, so a place with an unknown PID keeps the 0 from
// construction. memcpy moves a float's bits into the integer unchanged, without breaking the
// aliasing rules.
void CTEParamSet::Values::load(const CTEParamSet& set) {
    for (const Load& l : set.mLoad32) {
        uint32_t v;
        __builtin_memcpy(&v, l.at, sizeof v);
        mRaw[l.place] = v;
    }
    for (const Load& l : set.mLoad16) {
        uint16_t v;
        __builtin_memcpy(&v, l.at, sizeof v);
        mRaw[l.place] = v;
    }
    for (const Load& l : set.mLoad8)
        mRaw[l.place] = *static_cast<const uint8_t*>(l.at);
}

// The cast must name the type make() stored for this kind; a new value kind needs a case here and
// in the other switches over typed.
void CTEParamSet::setMarkOf(Slot& s, CParamChangeMark* mark, uint8_t bit) {
    switch (s.value) {
        case kBoolValue:
            static_cast<CRegParamBool*>(s.typed)->setChangeMark(mark, bit);
            break;
        case kShortValue:
            static_cast<CRegParamKf<short>*>(s.typed)->setChangeMark(mark, bit);
            break;
        case kUShortValue:
            static_cast<CRegParamKf<unsigned short>*>(s.typed)->setChangeMark(mark, bit);
            break;
        case kDualValue:
            static_cast<CDualRegParamInterp*>(s.typed)->setChangeMark(mark, bit);
            break;
        default:
            static_cast<CRegParamInterp*>(s.typed)->setChangeMark(mark, bit);
            break;
    }
}

// Map and device IDs are remembered because unregisterAll has to name the same ID for each
// parameter. Call unregisterAll before registering with another map or other IDs.
void CTEParamSet::registerAll(ObjMap* map, CDeviceID ownerDID, CDeviceID featureDID,
                              CAppObj* owner) {
    mpMap = map;
    mOwnerDID = ownerDID;
    mFeatureDID = featureDID;
    if (map == nullptr)
        return;
    for (Slot& s : mSlots) {
        const CDeviceID did = (s.row->flags & kFeatureDID) ? featureDID : ownerDID;
        if (s.row->flags & kFeatureSet)
            map->registerAppObjRef(did, s.param.get(), owner);
        else
            map->registerParamRef(did, s.param.get(), owner);
    }
}

// Both sorts of registration are removed by PID and device ID. Clearing mpMap makes a repeated
// call, such as the destructor's, do nothing.
void CTEParamSet::unregisterAll() {
    if (mpMap == nullptr)
        return;
    for (Slot& s : mSlots)
        mpMap->unregisterAppObjRef(s.row->pid,
                                   (s.row->flags & kFeatureDID) ? mFeatureDID : mOwnerDID);
    mpMap = nullptr;
}

CParam* CTEParamSet::find(unsigned short pid) const {
    const Slot* s = slot(pid);
    return s ? s->param.get() : nullptr;
}

const CTEParamSet::Row* CTEParamSet::row(unsigned short pid) const {
    const Slot* s = slot(pid);
    return s ? s->row : nullptr;
}

// The kind is tested before the cast, as a void* carries no type that could reveal a wrong one.
CDualRegParamInterp* CTEParamSet::dual(unsigned short pid) const {
    const Slot* s = slot(pid);
    return s && s->row->kind == kDualScreenUnit ? static_cast<CDualRegParamInterp*>(s->typed)
                                                : nullptr;
}

void CTEParamSet::setF(unsigned short pid, float v) {
    const Slot* s = slot(pid);
    // The slot test is needed besides the comparison: f() reads 0 for an unknown PID, so a nonzero
    // v would go on to a null slot.
    if (s == nullptr || f(pid) == v)
        return;
    switch (s->row->kind) {
        case kBool:
            *static_cast<CRegParamBool*>(s->typed) = v != 0.0f;
            break;
        case kState:
        case kInt16:
            *static_cast<ShortParam*>(s->typed) = static_cast<short>(v);
            break;
        case kUInt16:
            *static_cast<UShortParam*>(s->typed) = static_cast<unsigned short>(v);
            break;
        case kDualScreenUnit:
            *static_cast<CDualRegParamInterp*>(s->typed) = v;
            break;
        default:
            *static_cast<CRegParamInterp*>(s->typed) = v;
            break;
    }
}

// A float holds every short exactly, so the detour through setF loses nothing.
void CTEParamSet::setS(unsigned short pid, short v) {
    setF(pid, static_cast<float>(v));
}

void CTEParamSet::setB(unsigned short pid, bool v) {
    setF(pid, v ? 1.0f : 0.0f);
}

// Assigns the dual its own value directly. setF would return early, seeing no difference, and the
// assignment that applies the range would not happen. PIDs of other kinds are left alone.
void CTEParamSet::reconstrain(unsigned short pid) {
    if (CDualRegParamInterp* d = dual(pid)) {
        const float v = d->getVal();
        *d = v;
    }
}

// Returns 0 for an unknown PID, which a caller cannot tell from a count that stands at 0.
unsigned short CTEParamSet::changeCount(unsigned short pid) const {
    const Slot* s = slot(pid);
    if (s == nullptr)
        return 0;
    switch (s->row->kind) {
        case kBool:
            return static_cast<CRegParamBool*>(s->typed)->getCPLChangeCount();
        case kState:
        case kInt16:
            return static_cast<ShortParam*>(s->typed)->getCPLChangeCount();
        case kUInt16:
            return static_cast<UShortParam*>(s->typed)->getCPLChangeCount();
        case kDualScreenUnit:
            return static_cast<CDualRegParamInterp*>(s->typed)->getCPLChangeCount();
        default:
            return static_cast<CRegParamInterp*>(s->typed)->getCPLChangeCount();
    }
}

CEMemRegOpsIF* CTEParamSet::ops(unsigned short pid) const {
    const Slot* s = slot(pid);
    return s ? s->ops : nullptr;
}

const char* CTEParamSet::elementName(unsigned short pid) const {
    const Slot* s = slot(pid);
    return s ? s->element : nullptr;
}

// Writes under the element name of the parameter's class, the same name load() reads by, so the
// two stay matched. An unknown PID adds nothing to the node.
void CTEParamSet::save(XMLNode& node, unsigned short pid) const {
    const Slot* s = slot(pid);
    if (s && s->file)
        writeRegParamElement(node, s->element, *s->file);
}

// Const because the set's own tables stay as they are; the element is read into the parameter the
// slot points to.
void CTEParamSet::load(XMLNode& node, unsigned short pid) const {
    const Slot* s = slot(pid);
    if (s && s->file)
        readRegParamElement(node, s->element, *s->file);
}
