/*
 * Works out once per field which sources and buses are on air and hands the result to the relays,
 * serial port, cameras and Ethernet tally. Control enters at tallyCalcEF, which first has the
 * slots, output blocks and calculators take their readings and then either rebuilds everything in
 * calculate or keeps the last result. The rebuilt graph is shared state: slots and output blocks
 * fill it, and the calculators walk it through computeWBTally. Their results come back through
 * setBusViews, which tells the frame about changes only. The serial step sends blocks from the
 * same field, so it has to follow the calculation.
 */
#include "tally/FrameTallyMgr.h"

#include <cstring>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/SerialBusDevice.h"
#include "config/SerialPortParams.h"
#include "core/FrameMsg.h"
#include "fileops/MsgFileStream.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"
#include "tally/EthernetTallyFrameIF.h"
#include "tally/EthernetTallyMgr.h"
#include "tally/FrameTallyBlocks.h"
#include "tally/FrameTallyCalc.h"
#include "tally/FrameTallyCameras.h"
#include "tally/FrameTallyME.h"
#include "tally/FrameTallySerial.h"
#include "tally/TallyFrame.h"

namespace {

// File-ops flag bits that keep a section from loading.
constexpr uint16_t kSkipTallySection = 0x80;
constexpr uint16_t kSkipEthernetTallySection = 0x10;
// Calculation levels 0 to 4 name a suite's logical M/Es, so the aux outputs take the next number.
// Code that accepts this level must branch before it asks slotOfLevel, which answers -1 for it.
constexpr int kAuxLevel = 5;
constexpr int kSerialTallyDeviceKind = 9;
// doLoad looks this section up by name, with tag "0", before it loads the port configuration. If
// the name or the tag stops matching what is in the file, the lookup comes back empty and the port
// settings are silently left alone.
const char* const kSerialTallySection = "ConTallyIF";

}  // namespace

// The initialisers rely on the order of the members in the class: mpOwnFrame is declared before
// mpFrame, so its pointer is ready when mpFrame takes it. A frame passed in stays the caller's and
// must outlive the manager, because only mpOwnFrame is ever deleted here.
CFrameTallyMgr::CFrameTallyMgr(CDeviceID did, ObjMap* map, CFileOpsFlags& flags,
                               CTallyFrameIF* frame, CETallyFrameIF* ethernetFrame,
                               int ethernetPort)
    : CFeature(did, "TallyMgr", "1"),
      mpMap(map),
      mFlags(flags),
      mpOwnFrame(frame ? nullptr : std::make_unique<CTallyFrame>()),
      mpFrame(frame ? frame : mpOwnFrame.get()),
      mpGraph(std::make_unique<CTallyGraph>()),
      mCalcs(0),
      mpSerial(std::make_unique<CFrameTallySerial>()),
      mpSerialConfig(std::make_unique<CContributionTallyConfig>(
          CDeviceID(static_cast<eExternalDeviceType>(kSerialTallyDeviceKind), CInstanceID(0)),
          map)) {
    mClassName = "CFrameTallyMgr";
    {
        // No port until one is given: a serial tally on a port of its own
        // would take it from whatever device holds it.
        CNotifySuppression quiet(*mpSerialConfig);
        mpSerialConfig->setPortNumber(kSerialPortNone);
    }
    // The same tag is used in doLoad's section lookup, so the two have to change together.
    mpSerialConfig->getFeatureFileOps().setTag("0");
    mSourceNameBlock[0] = 0xFC;
    mSourceNameBlock[1] = 0xF1;
    std::memset(mOnAir, 0, sizeof mOnAir);
    std::memset(mAuxTribs, 0, sizeof mAuxTribs);
    // Each slot keeps references to the graph and the frame, so both must exist before this loop
    // and neither may be replaced later.
    for (int s = 0; s < kNumMESlots; ++s)
        mpME[s] = std::make_unique<CFrameTallyME>(s, *mpGraph, *mpFrame);
    // The output blocks, calculators, relay blocks and cameras are still null at this point. A
    // constructor that is given the manager here may store the reference but must not ask for
    // those objects yet.
    if (ethernetPort >= 0)
        mpEthernet = std::make_unique<CEthernetTallyMgr>(
            CDeviceID(static_cast<eEthernetTallyID>(10)), map, *this,
            static_cast<unsigned short>(ethernetPort), ethernetFrame);
    for (int b = 0; b < kNumOutputBlocks; ++b)
        mpOutputs[b] = std::make_unique<CFrameTallyOutput>(b, *this);
    mpSS = std::make_unique<CFrameTallySS>();
    // Calculators are numbered from 1, so entry 0 of the array stays null and every loop over them
    // has to start at 1.
    for (int k = 1; k <= kNumCalcs; ++k)
        mpCalc[k] = std::make_unique<CFrameTallyCalc>(
            CDeviceID(static_cast<eTallyCalcID>(k), CInstanceID(0)), map);
    // Calculator 1 serves suite 0 and calculator 6 serves suite 1, the pairing that
    // buildOnAirTributaryList and the console menu also take from kOnAirCalc.
    mpCalc[kOnAirCalc[0]]->setOnAirCalcDefaults(static_cast<SuiteIDType>(0));
    mpCalc[kOnAirCalc[1]]->setOnAirCalcDefaults(static_cast<SuiteIDType>(1));
    for (int b = 0; b < kNumRelayBlocks; ++b)
        mpRelays[b] = std::make_unique<CFrameTallyRelayBlk>(
            CDeviceID(static_cast<eTallyRelayBlk>(b + 1), CInstanceID(0)), map, b, *this);
    mpReading = std::make_unique<KeptInputs>();
    mpUsed = std::make_unique<KeptInputs>();
    mpCameras = std::make_unique<CFrameTallyCameras>(
        CDeviceID(static_cast<eTallyCameraColor>(0), static_cast<eTallyCalcID>(0)), map, *this);
    // Registration waits until the parts are built, because a load or save message reaches the
    // calculators, relay blocks and cameras through processMsg without null checks.
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
    // The constructor does not return before the event given to the serial task has completed, so
    // callers never see a manager whose task is still starting.
    CSignalingEvent started;
    mpSerial->start(started);
    started.blockUntilComplete();
}

CFrameTallyMgr::~CFrameTallyMgr() {
    // Unregistering comes first, so the map no longer refers to this object while its parts are
    // being taken down.
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    mpSerial->stop();
    // The open port's connection holds the configuration's line settings,
    // which go before the task.
    mpSerial->close();
}

// Besides the slots and the outputs, the graph and the lists follow the
// calculators' settings and where each suite's levels are held.
struct CFrameTallyMgr::KeptInputs {
    int slots[CTallyFrameIF::kSlotSuites][CTallyFrameIF::kSlotLevels] = {};
    bool multisuites = false;
    // Indexed by calculator number like mpCalc. Entry 0 is never filled, so it cannot make two
    // readings differ.
    CFrameTallyCalc::Inputs calc[kNumCalcs + 1];
    bool operator==(const KeptInputs&) const = default;
};

// The comparison is with mpUsed, which only calculate updates, and not with the previous field's
// reading. A change therefore keeps reporting as moved until a calculation has really used it.
bool CFrameTallyMgr::readOtherInputs() {
    KeptInputs& in = *mpReading;
    mpFrame->readSlotsOfLevels(in.slots);
    in.multisuites = mpFrame->isMultisuites();
    for (int k = 1; k <= kNumCalcs; ++k)
        mpCalc[k]->readInputs(in.calc[k]);
    return !(in == *mpUsed);
}

// The order matters. The graph is emptied before the slots and output blocks add edges, and the
// calculators come last because a walk over a half-built graph would miss sources. The tributary
// lists are built between slots and output blocks, from the level slots and calculator settings.
// Copying the reading to mpUsed afterwards makes it the base for the next field's comparison. The
// counter increment tells populateContributorList that lists it filled earlier are out of date.
void CFrameTallyMgr::calculate() {
    mpGraph->clearGraph();
    for (auto& slot : mpME)
        slot->calcFromReading();
    buildOnAirTributaryList();
    for (auto& block : mpOutputs)
        block->calcFromReading();
    mpSS->outputContributor();
    for (int k = 1; k <= kNumCalcs; ++k)
        mpCalc[k]->computeTallySourceList(*this);
    *mpUsed = *mpReading;
    // Until this is set tallyCalcEF always calculates, even if the first reading happens to equal
    // the initial empty one.
    mCalculated = true;
    ++mCalculations;
}

void CFrameTallyMgr::tallyCalcEF() {
    ++mCalcs;
    // Everything is read first; the graph, the blocks and the lists are
    // built again only when something read moved. The on-air lists are
    // still published each field, and the steps after them run as ever.
    bool moved = !mCalculated;
    // The slots, blocks and calculators are cold objects of their own:
    // asked for together, their misses overlap.
    for (const auto& slot : mpME)
        slot->prefetchField();
    for (const auto& block : mpOutputs)
        block->prefetchField();
    for (int k = 1; k <= kNumCalcs; ++k)
        mpCalc[k]->prefetchInputs();
    mpFrame->beginField();
    // The call stands on the left of the || on purpose. With the operands swapped, the first slot
    // that moved would short-circuit the rest, and calcFromReading would then work from readings
    // left over from an earlier field. The two reads below follow the same rule.
    for (auto& slot : mpME)
        moved = slot->readSlot() || moved;
    for (auto& block : mpOutputs)
        moved = block->readOutputs() || moved;
    moved = readOtherInputs() || moved;
    if (moved) {
        calculate();
    } else {
        ++mKeptCalcs;
        for (int k = 1; k <= kNumCalcs; ++k)
            mpCalc[k]->publishKeptList(*this);
    }
    // From here on the steps run whether or not anything was recalculated, since relays, serial
    // pacing and cameras have work of their own in a field without changes.
    for (auto& block : mpRelays)
        block->tallyRelays();
    runSerialTally();
    mpCameras->tallyCamerasEF();
    if (mpEthernet)
        mpEthernet->tallyCalcEF();
}

// ---- serial tally

int CFrameTallyMgr::open(CSerialPortParamIF* params, int port) {
    return mpSerial->open(params, static_cast<eSerialPort>(port));
}

int CFrameTallyMgr::close() {
    return mpSerial->close();
}

void CFrameTallyMgr::notifySystemIOCReady() {
    mpSerialConfig->notifySystemIOCReady();
}

// Serves M/E slots, the SS block and output blocks alike through the three block methods they
// share. The current block is queued first, and getNextOutputBlock is called only for its side
// effect of recording the block as sent. Calling it before the FIFO has accepted the bytes would
// lose the change when the queue is full.
template <class Block>
bool CFrameTallyMgr::queueBlock(Block& block) {
    const int size = block.getSizeOfOutputBlock();
    if (mpSerial->queTallyBlock(reinterpret_cast<const char*>(block.getCurrentBlock()), size) !=
        size)
        return false;
    block.getNextOutputBlock();
    return true;
}

void CFrameTallyMgr::runSerialTally() {
    // Nothing is queued for a closed port: what it would hold is stale by
    // the time it opens, and the markers start the stream once it is.
    if (!mpSerial->isPortOpen())
        return;
    // Runs on the first step that finds the port open, ahead of any block, and is not repeated
    // afterwards.
    if (mFirstTransfer) {
        mpSerial->initSerialTransfer();
        mFirstTransfer = false;
    }
    bool changed = false;
    // Paces changes against the line. The budget holds the bytes queued and not yet worked off,
    // and new changes wait until it drops below 1. If one 43-byte slot block was queued and the
    // serial side reports 20 characters per field, the budget goes 43, 23, 3, -17, so changes are
    // looked for again in the third field. Resetting it to 0 first keeps idle fields from piling
    // up credit that would later let a burst through.
    mChangeBudget -= mpSerial->getNumberChangeCharacters();
    if (mChangeBudget < 1) {
        mChangeBudget = 0;
        unsigned long bytes = 0;
        queueChanges(changed, bytes);
        mChangeBudget += static_cast<long>(bytes);
    }
    const bool background = mpSerial->isBackGroundUpdateTime();
    if (background)
        queueBackGroundUpdate();
    // The transfer is also completed on a refresh field that queued nothing, such as the idle step
    // 12.
    if (changed || background)
        mpSerial->completeSerialTranfer();
    if (mpSerial->isSourceNameTime())
        queueSourceName();
    mpSerial->signalFrame();
}

// Queues at most one slot block, the SS block and one output block per call, which bounds the
// burst. Each search starts again at index 0, so the lowest changed block goes first and the
// others wait for later calls. The loop also stops when the FIFO refuses a block; that block stays
// marked as changed and is found again next time. Only accepted blocks count towards the bytes.
void CFrameTallyMgr::queueChanges(bool& sent, unsigned long& bytes) {
    for (auto& slot : mpME) {
        if (!slot->hasNextOutputBlockChanged())
            continue;
        if (queueBlock(*slot)) {
            sent = true;
            bytes += CFrameTallyME::kBlockSize;
        }
        break;
    }
    if (mpSS->hasNextOutputBlockChanged() && queueBlock(*mpSS)) {
        sent = true;
        bytes += CFrameTallySS::kBlockSize;
    }
    for (auto& block : mpOutputs) {
        if (!block->hasNextOutputBlockChanged())
            continue;
        if (queueBlock(*block)) {
            sent = true;
            bytes += CFrameTallyOutput::kBlockSize;
        }
        break;
    }
}

// Resends blocks in rotation whether or not they changed, one per refresh, so a receiver that
// missed one catches up. Step 5 is the SS block, steps 6 to 11 are output blocks 0 to 5 (step 8
// sends block 2), and step 12 sends nothing, counts as queued and wraps to 0.
bool CFrameTallyMgr::queueBackGroundUpdate() {
    bool queued = true;
    const int step = mBackgroundStep;
    if (step <= 4)
        queued = queueBlock(*mpME[step]);
    else if (step == 5)
        queued = queueBlock(*mpSS);
    else if (step <= 11)
        queued = queueBlock(*mpOutputs[step - 6]);
    // A block the FIFO refused is tried again at the next refresh.
    if (queued)
        mBackgroundStep = static_cast<unsigned short>(step >= 12 ? 0 : step + 1);
    return queued;
}

// Sends up to three names per call. The 21 bytes are two fixed header bytes, the low byte of the
// source number, 12 bytes of name from offset 3 and 6 bytes of short name from offset 15.
void CFrameTallyMgr::queueSourceName() {
    for (int k = 0; k < 3; ++k) {
        const unsigned short n = mNextSourceName;
        // Clearing the text first pads short names with zeros and stops the tail of a longer
        // previous name from showing through.
        std::memset(mSourceNameBlock + 3, 0, sizeof mSourceNameBlock - 3);
        char name[13] = {};
        char shortName[7] = {};
        mpFrame->readSourceNames(n, name, shortName);
        // The local buffers have one byte more than the fields, so a full 12 or 6 character name
        // still ends in a zero there, while the block carries it without a terminator.
        std::memcpy(mSourceNameBlock + 3, name, strnlen(name, 12));
        std::memcpy(mSourceNameBlock + 15, shortName, strnlen(shortName, 6));
        mSourceNameBlock[2] = static_cast<unsigned char>(n & 0xFF);
        // On a refusal the source number has not moved yet, so the same name is tried again at the
        // next name time. After source 405 the round starts again at 1.
        if (mpSerial->queTallyBlock(reinterpret_cast<const char*>(mSourceNameBlock),
                                    sizeof mSourceNameBlock) != sizeof mSourceNameBlock)
            return;
        mNextSourceName = static_cast<unsigned short>(n >= 405 ? 1 : n + 1);
    }
}

// Marks the point itself as a contributor before walking the graph, so a source taken directly is
// in its own list. An invalid point gets the list back without a walk. The isolated-bus variant
// below passes true to the walk and leaves its starting point unmarked.
CContributorList CFrameTallyMgr::computeWBTally(int point) {
    CContributorList list;
    if (!tallypt::isPoint(point))
        return list;
    list[point] = 1;
    mpGraph->visitNeighbors(point, list, false);
    return list;
}

CContributorList CFrameTallyMgr::computeWBBusIsoTally(int point) {
    CContributorList list;
    if (tallypt::isPoint(point))
        mpGraph->visitNeighbors(point, list, true);
    return list;
}

int CFrameTallyMgr::setTallySrcToCam(unsigned short source, unsigned short camera, bool force) {
    return mpCameras->setSourceToCamera(source, camera, force);
}

// The enables array must have six entries, with entry 0 for calculator 1. A calculator that is off
// adds nothing even if enabled: with entries 0 and 5 set and calculator 6 off, the result is
// calculator 1's list alone.
void CFrameTallyMgr::populateContributorList(CContributorList& list, const bool* enables) const {
    list.clear();
    for (int k = 1; k <= kNumCalcs; ++k)
        if (mpCalc[k]->isOn() && enables[k - 1])
            list |= mpCalc[k]->getContributorList();
}

// Skips the merge when neither the calculation counter nor the set of calculators taken has moved
// since this source was filled in. The caller must keep one source per list and leave the list
// unchanged between calls, because on a match it is handed back as it stands.
void CFrameTallyMgr::populateContributorList(CContributorList& list, const bool* enables,
                                             CContributorSource& from) const {
    static_assert(CContributorSource::kNumCalcs == kNumCalcs);
    CContributorSource now;
    now.calculation = mCalculations;
    for (int k = 1; k <= kNumCalcs; ++k)
        now.taken[k - 1] = mpCalc[k]->isOn() && enables[k - 1];
    if (now == from)
        return;
    list.clear();
    for (int k = 1; k <= kNumCalcs; ++k)
        if (now.taken[k - 1])
            list |= mpCalc[k]->getContributorList();
    from = now;
}

int CFrameTallyMgr::remapLogicalTallyCalcLevelToPhysicalMEId(SuiteIDType suite, int level) const {
    const int s = static_cast<int>(suite);
    if (s < 0 || s >= kNumSuites || level < 0 || level > 4)
        return -1;
    // Levels 0 to 4 are the logical M/Es ME1, ME2, ME3, PGM, ME4.
    return mpFrame->physicalSlotOf(suite, level);
}

// Narrows the frame's answer to a valid index into mpME, so callers need to test only for a
// negative result.
int CFrameTallyMgr::slotOfLevel(SuiteIDType suite, int level) const {
    const int slot = remapLogicalTallyCalcLevelToPhysicalMEId(suite, level);
    return slot >= 0 && slot < kNumMESlots ? slot : -1;
}

// Point 0 is free to mean "none" because real points start at 1. It covers an unknown suite or
// level, a level no slot holds and a tributary out of range; computing a point from slot -1 would
// give a number belonging to something else.
int CFrameTallyMgr::translateMEOutput(SuiteIDType suite, int level, int trib) const {
    const int m = slotOfLevel(suite, level);
    return m < 0 || trib < 0 || trib >= tallypt::kMEOutputsPerSlot ? 0 : tallypt::meOutput(m, trib);
}

int CFrameTallyMgr::translateLookAhead(SuiteIDType suite, int level, int trib) const {
    const int m = slotOfLevel(suite, level);
    return m < 0 || trib < 0 || trib > 4 ? 0 : tallypt::lookAhead(m, trib);
}

int CFrameTallyMgr::translateBusIso(SuiteIDType suite, int level, int trib) const {
    const int m = slotOfLevel(suite, level);
    return m < 0 || trib < 0 || trib >= kNumTallyInputBusTypes ? 0 : tallypt::inputBus(m, trib);
}

// A tributary that was never set answers 0, since the table is cleared in the constructor.
int CFrameTallyMgr::remappLogicalAux2WBAux(SuiteIDType suite, int trib) const {
    const int s = static_cast<int>(suite);
    if (s < 0 || s >= kNumSuites || trib < 0 || trib >= kNumAuxTribs)
        return 0;
    return mAuxTribs[s][trib];
}

void CFrameTallyMgr::setAuxTributary(SuiteIDType suite, int trib, int point) {
    const int s = static_cast<int>(suite);
    if (s >= 0 && s < kNumSuites && trib >= 0 && trib < kNumAuxTribs)
        mAuxTribs[s][trib] = point;
}

// The suite's list holds two kinds of numbers: aux tributaries from 0 to 191 and M/E output
// points. Points up to the last engineering source are turned away here, as a low number in the
// list means an aux tributary; source 7 must not count as on air because aux 7 is.
bool CFrameTallyMgr::isTallyPointOnAirTributary(int point, SuiteIDType suite) const {
    const int s = static_cast<int>(suite);
    if (point <= tallypt::kLastEngSource || s < 0 || s >= kNumSuites)
        return false;
    return mTribs[s].test(point);
}

bool CFrameTallyMgr::isAuxOutputOnAirTributary(int trib, SuiteIDType suite) const {
    const int s = static_cast<int>(suite);
    return s >= 0 && s < kNumSuites && trib >= 0 && trib < kNumAuxTribs && mTribs[s].test(trib);
}

// Turns the on-air calculator's output selections into one list per suite. At the aux level the
// tributary number itself is set, so aux 7 sets 7. At an M/E level the graph point is set: if slot
// 2 holds the level and output 1 is selected, meOutput(2, 1) goes in. Selections out of range and
// levels without a slot add nothing, and a selection made twice sets the same entry once more.
void CFrameTallyMgr::buildOnAirTributaryList() {
    const int suites = mpFrame->isMultisuites() ? kNumSuites : 1;
    for (int s = 0; s < suites; ++s) {
        const CFrameTallyCalc& calc = *mpCalc[kOnAirCalc[s]];
        const SuiteIDType suite = static_cast<SuiteIDType>(s);
        const int level = calc.getCalcLevel(CFrameTallyCalc::kLevelOutput);
        CTributaryList& list = mTribs[s];
        list.clearList();
        for (int t = 0; t < CFrameTallyCalc::kNumTribs; ++t) {
            if (level == kAuxLevel) {
                const int aux = calc.getAuxOutputTrib(t);
                if (aux >= 0 && aux < kNumAuxTribs)
                    list.set(aux);
            } else if (const int m = slotOfLevel(suite, level); m >= 0) {
                const int o = calc.getMEOutputTrib(t);
                if (o >= 0 && o < tallypt::kMEOutputsPerSlot)
                    list.set(tallypt::meOutput(m, o));
            }
        }
    }
}

// The slots are updated on every call, ahead of the early return below, so their bus views do not
// depend on whether a source changed.
void CFrameTallyMgr::setBusViews(const CContributorList& list, SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    if (s < 0 || s >= kNumSuites)
        return;
    for (auto& slot : mpME)
        if (slot->isHardwarePresent())
            slot->setBusViews(list, suite, false);
    // Flags of 0 and 1 that equal what the suite shows change nothing: one
    // compare in place of the points' walk.
    if (std::memcmp(list.flags() + 1, mOnAir[s] + 1, tallypt::kNumSourcePoints - 1) == 0)
        return;
    for (int p = 1; p < tallypt::kNumSourcePoints; ++p) {
        // Reduces the list's value to 0 or 1 before comparing. A list flag of 2 against a stored 1
        // fails the quick compare above, but this walk then finds both equal and makes no call to
        // the frame.
        const unsigned char flag = list[p] ? 1 : 0;
        if (flag != mOnAir[s][p])
            mpFrame->setSourceOnAir(static_cast<unsigned short>(p), flag != 0, suite);
        mOnAir[s][p] = flag;
    }
}

// On air in either suite is enough. Only source points are ever written to mOnAir after
// construction, so a valid point of another kind answers false.
bool CFrameTallyMgr::isSourceOnAir(int point) const {
    return tallypt::isPoint(point) && (mOnAir[0][point] || mOnAir[1][point]);
}

CFrameTallyME* CFrameTallyMgr::getTallyME(int slot) const {
    return slot >= 0 && slot < kNumMESlots ? mpME[slot].get() : nullptr;
}

namespace {

constexpr void (&tallyMenuSay)(CMenuCallbacks*, const std::string&) = console::say;

// A calculator that is missing or off prints as off, which keeps its list from being mistaken for
// a live one.
std::string calcListText(const CFrameTallyCalc* calc) {
    if (calc == nullptr || !calc->isOn())
        return " off\n";
    return calc->getContributorList().printList();
}

}  // namespace

namespace {

// The "ME Info" sub-menu: one slot's debug text by its key, every slot's
// on A; x leaves.
void tallyMEInfoMenu(CMenuCallbacks* menu, const CFrameTallyMgr& tally) {
    const auto show = [&](int slot) {
        const CFrameTallyME* me = tally.getTallyME(slot);
        tallyMenuSay(menu, std::string("ME Slot ") + CFrameTallyME::slotName(slot) + ": " +
                               (me ? me->getDebugInfo() : std::string("No ME Present.\n")));
    };
    for (;;) {
        tallyMenuSay(menu, " [1-5] Tally ME slot 1-5, A for All \n");
        tallyMenuSay(menu, " [6] Show All ME slots\n");
        const int choice = console::key(menu, " Select Tally ME slot", 16, true);
        if (choice == console::kExit)
            return;
        if (choice >= '1' && choice <= '5') {
            // Turns the key's character into a slot index, so '3' shows slot 2.
            show(choice - '1');
        } else if (choice == 'A' || choice == 'a') {
            for (int slot = 0; slot < CFrameTallyMgr::kNumMESlots; ++slot)
                show(slot);
        }
    }
}

}  // namespace

bool CFrameTallyMgr::featureTests(CMenuCallbacks* menu) {
    return featureTests(menu, static_cast<SuiteIDType>(0));
}

bool CFrameTallyMgr::featureTests(CMenuCallbacks* menu, SuiteIDType suite) {
    if (menu == nullptr)
        return false;
    // Any suite other than 1 is shown as suite 0, which keeps the index into mOnAir and kOnAirCalc
    // in range.
    const int s = suite == static_cast<SuiteIDType>(1) ? 1 : 0;
    const std::string suiteName = mpEthernet ? mpEthernet->getETallyFrame().suiteName(s) : "";
    for (;;) {
        tallyMenuSay(menu, "Tally Manager Menu for Suite" + suiteName + "\n");
        tallyMenuSay(menu, " [1] On Air Tally Contrib \n");
        tallyMenuSay(menu, " [2] Other Tally Contrib  \n");
        tallyMenuSay(menu, " [3] ME Info              \n");
        tallyMenuSay(menu, " [4] Show On Air Graph    \n");
        tallyMenuSay(menu, " [5] Show On Air Srcs     \n");
        tallyMenuSay(menu, " [6] Show On Air Buses    \n");
        // The entry is offered only with an Ethernet tally. Without one, key 7 falls through to
        // the last branch and leaves the menu like any unknown key.
        if (mpEthernet)
            tallyMenuSay(menu, " [7] Test E-net Tally     \n");
        tallyMenuSay(menu, " [x] Exit\n");
        // Any other reply, or none, leaves the page.
        const int choice = console::key(menu, " Select Tally Mgr Test", 16, true);
        if (choice == '1') {
            tallyMenuSay(menu, "On Air Tally Calc contributors:");
            tallyMenuSay(menu, calcListText(getCalc(kOnAirCalc[s])));
        } else if (choice == '2') {
            // Calculators 2 to 5 are the ones not tied to a suite's on-air tally, and the operator
            // sees them numbered 1 to 4.
            for (int k = 2; k <= 5; ++k) {
                tallyMenuSay(menu, "   Tally Calc " + std::to_string(k - 1) + ":\n  ");
                tallyMenuSay(menu, calcListText(getCalc(k)));
            }
        } else if (choice == '3') {
            tallyMEInfoMenu(menu, *this);
        } else if (choice == '4') {
            // The suite's PGM M/E (logical M/E 3), when a slot holds it.
            const int slot = mpFrame->physicalSlotOf(static_cast<SuiteIDType>(s), 3);
            if (slot >= 0 && slot < kNumMESlots)
                tallyMenuSay(menu, "On Air Tally, Suite" + suiteName +
                                       " Pgm:" + CFrameTallyME::slotName(slot) + ":\n");
        } else if (choice == '6') {
            for (const auto& me : mpME)
                tallyMenuSay(menu, me->showBusesOnAir(static_cast<SuiteIDType>(s), suiteName));
        } else if (choice == '5') {
            // Shows the state last passed to setBusViews and calculates nothing itself. The line
            // is broken after every tenth source printed, not after every ten numbers.
            std::string text = "Src On Air: ";
            int shown = 0;
            for (int p = 1; p <= 405; ++p) {
                if (!mOnAir[s][p])
                    continue;
                text += "Src" + std::to_string(p) + ", ";
                if (++shown % 10 == 0)
                    text += "\n   ";
            }
            tallyMenuSay(menu, text + "\n");
        } else if (choice == '7' && mpEthernet) {
            mpEthernet->featureTests(menu);
        } else {
            return true;
        }
    }
}

// Returns null for 0 as well as for numbers past 6, and the pointer stays owned by the manager.
CFrameTallyCalc* CFrameTallyMgr::getCalc(int k) const {
    return k >= 1 && k <= kNumCalcs ? mpCalc[k].get() : nullptr;
}

CFrameTallyRelayBlk* CFrameTallyMgr::getRelayBlock(int b) const {
    return b >= 0 && b < kNumRelayBlocks ? mpRelays[b].get() : nullptr;
}

CFrameTallyOutput* CFrameTallyMgr::getOutputBlock(int b) const {
    return b >= 0 && b < kNumOutputBlocks ? mpOutputs[b].get() : nullptr;
}

eIOCReturnType CFrameTallyMgr::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            streamThroughMsg(msg, *this, true);
            return kIOCSuccess;
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            streamThroughMsg(msg, *this, false);
            return kIOCSuccess;
        case kIOCOpTypeOpActionCustom:
            // The serial port manager opens (0) and closes (1) the serial
            // tally port.
            if (msg.getOpAction() == 0) {
                // The message carries its parameters as an untyped pointer, so whoever sends this
                // action must have put a CSerialPortParams there. The outcome is reported twice,
                // in the message's success flag and in the return value, with 0 from open meaning
                // success.
                short port = -1;
                msg.getParamVal2(port);
                const int result = open(static_cast<CSerialPortParams*>(msg.getVoidPtr()), port);
                msg.setOperationSuccess(result == 0);
                return result == 0 ? kIOCSuccess : kIOCFail;
            }
            if (msg.getOpAction() == 1) {
                close();
                return kIOCSuccess;
            }
            return processCommonMsgs(msg);
        default:
            return processCommonMsgs(msg);
    }
}

// The handlers capture this, so the subscriptions are kept as members and go away with the
// manager.
void CFrameTallyMgr::attachToFile(CConfigNotice<XMLNode&>& save, CConfigNotice<XMLNode&>& load) {
    mFileSave = save.subscribe(
        [this](XMLNode& node) { node << static_cast<CFileOpsSaveLoadXmlIF&>(*this); });
    mFileLoad = load.subscribe(
        [this](XMLNode& node) { node >> static_cast<CFileOpsSaveLoadXmlIF&>(*this); });
}

// Calculators and relay blocks are several objects of the same kind, told apart in the file by
// their tag. The tag must be set before each one is streamed, and doLoad has to use the same
// numbering: 1 to 6 for calculators, 0 to 4 for relay blocks.
void CFrameTallyMgr::doSave(XMLNode& node) {
    for (int k = 1; k <= kNumCalcs; ++k) {
        mpCalc[k]->getFeatureFileOps().setTag(std::to_string(k));
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpCalc[k]);
    }
    for (int b = 0; b < kNumRelayBlocks; ++b) {
        mpRelays[b]->getFeatureFileOps().setTag(std::to_string(b));
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpRelays[b]);
    }
    node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpCameras);
    if (mpEthernet)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpEthernet);
    node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpSerialConfig);
}

void CFrameTallyMgr::doLoad(XMLNode& node) {
    if (mFlags.loadSection(kSkipTallySection)) {
        for (int k = 1; k <= kNumCalcs; ++k) {
            mpCalc[k]->getFeatureFileOps().setTag(std::to_string(k));
            node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpCalc[k]);
        }
        for (int b = 0; b < kNumRelayBlocks; ++b) {
            mpRelays[b]->getFeatureFileOps().setTag(std::to_string(b));
            node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpRelays[b]);
        }
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpCameras);
    }
    // Has a flag bit of its own, so the Ethernet section can be loaded while the rest of the tally
    // is skipped, or the other way round.
    if (mpEthernet && mFlags.loadSection(kSkipEthernetTallySection))
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpEthernet);
    // A file from before the serial tally port keeps it closed: its
    // default port would take a port from another device.
    if (mFlags.loadSection(kSkipTallySection) && !node.isEmpty()) {
        SectionHeaderXML section(node, kSerialTallySection, "0");
        node >> section;
        if (!section.mNode.isEmpty())
            node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpSerialConfig);
    }
}
