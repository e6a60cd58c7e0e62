#include "config/EMemSublevelToLevelMap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace {

constexpr short kMasterEMemUpdateAction = 0;
constexpr short kMasterEMemSaveSuitePrefsAction = 10;
constexpr short kMasterEMemLoadSuitePrefsAction = 11;
constexpr short kActionLevel = 0;
constexpr short kActionAssociation = 4;

// The six M/Es of the map: logical M/Es 0 to 4 and the external DPM's (10).
constexpr int kMapMEs = kNumSuiteMEsAndEDPM;

int meIndex(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    if (m >= 0 && m <= 4)
        return m;
    return m == 10 ? 5 : -1;
}

eEMemLevel level1() {
    return static_cast<eEMemLevel>(1);
}

// One group of entries. Its number decodes a plain device ID of the kind
// into an index in the group (-1 when outside it).
struct Group {
    unsigned kind;
    int count;
    const char* suffix;  // printf form of the tag suffix
    int twoPart;         // the suffix carries M/E and partition
    int first;           // the number printed for index 0
    short levelMax;      // 33 for the partition levels, else 34
    short assocMax;      // 3 is the read-only partition association
    short (*level)(int i);
    short (*assoc)(int i);
    CDeviceID (*did)(int i, SuiteIDType suite);
    int (*number)(const CDeviceID& did);
};

short partLevel(int i) {
    // Level i for partition 0, 25 + i for partition 1.
    const int me = i / 2;
    return static_cast<short>(i % 2 == 0 ? me : 25 + me);
}

const Group kGroups[] = {
    // M/E
    {kDIDME, kMapMEs, "_ME_%d", 0, 1, 34, 2, [](int i) -> short { return i == 5 ? 5 : 14; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) {
         return CDeviceID(CAgent::index_to_LogicalMEId(i), level1(), static_cast<eFieldPresent>(0),
                          static_cast<eMEPartitionType>(2));
     },
     [](const CDeviceID& d) {
         eLogicalMEId me;
         eEMemLevel l;
         eFieldPresent f;
         eMEPartitionType p;
         d.decode(me, l, f, p);
         return meIndex(me);
     }},
    // M/E partition
    {kDIDMEPartition, 2 * kMapMEs, "_ME_%d_Part_%d", 1, 1, 33, 3, partLevel,
     [](int) -> short { return kSublevelPartition; },
     [](int i, SuiteIDType) {
         return CDeviceID(CAgent::index_to_LogicalMEId(i / 2), static_cast<eMEPartitionType>(i % 2),
                          level1());
     },
     [](const CDeviceID& d) {
         eLogicalMEId me;
         eMEPartitionType p;
         eEMemLevel l;
         d.decode(me, p, l);
         const int m = meIndex(me);
         const int part = static_cast<int>(p);
         return (m < 0 || part < 0 || part > 1) ? -1 : 2 * m + part;
     }},
    // level proxy
    {kDIDExtLevelProxy, 2 * kMapMEs, "_LEVELPRX_%d_Part_%d", 1, 1, 34, 2,
     [](int i) -> short {
         if (i / 2 == 5)
             return i % 2 == 0 ? 31 : 32;
         return kEMemLevelNone;
     },
     [](int i) -> short { return i / 2 == 5 ? 1 : 0; },
     [](int i, SuiteIDType) {
         return CDeviceID(CAgent::index_to_LogicalMEId(i / 2), true,
                          static_cast<eMEPartitionType>(i % 2), level1());
     },
     [](const CDeviceID& d) {
         eLogicalMEId me;
         eMEPartitionType p;
         eEMemLevel l;
         d.decode(me, true, p, l);
         const int m = meIndex(me);
         const int part = static_cast<int>(p);
         return (m < 0 || part < 0 || part > 1) ? -1 : 2 * m + part;
     }},
    // DVE
    {kDIDDve, 2, "_DVE_%d", 0, 1, 34, 2, [](int) -> short { return 34; },
     [](int) -> short { return 0; },
     [](int i, SuiteIDType) { return CDeviceID(static_cast<eDveDeviceType>(i), level1()); },
     [](const CDeviceID& d) {
         eDveDeviceType n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
    // background generator
    {kDIDBkgdGen, 2, "_Bkgd_%d", 0, 1, 34, 2, [](int) -> short { return 12; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) { return CDeviceID(static_cast<BkgdGenIDType>(i), level1()); },
     [](const CDeviceID& d) {
         BkgdGenIDType n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
    // image store output
    {kDIDImageStoreOutput, 20, "_SS_%d", 0, 1, 34, 2,
     [](int i) -> short {
         static const short kFirstSix[] = {18, 22, 19, 23, 20, 24};
         return i < 6 ? kFirstSix[i] : 18;
     },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) {
         return CDeviceID(
             static_cast<eImageStoreChannelType>(CEMemSublevelToLevelMap::getChannelID(i)),
             static_cast<eImageStoreOutputType>(CEMemSublevelToLevelMap::getOutputID(i)), level1());
     },
     [](const CDeviceID& d) {
         eImageStoreChannelType c;
         eImageStoreOutputType o;
         eEMemLevel l;
         d.decode(c, o, l);
         const int channel = static_cast<int>(c);
         const int output = static_cast<int>(o);
         if (channel < 1 || output < 1 || output > 2)
             return -1;
         return CEMemSublevelToLevelMap::getSSOutIndex(channel, output);
     }},
    // external machine
    {kDIDMachine, 42, "_Solvex_%d", 0, 1, 34, 2,
     [](int i) -> short { return (i >= 28 && i <= 31) ? static_cast<short>(i - 22) : 21; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) {
         return CDeviceID(static_cast<eSrcMachineObjectType>(2),
                          CInstanceID(static_cast<unsigned short>(i + 1)), level1());
     },
     [](const CDeviceID& d) {
         eSrcMachineObjectType t;
         CInstanceID n(0);
         eEMemLevel l;
         d.decode(t, n, l);
         return static_cast<int>(n.mValue) - 1;
     }},
    // aux bus
    {kDIDAuxVVK, 96, "_Aux_%d", 0, 1, 34, 2, [](int i) -> short { return i < 35 ? 15 : 34; },
     [](int i) -> short { return i < 35 ? 1 : 0; },
     [](int i, SuiteIDType) {
         return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(i), level1());
     },
     [](const CDeviceID& d) {
         AuxVideoVideoKeyBusIDType n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
    // GPI output
    {kDIDGPIOut, 32, "_GPI_%d", 0, 1, 34, 2, [](int) -> short { return 16; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) { return CDeviceID(static_cast<eGPIOutType>(i), level1()); },
     [](const CDeviceID& d) {
         eGPIOutType n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
    // peripheral bus
    {kDIDPBus2Device, 24, "_PBus_%d", 0, 1, 34, 2, [](int) -> short { return 17; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) { return CDeviceID(static_cast<ePBus2NumberType>(i), level1()); },
     [](const CDeviceID& d) {
         ePBus2NumberType n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
    // E-MEM trigger
    {kDIDEMemTrigger, 4, "_Trigger_%d", 0, 1, 34, 2, [](int) -> short { return 13; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) { return CDeviceID(static_cast<eEmbedMacroSublevelID>(i), level1()); },
     [](const CDeviceID& d) {
         eEmbedMacroSublevelID n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
    // the single entries: whatever the other fields
    {kDIDMatchDefEmem, 1, "_MatchDef", 0, 1, 34, 1, [](int) -> short { return 33; },
     [](int) -> short { return 0; },
     [](int, SuiteIDType) { return CDeviceID(static_cast<eMatchDefEmem>(0), level1()); },
     [](const CDeviceID&) { return 0; }},
    {kDIDSetDefEmem, 1, "_SetDef", 0, 1, 34, 1, [](int) -> short { return 33; },
     [](int) -> short { return 0; },
     [](int, SuiteIDType) { return CDeviceID(static_cast<eSetDefEmem>(0), level1()); },
     [](const CDeviceID&) { return 0; }},
    {kDIDRouterSuite, 1, "_Rmem", 0, 1, 34, 2, [](int) -> short { return 34; },
     [](int) -> short { return 0; },
     [](int, SuiteIDType) { return CDeviceID(static_cast<eRouterIDType>(0), kSuite1, level1()); },
     [](const CDeviceID&) { return 0; }},
    {kDIDMacroMgr, 1, "_Macro", 0, 1, 34, 2, [](int) -> short { return 13; },
     [](int) -> short { return 1; },
     [](int, SuiteIDType) {
         return CDeviceID(static_cast<eMacroMgr>(0), static_cast<short>(0), level1());
     },
     [](const CDeviceID&) { return 0; }},
    {kDIDCue, 1, "_Cue", 0, 1, 34, 2, [](int) -> short { return 21; },
     [](int) -> short { return 1; },
     [](int, SuiteIDType suite) {
         return CDeviceID(static_cast<eCueObjectType>(0), suite, level1());
     },
     [](const CDeviceID&) { return 0; }},
    {kDIDCameraConfigEMem, 1, "_Cams", 0, 1, 34, 2, [](int) -> short { return 34; },
     [](int) -> short { return 0; },
     [](int, SuiteIDType) {
         return CDeviceID(static_cast<eCameraConfigEmemObjectType>(0), level1());
     },
     [](const CDeviceID&) { return 0; }},
    // bus linking: its number is written from 0
    {kDIDBusLinkingLevel, 1, "_BUSLINK_%d", 0, 0, 34, 2, [](int) -> short { return 11; },
     [](int) -> short { return 1; },
     [](int i, SuiteIDType) { return CDeviceID(static_cast<eBusLinkingLevel>(i), level1()); },
     [](const CDeviceID& d) {
         eBusLinkingLevel n;
         eEMemLevel l;
         d.decode(n, l);
         return static_cast<int>(n);
     }},
};
constexpr int kNumGroups = sizeof kGroups / sizeof kGroups[0];
enum eGroup { kGroupME, kGroupPart, kGroupProxy };

// Where each group's entries start.
struct Layout {
    Layout() : start{}, total(0) {
        for (int g = 0; g < kNumGroups; ++g) {
            start[g] = total;
            total += kGroups[g].count;
        }
        if (total != CEMemSublevelToLevelMap::kNumEntries)
            std::abort();
    }
    int start[kNumGroups];
    int total;
};
const Layout kLayout;

// The groups after the M/E block, in the order the section holds them.
const char* const kSaveOrderSuffixes[] = {
    "_SS_%d", "_Bkgd_%d", "_Solvex_%d", "_Aux_%d",   "_GPI_%d", "_PBus_%d", "_Trigger_%d",
    "_Rmem",  "_Cue",     "_Macro",     "_MatchDef", "_SetDef", "_Cams",    "_BUSLINK_%d",
};

int groupOfKind(unsigned kind) {
    for (int g = 0; g < kNumGroups; ++g)
        if (kGroups[g].kind == kind)
            return g;
    return -1;
}

int groupOfSuffix(const char* suffix) {
    for (int g = 0; g < kNumGroups; ++g)
        if (std::string(kGroups[g].suffix) == suffix)
            return g;
    return -1;
}

std::string suffixOf(const Group& g, int i) {
    char text[48];
    if (g.twoPart)
        std::snprintf(text, sizeof text, g.suffix, i / 2 + 1, i % 2 + 1);
    else
        std::snprintf(text, sizeof text, g.suffix, i + g.first);
    return text;
}

CDeviceID wrap(const CDeviceID& did) {
    return CDeviceID(CSuiteProfileDeviceID(did));
}

}  // namespace

const char* CSublevelAssociationParam::getCStr(eSublevelAssociationState state) {
    static const char* const kNames[] = {"NotAsgn", "Asgnd", "Defnable", "Part"};
    const int s = static_cast<int>(state);
    return (s >= 0 && s <= 3) ? kNames[s] : "";
}

CEMemSublevelToLevelMap::CEMemSublevelToLevelMap(CDeviceID did, ObjMap* map, CSuiteProfile* profile,
                                                 SuiteIDType suite)
    : CSetOpFeature(did, suite, "EmemLevelGroups", "1", static_cast<CtrlSurfaceIndex>(0)),
      mpMap(map),
      mpProfile(profile),
      mEntries{} {
    mClassName = "CEMemSublevelToLevelMap";
    for (int g = 0; g < kNumGroups; ++g) {
        const Group& group = kGroups[g];
        for (int i = 0; i < group.count; ++i) {
            const std::string suffix = suffixOf(group, i);
            const bool partition = group.assocMax == kSublevelPartition;
            Entry& e = mEntries[kLayout.start[g] + i];
            e.level = new CSublevelMapParam(kPIDEMemLevel, group.level(i), 0, group.levelMax,
                                            ("EMemLevel" + suffix).c_str());
            e.assoc = new CSublevelAssociationParam(
                kPIDSublevelAssociationState, partition ? kCPLReadOnly : kCPLWritable,
                group.assoc(i), partition ? kSublevelPartition : 0, group.assocMax,
                ("SublevelAssociationState" + suffix).c_str());
            if (mpMap == nullptr)
                continue;
            const CDeviceID plain = group.did(i, suite);
            mpMap->registerAppObjRef(wrap(plain), e.level, this);
            mpMap->registerAppObjRef(plain, e.level, this);
            if (!partition)
                mpMap->registerAppObjRef(wrap(plain), e.assoc, this);
            mpMap->registerAppObjRef(plain, e.assoc, this);
        }
    }
}

CEMemSublevelToLevelMap::~CEMemSublevelToLevelMap() {
    for (int g = 0; g < kNumGroups; ++g) {
        const Group& group = kGroups[g];
        for (int i = 0; i < group.count; ++i) {
            Entry& e = mEntries[kLayout.start[g] + i];
            if (mpMap) {
                const CDeviceID plain = group.did(i, getFeatureSuiteID());
                mpMap->unregisterAppObjRef(kPIDEMemLevel, wrap(plain));
                mpMap->unregisterAppObjRef(kPIDEMemLevel, plain);
                if (group.assocMax != kSublevelPartition)
                    mpMap->unregisterAppObjRef(kPIDSublevelAssociationState, wrap(plain));
                mpMap->unregisterAppObjRef(kPIDSublevelAssociationState, plain);
            }
            delete e.level;
            delete e.assoc;
        }
    }
}

int CEMemSublevelToLevelMap::entryIndex(const CDeviceID& plain) const {
    const int g = groupOfKind(plain.decodeType());
    if (g < 0)
        return -1;
    const int i = kGroups[g].number(plain);
    // A number beyond its group's count has no entry.
    if (i < 0 || i >= kGroups[g].count)
        return -1;
    return kLayout.start[g] + i;
}

CSublevelMapParam* CEMemSublevelToLevelMap::getMappingParam(const CDeviceID& did) const {
    const int i = entryIndex(did);
    return i < 0 ? nullptr : mEntries[i].level;
}

CSublevelAssociationParam* CEMemSublevelToLevelMap::getSubLevelAssocParam(
    const CDeviceID& did) const {
    const int i = entryIndex(did);
    return i < 0 ? nullptr : mEntries[i].assoc;
}

short CEMemSublevelToLevelMap::getLevelID(const CDeviceID& did) const {
    const CSublevelMapParam* p = getMappingParam(did);
    return p ? p->hcGetVal() : kEMemLevelNone;
}

short CEMemSublevelToLevelMap::getSubLevelAssociationState(const CDeviceID& did) const {
    const CSublevelAssociationParam* p = getSubLevelAssocParam(did);
    return p ? p->hcGetVal() : static_cast<short>(kSublevelNotAssigned);
}

bool CEMemSublevelToLevelMap::decodeSubLevelDID(const CDeviceID& in, CDeviceID& out) {
    out = in;
    if (in.decodeType() != kDIDSuiteProfileForDevice)
        return false;
    CSuiteProfileDeviceID wrapped{CDeviceID()};
    in.decode(wrapped);
    out = wrapped.getDID();
    return true;
}

CParamState* CEMemSublevelToLevelMap::getCPIParam(CPISetData& msg) const {
    static std::atomic<bool> reported{false};
    CDeviceID did;
    if (!decodeSubLevelDID(CDeviceID(msg.getDevice()), did) && !reported.exchange(true))
        std::printf("CEMemSublevelToLevelMap::getCPIParam saw DID 0x%lx\n", msg.getDevice());
    switch (msg.getPID()) {
        case kPIDEMemLevel:
            return getMappingParam(did);
        case kPIDSublevelAssociationState:
            return getSubLevelAssocParam(did);
        default:
            return nullptr;
    }
}

short CEMemSublevelToLevelMap::applySetOp(CPISetData& msg, SetOp set) {
    CParamState* p = getCPIParam(msg);
    if (p == nullptr)
        return -1;
    short result;
    {
        CSuiteProfileLock lock(mpProfile);
        result = (p->*set)(msg);
        updateMapping(p, static_cast<unsigned short>(msg.getPID()), CDeviceID(msg.getDevice()));
    }
    if (mpProfile)
        mpProfile->setNVDirty(true);
    return result;
}


void CEMemSublevelToLevelMap::updateMapping(CParamState* param, unsigned short pid,
                                            const CDeviceID& did) {
    CDeviceID plain;
    decodeSubLevelDID(did, plain);
    if (pid == kPIDEMemLevel) {
        if (CSublevelAssociationParam* assoc = getSubLevelAssocParam(plain)) {
            const short level = param->hcGetVal();
            const short state = assoc->hcGetVal();
            if (level == kEMemLevelNone) {
                if (state == kSublevelNotAssigned || state == kSublevelAssigned)
                    *assoc = kSublevelDefinable;
            } else if (level == kEMemLevelUndefined) {
                *assoc = kSublevelNotAssigned;
            } else {
                *assoc = kSublevelAssigned;
            }
        }
        mapHasChanged(false);
        return;
    }
    CSublevelMapParam* level = getMappingParam(plain);
    const short state = param->hcGetVal();
    if (level && (state == kSublevelNotAssigned || state == kSublevelDefinable) &&
        level->hcGetVal() != kEMemLevelNone) {
        *level = kEMemLevelNone;
        mapHasChanged(false);
        return;
    }
    associationStateChanged();
}

void CEMemSublevelToLevelMap::sendToMasterEMem(short action, bool p1, bool p2, XMLNode* node) {
    const SuiteIDType suite = getFeatureSuiteID();
    CAgent* agent = getSysAgentPtr(suite);
    if (agent == nullptr)
        return;
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<eEMemLevel>(1)));
    msg.setParamVal1(p1);
    msg.setParamVal2(p2);
    msg.setXmlNode(node);
    agent->deliver(suite, msg, static_cast<CtrlSurfaceIndex>(0));
}

void CEMemSublevelToLevelMap::mapHasChanged(bool associationOnly) {
    sendToMasterEMem(kMasterEMemUpdateAction, true, associationOnly, nullptr);
}

eIOCReturnType CEMemSublevelToLevelMap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    switch (msg.getOpAction()) {
        case kActionLevel:
            msg.setParamVal1(getLevelID(msg.getSenderDID()));
            return kIOCSuccess;
        case kActionAssociation:
            msg.setParamVal1(getSubLevelAssociationState(msg.getSenderDID()));
            return kIOCSuccess;
        default:
            msg.setOperationSuccess(false);
            std::printf("CEMemSublevelToLevelMap::processMsg unknown action %d\n",
                        static_cast<int>(msg.getOpAction()));
            return static_cast<eIOCReturnType>(0);
    }
}

namespace {

// The entries in the section's order: per M/E its entry and its two level
// proxies (the partition entries and the DVEs are not saved), then the
// other groups.
template <class F>
void forEachSaved(F&& f) {
    for (int m = 0; m < kMapMEs; ++m) {
        f(kLayout.start[kGroupME] + m);
        for (int p = 0; p < 2; ++p)
            f(kLayout.start[kGroupProxy] + 2 * m + p);
    }
    for (const char* suffix : kSaveOrderSuffixes) {
        const int g = groupOfSuffix(suffix);
        for (int i = 0; i < kGroups[g].count; ++i)
            f(kLayout.start[g] + i);
    }
}

}  // namespace

void CEMemSublevelToLevelMap::doSave(XMLNode& node) {
    forEachSaved([&](int i) { node << *mEntries[i].level << *mEntries[i].assoc; });
    sendToMasterEMem(kMasterEMemSaveSuitePrefsAction, false, false, &node);
}

void CEMemSublevelToLevelMap::doLoad(XMLNode& node) {
    forEachSaved([&](int i) {
        Entry& e = mEntries[i];
        node >> *e.level >> *e.assoc;
        // A pair at the default map's values stays as the map has it, so
        // that a file of defaults loads and saves unchanged.
        if (e.level->valueIsFactoryDefault() && e.assoc->valueIsFactoryDefault())
            return;
        const short state = e.assoc->hcGetVal();
        if (state == kSublevelNotAssigned)
            *e.level = kEMemLevelUndefined;
        else if (state == kSublevelDefinable)
            *e.level = kEMemLevelNone;
    });
    sendToMasterEMem(kMasterEMemLoadSuitePrefsAction, false, false, &node);
    mapHasChanged(false);
}
