/*
 * Supplies what one control surface adds to the chain link it derives from: its names, its answer
 * to an event, its rule for broadcasts and its entries in the transaction log. The suite and
 * surface given at construction decide all of these and stay fixed afterwards.
 */
#include "core/SurfaceContainer.h"

#include "core/ChainStatus.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiMessage.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {
// Subscription look-up events of the transaction log, per suite.
constexpr int kPidLookupFail[2] = {30, 32};
constexpr int kPidLookupSucceed[2] = {31, 33};
constexpr int kListLookupFail[2] = {38, 40};
constexpr int kListLookupSucceed[2] = {39, 41};

std::string surfaceText(int suite, int surface) {
    if (suite != 0 && suite != 1)
        return "??";
    std::string text = std::to_string(suite + 1);
    if (surface == 0 || surface == 1)
        return "Suite" + text + (surface == 0 ? "A" : "B");
    return text + "?";
}
}  // namespace

CSurfaceContainer::CSurfaceContainer(SuiteIDType suite, CtrlSurfaceIndex surface, CAgent* agent,
                                     bool printRegistry, CCplMailboxIF* next)
    : CCPLChainLink(agent, suite, printRegistry, next),
      mSurface(surface),
      mSurfaceStr(surfaceText(static_cast<int>(suite), static_cast<int>(surface))),
      mpPanelProfile(nullptr) {
    std::string name = "CSurfaceContainer" + std::to_string(static_cast<int>(suite) + 1);
    name += static_cast<int>(surface) == 0 ? "A" : "B";
    setContainerName(name);
    createMutex(name + "Mutex");
}

CSurfaceContainer::~CSurfaceContainer() {}

int CSurfaceContainer::getParamValue(CPISetData& data, CtrlSurfaceIndex) {
    return getParamValue(data);
}

int CSurfaceContainer::ownEvent(CpiEventData& event, bool, int& logStatus) {
    // The map reports 0 for a taken event, which becomes the chain's 1; the raw status goes out
    // separately for the log.
    logStatus = mObjMap.sendEnjoyEvent(event);
    return logStatus == 0 ? 1 : 0;
}

bool CSurfaceContainer::passesBroadcast() const {
    return static_cast<int>(mSurface) == 1;
}

void CSurfaceContainer::reportLookup(CDebugLogCPL& log, bool list, bool found) {
    const int suite = static_cast<int>(mSuite);
    // The event tables have two entries, so another suite must leave before it is used as an
    // index.
    if (suite != 0 && suite != 1)
        return;
    // A list that suite 1 fails to find picks kListLookupFail[1], which is event 40.
    const int event = list ? (found ? kListLookupSucceed : kListLookupFail)[suite]
                           : (found ? kPidLookupSucceed : kPidLookupFail)[suite];
    log.reportEvent(getSurfaceStr(), static_cast<eCplTransactionEvents>(event));
}

void CSurfaceContainer::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return;
    // Any choice but exit shows the page again.
    for (;;) {
        if (console::page(menu,
                          " [1] Panel Profile         "
                          " [x] Exit (x)\n",
                          "Select", "", 7) == console::kExit)
            return;
        // Panel profiles are not built yet, so [1] has nothing to open.
    }
}
