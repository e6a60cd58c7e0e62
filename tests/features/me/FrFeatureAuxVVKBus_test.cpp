// An aux bus's sources: panel sets and steps as the field task applies
// them, the range, following a master bus through bus linking, the
// crosspoint override and the remote aux and router-control operations.
#include "features/me/FrFeatureAuxVVKBus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "api/cpi/ObjMap.h"
#include "config/AuxBusConfig.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/SuiteProfile.h"
#include "config/ConfigTestSupport.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "config/XptMap.h"
#include "config/SuiteResourceAllocator.h"
#include "core/DelayedCplQueue.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"
#include "features/keyer/VideoProcState.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "features/keyer/KeyerTestDoc.h"
#include "features/me/MEFakes.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"

namespace fr_feature_aux_vvk_bus_test {

namespace {

CPISetData sourceSet(const CFrFeatureAuxVVKBus& aux, short value, eCpl2SetType type) {
    CPISetData set(static_cast<PIDType>(CFrFeatureAuxVVKBus::kPIDBusSourceFront),
                   aux.getFillBusDevice().getID(), type, false);
    set.setVal(value);
    set.setFieldAccurate(true);
    return set;
}

CDeviceID auxDevice(int n) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(n), static_cast<eEMemLevel>(0));
}

// An aux bus whose deferred sets wait in a queue of their own; field()
// replays them as the field task does.
struct QueuedAux {
    explicit QueuedAux(bool videoKey = true)
        : aux(auxDevice(3), nullptr, kSuite1, videoKey, nullptr), chain(aux), queue(&chain) {
        aux.setDeferral(
            [this](const CPISetData& set) { return queue.addToCplQueue(set, kSuite1); });
    }
    void field() { queue.processRequests(true); }
    short set(unsigned short bus, unsigned short pid, unsigned short value, short cpid = 12) {
        CPISetData s(static_cast<PIDType>(pid), aux.getBusDevice(bus).getID(), kCpl2Absolute,
                     false);
        s.setVal(value);
        s.setControlPointID(cpid);
        return aux.setAbs(s);
    }
    short setFlag(unsigned short bus, unsigned short pid, bool value) {
        CPISetData s(static_cast<PIDType>(pid), aux.getBusDevice(bus).getID(), kCpl2Absolute,
                     false);
        s.setVal(value);
        s.setControlPointID(12);
        return aux.setAbs(s);
    }
    short setAux(unsigned short pid, bool value, short cpid = 12) {
        CPISetData s(static_cast<PIDType>(pid), aux.getDevice().getID(), kCpl2Absolute, false);
        s.setVal(value);
        s.setControlPointID(cpid);
        return aux.setAbs(s);
    }
    CFrFeatureAuxVVKBus aux;
    mefakes::SetAbsChain<CFrFeatureAuxVVKBus> chain;
    CDelayedCplQueue queue;
};

using A = CFrFeatureAuxVVKBus;

// What an aux bus's crosspoints are looked up in: the remapping and the
// source table.
struct CrosspointTables {
    static bool registered() {
        config_test::registerListRecords();
        return true;
    }
    bool ready = registered();
    mefakes::FakeMEResources resources;
    CFileOpsFlags flags;
    CSystemConfig config{CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)),
                         nullptr, flags};
    unsigned short white = config.getSystemSource(303).fillCrosspoint(&config);
};

}  // namespace

TEST(AuxBus, ItsBusStatusIsRegisteredAndRecomputedByUpdate) {
    ObjMap map;
    CFrFeatureAuxVVKBus aux(auxDevice(3), &map, kSuite1, true, nullptr);
    const unsigned long did = aux.getDevice().getID();
    for (unsigned short pid : {A::kPIDIsBusUncalibrated, A::kPIDIsBusAsynchronized}) {
        CParam* param = map.getAppParamObject(pid, did, 12);
        ASSERT_NE(param, nullptr) << pid;
    }
    const unsigned long before = aux.getUpdateCount();
    aux.update();
    EXPECT_EQ(aux.getUpdateCount(), before + 1);
    EXPECT_FALSE(aux.isBusUncalibrated());
    EXPECT_FALSE(aux.isBusAsynchronized());
}

// The output's reference offsets answer panel sets under the aux device,
// program the sync generator (1080i 59.94: 1.0 us is 74 pixels, register
// 2126, the offset kept as the 74 pixels realise; a positive horizontal
// offset puts the vertical register a line later) and each set runs the
// bus's update.
TEST(AuxBus, ItsReferenceOffsetsProgramTheSyncGeneratorAndRunUpdate) {
    typedef CSyncGenServicesVorquilla SG;
    // The frame's mode and sync generator come back whatever fails below.
    struct RestoreMode {
        eFrameVideoMode before = CVideoReference::getFrameVideoMode();
        ~RestoreMode() {
            SG().setSyncGenDefaults(CVideoReference::lineRateFromVideoMode(before));
            CVideoReference().setFrameVideoMode(before);
        }
    } restore;
    CFiSyncGen::instance();
    SG().setSyncGenDefaults(CVideoReference::lineRateFromVideoMode(kVideoMode1080i5994));
    CVideoReference().setFrameVideoMode(kVideoMode1080i5994);
    ObjMap map;
    CFrFeatureAuxVVKBus aux(auxDevice(3), &map, kSuite1, true, nullptr);
    const unsigned long did = aux.getDevice().getID();
    CParam* h = map.getAppParamObject(A::kPIDReferenceHorizontalOffset, did, 12);
    CParam* v = map.getAppParamObject(A::kPIDReferenceVerticalOffset, did, 12);
    ASSERT_EQ(h, &aux.refHorizontalOffset());
    ASSERT_EQ(v, &aux.refVerticalOffset());

    unsigned long updates = aux.getUpdateCount();
    CPISetData hSet(static_cast<PIDType>(A::kPIDReferenceHorizontalOffset), did, kCpl2Absolute,
                    false);
    hSet.setVal(1.0f);
    h->setAbs(hSet);
    EXPECT_EQ(SG::simGetReg(SG::kHOffsetReg), 2126);
    EXPECT_NEAR(aux.refHorizontalOffset().getVal(),
                74 * CVideoReference::microSecPerPixel(kVideoMode1080i5994), 1e-5);
    EXPECT_EQ(SG::simGetReg(SG::kVOffsetReg), 1124);
    EXPECT_EQ(aux.getUpdateCount(), updates + 1);

    updates = aux.getUpdateCount();
    CPISetData vSet(static_cast<PIDType>(A::kPIDReferenceVerticalOffset), did, kCpl2Absolute,
                    false);
    vSet.setVal(static_cast<short>(-5));
    v->setAbs(vSet);
    EXPECT_EQ(aux.refVerticalOffset().getVal(), -5);
    EXPECT_EQ(SG::simGetReg(SG::kVOffsetReg), 4);
    EXPECT_EQ(aux.getUpdateCount(), updates + 1);
    // The video processor switched on meanwhile shows at the offset's update.
    aux.getVideoProc().params().mPosterizeEnable = true;
    vSet.setVal(static_cast<short>(0));
    v->setAbs(vSet);
    EXPECT_TRUE(aux.isBusUncalibrated());
    EXPECT_FALSE(aux.isBusAsynchronized());
    aux.getVideoProc().params().mPosterizeEnable = false;
}

TEST(AuxBus, TheFillMapsComeFromItsFileAndGoBackInto) {
    CFrFeatureAuxVVKBus aux(auxDevice(3), nullptr, kSuite1, true, nullptr);
    EXPECT_EQ(aux.getFrontFillMap(12), 12);
    EXPECT_EQ(aux.getBackFillMap(809), 809);
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument("<S><List Name=\"FrontAndBackFillIDList\">"
                                  "<FrontFill ID=\"12\">40</FrontFill>"
                                  "<BackFill ID=\"809\">7</BackFill>"
                                  "</List></S>",
                                  messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    aux.doLoad(root);
    EXPECT_EQ(aux.getFrontFillMap(12), 40);
    EXPECT_EQ(aux.getBackFillMap(12), 12);
    EXPECT_EQ(aux.getBackFillMap(809), 7);
    EXPECT_EQ(aux.getFrontFillMap(13), 13);

    CXmlDoc out;
    ASSERT_TRUE(out.createDocument("S", messages));
    XMLNode outRoot(out);
    ASSERT_TRUE(out.getRootNode(outRoot));
    aux.doSave(outRoot);
    const std::string text = out.toString();
    EXPECT_NE(text.find("FrontAndBackFillIDList"), std::string::npos) << text;
    EXPECT_NE(text.find("<FrontFill ID=\"12\">40</FrontFill>"), std::string::npos) << text;
    EXPECT_NE(text.find("<BackFill ID=\"809\">7</BackFill>"), std::string::npos) << text;
    EXPECT_EQ(text.find("ID=\"13\""), std::string::npos) << text;
    CFrFeatureAuxVVKBus copy(auxDevice(4), nullptr, kSuite1, true, nullptr);
    copy.doLoad(outRoot);
    EXPECT_EQ(copy.getFrontFillMap(12), 40);
    EXPECT_EQ(copy.getBackFillMap(809), 7);

    // A section without the list puts both maps back to identity.
    CXmlDoc bare;
    ASSERT_TRUE(bare.parseDocument("<S><VideoSource>12</VideoSource></S>", messages));
    XMLNode bareRoot(bare);
    ASSERT_TRUE(bare.getRootNode(bareRoot));
    aux.doLoad(bareRoot);
    EXPECT_EQ(aux.getFrontFillMap(12), 12);
    EXPECT_EQ(aux.getBackFillMap(809), 809);
}

TEST(AuxBus, ItsCrosspointsFollowTheModeAndTheRecordElements) {
    CrosspointTables tables;
    const mefakes::FakeMEResources& resources = tables.resources;
    CSystemConfig& config = tables.config;
    const unsigned short white = tables.white;
    // A source that keys with a cut crosspoint of its own.
    unsigned short keyAlias = 0;
    for (unsigned short alias = 1; alias <= A::kLastSource && keyAlias == 0; ++alias) {
        const CSources& eng = config.getSystemSource(resources.eng(alias));
        if (resources.eng(alias) != 0 && eng.isSourceVideoKey() &&
            eng.cutCrosspoint(&config) != white && eng.cutCrosspoint(&config) != 0)
            keyAlias = alias;
    }
    ASSERT_NE(keyAlias, 0);
    const unsigned short keyCut =
        config.getSystemSource(resources.eng(keyAlias)).cutCrosspoint(&config);

    QueuedAux q(true);
    q.aux.setAuxBus(keyAlias, keyAlias, keyAlias, keyAlias, false);
    EXPECT_EQ(q.aux.fillEngSource(), resources.eng(keyAlias));
    EXPECT_EQ(q.aux.fillSourceAliasSource(), keyAlias);
    EXPECT_EQ(q.aux.cutSourceAliasSource(), keyAlias);
    EXPECT_EQ(q.aux.fillCrosspoint(&config),
              config.getSystemSource(resources.eng(keyAlias)).fillCrosspoint(&config));
    EXPECT_EQ(q.aux.cutCrosspoint(&config), keyCut);

    const auto records = [&q](short value) {
        CPISetData s(static_cast<PIDType>(A::kPIDBusRecordElements), q.aux.getDevice().getID(),
                     kCpl2Absolute, false);
        s.setVal(value);
        s.setControlPointID(12);
        s.setFieldAccurate(true);
        return q.aux.setAbs(s);
    };
    // Video only: the cut is forced to white until the elements change.
    records(1);
    EXPECT_TRUE(q.aux.isForceCutWhite());
    EXPECT_EQ(q.aux.cutCrosspoint(&config), 194);
    records(3);
    EXPECT_FALSE(q.aux.isForceCutWhite());
    EXPECT_EQ(q.aux.cutCrosspoint(&config), keyCut);
    // Key only: the fill takes the cut's crosspoint.
    records(2);
    EXPECT_EQ(q.aux.fillCrosspoint(&config), keyCut);
    records(3);

    // A fill that does not key cuts white.
    unsigned short plain = 0;
    for (unsigned short alias = 1; alias <= A::kLastSource && plain == 0; ++alias)
        if (resources.eng(alias) != 0 &&
            !config.getSystemSource(resources.eng(alias)).isSourceVideoKey())
            plain = alias;
    ASSERT_NE(plain, 0);
    q.aux.setAuxBus(plain, plain, keyAlias, keyAlias, false);
    EXPECT_EQ(q.aux.cutCrosspoint(&config), white);

    // Out of video-key mode the cut is the second video bus's fill.
    QueuedAux second(false);
    second.aux.setAuxBus(keyAlias, keyAlias, plain, plain, false);
    EXPECT_EQ(second.aux.cutSourceAliasSource(), plain);
    EXPECT_EQ(second.aux.cutCrosspoint(&config),
              config.getSystemSource(resources.eng(plain)).fillCrosspoint(&config));
}

// The output map keeps each aux bus's reading while the buses' count
// stands. Each row is a store of one thing the reading holds and must be
// seen in the map as the bus itself answers.
TEST(AuxBus, TheOutputMapKeepsItsReadingUntilAStoreMovesIt) {
    ObjMap map;
    CrosspointTables tables;
    const mefakes::FakeMEResources& resources = tables.resources;
    CSystemConfig& config = tables.config;
    const unsigned short white = tables.white;
    // Three keyed sources apart in fill and cut, three plain ones apart in
    // fill.
    std::vector<unsigned short> keyed, plain;
    for (unsigned short alias = 1; alias <= A::kLastSource; ++alias) {
        const unsigned short eng = resources.eng(alias);
        if (eng == 0)
            continue;
        const CSources& s = config.getSystemSource(eng);
        const auto apart = [&](const std::vector<unsigned short>& got) {
            for (unsigned short g : got) {
                const CSources& o = config.getSystemSource(resources.eng(g));
                if (o.fillCrosspoint(&config) == s.fillCrosspoint(&config) ||
                    (s.isSourceVideoKey() && o.cutCrosspoint(&config) == s.cutCrosspoint(&config)))
                    return false;
            }
            return true;
        };
        if (s.isSourceVideoKey() && s.cutCrosspoint(&config) != white &&
            s.cutCrosspoint(&config) != 0 && s.cutCrosspoint(&config) != s.fillCrosspoint(&config) &&
            keyed.size() < 3 && apart(keyed))
            keyed.push_back(alias);
        else if (!s.isSourceVideoKey() && plain.size() < 3 && apart(plain) &&
                 s.fillCrosspoint(&config) != white)
            plain.push_back(alias);
    }
    ASSERT_EQ(keyed.size(), 3u);
    ASSERT_EQ(plain.size(), 3u);
    const unsigned short ka = keyed[0], kb = keyed[1], kc = keyed[2];
    const unsigned short pa = plain[0], pb = plain[1], pc = plain[2];

    std::optional<QueuedAux> vk;
    vk.emplace(true);
    QueuedAux second(false);
    vk->aux.setAuxBus(ka, ka, ka, ka, false);
    second.aux.setAuxBus(ka, ka, pa, pa, false);
    // Outputs 1 and 2 take the video-key bus's fill and cut, 3 and 4 the
    // other bus's.
    mefakes::FillCutRoutes routes;
    routes.bus = {{1, &vk->aux}, {2, &vk->aux}, {3, &second.aux}, {4, &second.aux}};
    CXptMap::configure(routes, &config);

    const auto records = [&](short value) {
        CPISetData s(static_cast<PIDType>(A::kPIDBusRecordElements), vk->aux.getDevice().getID(),
                     kCpl2Absolute, false);
        s.setVal(value);
        s.setControlPointID(12);
        s.setFieldAccurate(true);
        vk->aux.setAbs(s);
    };
    // The register holds the first sources.
    const CKfCellID cell(5, 0);
    ASSERT_EQ(vk->aux.getEMemObject()->addPage(cell), 0);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    vk->aux.learnRegister(op);
    unsigned short keyedCut = 0;
    struct Row {
        const char* what;
        std::function<void()> change;
    } rows[] = {
        {"fill front", [&] { vk->set(A::kFillBus, A::kPIDBusSourceFront, kb); vk->field(); }},
        // A fill set in video-key mode takes the cut along; the cut's own set
        // comes back from it.
        {"cut front", [&] { vk->set(A::kCutBus, A::kPIDBusSourceFront, ka); vk->field(); }},
        {"E-MEM recall", [&] { vk->aux.recallRegister(cell); }},
        {"fill front again", [&] { vk->set(A::kFillBus, A::kPIDBusSourceFront, kb); vk->field(); }},
        {"back selected", [&] { vk->setFlag(A::kFillBus, A::kPIDBackSourceSelected, true); vk->field(); }},
        {"fill back", [&] { vk->set(A::kFillBus, A::kPIDBusSourceBack, kc); vk->field(); }},
        {"cut back", [&] { vk->set(A::kCutBus, A::kPIDBusSourceBack, ka); vk->field(); }},
        {"second front", [&] { second.set(A::kSecondVideoBus, A::kPIDBusSourceFront, pb); second.field(); }},
        {"second back selected",
         [&] { second.setFlag(A::kFillBus, A::kPIDBackSourceSelected, true); second.field(); }},
        {"second back", [&] { second.set(A::kSecondVideoBus, A::kPIDBusSourceBack, pc); second.field(); }},
        {"record key only", [&] { records(2); }},
        {"record video only", [&] { records(1); }},
        {"record both", [&] { records(3); }},
        {"video key off", [&] { vk->setAux(A::kPIDAuxBusIsVideoKey, false); vk->field(); }},
        {"video key on", [&] { vk->setAux(A::kPIDAuxBusIsVideoKey, true); vk->field(); }},
        {"direct assignment", [&] { vk->aux.setAuxBus(ka, ka, ka, ka, false); }},
        {"source table's key crosspoint",
         [&] {
             const unsigned short eng = resources.eng(ka);
             keyedCut = config.getSystemSource(eng).cutCrosspoint(&config);
             config.setVideoKeySourceConfig(eng, static_cast<unsigned short>(keyedCut + 1), true);
         }},
        {"bus made again in its place",
         [&] {
             vk.reset();
             vk.emplace(true);
         }},
        {"routes swapped",
         [&] {
             routes.bus = {{1, &second.aux}, {2, &second.aux}, {3, &vk->aux}, {4, &vk->aux}};
             CXptMap::configure(routes, &config);
         }},
    };
    EXPECT_EQ(routes.mapped(), routes.asked(&config));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<unsigned short> before = routes.asked(&config);
        row.change();
        ASSERT_NE(routes.asked(&config), before) << "the row changes nothing";
        EXPECT_EQ(routes.mapped(), routes.asked(&config));
    }
    config.setVideoKeySourceConfig(resources.eng(ka), keyedCut, true);
    CXptMap::configure(nullptr, nullptr);
}

// An output's video reading of its aux bus keeps the near source's own
// adjustment unread while the aux buses' count of what the bus looks up and
// the alias items' count stand, and leaves the bus's correctors unlooked for
// while it is the same bus and no aux bus came or went: after each store
// below, of a source or the back selection by a panel, an E-MEM recall, a
// direct assignment, a file, of the bus read, or of the bus made again in
// its place, the kept reading is what a reader that never kept anything
// takes.
TEST(AuxBus, ItsOutputsVideoReadingFollowsEveryStoreOfItsNearSource) {
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    CSourceAliases* aliases = profile.getSourceAliases();
    ASSERT_NE(aliases, nullptr);
    CListItemSourceVideoAdjust& five = *aliases->getSourceVideoAdjust(5)->getSourceVideoAdjustItem();
    CListItemSourceVideoAdjust& six = *aliases->getSourceVideoAdjust(6)->getSourceVideoAdjustItem();
    five.setEnabled(true);
    five.setVideoProcEnabled(true);
    five.setLumaGain(0.5f);
    six.setEnabled(true);
    six.setRedCorrectionEnabled(true);
    six.setRedGain(1.5f);
    std::optional<QueuedAux> bus;
    bus.emplace(true);
    QueuedAux other(true);
    other.aux.setAuxBus(6, 6, 6, 6, false);
    bool onOther = false;
    const auto read = [&](HalKeyerVideoProc& v) {
        std::memset(static_cast<void*>(&v), 0, sizeof v);
        CFrFeatureAuxVVKBus& aux = onOther ? other.aux : bus->aux;
        hcReadJoinedVideo(aux.getVideoProc(), aux.getRGBColorCorrector(), v);
    };
    CKeptAuxVideo stands;
    HalKeyerVideoProc kept;
    const auto field = [&] {
        if (!stands.stands(onOther ? other.aux : bus->aux))
            read(kept);
    };
    const CKfCellID cell(5, 0);
    const auto learn = [&] {
        ASSERT_EQ(bus->aux.getEMemObject()->addPage(cell), 0);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        bus->aux.learnRegister(op);
    };
    const auto load = [&](const char* text) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.parseDocument(text, messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        bus->aux.doLoad(root);
    };
    struct Row {
        const char* what;
        std::function<void()> change;
    } rows[] = {
        {"front on five", [&] { bus->set(A::kFillBus, A::kPIDBusSourceFront, 5); bus->field(); }},
        {"front on six", [&] { bus->set(A::kFillBus, A::kPIDBusSourceFront, 6); bus->field(); }},
        {"learnt on six, front on five", [&] { learn(); bus->set(A::kFillBus, A::kPIDBusSourceFront, 5); bus->field(); }},
        {"E-MEM recall", [&] { bus->aux.recallRegister(cell); }},
        {"back selected", [&] { bus->setFlag(A::kFillBus, A::kPIDBackSourceSelected, true); bus->field(); }},
        {"back on five", [&] { bus->set(A::kFillBus, A::kPIDBusSourceBack, 5); bus->field(); }},
        {"front selected", [&] { bus->setFlag(A::kFillBus, A::kPIDBackSourceSelected, false); bus->field(); }},
        {"direct assignment", [&] { bus->aux.setAuxBus(5, 5, 5, 5, false); }},
        {"a file", [&] { load("<S><VideoSource>6</VideoSource></S>"); }},
        {"five's luma gain, front on five", [&] {
             five.setLumaGain(0.75f);
             bus->set(A::kFillBus, A::kPIDBusSourceFront, 5);
             bus->field();
         }},
        {"the output on another bus", [&] { onOther = true; }},
        {"the output back on the first", [&] { onOther = false; }},
        {"bus made again in its place", [&] {
             bus.reset();
             bus.emplace(true);
         }},
    };
    field();
    HalKeyerVideoProc before;
    read(before);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        field();
        HalKeyerVideoProc want;
        read(want);
        ASSERT_NE(std::memcmp(&want, &before, sizeof want), 0) << "the row changes nothing";
        EXPECT_EQ(std::memcmp(&kept, &want, sizeof want), 0)
            << "luma gain " << kept.lumaGain << "/" << want.lumaGain << ", red gain "
            << kept.rgbGain[0] << "/" << want.rgbGain[0];
        before = want;
    }
}

TEST(AuxBus, StepsAddUpAndStayInRange) {
    CFrFeatureAuxVVKBus aux(auxDevice(4), nullptr, kSuite1, true, nullptr);
    EXPECT_EQ(aux.getSourceFront(), 740);
    EXPECT_EQ(aux.getPhysicalBusId(), 4);
    CPISetData abs = sourceSet(aux, 12, kCpl2Absolute);
    EXPECT_EQ(aux.setAbs(abs), kCPLSetSuccess);
    // Two steps of one field, each taken from what the bus has then.
    for (int i = 0; i < 2; ++i) {
        CPISetData step = sourceSet(aux, 1, kCpl2Relative);
        EXPECT_EQ(aux.setRel(step), kCPLSetSuccess);
    }
    EXPECT_EQ(aux.getSourceFront(), 14);
    EXPECT_TRUE(aux.testAndResetDirtyBit());
    EXPECT_FALSE(aux.testAndResetDirtyBit());
    for (short bad : {0, 810}) {
        CPISetData set = sourceSet(aux, bad, kCpl2Absolute);
        EXPECT_EQ(aux.setAbs(set), kCPLSetConstrained) << bad;
    }
    CPISetData below = sourceSet(aux, -20, kCpl2Relative);
    EXPECT_EQ(aux.setRel(below), kCPLSetConstrained);
    EXPECT_EQ(aux.getSourceFront(), 14);
    // An aux number no link can name is not linkable.
    CFrFeatureAuxVVKBus store(auxDevice(96), nullptr, kSuite1, false, nullptr);
    EXPECT_EQ(store.getPhysicalBusId(), CBusLinkingIF::kNoBus);
}

TEST(AuxBus, FollowsItsMasterAndDrivesItsSlaves) {
    mefakes::FakeLinking linking;
    CFrFeatureAuxVVKBus master(auxDevice(0), nullptr, kSuite1, true, &linking);
    CFrFeatureAuxVVKBus slave(auxDevice(1), nullptr, kSuite1, true, &linking);
    CFrFeatureAuxVVKBus chained(auxDevice(2), nullptr, kSuite1, true, &linking);
    ASSERT_TRUE(master.addSlaveBus(&slave));
    ASSERT_TRUE(slave.addSlaveBus(&chained));
    linking.shift = 1;
    CPISetData set = sourceSet(master, 30, kCpl2Absolute);
    EXPECT_EQ(master.setAbs(set), kCPLSetSuccess);
    EXPECT_EQ(slave.getSourceFront(), 31);
    EXPECT_EQ(chained.getSourceFront(), 32);
    // A recalled slave keeps its source once.
    slave.setEMemSourceFrontSelection(true);
    master.changeSourceForLinkedBuses();
    EXPECT_EQ(slave.getSourceFront(), 31);
    EXPECT_FALSE(slave.isEMemSetSourceFrontSelection());
    master.changeSourceForLinkedBuses();
    EXPECT_EQ(slave.getSourceFront(), 31);
    EXPECT_EQ(chained.getSourceFront(), 32);
}

TEST(AuxBus, TakesItsClipStoreStateFromTheConfiguration) {
    CFrFeatureAuxVVKBus aux3(auxDevice(3), nullptr, kSuite1, true, nullptr);
    CFrFeatureAuxVVKBus otherSuite(auxDevice(3), nullptr, kSuite2, true, nullptr);
    EXPECT_FALSE(aux3.isClipStoreBus());
    CAuxBusConfigs::clipStoreNotice().publish(3, kSuite1, true);
    EXPECT_TRUE(aux3.isClipStoreBus());
    EXPECT_FALSE(otherSuite.isClipStoreBus());
    CAuxBusConfigs::clipStoreNotice().publish(4, kSuite1, false);
    EXPECT_TRUE(aux3.isClipStoreBus());
    CAuxBusConfigs::clipStoreNotice().publish(3, kSuite1, false);
    EXPECT_FALSE(aux3.isClipStoreBus());
}

// The output's video processor and colour corrector answer panel sets
// under the aux bus's own device ID; either one on marks the bus
// uncalibrated at once. A clip store channel on the bus turns both off.
TEST(AuxBus, ItsCorrectorsMarkItUncalibratedAndAClipStoreTurnsThemOff) {
    ObjMap map;
    CFrFeatureAuxVVKBus aux(auxDevice(3), &map, kSuite1, true, nullptr);
    const unsigned long did = aux.getDevice().getID();
    const auto set = [&](unsigned short pid, bool on) {
        CParam* param = map.getAppParamObject(pid, did, 12);
        CAppObj* owner = map.getControllingObject(pid, did, 12);
        if (param == nullptr || owner == nullptr)
            return short(-1);
        CPISetData s(static_cast<PIDType>(pid), did, kCpl2Absolute, false);
        s.setVal(on);
        s.setControlPointID(12);
        return owner->setAbs(s);
    };
    EXPECT_EQ(aux.hcVideoProc(), &aux.getVideoProc());
    EXPECT_EQ(aux.hcRGBColorCorrector(), &aux.getRGBColorCorrector());
    // Enabled at unity changes nothing; these gains do.
    aux.getVideoProc().params().mLumaGain = 1.5f;
    aux.getRGBColorCorrector().params().mRedGain = 1.5f;
    struct Case {
        unsigned short pid;
        const char* what;
    } cases[] = {{kPIDVideoProcEnable, "video processor"},
                 {kPIDRGBColorCorrectorRedOn, "colour corrector"}};
    for (const Case& c : cases) {
        ASSERT_EQ(set(c.pid, true), kCPLSetSuccess) << c.what;
        EXPECT_TRUE(aux.isBusUncalibrated()) << c.what;
        EXPECT_EQ(set(c.pid, false), kCPLSetSuccess) << c.what;
        EXPECT_FALSE(aux.isBusUncalibrated()) << c.what;
    }
    set(kPIDVideoProcEnable, true);
    set(kPIDRGBColorCorrectorRedOn, true);
    aux.setIsClipStoreBusState(true);
    EXPECT_FALSE(aux.getVideoProc().hcGetEnable());
    EXPECT_FALSE(aux.getRGBColorCorrector().hcGetRedEnable());
    EXPECT_FALSE(aux.isBusUncalibrated());
}

// The field's update keeps the processor's and corrector's part of the status
// while nothing stored into them: against the answer read from them afresh,
// each row turns it over by one road (a value store, a recall, a swap, a
// white, the clip store rule) with only the field's update after it. Each row
// starts from a bus brought to the rows before it and updated once.
TEST(AuxBus, ItsFieldUpdateFollowsEveryStoreIntoItsCorrectors) {
    struct World {
        World() {
            other.params().mPseudoColorEnable = true;
            other.learnSrcMem(procOn);
            vp.learnSrcMem(procOff);
        }
        bool now() const { return vp.hcGetVideoProcessingOn() || rgb.hcGetIsRGBColorCorrectorOn(); }
        CFrFeatureAuxVVKBus aux{auxDevice(3), nullptr, kSuite1, true, nullptr};
        CFrFeatureVideoProc& vp = aux.getVideoProc();
        CFrFeatureRGBColorCorrector& rgb = aux.getRGBColorCorrector();
        CFrFeatureVideoProc other{CDeviceID(0x2236), kSuite1, nullptr, nullptr, nullptr};
        CVideoProcState procOn;
        CVideoProcState procOff;
    };
    struct Row {
        const char* name;
        std::function<void(World&)> change;
    };
    const Row rows[] = {
        {"the processor on at a gain", [](World& w) {
             w.vp.params().mVideoProcEnable = true;
             w.vp.params().mLumaGain = 1.5f;
         }},
        {"the gain back", [](World& w) { w.vp.params().mLumaGain = 1.0f; }},
        {"posterize", [](World& w) {
             w.vp.params().mPosterizeEnable = true;
             w.vp.params().mPosterizeLevels = 4.0f;
         }},
        {"posterize's levels back", [](World& w) { w.vp.params().mPosterizeLevels = 2.0f; }},
        {"a recall of another processor's values", [](World& w) { w.vp.recallSrcMem(w.procOn); }},
        {"the recall back", [](World& w) { w.vp.recallSrcMem(w.procOff); }},
        {"a swap with the other processor", [](World& w) { w.vp.swapVideoProcCWB(w.other); }},
        {"swapped back", [](World& w) { w.vp.swapVideoProcCWB(w.other); }},
        {"the corrector's green on at a gamma", [](World& w) {
             w.rgb.params().mGreenOn = true;
             w.rgb.params().mGreenGamma = 0.3f;
         }},
        {"the gamma back", [](World& w) { w.rgb.params().mGreenGamma = 0.0f; }},
        {"the green white", [](World& w) { w.rgb.white(1) = 1.3f; }},
        {"a clip store turns the green off", [](World& w) { w.rgb.setIsClipStoreBusState(true); }},
    };
    const int n = static_cast<int>(std::size(rows));
    for (int r = 0; r < n; ++r) {
        SCOPED_TRACE(rows[r].name);
        World w;
        for (int before = 0; before < r; ++before)
            rows[before].change(w);
        w.aux.update();
        const bool before = w.now();
        EXPECT_EQ(w.aux.isBusUncalibrated(), before);
        rows[r].change(w);
        w.aux.update();
        EXPECT_EQ(w.aux.isBusUncalibrated(), w.now());
        EXPECT_NE(w.now(), before) << "the row turns nothing over";
        // A field with nothing stored keeps it.
        w.aux.update();
        EXPECT_EQ(w.aux.isBusUncalibrated(), w.now());
    }
}

// The sublevel "AUX n" learns the three buses, SourceHold, the mode and the
// correctors; a recall brings them back and the status with them. Held or
// overridden sources stay, the rest is recalled.
TEST(AuxBus, ItsSublevelLearnsAndRecallsTheSourcesAndCorrectors) {
    ObjMap map;
    QueuedAux q(true);
    CFrFeatureAuxVVKBus& aux = q.aux;
    std::string name;
    aux.getSublevelName(name);
    EXPECT_EQ(name, "AUX 4");
    EXPECT_EQ(aux.getSublevelType(), kSublevelAux);
    EXPECT_EQ(aux.getSublevelID(), 3);
    ASSERT_NE(aux.getEMemObject(), nullptr);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(aux.getEMemObject()->addPage(cell), 0);

    q.set(A::kFillBus, A::kPIDBusSourceFront, 12);
    q.set(A::kFillBus, A::kPIDBusSourceBack, 13);
    q.field();
    q.set(A::kCutBus, A::kPIDBusSourceFront, 14);
    q.set(A::kSecondVideoBus, A::kPIDBusSourceFront, 15);
    q.field();
    aux.getVideoProc().params().mLumaGain = 1.5f;
    aux.getVideoProc().params().mVideoProcEnable = true;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    aux.learnRegister(op);

    q.set(A::kFillBus, A::kPIDBusSourceFront, 20);
    q.set(A::kFillBus, A::kPIDBusSourceBack, 21);
    q.field();
    q.set(A::kCutBus, A::kPIDBusSourceFront, 22);
    q.set(A::kSecondVideoBus, A::kPIDBusSourceFront, 23);
    q.field();
    aux.getVideoProc().params().mVideoProcEnable = false;
    aux.update();
    EXPECT_FALSE(aux.isBusUncalibrated());
    aux.recallRegister(cell);
    EXPECT_EQ(aux.getSourceFront(), 12);
    EXPECT_EQ(aux.getSourceBack(), 13);
    EXPECT_EQ(aux.getCutSourceFront(), 14);
    EXPECT_EQ(aux.getSecondSourceFront(), 15);
    EXPECT_EQ(aux.getRememberedSource(), 12);
    EXPECT_TRUE(aux.getVideoProc().hcGetEnable());
    EXPECT_TRUE(aux.isBusUncalibrated());
    EXPECT_TRUE(aux.isEMemSetSourceFrontSelection());

    // Held or overridden, the sources stay; the corrector is still recalled.
    // (SourceHold is recalled first, so it holds only as the register has it.)
    struct Case {
        const char* what;
        unsigned short pid;
    } holds[] = {{"IsBusHeld", A::kPIDIsBusHeld}, {"IsXptOverride", A::kPIDIsXptOverride}};
    for (const Case& c : holds) {
        q.set(A::kFillBus, A::kPIDBusSourceFront, 30);
        q.field();
        aux.getVideoProc().params().mVideoProcEnable = false;
        CPISetData on(static_cast<PIDType>(c.pid), aux.getDevice().getID(), kCpl2Absolute, false);
        on.setVal(true);
        on.setFieldAccurate(true);
        aux.setAbs(on);
        aux.recallRegister(cell);
        EXPECT_EQ(aux.getSourceFront(), 30) << c.what;
        EXPECT_TRUE(aux.getVideoProc().hcGetEnable()) << c.what;
        CPISetData off(on);
        off.setVal(false);
        aux.setAbs(off);
    }
}

// The register file section: each bus in its own section, the mode and
// both correctors; a source out of range reads as the default, a bus the
// file does not have takes defaults.
TEST(AuxBus, ItsRegisterSectionRoundTripsAndRefusesSourcesOutOfRange) {
    QueuedAux from(true);
    from.set(A::kFillBus, A::kPIDBusSourceFront, 12);
    from.set(A::kFillBus, A::kPIDBusSourceBack, 13);
    from.field();
    from.set(A::kCutBus, A::kPIDBusSourceFront, 14);
    from.set(A::kSecondVideoBus, A::kPIDBusSourceBack, 15);
    from.field();
    from.aux.getVideoProc().params().mLumaGain = 1.5f;
    from.aux.getVideoProc().params().mVideoProcEnable = true;
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    from.aux.doEMemSave(out.root);
    const std::string text = out.text();
    for (const char* section : {"FillBus", "CutBus", "SecondVideoBus"})
        EXPECT_NE(text.find(section), std::string::npos) << section << text;

    QueuedAux to(false);
    {
        CKeyerTestDoc in(text);
        in.doc.getRegisterParamInfo().setUseCWB(true);
        to.aux.doEMemLoad(in.root);
    }
    EXPECT_EQ(to.aux.getSourceFront(), 12);
    EXPECT_EQ(to.aux.getSourceBack(), 13);
    EXPECT_EQ(to.aux.getCutSourceFront(), 14);
    EXPECT_EQ(to.aux.getSecondSourceBack(), 15);
    EXPECT_TRUE(to.aux.getVideoProc().hcGetEnable());
    EXPECT_FLOAT_EQ(to.aux.getVideoProc().params().mLumaGain.getVal(), 1.5f);

    std::string bad = text;
    const size_t at = bad.find(">12<");
    ASSERT_NE(at, std::string::npos) << text;
    bad.replace(at, 4, ">900<");
    ASSERT_NE(bad.find("CutBus"), std::string::npos);
    for (size_t cut = bad.find("CutBus"); cut != std::string::npos; cut = bad.find("CutBus"))
        bad.replace(cut, 6, "OldBus");
    {
        CKeyerTestDoc in(bad);
        in.doc.getRegisterParamInfo().setUseCWB(true);
        to.aux.doEMemLoad(in.root);
    }
    EXPECT_EQ(to.aux.getSourceFront(), 740);
    EXPECT_EQ(to.aux.getSourceBack(), 13);
    EXPECT_EQ(to.aux.getCutSourceFront(), 740);
}

// Clear modes 0 to 4 take the fill and the cut bus (never the second video
// bus) back to the user default; the M/E's clear (5) changes nothing.
TEST(AuxBus, AClearLeavesTheSecondVideoBusAndTheMEsClearChangesNothing) {
    QueuedAux q(true);
    CFrFeatureAuxVVKBus& aux = q.aux;
    q.set(A::kFillBus, A::kPIDBusSourceFront, 12);
    q.field();
    q.set(A::kSecondVideoBus, A::kPIDBusSourceFront, 15);
    q.field();
    aux.clearWorkBuffer(kClearWBME);
    EXPECT_EQ(aux.getSourceFront(), 12);
    aux.clearWorkBuffer(kClearWBAllLevels);
    EXPECT_EQ(aux.getSourceFront(), 740);
    EXPECT_EQ(aux.getCutSourceFront(), 740);
    EXPECT_EQ(aux.getSecondSourceFront(), 15);
    // The undo cell took what was there.
    aux.undoCWB();
    EXPECT_EQ(aux.getSourceFront(), 12);
}

namespace {

// The suite's M/Es as a transition works them: only ME1, present.
struct AuxTransitionMEs : CSuiteMEsIF {
    void* getME(int me) override { return me == 0 ? this : nullptr; }
    bool isHalfME(int) override { return false; }
    void setSplitMode(int) override {}
    void setLayeredModeOff(int, int) override {}
    short getPartitionAllocation(int, int) override { return 0; }
    void setPartitionAllocation(int, int, short) override {}
    void assignKeyersTo(int, int) override {}
    void setAuxBusTransitionMode(int, int, bool) override {}
    void copyWipes(int, int, int, int) override {}
    bool isPartitionPresent(int, int) override { return true; }
    void setTransitionDuration(int, int, float) override {}
    void allstop(int, int) override {}
    void setPartitionBusFront(int, int, bool b, unsigned short source) override {
        (b ? busB : busA) = source;
    }
    void autoTransition(int, int) override { ++autos; }
    void attachAuxTransition(int, int, CAuxTransition* t) override { attached = t; }
    unsigned short busA = 0;
    unsigned short busB = 0;
    int autos = 0;
    CAuxTransition* attached = nullptr;
};

}  // namespace

// A selection carrying a mix kind on a mapped aux bus runs through ME1's
// partition: the bus shows the partition's output until the end of the
// transition, then the new source. Unmapped, or with no transition free,
// it cuts.
TEST(AuxBus, ASelectionWithATransitionKindMixesThroughTheAllocatedPartition) {
    AuxTransitionMEs mes;
    CSuiteResourceAllocator allocator(
        CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(0), static_cast<eEMemLevel>(0)), nullptr,
        &mes, nullptr);
    allocator.notifyMEAssignChange(0, true);
    CpiEventData event(CSuiteResourceAllocator::kEIDSuiteResourceAllocate, 0);
    const unsigned char bytes[] = {0, 0, 2};
    event.setExtraData(bytes, sizeof bytes);
    ASSERT_TRUE(allocator.processAllocateEvent(event));
    ASSERT_EQ(allocator.getAuxTransitionCount(), 1u);

    QueuedAux q(true);
    CFrFeatureAuxVVKBus& aux = q.aux;
    bool mapped = false;
    aux.setOutputMapped([&mapped] { return mapped; });
    aux.setTransitionRequest([&allocator](unsigned short kind, unsigned short n) {
        return allocator.requestAuxTransition(kind, n);
    });
    const auto select = [&](unsigned short source, unsigned short kind) {
        CPISetData s = sourceSet(aux, static_cast<short>(source), kCpl2Absolute);
        s.setAuxBusTransType(kind);
        return aux.setAbs(s);
    };
    // Not on an output: a cut.
    select(12, CAuxTransition::kKindMix);
    EXPECT_EQ(aux.getSourceFront(), 12);
    EXPECT_FALSE(aux.getTransitionInProgress());

    mapped = true;
    select(20, CAuxTransition::kKindMix);
    EXPECT_EQ(aux.getSourceFront(), 702);
    EXPECT_TRUE(aux.getTransitionInProgress());
    EXPECT_EQ(mes.busA, 12);
    EXPECT_EQ(mes.busB, 20);
    EXPECT_EQ(mes.autos, 1);
    ASSERT_NE(aux.getAuxTransition(), nullptr);
    // Another selection while it runs only moves where it ends.
    select(25, CAuxTransition::kKindMix);
    EXPECT_EQ(aux.getSourceFront(), 702);
    EXPECT_EQ(mes.busB, 25);
    EXPECT_EQ(mes.autos, 1);
    // A second bus finds no transition free and cuts.
    CFrFeatureAuxVVKBus other(auxDevice(4), nullptr, kSuite1, true, nullptr);
    other.setOutputMapped([] { return true; });
    other.setTransitionRequest([&allocator](unsigned short kind, unsigned short n) {
        return allocator.requestAuxTransition(kind, n);
    });
    CPISetData s = sourceSet(other, 33, kCpl2Absolute);
    s.setAuxBusTransType(CAuxTransition::kKindMix);
    other.setAbs(s);
    EXPECT_EQ(other.getSourceFront(), 33);
    EXPECT_FALSE(other.getTransitionInProgress());

    // The partition's end of transition.
    ASSERT_NE(mes.attached, nullptr);
    mes.attached->completeTransition();
    EXPECT_EQ(aux.getSourceFront(), 25);
    EXPECT_FALSE(aux.getTransitionInProgress());
    EXPECT_EQ(aux.getAuxTransition(), nullptr);
    EXPECT_EQ(allocator.getAuxTransAvailable(), 1);
    // A plain cut after it.
    select(26, CAuxTransition::kKindCut);
    EXPECT_EQ(aux.getSourceFront(), 26);
}

// The fill bus's source select event carries the transition kind; the side
// not on air takes it as a cut. A short event is refused.
TEST(AuxBus, TheSourceSelectEventCarriesTheTransitionKindOfTheSideOnAir) {
    QueuedAux q(true);
    CFrFeatureAuxVVKBus& aux = q.aux;
    std::vector<unsigned short> kinds;
    aux.setTransitionRequest([&kinds](unsigned short kind, unsigned short) {
        kinds.push_back(kind);
        return static_cast<CAuxTransition*>(nullptr);
    });
    aux.setOutputMapped([] { return true; });
    const auto send = [&](std::vector<unsigned char> bytes) {
        CpiEventData event(CFrFeatureAuxVVKBus::kEventBusSourceSelect,
                           aux.getFillBusDevice().getID());
        if (!bytes.empty())
            event.setExtraData(bytes.data(), bytes.size());
        aux.enjoyEvent(event);
        q.field();
    };
    EXPECT_TRUE(aux.isEventEnjoyable(static_cast<EIDType>(CFrFeatureAuxVVKBus::kEventBusSourceSelect)));
    send({0, 12, 2, 1});
    EXPECT_EQ(aux.getSourceFront(), 12);
    EXPECT_EQ(kinds, (std::vector<unsigned short>{2}));
    send({0, 13, 2, 0});
    EXPECT_EQ(aux.getSourceBack(), 13);
    EXPECT_EQ(kinds.size(), 1u);
    testing::internal::CaptureStdout();
    send({0, 14, 1});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("source select event refused"), std::string::npos) << out;
    EXPECT_EQ(aux.getSourceFront(), 12);
}

// An image store input bus follows the suites' buses (channel 1 gives aux
// 96), registers under its own identifier and links with nothing; a bus of
// an identifier of another kind, or of an aux number above 95, says so.
TEST(AuxBus, ImageStoreAndOtherIdentifiersAreNumberedAndLeftUnlinked) {
    ObjMap map;
    const CDeviceID input(static_cast<eImageStoreChannelType>(1),
                          static_cast<AuxVideoVideoKeyBusIDType>(0), static_cast<BusIDType>(0),
                          static_cast<eEMemLevel>(0));
    CFrFeatureAuxVVKBus store(input, &map, kSuite1, false, nullptr);
    EXPECT_EQ(store.getAuxNumber(), 96);
    EXPECT_FALSE(store.isVideoKeyMode());
    EXPECT_EQ(store.getPhysicalBusId(), CBusLinkingIF::kNoBus);
    EXPECT_NE(map.getAppParamObject(A::kPIDSourceHold, input.getID(), 12), nullptr);
    EXPECT_EQ(map.getAppParamObject(A::kPIDBusRecordElements, input.getID(), 12), nullptr);
    EXPECT_NE(store.getFillBusDevice().getID(), store.getBusDevice(A::kCutBus).getID());
    EXPECT_EQ(store.getFillBusDevice().decodeType(), unsigned(kDIDImageStoreInputBus));
    std::string name;
    store.getSublevelName(name);
    EXPECT_EQ(name, "AUX 97");

    testing::internal::CaptureStdout();
    CFrFeatureAuxVVKBus other(CDeviceID(static_cast<eSuitePref>(0)), nullptr, kSuite1, true,
                              nullptr);
    CFrFeatureAuxVVKBus high(auxDevice(100), nullptr, kSuite1, true, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(other.getAuxNumber(), 98);
    EXPECT_EQ(other.getEMemObject(), nullptr);
    EXPECT_EQ(other.getPhysicalBusId(), CBusLinkingIF::kNoBus);
    EXPECT_EQ(high.getPhysicalBusId(), CBusLinkingIF::kNoBus);
    EXPECT_NE(out.find("*** ERROR *** CFrFeatureAuxVVKBus has bad encodeID: 0x"), std::string::npos)
        << out;
    EXPECT_NE(out.find("*** ERROR *** CFrFeatureAuxVVKBus has bad auxId: 100"), std::string::npos)
        << out;
}

// Channel 3's bus is numbered 98, the number of no aux bus at all.
TEST(AuxBus, EveryImageStoreInputBusHasItsParamsAndSublevel) {
    for (unsigned channel = 1; channel <= 10; ++channel) {
        SCOPED_TRACE(channel);
        ObjMap map;
        const CDeviceID input(static_cast<eImageStoreChannelType>(channel),
                              static_cast<AuxVideoVideoKeyBusIDType>(0), static_cast<BusIDType>(0),
                              static_cast<eEMemLevel>(0));
        CFrFeatureAuxVVKBus store(input, &map, kSuite1, false, nullptr);
        EXPECT_EQ(store.getAuxNumber(), channel + 95);
        EXPECT_NE(map.getAppParamObject(A::kPIDSourceHold, input.getID(), 12), nullptr);
        EXPECT_NE(store.getEMemObject(), nullptr);
    }
}

TEST(AuxBus, TheOverrideRestoresWhatPanelsSelected) {
    QueuedAux q;
    // Video key: the fill's front goes to the cut bus too.
    EXPECT_EQ(q.set(A::kFillBus, A::kPIDBusSourceFront, 12), kCPLSetSuccess);
    EXPECT_EQ(q.aux.getSourceFront(), 740);  // waits for its field
    q.field();
    EXPECT_EQ(q.aux.getSourceFront(), 12);
    EXPECT_EQ(q.aux.getCutSourceFront(), 12);
    EXPECT_EQ(q.aux.getRememberedSource(), 12);
    q.set(A::kSecondVideoBus, A::kPIDBusSourceBack, 30);
    q.field();
    EXPECT_EQ(q.aux.getSecondSourceBack(), 30);

    // Under the override the cut and second video buses take nothing; the
    // fill still does.
    q.setAux(A::kPIDIsXptOverride, true);
    q.set(A::kCutBus, A::kPIDBusSourceFront, 44);
    q.set(A::kFillBus, A::kPIDBusSourceFront, 20);
    q.field();
    EXPECT_TRUE(q.aux.isXptOverride());
    EXPECT_EQ(q.aux.getCutSourceFront(), 20);
    EXPECT_EQ(q.aux.getSourceFront(), 20);
    // Switched on again the override puts back the last selections.
    q.setAux(A::kPIDIsXptOverride, false);
    q.field();
    q.set(A::kFillBus, A::kPIDBusSourceFront, 21);
    q.field();
    q.aux.setAuxBus(50, 51, 52, 53, false);
    EXPECT_EQ(q.aux.getSourceFront(), 50);
    EXPECT_EQ(q.aux.getCutSourceBack(), 53);
    q.setAux(A::kPIDIsXptOverride, true);
    q.field();
    EXPECT_EQ(q.aux.getSourceFront(), 21);
    EXPECT_EQ(q.aux.getCutSourceFront(), 21);
    // The resource manager's assignment waits out the override.
    q.aux.setAuxBus(60, 61, 62, 63, false);
    EXPECT_EQ(q.aux.getSourceFront(), 21);
    // An unknown PID on a bus is refused.
    EXPECT_EQ(q.set(A::kCutBus, 4999, 1), kCPLSetSuccess);  // deferred first
    testing::internal::CaptureStdout();
    q.field();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("setAbs for Cut called with bad PID 4999"), std::string::npos) << out;
}

// A tap shorter than a field: the press's sets are still queued when the
// release comes, which goes in behind them.
TEST(AuxBus, ATapInsideOneFieldLeavesNoOverride) {
    QueuedAux q;
    q.aux.onRemAuxButtonPress(15, 7, true, A::kSideSelected, false);
    EXPECT_FALSE(q.aux.isXptOverride());
    EXPECT_TRUE(q.aux.onRemAuxButtonRelease(7, false));
    q.field();
    EXPECT_EQ(q.aux.getSourceFront(), 15);
    EXPECT_FALSE(q.aux.isXptOverride());

    // A held press: on until the same panel lets go.
    q.aux.onRemAuxButtonPress(16, 7, true, A::kSideSelected, false);
    q.field();
    EXPECT_TRUE(q.aux.isXptOverride());
    EXPECT_FALSE(q.aux.onRemAuxButtonRelease(8, false));
    // A panel cannot take a button's override away.
    q.setFlag(A::kFillBus, A::kPIDIsXptOverride, false);
    q.field();
    EXPECT_TRUE(q.aux.isXptOverride());
    EXPECT_TRUE(q.aux.onRemAuxButtonRelease(7, false));
    q.field();
    EXPECT_FALSE(q.aux.isXptOverride());
}

TEST(AuxBus, RemoteSidesJsoAndTheRouterLock) {
    {
        // Side 0 with the back selected takes only the fill's back source.
        QueuedAux q;
        q.setFlag(A::kFillBus, A::kPIDBackSourceSelected, true);
        q.field();
        q.aux.onRemAuxButtonPress(22, 7, true, A::kSideSelected, false);
        q.field();
        EXPECT_EQ(q.aux.getSourceBack(), 22);
        EXPECT_EQ(q.aux.getSourceFront(), 740);
        EXPECT_EQ(q.aux.getCPIDforRemoteAuxDevice(false), 2);
        EXPECT_EQ(q.aux.getCPIDforRemoteAuxDevice(true), 3);
    }
    {
        // A press and release under a JSO end on the JSO source, both faces;
        // the JSO's end gives back the remembered source.
        QueuedAux q;
        q.aux.onRemAuxJsoActivate(30, 3, true);
        q.field();
        EXPECT_EQ(q.aux.getSourceFront(), 30);
        q.aux.onRemAuxJsoActivate(31, 4, true);  // another panel: ignored
        q.aux.onRemAuxButtonPress(40, 7, true, A::kSideSelected, false);
        q.field();
        EXPECT_EQ(q.aux.getSourceFront(), 40);
        EXPECT_TRUE(q.aux.onRemAuxButtonRelease(7, false));
        q.field();
        EXPECT_EQ(q.aux.getSourceFront(), 30);
        EXPECT_EQ(q.aux.getSourceBack(), 30);
        EXPECT_FALSE(q.aux.onRemAuxJsoDeactivate(4));
        EXPECT_TRUE(q.aux.onRemAuxJsoDeactivate(3));
        q.field();
        EXPECT_EQ(q.aux.getSourceFront(), 40);
        EXPECT_EQ(q.aux.getSourceBack(), 40);
    }
    {
        // With the router lock, a panel (12) and a remote aux panel (2) are
        // kept off; router control (3) is not.
        QueuedAux q;
        q.aux.setRemAuxDeviceLock(0x0A000001u);
        q.set(A::kFillBus, A::kPIDBusSourceFront, 12, 12);
        q.set(A::kFillBus, A::kPIDBusSourceFront, 13, 2);
        q.field();
        EXPECT_EQ(q.aux.getSourceFront(), 740);
        q.set(A::kFillBus, A::kPIDBusSourceFront, 14, 3);
        q.field();
        EXPECT_EQ(q.aux.getSourceFront(), 14);
    }
    {
        // The second output: the cut bus and the dirty mark in video-key
        // mode, the second video bus without a mark otherwise.
        QueuedAux key(true);
        key.aux.testAndResetDirtyBit();
        key.aux.setRemAuxBusSource(50, false, A::kFaceFront, false);
        EXPECT_TRUE(key.aux.testAndResetDirtyBit());
        key.field();
        EXPECT_EQ(key.aux.getCutSourceFront(), 50);
        QueuedAux video(false);
        video.aux.setRemAuxBusSource(50, false, A::kFaceFront, false);
        EXPECT_FALSE(video.aux.testAndResetDirtyBit());
        video.field();
        EXPECT_EQ(video.aux.getSecondSourceFront(), 50);
    }
    {
        // Held without a lock, the resource manager's assignment is taken;
        // the effects-send override freezes the bus until its restore.
        QueuedAux q;
        q.aux.setBusHeld(true);
        q.aux.setAuxBus(70, 71, 72, 73, true);
        EXPECT_EQ(q.aux.getSourceFront(), 70);
        EXPECT_TRUE(q.aux.isBackSourceSelected());
        q.aux.setAuxBusEfxSendOverride(0);
        EXPECT_FALSE(q.aux.isBackSourceSelected());
        EXPECT_EQ(q.set(A::kFillBus, A::kPIDBusSourceFront, 80), kCPLSetSuccess);
        q.field();
        q.aux.setAuxBus(81, 81, 81, 81, false);
        EXPECT_EQ(q.aux.getSourceFront(), 70);
        q.aux.restoreAuxBusToBeforeEfxSndOverride();
        EXPECT_TRUE(q.aux.isBackSourceSelected());
        EXPECT_EQ(q.aux.getSourceFront(), 70);
    }
}

}  // namespace fr_feature_aux_vvk_bus_test
