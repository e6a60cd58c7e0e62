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
#include "tally/EthernetTallyFrameIF.h"
#include "tally/TallyFrameIF.h"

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
// Appends the escaped name to out.
void appendEscapedXML(std::string& out, const std::string& name);

// One field's packets of a connection, in the order they go out. Each kind
// of each suite writes into a text of its own, whose buffer is kept from
// field to field, so a steady stream of updates allocates nothing.
class CETallyBatch {
public:
    static constexpr int kNumTexts = 2 * kNumETallyPktMgrs;
    // The longest item texts: a VPE's outputs with every input on every
    // one, and its inputs with every keyer present.
    static constexpr std::size_t kVPEOutputItemBytes = 6144;
    static constexpr std::size_t kVPEInputItemBytes = 1024;

    // The VPE packets' texts have room for every item at its longest, so
    // that an update growing past the ones before takes no allocation.
    CETallyBatch() {
        for (int suite = 0; suite < 2; ++suite) {
            mTexts[index(kETallyVPEOutputMap, suite)].reserve(6 * kVPEOutputItemBytes + 128);
            mTexts[index(kETallyVPEInputMap, suite)].reserve(6 * kVPEInputItemBytes + 128);
        }
    }

    void clear() { mCount = 0; }
    // The emptied text of a packet kind for a suite.
    std::string& text(int kind, int suite) {
        std::string& t = mTexts[index(kind, suite)];
        t.clear();
        return t;
    }
    // Adds that text to the batch.
    void add(int kind, int suite) { add(mTexts[index(kind, suite)]); }
    // Adds a text that outlives the batch (the fixed packets).
    void add(const std::string& text) {
        if (mCount < kNumTexts + 1)
            mOrder[mCount++] = &text;
    }
    int size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    const std::string& operator[](int i) const { return *mOrder[i]; }
    // The texts in order, size() of them.
    const std::string* const* texts() const { return mOrder; }

private:
    static int index(int kind, int suite) { return kind + kNumETallyPktMgrs * (suite != 0); }

    std::string mTexts[kNumTexts];
    // Authentication, eight kinds of each suite, SetComplete.
    const std::string* mOrder[kNumTexts + 1] = {};
    int mCount = 0;
};

class CETallyItemList {
public:
    struct Item {
        std::string text;
        unsigned long lastModified = 0;
    };
    void resize(std::size_t n) { mItems.resize(n); }
    // Room for texts of up to bytes in every item, so that a text growing
    // back to its longest takes no allocation.
    void reserve(std::size_t bytes) {
        for (Item& item : mItems)
            item.text.reserve(bytes);
    }
    std::size_t size() const { return mItems.size(); }
    // Stores the text; a different one, or any when forced, marks the item
    // changed at counter.
    bool store(std::size_t i, const std::string& text, unsigned long counter, bool force = false);
    const Item& item(std::size_t i) const { return mItems[i]; }
    // Appends the items changed after since, or all of them, in order;
    // false when none was.
    bool collect(std::string& out, unsigned long since, bool all) const;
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
    void subscription(const bool subscribed[kNumSuites], std::string& out) const;

    // Writes a packet's full form, or its update form for the items changed
    // after since, into out; suite counts only for the per-suite kinds. An
    // update without items is empty (false).
    bool packet(std::string& out, int kind, int suite, bool full, unsigned long since) const;
    // The counter of the last change of a packet's items (0: never built).
    unsigned long lastModified(int kind, int suite) const;
    // Whether a packet's items have all been built once.
    bool isBuilt(int kind, int suite) const;
    // Timed around each logical source sweep when set.
    void setSweepTimer(CDeltaTimeLoop* timer) { mpSweepTimer = timer; }
    // Off (tests): the VPE and output items are built again every field, as
    // if nothing they read had stood.
    void setKeeping(bool on) { mKeeping = on; }

private:
    void updateConfiguration(unsigned long counter);
    bool sweepEngSources(unsigned long counter);
    bool sweepLogicalSources(int suite, unsigned long counter);
    void updateVPEs(int suite, unsigned long counter);
    bool updateOutputs(unsigned long counter);
    // Each item is written into out, which keeps its buffer.
    void engSourceItem(int n, std::string& out);
    void logicalSourceItem(int suite, int n, std::string& out);
    // slot: the VPE's physical slot (vpeSlot).
    void vpeOutputItem(int vpe, int slot, std::string& out) const;
    void vpeInputItem(int vpe, int slot, std::string& out) const;
    void suiteConfig(int suite, std::string& out);
    int vpeSlot(int suite, int vpe) const;
    bool vpeAcquired(int slot) const;
    bool spend();

    CETallyFrameIF& mFrame;
    CFrameTallyMgr* mpTally;
    // Built on first use, on the field thread.
    mutable std::string mAuthentication;
    std::string mSetComplete, mHeartbeat, mConfigTypes;
    CETallyItemList mConfig;  // the two SuiteConfig blocks
    std::string mConfigText, mNameText;  // a SuiteConfig block as it is built
    std::string mItemText;               // an item as it is built
    CETallyEngSource mEngSource;
    CETallyLogicalSource mLogicalSource;
    CETallyOutputItem mOutput;
    // Per suite, what its SuiteConfig block was last built from: the
    // allocation's change count and the escaped name.
    unsigned long mConfigAllocCount[kNumSuites] = {};
    std::string mConfigName[kNumSuites];
    // The name as the frame gave it when last escaped, and the one read now.
    std::string mConfigRawName[kNumSuites], mRawName;
    CETallyItemList mEng;     // index = source number
    CETallyItemList mLogical[kNumSuites];
    CETallyItemList mVPEOut[kNumSuites];
    CETallyItemList mVPEIn[kNumSuites];
    CETallyItemList mOutputs;  // index = output number - 1
    // What each output's item was last built from.
    struct OutputRead {
        CETallyOutputItem item;
        bool built = false;
    };
    std::vector<OutputRead> mOutputRead;
    // Per suite and VPE, what its items were last built from: the VPE's
    // slot and that slot's count of state moves (the items read nothing else).
    struct VPEKey {
        int slot = -1;
        unsigned long moves = 0;
        bool built = false;
        bool operator==(const VPEKey&) const = default;
    };
    VPEKey mVPEKey[kNumSuites][kNumVPEs];
    // Per suite and VPE, the items of its last two slot states: a key cut
    // and cut back, or a page taken and left, gives the texts built before.
    struct VPEBuilt {
        bool valid = false;
        int slot = -1;
        bool hasME = false;
        CTallyMEState state;
        std::string out, in;
    };
    VPEBuilt mVPEBuilt[kNumSuites][kNumVPEs][2];
    int mVPELast[kNumSuites][kNumVPEs] = {};  // the entry the items now hold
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
    // The frame's count of output changes at the start of the running sweep
    // and of the last whole one (counted false: the frame had none).
    struct OutputsCount {
        unsigned long changes = 0;
        bool counted = false;
    };
    OutputsCount mOutputsSweep;
    OutputsCount mOutputsSwept;
    bool mConfigBuilt = false;
    unsigned long mCounter = 0;
    int mItemsThisField = 0;
    bool mKeeping = true;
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

    // Adds to the batch what the connection is due of one packet kind for
    // a suite; true when a packet was added.
    bool process(const CETallyPackets& packets, int kind, int suite, const bool subscribed[2],
                 CETallyBatch& batch);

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
