/*
 * Answers lookups about E-MEM levels from two constant tables, one indexed by level value and one
 * by partition and M/E index. Arguments are range-checked before they index a table, and a value
 * outside gives a fallback such as "None", -1 or kEMemLevelNoLevel. Nothing here is modified, so
 * calls need no order.
 */
#include "emem/EMemLevelTypes.h"

#include "core/Agent.h"
#include "ids/FrameDimensions.h"

// The level value is the row index, so the rows must stay in the order of eEMemLevels. The last
// column is a logical M/E id, not a column of mLevelForMEPartition: both EDPM rows hold 10, while
// their levels sit in column 5 of that table.
const CEMemLevelInfo::sLevelName CEMemLevelInfo::mNames[kLevelValues] = {
    {"ME1 Pri", "ME1", true, 0},         {"ME2 Pri", "ME2", true, 1},
    {"ME3 Pri", "ME3", true, 2},         {"PGM/PST Pri", "P/P", true, 3},
    {"ME4 Pri", "ME4", true, 4},         {"EDPM Pri", "EDPMP", true, 10},
    {"CSTORE 1", "CS-1", false, -1},     {"CSTORE 2", "CS-2", false, -1},
    {"CSTORE 3", "CS-3", false, -1},     {"CSTORE 4", "CS-4", false, -1},
    {"MISC 5", "MSC5", false, -1},       {"LINK", "LINK", false, -1},
    {"BKGD", "BKGD", false, -1},         {"MACRO", "MCRO", false, -1},
    {"PART", "PART", false, -1},         {"AUX", "AUX", false, -1},
    {"GPI", "GPI", false, -1},           {"PBUS", "PBUS", false, -1},
    {"ISTORE 1", "IS-1", false, -1},     {"ISTORE 3", "IS-3", false, -1},
    {"ISTORE 5", "IS-5", false, -1},     {"EXT DEV", "EXT", false, -1},
    {"ISTORE 2", "IS-2", false, -1},     {"ISTORE 4", "IS-4", false, -1},
    {"ISTORE 6", "IS-6", false, -1},     {"ME1 Sec", "ME1S", true, 0},
    {"ME2 Sec", "ME2S", true, 1},        {"ME3 Sec", "ME3S", true, 2},
    {"PGM/PST Sec", "P/PS", true, 3},    {"ME4 Sec", "ME4S", true, 4},
    {"EDPM Sec", "EDPS", true, 10},      {"eDPM Pri", "eDPP", false, -1},
    {"eDPM Sec", "eDPS", false, -1},     {"LevelNone", "None", true, -1},
    {"Unassignable", "UASN", true, -1},
};

const eEMemLevels CEMemLevelInfo::mLevelForMEPartition[kNumPartitionsPerME][kNumSuiteMEsAndEDPM] = {
    {kEMemLevelME1Pri, kEMemLevelME2Pri, kEMemLevelME3Pri, kEMemLevelPgmPstPri, kEMemLevelME4Pri,
     kEMemLevelEDPMPri},
    {kEMemLevelME1Sec, kEMemLevelME2Sec, kEMemLevelME3Sec, kEMemLevelPgmPstSec, kEMemLevelME4Sec,
     kEMemLevelEDPMSec},
};

namespace {
bool inTable(eEMemLevels level) { return level >= 0 && level <= kEMemLevelNoLevel; }
}  // namespace

const char* CEMemLevelInfo::getCStr(eEMemLevels level) {
    return inTable(level) ? mNames[level].mDisplayName : "None";
}

const char* CEMemLevelInfo::getMnemonic(eEMemLevels level) {
    // Bounded by kLevelValues rather than by inTable, so value 34 gives "UASN" here while getCStr
    // gives "None".
    return level >= 0 && level < kLevelValues ? mNames[level].mMnemonic : "None";
}

bool CEMemLevelInfo::isNameSettable(eEMemLevels level) {
    return level >= 0 && level < kLevelValues && !mNames[level].mReadOnly;
}

eEMemLevels CEMemLevelInfo::getEMemLevel(eLogicalMEId me, eMEPartitionType partition) {
    const int index = CAgent::logicalMEId_to_Index(me);
    const int part = static_cast<int>(partition);
    if (index < 0 || index > 5 || part < 0 || part > 1)
        return kEMemLevelNoLevel;
    return mLevelForMEPartition[part][index];
}

int CEMemLevelInfo::calcMEid(eEMemLevels level) {
    return level >= 0 && level < kLevelValues ? mNames[level].mMEid : -1;
}

bool CEMemLevelInfo::withinScopeOfPortal(eEMemLevels level, eEMemPortals portal) {
    const int p = static_cast<int>(portal);
    if (p == kMasterPortal)
        return true;
    // Portal p reads column p - 1, so portal 2 reaches ME2 Pri and ME2 Sec. Column 5 is never read
    // here, which leaves the EDPM levels to the master portal.
    if (p < 1 || p > 5)
        return false;
    return level == mLevelForMEPartition[0][p - 1] || level == mLevelForMEPartition[1][p - 1];
}
