// Field value types of identifiers whose numbers the identifier layer
// itself names (derivations, long names). The units that own the objects
// include this header.
#pragma once

#include "ids/IdTypes.h"

enum BkgdGenIDType : int {
    kBkgdGen1 = 0,
    kBkgdGen2 = 1,
    kBkgdGenMapDevice = 15,
};

// Which owner a list belongs to; it names the list's mutex.
enum eEmbedMacroSublevelID : int {
    kEmbedMacroMgrList = 5,
};

enum eEMemLevels : int {
    kEMemLevelME1Pri = 0,
    kEMemLevelME2Pri = 1,
    kEMemLevelME3Pri = 2,
    kEMemLevelPgmPstPri = 3,
    kEMemLevelME4Pri = 4,
    kEMemLevelEDPMPri = 5,
    kEMemLevelME1Sec = 25,
    kEMemLevelME2Sec = 26,
    kEMemLevelME3Sec = 27,
    kEMemLevelPgmPstSec = 28,
    kEMemLevelME4Sec = 29,
    kEMemLevelEDPMSec = 30,
    kEMemLevelEDpmProxyPri = 31,
    kEMemLevelEDpmProxySec = 32,
    // Levels 0-32 exist; these two name no level object.
    kEMemLevelNoLevel = 33,
    kEMemLevelUnassignable = 34,
};

// 0-14 system sublevels, a block of 16 per logical M/E from 128, 208-222 the
// external DPM, 255 no role.
enum eEMemSublevelType : int {
    kSublevelAux = 0,
    kSublevelGpi = 1,
    kSublevelPBus = 2,
    kSublevelIStore = 3,
    kSublevelDev = 4,
    kSublevelBkgdGen = 5,
    kSublevelDve = 6,
    kSublevelMacro = 7,
    kSublevelRMem = 8,
    kSublevelMatchDef = 9,
    kSublevelSetDef = 10,
    kSublevelTrigger = 11,
    kSublevelCue = 12,
    kSublevelCameraConfig = 13,
    kSublevelBusLinkConfig = 14,
    kSublevelMEBase = 128,
    kSublevelMEBlockSize = 16,
    kSublevelEdpmPartBoundry = 208,
    kSublevelEdpmBkgdBus = 209,
    kSublevelEdpmGlobalTE = 210,
    kSublevelEdpmTransition = 211,
    kSublevelEdpmSimpleKeyer = 212,
    kSublevelEdpmKeyer = 213,
    kSublevelEdpmKeyWipe = 214,
    kSublevelEdpmKeyerDpm = 215,
    kSublevelEdpmWipe = 216,
    kSublevelEdpmLevelProxy = 217,
    kSublevelEdpmLast = 222,
    kSublevelNoRole = 255,
};

// GPI output relays 0 to 39; 40 addresses them all.
enum eGPIOutType : int {
    kGPIOutFirst = 0,
    kNumGPIOutRelays = 40,
    kGPIOutAll = 40,
};

enum eMEBusIDType : int {
    kMEBusNone = 0,
    kMEBusK1 = 1,
    kMEBusK6 = 6,
    kMEBusA = 7,
    kMEBusB = 8,
    kMEBusC = 9,
    kMEBusD = 10,
    kMEBusU1 = 11,
    kMEBusU2 = 12,
    kMEBusAll = 13,
};
