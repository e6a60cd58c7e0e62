/*
 * Presents a keyer to E-MEM as a sublevel: type, id, name and file context are worked out from the
 * keyer's logical M/E and number on each call, while save and load go straight to the keyer. The
 * sublevel's enabled state is passed on to the transition of the keyer's level.
 */
#include "features/keyer/KeyerEMem.h"

#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/FrFeatureTransition.h"

namespace {
// The external DPM's keyers from 6 on are simple ones, its first four
// channels.
constexpr int kEdpmSimpleKeyerFrom = 6;
constexpr int kEdpmChannels = 4;
}  // namespace

// The level is read through the lambda at each call, so the sublevel follows a later change of
// assignment. The keyer must already be able to give its logical M/E here, and must outlive this
// object, which keeps references to it.
CKeyerEMem::CKeyerEMem(CFrFeatureKeyer& keyer, CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CEMemRegOpsEach(did, kSection),
      mKeyer(keyer),
      mSublevel(*this, did, suite, map, keyer.getLogicalME(),
                [&keyer] { return static_cast<unsigned short>(keyer.levelAssignVal()); }) {
    mSublevel.registerParams();
}

CKeyerEMem::~CKeyerEMem() {
    mSublevel.leaveSuite();
}

eEMemSublevelType CKeyerEMem::sublevelType(eLogicalMEId me, KeyerIDType k) {
    const int m = static_cast<int>(me);
    if (m >= 0 && m <= 4)
        return meSublevelType(m, kMEElementKeyer);
    if (me == kLogicalMEeDPM)
        return static_cast<int>(k) < kEdpmSimpleKeyerFrom ? kSublevelEdpmKeyer
                                                          : kSublevelEdpmSimpleKeyer;
    // Any M/E other than 0 to 4 and the external DPM gets 255 as its type.
    return static_cast<eEMemSublevelType>(255);
}

std::string CKeyerEMem::sublevelName(eLogicalMEId me, KeyerIDType k) {
    // Names count from 1 while k counts from 0: on the external DPM, k = 3 gives " Keyer4 Channel4
    // EDPM" and k = 6 gives " Keyer7 Simple EDPM".
    const int number = static_cast<int>(k) + 1;
    std::string name = " Keyer" + std::to_string(number);
    if (me == kLogicalMEeDPM) {
        name += number <= kEdpmChannels ? " Channel" + std::to_string(number) : " Simple";
        return name + " EDPM";
    }
    return name + " " + CDeviceID::longName(me, true);
}

eEMemSublevelType CKeyerEMem::getSublevelType() {
    return sublevelType(mKeyer.getLogicalME(), mKeyer.getKeyerID());
}

unsigned short CKeyerEMem::getSublevelID() {
    return static_cast<unsigned short>(mKeyer.getKeyerID());
}

void CKeyerEMem::getSublevelName(std::string& name) {
    name = sublevelName(mKeyer.getLogicalME(), mKeyer.getKeyerID());
}

eEMemFileContext CKeyerEMem::getEMemFileContext() {
    return getSublevelType() == kSublevelEdpmKeyer ? kEMemEDPMFileContext
                                                   : kEMemRegisterFileContext;
}

void CKeyerEMem::updateTransitionWithEMemSublevelState() {
    CFrFeatureME* me = mKeyer.getME();
    if (me == nullptr)
        return;
    const short level = mKeyer.levelAssignVal();
    // Level 1 picks transition 1 and every other value transition 0; with no transition there,
    // nothing is updated.
    CFrFeatureTransition* transition =
        me->hcGetTransition(static_cast<unsigned short>(level == 1 ? 1 : 0));
    if (transition)
        transition->setTransitionElementEnable(mSublevel.isSublevelEnabled(), getSublevelType(),
                                               getSublevelID());
}

void CKeyerEMem::doEMemSave(XMLNode& node) {
    mKeyer.doEMemSave(node);
}

void CKeyerEMem::doEMemLoad(XMLNode& node) {
    mKeyer.doEMemLoad(node);
}
