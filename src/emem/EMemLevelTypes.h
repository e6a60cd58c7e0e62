// The E-MEM levels of a suite: their values, display names and mnemonics,
// which M/E and partition each serves and which portal reaches it.
#pragma once

#include "ids/DeviceID.h"
#include "ids/FieldEnums.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"

class CEMemLevelInfo {
public:
    static constexpr int kLevels = 33;
    static constexpr int kLevelValues = 35;
    static constexpr int kMasterPortal = 6;

    struct sLevelName {
        const char* mDisplayName;
        const char* mMnemonic;
        bool mReadOnly;  // panels may not change the name and mnemonic
        int mMEid;       // logical M/E served, -1 none
    };
    static const sLevelName mNames[kLevelValues];
    // Level by partition (0 primary, 1 secondary) and M/E index 0-5.
    static const eEMemLevels mLevelForMEPartition[kNumPartitionsPerME][kNumSuiteMEsAndEDPM];

    // "None" for a value outside 0-33.
    static const char* getCStr(eEMemLevels level);
    static const char* getMnemonic(eEMemLevels level);
    static bool isNameSettable(eEMemLevels level);
    // kEMemLevelNoLevel for an M/E or partition outside the table.
    static eEMemLevels getEMemLevel(eLogicalMEId me, eMEPartitionType partition);
    static int calcMEid(eEMemLevels level);
    // Portal 1-5 reach one M/E's two levels, the master portal every level.
    static bool withinScopeOfPortal(eEMemLevels level, eEMemPortals portal);
    static bool isEDPMLevel(eEMemLevels level) {
        return level == kEMemLevelEDPMPri || level == kEMemLevelEDPMSec;
    }
    static bool exists(eEMemLevels level) { return level >= 0 && level < kLevels; }
};
