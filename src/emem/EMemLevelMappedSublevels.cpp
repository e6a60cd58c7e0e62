/*
 * Holds which sublevels one level includes: a boolean register parameter per sublevel, kept in
 * mFlags in a fixed order built by the constructor. Given an object map, each flag is also
 * registered there under a device ID made of level, type and ID, which is how panel sets and
 * include calls find it. mIndex and mPlainFlagsByTag refer to mFlags by position. Register and
 * file operations run over the whole of mFlags, while mEmptyMap and mAvailable record which
 * registers hold a map with nothing included. Panel changes go on to mpDefinitions when it is set.
 */
#include "emem/EMemLevelMappedSublevels.h"

#include <cstdio>
#include <sstream>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/FrameDimensions.h"
#include "ids/PIDType.h"
#include "ids/PidMap.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}

// How a row numbers its tags.
enum eTagNumber { kIdPlusOne, kIdAsIs, kOne, kZero, kNoNumber };

// The plain rows of include flags, in the order whole-map operations visit
// them (part boundaries and level proxies come between SetDef and Camera).
struct sFlagRow {
    int type;
    int count;
    unsigned short firstID;
    const char* suffix;
    eTagNumber number;
    long index;  // listing index of the first flag, -1 none
    bool anyID;  // one flag answers for every ID
};

using M = CEMemLevelMappedSublevels;
// The Aux row makes IDs 0 to 95 with tags ending _Aux_1 to _Aux_96, the IStore row IDs 1 to 20
// with _SS_1 to _SS_20. The suffixes end up as names in register files: after changing one,
// elements saved under the old name no longer match and the flag loads its default. Triggers have
// no listing index, so they are saved and recalled but do not show in the listings.
constexpr sFlagRow kRowsBefore[] = {
    {kSublevelDve, 2, 0, "_Dve_", kIdPlusOne, M::kDveStartIndex, false},
    {kSublevelIStore, 20, 1, "_SS_", kIdAsIs, M::kSSOutputStartIndex, false},
    {kSublevelBkgdGen, 2, 0, "_Bkgd_", kIdPlusOne, M::kBkgdGenStartIndex, false},
    {kSublevelDev, 42, 1, "_Solvex_", kIdAsIs, M::kSolvexStartIndex, false},
    {kSublevelAux, 96, 0, "_Aux_", kIdPlusOne, M::kAuxStartIndex, false},
    {kSublevelGpi, 32, 0, "_Gpi_", kIdPlusOne, M::kGPIStartIndex, false},
    {kSublevelPBus, 24, 0, "_PBus2_", kIdPlusOne, M::kPBus2StartIndex, false},
    {kSublevelTrigger, 4, 0, "_Trig_", kIdPlusOne, -1, false},
    {kSublevelRMem, 1, 0, "_Rmem", kNoNumber, M::kRMemStartIndex, true},
    {kSublevelMacro, 1, 0, "_Macro", kNoNumber, M::kMacroStartIndex, true},
    {kSublevelCue, 1, 0, "_Cue", kNoNumber, M::kCueStartIndex, true},
    {kSublevelMatchDef, 1, 0, "_Match_Def_", kOne, M::kMatchDefStartIndex, false},
    {kSublevelSetDef, 1, 0, "_Set_Def_", kOne, M::kSetDefStartIndex, false},
};
constexpr sFlagRow kRowsAfter[] = {
    {kSublevelCameraConfig, 1, 0, "_CAM_", kZero, M::kCameraStartIndex, false},
    {kSublevelBusLinkConfig, 1, 0, "_BUSLNK_", kZero, M::kBusLinkStartIndex, false},
};

// The M/Es ME1, ME2, ME3, PGM, ME4, eDPM; the suffixes number them by position.
constexpr int kMEs = kNumSuiteMEsAndEDPM;
constexpr const char* kPartBoundrySuffix[kMEs] = {"_ME1", "_ME2", "_ME3", "_ME4", "_ME5", "_Dpm"};
// Each entry serves two flags, one per partition, so these tags are not unique and need the paired
// save and load below.
constexpr const char* kLevelProxySuffix[kMEs] = {"_ME1X", "_ME2X", "_ME3X",
                                                 "_ME4X", "_ME5X", "_DpmX"};
// The eDPM part boundary has no listing index.
constexpr int kListedPartBoundries = kNumSuiteMEs;

// The sublevel ID field of a define device ID is 7 bits wide: a larger ID
// would name another sublevel's flag.
constexpr unsigned kMaxDidSublevelID = 127;

std::string tagNumber(eTagNumber number, unsigned short id) {
    switch (number) {
        case kIdPlusOne:
            return std::to_string(id + 1);
        case kIdAsIs:
            return std::to_string(id);
        case kOne:
            return "1";
        case kZero:
            return "0";
        case kNoNumber:
            break;
    }
    return "";
}

// Reads through getValue(), so it works on the base class that the object map hands out.
bool boolValue(const CParam& param) {
    CPISetData value;
    param.getValue(value);
    return value.getVal(bool());
}

// Indexed by eSetKind, so the names must stay in the order of that enum's values, and a new kind
// needs a name here.
const char* handlerName(int kind) {
    static const char* const names[] = {"setAbs()", "setRel()", "setDetent()",
                                        "setToFactoryDefault()", "setToggle()"};
    return names[kind];
}

}  // namespace

// Builds the flags in one fixed order: plain rows, part boundaries, level proxies, last rows.
// Positions in mFlags are stored in mIndex and mPlainFlagsByTag, so flags may be appended during
// construction but not reordered or removed afterwards.
CEMemLevelMappedSublevels::CEMemLevelMappedSublevels(CDeviceID did, SuiteIDType suite,
                                                     eEMemLevels level, ObjMap* map)
    : CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      CEMemRegDiskOpsIF(did, "MappedSublevels"),
      mpObjMap(map),
      mLevel(level),
      mEmptyMap(0, true),
      mRMemFlag(kPidInclude, false),
      mMacroFlag(kPidInclude, false),
      mCueFlag(kPidInclude, false),
      mCurrentReg(CEMemRegisterID::kUnspecified) {
    mClassName = "CEMemLevelMappedSublevels";
    getFeatureFileOps().setTag(getLogicalIDTag());
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
    const std::string pidName = CPidMap::getMapString(kPIDEMemLevel);
    mEmptyMap.getTag() = pidName + "_DfMT";
    // Marks each listing index as having no flag until a row claims it; getIndexedSublevel()
    // relies on the negative value.
    mIndex.fill(-1);

    auto addRow = [&](const sFlagRow& row) {
        for (int i = 0; i < row.count; ++i) {
            const unsigned short id = static_cast<unsigned short>(row.firstID + i);
            // Null makes addFlag() allocate the parameter. Three types use a member of this class
            // instead, which addFlag() only refers to.
            CRegParamBoolHdr* param = nullptr;
            if (row.type == kSublevelRMem)
                param = &mRMemFlag;
            else if (row.type == kSublevelMacro)
                param = &mMacroFlag;
            else if (row.type == kSublevelCue)
                param = &mCueFlag;
            // addFlag() appends, so the size before the call is the position the flag will get.
            // Aux ID 5, for example, goes to position 71: 66 flags come from the rows before it,
            // plus 5.
            if (row.index >= 0)
                mIndex[row.index + i] = static_cast<int>(mFlags.size());
            addFlag(T(row.type), id, param, row.suffix + tagNumber(row.number, id), row.anyID,
                    false);
        }
    };
    for (const sFlagRow& row : kRowsBefore)
        addRow(row);
    for (int me = 0; me < kMEs; ++me) {
        eEMemSublevelType type = kSublevelNoRole;
        CDefEMemLevelStatus::translateIndexToSublevelTypeID(static_cast<unsigned short>(me), type);
        if (me < kListedPartBoundries)
            mIndex[kPartBoundryStartIndex + me] = static_cast<int>(mFlags.size());
        addFlag(type, 0, nullptr, kPartBoundrySuffix[me], true, false);
    }
    // One counter covers M/E and partition together: i / 2 picks the suffix, so 4 and 5 both get
    // _ME3X. The two flags of an M/E must stay next to each other, since doEMemSave() takes the
    // following entry as the partner.
    for (unsigned short i = 0; i < 2 * kMEs; ++i) {
        eEMemSublevelType type = kSublevelNoRole;
        eMEPartitionType partition{};
        CDefEMemLevelStatus::translateIndexToSublevelTypeID(i, type, partition);
        mIndex[kExtLevelProxyStartIndex + i] = static_cast<int>(mFlags.size());
        addFlag(type, static_cast<unsigned short>(partition), nullptr, kLevelProxySuffix[i / 2],
                false, true);
    }
    for (const sFlagRow& row : kRowsAfter)
        addRow(row);
    // A set bit means the register's map includes nothing, which is true of all registers at the
    // start.
    mAvailable.set();
}

CEMemLevelMappedSublevels::~CEMemLevelMappedSublevels() {
    if (!mpObjMap)
        return;
    // The object map holds plain pointers to the parameters, which die with this object's members
    // right after this body, so each registration has to be withdrawn here under the same device
    // ID.
    for (const sFlag& flag : mFlags)
        mpObjMap->unregisterAppObjRef(kPidInclude, flagDid(flag.type, flag.id));
    // The mailbox entry would outlive the map otherwise.
    mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// Sets the tag, records the flag and registers it. A null param is replaced by one owned through
// mOwned; a param passed in stays the caller's and must live as long as mFlags.
void CEMemLevelMappedSublevels::addFlag(eEMemSublevelType type, unsigned short id,
                                        CRegParamBoolHdr* param, const std::string& suffix,
                                        bool anyID, bool sharedTag) {
    if (!param) {
        // Allocated one by one, so the raw pointers in mFlags and in the object map stay valid
        // when mOwned grows.
        mOwned.push_back(std::make_unique<CRegParamBoolHdr>(kPidInclude, false));
        param = mOwned.back().get();
    }
    param->getTag() = CPidMap::getMapString(kPIDEMemLevel) + suffix;
    // The position is noted before the push_back below, so it is that of the new flag. Shared tags
    // are left out because a name alone cannot tell which partition an element belongs to.
    if (!sharedTag)
        mPlainFlagsByTag[param->getTag()].push_back(mFlags.size());
    mFlags.push_back({type, id, param, anyID, sharedTag});
    if (mpObjMap)
        mpObjMap->registerAppObjRef(flagDid(type, id), param, this);
}

CDeviceID CEMemLevelMappedSublevels::flagDid(eEMemSublevelType type, unsigned short id) const {
    return CDeviceID(mLevel, type, id);
}

// ---- definition

CRegParamBoolHdr* CEMemLevelMappedSublevels::getSublevelParam(eEMemSublevelType type,
                                                              unsigned short id) {
    if (!mpObjMap || id > kMaxDidSublevelID)
        return nullptr;
    CParam* param = mpObjMap->getAppParamObject(kPidInclude, flagDid(type, id).getID(), 0);
    return dynamic_cast<CRegParamBoolHdr*>(param);
}

bool CEMemLevelMappedSublevels::decodeSublevelDID(CDeviceID did, eEMemSublevelType& type,
                                                  unsigned short& id) {
    // The top byte gives the kind of device ID; the fields decoded below have meaning just for IDs
    // that define levels. On false, type and id are left as the caller set them.
    if ((did.getID() >> 24) != kDIDDefEMemLevels)
        return false;
    eEMemLevels level{};
    did.decode(level, type, id);
    return true;
}

// Unlike getSublevelParam() this searches mFlags, so it works without an object map and honours
// anyID: a Cue request with ID 7 finds the single Cue flag stored under ID 0.
CRegParamBoolHdr* CEMemLevelMappedSublevels::getDefinableSublevelEnable(eEMemSublevelType& type,
                                                                        unsigned short& id) {
    for (const sFlag& flag : mFlags) {
        if (flag.type == type && (flag.anyID || flag.id == id))
            return flag.param;
    }
    return nullptr;
}

CRegParamBoolHdr* CEMemLevelMappedSublevels::getIndexedSublevel(long index, eEMemSublevelType& type,
                                                                unsigned short& id) {
    type = kSublevelNoRole;
    // Two steps lead to the flag: listing index to position, then position to entry. On failure
    // type is kSublevelNoRole and id is untouched, so callers should test the result before using
    // id.
    if (index < 0 || index >= kDefinableSublevelCount || mIndex[index] < 0)
        return nullptr;
    const sFlag& flag = mFlags[mIndex[index]];
    type = flag.type;
    id = flag.id;
    return flag.param;
}

bool CEMemLevelMappedSublevels::indexedSublevelIncluded(long index, eEMemSublevelType& type,
                                                        unsigned short& id) {
    CRegParamBoolHdr* flag = getIndexedSublevel(index, type, id);
    return flag && flag->getBoolVal();
}

// True just when the value really changed. An unknown sublevel, a refused set and a set to the
// value already held all give false, so false does not mean that the sublevel is excluded.
bool CEMemLevelMappedSublevels::includeSublevel(eEMemSublevelType type, unsigned short id,
                                                bool include) {
    CRegParamBoolHdr* flag = getSublevelParam(type, id);
    if (!flag)
        return false;
    const bool before = flag->getBoolVal();
    CPISetData set(kPIDEMemLevel, flagDid(type, id).getID(), kCpl2Absolute, true);
    set.setVal(include);
    // A non-zero answer is a refusal; the trace then shows the value the flag still has.
    if (flag->setAbs(set) != 0) {
        traceChange("Sublevel Unchanged", type, id, flag->getBoolVal());
        return false;
    }
    traceChange("includeSublevel", type, id, flag->getBoolVal());
    return flag->getBoolVal() != before;
}

// The level in the ID is not compared: the type and ID are applied to this map's own level.
bool CEMemLevelMappedSublevels::includeSublevel(CDeviceID did, bool include) {
    eEMemSublevelType type = kSublevelNoRole;
    unsigned short id = 0;
    if (!decodeSublevelDID(did, type, id))
        return false;
    return includeSublevel(type, id, include);
}

bool CEMemLevelMappedSublevels::excludeSublevel(eEMemSublevelType type, unsigned short id) {
    return includeSublevel(type, id, false);
}

bool CEMemLevelMappedSublevels::isIncluded(eEMemSublevelType type, unsigned short id) {
    CRegParamBoolHdr* flag = getSublevelParam(type, id);
    return flag && flag->getBoolVal();
}

// Works on the flag directly: an unknown sublevel is ignored, and neither a trace nor a definition
// update follows.
void CEMemLevelMappedSublevels::setSubleveltoDefault(eEMemSublevelType type, unsigned short id) {
    CRegParamBoolHdr* flag = getSublevelParam(type, id);
    if (!flag)
        return;
    CPISetData set(kPIDEMemLevel, flagDid(type, id).getID(), kCpl2Default, true);
    flag->setToFactoryDefault(set);
}

// ---- panel requests

short CEMemLevelMappedSublevels::setAbs(CPISetData& msg) {
    return panelSet(msg, kSetAbs);
}
short CEMemLevelMappedSublevels::setRel(CPISetData& msg) {
    return panelSet(msg, kSetRel);
}
short CEMemLevelMappedSublevels::setDetent(CPISetData& msg) {
    return panelSet(msg, kSetDetent);
}
short CEMemLevelMappedSublevels::setToFactoryDefault(CPISetData& msg) {
    return panelSet(msg, kSetDefault);
}
short CEMemLevelMappedSublevels::setToggle(CPISetData& msg) {
    return panelSet(msg, kSetToggle);
}

// Common path of the five panel handlers. It finds the parameter the message addresses, checks
// that it belongs here, runs the matching handler on it and reports a change of value. Returns -1
// when the message is not for one of this map's flags, otherwise what the parameter's handler
// returned.
short CEMemLevelMappedSublevels::panelSet(CPISetData& msg, eSetKind kind) {
    if (!mpObjMap)
        return -1;
    CParam* param =
        mpObjMap->getAppParamObject(msg.getPID(), msg.getDevice(), msg.getControlPointID());
    // Only this map's own flags are handled here.
    eEMemSublevelType type = kSublevelNoRole;
    unsigned short id = 0;
    // The object map holds objects of other owners too. Looking the decoded type and ID up again
    // under mLevel and comparing pointers rejects another level's flag, whose device ID decodes
    // just as well.
    if (!param || !decodeSublevelDID(CDeviceID(msg.getDevice()), type, id) ||
        getSublevelParam(type, id) != param)
        return -1;

    // Read before the handler runs, because relative, detent, default and toggle sets do not carry
    // the resulting value in the message. Comparing before and after shows what happened:
    // excluding an excluded sublevel is traced but not passed on.
    const bool before = boolValue(*param);
    short result = 0;
    switch (kind) {
        case kSetAbs:
            result = param->setAbs(msg);
            break;
        case kSetRel:
            result = param->setRel(msg);
            break;
        case kSetDetent:
            result = param->setDetent(msg);
            break;
        case kSetDefault:
            result = param->setToFactoryDefault(msg);
            break;
        case kSetToggle:
            result = param->setToggle(msg);
            break;
    }
    const bool after = boolValue(*param);
    traceChange(handlerName(kind), type, id, after);
    if (before != after)
        changeSublevelDefinition(CDeviceID(msg.getDevice()), after, mCurrentReg);
    // The handler's own answer, so that a refused set is not reported as done.
    return result;
}

// Reached from panel sets whose value changed; includeSublevel() does not call it, so code using
// that must update the definitions itself if it needs to. Without mpDefinitions nothing happens.
void CEMemLevelMappedSublevels::changeSublevelDefinition(const CDeviceID& sublevel, bool include,
                                                         const CEMemRegisterID& reg) {
    if (mpDefinitions)
        mpDefinitions->updateSublevelDefinitions(getDevice(), sublevel.getID(), include, reg,
                                                 getFeatureSuiteID());
}

eIOCReturnType CEMemLevelMappedSublevels::processMsg(CFrameMsg& msg) {
    // The ready notice is acknowledged with no work done; other messages go to the common
    // handling.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCSuccess;
    return processCommonMsgs(msg);
}

// ---- register operations

void CEMemLevelMappedSublevels::learnRegister(CKfLearnSubOp& op) {
    const bool deleting = op.getOp() == CKfLearnSubOp::kSubOpDeleteKf;
    if (!deleting)
        mCurrentReg = op.getCurrentReg().getRegister();
    bool anyIncluded = false;
    for (const sFlag& flag : mFlags) {
        flag.param->learnRegister(op);
        // Read after the flag has handled the operation, since the learn itself may alter the
        // value, as a learn of defaults does.
        if (!deleting && flag.param->getBoolVal())
            anyIncluded = true;
    }
    const bool empty = !anyIncluded;
    // Assigned before the learn on the next line, so that the register stores the new state and
    // not that of the previous learn.
    mEmptyMap = empty;
    mEmptyMap.learnRegister(op);
    mAvailable.set(op.getCurrentReg().getRegister().getRegister(), empty);
}

void CEMemLevelMappedSublevels::recallRegister(const CKfCellID& cell) {
    mRecallTimer.start();
    // Remembered for panelSet(), which names this register when it reports a definition change.
    mCurrentReg = cell.getRegister();
    for (const sFlag& flag : mFlags)
        flag.param->recallRegister(cell);
    mRecallTimer.stop();
}

// Copies flags, empty mark and available bit together. Leaving one out would let the target
// register claim to be empty while its flags say otherwise, or the reverse.
void CEMemLevelMappedSublevels::xferRegister(const CEMemRegisterID& from,
                                             const CEMemRegisterID& to) {
    traceRegisterOp("xferRegister", from.getRegister(), to.getRegister());
    for (const sFlag& flag : mFlags)
        flag.param->xferRegister(from, to);
    mEmptyMap.xferRegister(from, to);
    mAvailable.set(to.getRegister(), mAvailable.test(from.getRegister()));
}

void CEMemLevelMappedSublevels::undoRegister(const CKfCellID& cell) {
    traceRegisterOp("undoRegister", cell.getRegister().getRegister(), 0);
    for (const sFlag& flag : mFlags)
        flag.param->undoRegister(cell);
}

void CEMemLevelMappedSublevels::undoCWB() {
    traceRegisterOp("undoCWB", 0, 0);
    for (const sFlag& flag : mFlags)
        flag.param->undoCWB();
}

// The user default register is initialised by a learn of its own and not deleted. Other registers
// take two passes through learnRegister(): the first learns defaults with header data on, the
// second deletes that same cell and so leaves the available bit set. The diskLoad mark goes on the
// delete pass alone.
void CEMemLevelMappedSublevels::clearRegister(const CEMemRegisterID& reg, bool diskLoad) {
    if (reg == CEMemRegisterID::mUserDefaultReg) {
        CKfLearnSubOp init(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID(reg), false, false,
                           CKfCellID::mUnspecified);
        learnRegister(init);
        return;
    }
    const CKfCellID cell(reg);
    CKfLearnSubOp learn(CKfLearnSubOp::kSubOpLearn, cell, false, false, CKfCellID::mUnspecified);
    learn.setToDefault(true);
    learn.setLearnHeaderDataOn(true);
    learnRegister(learn);
    CKfLearnSubOp clear(CKfLearnSubOp::kSubOpDeleteKf, cell, false, false, CKfCellID::mUnspecified);
    clear.setDiskLoad(diskLoad);
    learnRegister(clear);
}

// Both ends are included, and a range whose end is below its start wraps after 999: first 998 and
// last 1 clears 998, 999, 0 and 1. Equal ends clear one register.
void CEMemLevelMappedSublevels::clearRegister(const CEMemRegisterID& first,
                                              const CEMemRegisterID& last) {
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    if (b >= a) {
        for (uint32_t r = a; r <= b; ++r)
            clearRegister(CEMemRegisterID(r), false);
        return;
    }
    for (uint32_t r = a; r <= 999; ++r)
        clearRegister(CEMemRegisterID(r), false);
    for (uint32_t r = 0; r <= b; ++r)
        clearRegister(CEMemRegisterID(r), false);
}

// ---- register files

// Both level proxies of an M/E carry one tag. They are written as a pair,
// partition 0 first, whenever either is included, so that the n-th element
// of the tag always belongs to partition n.
void CEMemLevelMappedSublevels::saveProxyPair(XMLNode& node, const sFlag& p0, const sFlag& p1) {
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    if (p0.param->valueIsFactoryDefault(info) && p1.param->valueIsFactoryDefault(info))
        return;
    for (const sFlag* flag : {&p0, &p1}) {
        std::stringstream text;
        text << std::boolalpha;
        // Stopping here keeps the order: if partition 0 cannot be written, partition 1 must not
        // take its place as the first element.
        if (!flag->param->streamOut(text, info))
            return;
        ParamXML record(CRegParamBoolHdr::kElementName, node, flag->param->getFileTag(),
                        cplTypeFileName(flag->param->getFileDataType()), text.str());
        node << record;
    }
}

// Reads the element at position nth, counted from 0, among those with this flag's tag. With one
// such element in the section, partition 0 reads it and partition 1, where the count 1 is not
// above nth, takes its default. A present but unreadable element is a file fault and leaves the
// value as it was.
void CEMemLevelMappedSublevels::loadProxy(XMLNode& node, const sFlag& flag, unsigned long nth) {
    CRegParamBoolHdr& param = *flag.param;
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    const std::string all =
        std::string(CRegParamBoolHdr::kElementName) + "[@name='" + param.getFileTag() + "']";
    XMLNodeList found(node.getDoc());
    if (node.isEmpty() || !node.getNodeList(found, all.c_str()) || found.count() <= nth) {
        param.setToCurrentFactoryDefault(info);
        return;
    }
    // XPath positions count from 1, so partition 1 asks for [2]. The name filter stands first, so
    // the position counts elements of this tag alone.
    const std::string element = all + "[" + std::to_string(nth + 1) + "]";
    std::string text;
    // The text is found by asking whether the element equals each word, with surrounding white
    // space ignored. Case matters: "TRUE" matches neither word, leaves text empty and ends in the
    // fault below.
    for (const char* word : {"true", "false"}) {
        XMLNodeList match(node.getDoc());
        const std::string query = element + "[normalize-space(.)='" + word + "']";
        if (node.getNodeList(match, query.c_str())) {
            text = word;
            break;
        }
    }
    std::stringstream value(text);
    if (text.empty() || !param.streamIn(value, info)) {
        info.noteFileFault();
        reportLine(kReportError,
                   "ERROR: %s \"%s\": unreadable value of partition %lu, value kept\n",
                   CRegParamBoolHdr::kElementName, param.getFileTag().c_str(), nth);
    }
}

// One pass over the section's elements, not a search for each of the
// level's hundreds of flags: a bank of register files holds many levels
// each. As the search did, the first element of a name gives its value, an
// element without a text counts as missing and a flag without an element
// takes its default.
void CEMemLevelMappedSublevels::loadPlainFlags(XMLNode& node) {
    // Two marks per flag: named says an element with its tag was met, read says that element had a
    // text. If the first of two equal names is empty and the second says true, the second is
    // skipped and the flag gets its default.
    std::vector<bool> read(mFlags.size(), false);
    XMLNodeList elements(node.getDoc());
    const unsigned long n =
        node.getNodeList(elements, CRegParamBoolHdr::kElementName) ? elements.count() : 0;
    std::vector<bool> named(mFlags.size(), false);
    for (unsigned long i = 0; i < n; ++i) {
        XMLNode element(node.getDoc());
        if (!elements.getItem(element, i))
            continue;
        const auto flags = mPlainFlagsByTag.find(element.getAttribute(ParamXML::IDAttribute));
        // Names without a plain flag, such as those of the level proxies, are passed over. Testing
        // the front flag is enough, since the flags of one tag are marked together in the loop
        // below.
        if (flags == mPlainFlagsByTag.end() || named[flags->second.front()])
            continue;
        const std::string text = node.getDoc().getNodeValue(element);
        for (size_t f : flags->second) {
            named[f] = true;
            if (text.empty())
                continue;
            readRegParamValue(node, CRegParamBoolHdr::kElementName, *mFlags[f].param, text);
            // Set whatever the value reader made of the text, so an element with text keeps its
            // flag out of the default pass.
            read[f] = true;
        }
    }
    // Without this pass a flag missing from the file would keep the value of whatever was loaded
    // or set before. Shared tags are excluded because loadProxy() applies their defaults.
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    for (size_t f = 0; f < mFlags.size(); ++f)
        if (!mFlags[f].sharedTag && !read[f])
            mFlags[f].param->setToCurrentFactoryDefault(info);
}

// Writes in mFlags order, with the empty mark last. A flag with a shared tag is the first of a
// pair: both are written together and the extra increment steps over the partner.
void CEMemLevelMappedSublevels::doEMemSave(XMLNode& node) {
    for (size_t i = 0; i < mFlags.size(); ++i) {
        const sFlag& flag = mFlags[i];
        if (flag.sharedTag) {
            saveProxyPair(node, flag, mFlags[i + 1]);
            ++i;
            continue;
        }
        node << *flag.param;
    }
    node << mEmptyMap;
}

void CEMemLevelMappedSublevels::doEMemLoad(XMLNode& node) {
    loadPlainFlags(node);
    for (const sFlag& flag : mFlags)
        if (flag.sharedTag)
            loadProxy(node, flag, flag.id);
    node >> mEmptyMap;
    // The available bit comes from the empty mark as loaded, not from counting the flags. The cell
    // is rebuilt from the register alone, so the mark is looked up without the keyframe part of
    // the file's cell.
    const CKfCellID& cell = node.getDoc().getRegisterParamInfo().getRegisterNumber();
    const CKfCellID first(cell.getRegister());
    const bool empty = static_cast<bool>(mEmptyMap[first]);
    mAvailable.set(cell.getRegister().getRegister(), empty);
}

// ---- console

void CEMemLevelMappedSublevels::traceChange(const char* operation, eEMemSublevelType type,
                                            unsigned short id, bool included) {
    std::printf("DEFINE EMEM: %sLevelID: %s Sublevel:%s %u  = %s\n", operation,
                CEMemLevelInfo::getCStr(mLevel), getEMemSublevelTypeCStr(type), id,
                included ? "included" : "excluded");
    std::printf("DEFINE EMEM: ");
    displayAllSublevels(1);
}

// A zero argument stands for no number, which is how undoCWB() prints the operation name by
// itself.
void CEMemLevelMappedSublevels::traceRegisterOp(const char* operation, uint32_t first,
                                                uint32_t second) {
    std::string line =
        std::string("DEFINE_EMEM: ") + CEMemLevelInfo::getCStr(mLevel) + " " + operation;
    if (first != 0)
        line += " " + std::to_string(first);
    if (second != 0)
        line += "to " + std::to_string(second);
    std::printf("%s\n", line.c_str());
}

// Formats one listing entry, numbered from 1: index 0 prints as 1. Returns false for an index
// without a flag, or for an excluded sublevel when includedOnly is set, and out then keeps its
// former text.
bool CEMemLevelMappedSublevels::getSublevelDisplayStr(long index, std::string& out,
                                                      int includedOnly) {
    eEMemSublevelType type = kSublevelNoRole;
    unsigned short id = 0;
    CRegParamBoolHdr* flag = getIndexedSublevel(index, type, id);
    if (!flag)
        return false;
    const bool included = flag->getBoolVal();
    if (includedOnly && !included)
        return false;
    char text[64];
    std::snprintf(text, sizeof text, "%5ld%12s %3u  %s", index + 1, getEMemSublevelTypeCStr(type),
                  id, included ? "included" : "excluded");
    out = text;
    return true;
}

// Puts three entries on a line and closes a partly filled last line: seven entries give lines of
// three, three and one. The total in the heading is the size of the listing, not the number of
// entries shown.
void CEMemLevelMappedSublevels::displayAllSublevels(int includedOnly) {
    std::printf("%s Total Sublevels: %ld\n", CEMemLevelInfo::getCStr(mLevel),
                kDefinableSublevelCount);
    std::string entry;
    int onLine = 0;
    for (long index = 0; index < kDefinableSublevelCount; ++index) {
        if (!getSublevelDisplayStr(index, entry, includedOnly))
            continue;
        std::printf("%s", entry.c_str());
        // Counts printed entries, not indexes, so skipped sublevels leave no gaps in the columns.
        if (++onLine == 3) {
            std::printf("\n");
            onLine = 0;
        }
    }
    if (onLine != 0)
        std::printf("\n");
}

void CEMemLevelMappedSublevels::displayIncludedSublevels() {
    displayAllSublevels(1);
}

// Static form for callers that may have no map; a null map prints nothing.
void CEMemLevelMappedSublevels::displayIncludedSublevels(CEMemLevelMappedSublevels* map,
                                                         bool includedOnly) {
    if (map)
        map->displayAllSublevels(includedOnly ? 1 : 0);
}

// Returns the number of lines written, which is 3, or 0 without a menu to write to. Keep the
// result in step with the array when adding a line.
int CEMemLevelMappedSublevels::displayLastRecallTiming(CMenuCallbacks* callbacks) {
    if (!callbacks)
        return 0;
    const std::string lines[] = {
        std::string("      DEV Recall: ") + mDevRecallTimer.displayTotal() + "\n",
        std::string("      AUX Recall: ") + mAuxRecallTimer.displayTotal() + "\n",
        std::string("   Recall ") + CEMemLevelInfo::getCStr(mLevel) +
            " Sublevel: " + mRecallTimer.displayTotal() + "\n",
    };
    for (const std::string& line : lines)
        callbacks->writeString(line.c_str());
    return 3;
}

// Selection 2 lists all indexed sublevels, excluded ones too, and copes with a null map by just
// ending the line. Values other than 1 and 2, 0 included, print the choices. The result is true in
// each case and says nothing about the map.
bool CEMemLevelMappedSublevels::unitTestEMemLevelMappedSublevel(CEMemLevelMappedSublevels* map,
                                                                unsigned short selection) {
    switch (selection) {
        case 1:
            break;
        case 2:
            std::printf("Indexed Sublevels Level: ");
            if (map)
                map->displayAllSublevels(0);
            else
                std::printf("\n");
            break;
        default:
            std::printf(
                "CEMemLevelMappedSublevels Unit Tests:\n"
                "  1. Print Device Ids Test\n"
                "  2. Index Sublevels Test\n"
                "  0. Print Test Selections\n");
            break;
    }
    return true;
}
