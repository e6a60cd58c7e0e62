// The small value types every transition of an M/E is made of: the ramp
// read interfaces and limit tests, the transition rate, the next-transition
// elements and the key layer order.
#pragma once

#include <cstdint>
#include <cstring>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemParams.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "runtime/SecFrames.h"

class ObjMap;
class CAppObj;

// The action of a key cut or key mix.
enum eKeyerAction : int {
    kKeyerActionOff = 0,
    kKeyerActionOn = 1,
    kKeyerActionToggle = 2,
};
// Anything above toggle is no action at all.
inline bool isKeyerActionValid(int action) {
    return action >= kKeyerActionOff && action <= kKeyerActionToggle;
}

// Bits of a partition's next-transition set.
enum eTransitionElement : unsigned short {
    kTransElementBackground = 0x001,
    kTransElementPriority = 0x020,
    kTransElementAll = 0x1FF,
};
// The bit of key selector 0 to 5: keys 5 and 6 sit on bits 7 and 8.
constexpr unsigned short kTransitionElementKey[kNumKeyersPerME] = {0x002, 0x004, 0x008,
                                                                   0x010, 0x080, 0x100};
inline unsigned short transitionElementOfKey(int key) {
    return key >= 0 && key < kNumKeyersPerME ? kTransitionElementKey[key] : 0;
}

// A ramp runs from 0 (start of transition) to 1 (end); it is on its limit at
// 0 or below and at 1 or above.
inline bool isRampOffLimit(float v) {
    return v > 0.0f && v < 1.0f;
}

class CRampIF {
public:
    virtual ~CRampIF() = default;
    virtual float hcRamp() const = 0;
};

class CMainRampIF : public CRampIF {
public:
    virtual int hcTransitionType() const = 0;
    virtual bool hcIsPstBlkOn() = 0;
};

class CTransitionsMainRampIF : public CMainRampIF {
public:
    virtual float hcGetFadeThruMatteTransitionPoint1() const = 0;
    virtual float hcGetFadeThruMatteTransitionPoint2() const = 0;
    virtual float hcGetFAMTransitionPoint1() const = 0;
    virtual float hcGetFAMTransitionPoint2() const = 0;
    virtual float hcGetNAMTransitionPoint1() const = 0;
    virtual float hcGetNAMTransitionPoint2() const = 0;
    virtual float hcGetNAMTransitionSoftness() const = 0;
    virtual float hcGetNAMTransitionPlateau() const = 0;
    virtual bool hcIsFadeThruMatteFullBkgd() const = 0;
};

class CKeyRampIF : public CRampIF {
public:
    virtual bool hcIsShowKeyOn() const = 0;
    virtual bool hcIsLayeredModeOn() const = 0;
};

// Limit tests on any value source with getVal().
template <class T>
class CRampLimitDetector {
public:
    explicit CRampLimitDetector(const T& source) : mSource(source) {}
    bool isOffLimit() const { return isRampOffLimit(mSource.getVal()); }
    bool isAtSOT() const { return mSource.getVal() <= 0.0f; }
    bool isAtEOT() const { return mSource.getVal() >= 1.0f; }

private:
    const T& mSource;
};

// A per-field store into a plain parameter: a value equal to the one held
// (bits too, so -0 over 0 and a NaN still store) is not stored again, since
// it would move only the set count, and nothing reads the set counts of the
// values the field restores.
template <class P, class V>
void storeIfMoved(P& param, const V& v) {
    const auto now = param.getVal();
    const decltype(now) next = static_cast<decltype(now)>(v);
    if (std::memcmp(&now, &next, sizeof now) != 0 || !(now == next))
        param = v;
}

// Whether a switch made n fields from now falls on the dominant field; the
// running frame answers, without one every field is dominant.
bool transitionDominantField(unsigned short pipelineLength);

// A transition rate in seconds that always carries its length in fields.
class CTransRateParam : public CRegParamFloat, public CSecFrames {
public:
    CTransRateParam(unsigned short pid, float def, float min, float max);
    CTransRateParam(unsigned short pid, eCPLWritability w, float def, float min, float max);
    CTransRateParam(const CTransRateParam&) = delete;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void interpolate(CInterpParams& p) override;
    bool keepThroughSegment(const CInterpParams&, CEMemKeptVisit&,
                            std::atomic<uint32_t>&) override {
        return false;
    }
    void recallRegister(const CKfCellID& c) override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void undoCWB() override;

    CTransRateParam& operator=(float v);
    CTransRateParam& operator=(const CTransRateParam& o);
    // The field's copy of another rate: an assignment that would leave the
    // value and the duration as they are is not made (it would move only the
    // set count, which no reader of a copied rate takes). Looked at inline:
    // every field's copy of a standing rate asks it.
    void follow(const CTransRateParam& o) {
        const float v = o.getVal();
        const float now = getVal();
        const float seconds = o.getDurationInSeconds();
        const float held = getDurationInSeconds();
        if (std::memcmp(&v, &now, sizeof v) != 0 || !(v == now) ||
            std::memcmp(&seconds, &held, sizeof seconds) != 0) [[unlikely]]
            *this = o;
    }

    // The length in fields. Held wide: a long rate at a high field rate
    // does not fit 16 bits.
    uint32_t getFields() const;
    // Keeps the duration in step with the value.
    void syncDuration() { setDurationInSeconds(getVal()); }
    // A length set apart from the value marks the value's mark, so that a
    // reader kept behind it learns of the length too.
    void setDurationInSeconds(float seconds);
    void setDurationInFields(long fields);
    void setDurationInFrames(long frames);

private:
    void markIfLengthMoved(float was);
};

// The next-transition elements of a partition and the E-MEM run mask.
class CMETransitionElements {
public:
    static constexpr unsigned short kDefault = kTransElementBackground;

    // Registers TransitionElements (4434) under did with owner answering
    // its panel sets; map may be null.
    CMETransitionElements(CDeviceID did, ObjMap* map, CAppObj* owner);
    ~CMETransitionElements();
    CMETransitionElements(const CMETransitionElements&) = delete;
    CMETransitionElements& operator=(const CMETransitionElements&) = delete;

    operator unsigned char() const { return static_cast<unsigned char>(mElements.getVal()); }
    unsigned short getNextElements() const { return mElements.getVal(); }
    void setNextElements(unsigned short v) { mElements = static_cast<unsigned short>(v & 0x1FF); }
    void setToBackground() { mElements = kTransElementBackground; }
    bool isBackgroundActive(bool useRunMask) const;
    bool isKeyActive(int key, bool useRunMask) const;
    bool isPriorityActive() const { return (mElements.getVal() & kTransElementPriority) != 0; }
    int getTransRateSelector() const { return 0; }
    // True when the run mask changed.
    bool setTransitionElementEnable(bool enable, unsigned short mask);
    unsigned short getRunMask() const { return mRunMask; }
    CRegParamUInt16& getParam() { return mElements; }

private:
    unsigned short masked(bool useRunMask) const {
        return useRunMask ? mElements.getVal() & mRunMask : mElements.getVal();
    }

    CDeviceID mDevice;
    ObjMap* mpMap;
    CRegParamUInt16 mElements;
    unsigned short mRunMask = 0xFFFF;
};

// A key layer order: layer n holds a key selector in bits 4n to 4n+3.
class CPriorityKeyList : public CAppObj {
public:
    static constexpr unsigned long kMin = 0x012345;
    static constexpr unsigned long kMax = 0x543210;
    static constexpr unsigned long kDefault = 0x543210;

    // pid 0 is not registered; map may be null.
    CPriorityKeyList(CDeviceID did, ObjMap* map, unsigned short pid);
    ~CPriorityKeyList() override;
    CPriorityKeyList(const CPriorityKeyList&) = delete;

    int getKey(int layer) const;
    // The lowest layer holding key; 0 with a console line when none does.
    int getLayer(int key) const;
    unsigned long getOrder() const { return mOrder.getVal(); }
    // Only a valid order is stored; false otherwise.
    bool setOrder(unsigned long v);

    // A panel's order is checked before anything is stored: an invalid one
    // is refused and the old order stays.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;

    static bool isKeyPriorityValid(unsigned long v);
    static unsigned long adjustedEdpmKeyList(unsigned long v);
    bool isEdpm() const { return mEdpm; }

    // The copy/swap form: whether the list came from the external DPM
    // ("isEdpm"), then the order. The external DPM shows keys 5 and 6 on
    // layers 4 and 5 only, so an order from another M/E is moved there.
    void doCopySwapSave(XMLNode& node);
    void doCopySwapLoad(XMLNode& node);

    void swapPriority(CPriorityKeyList& other);
    CPriorityKeyList& operator=(const CPriorityKeyList& other);
    CRegParamUInt32& getParam() { return mOrder; }

private:
    void refuse(const char* which, unsigned long old, unsigned long wanted);
    short setChecked(const char* which, unsigned long wanted);

    CDeviceID mDevice;
    ObjMap* mpMap;
    CRegParamUInt32 mOrder;
    bool mEdpm;
};
