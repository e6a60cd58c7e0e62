// One suite's fixed logical sources (701 to 809: its M/Es' outputs, black,
// white, test signals, background generators, image store outputs and
// reserved entries) and the engineering source behind each, which follows
// the physical M/Es, generators and image store outputs the suite holds.
// Logical sources up to 700 are the suite profile's.
#pragma once

#include "config/KeyedSourceConfigIF.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

class CSuiteProfile;

class CSuiteSourceRemapping {
public:
    static constexpr int kNumEntries = kAliasLastFixed - kAliasFirstFixed + 1;
    static constexpr int kOutputsPerME = 7;
    static constexpr int kEdpmOutputs = 4;
    static constexpr int kNumPhysicalMEs = ::kNumPhysicalMEs;

    // Every change of the table or of the profile behind it moves
    // CXptTables' count, as does a table made or gone.
    CSuiteSourceRemapping();
    ~CSuiteSourceRemapping();
    CSuiteSourceRemapping(const CSuiteSourceRemapping&) = delete;
    CSuiteSourceRemapping& operator=(const CSuiteSourceRemapping&) = delete;

    void setNonMESourceToDefault();
    void setSuiteProfile(CSuiteProfile* profile);
    void setKeyedSourceConfig(CKeyedSourceConfigIF* config) { mpKeyedConfig = config; }

    // The fixed entries inline: the buses' crosspoint and source getters
    // ask several a call, from other libraries' units.
    eSrcID getEngSrcMappedToLogicalSource(eAliasID alias) const {
        const int a = static_cast<int>(alias);
        if (a >= kAliasFirstFixed && a <= kAliasLastFixed)
            return mTable[a - kAliasFirstFixed];
        return profileEngSrc(a);
    }

    // The suite now uses physical M/E p (-1: none) as logical M/E m.
    void forceWBSourceForLogicalSourceTable(eLogicalMEId logical, ePhysicalMEId physical);
    void forceWBSourceForLogicalSourceTable(BkgdGenIDType logical, BkgdGenIDType physical);
    void forceWBSourceForLogicalSourceTable(eImageStoreOutputType logical,
                                            eImageStoreOutputType physical);
    // The resource was released: entries that showed it show black.
    bool removeMappingToWB(BkgdGenIDType generator);
    bool removeMappingToWB(eImageStoreOutputType output);
    void removeMappingToWB(ePhysicalMEId physical);

    // In the order A, B, C, D, pA, pC, pM; all 0 outside 0 to 8.
    static void getMEOutputEngSrcs(ePhysicalMEId physical, eSrcID (&out)[kOutputsPerME]);
    // In the order eDA, eDAk, eDC, eDCk.
    static void getEdpmOutputEngSrcs(ePhysicalMEId physical, eSrcID (&out)[kEdpmOutputs]);

private:
    // A logical source below the fixed ones: the profile's, none above.
    eSrcID profileEngSrc(int alias) const;
    void tellKeyedSource(eSrcID fill, eSrcID key, bool keyed);

    eSrcID mTable[kNumEntries];
    CSuiteProfile* mpSuiteProfile;
    CKeyedSourceConfigIF* mpKeyedConfig;
};
