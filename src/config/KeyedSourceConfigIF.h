// The engineering and logical source numbers the suites' source remapping
// works in, and the system configuration's side of it: where the remapping
// says that an engineering source now carries a key.
#pragma once

#include "panellink/ListItemEnums.h"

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
