// The copy/swap features of a suite: the panel's event, the setup's
// captures and loads through frame messages, the next field's recall and
// completion, refusals, undo and the reentry question, against servers that
// answer (or not) through a fake agent.
#include "fileops/CopySwapEntities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/CopySwapHostIF.h"
#include "fileops/CopySwapServices.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/KfCellID.h"
#include "panellink/CpiEventData.h"
#include "suites/CopySwapMgr.h"

namespace copy_swap_entities_test {

namespace {

using F = CFrFeatureCopySwap;
using K = CFrFeatureCopySwapKind;

// An object that serves copy/swap requests: its setting is one number.
class Server : public CCopySwapSaveLoadIF {
public:
    explicit Server(int value) : mOps("Server", ""), mValue(value) { setCopySwapFileOpsInfo(mOps); }
    // A capture writes the value in force at this moment, not a number that was loaded and still
    // waits for its recall.
    void doCopySwapSave(XMLNode& node) override {
        SimpleXML<int> v(node, mValue, "Value");
        node << v;
        ++mSaves;
    }
    // A load only parks the number in mLoaded; mValue changes when doCopySwapRecall() runs. The
    // split lets the tests tell what the setup has loaded from what has taken effect on the field.
    void doCopySwapLoad(XMLNode& node) override {
        SimpleXML<int> v(node, -1, "Value");
        node >> v;
        mLoaded = v.mValue;
        mLoadEntity = getCopySwapInfo().getEntity();
        ++mLoads;
    }
    void doCopySwapRecall() override {
        ++mRecalls;
        mValue = mLoaded.load();
    }

    CFeatureFileOps mOps;
    // Atomic, as are the numbers and counts below, because in the racing tests one thread recalls
    // on the field while the other captures and loads.
    std::atomic<int> mValue;
    std::atomic<int> mLoaded{-1};
    int mLoadEntity = -1;
    std::atomic<int> mSaves{0};
    std::atomic<int> mLoads{0};
    std::atomic<int> mRecalls{0};
    // The register the document named at each capture and load.
    std::vector<uint32_t> mRegisters;
};

// Plays the suite: it lends a real mutex as the command mutex and counts how often it is taken, so
// a test can ask for one taking per request. The reentry rules are off until a test sets mRules.
class Host : public CCopySwapHostIF {
public:
    void takeCmdMutex() override {
        mLock.lock();
        // Counted with the mutex already held, so racing callers cannot lose an increment of this
        // plain int.
        ++mTaken;
    }
    void releaseCmdMutex() override { mLock.unlock(); }
    bool isEnforceReentryRulesEnabled(SuiteIDType) const override { return mRules; }
    std::mutex mLock;
    int mTaken = 0;
    bool mRules = false;
};

// Delivers the copy/swap messages to the servers by device and keeps the
// suite-state texts.
class Agent : public CAgent {
public:
    Agent() : CAgent(nullptr) {}
    using CAgent::deliver;
    // Sorts messages by target and action: suite-state messages are kept as text, reentry
    // questions are answered from mConflicts, and the rest goes to the server with the target's
    // device ID. The method is const, hence the mutable members.
    int deliver(SuiteIDType, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        // Held for the whole delivery, the server's save or load included, so deliveries do not
        // overlap. The mutex is not recursive: a server must not send a message through this agent
        // or call lastText() from its save or load.
        std::lock_guard<std::mutex> lock(mLock);
        if (msg.getTargetDID() == CSuiteStatusIOCServices::suiteStateDID()) {
            std::string text;
            msg.getParamVal(text);
            mTexts.push_back(text);
            return kIOCSuccess;
        }
        const short action = msg.getOpAction();
        if (action == CCopySwapIOCServices::kActionReentryQuestion) {
            ++mQuestions;
            short other = -1;
            msg.getParamVal(other);
            // The pair is the M/E being asked, taken from the target device, and the other one
            // named in the message. The order counts: {3, 2} answers the question put to 3 about
            // 2, not the one put to 2 about 3.
            auto it = mConflicts.find({static_cast<int>(meOf(msg.getTargetDID())), other});
            // Silence means the message is not resolved, which differs from an answer of "no
            // conflict". The question has been counted by then, so tests see that it was asked.
            if (!mMEsAnswer)
                return kIOCTargetNotResolved;
            msg.setParamVal(it != mConflicts.end());
            // Success only says that the question was answered; the answer itself is the parameter
            // set above.
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        auto it = mServers.find(msg.getTargetDID().getID());
        // A device without an entry acts like one that does not answer. Tests use this by erasing
        // a server's entry or by naming a device ID that was never entered.
        if (it == mServers.end() || !msg.getXmlNode() || !msg.getCopySwapInfo())
            return kIOCTargetNotResolved;
        Server& s = *it->second;
        XMLNode& node = *msg.getXmlNode();
        // Noted before the save or load, so the list keeps captures and loads together in the
        // order they arrived.
        s.mRegisters.push_back(
            node.getDoc().getRegisterParamInfo().getRegisterNumber().getRegister());
        // Saves and loads use the same section ID, so what was captured from one server can be
        // loaded into another.
        CopySwap record(s, "T", *msg.getCopySwapInfo());
        // Even actions capture and odd ones load.
        if (action % 2 == 0)
            node << record;
        else
            node >> record;
        // Converted to the interface before it becomes a void pointer, since a void pointer may
        // only be turned back into the type it was made from.
        msg.setVoidPtr(static_cast<CCopySwapSaveLoadIF*>(&s));
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    static int meOf(const CDeviceID& did) { return CFrFeatureMECopySwap::getEncodedME(did); }
    // Returns a copy made under the lock; a reference into mTexts could dangle once another
    // message makes the vector grow.
    std::string lastText() const {
        std::lock_guard<std::mutex> lock(mLock);
        return mTexts.empty() ? "" : mTexts.back();
    }

    mutable std::mutex mLock;
    mutable std::vector<std::string> mTexts;
    mutable int mQuestions = 0;
    std::map<uint32_t, Server*> mServers;
    std::set<std::pair<int, int>> mConflicts;
    bool mMEsAnswer = true;
};

// Gives the device ID under which server number me is entered. getEncodedME() gets the number back
// out of it, and the reentry answers depend on that.
CDeviceID meDID(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eEMemLevel>(0),
                     static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2));
}

// Lays out the 25 bytes of the panel's event, high byte first: the action at 1, the kind at 2, the
// source at 8, the destination at 12, their selections at 16 and 20, and the completion flag at
// 24. A selection of 0x00010005 becomes 00 01 00 05. Bytes 0 and 4 to 7 are zero.
std::vector<unsigned char> eventBytes(int action, uint32_t src, uint32_t dst, uint32_t srcSel = 0,
                                      uint32_t dstSel = 0, uint16_t kind = 0, int complete = 1) {
    std::vector<unsigned char> b;
    auto put16 = [&](uint16_t v) {
        b.push_back(v >> 8);
        b.push_back(v & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v >> 16);
        put16(v & 0xFFFF);
    };
    b.push_back(0);
    b.push_back(static_cast<unsigned char>(action));
    put16(kind);
    put16(0);
    put16(0);
    put32(src);
    put32(dst);
    put32(srcSel);
    put32(dstSel);
    b.push_back(static_cast<unsigned char>(complete));
    return b;
}

// Picks the class that belongs to the object kind and gives it the kind's own device ID, so a
// table row can name its feature by a plain value.
std::unique_ptr<F> makeFeature(F::eObject object, Host& host) {
    const CDeviceID did = F::deviceID(object);
    const SuiteIDType suite = static_cast<SuiteIDType>(0);
    switch (object) {
        case F::kObjectME:
            return std::make_unique<CFrFeatureMECopySwap>(did, host, nullptr, suite);
        case F::kObjectKeyer:
            return std::make_unique<CFrFeatureKEYERCopySwap>(did, host, nullptr, suite);
        case F::kObjectMatte:
            return std::make_unique<CFrFeatureMatteCopySwap>(did, host, nullptr, suite);
        case F::kObjectSourceMem:
            return std::make_unique<CFrFeatureSourceMemCopySwap>(did, host, nullptr, suite);
        case F::kObjectWipe:
            return std::make_unique<CFrFeatureWipeCopySwap>(did, host, nullptr, suite);
        case F::kObjectTimeline:
            return std::make_unique<CFrFeatureTimelineCopySwap>(did, host, nullptr, suite);
    }
    // Reached only by a value that has no case above, as each case returns.
    return nullptr;
}

class CopySwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        makeServers();
    }
    // Four M/Es that answer, set to 10, 20, 30 and 40.
    void makeServers() {
        // Also called inside loops, to start a row with new servers and zero counts. The agent
        // holds plain pointers, so its map is emptied together with the owners and nothing may be
        // delivered in between. Conflicts and the question count are not reset here.
        mServers.clear();
        mAgent.mServers.clear();
        mAgent.mTexts.clear();
        mHost.mTaken = 0;
        for (int i = 0; i < 4; ++i) {
            mServers.push_back(std::make_unique<Server>(10 * (i + 1)));
            mAgent.mServers[meDID(i).getID()] = mServers.back().get();
        }
    }
    // The agents are set for the feature base class as a whole, not for one feature. They have to
    // be withdrawn before mAgent dies with the fixture, or the next user would follow a dangling
    // pointer.
    void TearDown() override { CFeatureBase::setUpAgents(nullptr, nullptr, nullptr); }

    Server& server(int i) { return *mServers[i]; }
    uint32_t did(int i) const { return meDID(i).getID(); }
    // Runs the setup on the caller's thread: captures, loads and the status text are done when
    // this returns, and what remains waits for doCopySwap().
    void send(F& f, const std::vector<unsigned char>& bytes) {
        CpiEventData ev(F::kEIDCopySwap, f.getDevice().getID());
        ev.setControlPointID(7);
        ev.setExtraData(bytes.data(), bytes.size());
        f.enjoyEvent(ev);
    }
    unsigned completions() const { return mAgent.getLastStatusMessage().count; }
    std::string completion() const { return mAgent.getLastStatusMessage().text; }

    Agent mAgent;
    Host mHost;
    std::vector<std::unique_ptr<Server>> mServers;
};

// ------------------------------------------------------------ the table

struct Case {
    const char* name;
    F::eObject kind;
    int action;
    // False takes server 0 out of the agent's map before the request, so the capture of the source
    // fails.
    bool sourceAnswers;
    // Busy after the setup and after the next field; the last status text
    // of the setup; the completion text ("" none).
    short busySetup;
    // The value 1 is in progress and 3 is complete; 2 is what a refused or failed request leaves,
    // and a field does not change it.
    short busyField;
    const char* text;
    const char* complete;
    // Loads into the source and destination; captures of each.
    int sourceLoads;
    // A copy loads the destination alone and a swap loads both sides. Zero also means that the
    // clipboard has to stay empty.
    int destLoads;
};

// The rows form three groups: served requests, which go from busy 1 to 3, then sources that do not
// answer, and refusals. The last two stay at 2 through the field and send no completion.
const Case kCases[] = {
    {"MECopy", F::kObjectME, 1, true, 1, 3, "Copying...", "Copy Complete", 0, 1},
    {"KeyerCopy", F::kObjectKeyer, 1, true, 1, 3, "Copying...", "Copy Complete", 0, 1},
    {"MatteCopy", F::kObjectMatte, 1, true, 1, 3, "Copying...", "Copy Complete", 0, 1},
    {"WipeCopy", F::kObjectWipe, 1, true, 1, 3, "Copying...", "Copy Complete", 0, 1},
    {"SourceMemCopy", F::kObjectSourceMem, 1, true, 1, 3, "Copying...", "Copy Complete", 0, 1},
    {"TimelineCopy", F::kObjectTimeline, 1, true, 1, 3, "Copying...", "Copy Complete", 0, 1},
    {"MESwap", F::kObjectME, 2, true, 1, 3, "Swapping...", "Swap Complete", 1, 1},
    {"KeyerSwap", F::kObjectKeyer, 2, true, 1, 3, "Swapping...", "Swap Complete", 1, 1},
    {"MatteSwap", F::kObjectMatte, 2, true, 1, 3, "Swapping...", "Swap Complete", 1, 1},
    {"SourceMemSwap", F::kObjectSourceMem, 2, true, 1, 3, "Swapping...", "Swap Complete", 1, 1},
    // A source that does not answer: nothing is loaded.
    {"MECopyNoSource", F::kObjectME, 1, false, 2, 2, "Copy failed: cannot get source data!", "", 0,
     0},
    {"KeyerCopyNoSource", F::kObjectKeyer, 1, false, 2, 2, "Copy failed: cannot get source data!",
     "", 0, 0},
    {"MatteSwapNoSource", F::kObjectMatte, 2, false, 2, 2, "Swap failed: cannot get source data!",
     "", 0, 0},
    {"SourceMemCopyNoSource", F::kObjectSourceMem, 1, false, 2, 2,
     "Copy failed: cannot get source data!", "", 0, 0},
    // Refusals.
    {"MEUndoNothing", F::kObjectME, 0, true, 2, 2, K::kNothingToUndo, "", 0, 0},
    {"WipeUndoNothing", F::kObjectWipe, 0, true, 2, 2, K::kNothingToUndo, "", 0, 0},
    {"TimelineUndoNothing", F::kObjectTimeline, 0, true, 2, 2, K::kNothingToUndo, "", 0, 0},
    {"WipeSwap", F::kObjectWipe, 2, true, 2, 2, K::kSwapRefused, "", 0, 0},
    {"TimelineSwap", F::kObjectTimeline, 2, true, 2, 2, K::kSwapRefused, "", 0, 0},
    {"MEPaste", F::kObjectME, 3, true, 2, 2, K::kPasteRefused, "", 0, 0},
    {"KeyerPaste", F::kObjectKeyer, 3, true, 2, 2, K::kPasteRefused, "", 0, 0},
    {"MattePaste", F::kObjectMatte, 3, true, 2, 2, K::kPasteRefused, "", 0, 0},
    {"WipePaste", F::kObjectWipe, 3, true, 2, 2, K::kPasteRefused, "", 0, 0},
    {"TimelinePaste", F::kObjectTimeline, 3, true, 2, 2, K::kPasteRefused, "", 0, 0},
    {"SourceMemPasteNothing", F::kObjectSourceMem, 3, true, 2, 2, K::kNothingToPaste, "", 0, 0},
    {"KeyerAction4", F::kObjectKeyer, 4, true, 2, 2, K::kUnknownAction, "", 0, 0},
    {"SourceMemAction9", F::kObjectSourceMem, 9, true, 2, 2, K::kUnknownAction, "", 0, 0},
    {"TimelineAction255", F::kObjectTimeline, 255, true, 2, 2, K::kUnknownAction, "", 0, 0},
};

TEST_F(CopySwapTest, EachKindAnswersOrRefusesEachAction) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        makeServers();
        std::unique_ptr<F> f = makeFeature(c.kind, mHost);
        if (!c.sourceAnswers)
            mAgent.mServers.erase(did(0));
        // The agent's completion count runs on from row to row, so each row compares with the
        // count before its own request.
        const unsigned before = completions();
        // The selections 5 and 7 are there for the timeline, which refuses registers outside its
        // range; the row would otherwise test that refusal instead.
        send(*f, eventBytes(c.action, did(0), did(1), 5, 7));
        EXPECT_EQ(f->getBusy(), c.busySetup);
        EXPECT_EQ(mAgent.lastText(), c.text);
        // Nothing is recalled before the field.
        EXPECT_EQ(server(0).mRecalls + server(1).mRecalls, 0);
        // One taking for each request of the right size, even for one that is then refused.
        EXPECT_EQ(mHost.mTaken, 1);
        f->doCopySwap();
        EXPECT_EQ(f->getBusy(), c.busyField);
        if (*c.complete) {
            EXPECT_EQ(completions(), before + 1);
            EXPECT_EQ(completion(), c.complete);
        } else {
            EXPECT_EQ(completions(), before);
        }
        EXPECT_EQ(server(0).mLoads, c.sourceLoads);
        EXPECT_EQ(server(1).mLoads, c.destLoads);
        // Loads are recalled on the field, except by the source memory.
        const bool recalls = c.kind != F::kObjectSourceMem;
        EXPECT_EQ(server(0).mRecalls, recalls ? c.sourceLoads : 0);
        EXPECT_EQ(server(1).mRecalls, recalls ? c.destLoads : 0);
        if (c.destLoads == 0) {
            EXPECT_EQ(server(1).mValue, 20);
        }
        // Only a request that got as far as loading the destination leaves something to paste.
        EXPECT_EQ(f->isClipboardNotEmpty(), c.destLoads > 0);
    }
}

TEST_F(CopySwapTest, ACopyGivesTheDestinationTheSourceSettingsAndAnUndoPutsThemBack) {
    std::unique_ptr<F> f = makeFeature(F::kObjectKeyer, mHost);
    send(*f, eventBytes(1, did(0), did(1)));
    f->doCopySwap();
    EXPECT_EQ(server(1).mValue, 10);
    // The request that reaches the server carries the side it plays, so a server can tell that it
    // is being loaded as the destination.
    EXPECT_EQ(server(1).mLoadEntity, kCopySwapDestination);
    EXPECT_EQ(server(0).mValue, 10);

    // Action 0 is the undo. Its device IDs can be zero, because the feature works on the objects
    // of the request it remembers.
    send(*f, eventBytes(0, 0, 0));
    EXPECT_EQ(f->getBusy(), 1);
    EXPECT_EQ(mAgent.lastText(), "Undoing...");
    f->doCopySwap();
    EXPECT_EQ(completion(), "Undo Complete");
    // Server 1 held 20 before the copy gave it 10, so the setup must have captured the destination
    // before loading it.
    EXPECT_EQ(server(1).mValue, 20);
    // The second undo has nothing left to undo.
    send(*f, eventBytes(0, 0, 0));
    EXPECT_EQ(f->getBusy(), 2);
    EXPECT_EQ(mAgent.lastText(), K::kNothingToUndo);
}

TEST_F(CopySwapTest, ASwapExchangesAndItsUndoRestoresBoth) {
    for (F::eObject kind : {F::kObjectME, F::kObjectMatte, F::kObjectSourceMem}) {
        SCOPED_TRACE(kind);
        makeServers();
        std::unique_ptr<F> f = makeFeature(kind, mHost);
        send(*f, eventBytes(2, did(0), did(1)));
        f->doCopySwap();
        if (kind == F::kObjectSourceMem) {
            // The source memory recalls nothing itself.
            server(0).doCopySwapRecall();
            // The recall done by the test moves the parked numbers into mValue, so the checks
            // below can be the same for all three kinds.
            server(1).doCopySwapRecall();
        }
        EXPECT_EQ(server(0).mValue, 20);
        EXPECT_EQ(server(1).mValue, 10);
        send(*f, eventBytes(0, 0, 0));
        f->doCopySwap();
        if (kind == F::kObjectSourceMem) {
            server(0).doCopySwapRecall();
            server(1).doCopySwapRecall();
        }
        EXPECT_EQ(server(0).mValue, 10);
        EXPECT_EQ(server(1).mValue, 20);
        // The undo of a swap is used up by running once, unlike that of the wipe in the next test.
        EXPECT_EQ(f->getUndoKind(), F::kUndoNothing);
    }
}

// The wipe's undo keeps its kind: a second undo restores the destination
// once more.
TEST_F(CopySwapTest, AWipeUndoCanBeRepeated) {
    std::unique_ptr<F> f = makeFeature(F::kObjectWipe, mHost);
    send(*f, eventBytes(1, did(0), did(1)));
    f->doCopySwap();
    for (int i = 0; i < 2; ++i) {
        // No document holds 99, so the return to 20 shows that each undo loads and recalls the
        // captured setting again, rather than finding it still in place.
        server(1).mValue = 99;
        send(*f, eventBytes(0, 0, 0));
        f->doCopySwap();
        EXPECT_EQ(server(1).mValue, 20);
        EXPECT_EQ(completion(), "Undo Complete");
    }
}

TEST_F(CopySwapTest, AFailedCaptureLeavesTheDestinationAndTheLastUndo) {
    std::unique_ptr<F> f = makeFeature(F::kObjectME, mHost);
    send(*f, eventBytes(1, did(0), did(1)));
    f->doCopySwap();
    ASSERT_EQ(server(1).mValue, 10);
    // A copy into server 2 whose source (device 9) does not answer.
    send(*f, eventBytes(1, 9, did(2)));
    EXPECT_EQ(f->getBusy(), 2);
    EXPECT_EQ(server(2).mLoads, 0);
    f->doCopySwap();
    // Server 2 still has its starting value of 30: the field after a failed setup finds nothing to
    // recall.
    EXPECT_EQ(server(2).mValue, 30);
    EXPECT_EQ(f->getBusy(), 2);
    // The documents were started anew: there is no undo left to give.
    EXPECT_EQ(f->getUndoKind(), F::kUndoNothing);
    send(*f, eventBytes(0, 0, 0));
    EXPECT_EQ(mAgent.lastText(), K::kNothingToUndo);
    // The earlier copy stays in force. The failed request gave up its undo, so 20 cannot be
    // brought back to server 1.
    EXPECT_EQ(server(1).mValue, 10);
}

// The undo event's own device IDs are not the undo's objects.
TEST_F(CopySwapTest, AnMEUndoActsOnTheObjectsOfTheRequestItUndoes) {
    std::unique_ptr<F> f = makeFeature(F::kObjectME, mHost);
    send(*f, eventBytes(1, did(0), did(1)));
    f->doCopySwap();
    // The event names servers 2 and 3, but the copy to undo went from 0 into 1. Server 1 has to
    // get its 20 back, and the two named here must be neither captured nor loaded.
    send(*f, eventBytes(0, did(2), did(3)));
    f->doCopySwap();
    EXPECT_EQ(server(1).mValue, 20);
    EXPECT_EQ(server(2).mLoads + server(3).mLoads, 0);
    EXPECT_EQ(server(2).mSaves + server(3).mSaves, 0);
}

TEST_F(CopySwapTest, AnUndoAfterAPasteRestoresThePasteDestination) {
    std::unique_ptr<F> f = makeFeature(F::kObjectSourceMem, mHost);
    send(*f, eventBytes(1, did(0), did(1)));
    f->doCopySwap();
    // Action 3 pastes what the copy captured from server 0, so the event gives no source and
    // server 2 is loaded with 10.
    send(*f, eventBytes(3, 0, did(2)));
    EXPECT_EQ(f->getBusy(), 1);
    f->doCopySwap();
    EXPECT_EQ(completion(), "Copy Complete");
    // Looks at mLoaded because this kind leaves the recall to others: mValue would still be 30.
    EXPECT_EQ(server(2).mLoaded, 10);
    // Kept so that the last check can show that the undo reached only the paste's destination and
    // not that of the copy before it.
    const int loadsOfB = server(1).mLoads;
    send(*f, eventBytes(0, 0, 0));
    f->doCopySwap();
    // The 30 comes from a capture made before the paste, so a paste has to save its destination
    // just as a copy does.
    EXPECT_EQ(server(2).mLoaded, 30);
    EXPECT_EQ(server(1).mLoads, loadsOfB);
}

TEST_F(CopySwapTest, ASourceMemoryRequestCompletesOnlyWithItsFlag) {
    std::unique_ptr<F> f = makeFeature(F::kObjectSourceMem, mHost);
    const unsigned before = completions();
    // The last byte, the completion flag, is 0. The field still takes the request, but busy stays
    // at 1 and no completion is sent, however many fields follow.
    send(*f, eventBytes(1, did(0), did(1), 0, 0, 0, 0));
    f->doCopySwap();
    f->doCopySwap();
    EXPECT_EQ(f->getBusy(), 1);
    EXPECT_EQ(completions(), before);
    // Busy and pending part here: the field has nothing left to do although the request still
    // counts as in progress.
    EXPECT_FALSE(f->isPending());
    // Bit 0 of the kind pastes the last capture again; the destination is
    // still captured for the undo.
    const int sourceSaves = server(0).mSaves;
    // The kind is 1 and the flag is set. Server 0 is named as the source but is not captured
    // again; the 10 loaded into server 2 comes from the request before.
    send(*f, eventBytes(1, did(0), did(2), 0, 0, 1, 1));
    f->doCopySwap();
    EXPECT_EQ(f->getBusy(), 3);
    EXPECT_EQ(completion(), "Copy Complete");
    EXPECT_EQ(server(0).mSaves, sourceSaves);
    EXPECT_EQ(server(2).mSaves, 1);
    EXPECT_EQ(server(2).mLoaded, 10);
}

TEST_F(CopySwapTest, ATimelineCopyMovesTheSelectedRegisterIntoTheOther) {
    std::unique_ptr<F> f = makeFeature(F::kObjectTimeline, mHost);
    // Only the low half of the selection names the register: 0x00010005 reads register 5, as the
    // next check shows.
    send(*f, eventBytes(1, did(0), did(1), 0x00010005, 7));
    f->doCopySwap();
    EXPECT_EQ(server(0).mRegisters, std::vector<uint32_t>{5});
    // The destination is captured and then loaded in its own register.
    EXPECT_EQ(server(1).mRegisters, (std::vector<uint32_t>{7, 7}));
    EXPECT_EQ(completion(), "Copy Complete");
    send(*f, eventBytes(0, 0, 0));
    f->doCopySwap();
    // The undo event carries selections of 0, so the 7 has to come from the copy that is being
    // undone.
    EXPECT_EQ(server(1).mRegisters.back(), 7u);
    EXPECT_EQ(completion(), "Undo Complete");
}

TEST_F(CopySwapTest, ATimelineCopyTakesUserRegistersOnly) {
    std::unique_ptr<F> f = makeFeature(F::kObjectTimeline, mHost);
    // These lie at and above 1000, the first number refused; 0x03FF is 1023. Each is tried as the
    // source and as the destination, with a good register on the other side.
    for (uint32_t reg : {0x03FFu, 1000u, 1001u, 1002u, 1003u, 0xFFFFu}) {
        for (bool asSource : {true, false}) {
            SCOPED_TRACE(reg);
            send(*f, eventBytes(1, did(0), did(1), asSource ? reg : 5, asSource ? 7 : reg));
            EXPECT_EQ(f->getBusy(), 2);
            EXPECT_EQ(mAgent.lastText(), CFrFeatureTimelineCopySwap::kBadRegister);
            f->doCopySwap();
            EXPECT_EQ(f->getBusy(), 2);
        }
    }
    // The registers are checked before anything is captured, so a bad destination does not cost a
    // capture of the source either.
    EXPECT_EQ(server(0).mSaves + server(1).mSaves + server(0).mLoads + server(1).mLoads, 0);
    // The accepted values next to the limit: 999 as the source and 0 as the destination.
    send(*f, eventBytes(1, did(0), did(1), 999, 0));
    EXPECT_EQ(f->getBusy(), 1);
}

TEST_F(CopySwapTest, AnEventOfAnotherSizeChangesNothing) {
    std::unique_ptr<F> f = makeFeature(F::kObjectTimeline, mHost);
    // A well-formed event has 25 bytes, so these are one too few, one too many and none.
    for (size_t size : {24u, 26u, 0u}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> bytes = eventBytes(1, did(0), did(1), 5, 7);
        bytes.resize(size, 0);
        send(*f, bytes);
        EXPECT_EQ(mAgent.lastText(), "Command format error, CopySwap failed");
        // Busy stays at 0 rather than going to 2 as for a refused request: the event is dropped
        // before it counts as one, and the command mutex is not even taken.
        EXPECT_EQ(f->getBusy(), 0);
        EXPECT_FALSE(f->isPending());
    }
    EXPECT_EQ(server(0).mSaves + server(1).mSaves, 0);
    EXPECT_EQ(mHost.mTaken, 0);
}

TEST_F(CopySwapTest, ReentryIsAskedOnlyUnderTheRulesAndSilenceIsAConflict) {
    std::unique_ptr<F> f = makeFeature(F::kObjectME, mHost);
    // Rules off: no question at all.
    mAgent.mConflicts.insert({0, 1});
    // A conflict between these two M/Es is already on record, yet the copy runs, because with the
    // rules off the question is not asked.
    send(*f, eventBytes(1, did(0), did(1)));
    EXPECT_EQ(mAgent.mQuestions, 0);
    EXPECT_EQ(f->getBusy(), 1);
    f->doCopySwap();

    mHost.mRules = true;
    mAgent.mConflicts.clear();
    send(*f, eventBytes(1, did(2), did(3)));
    // A copy needs one question, as only one direction matters; the swap below needs two.
    EXPECT_EQ(mAgent.mQuestions, 1);
    EXPECT_EQ(f->getBusy(), 1);
    f->doCopySwap();

    // A swap asks both ways: B re-entering A fails it.
    mAgent.mQuestions = 0;
    // Only the question put to 3 about 2 finds a conflict. A swap that asked in one direction
    // alone could miss it.
    mAgent.mConflicts.insert({3, 2});
    send(*f, eventBytes(2, did(2), did(3)));
    EXPECT_EQ(mAgent.mQuestions, 2);
    EXPECT_EQ(mAgent.lastText(), "Reentry Conflict, Swap failed");
    EXPECT_EQ(f->getBusy(), 2);

    // No M/E answers: a conflict, and nothing loaded.
    mAgent.mMEsAnswer = false;
    const int loads = server(1).mLoads;
    send(*f, eventBytes(1, did(0), did(1)));
    EXPECT_EQ(mAgent.lastText(), "Reentry Conflict, Copy failed");
    EXPECT_EQ(server(1).mLoads, loads);
    // The undo of the earlier copy meets the conflict too and keeps its kind.
    send(*f, eventBytes(0, 0, 0));
    EXPECT_EQ(mAgent.lastText(), "Reentry Conflict, Undo failed");
    // The refused undo must keep its kind, or the retry below would find nothing to undo.
    EXPECT_EQ(f->getUndoKind(), F::kUndoCopy);
    mAgent.mMEsAnswer = true;
    mAgent.mConflicts.clear();
    send(*f, eventBytes(0, 0, 0));
    f->doCopySwap();
    EXPECT_EQ(completion(), "Undo Complete");
    // What is undone is the copy from 2 into 3, so server 3 returns to 40. The swap and the copy
    // refused in between did not replace it: a reentry conflict leaves the last undo in place,
    // while a failed capture gives it up.
    EXPECT_EQ(server(3).mValue, 40);
}

TEST_F(CopySwapTest, OnlyMEDevicesNameAnME) {
    EXPECT_EQ(CFrFeatureMECopySwap::getEncodedME(meDID(3)), 3);
    // A device ID built with another partition type and argument order still names its M/E.
    EXPECT_EQ(CFrFeatureMECopySwap::getEncodedME(CDeviceID(static_cast<eLogicalMEId>(2),
                                                           static_cast<eMEPartitionType>(1),
                                                           static_cast<eEMemLevel>(0))),
              2);
    // A feature's own device is not an M/E and gives -1, so the result has to be checked before it
    // serves as a number.
    EXPECT_EQ(CFrFeatureMECopySwap::getEncodedME(F::deviceID(F::kObjectME)), -1);
}

// The setup hands its request to the field task while the field runs: every
// request is either finished by a field or given way to the next one, and
// the last one ends complete.
TEST_F(CopySwapTest, TheHandOverToTheFieldHoldsUnderRacingRequests) {
    std::unique_ptr<F> f = makeFeature(F::kObjectKeyer, mHost);
    std::atomic<bool> done{false};
    // Plays the field task by calling doCopySwap() without a pause. Nothing between here and the
    // join may leave the test early, so there is no ASSERT: destroying a thread that is not joined
    // ends the program.
    std::thread field([&] {
        while (!done.load())
            f->doCopySwap();
    });
    constexpr int kRequests = 300;
    // Even requests copy and odd ones undo, so each undo has the copy just before it to take back,
    // and the last request, number 299, is an undo.
    for (int i = 0; i < kRequests; ++i)
        send(*f, eventBytes(i % 2 ? 0 : 1, did(0), did(1)));
    done = true;
    field.join();
    // One more field, because the last request may have arrived after the thread's final pass.
    f->doCopySwap();
    EXPECT_EQ(f->getBusy(), 3);
    // A recall can be missing but not extra: a request that gives way to the next one has been
    // loaded, yet no field recalls it.
    EXPECT_LE(server(1).mRecalls.load(), server(1).mLoads.load());
    // Loads belong to the setup, so there is exactly one for each request whatever the field does.
    // This also shows that an undo finds its capture when no field ran since the copy.
    EXPECT_EQ(server(1).mLoads, kRequests);
}

// The suite's manager looks at its six kinds only after one of them was left
// a request: each row leaves one kind a request and the next field finishes
// it; fields with none leave the kinds unvisited.
TEST_F(CopySwapTest, TheSuitesFieldFinishesEachKindsRequestAndLooksAtNoneWithout) {
    CCopySwapMgr mgr(CDeviceID(0x3ul), std::make_unique<Host>(), nullptr, SuiteIDType(0));
    // Counts the fields that passed without a look at the kinds, so a field with no request adds
    // one and a field with a request adds nothing.
    unsigned long leftOut = mgr.walksLeftOut();
    mgr.doCopySwap();
    EXPECT_EQ(mgr.walksLeftOut(), leftOut + 1);
    for (int k = 0; k < CCopySwapMgr::kFeatures; ++k) {
        SCOPED_TRACE(k);
        makeServers();
        F& f = *mgr.getFeature(k);
        const unsigned before = completions();
        send(f, eventBytes(1, did(0), did(1), 5, 7));
        ASSERT_EQ(f.getBusy(), F::kBusyInProgress);
        leftOut = mgr.walksLeftOut();
        mgr.doCopySwap();
        EXPECT_EQ(f.getBusy(), F::kBusyComplete);
        EXPECT_EQ(completions(), before + 1);
        EXPECT_EQ(mgr.walksLeftOut(), leftOut);
        // The mark left by the request has to be gone after the field that finished it, so this
        // second field skips the kinds again.
        mgr.doCopySwap();
        EXPECT_EQ(mgr.walksLeftOut(), leftOut + 1);
    }
    // Two kinds left requests in one field: both finish.
    makeServers();
    // The two requests use separate pairs of servers, so each recall can be traced to its kind. A
    // field that stopped after the first kind with a request would leave one of the recalls at 0.
    send(*mgr.getFeature(0), eventBytes(1, did(0), did(1)));
    send(*mgr.getFeature(4), eventBytes(1, did(2), did(3)));
    mgr.doCopySwap();
    EXPECT_EQ(mgr.getFeature(0)->getBusy(), F::kBusyComplete);
    EXPECT_EQ(mgr.getFeature(4)->getBusy(), F::kBusyComplete);
    EXPECT_EQ(server(1).mRecalls, 1);
    EXPECT_EQ(server(3).mRecalls, 1);
}

// Requests while the field runs: the last one is finished by a field after it.
TEST_F(CopySwapTest, TheSuitesFieldFinishesARequestLeftWhileItRan) {
    // Runs the race of the single feature again through the manager, where a field may skip the
    // kinds altogether. A request that arrives during a walk must still be noticed by a later
    // field.
    CCopySwapMgr mgr(CDeviceID(0x3ul), std::make_unique<Host>(), nullptr, SuiteIDType(0));
    F& f = *mgr.getFeature(1);
    std::atomic<bool> done{false};
    std::thread field([&] {
        while (!done.load())
            mgr.doCopySwap();
    });
    constexpr int kRequests = 300;
    for (int i = 0; i < kRequests; ++i)
        send(f, eventBytes(i % 2 ? 0 : 1, did(0), did(1)));
    done = true;
    field.join();
    // Finishes a request that came after the thread's last pass. If the manager had lost track of
    // it, this field would skip the kinds and leave it pending.
    mgr.doCopySwap();
    EXPECT_EQ(f.getBusy(), F::kBusyComplete);
    EXPECT_FALSE(f.isPending());
    EXPECT_EQ(server(1).mLoads, kRequests);
}

}  // namespace

}  // namespace copy_swap_entities_test
