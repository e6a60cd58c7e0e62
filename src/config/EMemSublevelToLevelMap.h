// The E-MEM level groups of a suite: for each group of sublevels (an M/E,
// a partition, an aux bus, a GPI output ...) the E-MEM level it runs under
// and its association state. Sublevels ask for both by frame message; a
// change makes the suite's master E-MEM recompute the level assignments.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/SetOpFeature.h"

class ObjMap;
class CSuiteProfile;
class XMLNode;

// Level numbers with a meaning of their own: no level (the sublevel may be
// offered for definition) and no level, not offered.
constexpr short kEMemLevelNone = 33;
constexpr short kEMemLevelUndefined = 34;

enum eSublevelAssociationState : short {
    kSublevelNotAssigned = 0,
    kSublevelAssigned = 1,
    kSublevelDefinable = 2,
    kSublevelPartition = 3,
};

class CSublevelMapParam : public CParamState {
public:
    CSublevelMapParam(unsigned short pid, short d, short min, short max, const char* tag)
        : CParamState(pid, d, min, max, tag) {}
    CSublevelMapParam& operator=(short level) {
        CParamState::operator=(level);
        return *this;
    }
};

class CSublevelAssociationParam : public CParamState {
public:
    CSublevelAssociationParam(unsigned short pid, eCPLWritability w, short d, short min, short max,
                              const char* tag)
        : CParamState(pid, w, d, min, max, tag) {}
    CSublevelAssociationParam& operator=(short state) {
        CParamState::operator=(state);
        return *this;
    }
    static const char* getCStr(eSublevelAssociationState state);
};

class CEMemSublevelToLevelMap : public CSetOpFeature {
public:
    static constexpr int kNumEntries = 259;

    CEMemSublevelToLevelMap(CDeviceID did, ObjMap* map, CSuiteProfile* profile, SuiteIDType suite);
    ~CEMemSublevelToLevelMap() override;
    CEMemSublevelToLevelMap(const CEMemSublevelToLevelMap&) = delete;
    CEMemSublevelToLevelMap& operator=(const CEMemSublevelToLevelMap&) = delete;

    // By the kind of a plain device ID; null when no entry has it.
    CSublevelMapParam* getMappingParam(const CDeviceID& did) const;
    CSublevelAssociationParam* getSubLevelAssocParam(const CDeviceID& did) const;
    // 33 (no level) and 0 (not assigned) when no entry has the device.
    short getLevelID(const CDeviceID& did) const;
    short getSubLevelAssociationState(const CDeviceID& did) const;
    // Unwraps the suite-profile form; true when the input was in it.
    static bool decodeSubLevelDID(const CDeviceID& in, CDeviceID& out);
    static int getChannelID(int index) { return index / 2 + 1; }
    static int getOutputID(int index) { return index % 2 + 1; }
    static int getSSOutIndex(int channel, int output) { return (channel - 1) * 2 + output - 1; }

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    // Tells the master E-MEM to recompute; true when only association
    // states changed.
    void mapHasChanged(bool associationOnly);
    void associationStateChanged() { mapHasChanged(true); }

private:
    struct Entry {
        CSublevelMapParam* level;
        CSublevelAssociationParam* assoc;
    };
    int entryIndex(const CDeviceID& plain) const;
    CParamState* getCPIParam(CPISetData& msg) const;
    short applySetOp(CPISetData& msg, SetOp set) override;
    void updateMapping(CParamState* param, unsigned short pid, const CDeviceID& did);
    void sendToMasterEMem(short action, bool p1, bool p2, XMLNode* node);

    ObjMap* mpMap;
    CSuiteProfile* mpProfile;
    Entry mEntries[kNumEntries];
};
