/*
 * Holds the system-wide configuration and owns its parts: engineering sources, node definitions,
 * scalers, mapped outputs, system options, aux buses and peripherals. Panel sets come in through
 * setAbs, setRel and setListModify, while frame messages, file streaming included, come in through
 * processMsg. Two marks record unsaved changes, one for the settings file and one for the nodes
 * file. testDirty reports and clears both, and streamFile sets them again when a save fails. The
 * constructor registers the object's mailbox last, and the load path relies on flags and a nodes
 * switch set just before the sections are read.
 */
#include "config/SystemConfig.h"
#include "config/AuxBusConfig.h"
#include "ids/FrameDimensions.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/FileStreamOp.h"
#include "config/MappedOutput.h"
#include "config/MatchDefSrc.h"
#include "config/PeripheralSetup.h"
#include "config/SerialBusDevice.h"
#include "config/SetDefScaler.h"
#include "config/Sources.h"
#include "config/SuiteDefinition.h"
#include "config/SystemOptions.h"
#include "config/SystemPeripherals.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "ids/AccessMapID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

const char* const kNodesSection = "Nodes";
const char* const kScalerModeListName = "ScalerModeList";
const char* const kRouterListName = "RouterSourceAndExtDeviceList";
// Saving and loading both look the scaler values up by these names, so a changed name leaves the
// values of files already written unfound.
const char* const kScalerValue1 = "value1";
const char* const kScalerValue2 = "value2";

// Custom actions of the image store's cache manager and the machine manager.
constexpr short kActionCacheAllocation = 1;
constexpr short kActionCacheSize = 2;

// The default names and crosspoints of the engineering sources, by range.
enum eNameKind { kNumber, kMatchDef, kNone, kFixed, kImageStore, kMEOutput, kReserved, kME92 };
// A run of source numbers that share one naming rule and one crosspoint rule; both ends belong to
// the range. defaultEngSourceName and defaultXptSrc both work from it, so a change here moves
// names and crosspoints together.
struct SourceRange {
    unsigned short first;
    unsigned short last;
    short xptOffset;  // crosspoint = n - offset; -1: no crosspoint
    eNameKind kind;
};
// The ranges follow one another without a gap from 1 to 405. The crosspoints run on as well:
// source 327 gives 327 - 109 = 218, source 328 gives 219, source 390 gives 281 and source 399
// gives 399 - 117 = 282. The kFixed range has offset 0 just so that it does not count as having no
// crosspoint; its real crosspoints stand in kFixedSources.
constexpr SourceRange kSourceRanges[] = {
    {1, 160, 0, kNumber},      {161, 192, 0, kMatchDef},     {193, 300, -1, kNone},
    {301, 307, 0, kFixed},     {308, 327, 109, kImageStore}, {328, 390, 109, kMEOutput},
    {391, 398, -1, kReserved}, {399, 405, 117, kME92},
};
struct FixedSource {
    const char* name;
    unsigned short xpt;
};
// Indexed by source number minus 301, so the order and the seven entries must match the kFixed
// range. Two sources may share a crosspoint, as "Black" and "Blk Key" do with 193.
constexpr FixedSource kFixedSources[] = {{"Bg 1", 197},  {"Bg 2", 198},    {"White", 194},
                                         {"Black", 193}, {"Blk Key", 193}, {"Test 1", 195},
                                         {"Test 2", 196}};
// Nine names times the seven outputs below make the 63 sources of the kMEOutput range, 328 to 390.
// Adding a name or an output without widening that range shifts the names of the sources after it.
const char* const kMENames[] = {"MA1", "MA2", "MB1", "MB2", "M91", "MC1", "MC2", "MD1", "MD2"};
const char* const kMEOutputs[] = {" A", " B", " C", " D", " pA", " pC", " pM"};

// Gives the range holding n, or null for 0 and for numbers above 405. Both callers test for null
// before they use the result.
const SourceRange* rangeOf(unsigned short n) {
    for (const SourceRange& r : kSourceRanges)
        if (n >= r.first && n <= r.last)
            return &r;
    return nullptr;
}

// Whether the document being streamed is a file of that type (its root is
// named after the type).
bool isFileOfType(const XMLNode& root, eFileTypes type) {
    // The self axis tests the root element itself, so a nested element that happens to have the
    // type's name does not make the document a file of that type.
    XMLNodeList list(root.getDoc());
    const std::string query = "self::" + gFileTypes.getFileDescription(type);
    return root.getNodeList(list, query.c_str()) && list.count() == 1;
}

// suite counts from 0 while the texts count from 1: suite 0 gives the tag "SuiteName_1" and the
// default name "Suite1". The caller owns the object; the destructor deletes both.
CParamString* makeSuiteName(int suite) {
    char tag[24];
    char name[24];
    std::snprintf(tag, sizeof tag, "SuiteName_%d", suite + 1);
    std::snprintf(name, sizeof name, "Suite%d", suite + 1);
    return new CParamString(kPIDSuiteName, kCPLWritable, name, tag);
}

// A node's address field holds the first octet in its lowest byte; the
// callers give the first octet in the highest.
unsigned long fieldToHostAddress(unsigned long field) {
    // Reverses the four bytes: 0x04030201 becomes 0x01020304. The masks drop whatever stands above
    // bit 31 where unsigned long has 64 bits, so the result can be compared with an address cut to
    // 32 bits.
    return (field & 0xFF) << 24 | (field >> 8 & 0xFF) << 16 | (field >> 16 & 0xFF) << 8 |
           (field >> 24 & 0xFF);
}

// Both suite names use the same parameter ID, so the suite inside the device ID is what tells them
// apart. setAbs decodes the suite from the device ID in the same way, and the destructor
// unregisters with these IDs.
CDeviceID suiteNameDID(int suite) {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(suite));
}

using console::say;

}  // namespace

// Builds the parts step by step, since later ones are handed earlier ones: the sources get items
// of the engineering source list, and the scalers get the video answers. map may be null; nothing
// of this object is then registered.
CSystemConfig::CSystemConfig(CDeviceID did, ObjMap* map, CFileOpsFlags& flags)
    : CFeature(did, "SystemCfg", ""),
      mpMap(map),
      mFlags(flags),
      mSystemName(kPIDSystemName, kCPLWritable, "SystemA", ""),
      mFrameName(kPIDFrameName, kCPLWritable, "Frame", ""),
      mPanelName(kPIDPanelName, kCPLWritable, "Panel", ""),
      mImageStoreName(kPIDImageStoreName, kCPLWritable, "ImageStore", ""),
      mSuite1Blocks(kPIDImageStoreSuite1BlocksAquired, 0, 0, kMaxImageStoreBlocks, ""),
      mSuite2Blocks(kPIDImageStoreSuite2BlocksAquired, 0, 0, kMaxImageStoreBlocks, ""),
      mBlocksUnacquired(kPIDImageStoreMemBlocksUnAcquired, kCPLReadOnly, 0, 0, kMaxImageStoreBlocks,
                        ""),
      mBlocksTotal(kPIDImageStoreMemBlocksTotal, kCPLReadOnly, 0, 0, kMaxImageStoreBlocks, ""),
      mClipLengthMax(kPIDImageStoreClipLengthMax, kCPLReadOnly, 379, 379, 2230, ""),
      mClipStoreIPAddress(kPIDClipStoreIPAddress, 0, 0, 4294967295ul, ""),
      mMultisuites(kPIDSuiteMultisuitesOn, kCPLWritable, true, ""),
      mEICLoginRestricted(kPIDEICLoginRestrictedAccessOn, kCPLWritable, false, ""),
      mpOptions(nullptr),
      mpScalerModeList(new CParamList(kLIDUInt32Pair, 0, did)),
      mSuiteDefChangeCount(kPIDSuiteDefinitionChangeCount, 0, 0, 65535, ""),
      mpEngSourceList(new CParamList(kLIDEngSource, 1, did)),
      mpRouterSourceList(new CParamList(kLIDRtrSrcAndExtDev, 1, did)),
      mZamcomAddress(kPIDZamcomGatewayAddress, 0, 0, 4294967295ul, ""),
      mZamcomEnable(kPIDZamcomGatewayEnable, kCPLWritable, false, ""),
      mEngSrcConfigurable(kPIDNumberOfEngSrcConfigurable, kCPLReadOnly, 300, 0, 65535, ""),
      mEngSrcFixed(kPIDNumberOfEngSrcFixed, kCPLReadOnly, 105, 0, 65535, ""),
      mAliasesConfigurable(kPIDNumberOfAliasesConfigurable, kCPLReadOnly, 700, 0, 65535, ""),
      mAliasesFixed(kPIDNumberOfAliasesFixed, kCPLReadOnly, 109, 0, 65535, ""),
      mAuxBusCount(kPIDNumberOfAuxBuses, kCPLReadOnly, 95, 0, 65535, ""),
      mpSuiteName{nullptr, nullptr},
      mpNodes{},
      mpScalerMode{},
      mpEngSourceItem{},
      mpSources{},
      mConfigMutex(false, ("SysConfigMutex" +
                           [&] {
                               // The device ID in hex makes the mutex name differ between
                               // configurations; ID 0x1a gives "SysConfigMutex1a". The joined
                               // string is a temporary that lives until the mutex's constructor
                               // returns, which is long enough for c_str().
                               char text[16];
                               std::snprintf(text, sizeof text, "%x",
                                             static_cast<unsigned>(did.getID()));
                               return std::string(text);
                           }())
                              .c_str()),
      mInitialised(false),
      mIOCReady(false),
      mDataChanged(true),
      mNodeDataChanged(true),
      mStreamingNodes(false),
      mSetDefUpdates{},
      mpFrameScalerVideo(nullptr),
      mpSetDefScaler{},
      mpMatchDefSrc{} {
    mClassName = "CSystemConfig";
    // mpPeripherals is set by the next statement, after the aux buses have been given a function
    // that reads it. That function must therefore not be called while the aux buses are being
    // constructed.
    createOptionsAndOutputs();
    mpPeripherals = new CSystemPeripherals(did, map, flags);
    if (mpMap) {
        struct Entry {
            CParam* param;
            bool direct;
        };
        // The flag picks the kind of registration. The parameters here that have their own case in
        // setAbs are entered with direct false, so a parameter that gets such a case needs its
        // entry looked at too.
        const Entry entries[] = {
            {&mMultisuites, false},        {&mEICLoginRestricted, true},
            {&mSystemName, true},          {&mFrameName, false},
            {&mPanelName, true},           {&mImageStoreName, true},
            {&mSuite1Blocks, false},       {&mSuite2Blocks, false},
            {&mBlocksUnacquired, true},    {&mBlocksTotal, true},
            {&mClipLengthMax, true},       {&mClipStoreIPAddress, false},
            {&mSuiteDefChangeCount, true}, {&mZamcomAddress, false},
            {&mZamcomEnable, false},       {&mEngSrcConfigurable, false},
            {&mEngSrcFixed, false},        {&mAliasesConfigurable, false},
            {&mAliasesFixed, false},       {&mAuxBusCount, false},
        };
        for (const Entry& e : entries) {
            if (e.direct)
                mpMap->registerParamRef(did, e.param, this);
            else
                mpMap->registerAppObjRef(did, e.param, this);
        }
        mpMap->registerList(mpScalerModeList, this);
        mpMap->registerList(mpEngSourceList, this);
        // This list is registered without a handler, and setListModify has no branch for it. Its
        // content comes from loadLists.
        mpMap->registerList(mpRouterSourceList, nullptr);
    }
    for (int k = 0; k < kNumScalers; ++k) {
        CListItemUInt32Pair item(0, 0);
        CListLock lock(*mpScalerModeList);
        // The pointer kept is the one insert returns, not the address of the local item, which
        // ends with the pass. The list owns what it points to, so these pointers stay good just as
        // long as the list is not cleared.
        mpScalerMode[k] = static_cast<CListItemUInt32Pair*>(mpScalerModeList->insert(0, &item));
    }
    createSources();
    for (int s = 0; s < kNumSuites; ++s) {
        mpSuiteName[s] = makeSuiteName(s);
        if (mpMap)
            mpMap->registerAppObjRef(suiteNameDID(s), mpSuiteName[s], this);
    }
    createNodes();
    createScalers();
    std::string name;
    // With a name in the chassis, both the frame name and the system name take it. Without one
    // they keep the defaults "Frame" and "SystemA".
    if (CChassisInfoServices().getSystemName(name)) {
        mFrameName = name;
        mSystemName = name;
    }
    // The mailbox is registered last because processMsg reaches the sources, nodes, scalers and
    // outputs without testing them for null. A message delivered before they exist would use
    // pointers not yet set.
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

// The frame's answers, or those a test gives. Complete before the
// destructor, which deletes it.
class CSystemConfig::CFrameScalerVideo : public CScalerVideoIF {
public:
    explicit CFrameScalerVideo(const CSystemConfig& config) : mConfig(config) {}
    bool is50Hz() const override {
        // The pointer is loaded once into a local, so the test and the call see the same object
        // even if setScalerVideo changes it in between.
        if (const CScalerVideoIF* other = mpOther.load())
            return other->is50Hz();
        // Reference rates that order at or below kFrameRate50 count as 50 Hz, not just that one
        // rate.
        return CVideoReference().getVideoFrameRate() <= kFrameRate50;
    }
    bool frameIs16x9() const override {
        if (const CScalerVideoIF* other = mpOther.load())
            return other->frameIs16x9();
        // The options are read through the configuration at each call, so a changed aspect ratio
        // shows at once. While there are no options the answer is false.
        const CSystemOptions* options = mConfig.mpOptions;
        return options && options->hcGetVideoSettingsAspectRatioVal() == 1;
    }
    // Atomic because setScalerVideo may store it while a scaler is asking. The object is not owned
    // here and has to outlive its use; null means that the frame answers.
    std::atomic<const CScalerVideoIF*> mpOther{nullptr};

private:
    const CSystemConfig& mConfig;
};

// The mailbox and the lists are unregistered before anything is deleted, so the map does not lead
// to a list that is gone. Within the deletions, users go before what they were given: the sources
// before the engineering source list, and the scalers before the video answers.
CSystemConfig::~CSystemConfig() {
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterAppObjRef(kPIDFrameName, getDevice());
        for (int s = 0; s < kNumSuites; ++s)
            mpMap->unregisterAppObjRef(kPIDSuiteName, suiteNameDID(s));
        for (CParamList* list : {mpScalerModeList, mpEngSourceList, mpRouterSourceList})
            mpMap->unregisterList(list);
    }
    for (CParamString* name : mpSuiteName)
        delete name;
    for (CSuiteDefinition* node : mpNodes)
        delete node;
    // Entry 0 has no source, since source numbers start at 1. It stays null from the initialiser,
    // and deleting null does nothing.
    for (CSources* source : mpSources)
        delete source;
    delete mpScalerModeList;
    delete mpEngSourceList;
    delete mpRouterSourceList;
    delete mpPeripherals;
    for (int k = 0; k < kNumScalers; ++k) {
        delete mpSetDefScaler[k];
        delete mpMatchDefSrc[k];
    }
    delete mpFrameScalerVideo;
    deleteOptionsAndOutputs();
}

// ---- system options and mapped outputs

void CSystemConfig::createOptionsAndOutputs() {
    // Creates the options, the mapped outputs and the aux buses. Outputs are numbered from 1 but
    // stored from index 0, so output 1 is mpMappedOutput[0]; getMappedOutput does the same
    // conversion.
    mpOptions = new CSystemOptions(*this, getDevice(), mpMap, mFlags);
    mpOutputServices = new CMappedOutputFrameServices(this);
    for (unsigned short n = 1; n <= kNumMappedOutputs; ++n) {
        CMappedOutput* output =
            CMappedOutput::getNewMappedOutput(CDeviceID(CCfgOutputMapID(n)), mpMap, n);
        output->setServices(mpOutputServices);
        mpMappedOutput[n - 1] = output;
    }
    // The functions capture this and not the members, so they read the current pointers whenever
    // they are called. The aux buses reach the change count, the mapped outputs and the number of
    // clip-store inputs through them.
    mpAuxBuses = new CAuxBusConfigs(
        mpMap, mConfigMutex, [this] { bumpSuiteDefChangeCount(); },
        [this](unsigned short n) { return getMappedOutput(n); },
        [this] { return mpPeripherals->getPeripheralSetup().getNumClipStoreInputs(); });
}

// The aux buses go first because they look up mapped outputs through getMappedOutput, and the
// outputs go before the services they were given. The pointers are nulled because
// updateOffsetValue, frameIs16x9, getMappedOutput and doesAuxHaveADve test for null.
void CSystemConfig::deleteOptionsAndOutputs() {
    delete mpAuxBuses;
    mpAuxBuses = nullptr;
    for (CMappedOutput*& output : mpMappedOutput) {
        delete output;
        output = nullptr;
    }
    delete mpOutputServices;
    mpOutputServices = nullptr;
    delete mpOptions;
    mpOptions = nullptr;
}

// ---- end of system options and mapped outputs

void CSystemConfig::createSources() {
    // Makes a list item and a CSources object for each number, both with the same default name.
    // The item goes into the list first because the source is constructed with a pointer to it;
    // from then on the two describe one source.
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        char name[25];
        defaultEngSourceName(n, name);
        const unsigned short xpt = defaultXptSrc(n);
        CListItemEngSource item;
        item.setSourceInputType(kSrcInputDirect);
        item.setEngSrcID(n);
        item.setIsConfigurable(n < srcnum::kFirstFixed);
        item.setEngSrcName(name);
        {
            CListLock lock(*mpEngSourceList);
            mpEngSourceItem[n] =
                static_cast<CListItemEngSource*>(mpEngSourceList->insert(0, &item));
        }
        // The non-throwing new gives null on failure, so the source number can be reported before
        // the throw below. What is thrown is an int, which a handler for std::exception does not
        // catch.
        mpSources[n] = new (std::nothrow) CSources(CDeviceID(CSourceID(n)), *this, mpMap, name, xpt,
                                                   mpEngSourceItem[n], mpEngSourceList);
        if (mpSources[n] == nullptr) {
            reportLine(kReportError,
                       "Error: new failed on CSource %u CSystemConfig::CSystemConfig\n",
                       static_cast<unsigned>(n));
            throw 5;
        }
    }
    // The factory state of the fixed sources.
    mpSources[srcnum::kBlackKey]->setVideoKeySourceConfig(srcnum::kBlackXpt, true);
    // The factory state gives the M/E outputs shaped video, while the A outputs of the image store
    // get it turned off below.
    for (unsigned short n = srcnum::kFirstMEOutput; n <= srcnum::kLastMEOutput; ++n)
        mpSources[n]->setShapedVideo(true);
    // The image store sources come in pairs, A then B, hence the step of 2 and the strict upper
    // bound that keeps a + 1 inside the range. For source 308 the key crosspoint is that of source
    // 309: 309 - 109 = 200.
    for (unsigned short a = srcnum::kFirstImageStore; a < srcnum::kLastImageStore; a += 2) {
        // The A output keys with its B output's crosspoint.
        mpSources[a]->setVideoKeySourceConfig(defaultXptSrc(a + 1), true);
        mpSources[a]->setShapedVideo(false);
        mpSources[a]->getSourceInputType().setSourceType(kSrcInputMachine);
        mpSources[a + 1]->getSourceInputType().setSourceType(kSrcInputMachine);
    }
}

void CSystemConfig::defaultEngSourceName(unsigned short n, char (&buffer)[25]) {
    // The whole buffer is zeroed first, so a number outside the ranges, or one in a range without
    // names, leaves an empty string.
    std::memset(buffer, 0, sizeof buffer);
    const SourceRange* r = rangeOf(n);
    if (r == nullptr)
        return;
    // The position in the range drives the generated names. Source 310 has i = 2 and becomes "IS
    // 2A"; source 335 has i = 7, which is name 7 / 7 = 1 and output 7 % 7 = 0, so "MA2 A"; source
    // 161 becomes "M1".
    const unsigned i = n - r->first;
    switch (r->kind) {
        case kNumber:
            std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(n));
            break;
        case kMatchDef:
            std::snprintf(buffer, sizeof buffer, "M%u", i + 1);
            break;
        case kFixed:
            std::snprintf(buffer, sizeof buffer, "%s", kFixedSources[i].name);
            break;
        case kImageStore:
            std::snprintf(buffer, sizeof buffer, "IS %u%c", i / 2 + 1, i % 2 ? 'B' : 'A');
            break;
        case kMEOutput:
            std::snprintf(buffer, sizeof buffer, "%s%s", kMENames[i / 7], kMEOutputs[i % 7]);
            break;
        case kReserved:
            std::snprintf(buffer, sizeof buffer, "NA %u", i + 1);
            break;
        case kME92:
            std::snprintf(buffer, sizeof buffer, "M92%s", kMEOutputs[i]);
            break;
        case kNone:
            break;
    }
}

unsigned short CSystemConfig::defaultXptSrc(unsigned short n) {
    // Gives 0 for a number without a crosspoint, be it outside the ranges or in one marked -1. The
    // fixed sources have to be caught before the subtraction: source 301 takes 197 from its table,
    // where 301 - 0 would give 301.
    const SourceRange* r = rangeOf(n);
    if (r == nullptr || r->xptOffset < 0)
        return 0;
    if (r->kind == kFixed)
        return kFixedSources[n - r->first].xpt;
    return static_cast<unsigned short>(n - r->xptOffset);
}

// The number is ignored and the names come back blank. Either pointer may be null; a buffer that
// is given must hold at least 25 bytes for the name and 20 for the long name, since that much is
// cleared.
void CSystemConfig::getOriginalEngSourceNames(unsigned short, char* name, char* longName) {
    if (name)
        std::memset(name, 0, 25);
    if (longName)
        std::memset(longName, 0, 20);
}

// ---- node definitions

void CSystemConfig::createNodes() {
    // Nodes count from 0 and the index doubles as the control point ID in the device ID, so
    // reordering the array would change which ID a node answers to.
    for (int n = 0; n < kNumNodes; ++n)
        mpNodes[n] = new CSuiteDefinition(CDeviceID(static_cast<CtrlPointIDType>(n)), mpMap, this);
}

CSuiteDefinition* CSystemConfig::getSuiteDefinition(int node) const {
    return node >= 0 && node < kNumNodes ? mpNodes[node] : nullptr;
}

eAccessMapID CSystemConfig::getSuiteConnectInfo(unsigned long ipAddress) const {
    // With multisuites off the address does not matter: a caller, known or not, gets surface A of
    // suite 1.
    if (!mMultisuites)
        return kAccessMapSuite1SurfaceA;
    // The access maps of surfaces A and B of suites 1 and 2.
    static constexpr eAccessMapID kMaps[2][2] = {
        {kAccessMapSuite1SurfaceA, kAccessMapSuite1SurfaceB},
        {kAccessMapSuite2SurfaceA, kAccessMapSuite2SurfaceB}};
    // The first node with the address decides. If its suite or surface number is out of range the
    // search ends with no access map, even if a later node has the same address. An address that
    // no node holds gives no access map either.
    for (const CSuiteDefinition* node : mpNodes) {
        // The node holds the address as a socket address field.
        if (fieldToHostAddress(node->getNodeIPAddress().hcGetVal()) != (ipAddress & 0xFFFFFFFFul))
            continue;
        // Suite and surface numbers count from 0 here: suite 1 with surface 0 gives surface A of
        // suite 2. The two range tests below guard the index into kMaps.
        const unsigned suite = node->getSuiteNumber().hcGetVal();
        const unsigned surface = node->getCtrlSurfaceNumber().hcGetVal();
        if (suite > 1) {
            reportLine(kReportError,
                       "ERROR CSystemConfig::getSuiteConnectInfo SuiteID out of range\n");
            return kAccessMapNone;
        }
        if (surface > 1) {
            reportLine(kReportError,
                       "ERROR CSystemConfig::getSuiteConnectInfo Control Surface doesn't match "
                       "Suite%u\n",
                       suite + 1);
            return kAccessMapNone;
        }
        return kMaps[suite][surface];
    }
    return kAccessMapNone;
}

// ---- end of node definitions

void CSystemConfig::init() {
    mpAuxBuses->init();
    mInitialised = true;
}

void CSystemConfig::notifySystemIOCReady() {
    // The sources hear of it before the peripherals, and mIOCReady is set after both, so the flag
    // means that the parts have been told.
    for (unsigned short n = 1; n <= kNumSources; ++n)
        mpSources[n]->notifySystemIOCReady();
    mpPeripherals->notifySystemIOCReady();
    mIOCReady = true;
}

// ---- change tracking

void CSystemConfig::dataHasChanged() {
    // Marks the settings file as out of date. The lock is the one testDirty holds while it takes
    // both marks, so a change falls either before a poll or after it and is not lost between.
    CSyncLock guard(mConfigMutex);
    mDataChanged = true;
}

void CSystemConfig::nodeDataHasChanged() {
    // The same for the nodes file, which holds the node definitions and the suite names. A change
    // to either has to come here and not to dataHasChanged, or the wrong file is saved.
    CSyncLock guard(mConfigMutex);
    mNodeDataChanged = true;
}

// The count wraps from 65535 to 0 to stay inside the parameter's range. A reader should therefore
// test whether it differs from the last value seen, not whether it is larger.
void CSystemConfig::bumpSuiteDefChangeCount() {
    const unsigned short count = mSuiteDefChangeCount.hcGetVal();
    mSuiteDefChangeCount = static_cast<unsigned short>(count == 65535 ? 0 : count + 1);
}

// A value other than kSuite2 gives the name of the first suite; there is no error result.
// getImageStoreBlocks chooses in the same way.
std::string CSystemConfig::getSuiteName(SuiteIDType suite) const {
    return mpSuiteName[suite == kSuite2 ? 1 : 0]->hcGetVal();
}

// ---- names, line rate, image store

const char* CSystemConfig::getRefTypeStr(eRefType ref) {
    // The names are in the order of the eRefType values, so a value added in the middle of that
    // type needs its name at the same place. A value outside the table gives an empty string, not
    // null, and can go straight to printf.
    static const char* const kNames[] = {"REF_525",   "REF_625",   "REF_720",
                                         "REF_1080i", "REF_1080p", "REF_1080sF"};
    const int i = static_cast<int>(ref);
    return i >= 0 && i < 6 ? kNames[i] : "";
}

void CSystemConfig::updateLineRate(eRefType ref) {
    std::printf(" CSystemConfig::updateLineRate(%s)\n", getRefTypeStr(ref));
    mpPeripherals->getPeripheralSetup().updateLineRate(ref);
    // The longest clip for reference types 0 to 2; the others share 379. So REF_525 allows 2230,
    // REF_720 allows 842 and REF_1080i allows 379. The constructor gives the parameter the range
    // 379 to 2230, and new figures have to fit in it.
    static constexpr unsigned long kClipLength[] = {2230, 1884, 842};
    const int i = static_cast<int>(ref);
    mClipLengthMax = i >= 0 && i < 3 ? kClipLength[i] : 379ul;
}

// The name is kept by the chassis and not by the settings file, so no change is marked.
void CSystemConfig::setFrameName(const std::string& name) {
    CChassisInfoServices chassis;
    std::string text = name;
    chassis.setSystemName(text);
    std::string stored;
    // The name is read back, so the parameters show what the chassis really holds, cut to its name
    // length. If it cannot be read, both names stay as they were.
    if (!chassis.getSystemName(stored))
        return;
    stored = stored.substr(0, CChassisInfoServices::kSystemNameLength);
    mFrameName = stored;
    mSystemName = stored;
}

unsigned long CSystemConfig::getImageStoreBlocks(SuiteIDType suite) const {
    return suite == kSuite2 ? mSuite2Blocks.hcGetVal() : mSuite1Blocks.hcGetVal();
}

void CSystemConfig::recomputeUnacquired() {
    // Signed: a total below what the suites hold must not wrap round.
    const long total = static_cast<long>(mBlocksTotal.hcGetVal());
    // Keeps the rule that both suites' blocks and the unacquired ones add up to the total. If the
    // suites hold too much, suite 2 gives way first: with a total of 10 and holdings of 6 and 7,
    // suite 2 drops to 4. With a total of 5, suite 2 drops to 0 and suite 1 to 5.
    long s1 = static_cast<long>(mSuite1Blocks.hcGetVal());
    long s2 = static_cast<long>(mSuite2Blocks.hcGetVal());
    if (s1 + s2 > total) {
        s2 = std::max(0L, total - s1);
        s1 = std::min(s1, total);
        mSuite1Blocks = static_cast<unsigned long>(s1);
        mSuite2Blocks = static_cast<unsigned long>(s2);
    }
    mBlocksUnacquired = static_cast<unsigned long>(total - s1 - s2);
}

// Changes one suite's share by a step or to a value. A request for more than is free is refused
// whole and not met in part, but the rest of the method still runs with the old share.
void CSystemConfig::setSuiteBlocks(int suite, long v, bool relative) {
    CParamUInt32& mine = suite == 0 ? mSuite1Blocks : mSuite2Blocks;
    const long current = static_cast<long>(mine.hcGetVal());
    const long free = static_cast<long>(mBlocksUnacquired.hcGetVal());
    long target = relative ? current + v : v;
    // With 8 blocks held and 4 free, a step of +4 is taken and +5 is refused; an absolute 12 is
    // taken and 13 refused. The absolute test adds the suite's own blocks, since those are already
    // its own to keep.
    if (relative && v > 0 && free < v)
        target = current;
    if (!relative && free + current < v)
        target = current;
    // A step down below zero ends at 0: 8 held and a step of -10 gives 0. The clamp also comes
    // before the cast to unsigned, where a negative number would turn into a huge one.
    target = std::max(0L, std::min(target, static_cast<long>(kMaxImageStoreBlocks)));
    mine = static_cast<unsigned long>(target);
    // The shares have to be settled before the image store is told, because the messages read them
    // back through getImageStoreBlocks.
    recomputeUnacquired();
    notifyImageStoreOfCacheAllocationChange();
    dataHasChanged();
}

void CSystemConfig::setImageStoreCacheSize(int blocks) {
    // A size outside the permitted range is moved to its nearest end. The image store hears of the
    // new size before it hears of a new division.
    const long total = std::max(0, std::min(blocks, static_cast<int>(kMaxImageStoreBlocks)));
    mBlocksTotal = static_cast<unsigned long>(total);
    notifyImageStoreOfCacheSizeChange();
    const long held = static_cast<long>(mSuite1Blocks.hcGetVal() + mSuite2Blocks.hcGetVal() +
                                        mBlocksUnacquired.hcGetVal());
    // The division is kept if it still adds up to the total, so setting the same size again
    // changes nothing. Otherwise suite 1 gets it all: with 6, 2 and 2 unacquired, a new total of
    // 12 gives 12, 0 and 0.
    if (held != total) {
        mSuite1Blocks = static_cast<unsigned long>(total);
        mSuite2Blocks = 0ul;
        recomputeUnacquired();
        notifyImageStoreOfCacheAllocationChange();
    }
}

void CSystemConfig::notifyImageStoreOfCacheAllocationChange() {
    // Without a system agent nothing is sent, and nothing is kept to be sent later. Both suites
    // are told even if one share was set, since recomputeUnacquired may have lowered the other.
    CAgent* agent = getSysAgentPtr(kSystemSuite);
    if (agent == nullptr)
        return;
    for (SuiteIDType suite : {kSuite1, kSuite2}) {
        CFrameMsg msg;
        msg.setTargetDID(CDeviceID(static_cast<eImageManager>(0)));
        msg.setOpAction(kActionCacheAllocation);
        msg.setParamVal1(getImageStoreBlocks(suite));
        agent->deliver(suite, msg, kSurfaceA);
    }
}

void CSystemConfig::notifyImageStoreOfCacheSizeChange() {
    CAgent* agent = getSysAgentPtr(kSystemSuite);
    if (agent == nullptr)
        return;
    CFrameMsg msg;
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(9), kSuite1, static_cast<eCopySwapObjID>(0)));
    msg.setOpAction(kActionCacheSize);
    msg.setParamVal1(mBlocksTotal.hcGetVal());
    agent->deliver(msg);
}

void CSystemConfig::setZamcomEnable(bool on) {
    // Setting the value it already has does not mark the settings as changed, which spares a save.
    if (static_cast<bool>(mZamcomEnable) == on)
        return;
    mZamcomEnable = on;
    dataHasChanged();
}

// ---- panel sets

short CSystemConfig::setAbs(CPISetData& msg) {
    // Handles panel sets that need more than storing a value. The result is success even for an
    // unknown parameter, which is just reported, so a caller cannot learn from it that nothing was
    // set.
    switch (msg.getPID()) {
        case kPIDFrameName:
            setFrameName(msg.getVal(std::string()));
            return kCPLSetSuccess;
        case kPIDImageStoreSuite1BlocksAquired:
        case kPIDImageStoreSuite2BlocksAquired:
            setSuiteBlocks(msg.getPID() == kPIDImageStoreSuite1BlocksAquired ? 0 : 1,
                           static_cast<long>(msg.getVal(0ul)), false);
            return kCPLSetSuccess;
        case kPIDClipStoreIPAddress:
            return setClipStoreIPAddress(msg);
        case kPIDZamcomGatewayAddress:
            mZamcomAddress.setAbs(msg);
            // Published after the set and from the parameter itself, so listeners get the value it
            // now holds and not the one asked for.
            mZamcomAddressNotice.publish(mZamcomAddress.hcGetVal());
            return kCPLSetSuccess;
        case kPIDSuiteMultisuitesOn:
            mMultisuites.setAbs(msg);
            return kCPLSetSuccess;
        case kPIDZamcomGatewayEnable:
            mZamcomEnable.setAbs(msg);
            mZamcomEnableNotice.publish(mZamcomEnable);
            return kCPLSetSuccess;
        case kPIDSuiteName: {
            // The device ID says which suite is meant, as suiteNameDID built it. The suite names
            // are saved with the nodes, hence the node mark and not the settings mark.
            eSystemConfig kind{};
            SuiteIDType suite = kSuite1;
            CDeviceID(msg.getDevice()).decode(kind, suite);
            mpSuiteName[suite == kSuite2 ? 1 : 0]->setAbs(msg);
            nodeDataHasChanged();
            return kCPLSetSuccess;
        }
        default:
            reportLine(kReportError, "ERROR:CSystemConfig.setAbs call with device %lu PID=%d\n",
                       msg.getDevice(), static_cast<int>(msg.getPID()));
            return kCPLSetSuccess;
    }
}

// Steps are taken for the image store shares alone; other parameters are reported and left
// unchanged. The step is read as a signed number, so a negative one hands blocks back.
short CSystemConfig::setRel(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDImageStoreSuite1BlocksAquired:
        case kPIDImageStoreSuite2BlocksAquired:
            setSuiteBlocks(msg.getPID() == kPIDImageStoreSuite1BlocksAquired ? 0 : 1,
                           msg.getVal(0L), true);
            break;
        default:
            reportLine(kReportError, "ERROR:CSystemConfig.setRel call with device %lu PID=%d\n",
                       msg.getDevice(), static_cast<int>(msg.getPID()));
            break;
    }
    return kCPLSetSuccess;
}

short CSystemConfig::setDetent(CPISetData&) {
    return kCPLSetSuccess;
}

short CSystemConfig::setToFactoryDefault(CPISetData&) {
    reportLine(kReportError, "ERROR:CSystemConfig.setToFactoryDefault call not yet supported\n");
    return kCPLSetSuccess;
}

short CSystemConfig::setToggle(CPISetData&) {
    reportLine(kReportError, "ERROR:CSystemConfig.setToggle call not yet supported\n");
    return kCPLSetSuccess;
}

// True means that the list is dealt with here, even when the item was refused; false leaves it to
// the caller.
bool CSystemConfig::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list == mpScalerModeList) {
        CListLock lock(*mpScalerModeList);
        mpScalerModeList->modify(msg.getItemID(), msg.getItemHandle());
        return true;
    }
    if (list != mpEngSourceList)
        return false;
    CListItem* handle = msg.getItemHandle();
    // The type is tested before the cast below, since another kind of item read as an engineering
    // source would give nonsense. Such an item, or none, is dropped without a message.
    if (handle == nullptr || handle->getListIDType() != kLIDEngSource)
        return true;
    const auto& item = *static_cast<CListItemEngSource*>(handle);
    const unsigned short n = item.getEngSrcID();
    if (!srcnum::isSource(n)) {
        std::printf("*** engSrcID(%d) out of range for kLIDEngSource\n", static_cast<int>(n));
        return true;
    }
    // The suite comes from the control point that sent the change. Without a system agent the
    // change counts as one from suite 1.
    CAgent* agent = getSysAgentPtr(kSystemSuite);
    const SuiteIDType suite = agent ? agent->getSuiteID(msg.getControlPointID()) : kSuite1;
    mpSources[n]->modifyListItem(item, suite);
    return true;
}

// ---- frame messages and files

eIOCReturnType CSystemConfig::testDirty(CFrameMsg& msg) {
    // Exchanged under the lock: a change marked after the capture stays
    // for the next poll.
    CSyncLock guard(mConfigMutex);
    // The first value reports the settings mark and the second the node mark. Reading clears them,
    // so the poller has to act on what it gets.
    msg.setParamVal1(mDataChanged.exchange(false));
    msg.setParamVal2(mNodeDataChanged.exchange(false));
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

eIOCReturnType CSystemConfig::processMsg(CFrameMsg& msg) {
    // File operations are tested first, because several operation types mean a save or a load;
    // isFileStreamOp also tells which through save.
    if (bool save = false; isFileStreamOp(msg.getOperationType(), save))
        return streamFile(msg, save);
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeSetParamVal:
            // The frame name is taken out of the common handling because it has to go through the
            // chassis, as it does for a panel set.
            if (msg.getTargetPID() == kPIDFrameName) {
                std::string name;
                msg.getParamVal1(name);
                setFrameName(name);
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            return processCommonMsgs(msg);
        case kIOCOpTypeTestNVDirtyFlag:
            return testDirty(msg);
        default:
            return processCommonMsgs(msg);
    }
}

void CSystemConfig::doSave(XMLNode& section) {
    // Both files pass through this object, and the section alone does not say which one it is.
    // mStreamingNodes does, so it must be set before streaming starts.
    if (mStreamingNodes)
        saveNodes(section);
    else
        saveSettings(section);
}

void CSystemConfig::doLoad(XMLNode& section) {
    if (mStreamingNodes)
        loadNodes(section);
    else
        loadSettings(section);
}

// ---- node definitions

void CSystemConfig::saveNodes(XMLNode& section) {
    // The definitions go in a section of their own, while the suite names stand next to it. An
    // empty node after the write means that the section could not be added; the names are written
    // even then.
    SectionHeaderXML nodes(section, kNodesSection, "1");
    section << nodes;
    if (!nodes.getNode().isEmpty())
        for (CSuiteDefinition* node : mpNodes)
            nodes.getNode() << static_cast<CFileOpsSaveLoadXmlIF&>(*node);
    for (CParamString* name : mpSuiteName)
        section << *name;
}

void CSystemConfig::loadNodes(XMLNode& section) {
    SectionHeaderXML nodes(section, kNodesSection, "1");
    section >> nodes;
    // A file without the nodes leaves them as they are.
    if (!nodes.getNode().isEmpty())
        for (CSuiteDefinition* node : mpNodes)
            nodes.getNode() >> static_cast<CFileOpsSaveLoadXmlIF&>(*node);
    for (CParamString* name : mpSuiteName)
        section >> *name;
}

// ---- end of node definitions

bool CSystemConfig::saveSettings(XMLNode& section) {
    section << mImageStoreName << mZamcomAddress << mZamcomEnable << mEICLoginRestricted;
    mpPeripherals->savePeripheralSetup(section);
    section << mClipStoreIPAddress;
    mpPeripherals->savePBusAndGpi(section);
    for (unsigned short n = 1; n <= srcnum::kLastConfigurable; ++n) {
        CSources& source = *mpSources[n];
        // The tag carries the source number, and loadSettings sets the same tag before it reads.
        // The tag has to be set right before the write, because it is what tells one source's
        // section from the next.
        source.getFeatureFileOps().setTag(std::to_string(n));
        section << static_cast<CFileOpsSaveLoadXmlIF&>(source);
    }
    // The result is kept and not acted on at once, so a failure here does not stop the rest from
    // being written. It then makes the whole save count as failed, and streamFile marks the data
    // again.
    const bool outputs = doMappedOutputsSave(section);
    saveScalers(section, true);
    mpAuxBuses->doSave(section);
    const bool options = doSystemOptionsSave(section);
    mpPeripherals->saveBypass(section);
    saveScalers(section, false);
    saveLists(section);
    section << mSuite1Blocks << mSuite2Blocks;
    return outputs && options;
}

void CSystemConfig::loadSettings(XMLNode& section) {
    std::printf("System configuration load started \n");
    // The values are read first and then published, so listeners get what the file gave, or the
    // present value if it gave none.
    section >> mImageStoreName >> mZamcomAddress >> mZamcomEnable >> mEICLoginRestricted;
    mZamcomAddressNotice.publish(mZamcomAddress.hcGetVal());
    mZamcomEnableNotice.publish(mZamcomEnable);
    bumpSuiteDefChangeCount();
    // The peripheral setup has to be loaded before the clip store, which asks it for the number of
    // inputs.
    mpPeripherals->loadPeripheralSetup(section);
    loadClipStore(section);
    // The numbers given to loadSection choose parts of the file; streamFile sets the flags they
    // are tested against. A part that is not chosen keeps its present state.
    if (mFlags.loadSection(16)) {
        mpPeripherals->loadPBus(section);
        mpPeripherals->loadGpi(section);
    }
    if (mFlags.loadSection(1)) {
        for (unsigned short n = 1; n <= srcnum::kLastConfigurable; ++n) {
            CSources& source = *mpSources[n];
            // Cleared before the read, so an old router definition does not survive in a source
            // whose section gives none.
            source.clearRouterDefinition();
            source.getFeatureFileOps().setTag(std::to_string(n));
            section >> static_cast<CFileOpsSaveLoadXmlIF&>(source);
        }
    }
    doMappedOutputsLoad(section);
    loadScalers(section, true);
    mpAuxBuses->doLoad(section);
    doSystemOptionsLoad(section);
    mpPeripherals->loadBypass(section);
    loadScalers(section, false);
    loadLists(section);
    if (mFlags.loadSection(2048)) {
        section >> mSuite1Blocks >> mSuite2Blocks;
        // The file holds the two shares but not the total. They may come from a system with a
        // larger image store, so they are fitted to the present total before they are sent out.
        recomputeUnacquired();
    }
    std::printf("System configuration load ended\n");
    if (gFileOpsSystemInfo.isUserFile())
        dataHasChanged();
    notifyImageStoreOfCacheAllocationChange();
}

// ---- peripherals

CPeripheralSetup* CSystemConfig::getPeripheralSetup() const {
    return &mpPeripherals->getPeripheralSetup();
}

// An unknown device gives address 0, while getPBusPortNumber gives -1 for it. As 0 may also be a
// real setting, the port number is the one to test.
short CSystemConfig::getPBusAddress(int device) const {
    const CPBus2DeviceConfig* config = mpPeripherals->getPBus2DeviceConfig(device);
    return config ? config->getAddress() : 0;
}

short CSystemConfig::getPBusPortNumber(int device) const {
    const CPBus2DeviceConfig* config = mpPeripherals->getPBus2DeviceConfig(device);
    return config ? config->getPortNumber() : -1;
}

CSerialPortParams* CSystemConfig::getPBusPortParameters(int port) const {
    return mpPeripherals->getPBusPortParameters(port);
}

short CSystemConfig::setClipStoreIPAddress(CPISetData& msg) {
    // The old address is read before the set, because the channels are set up again just for a
    // real change, and then with 2 or 4 inputs alone.
    const unsigned long before = mClipStoreIPAddress.hcGetVal();
    mClipStoreIPAddress.setAbs(msg);
    CPeripheralSetup& setup = mpPeripherals->getPeripheralSetup();
    const unsigned short channels = setup.getNumClipStoreInputs();
    if ((channels == 2 || channels == 4) && mClipStoreIPAddress.hcGetVal() != before) {
        // The enables are turned off before the channels get the new address.
        setup.setClipStoreEnables(false);
        setup.setupClipStoreChannels(mClipStoreIPAddress.hcGetVal(), false);
        dataHasChanged();
    }
    return kCPLSetSuccess;
}

void CSystemConfig::loadClipStore(XMLNode& section) {
    if (!mFlags.loadSection(1024))
        return;
    reportLine(kReportInformation, "loading clip-store section\n");
    section >> mClipStoreIPAddress;
    CPeripheralSetup& setup = mpPeripherals->getPeripheralSetup();
    const unsigned short channels = setup.getNumClipStoreInputs();
    // The channels are set up again because the address may have changed with the load. The flag
    // is false for a user file, as it is for a panel set, and true for other files.
    if (channels == 2 || channels == 4)
        setup.setupClipStoreChannels(mClipStoreIPAddress.hcGetVal(),
                                     !gFileOpsSystemInfo.isUserFile());
    // Applies the loaded enable setting, after the channels have been set up with their address.
    setup.setClipStoreEnables(setup.getClipStoreEnable());
}

// ---- end of peripherals

void CSystemConfig::saveLists(XMLNode& section) {
    {
        // The braces end the scaler list's lock before the tally notice goes out and the router
        // list is locked. No list lock is held by this method during the notice, and the two are
        // not held together.
        ListObjectXML list(section, kScalerModeListName, static_cast<unsigned short>(kNumScalers));
        section << list;
        if (!list.getNode().isEmpty()) {
            CListLock lock(*mpScalerModeList);
            // Scaler items are numbered from 0 and router items below from 1. loadLists counts in
            // the same way, and a change to one side alone would shift the entries or lose one.
            for (int k = 0; k < kNumScalers; ++k) {
                ListItemXML item(list.getNode(), static_cast<unsigned long>(k));
                list.getNode() << item;
                if (item.getNode().isEmpty() || mpScalerMode[k] == nullptr)
                    continue;
                SimpleXML<unsigned long> v1(item.getNode(), mpScalerMode[k]->getVal1(),
                                            kScalerValue1);
                SimpleXML<unsigned long> v2(item.getNode(), mpScalerMode[k]->getVal2(),
                                            kScalerValue2);
                item.getNode() << v1 << v2;
            }
        }
    }
    mTallySaveNotice.publish(section);
    CListLock lock(*mpRouterSourceList);
    const auto count = static_cast<unsigned short>(mpRouterSourceList->getItemCount());
    ListObjectXML list = count ? ListObjectXML(section, kRouterListName, count)
                               : ListObjectXML(section, kRouterListName);
    section << list;
    if (list.getNode().isEmpty())
        return;
    unsigned long id = 1;
    for (CListItem* it = mpRouterSourceList->getFirst(); it;
         it = mpRouterSourceList->getNext(it), ++id) {
        ListItemXML item(list.getNode(), id);
        list.getNode() << item;
        if (!item.getNode().isEmpty())
            item.getNode() << *static_cast<CListItemRtrSrcAndExtDev*>(it);
    }
}

void CSystemConfig::loadLists(XMLNode& section) {
    // The tally manager keeps to the load flags itself.
    mTallyLoadNotice.publish(section);
    if (mFlags.loadSection(2)) {
        ListObjectXML list(section, kScalerModeListName);
        section >> list;
        if (list.getNode().isEmpty()) {
            reportLine(kReportError,
                       "ERROR: file operations error 1006 Missing expected list List %s\n",
                       kScalerModeListName);
        } else {
            CListLock lock(*mpScalerModeList);
            // The items are changed in place and the list is not cleared, because mpScalerMode
            // points at them. Items missing from the file keep their values.
            for (int k = 0; k < kNumScalers; ++k) {
                ListItemXML item(list.getNode(), static_cast<unsigned long>(k));
                list.getNode() >> item;
                if (item.getNode().isEmpty() || mpScalerMode[k] == nullptr)
                    continue;
                SimpleXML<unsigned long> v1(item.getNode(), 0, kScalerValue1);
                SimpleXML<unsigned long> v2(item.getNode(), 0, kScalerValue2);
                item.getNode() >> v1 >> v2;
                mpScalerMode[k]->setVal1(v1.mValue);
                mpScalerMode[k]->setVal2(v2.mValue);
            }
            // Told once after the loop, so the list's users see one change and not one for each
            // scaler.
            mpScalerModeList->listHasChanged();
        }
    }
    if (!mFlags.loadSection(256))
        return;
    ListObjectXML list(section, kRouterListName);
    section >> list;
    if (list.getNode().isEmpty()) {
        reportLine(kReportError,
                   "ERROR: file operations error 1006 Missing expected list List %s\n",
                   kRouterListName);
        return;
    }
    CListLock lock(*mpRouterSourceList);
    // The list is cleared once the file is known to hold a new one, so a file without it leaves
    // the present entries. Nothing here keeps pointers to these items, which is what allows the
    // clearing.
    mpRouterSourceList->clear();
    // Gaps are skipped: a count of 3 with item 2 missing gives two entries, and the next save
    // numbers them 1 and 2.
    for (unsigned long id = 1; id <= list.getCount(); ++id) {
        ListItemXML item(list.getNode(), id);
        list.getNode() >> item;
        if (item.getNode().isEmpty())
            continue;
        CListItemRtrSrcAndExtDev record;
        item.getNode() >> record;
        mpRouterSourceList->insert(0, &record);
    }
    mpRouterSourceList->listHasChanged();
}

bool CSystemConfig::saveFile(XMLNode& root) {
    const bool nodes = isFileOfType(root, kFileTypePersistentNodes);
    // The remote aux assignments hold nothing yet: their file is the header.
    if (!nodes && !isFileOfType(root, kFileTypeSystemConfig))
        return isFileOfType(root, kFileTypeRemAuxAssign);
    // The section is opened here and not by the stream operator, so a section that cannot be added
    // gives false and streamFile can mark the data as unsaved.
    const CFeatureFileOps& ops = getFeatureFileOps();
    SectionHeaderXML section(root, ops.getSection(), ops.getTag());
    root << section;
    if (section.getNode().isEmpty())
        return false;
    mStreamingNodes = nodes;
    if (nodes) {
        saveNodes(section.getNode());
        return true;
    }
    return saveSettings(section.getNode());
}

bool CSystemConfig::loadFile(XMLNode& root) {
    const bool nodes = isFileOfType(root, kFileTypePersistentNodes);
    if (!nodes && !isFileOfType(root, kFileTypeSystemConfig))
        return isFileOfType(root, kFileTypeRemAuxAssign);
    // Set before the read, since the stream operator comes back through doLoad, which picks nodes
    // or settings by it.
    mStreamingNodes = nodes;
    root >> static_cast<CFileOpsSaveLoadXmlIF&>(*this);
    return true;
}

eIOCReturnType CSystemConfig::streamFile(CFrameMsg& msg, bool save) {
    unsigned short flags = 0;
    msg.getParamVal1(flags);
    // The flags have to be in place before the load, as loadSettings and the methods it calls test
    // them to choose the sections.
    mFlags.setFlags(flags);
    XMLNode* root = msg.getXmlNode();
    bool ok = false;
    if (root == nullptr || root->isEmpty())
        reportLine(kReportError, "ERROR: CSystemConfig::processMsg() %s without a document\n",
                   CFrameMsg::getIOCOpType(msg.getOperationType()));
    else
        ok = save ? saveFile(*root) : loadFile(*root);
    if (save && !ok) {
        // The poll that asked for this save cleared the marks: what was not
        // written is still to be saved.
        dataHasChanged();
        nodeDataHasChanged();
    }
    if (ok && !save) {
        // Set after the load, so this overrides marks made while loading: an NV load leaves the
        // mark clear and a user file leaves it set. Just the mark of the file that was loaded
        // changes.
        const bool nv = msg.getOperationType() == kIOCOpTypeNVLoad;
        // What was loaded from the NV file is on the disk; a user file's
        // settings are not, until the next save.
        if (isFileOfType(*root, kFileTypePersistentNodes))
            mNodeDataChanged = !nv;
        else if (isFileOfType(*root, kFileTypeSystemConfig))
            mDataChanged = !nv;
    }
    // A failed save or load is told through the message, while the return value just says that the
    // message was handled.
    msg.setOperationSuccess(ok);
    return kIOCSuccess;
}

// ---- console

bool CSystemConfig::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "SysConfig Feature Tests\n");
        featureInfo(menu);
        // The SetDef scaler entry comes with the scaler configurations.
        say(menu,
            " [1] Show Engineering Sources  [2] PeripheralSetup  [3] System Options \n"
            " [  x] Exit\n");
        const int selection = getTestSelection(menu);
        // 120 is the character code of "x", the exit entry of the menu.
        if (selection == 120)
            return true;
        if (selection == 1)
            showEngSourceList(menu);
        if (selection == 2)
            mpPeripherals->getPeripheralSetup().featureTests(menu);
        if (selection == 3 && mpOptions != nullptr)
            mpOptions->featureTests(menu);
        // Without a menu there is nobody to choose the exit, so one pass is made and the loop
        // ends.
        if (menu == nullptr)
            return true;
    }
}

void CSystemConfig::showEngSourceList(CMenuCallbacks* menu) {
    say(menu, "Source List:\n");
    say(menu, "Eng ID    Eng Name      Input Type   Device Type  Device ID\n");
    say(menu, "------    --------      ----------   -----------  ---------\n");
    // Held for the whole listing, so a panel edit cannot change an item while its name and types
    // are being printed.
    CListLock lock(*mpEngSourceList);
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        const CListItemEngSource* item = mpEngSourceItem[n];
        if (item == nullptr)
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "%u    %s    %d    %d    %u    %s\n",
                      static_cast<unsigned>(item->getEngSrcID()), item->getEngSrcName().c_str(),
                      static_cast<int>(item->getSourceInputType()),
                      static_cast<int>(item->getDeviceType()),
                      static_cast<unsigned>(
                          mpSources[n]->getSourceInputType().getMachineControlType().getSolvexID()),
                      item->isSourceOnAir() ? "OnAir" : "");
        say(menu, line);
    }
}

// ---- scalers

void CSystemConfig::updateSetDefScaler(unsigned short n) {
    // Counts the updates of a scaler, so a reader can tell that something changed by comparing
    // counts. createScalers counts one for each, so the count is 1 after start-up; a number out of
    // range is ignored.
    if (n < kNumScalers)
        ++mSetDefUpdates[n];
}

unsigned CSystemConfig::getSetDefScalerUpdates(unsigned short n) const {
    return n < kNumScalers ? mSetDefUpdates[n] : 0;
}

void CSystemConfig::setScalerMode(unsigned long mode, int k) {
    if (k < 0 || k >= kNumScalers || mpScalerMode[k] == nullptr)
        return;
    // Written from the frame's own tasks while panels may edit the list.
    CListLock lock(*mpScalerModeList);
    mpScalerMode[k]->setVal1(mode);
}

unsigned long CSystemConfig::getScalerMode(int k) const {
    // A scaler that does not exist gives 0, the same as a mode of 0. The first value of the pair
    // is the mode, and the second, when not 0, turns the E-MEM mode on.
    return k >= 0 && k < kNumScalers && mpScalerMode[k] ? mpScalerMode[k]->getVal1() : 0;
}

bool CSystemConfig::getScalerEMemMode(int k) const {
    return k >= 0 && k < kNumScalers && mpScalerMode[k] && mpScalerMode[k]->getVal2() != 0;
}

// ---- system options and mapped outputs -------------------------------------------

void CSystemConfig::updateOffsetValue() {
    if (mpOptions)
        mpOptions->updateOffsetValue();
}

namespace {

// Writes the feature's section; false when it could not be added.
bool saveSection(XMLNode& parent, CFeature& feature) {
    // The feature's tag has to be set before the call, since it names the section.
    const CFeatureFileOps& ops = feature.getFeatureFileOps();
    SectionHeaderXML section(parent, ops.getSection(), ops.getTag());
    parent << section;
    if (section.getNode().isEmpty())
        return false;
    feature.doSave(section.getNode());
    return true;
}

bool holdsSection(XMLNode& parent, const CFeature& feature) {
    // Looks for the section without reading the feature from it, so the feature stays as it is
    // whatever the answer.
    const CFeatureFileOps& ops = feature.getFeatureFileOps();
    SectionHeaderXML section(parent, ops.getSection(), ops.getTag());
    parent >> section;
    return !section.getNode().isEmpty();
}

// Files written before the options and outputs moved into the
// configuration's section hold them after it, under the root: a section
// found only there is read from there.
void loadMember(XMLNode& section, CFeature& feature) {
    // The configuration's section is asked first, so a section found there wins over one under the
    // root. If neither has it, the read still goes to the configuration's section, which leaves
    // the missing section to the feature's own load.
    XMLNode root(section.getDoc());
    if (!holdsSection(section, feature) && section.getDoc().getRootNode(root) &&
        holdsSection(root, feature))
        root >> static_cast<CFileOpsSaveLoadXmlIF&>(feature);
    else
        section >> static_cast<CFileOpsSaveLoadXmlIF&>(feature);
}

}  // namespace

bool CSystemConfig::doSystemOptionsSave(XMLNode& section) {
    if (saveSection(section, *mpOptions))
        return true;
    dataHasChanged();
    return false;
}

void CSystemConfig::doSystemOptionsLoad(XMLNode& section) {
    loadMember(section, *mpOptions);
}

bool CSystemConfig::doesAuxHaveADve(unsigned short aux, short& device, short& channel) const {
    // Finds the DVE an aux bus is set up for and asks that the device has a serial port. device
    // and channel are written on success alone; on false the caller's values stay as they were.
    if (aux > CAuxBusConfigs::kLastSearched || mpAuxBuses == nullptr)
        return false;
    const CAuxBus* bus = mpAuxBuses->getAuxBus(aux);
    short d = 0;
    short c = 0;
    if (bus == nullptr || !bus->isAuxADve(d, c))
        return false;
    const CPeripheralSetup* setup = getPeripheralSetup();
    // The sign is tested before the cast, because -1 would turn into 65535 as an unsigned short.
    const CDveDevice* dve =
        setup && d >= 0 ? setup->getDve(static_cast<unsigned short>(d)) : nullptr;
    if (dve == nullptr || dve->getPortNumber() == kSerialPortNone)
        return false;
    device = d;
    channel = c;
    return true;
}

// Stricter than doesAuxHaveADve: the device also needs a type.
bool CSystemConfig::isAuxADve(unsigned short aux, short& device, short& channel) const {
    short d = 0;
    short c = 0;
    if (!doesAuxHaveADve(aux, d, c))
        return false;
    // Not tested for null, because doesAuxHaveADve has just found this device under the same
    // number.
    const CDveDevice* dve = getPeripheralSetup()->getDve(static_cast<unsigned short>(d));
    if (dve->getDeviceType() == CDveDevice::kDveTypeNone)
        return false;
    device = d;
    channel = c;
    return true;
}

CMappedOutput* CSystemConfig::getMappedOutput(unsigned short n) const {
    return n >= 1 && n <= kNumMappedOutputs ? mpMappedOutput[n - 1] : nullptr;
}

bool CSystemConfig::doMappedOutputsSave(XMLNode& section) {
    bool ok = true;
    for (unsigned short n = 1; n <= kNumSavedMappedOutputs; ++n) {
        CMappedOutput& output = *mpMappedOutput[n - 1];
        // Tags count from 0 and outputs from 1, so output 1 is saved under tag "0".
        // doMappedOutputsLoad uses the same tags.
        output.getFeatureFileOps().setTag(std::to_string(n - 1));
        // The save stands before "&& ok" on purpose: the other way round, the first failure would
        // keep the remaining outputs from being written.
        ok = saveSection(section, output) && ok;
    }
    if (!ok)
        dataHasChanged();
    return ok;
}

void CSystemConfig::doMappedOutputsLoad(XMLNode& section) {
    for (unsigned short n = 1; n <= kNumSavedMappedOutputs; ++n) {
        CMappedOutput& output = *mpMappedOutput[n - 1];
        output.getFeatureFileOps().setTag(std::to_string(n - 1));
        loadMember(section, output);
    }
}

// ---- scalers

void CSystemConfig::createScalers() {
    // Created before the scalers, since both kinds are given a reference to it, and deleted after
    // them in the destructor.
    mpFrameScalerVideo = new CFrameScalerVideo(*this);
    for (int k = 0; k < kNumScalers; ++k)
        mpMatchDefSrc[k] = new CMatchDefSrc(CDeviceID(static_cast<eMatchDefSource>(k)), mpMap,
                                            *mpFrameScalerVideo);
    for (int k = 0; k < kNumScalers; ++k) {
        mpSetDefScaler[k] =
            new CSetDefScaler(CDeviceID(static_cast<eSetDefConfig>(k)), mpMap, *mpFrameScalerVideo);
        updateSetDefScaler(static_cast<unsigned short>(k));
    }
}

void CSystemConfig::setScalerVideo(const CScalerVideoIF* video) {
    // Scalers keep their reference to the frame's object, and just the source of its answers
    // changes. Null goes back to the frame's own answers.
    mpFrameScalerVideo->mpOther = video;
}

CSetDefScaler* CSystemConfig::getSetDefScaler(int n) const {
    return n >= 0 && n < kNumScalers ? mpSetDefScaler[n] : nullptr;
}

CMatchDefSrc* CSystemConfig::getMatchDefScaler(int n) const {
    return n >= 0 && n < kNumScalers ? mpMatchDefSrc[n] : nullptr;
}

void CSystemConfig::setMatchDefFeature(int n, CMatchDefFeatureIF* feature) {
    if (CMatchDefSrc* src = getMatchDefScaler(n))
        src->setMatchDefFeature(feature);
}

CMatchDefFeatureIF* CSystemConfig::getMatchDefFeature(int n) const {
    const CMatchDefSrc* src = getMatchDefScaler(n);
    return src ? src->getMatchDefFeature() : nullptr;
}

// The SetDef sections come after the mapped outputs, the MatchDef ones after
// the emergency bypass; each is tagged with its number.
void CSystemConfig::saveScalers(XMLNode& section, bool setDefs) {
    for (int k = 0; k < kNumScalers; ++k) {
        // The casts give both arms the common base type, which the conditional needs in order to
        // yield a reference to the feature itself.
        CFeature& scaler = setDefs ? static_cast<CFeature&>(*mpSetDefScaler[k])
                                   : static_cast<CFeature&>(*mpMatchDefSrc[k]);
        scaler.getFeatureFileOps().setTag(std::to_string(k));
        saveSection(section, scaler);
    }
}

void CSystemConfig::loadScalers(XMLNode& section, bool setDefs) {
    // The same flag also covers the scaler mode list in loadLists, so the scalers and their modes
    // are loaded or left alone together.
    if (!mFlags.loadSection(2))
        return;
    // A scaler without a section stays disabled.
    for (int k = 0; k < kNumScalers; ++k) {
        if (setDefs)
            mpSetDefScaler[k]->setEnable(false);
        else
            mpMatchDefSrc[k]->setEnable(false);
    }
    // A second loop, so the scalers of this kind are disabled before the first one is read. The
    // tags are the numbers from 0 that saveScalers wrote.
    for (int k = 0; k < kNumScalers; ++k) {
        CFeature& scaler = setDefs ? static_cast<CFeature&>(*mpSetDefScaler[k])
                                   : static_cast<CFeature&>(*mpMatchDefSrc[k]);
        scaler.getFeatureFileOps().setTag(std::to_string(k));
        section >> static_cast<CFileOpsSaveLoadXmlIF&>(scaler);
    }
}

// ---- end of scalers
