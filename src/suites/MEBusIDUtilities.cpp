#include "suites/MEBusIDUtilities.h"

#include "ids/FrameDimensions.h"

namespace {

// Indexed by the bus value itself, so the order must match eMEBusIDType from kMEBusNone to
// kMEBusAll.
const char* const kNames[] = {"kMEBusNone", "kMEBusK1", "kMEBusK2", "kMEBusK3", "kMEBusK4",
                              "kMEBusK5",   "kMEBusK6", "kMEBusA",  "kMEBusB",  "kMEBusC",
                              "kMEBusD",    "kMEBusU1", "kMEBusU2", "kMEBusAll"};

}  // namespace

const char* CMEBusIDUtilities::getMEBusIDStr(eMEBusIDType bus) {
    const int n = static_cast<int>(bus);
    return n >= 0 && n <= kMEBusAll ? kNames[n] : "???";
}

CMEBusIDUtilities::eCategory CMEBusIDUtilities::whichCatagory(eMEBusIDType bus) {
    if (bus >= kMEBusK1 && bus <= kMEBusK6)
        return kCategoryKeyer;
    if (bus >= kMEBusA && bus <= kMEBusU2)
        return kCategoryBkgd;
    return kCategoryNone;
}

// Offsets from the first keyer bus: keyer 2 gives bus 3, kMEBusK3. The none value 6 fails the
// range test and gives kMEBusNone.
eMEBusIDType CMEBusIDUtilities::translate(KeyerIDType keyer) {
    const int k = static_cast<int>(keyer);
    return k >= 0 && k < kNumKeyersPerME ? static_cast<eMEBusIDType>(kMEBusK1 + k) : kMEBusNone;
}

eMEBusIDType CMEBusIDUtilities::translate(BkgdIDType bkgd) {
    const int b = static_cast<int>(bkgd);
    return b >= 0 && b < kNumBkgdsPerME ? static_cast<eMEBusIDType>(kMEBusA + b) : kMEBusNone;
}

KeyerIDType CMEBusIDUtilities::translateToKeyerId(eMEBusIDType bus) {
    return static_cast<KeyerIDType>(whichCatagory(bus) == kCategoryKeyer ? bus - kMEBusK1
                                                                         : kNoKeyerOrBkgd);
}

BkgdIDType CMEBusIDUtilities::translateToBkgdId(eMEBusIDType bus) {
    return static_cast<BkgdIDType>(whichCatagory(bus) == kCategoryBkgd ? bus - kMEBusA
                                                                       : kNoKeyerOrBkgd);
}

CMEBusIDUtilities::eCategory CMEBusIDUtilities::translate(eMEBusIDType bus, KeyerIDType& keyer,
                                                          BkgdIDType& bkgd) {
    keyer = translateToKeyerId(bus);
    bkgd = translateToBkgdId(bus);
    return whichCatagory(bus);
}
