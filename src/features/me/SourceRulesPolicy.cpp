/*
 * Turns a background source change into key actions. The set's device gives the background, which
 * gives the partition and whether the bus is program or preset; the source then selects a rule for
 * each keyer. Program rules cut keys at once, preset rules change what the next transition
 * includes, and key drop cuts keys by its own enables. Everything goes through the bound M/E
 * interface, and without one nothing happens.
 */
#include "features/me/SourceRulesPolicy.h"

#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"

namespace {

enum eBkgd : int { kBkgdA = 0, kBkgdB = 1, kBkgdC = 2, kBkgdD = 3, kBkgdU2 = 5 };

// The background a set addresses, or -1 for a set on any other device.
int bkgdOf(const CPISetData& set) {
    const CDeviceID did(set.getDevice());
    if (did.decodeType() != kDIDMEBkgd)
        return -1;
    eLogicalMEId me{};
    BkgdIDType bkgd{};
    eEMemLevel level{};
    did.decode(me, bkgd, level);
    return static_cast<int>(bkgd);
}

bool isSecondPartition(int bkgd) {
    return bkgd == kBkgdC || bkgd == kBkgdD || bkgd == kBkgdU2;
}

}  // namespace

// Never destroyed: the field task and panel threads may take them while the
// statics go.
CSyncMutex& CSourceRulesPolicy::mutex() {
    static CSyncMutex* const sMutex = new CSyncMutex(false, "mSourceRulesMutex");
    return *sMutex;
}

CSyncMutex& CMEKeyDropPolicy::mutex() {
    static CSyncMutex* const sMutex = new CSyncMutex(false, "KeyDropMutex");
    return *sMutex;
}

// ---- source rules

SourceRulesData CSourceRulesPolicy::getSourceRules(unsigned short source, BkgdIDType bkgd,
                                                   CtrlSurfaceIndex surface) const {
    if (mpMEIF == nullptr || mLogicalME < 0)
        return SourceRulesData();
    // Backgrounds C, D and U2 use the second set of rule buses: for M/E 1, A reads bus 1 and C
    // reads bus 6.
    const unsigned short ruleBus = static_cast<unsigned short>(
        mLogicalME + (isSecondPartition(static_cast<int>(bkgd)) ? kSecondPartitionRuleBus : 0));
    return mpMEIF->getSourceRules(ruleBus, surface, source);
}

void CSourceRulesPolicy::checkAndActuateSourceRules(CPISetData& set) {
    const int bkgd = bkgdOf(set);
    if (mpMEIF == nullptr || bkgd < 0)
        return;
    const unsigned short source = set.getVal(static_cast<unsigned short>(0));
    const CtrlSurfaceIndex surface = mpMEIF->getSurfaceIndex(set.getControlPointID());
    const int partition = isSecondPartition(bkgd) ? 1 : 0;
    if (mpMEIF->getRulesHold(partition))
        return;
    const bool program = bkgd == kBkgdA || bkgd == kBkgdC;
    const bool preset = bkgd == kBkgdB || bkgd == kBkgdD;
    // The utility backgrounds are neither program nor preset, so they trigger no rules.
    if (!program && !preset)
        return;
    // The rules of both partitions' buses of this kind: a keyer follows
    // those of the partition it belongs to.
    const SourceRulesData rules[2] = {
        getSourceRules(source, static_cast<BkgdIDType>(program ? kBkgdA : kBkgdB), surface),
        getSourceRules(source, static_cast<BkgdIDType>(program ? kBkgdC : kBkgdD), surface)};
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        const int p = mpMEIF->getKeyerPartition(k) == 1 ? 1 : 0;
        const unsigned short rule = rules[p].getRule(k);
        // A program change cuts only keyers of its own partition. A preset change treats all
        // keyers, each by its own partition's rule, but always in the transition of the changed
        // bus.
        if (program) {
            if (p == partition)
                setupKeyRequest(rule, k);
        } else {
            sendKeyNextTransition(rule, partition, k);
        }
    }
}

// Sends an explicit off or on, since a cut without data would toggle. The other rules leave the
// key alone.
void CSourceRulesPolicy::setupKeyRequest(unsigned short rule, int keyer) {
    if (rule == kRuleDrop)
        mpMEIF->keyCut(keyer, 0);
    else if (rule == kRuleAdd)
        mpMEIF->keyCut(keyer, 1);
}

void CSourceRulesPolicy::sendKeyNextTransition(unsigned short rule, int partition, int keyer) {
    const bool keyOn = mpMEIF->isKeyOn(keyer);
    // Records the state before the rules first touch this keyer, and keeps it until
    // resetOriginalKeyNext, so that "no change" can restore it after other sources were selected.
    if (mRecorded[keyer] == kNotRecorded)
        mRecorded[keyer] = mpMEIF->isKeyNext(keyer, partition) ? kInNext : kNotInNext;
    bool include = false;
    // A key in the next transition changes state, so a drop includes it only if it is on and an
    // add only if it is off. With a key on and not in next, drop adds it to the transition; a
    // later "no change" source takes it out again.
    switch (rule) {
        case kRuleDrop:
            include = keyOn;
            break;
        case kRuleAdd:
            include = !keyOn;
            break;
        case kRuleNoChange:
            include = mRecorded[keyer] == kInNext;
            break;
        default:
            return;
    }
    if (include)
        mpMEIF->keyNextAdd(keyer, partition);
    else
        mpMEIF->keyNextDrop(keyer, partition);
}

// ---- key drop

void CMEKeyDropPolicy::checkAndActuateKeyDrop(CPISetData& set) {
    const int bkgd = bkgdOf(set);
    if (mpMEIF == nullptr || bkgd < 0)
        return;
    const unsigned enables = mpMEIF->getKeyDropEnables();
    for (int k = 0; k < kDroppableKeyers; ++k)
        if ((enables >> k) & 1u && mpMEIF->isKeyDropOk(k, static_cast<BkgdIDType>(bkgd)))
            mpMEIF->keyCut(k, -1);
}
