/*
 * Builds the XML texts of the tally packets from the frame's state and decides which of them are
 * due to a connection. The per-field update() refreshes lists of item texts, stamping each item
 * with the field counter at which its text last changed, and a budget of changed items spreads
 * long sweeps over several fields. CETallyConnectionPkts::process() then compares those stamps
 * with what the connection was last sent and asks packet() for a full text or for the newer items
 * alone. Every update for a counter value has to come before process() in that field: an item
 * stored later under the same value would not count as newer.
 */
#include "tally/EthernetTallyPkts.h"

#include <charconv>
#include <string>

#include "ids/FrameDimensions.h"
#include "runtime/DeltaTime.h"
#include "suites/PhysicalME.h"
#include "tally/EthernetTallyFrameIF.h"
#include "tally/FrameTallyME.h"
#include "tally/FrameTallyMgr.h"
#include "tally/TallyFrameIF.h"

namespace {

// The position is the input index that inputOnOutput() and inputOnLookAhead() take, and the Num
// sent in ConfigTypes is that position plus one: "key1-cut" is index 1 and Num 2. Keyer inputs
// alternate fill and cut, so keyer k (from 0) owns 2k and 2k+1; the backgrounds follow at 12 to
// 17. Reordering the names would mislabel the tallies.
const char* const kMEInputs[18] = {"key1-fill", "key1-cut",  "key2-fill", "key2-cut",  "key3-fill",
                                   "key3-cut",  "key4-fill", "key4-cut",  "key5-fill", "key5-cut",
                                   "key6-fill", "key6-cut",  "BkgdA",     "BkgdB",     "BkgdC",
                                   "BkgdD",     "BkgdU1",    "BkgdU2"};
// Indexed by the M/E output number and also by the offset within a re-entry block, so the order
// serves both the VPE output items and the OUT_ID of logical sources.
const char* const kMEOutputs[6] = {"PgmA", "PgmB", "PgmC", "PgmD", "PvwA", "PvwC"};
const char* const kLookAheads[4] = {"LAPA", "LAPB", "LAPC", "LAPD"};
const char* const kEDPMInputs[12] = {"ch1-fill", "ch1-cut", "ch2-fill", "ch2-cut",
                                     "ch3-fill", "ch3-cut", "ch4-fill", "ch4-cut",
                                     "ch5-fill", "ch5-cut", "ch6-fill", "ch6-cut"};
const char* const kEDPMOutputs[4] = {"eDPMA", "eDPMAK", "eDPMC", "eDPMCK"};

// The VPEs of a suite: their logical M/Es and names, in wire order.
struct Vpe {
    // The logical M/E number handed to physicalSlotOf(), not the row in the table: PGM is row 0
    // but logical 3.
    int logical;
    const char* name;
    const char* type;
};
// Elsewhere "vpe" means a row of this table. kReentryVpe and kEDPMVpe hold row numbers, and the
// VPE lists are indexed by them, so a moved row has to be followed there.
const Vpe kVpes[CETallyPackets::kNumVPEs] = {{3, "PGM", "ME"}, {0, "ME1", "ME"},
                                             {1, "ME2", "ME"}, {2, "ME3", "ME"},
                                             {4, "ME4", "ME"}, {10, "eDPM", "eDPM"}};
// Re-entry blocks of logical sources 701 to 735, by VPE.
const int kReentryVpe[5] = {1, 2, 3, 4, 0};
constexpr int kEDPMIncarnation = 2;
constexpr int kEDPMVpe = 5;

std::string num(long v) {
    return std::to_string(v);
}

// Returns a new string and does not escape its text, so a caller with a free name passes it
// through escapedXML() first. The append forms below write into a buffer that already exists,
// which suits the texts rebuilt during the field step.
std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

// A 64-bit long needs at most 20 characters with its sign, so the conversion always fits and its
// error code needs no test. to_chars writes no terminator, hence the append up to r.ptr.
void appendNum(std::string& out, long v) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr);
}

// The text goes in as it is: only for fixed names and other texts free of XML special characters.
// Names that can be edited go through appendEscapedElement().
void appendElement(std::string& out, const char* name, const char* text) {
    out += '<';
    out += name;
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += '>';
}

void appendEscapedElement(std::string& out, const char* name, const std::string& text) {
    out += '<';
    out += name;
    out += '>';
    appendEscapedXML(out, text);
    out += "</";
    out += name;
    out += '>';
}

void appendNumElement(std::string& out, const char* name, long v) {
    out += '<';
    out += name;
    out += '>';
    appendNum(out, v);
    out += "</";
    out += name;
    out += '>';
}

constexpr std::size_t kVPEOutputItemBytes = CETallyBatch::kVPEOutputItemBytes;
constexpr std::size_t kVPEInputItemBytes = CETallyBatch::kVPEInputItemBytes;

}  // namespace

// Clears out before reading name, so the two must not be the same string.
void convertNamesForXML(const std::string& name, std::string& out) {
    out.clear();
    appendEscapedXML(out, name);
}

// Appends without clearing, so it can be used in the middle of an item. Reading the source once,
// byte by byte, keeps an inserted ampersand from being escaped again: the three characters K&E
// become seven. All other bytes, multi-byte characters included, pass unchanged.
void appendEscapedXML(std::string& out, const std::string& name) {
    for (char c : name) {
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

std::string escapedXML(const std::string& name) {
    std::string out;
    convertNamesForXML(name, out);
    return out;
}

// Returns true only when the item was stored, which the sweeps use to charge their budget. An
// unchanged text keeps its old stamp, so clients are not sent it again; force stamps it even so.
// An index beyond the list is refused without a sign other than false.
bool CETallyItemList::store(std::size_t i, const std::string& text, unsigned long counter,
                            bool force) {
    if (i >= mItems.size() || (!force && mItems[i].text == text))
        return false;
    mItems[i].text = text;
    mItems[i].lastModified = counter;
    mLastModified = counter;
    return true;
}

// Appends the items stamped strictly after since, or all of them, and tells whether anything was
// added. Empty items are skipped even when newly stamped, so a list can have a newer stamp and
// still yield no text. With since at 100, an item stamped 100 stays out and one stamped 101 goes
// in.
bool CETallyItemList::collect(std::string& out, unsigned long since, bool all) const {
    const std::size_t before = out.size();
    for (const Item& item : mItems)
        if (!item.text.empty() && (all || item.lastModified > since))
            out += item.text;
    return out.size() != before;
}

CETallyPackets::CETallyPackets(CETallyFrameIF& frame, CFrameTallyMgr* tally)
    : mFrame(frame), mpTally(tally) {
    // The source lists are indexed by source number, which starts at 1; the extra entry 0 stays
    // empty and collect() passes over it. All lists need their size before the first store(),
    // since store() refuses an index beyond it.
    mEng.resize(CETallyFrameIF::kNumEngSources + 1);
    for (int s = 0; s < kNumSuites; ++s) {
        mLogical[s].resize(CETallyFrameIF::kNumLogicalSources + 1);
        mVPEOut[s].resize(kNumVPEs);
        mVPEIn[s].resize(kNumVPEs);
        mVPEOut[s].reserve(kVPEOutputItemBytes);
        mVPEIn[s].reserve(kVPEInputItemBytes);
        for (auto& vpe : mVPEBuilt[s])
            for (VPEBuilt& built : vpe) {
                built.out.reserve(kVPEOutputItemBytes);
                built.in.reserve(kVPEInputItemBytes);
            }
    }
    // One work buffer serves the source and output items in turn. Reserving it for the largest VPE
    // output item keeps ordinary items from growing it during a field.
    mItemText.reserve(kVPEOutputItemBytes);
    mConfig.resize(kNumSuites);
    mOutputs.resize(CETallyFrameIF::kNumOutputs);
    mOutputRead.resize(CETallyFrameIF::kNumOutputs);
    // The fixed packets exist before the first client; the Authentication
    // packet waits for it (authentication()).
    mSetComplete = "<ETP><SetComplete/></ETP>\n";
    mHeartbeat = "<ETP><Heartbeat/></ETP>\n";
    // A fragment without an ETP envelope: packet() places it inside full Configuration packets and
    // leaves it out of updates.
    mConfigTypes = "<ConfigTypes><ME NumInputs=\"18\" NumOutputs=\"6\">\n";
    for (int i = 0; i < 18; ++i)
        mConfigTypes += "<Input Num=\"" + num(i + 1) + "\">" + kMEInputs[i] + "</Input>\n";
    for (int o = 0; o < 6; ++o)
        mConfigTypes += "<Output Num=\"" + num(o + 1) + "\">" + kMEOutputs[o] + "</Output>\n";
    mConfigTypes += "</ME>\n<eDPM NumInputs=\"12\" NumOutputs=\"4\">\n";
    for (int i = 0; i < 12; ++i)
        mConfigTypes += "<Input Num=\"" + num(i + 1) + "\">" + kEDPMInputs[i] + "</Input>\n";
    for (int o = 0; o < 4; ++o)
        mConfigTypes += "<Output Num=\"" + num(o + 1) + "\">" + kEDPMOutputs[o] + "</Output>\n";
    mConfigTypes += "</eDPM></ConfigTypes>\n";
}

// Counts one changed item and returns false once the budget is used up. The item that gets false
// is already stored, so the caller must step past it before it leaves. Sources and outputs share
// the count; the configuration and VPE items are not charged.
bool CETallyPackets::spend() {
    return ++mItemsThisField < kBudget;
}

// Built once, for the first client: the model name is known only once the
// M/E boards have reported, long after start-up.
const std::string& CETallyPackets::authentication() const {
    // An empty text marks the packet as not yet built. Although the method is const, its first
    // call writes the member, so it should stay on one thread. Once built, the text is kept even
    // if the model name changes later.
    if (mAuthentication.empty())
        mAuthentication = "<ETP> <Authentication>\n" + element("Protocol", "TM Ethernet Tally") +
                          "\n" + element("Version", "1.0") + "\n" +
                          element("Manufacturer", escapedXML(mFrame.manufacturer())) + "\n" +
                          element("Model", escapedXML(mFrame.modelName())) + "\n" +
                          element("SystemVersion", escapedXML(mFrame.systemVersion())) + "\n" +
                          "</Authentication></ETP>\n";
    return mAuthentication;
}

// True when everything needed is up to date, false when a sweep ran out of budget or could not get
// its list lock; the next call then carries on where the sweep stopped. The order matters: VPE
// items and outputs are reached only after the needed source sweeps are whole, so a long source
// sweep holds them back for some fields.
bool CETallyPackets::update(unsigned long counter, const bool needed[kNumSuites]) {
    mCounter = counter;
    mItemsThisField = 0;
    updateConfiguration(counter);
    // The configuration above is refreshed without regard to subscribers; all the rest is skipped
    // while no suite is needed.
    if (!needed[0] && !needed[1])
        return true;
    if (!sweepEngSources(counter))
        return false;
    for (int s = 0; s < kNumSuites; ++s) {
        if (!needed[s])
            continue;
        if (mpSweepTimer)
            mpSweepTimer->start();
        const bool swept = sweepLogicalSources(s, counter);
        // Stopped before the result is looked at, so a sweep that ends early is timed as well.
        if (mpSweepTimer)
            mpSweepTimer->stop();
        if (!swept)
            return false;
    }
    for (int s = 0; s < kNumSuites; ++s)
        if (needed[s])
            updateVPEs(s, counter);
    return updateOutputs(counter);
}

// A negative slot means the suite has no physical M/E for this VPE; without a tally manager that
// holds for every VPE.
int CETallyPackets::vpeSlot(int suite, int vpe) const {
    if (mpTally == nullptr)
        return -1;
    return mpTally->getFrame().physicalSlotOf(static_cast<SuiteIDType>(suite), kVpes[vpe].logical);
}

// True implies that mpTally and the slot's M/E are both non-null. The item builders rely on this
// when they dereference them without a test of their own.
bool CETallyPackets::vpeAcquired(int slot) const {
    const CFrameTallyME* me = mpTally ? mpTally->getTallyME(slot) : nullptr;
    return me && me->isHardwarePresent();
}

// Takes the suite name from mNameText, which the caller must have filled with the escaped name
// beforehand.
void CETallyPackets::suiteConfig(int suite, std::string& out) {
    // Built in place: the texts stay in buffers that keep their size.
    int slots[kNumVPEs];
    // The count goes into the opening tag, before any VPE is written, so the slots are looked up
    // in a pass of their own and kept for the second one.
    int count = 0;
    for (int v = 0; v < kNumVPEs; ++v) {
        slots[v] = vpeSlot(suite, v);
        if (slots[v] >= 0)
            ++count;
    }
    out.clear();
    out += "<SuiteConfig Suite=\"";
    appendNum(out, suite + 1);
    out += "\" NumVPE=\"";
    appendNum(out, count);
    out += "\" Name=\"";
    out += mNameText;
    out += "\">\n";
    int n = 0;
    for (int v = 0; v < kNumVPEs; ++v) {
        if (slots[v] < 0)
            continue;
        out += "<VPE Num=\"";
        // Numbers only the VPEs that have a slot, leaving no gaps: if ME1 has none, PGM is 1 and
        // ME2 is 2.
        appendNum(out, ++n);
        out += "\" Type=\"";
        out += kVpes[v].type;
        out += "\">";
        appendElement(out, "Name", kVpes[v].name);
        appendElement(out, "RName",
                      CPhysicalME::getPhysicalMEIdStr(static_cast<ePhysicalMEId>(slots[v])));
        out += "</VPE>\n";
    }
    out += "</SuiteConfig>\n";
}

// A suite's block is built again, and counts as changed, when it was never
// built, when the suite's resource allocation changed, or when its escaped
// name did.
void CETallyPackets::updateConfiguration(unsigned long counter) {
    // The names are parameters: with nothing stored since the field before
    // they read as they did then.
    const bool namesStand = mpTally && mpTally->getFrame().nothingStored();
    for (int s = 0; s < kNumSuites; ++s) {
        // Asked before the short cut, so an allocation change is noticed even in a field where no
        // parameter was stored.
        const bool allocation = mFrame.suiteAllocationChanged(s, mConfigAllocCount[s]);
        if (mConfigBuilt && !allocation && namesStand)
            continue;
        mRawName = mFrame.suiteName(s);
        // The same name escapes to the same text: escaped only after it moved.
        if (mConfigBuilt && !allocation && mRawName == mConfigRawName[s])
            continue;
        mConfigRawName[s] = mRawName;
        convertNamesForXML(mRawName, mNameText);
        if (mConfigBuilt && !allocation && mNameText == mConfigName[s])
            continue;
        mConfigName[s] = mNameText;
        suiteConfig(s, mConfigText);
        // Forced, because an allocation change has to count as a change even when the new text
        // equals the old one.
        mConfig.store(static_cast<std::size_t>(s), mConfigText, counter, true);
    }
    mConfigBuilt = true;
}

void CETallyPackets::engSourceItem(int n, std::string& out) {
    CETallyEngSource& source = mEngSource;
    mFrame.readEngSource(n, source);
    out.clear();
    out += "<EngSrc ID=\"";
    appendNum(out, n);
    out += "\" Type=\"";
    out += source.configurable ? "Def" : "Fix";
    out += "\" Name=\"";
    appendEscapedXML(out, source.name);
    out += '"';
    // A fixed source, or one with no video crosspoint, gets a self-closing element and no BNC
    // entries, whatever its key says.
    if (!source.configurable || source.videoXpt == 0) {
        out += "/>\n";
        return;
    }
    out += '>';
    appendNumElement(out, "BNC_V", source.videoXpt);
    if (source.keyed) {
        appendNumElement(out, "BNC_K", source.keyXpt);
        appendElement(out, "KType", "Linear");
    }
    out += "</EngSrc>\n";
}

// Skips the list while its change count equals the one noted when the last sweep began. The count
// is read before the lock and noted at the start, not the end, so a change that arrives during a
// sweep leaves the two unequal and causes another sweep.
bool CETallyPackets::sweepEngSources(unsigned long counter) {
    Sweep& sweep = mEngSweep;
    const unsigned long changes = mFrame.engListChanges();
    if (sweep.built && !sweep.running && changes == sweep.listChanges)
        return true;
    if (!mFrame.tryLockEngList())
        return false;  // held elsewhere: next field
    if (!sweep.running) {
        sweep.running = true;
        sweep.next = 1;
        sweep.listChanges = changes;
    }
    // The comma expression builds the item first and then stores it; only a changed text goes on
    // to spend(), so unchanged sources cost no budget. If the last source uses the budget up, next
    // ends one past the list, and the following call finds nothing left to do and marks the sweep
    // built.
    for (; sweep.next <= CETallyFrameIF::kNumEngSources; ++sweep.next)
        if ((engSourceItem(sweep.next, mItemText),
             mEng.store(static_cast<std::size_t>(sweep.next), mItemText, counter)) &&
            !spend()) {
            // The stored source is stepped over and the lock released before leaving, while
            // running stays set so that the next field resumes here.
            ++sweep.next;
            mFrame.unlockEngList();
            return false;
        }
    mFrame.unlockEngList();
    sweep.running = false;
    sweep.built = true;
    return true;
}

void CETallyPackets::logicalSourceItem(int suite, int n, std::string& out) {
    CETallyLogicalSource& source = mLogicalSource;
    mFrame.readLogicalSource(suite, n, source);
    // Numbers up to 700 are engineering sources, higher ones logical sources.
    auto stype = [](unsigned short v) { return v <= 700 ? "Eng" : "Log"; };
    out.clear();
    out += "<LogSrc ID=\"";
    appendNum(out, n);
    out += "\" Type=\"";
    out += source.configurable ? "Def" : "Fix";
    out += "\"><VSrc SType=\"";
    out += stype(source.video);
    out += "\">";
    appendNum(out, source.video);
    out += "</VSrc>";
    if (source.key != 0) {
        out += "<PKey SType=\"";
        out += stype(source.key);
        out += "\">";
        appendNum(out, source.key);
        out += "</PKey>";
    }
    const std::pair<const char*, const std::string*> names[4] = {{"Name", &source.name},
                                                                 {"Panel", &source.panel},
                                                                 {"OLED", &source.oled},
                                                                 {"Menu", &source.menu}};
    for (const auto& [tag, value] : names)
        if (!value->empty())
            appendEscapedElement(out, tag, *value);
    int vpe = -1;
    int output = -1;
    // Sources 701 to 735 form five blocks of seven, one per M/E; the first six of a block are its
    // outputs and the seventh (707, 714 and so on) gets no VPE tags. Source 716 has offset 15:
    // block 2, which is ME3, and output 1, PgmB. Sources 736 to 739 are the four eDPM outputs.
    if (n >= 701 && n <= 735 && (n - 701) % 7 != 6) {
        vpe = kReentryVpe[(n - 701) / 7];
        output = (n - 701) % 7;
    } else if (n >= 736 && n <= 739) {
        vpe = kEDPMVpe;
        output = n - 736;
    }
    if (vpe >= 0) {
        const int slot = vpeSlot(suite, vpe);
        const CFrameTallyME* me = mpTally ? mpTally->getTallyME(slot) : nullptr;
        if (me) {
            const bool edpm = me->hasME() && me->getState().incarnation == kEDPMIncarnation;
            // The names follow what the M/E runs as now, not the source number. An M/E running as
            // eDPM has four outputs, so offsets 4 and 5 give an empty OUT_ID.
            const char* name = edpm ? (output < 4 ? kEDPMOutputs[output] : "") : kMEOutputs[output];
            appendElement(out, "VPE_ID", kVpes[vpe].name);
            appendElement(out, "OUT_ID", name);
        }
    }
    out += "</LogSrc>\n";
}

// Works as sweepEngSources() does, with a sweep position, change count and lock of its own for
// each suite, so one suite can be resumed while the other's list stands.
bool CETallyPackets::sweepLogicalSources(int suite, unsigned long counter) {
    Sweep& sweep = mLogicalSweep[suite];
    const unsigned long changes = mFrame.logicalListChanges(suite);
    if (sweep.built && !sweep.running && changes == sweep.listChanges)
        return true;
    if (!mFrame.tryLockLogicalList(suite))
        return false;
    if (!sweep.running) {
        sweep.running = true;
        sweep.next = 1;
        sweep.listChanges = changes;
    }
    CETallyItemList& items = mLogical[suite];
    for (; sweep.next <= CETallyFrameIF::kNumLogicalSources; ++sweep.next)
        if ((logicalSourceItem(suite, sweep.next, mItemText),
             items.store(static_cast<std::size_t>(sweep.next), mItemText, counter)) &&
            !spend()) {
            ++sweep.next;
            mFrame.unlockLogicalList(suite);
            return false;
        }
    mFrame.unlockLogicalList(suite);
    sweep.running = false;
    sweep.built = true;
    return true;
}

// The opening line of a VPE item.
static void appendVPEHead(std::string& out, const char* name, bool acquired) {
    out.clear();
    out += "<VPE Name=\"";
    out += name;
    out += "\" Acquired=\"";
    out += acquired ? "True" : "False";
    out += "\">\n";
}

// A VPE that is not acquired still gets its item, with Acquired "False" and no outputs, so clients
// see it go instead of keeping its last tallies.
void CETallyPackets::vpeOutputItem(int vpe, int slot, std::string& out) const {
    const bool acquired = vpeAcquired(slot);
    appendVPEHead(out, kVpes[vpe].name, acquired);
    auto output = [&out](const char* name) {
        out += "<Output Name=\"";
        out += name;
        out += "\">\n";
    };
    auto input = [&out](const char* name) {
        appendElement(out, "Input", name);
        out += '\n';
    };
    if (acquired) {
        const CFrameTallyME& me = *mpTally->getTallyME(slot);
        if (me.getState().incarnation == kEDPMIncarnation) {
            // The key outputs carry what their fill outputs carry.
            for (int o = 0; o < 4; ++o) {
                output(kEDPMOutputs[o]);
                // Clearing the lowest bit maps outputs 1 and 3 to 0 and 2: eDPMAK lists the inputs
                // of eDPMA, and eDPMCK those of eDPMC.
                for (int i = 0; i < 12; ++i)
                    if (me.inputOnOutput(o & ~1, i))
                        input(kEDPMInputs[i]);
                out += "</Output>\n";
            }
        } else {
            for (int o = 0; o < 10; ++o) {
                // The ten outputs are the six M/E outputs followed by the four look-aheads: o = 7
                // is look-ahead 1, LAPB.
                output(o < 6 ? kMEOutputs[o] : kLookAheads[o - 6]);
                for (int i = 0; i < 18; ++i)
                    if (o < 6 ? me.inputOnOutput(o, i) : me.inputOnLookAhead(o - 6, i))
                        input(kMEInputs[i]);
                out += "</Output>\n";
            }
        }
    }
    out += "</VPE>\n";
}

void CETallyPackets::vpeInputItem(int vpe, int slot, std::string& out) const {
    const bool acquired = vpeAcquired(slot);
    appendVPEHead(out, kVpes[vpe].name, acquired);
    auto input = [&out](const char* name, long value) {
        out += "<Input Name=\"";
        out += name;
        out += "\">";
        appendNum(out, value);
        out += "</Input>\n";
    };
    if (acquired) {
        const CTallyMEState& state = mpTally->getTallyME(slot)->getState();
        const bool edpm = state.incarnation == kEDPMIncarnation;
        for (int k = 0; k < 6; ++k) {
            if (!state.keyerPresent[k])
                continue;
            // The bus source values the panels select, not the engineering
            // sources they show.
            for (int side = 0; side < 2; ++side) {
                // Keyer k = 2 gives 4 and 5: key3-fill and key3-cut on an M/E, ch3-fill and
                // ch3-cut on an eDPM.
                const int i = 2 * k + side;
                input(edpm ? kEDPMInputs[i] : kMEInputs[i],
                      side == 0 ? state.keyerFillID[k] : state.keyerCutID[k]);
            }
        }
        if (!edpm)
            for (int b = 0; b < 6; ++b)
                input(kMEInputs[kTallyBkgdA + b], state.bkgdFront[b]);
    }
    out += "</VPE>\n";
}

// A VPE's items are built again only when its slot or that slot's state
// moved: built from the same state they give the same texts.
void CETallyPackets::updateVPEs(int suite, unsigned long counter) {
    for (int v = 0; v < kNumVPEs; ++v) {
        VPEKey key;
        key.slot = vpeSlot(suite, v);
        const CFrameTallyME* me = mpTally ? mpTally->getTallyME(key.slot) : nullptr;
        key.moves = me ? me->stateMoves() : 0;
        key.built = true;
        // With mKeeping off, every VPE is built in each call. The clients see no difference,
        // because store() still drops texts that did not change.
        if (mKeeping && key == mVPEKey[suite][v])
            continue;
        mVPEKey[suite][v] = key;
        // The texts follow from the slot's state alone: one the VPE had
        // before the last gives the texts it gave then.
        const int last = mVPELast[suite][v];
        // Each VPE keeps its last two builds. If build 1 is the current one with state A, a new
        // state B goes into build 0; when the slot returns to A, build 1 matches and its texts are
        // stored again without building. A third state overwrites the older of the two.
        VPEBuilt& other = mVPEBuilt[suite][v][1 - last];
        const bool hasME = me && me->hasME();
        if (mKeeping && me && other.valid && other.slot == key.slot && other.hasME == hasME &&
            other.state == me->getState()) {
            mVPEOut[suite].store(static_cast<std::size_t>(v), other.out, counter);
            mVPEIn[suite].store(static_cast<std::size_t>(v), other.in, counter);
            mVPELast[suite][v] = 1 - last;
            continue;
        }
        vpeOutputItem(v, key.slot, other.out);
        mVPEOut[suite].store(static_cast<std::size_t>(v), other.out, counter);
        vpeInputItem(v, key.slot, other.in);
        mVPEIn[suite].store(static_cast<std::size_t>(v), other.in, counter);
        // Without an M/E there is no state to compare, so such a build is never used again.
        other.valid = me != nullptr;
        other.slot = key.slot;
        other.hasME = hasME;
        if (me)
            other.state = me->getState();
        mVPELast[suite][v] = 1 - last;
    }
}

// Resumes at mNextOutput; the value 1 means that a new sweep begins, and only then may the whole
// sweep be skipped.
bool CETallyPackets::updateOutputs(unsigned long counter) {
    // A whole sweep stands while the frame's count of output changes, taken
    // at its start, stands: a store during a sweep moves it again.
    if (mNextOutput == 1) {
        unsigned long changes = 0;
        const bool counted = mKeeping && mFrame.outputChanges(changes);
        if (counted && mOutputsBuilt && mOutputsSwept.counted && changes == mOutputsSwept.changes)
            return true;
        // Held apart until the sweep is whole: copying it to mOutputsSwept earlier would let a
        // half-done sweep pass for a complete one.
        mOutputsSweep = {changes, counted};
    }
    for (; mNextOutput <= CETallyFrameIF::kNumOutputs; ++mNextOutput) {
        CETallyOutputItem& out = mOutput;
        mFrame.readOutput(mNextOutput, out);
        // The item's text follows from what was read: built again only
        // after the reading moved.
        const std::size_t i = static_cast<std::size_t>(mNextOutput - 1);
        // An output that reads as before costs neither a text nor budget. The built flag makes the
        // first reading count even if it equals a default item.
        if (mKeeping && mOutputRead[i].built && out == mOutputRead[i].item)
            continue;
        mOutputRead[i].item = out;
        mOutputRead[i].built = true;
        std::string& text = mItemText;
        text.clear();
        // An unmapped output gets an empty text, so it appears in no packet.
        if (out.mapped) {
            text += "<Output OutNum=\"";
            appendNum(text, mNextOutput);
            text += "\" Name=\"";
            appendEscapedXML(text, out.name);
            text += "\" Suite=\"";
            appendNum(text, out.suite + 1);
            text += "\" LogSrc=\"";
            appendNum(text, out.logicalSource);
            text += "\"/>\n";
        }
        if (mOutputs.store(static_cast<std::size_t>(mNextOutput - 1), text, counter) && !spend()) {
            ++mNextOutput;
            return false;
        }
    }
    mNextOutput = 1;
    mOutputsBuilt = true;
    mOutputsSwept = mOutputsSweep;
    return true;
}

// Lists every suite, subscribed or not, so the text is complete in itself and process() can
// compare it whole with the one sent last.
void CETallyPackets::subscription(const bool subscribed[kNumSuites], std::string& out) const {
    out.clear();
    out += "<ETP><TallySubscription>\n";
    for (int s = 0; s < kNumSuites; ++s) {
        out += "<Suite ID=\"";
        appendNum(out, s + 1);
        out += "\" Name=\"";
        appendEscapedXML(out, mFrame.suiteName(s));
        out += "\">";
        out += subscribed[s] ? "Subscribed" : "NotSubscribed";
        out += "</Suite>\n";
    }
    out += "</TallySubscription></ETP>\n";
}

// The stamp of the newest change in the list behind a packet kind. Suite matters only for the
// logical source and VPE maps; the other lists are shared.
unsigned long CETallyPackets::lastModified(int kind, int suite) const {
    switch (kind) {
        case kETallyConfiguration:
            return mConfig.lastModified();
        case kETallyEngSrcMap:
            return mEng.lastModified();
        case kETallyLogicalSrcMap:
            return mLogical[suite].lastModified();
        case kETallyVPEOutputMap:
            return mVPEOut[suite].lastModified();
        case kETallyVPEInputMap:
            return mVPEIn[suite].lastModified();
        case kETallyOutputTally:
            return mOutputs.lastModified();
        default:
            return 0;
    }
}

bool CETallyPackets::isBuilt(int kind, int suite) const {
    switch (kind) {
        case kETallyConfiguration:
            return mConfigBuilt;
        case kETallyEngSrcMap:
            return mEngSweep.built;
        case kETallyLogicalSrcMap:
            return mLogicalSweep[suite].built;
        case kETallyVPEOutputMap:
        case kETallyVPEInputMap:
            // One updateVPEs() call stores all VPEs of a suite, so a single stamp proves the whole
            // map. It reads as built only if the counter of that store was not 0.
            return mVPEOut[suite].lastModified() != 0;
        case kETallyOutputTally:
            return mOutputsBuilt;
        default:
            return true;
    }
}

// A full packet ignores since and is made even when no item has text; an update with no items
// returns false and leaves out empty.
bool CETallyPackets::packet(std::string& out, int kind, int suite, bool full,
                            unsigned long since) const {
    out.clear();
    // open, the type line, the items, close; an update without items is
    // nothing at all.
    auto wrap = [&](const CETallyItemList& items, const char* close) {
        out += full ? "<Type>Full</Type>\n" : "<Type>Update</Type>\n";
        // The opening is already in out by now, so an update that collects nothing has to be
        // cleared, not just left.
        if (!items.collect(out, since, full) && !full) {
            out.clear();
            return false;
        }
        out += close;
        return true;
    };
    auto suiteOpen = [&](const char* open) {
        out += open;
        appendNum(out, suite + 1);
        out += "\">\n";
    };
    switch (kind) {
        case kETallyConfiguration:
            out += "<ETP> <Configuration>\n";
            if (full) {
                // This packet spells its type "FULL" where the others write "Full"; clients read
                // the text as sent, so the difference is part of the format.
                out += "<Type>FULL</Type>\n";
                out += mConfigTypes;
            } else {
                out += "<Type>Update</Type>\n";
            }
            if (!mConfig.collect(out, since, full) && !full) {
                out.clear();
                return false;
            }
            out += "</Configuration></ETP>\n";
            return true;
        case kETallyEngSrcMap:
            out += "<ETP><EngineeringSourceMap>\n";
            return wrap(mEng, "</EngineeringSourceMap></ETP>\n");
        case kETallyLogicalSrcMap:
            suiteOpen("<ETP><LogicalSourceMap Suite=\"");
            return wrap(mLogical[suite], "</LogicalSourceMap></ETP>\n");
        case kETallyVPEOutputMap:
            suiteOpen("<ETP><VPEOutputContribution Suite=\"");
            return wrap(mVPEOut[suite], "</VPEOutputContribution></ETP>\n");
        case kETallyVPEInputMap:
            suiteOpen("<ETP><VPEInputContribution Suite=\"");
            return wrap(mVPEIn[suite], "</VPEInputContribution></ETP>\n");
        case kETallyOutputTally:
            out += "<ETP><OutputTally>\n";
            return wrap(mOutputs, "</OutputTally></ETP>\n");
        default:
            return false;
    }
}

// Makes every kind due in full for a new client and forgets what the former one was sent. Whether
// an Authentication packet is due is held in mSendAuth, which this leaves alone.
void CETallyConnectionPkts::resetConnection() {
    for (bool& f : mFull)
        f = true;
    for (unsigned long& c : mLastSent)
        c = 0;
    mLastSubscription.clear();
}

void CETallyConnectionPkts::requestFullPkt(int kind, int suite) {
    // Requests out of range are dropped here, which keeps slot() from indexing outside mFull.
    if (kind >= 0 && kind < kNumETallyPktMgrs && suite >= 0 && suite < kNumSuites)
        mFull[slot(kind, suite)] = true;
}

// Adds at most one packet to the batch and tells whether it did. The subscription flags serve only
// the TallySubscription text, so the caller decides which suites' maps to ask for.
bool CETallyConnectionPkts::process(const CETallyPackets& packets, int kind, int suite,
                                    const bool subscribed[2], CETallyBatch& batch) {
    const int at = slot(kind, suite);
    switch (kind) {
        case kETallyAuthentication:
            if (!mSendAuth)
                return false;
            mSendAuth = false;
            batch.add(packets.authentication());
            return true;
        case kETallyTallySubscription: {
            std::string& text = batch.text(kind, suite);
            packets.subscription(subscribed, text);
            // Sent again when the text changed, be it a subscription or a suite name, or when a
            // full one was requested.
            if (!mFull[at] && text == mLastSubscription)
                return false;
            mFull[at] = false;
            mLastSubscription = text;
            batch.add(kind, suite);
            return true;
        }
        case kETallyHeartbeat:
            // Sent only on request; resetConnection() sets one, so a new connection gets its first
            // heartbeat that way.
            if (!mFull[at])
                return false;
            mFull[at] = false;
            batch.add(packets.heartbeat());
            return true;
        default:
            break;
    }
    if (!packets.isBuilt(kind, suite))
        return false;  // a full request waits for the first whole build
    const unsigned long modified = packets.lastModified(kind, suite);
    // The text is emptied only for a packet built: a kind with nothing new
    // leaves its buffer's line alone.
    bool added = false;
    // A full packet takes the place of an update due at the same time, since it holds the same
    // items.
    if (mFull[at]) {
        mFull[at] = false;
        added = packets.packet(batch.text(kind, suite), kind, suite, true, 0);
    } else if (mLastSent[at] != modified) {
        added = packets.packet(batch.text(kind, suite), kind, suite, false, mLastSent[at]);
    }
    // Noted after a full packet and after an empty update too, so neither is tried again next
    // field. With 100 sent last and items stamped 103 and 110, the update carries both and 110 is
    // noted; the next is due when the list's stamp moves again.
    mLastSent[at] = modified;
    if (added)
        batch.add(kind, suite);
    return added;
}
