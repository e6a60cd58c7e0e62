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

const char* const kMEInputs[18] = {"key1-fill", "key1-cut",  "key2-fill", "key2-cut",  "key3-fill",
                                   "key3-cut",  "key4-fill", "key4-cut",  "key5-fill", "key5-cut",
                                   "key6-fill", "key6-cut",  "BkgdA",     "BkgdB",     "BkgdC",
                                   "BkgdD",     "BkgdU1",    "BkgdU2"};
const char* const kMEOutputs[6] = {"PgmA", "PgmB", "PgmC", "PgmD", "PvwA", "PvwC"};
const char* const kLookAheads[4] = {"LAPA", "LAPB", "LAPC", "LAPD"};
const char* const kEDPMInputs[12] = {"ch1-fill", "ch1-cut", "ch2-fill", "ch2-cut",
                                     "ch3-fill", "ch3-cut", "ch4-fill", "ch4-cut",
                                     "ch5-fill", "ch5-cut", "ch6-fill", "ch6-cut"};
const char* const kEDPMOutputs[4] = {"eDPMA", "eDPMAK", "eDPMC", "eDPMCK"};

// The VPEs of a suite: their logical M/Es and names, in wire order.
struct Vpe {
    int logical;
    const char* name;
    const char* type;
};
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

std::string typeLine(bool full) {
    return full ? "<Type>Full</Type>\n" : "<Type>Update</Type>\n";
}

std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

void appendNum(std::string& out, long v) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr);
}

void appendElement(std::string& out, const char* name, const char* text) {
    out += '<';
    out += name;
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += '>';
}

}  // namespace

void convertNamesForXML(const std::string& name, std::string& out) {
    out.clear();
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

bool CETallyItemList::store(std::size_t i, const std::string& text, unsigned long counter,
                            bool force) {
    if (i >= mItems.size() || (!force && mItems[i].text == text))
        return false;
    mItems[i].text = text;
    mItems[i].lastModified = counter;
    mLastModified = counter;
    return true;
}

std::string CETallyItemList::collect(unsigned long since, bool all) const {
    std::string out;
    for (const Item& item : mItems)
        if (!item.text.empty() && (all || item.lastModified > since))
            out += item.text;
    return out;
}

CETallyPackets::CETallyPackets(CETallyFrameIF& frame, CFrameTallyMgr* tally)
    : mFrame(frame), mpTally(tally) {
    mEng.resize(CETallyFrameIF::kNumEngSources + 1);
    for (int s = 0; s < kNumSuites; ++s) {
        mLogical[s].resize(CETallyFrameIF::kNumLogicalSources + 1);
        mVPEOut[s].resize(kNumVPEs);
        mVPEIn[s].resize(kNumVPEs);
    }
    mConfig.resize(kNumSuites);
    mOutputs.resize(CETallyFrameIF::kNumOutputs);
    // The fixed packets exist before the first client; the Authentication
    // packet waits for it (authentication()).
    mSetComplete = "<ETP><SetComplete/></ETP>\n";
    mHeartbeat = "<ETP><Heartbeat/></ETP>\n";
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

bool CETallyPackets::spend() {
    return ++mItemsThisField < kBudget;
}

// Built once, for the first client: the model name is known only once the
// M/E boards have reported, long after start-up.
const std::string& CETallyPackets::authentication() const {
    if (mAuthentication.empty())
        mAuthentication = "<ETP> <Authentication>\n" + element("Protocol", "TM Ethernet Tally") +
                          "\n" + element("Version", "1.0") + "\n" +
                          element("Manufacturer", escapedXML(mFrame.manufacturer())) + "\n" +
                          element("Model", escapedXML(mFrame.modelName())) + "\n" +
                          element("SystemVersion", escapedXML(mFrame.systemVersion())) + "\n" +
                          "</Authentication></ETP>\n";
    return mAuthentication;
}

bool CETallyPackets::update(unsigned long counter, const bool needed[kNumSuites]) {
    mCounter = counter;
    mItemsThisField = 0;
    updateConfiguration(counter);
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

int CETallyPackets::vpeSlot(int suite, int vpe) const {
    if (mpTally == nullptr)
        return -1;
    return mpTally->getFrame().physicalSlotOf(static_cast<SuiteIDType>(suite), kVpes[vpe].logical);
}

bool CETallyPackets::vpeAcquired(int suite, int vpe) const {
    const int slot = vpeSlot(suite, vpe);
    const CFrameTallyME* me = mpTally ? mpTally->getTallyME(slot) : nullptr;
    return me && me->isHardwarePresent();
}

void CETallyPackets::suiteConfig(int suite, std::string& out) {
    // Built in place: the texts stay in buffers that keep their size.
    int slots[kNumVPEs];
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
    for (int s = 0; s < kNumSuites; ++s) {
        const bool allocation = mFrame.suiteAllocationChanged(s, mConfigAllocCount[s]);
        convertNamesForXML(mFrame.suiteName(s), mNameText);
        if (mConfigBuilt && !allocation && mNameText == mConfigName[s])
            continue;
        mConfigName[s] = mNameText;
        suiteConfig(s, mConfigText);
        mConfig.store(static_cast<std::size_t>(s), mConfigText, counter, true);
    }
    mConfigBuilt = true;
}

std::string CETallyPackets::engSourceItem(int n) {
    CETallyEngSource source;
    mFrame.readEngSource(n, source);
    const std::string head = "<EngSrc ID=\"" + num(n) + "\" Type=\"" +
                             (source.configurable ? "Def" : "Fix") + "\" Name=\"" +
                             escapedXML(source.name) + "\"";
    if (!source.configurable || source.videoXpt == 0)
        return head + "/>\n";
    std::string text = head + ">" + element("BNC_V", num(source.videoXpt));
    if (source.keyed)
        text += element("BNC_K", num(source.keyXpt)) + element("KType", "Linear");
    return text + "</EngSrc>\n";
}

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
    for (; sweep.next <= CETallyFrameIF::kNumEngSources; ++sweep.next)
        if (mEng.store(static_cast<std::size_t>(sweep.next), engSourceItem(sweep.next), counter) &&
            !spend()) {
            ++sweep.next;
            mFrame.unlockEngList();
            return false;
        }
    mFrame.unlockEngList();
    sweep.running = false;
    sweep.built = true;
    return true;
}

std::string CETallyPackets::logicalSourceItem(int suite, int n) {
    CETallyLogicalSource source;
    mFrame.readLogicalSource(suite, n, source);
    auto stype = [](unsigned short v) { return v <= 700 ? "Eng" : "Log"; };
    std::string text = "<LogSrc ID=\"" + num(n) + "\" Type=\"" +
                       (source.configurable ? "Def" : "Fix") + "\"><VSrc SType=\"" +
                       stype(source.video) + "\">" + num(source.video) + "</VSrc>";
    if (source.key != 0)
        text +=
            std::string("<PKey SType=\"") + stype(source.key) + "\">" + num(source.key) + "</PKey>";
    const std::pair<const char*, const std::string*> names[4] = {{"Name", &source.name},
                                                                 {"Panel", &source.panel},
                                                                 {"OLED", &source.oled},
                                                                 {"Menu", &source.menu}};
    for (const auto& [tag, value] : names)
        if (!value->empty())
            text += element(tag, escapedXML(*value));
    int vpe = -1;
    int output = -1;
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
            const char* name = edpm ? (output < 4 ? kEDPMOutputs[output] : "") : kMEOutputs[output];
            text += element("VPE_ID", kVpes[vpe].name) + element("OUT_ID", name);
        }
    }
    return text + "</LogSrc>\n";
}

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
        if (items.store(static_cast<std::size_t>(sweep.next), logicalSourceItem(suite, sweep.next),
                        counter) &&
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

std::string CETallyPackets::vpeOutputItem(int suite, int vpe) const {
    const bool acquired = vpeAcquired(suite, vpe);
    std::string text = std::string("<VPE Name=\"") + kVpes[vpe].name + "\" Acquired=\"" +
                       (acquired ? "True" : "False") + "\">\n";
    if (acquired) {
        const CFrameTallyME& me = *mpTally->getTallyME(vpeSlot(suite, vpe));
        if (me.getState().incarnation == kEDPMIncarnation) {
            // The key outputs carry what their fill outputs carry.
            for (int o = 0; o < 4; ++o) {
                text += std::string("<Output Name=\"") + kEDPMOutputs[o] + "\">\n";
                for (int i = 0; i < 12; ++i)
                    if (me.inputOnOutput(o & ~1, i))
                        text += element("Input", kEDPMInputs[i]) + "\n";
                text += "</Output>\n";
            }
        } else {
            for (int o = 0; o < 10; ++o) {
                text += std::string("<Output Name=\"") +
                        (o < 6 ? kMEOutputs[o] : kLookAheads[o - 6]) + "\">\n";
                for (int i = 0; i < 18; ++i)
                    if (o < 6 ? me.inputOnOutput(o, i) : me.inputOnLookAhead(o - 6, i))
                        text += element("Input", kMEInputs[i]) + "\n";
                text += "</Output>\n";
            }
        }
    }
    return text + "</VPE>\n";
}

std::string CETallyPackets::vpeInputItem(int suite, int vpe) const {
    const bool acquired = vpeAcquired(suite, vpe);
    std::string text = std::string("<VPE Name=\"") + kVpes[vpe].name + "\" Acquired=\"" +
                       (acquired ? "True" : "False") + "\">\n";
    if (acquired) {
        const CTallyMEState& state = mpTally->getTallyME(vpeSlot(suite, vpe))->getState();
        const bool edpm = state.incarnation == kEDPMIncarnation;
        for (int k = 0; k < 6; ++k) {
            if (!state.keyerPresent[k])
                continue;
            // The bus source values the panels select, not the engineering
            // sources they show.
            for (int side = 0; side < 2; ++side) {
                const int i = 2 * k + side;
                text += std::string("<Input Name=\"") + (edpm ? kEDPMInputs[i] : kMEInputs[i]) +
                        "\">" + num(side == 0 ? state.keyerFillID[k] : state.keyerCutID[k]) +
                        "</Input>\n";
            }
        }
        if (!edpm)
            for (int b = 0; b < 6; ++b)
                text += std::string("<Input Name=\"") + kMEInputs[kTallyBkgdA + b] + "\">" +
                        num(state.bkgdFront[b]) + "</Input>\n";
    }
    return text + "</VPE>\n";
}

void CETallyPackets::updateVPEs(int suite, unsigned long counter) {
    for (int v = 0; v < kNumVPEs; ++v) {
        mVPEOut[suite].store(static_cast<std::size_t>(v), vpeOutputItem(suite, v), counter);
        mVPEIn[suite].store(static_cast<std::size_t>(v), vpeInputItem(suite, v), counter);
    }
}

bool CETallyPackets::updateOutputs(unsigned long counter) {
    for (; mNextOutput <= CETallyFrameIF::kNumOutputs; ++mNextOutput) {
        CETallyOutputItem out;
        mFrame.readOutput(mNextOutput, out);
        const std::string text = out.mapped ? "<Output OutNum=\"" + num(mNextOutput) +
                                                  "\" Name=\"" + escapedXML(out.name) +
                                                  "\" Suite=\"" + num(out.suite + 1) +
                                                  "\" LogSrc=\"" + num(out.logicalSource) + "\"/>\n"
                                            : std::string();
        if (mOutputs.store(static_cast<std::size_t>(mNextOutput - 1), text, counter) && !spend()) {
            ++mNextOutput;
            return false;
        }
    }
    mNextOutput = 1;
    mOutputsBuilt = true;
    return true;
}

std::string CETallyPackets::subscription(const bool subscribed[kNumSuites]) const {
    std::string text = "<ETP><TallySubscription>\n";
    for (int s = 0; s < kNumSuites; ++s)
        text += "<Suite ID=\"" + num(s + 1) + "\" Name=\"" + escapedXML(mFrame.suiteName(s)) +
                "\">" + (subscribed[s] ? "Subscribed" : "NotSubscribed") + "</Suite>\n";
    return text + "</TallySubscription></ETP>\n";
}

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
            return mVPEOut[suite].lastModified() != 0;
        case kETallyOutputTally:
            return mOutputsBuilt;
        default:
            return true;
    }
}

std::string CETallyPackets::packet(int kind, int suite, bool full, unsigned long since) const {
    const std::string s = num(suite + 1);
    auto wrap = [&](const std::string& open, const CETallyItemList& items, const char* close) {
        const std::string body = items.collect(since, full);
        if (!full && body.empty())
            return std::string();
        return open + typeLine(full) + body + close;
    };
    switch (kind) {
        case kETallyConfiguration: {
            const std::string body = mConfig.collect(since, full);
            if (!full && body.empty())
                return std::string();
            return std::string("<ETP> <Configuration>\n") +
                   (full ? "<Type>FULL</Type>\n" + mConfigTypes : "<Type>Update</Type>\n") + body +
                   "</Configuration></ETP>\n";
        }
        case kETallyEngSrcMap:
            return wrap("<ETP><EngineeringSourceMap>\n", mEng, "</EngineeringSourceMap></ETP>\n");
        case kETallyLogicalSrcMap:
            return wrap("<ETP><LogicalSourceMap Suite=\"" + s + "\">\n", mLogical[suite],
                        "</LogicalSourceMap></ETP>\n");
        case kETallyVPEOutputMap:
            return wrap("<ETP><VPEOutputContribution Suite=\"" + s + "\">\n", mVPEOut[suite],
                        "</VPEOutputContribution></ETP>\n");
        case kETallyVPEInputMap:
            return wrap("<ETP><VPEInputContribution Suite=\"" + s + "\">\n", mVPEIn[suite],
                        "</VPEInputContribution></ETP>\n");
        case kETallyOutputTally:
            return wrap("<ETP><OutputTally>\n", mOutputs, "</OutputTally></ETP>\n");
        default:
            return std::string();
    }
}

void CETallyConnectionPkts::resetConnection() {
    for (bool& f : mFull)
        f = true;
    for (unsigned long& c : mLastSent)
        c = 0;
    mLastSubscription.clear();
}

void CETallyConnectionPkts::requestFullPkt(int kind, int suite) {
    if (kind >= 0 && kind < kNumETallyPktMgrs && suite >= 0 && suite < kNumSuites)
        mFull[slot(kind, suite)] = true;
}

bool CETallyConnectionPkts::process(const CETallyPackets& packets, int kind, int suite,
                                    const bool subscribed[2], std::vector<std::string>& out) {
    const int at = slot(kind, suite);
    switch (kind) {
        case kETallyAuthentication:
            if (!mSendAuth)
                return false;
            mSendAuth = false;
            out.push_back(packets.authentication());
            return true;
        case kETallyTallySubscription: {
            std::string text = packets.subscription(subscribed);
            if (!mFull[at] && text == mLastSubscription)
                return false;
            mFull[at] = false;
            mLastSubscription = text;
            out.push_back(std::move(text));
            return true;
        }
        case kETallyHeartbeat:
            if (!mFull[at])
                return false;
            mFull[at] = false;
            out.push_back(packets.heartbeat());
            return true;
        default:
            break;
    }
    if (!packets.isBuilt(kind, suite))
        return false;  // a full request waits for the first whole build
    const unsigned long modified = packets.lastModified(kind, suite);
    std::string text;
    if (mFull[at]) {
        mFull[at] = false;
        text = packets.packet(kind, suite, true, 0);
    } else if (mLastSent[at] != modified) {
        text = packets.packet(kind, suite, false, mLastSent[at]);
    }
    mLastSent[at] = modified;
    if (text.empty())
        return false;
    out.push_back(std::move(text));
    return true;
}
