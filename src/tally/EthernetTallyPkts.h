// The Ethernet tally packets. Their item texts are kept up to date once
// per field for the suites some client needs, within a budget of changed
// items; every item carries the field counter of its last change. Each
// connection remembers, per packet, the counter up to which it has been
// sent, so its update holds exactly the items changed since then (none is
// lost when a field's update is cut) and a full packet holds every item.
#pragma once

#include <string>
#include <vector>

#include "ids/IdTypes.h"

class CDeltaTimeLoop;
class CETallyFrameIF;
class CFrameTallyMgr;

// Packet kinds, the table order of the requests.
enum eETallyPktMgrs : int {
    kETallyAuthentication = 0,
    kETallyTallySubscription = 1,
    kETallyConfiguration = 2,
    kETallyEngSrcMap = 3,
    kETallyLogicalSrcMap = 4,
    kETallyVPEOutputMap = 5,
    kETallyVPEInputMap = 6,
    kETallyOutputTally = 7,
    kETallyHeartbeat = 8,
    kNumETallyPktMgrs = 9,
};

// The escaping of names in packets.
void convertNamesForXML(const std::string& name, std::string& out);
std::string escapedXML(const std::string& name);

class CETallyItemList {
public:
    struct Item {
        std::string text;
        unsigned long lastModified = 0;
    };
    void resize(std::size_t n) { mItems.resize(n); }
    std::size_t size() const { return mItems.size(); }
    // Stores the text; a different one, or any when forced, marks the item
    // changed at counter.
    bool store(std::size_t i, const std::string& text, unsigned long counter, bool force = false);
    const Item& item(std::size_t i) const { return mItems[i]; }
    // The items changed after since, or all of them, in order.
    std::string collect(unsigned long since, bool all) const;
    unsigned long lastModified() const { return mLastModified; }

private:
    std::vector<Item> mItems;
    unsigned long mLastModified = 0;
};

class CETallyPackets {
public:
    static constexpr int kBudget = 150;
    static constexpr int kNumSuites = 2;
    static constexpr int kNumVPEs = 6;

    CETallyPackets(CETallyFrameIF& frame, CFrameTallyMgr* tally);

    // One field's update of what the needed suites' packets are built
    // from. False when the budget ran out or a list was held: the sweep
    // goes on from where it stopped on the next field.
    bool update(unsigned long counter, const bool needed[kNumSuites]);
    int getUpdatePacketCounter() const { return mItemsThisField; }

    const std::string& authentication() const;
    const std::string& setComplete() const { return mSetComplete; }
    const std::string& heartbeat() const { return mHeartbeat; }
    std::string subscription(const bool subscribed[kNumSuites]) const;

    // A packet's full form, or its update form for the items changed after
    // since; suite counts only for the per-suite kinds. An update without
    // items is empty.
    std::string packet(int kind, int suite, bool full, unsigned long since) const;
    // The counter of the last change of a packet's items (0: never built).
    unsigned long lastModified(int kind, int suite) const;
    // Whether a packet's items have all been built once.
    bool isBuilt(int kind, int suite) const;
    // Timed around each logical source sweep when set.
    void setSweepTimer(CDeltaTimeLoop* timer) { mpSweepTimer = timer; }

private:
    void updateConfiguration(unsigned long counter);
    bool sweepEngSources(unsigned long counter);
    bool sweepLogicalSources(int suite, unsigned long counter);
    void updateVPEs(int suite, unsigned long counter);
    bool updateOutputs(unsigned long counter);
    std::string engSourceItem(int n);
    std::string logicalSourceItem(int suite, int n);
    std::string vpeOutputItem(int suite, int vpe) const;
    std::string vpeInputItem(int suite, int vpe) const;
    void suiteConfig(int suite, std::string& out);
    int vpeSlot(int suite, int vpe) const;
    bool vpeAcquired(int suite, int vpe) const;
    bool spend();

    CETallyFrameIF& mFrame;
    CFrameTallyMgr* mpTally;
    // Built on first use, on the field thread.
    mutable std::string mAuthentication;
    std::string mSetComplete, mHeartbeat, mConfigTypes;
    CETallyItemList mConfig;  // the two SuiteConfig blocks
    std::string mConfigText, mNameText;  // a SuiteConfig block as it is built
    // Per suite, what its SuiteConfig block was last built from: the
    // allocation's change count and the escaped name.
    unsigned long mConfigAllocCount[kNumSuites] = {};
    std::string mConfigName[kNumSuites];
    CETallyItemList mEng;     // index = source number
    CETallyItemList mLogical[kNumSuites];
    CETallyItemList mVPEOut[kNumSuites];
    CETallyItemList mVPEIn[kNumSuites];
    CETallyItemList mOutputs;  // index = output number - 1
    // The list sweeps: the list's change count last swept in full, where
    // the current sweep stands, and whether a whole sweep was ever done.
    struct Sweep {
        unsigned long listChanges = 0;
        int next = 1;
        bool running = false;
        bool built = false;
    };
    Sweep mEngSweep;
    Sweep mLogicalSweep[kNumSuites];
    int mNextOutput = 1;
    bool mOutputsBuilt = false;
    bool mConfigBuilt = false;
    unsigned long mCounter = 0;
    int mItemsThisField = 0;
    CDeltaTimeLoop* mpSweepTimer = nullptr;
};

// One connection's packet state: what it asked for, what it has been sent.
class CETallyConnectionPkts {
public:
    CETallyConnectionPkts() { resetConnection(); }
    // Every full packet requested again, nothing sent yet.
    void resetConnection();
    void requestFullPkt(int kind, int suite);
    bool fullPktRequested(int kind, int suite) const { return mFull[slot(kind, suite)]; }
    void setSendAuthentication(bool on) { mSendAuth = on; }
    bool isSendAuthentication() const { return mSendAuth; }

    // Appends to out what the connection is due of one packet kind for a
    // suite; true when a packet was added.
    bool process(const CETallyPackets& packets, int kind, int suite, const bool subscribed[2],
                 std::vector<std::string>& out);

private:
    static bool perSuite(int kind) {
        return kind == kETallyLogicalSrcMap || kind == kETallyVPEOutputMap ||
               kind == kETallyVPEInputMap;
    }
    static int slot(int kind, int suite) { return perSuite(kind) ? kind + 9 * suite : kind; }

    bool mFull[18];
    unsigned long mLastSent[18];
    bool mSendAuth = false;
    std::string mLastSubscription;
};
