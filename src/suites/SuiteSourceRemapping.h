// One suite's fixed logical sources (701 to 809: its M/Es' outputs, black,
// white, test signals, background generators, image store outputs and
// reserved entries) and the engineering source behind each, which follows
// the physical M/Es, generators and image store outputs the suite holds.
// Logical sources up to 700 are the suite profile's.
#pragma once

#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

class CSuiteProfile;

// Engineering sources: the frame's inputs and internal signals, 1 to 405.
enum eSrcID : int {
    kSrcNone = 0,
    kSrcBkgdGen1 = 301,
    kSrcBkgdGen2 = 302,
    kSrcWhite = 303,
    kSrcBlack = 304,  // also where an unresolved entry points
    kSrcBlackKey = 305,
    kSrcTest1 = 306,
    kSrcTest2 = 307,
    kSrcImageStoreOutput0 = 307,  // image store output n is 307 + n
    kSrcFirstMEOutput = 328,      // physical M/E p: 328 + 7p to 334 + 7p
    kSrcFirstReservedA = 391,
    kSrcFirstReservedB = 399,
    kSrcLast = 405,
};

// Where the remapping says that an engineering source now carries a key
// (the system configuration).
class CKeyedSourceConfigIF {
public:
    virtual ~CKeyedSourceConfigIF() = default;
    // key: the key's engineering source (0 when keyed is false).
    virtual void setVideoKeySourceConfig(eSrcID fill, eSrcID key, bool keyed) = 0;
};

class CSuiteSourceRemapping {
public:
    static constexpr int kNumEntries = kAliasLastFixed - kAliasFirstFixed + 1;
    static constexpr int kOutputsPerME = 7;
    static constexpr int kEdpmOutputs = 4;
    static constexpr int kNumPhysicalMEs = ::kNumPhysicalMEs;

    CSuiteSourceRemapping();

    void setNonMESourceToDefault();
    void setSuiteProfile(CSuiteProfile* profile) { mpSuiteProfile = profile; }
    void setKeyedSourceConfig(CKeyedSourceConfigIF* config) { mpKeyedConfig = config; }

    eSrcID getEngSrcMappedToLogicalSource(eAliasID alias) const;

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
    void tellKeyedSource(eSrcID fill, eSrcID key, bool keyed);

    eSrcID mTable[kNumEntries];
    CSuiteProfile* mpSuiteProfile;
    CKeyedSourceConfigIF* mpKeyedConfig;
};
