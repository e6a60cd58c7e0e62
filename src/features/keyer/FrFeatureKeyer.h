// CFrFeatureKeyer: one keyer of a logical M/E. So far its key transition
// ramp and its source memory in user files (its "Keyer" section).
#pragma once

#include <memory>

#include "core/FeatureBase.h"

class CKeyerColourUnits;
class CKeyRamp;
class ObjMap;

class CFrFeatureKeyer : public CFeature {
public:
    static constexpr const char* kSection = "Keyer";

    CFrFeatureKeyer(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                    KeyerIDType keyer);
    ~CFrFeatureKeyer() override;

    CKeyRamp* getKeyRamp() const { return mpKeyRamp.get(); }
    KeyerIDType getKeyerID() const { return mKeyer; }
    CKeyerColourUnits& getColourUnits() { return *mpColour; }

    // User save and load write and read the source memory in the
    // message's node.
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    eLogicalMEId mME;
    KeyerIDType mKeyer;
    std::unique_ptr<CKeyRamp> mpKeyRamp;
    std::unique_ptr<CKeyerColourUnits> mpColour;
};
