/*
 * Owns one suite's CPL scheduler, its issue manager with the task that runs it, and its key and
 * background transition chains. Subscription calls pass straight to the issue manager, which
 * exists only for suites 0 and 1; without it they do nothing or return 0. Chain numbers start at 1
 * and 0 means unchained, so moving an M/E or keyer means finding its current chain, clearing it
 * there, then entering it in the new one. The chains themselves are the only record of membership.
 */
#include "system/SuiteComm.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/SourceAliases.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "features/transition/BkdChainCtrl.h"
#include "features/transition/ChainME.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/MainRamp.h"
#include "panellink/CPLScheduler.h"
#include "panellink/IssueMgr.h"
#include "panellink/IssueMgrTask.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeleteEach.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrFeatureSuiteState.h"

namespace {
// Bounds the keyer loop of clrKeyChainCtrl: keyers 0 to 5.
constexpr int kKeyersPerME = 6;

using console::say;
}  // namespace

// The suite stays kSystemSuite unless an agent is given to supply it. The name counts from 1, so
// suite 0 becomes "CSuiteComm1".
CSuiteComm::CSuiteComm(CDeviceID did, CAgent* agent, CSystemConfig*, CSysCPLIF* chain)
    : mpCPLScheduler(nullptr),
      mpIssueMgrTask(nullptr),
      mpIssueMgr(nullptr),
      mpAgent(agent),
      mDevice(did),
      mpKeyChain{},
      mpBkdChain{},
      mSuite(kSystemSuite) {
    mpCPLScheduler = new CCPLScheduler(chain);
    if (mpCPLScheduler == nullptr)
        std::printf("CSuiteComm::CSuiteComm: Unable to start a CPL Scheduler\n");

    if (mpAgent != nullptr)
        mSuite = mpAgent->getSuiteID();
    mName = "CSuiteComm" + std::to_string(static_cast<int>(mSuite) + 1);

    const int suite = static_cast<int>(mSuite);
    // Any other suite leaves the manager and its task null, which is why the methods below test
    // those pointers before use.
    if (suite == 0 || suite == 1) {
        const bool first = suite == 0;
        // Made before the task, whose constructor takes a reference to it.
        mpIssueMgr = new CIssueMgr(
            chain, first ? "SubcriptionListMutexSuite1" : "SubcriptionListMutexSuite2");
        mpIssueMgrTask =
            new CIssueMgrTask(*mpIssueMgr, mSuite, first ? "IssueMgrTask1" : "IssueMgrTask2",
                              kIssueMgrTaskPriority, 0, 100000, 50, 5000, 5000, this);
        std::printf(first ? "creating the Issue Manager Task 1...\n"
                          : "creating the Issue Manager Task 2...\n");
    } else {
        std::printf("CSuiteComm: illegal suite ID '%d'\n", suite);
    }

    // Slot 0 stays null in both tables, because the lookups return 0 for "in no chain".
    for (int i = 1; i < kNumKeyChains; ++i)
        mpKeyChain[i] = new CKeyChainCtrl(i);
    for (int i = 1; i < kNumBkdChains; ++i)
        mpBkdChain[i] = new CBkdChainCtrl(mpAgent, i);
}

CSuiteComm::~CSuiteComm() {
    // The scheduler and the task run on their own threads over the issue
    // manager: stop them before it goes.
    delete mpCPLScheduler;
    delete mpIssueMgrTask;
    delete mpIssueMgr;
    deleteEach(mpKeyChain);
    deleteEach(mpBkdChain);
}

// False when the suite has no task. True says that start was called, not that the task has already
// made a pass.
bool CSuiteComm::startIssueMgr() {
    if (mpIssueMgrTask == nullptr)
        return false;
    mpIssueMgrTask->start(mIssueMgrStarted);
    std::printf("Issue Manager task has started.\n");
    return true;
}

bool CSuiteComm::IssueMgrWasActive() {
    return mpIssueMgrTask != nullptr && mpIssueMgrTask->IssueMgrWasActive();
}

// Subscriptions

void CSuiteComm::immediateIssue(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->immediateIssue(conn, msg);
}

int CSuiteComm::refreshClient(CBlockableCommsConn* conn) {
    return mpIssueMgr ? mpIssueMgr->refreshClient(conn) : 0;
}

void CSuiteComm::enterSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->enterSubscription(conn, msg);
}

void CSuiteComm::cancelSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->cancelSubscription(conn, msg);
}

void CSuiteComm::cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->cancelServiceRequest(conn, msg);
}

void CSuiteComm::clearSubscriptions(CBlockableCommsConn* conn) {
    if (mpIssueMgr)
        mpIssueMgr->clearSubscriptions(conn);
}

// Without an agent the answer is 0.
int CSuiteComm::getSurfaceMapID(short cpid) {
    return mpAgent ? static_cast<int>(mpAgent->getSurfaceMapID(cpid)) : 0;
}

// Chains

CKeyChainCtrl* CSuiteComm::getKeyChainCtrl(int chain) const {
    // Chain 0 gives null as well as numbers past the table. The setters rely on this: asking for
    // chain 0 takes the keyer or M/E out of its chain and enters it nowhere.
    return chain > 0 && chain < kNumKeyChains ? mpKeyChain[chain] : nullptr;
}

CBkdChainCtrl* CSuiteComm::getBkdChainCtrl(int chain) const {
    return chain > 0 && chain < kNumBkdChains ? mpBkdChain[chain] : nullptr;
}

// Membership is read from the chains themselves: a chain holds the keyer when it has a ramp for
// it. The search doesn't stop at a match, so if chains 1 and 2 both held the keyer, the answer
// would be 2.
eKeyChainID CSuiteComm::getKeyChainCtrlID(eLogicalMEId me, KeyerIDType keyer) {
    int found = 0;
    for (int i = 1; i < kNumKeyChains; ++i) {
        if (mpKeyChain[i] && mpKeyChain[i]->getKeyRamp(me, keyer) != nullptr)
            found = i;
    }
    return static_cast<eKeyChainID>(found);
}

// Moves a keyer to another chain. An M/E of -1 is ignored silently, while one outside the chain
// table or not found is reported; these tests come before the first change, so a refused call
// leaves the chains as they were.
void CSuiteComm::setKeyChainCtrl(eLogicalMEId me, KeyerIDType keyer, eKeyChainID chain) {
    if (static_cast<int>(me) == -1)
        return;
    // The chains hold ME1 to ME4 and PGM only.
    if (!CKeyChainCtrl::isInTable(me, keyer)) {
        reportLine(kReportError,
                   "ERROR: CSuiteComm::setKeyChainCtrl() M/E %d keyer %d not chainable\n",
                   static_cast<int>(me), static_cast<int>(keyer));
        return;
    }
    CChainMEIF* logicalME = findChainME(me, mSuite);
    if (logicalME == nullptr) {
        reportLine(kReportError, "ERROR: CSuiteComm::setKeyChainCtrl() pLogicalME == NULL\n");
        return;
    }
    // The old chain lets go first, so that the keyer doesn't run in two chains. Going from chain 1
    // to 2 clears the ramp in 1 and then sets it in 2; asking for 1 again skips the clearing and
    // just sets the ramp anew.
    const int current = getKeyChainCtrlID(me, keyer);
    if (current != 0 && current != static_cast<int>(chain))
        mpKeyChain[current]->setKeyRamp(me, keyer, nullptr);
    CKeyChainCtrl* target = getKeyChainCtrl(static_cast<int>(chain));
    // A keyer the M/E lacks isn't entered, but it has already left its old chain by now.
    if (target != nullptr && logicalME->hasKeyer(keyer))
        target->setKeyRamp(me, keyer, logicalME->getKeyRamp(keyer));
}

// Keyer 0 stands in for the whole M/E in the table test. Unlike the setter, this returns without a
// report when the M/E isn't chainable.
void CSuiteComm::clrKeyChainCtrl(eLogicalMEId me) {
    if (!CKeyChainCtrl::isInTable(me, static_cast<KeyerIDType>(0)))
        return;
    for (int k = 0; k < kKeyersPerME; ++k) {
        const KeyerIDType keyer = static_cast<KeyerIDType>(k);
        // Looked up per keyer, since the keyers of one M/E can sit in different chains.
        const int current = getKeyChainCtrlID(me, keyer);
        if (current != 0)
            mpKeyChain[current]->setKeyRamp(me, keyer, nullptr);
    }
}

// Like the keyer lookup, the highest chain that claims the M/E wins and 0 means none.
eBkdChainID CSuiteComm::getBkdChainCtrlID(eLogicalMEId me) {
    int found = 0;
    for (int i = 1; i < kNumBkdChains; ++i) {
        if (mpBkdChain[i] && mpBkdChain[i]->isMEChained(me))
            found = i;
    }
    return static_cast<eBkdChainID>(found);
}

void CSuiteComm::setBkdChainCtrl(eLogicalMEId me, eBkdChainID chain) {
    if (static_cast<int>(me) == -1)
        return;
    if (!CBkdChainCtrl::isInTable(me)) {
        reportLine(kReportError, "ERROR: CSuiteComm::setBkdChainCtrl() M/E %d not chainable\n",
                   static_cast<int>(me));
        return;
    }
    // The M/E is looked up only to refuse one that doesn't exist. The chain is given its number,
    // not a ramp as a key chain is.
    if (findChainME(me, mSuite) == nullptr) {
        reportLine(kReportError, "ERROR: CSuiteComm::setBkdChainCtrl() pLogicalME == NULL\n");
        return;
    }
    // Same order as for keyers: leave the old chain, then join the new one. Chain 0 only leaves.
    const int current = getBkdChainCtrlID(me);
    if (current != 0 && current != static_cast<int>(chain))
        mpBkdChain[current]->clrMainRamp(me);
    if (CBkdChainCtrl* target = getBkdChainCtrl(static_cast<int>(chain)))
        target->setMainRamp(me);
}

void CSuiteComm::clrBkdChainCtrl(eLogicalMEId me) {
    const int current = getBkdChainCtrlID(me);
    if (current != 0)
        mpBkdChain[current]->clrMainRamp(me);
}

// Points the main ramps of partitions 0 and 1 at each other, or clears both links when off. If the
// M/E has just one ramp, that ramp is given null even when on is true.
void CSuiteComm::setMEPartitionSync(eLogicalMEId me, bool on) {
    if (static_cast<int>(me) == -1)
        return;
    CChainMEIF* logicalME = findChainME(me, mSuite);
    if (logicalME == nullptr) {
        reportLine(kReportError, "ERROR: CSuiteComm::setMEPartitionSync() pLogicalME == NULL\n");
        return;
    }
    CMainRamp* ramp0 = logicalME->getMainRamp(0);
    CMainRamp* ramp1 = logicalME->getMainRamp(1);
    if (ramp0)
        ramp0->setRampToOtherPartition(on ? ramp1 : nullptr);
    if (ramp1)
        ramp1->setRampToOtherPartition(on ? ramp0 : nullptr);
}

// Runs the key chains only, in ascending order, handing each the same field number; the background
// chains aren't touched here.
void CSuiteComm::doPendingChainKeyMix(unsigned short field) {
    for (int i = 1; i < kNumKeyChains; ++i) {
        if (mpKeyChain[i])
            mpKeyChain[i]->doTransitions(field);
    }
}

// Key chains are pulled before background chains.
void CSuiteComm::pullTransitionChains() {
    for (int i = 1; i < kNumKeyChains; ++i) {
        if (mpKeyChain[i])
            mpKeyChain[i]->pullChain();
    }
    for (int i = 1; i < kNumBkdChains; ++i) {
        if (mpBkdChain[i])
            mpBkdChain[i]->pullChain();
    }
}

// Console

bool CSuiteComm::featureInfo(CMenuCallbacks* menu) {
    char text[64];
    // The fixed text and eight hex digits come to 32 characters, well within the buffer.
    std::snprintf(text, sizeof text,
                  "Device ID: 0x%x\t FrameID: ", static_cast<unsigned>(mDevice.getID()));
    say(menu, text);
    return true;
}

// Without a menu there is nobody to answer, so it returns before the loop, which ends only on an
// exit choice.
bool CSuiteComm::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        say(menu, "\nSuite Comm  ");
        featureInfo(menu);
        say(menu, "\n [ 1] Issue Manager Task      \n");
        say(menu, " [ x] Exit (x)\n");
        const int selection = CFeatureBase::askTestSelection(menu, "Select Feature");
        // 120 is the character code of 'x', the exit choice offered above.
        if (selection == 120)
            return true;
        if (selection == 1 && mpIssueMgrTask)
            mpIssueMgrTask->featureTests(menu);
    }
}

// Goes through the agent singleton with the suite passed in, not through mpAgent and mSuite.
void CSuiteComm::checkStatusMessages(SuiteIDType suite) {
    CAgent::getInstance()->checkSuiteStateStatusMessageQueue(suite);
}

void CSuiteComm::refreshSourceNames() {
    CSourceAliases::refreshSourceNameList();
}

// True only when no status message is queued and no source name refresh is pending; the suite
// argument plays no part.
bool CSuiteComm::passFindsNothing(SuiteIDType) {
    // Either queue seen empty: any suite's message keeps both tasks passing.
    return !CFrFeatureSuiteState::anyStatusMessageQueued() && !CSourceAliases::refreshPending();
}

// A suite without a profile is skipped.
void CSuiteComm::updateAuxTransServices(SuiteIDType suite) {
    if (CSuiteProfile* profile = CAgent::getInstance()->getSuiteProfile(suite))
        profile->updateAuxTransServices();
}
