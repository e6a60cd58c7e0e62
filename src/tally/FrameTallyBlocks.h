// What the tally drives outside the frame: the relay blocks (24 relays
// each, closed while their source is in the tally of the calculators they
// follow), the output blocks (eight output connectors each: their edges,
// the aux tributary table, the serial tally's output block) and the
// still-store block.
#pragma once

#include <cstdint>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "runtime/SecFrames.h"
#include "tally/TallyFrameIF.h"
#include "tally/TallyGraph.h"

class ObjMap;
class CFrameTallyMgr;
class CTallyFrameIF;

class CFrameTallyRelayBlk : public CFeature {
public:
    static constexpr int kNumRelays = 24;
    static constexpr int kNumContribs = 6;

    CFrameTallyRelayBlk(CDeviceID did, ObjMap* map, int block, CFrameTallyMgr& mgr);
    ~CFrameTallyRelayBlk() override;

    void tallyRelays();
    bool isEventEnjoyable(EIDType) override { return false; }
    void enjoyEvent(CpiEventData& event) override;
    void testRelay(int relay);
    unsigned short defaultSrc(int relay) const;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    CParamBool& contrib(int n) { return mContrib[n]; }
    CParamUInt16& relayNum(int n) { return mRelayNum[n]; }
    int getTestRelay() const { return mTestRelay; }
    unsigned char getTestToggle() const { return mTestToggle; }

private:
    CParamBool mContrib[kNumContribs];
    CParamUInt16 mRelayNum[kNumRelays];
    int mBlock;
    int mTestRelay;
    CSecFrames mTestTimer;
    unsigned char mTestToggle;
    CDeviceID mDid;
    ObjMap* mpMap;
    CFrameTallyMgr& mMgr;
    CContributorList mList;
    CContributorSource mListFrom;
    unsigned short mFirstRelay;
    // The relays closed (bit n relay n), taken while the union stands as
    // read on mClosedFrom and no relay's source moved.
    CParamChangeMark mRelayNumMark;
    CContributorSource mClosedFrom;
    uint32_t mClosed = 0;
    // The calculators followed as mContrib last read them: each lies on a
    // line of its own, and they move only by a set or a load.
    CParamChangeMark mContribMark;
    bool mFollows[kNumContribs] = {};
};

class CFrameTallyOutput {
public:
    static constexpr int kBlockSize = 12;
    static constexpr int kOutputsPerBlock = 8;

    CFrameTallyOutput(int block, CFrameTallyMgr& mgr);
    void outputContributors();
    // The field's two halves: read the block's outputs (true when the
    // reading differs from what the last calculation used), then calculate.
    bool readOutputs();
    void calcFromReading();
    // Asks ahead for what the block's reading reads first (inlined, or the
    // link-time optimiser drops it).
    [[gnu::always_inline]] void prefetchField() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&mMgr);
    }
    int getSizeOfOutputBlock() const { return kBlockSize; }
    bool hasNextOutputBlockChanged() const;
    const unsigned char* getNextOutputBlock();
    const unsigned char* getCurrentBlock() const { return mBlock; }

private:
    int mBlockNum;
    CTallyOutputState mReading[kOutputsPerBlock];
    CTallyOutputState mUsed[kOutputsPerBlock];
    unsigned char mBlock[kBlockSize];
    unsigned char mSent[kBlockSize];
    CFrameTallyMgr& mMgr;
};

// The frame provides no still-store channel: the block carries zeros.
class CFrameTallySS {
public:
    static constexpr int kBlockSize = 10;

    CFrameTallySS();
    void outputContributor();
    int getSizeOfOutputBlock() const { return kBlockSize; }
    bool hasNextOutputBlockChanged() const;
    const unsigned char* getNextOutputBlock();
    const unsigned char* getCurrentBlock() const { return mBlock; }

private:
    unsigned char mBlock[kBlockSize];
    unsigned char mSent[kBlockSize];
};
