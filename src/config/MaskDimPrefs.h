// Two small suite preferences: the mask switches of each M/E partition's
// preview (mask dim of all keys, mask inhibit), saved with the suite, and
// the key-drop enables of each logical M/E (a keyer mask), which start at 0
// with every start of the frame and are not saved.
#pragma once

#include <array>

#include "api/cpi/ParamTypes.h"
#include "core/SetOpFeature.h"

class ObjMap;
class CFileSaveFlagIF;
class CParamRegistrations;

class CMaskDimPrefs : public CSetOpFeature {
public:
    CMaskDimPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* file);
    ~CMaskDimPrefs() override;
    CMaskDimPrefs(const CMaskDimPrefs&) = delete;
    CMaskDimPrefs& operator=(const CMaskDimPrefs&) = delete;

    bool isMaskDimAllKeysOn() const { return mMaskDimAllKeysOn; }
    bool isMaskInhibit() const { return mMaskInhibit; }

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short applySetOp(CPISetData& msg, SetOp op) override;
    ObjMap* mpMap;
    CFileSaveFlagIF* mpFile;
    CParamBool mMaskDimAllKeysOn;
    CParamBool mMaskInhibit;
    CParamRegistrations* mpRegs;
};

class CKeyDropPrefs : public CFeature {
public:
    static constexpr int kNumMEs = 5;

    CKeyDropPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CKeyDropPrefs() override;
    CKeyDropPrefs(const CKeyDropPrefs&) = delete;
    CKeyDropPrefs& operator=(const CKeyDropPrefs&) = delete;

    // The keyer mask of logical M/E 0 to 4; 0 (no keyer drops) otherwise.
    unsigned short getKeyDropEnables(int me) const;
    static CDeviceID meDevice(int me);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    std::array<CParamState*, kNumMEs> mKeyToDrop{};
    CParamRegistrations* mpRegs;
};
