/*
 * Works out tally results for the frame in blocks: relay closures, output source bytes with on-air
 * bits, and a block with a fixed header and a zero body. The relay block turns a contributor list
 * into a bit mask and sends it to the frame on each pass. The output block reads the frame's
 * outputs, then calculates from that reading, feeding connections back to the manager as it goes.
 * Both byte blocks keep the last copy handed out, so a caller can ask for a change before fetching
 * the next one.
 */
#include "tally/FrameTallyBlocks.h"

#include <cstring>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/SourceAliases.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CpiEventData.h"
#include "tally/FrameTallyMgr.h"
#include "tally/TallyFrameIF.h"

namespace {

constexpr unsigned short kEIDTestRelay = 2;
constexpr unsigned short kEIDStopTest = 3;
// A file of the earlier switcher model.
constexpr int kEarlierModelFile = 1;

std::string numbered(const char* name, int n) {
    return std::string(name) + "_" + std::to_string(n);
}

// Blocks count from 0 in this code but from 1 in the device ID: block 0 with n 3 gives relay block
// 1, instance 3.
CDeviceID relayDid(int block, int n) {
    return CDeviceID(static_cast<eTallyRelayBlk>(block + 1),
                     CInstanceID(static_cast<unsigned short>(n)));
}

}  // namespace

// At first the block follows contributor 1 alone, and each relay has the source with its own
// running number: relay 5 of block 2 starts at 24 * 2 + 5 = 53.
CFrameTallyRelayBlk::CFrameTallyRelayBlk(CDeviceID did, ObjMap* map, int block, CFrameTallyMgr& mgr)
    : CFeature(did, "TallyRelayBlock", "x"),
      mContrib{{kPIDCalculationContrib, kCPLWritable, CBoolean(true),
                numbered("CalculationContrib", 1).c_str()},
               {kPIDCalculationContrib, kCPLWritable, CBoolean(false),
                numbered("CalculationContrib", 2).c_str()},
               {kPIDCalculationContrib, kCPLWritable, CBoolean(false),
                numbered("CalculationContrib", 3).c_str()},
               {kPIDCalculationContrib, kCPLWritable, CBoolean(false),
                numbered("CalculationContrib", 4).c_str()},
               {kPIDCalculationContrib, kCPLWritable, CBoolean(false),
                numbered("CalculationContrib", 5).c_str()},
               {kPIDCalculationContrib, kCPLWritable, CBoolean(false),
                numbered("CalculationContrib", 6).c_str()}},
      mRelayNum{
#define RELAY(n)                                                                                  \
    CParamUInt16(kPIDRelayNum, kCPLWritable, static_cast<unsigned short>(24 * block + n), 0, 405, \
                 numbered("RelayNum", n).c_str())
          RELAY(1),  RELAY(2),  RELAY(3),  RELAY(4),  RELAY(5),  RELAY(6),  RELAY(7),
          RELAY(8),  RELAY(9),  RELAY(10), RELAY(11), RELAY(12), RELAY(13), RELAY(14),
          RELAY(15), RELAY(16), RELAY(17), RELAY(18), RELAY(19), RELAY(20), RELAY(21),
          RELAY(22), RELAY(23), RELAY(24)
#undef RELAY
      },
      mBlock(block),
      mTestRelay(-1),
      mTestTimer(0.0f),
      mTestToggle(0),
      mDid(did),
      mpMap(map),
      mMgr(mgr),
      mFirstRelay(static_cast<unsigned short>(24 * block + 1)) {
    mClassName = "CFrameTallyRelayBlk";
    getFeatureFileOps().setTag("");
    // All relay numbers share one mark and all contributors another, so tallyRelays can tell with
    // one test whether any of them was set.
    for (CParamUInt16& p : mRelayNum)
        p.setChangeMark(&mRelayNumMark);
    for (CParamBool& p : mContrib)
        p.setChangeMark(&mContribMark);
    // Comes before the test for a map, so the relays are cleared even when there is none to
    // register with.
    mMgr.getFrame().clearRelays(static_cast<unsigned>(block + 1));
    if (mpMap == nullptr)
        return;
    // The parameters of a set share one PID, so the instance number in the device ID is what tells
    // them apart.
    for (int n = 0; n < kNumContribs; ++n)
        mpMap->registerParamRef(relayDid(block, n + 1), &mContrib[n], this);
    for (int n = 0; n < kNumRelays; ++n)
        mpMap->registerParamRef(relayDid(block, n + 1), &mRelayNum[n], this);
    mpMap->regEventObjRef(did.getID(), this);
}

CFrameTallyRelayBlk::~CFrameTallyRelayBlk() {
    if (mpMap == nullptr)
        return;
    // One loop undoes both sets of registrations, as there are fewer contributors than relays.
    for (int n = 0; n < kNumRelays; ++n) {
        if (n < kNumContribs)
            mpMap->unregisterAppObjRef(kPIDCalculationContrib, relayDid(mBlock, n + 1));
        mpMap->unregisterAppObjRef(kPIDRelayNum, relayDid(mBlock, n + 1));
    }
    mpMap->unregEventObjRef(mDid.getID());
}

// The relay counts from 0 here: block 4 gives 97 for relay 0 and 120 for relay 23. A block outside
// 0 to 4 gives 0.
unsigned short CFrameTallyRelayBlk::defaultSrc(int relay) const {
    return mBlock >= 0 && mBlock <= 4 ? static_cast<unsigned short>(24 * mBlock + 1 + relay) : 0;
}

void CFrameTallyRelayBlk::tallyRelays() {
    // Taken before the values: a set landing after it marks again.
    if (mContribMark.take())
        for (int n = 0; n < kNumContribs; ++n)
            mFollows[n] = static_cast<bool>(mContrib[n].getVal());
    mMgr.populateContributorList(mList, mFollows, mListFrom);
    // The mark is taken first: a source stored after it marks again.
    if (mRelayNumMark.take() || !(mClosedFrom == mListFrom)) {
        // The mask is rebuilt from zero, with bit n for relay n, when a relay number was set or
        // the list's origin changed. Otherwise the previous mask is used again.
        mClosed = 0;
        for (int n = 0; n < kNumRelays; ++n)
            if (mList.has(mRelayNum[n].getVal()))
                mClosed |= 1u << n;
        mClosedFrom = mListFrom;
    }
    // Sent on every pass, changed or not, and ahead of the test below, so that a forced state
    // overrides the calculated one.
    mMgr.getFrame().setRelays(mFirstRelay, kNumRelays, mClosed);
    if (mTestRelay < 0) {
        // Makes each new test begin with the same state.
        mTestToggle = 0;
        return;
    }
    // Adds one frame for each pass; at half a second the timer starts again from zero and the
    // relay is forced once.
    mTestTimer =
        CSecFrames(mTestTimer.getDurationInSeconds() + CSecFrames(0, 0, 1).getDurationInSeconds());
    if (mTestTimer.getDurationInSeconds() >= 0.5f) {
        mTestTimer = CSecFrames(0.0f);
        testRelay(mTestRelay);
    }
}

// Forced open and closed in turn, one field each half second.
void CFrameTallyRelayBlk::testRelay(int relay) {
    mTestToggle = mTestToggle ? 0 : 1;
    // mFirstRelay counts from 1 and relay from 0, so their sum is the frame's relay number. The
    // first call of a test passes false, the second true.
    mMgr.getFrame().setRelay(mFirstRelay + relay, mTestToggle == 0);
}

// Records which relay to test and leaves the switching to tallyRelays. The first data byte is the
// relay, counted from 0; if it is missing or too large, the event is ignored and a running test
// goes on.
void CFrameTallyRelayBlk::enjoyEvent(CpiEventData& event) {
    if (event.getDevice() != mDid.getID())
        return;
    if (event.getEid() == kEIDTestRelay) {
        const unsigned char* data = event.getVal(nullptr);
        if (data && event.getExtraDataSize() >= 1 && data[0] < kNumRelays)
            mTestRelay = data[0];
    } else if (event.getEid() == kEIDStopTest) {
        mTestRelay = -1;
    }
}

void CFrameTallyRelayBlk::doSave(XMLNode& node) {
    for (CParamBool& p : mContrib)
        node << p;
    for (CParamUInt16& p : mRelayNum)
        node << p;
}

// Reads in the order doSave writes. For a file of the earlier model, block 4 discards the loaded
// numbers for its defaults 97 to 120, and the other blocks translate theirs; a translation of 0
// leaves the loaded number in place.
void CFrameTallyRelayBlk::doLoad(XMLNode& node) {
    for (CParamBool& p : mContrib)
        node >> p;
    const bool earlier = static_cast<int>(node.getSystemType()) == kEarlierModelFile;
    for (int n = 0; n < kNumRelays; ++n) {
        CParamUInt16& p = mRelayNum[n];
        node >> p;
        if (!earlier)
            continue;
        if (mBlock == 4) {
            p = defaultSrc(n);
        } else if (const unsigned short source =
                       CSourceAliases::translateVantrelEngSourceToVorquilla(p.getVal())) {
            p = source;
        }
    }
}

CFrameTallyOutput::CFrameTallyOutput(int block, CFrameTallyMgr& mgr) : mBlockNum(block), mMgr(mgr) {
    std::memset(mBlock, 0, sizeof mBlock);
    std::memset(mSent, 0, sizeof mSent);
    // The first byte is never zero while mSent starts as all zeros, so a new block counts as
    // changed until it is first fetched. The second byte carries the block number from 1: block 0
    // gives 0xF1.
    mBlock[0] = 0xFB;
    mBlock[1] = static_cast<unsigned char>(0xF0 | (block + 1));
}

void CFrameTallyOutput::outputContributors() {
    readOutputs();
    calcFromReading();
}

// Fills mReading and tells whether it differs from the reading last calculated. mUsed is left
// alone here, so a difference is reported again until calcFromReading has run.
bool CFrameTallyOutput::readOutputs() {
    mMgr.getFrame().readOutputs(static_cast<unsigned short>(kOutputsPerBlock * mBlockNum + 1),
                                kOutputsPerBlock, mReading);
    bool moved = false;
    for (int n = 0; n < kOutputsPerBlock; ++n)
        moved = moved || !(mReading[n] == mUsed[n]);
    return moved;
}

void CFrameTallyOutput::calcFromReading() {
    // The flag bytes are built up with OR below, so bits of the previous pass must go first.
    mBlock[2] = 0;
    mBlock[3] = 0;
    for (int n = 1; n <= kOutputsPerBlock; ++n) {
        const int connector = kOutputsPerBlock * mBlockNum + n;
        const int point = tallypt::outputConnector(connector);
        const CTallyOutputState& out = mReading[n - 1];
        mUsed[n - 1] = out;
        // The connection is made before the on-air questions below, so that they are asked with
        // this output already joined to its source.
        if (tallypt::isPoint(out.source))
            mMgr.connectVertices(point, out.source);
        // Keeps the low byte: source 300 (0x12C) is sent as 0x2C.
        mBlock[3 + n] = static_cast<unsigned char>(out.source & 0xFF);
        // Each origin number has a pair of tributaries, side A even and side B odd: number 4 gives
        // 8 for A and 9 for B.
        int trib = 2 * out.originNumber;
        bool onAir = false;
        if (out.origin == 1) {
            mMgr.setAuxTributary(out.suite, trib, point);
        } else if (out.origin == 3) {
            // Marks the even output of a pair in the upper half of a flag byte: outputs 2 and 4
            // set 0x10 and 0x20 in byte 2, and 6 and 8 do the same in byte 3.
            if (out.videoKeyMode && n % 2 == 0)
                mBlock[n <= 4 ? 2 : 3] |= static_cast<unsigned char>(n % 4 == 2 ? 0x10 : 0x20);
            if (!out.sideA)
                ++trib;
            mMgr.setAuxTributary(out.suite, trib, point);
            onAir = mMgr.isAuxOutputOnAirTributary(trib, out.suite);
        } else {
            onAir = mMgr.isTallyPointOnAirTributary(out.source, out.suite);
        }
        if (onAir)
            mBlock[n <= 4 ? 2 : 3] |= static_cast<unsigned char>(1u << ((n - 1) % 4));
    }
}

bool CFrameTallyOutput::hasNextOutputBlockChanged() const {
    return std::memcmp(mBlock, mSent, kBlockSize) != 0;
}

// Fetching also marks the block as sent, so ask hasNextOutputBlockChanged first. The pointer leads
// to this object's own buffer, which the next call overwrites.
const unsigned char* CFrameTallyOutput::getNextOutputBlock() {
    std::memcpy(mSent, mBlock, kBlockSize);
    return mSent;
}

CFrameTallySS::CFrameTallySS() {
    std::memset(mBlock, 0, sizeof mBlock);
    std::memset(mSent, 0, sizeof mSent);
    mBlock[0] = 0xFA;
    mBlock[1] = 0xF1;
}

// No channel: each group reports zeros and clears its mode bits.
void CFrameTallySS::outputContributor() {
    // The two header bytes are kept; they differ from the zeroed mSent, so the block counts as
    // changed until its first fetch.
    std::memset(mBlock + 2, 0, kBlockSize - 2);
}

bool CFrameTallySS::hasNextOutputBlockChanged() const {
    return std::memcmp(mBlock, mSent, kBlockSize) != 0;
}

const unsigned char* CFrameTallySS::getNextOutputBlock() {
    std::memcpy(mSent, mBlock, kBlockSize);
    return mSent;
}
