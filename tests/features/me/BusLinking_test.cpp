// Bus linking: a suite's configuration with its bus-linking features and
// the helper. The link rules and their error table, the tables' events and
// their place in the suite preference file, E-MEM steps that move a master
// and must relink, slave-list walks that a planted loop cannot run away
// with, and the helper's task passing a recall down a chain of every bus.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelIF.h"
#include "features/me/BusLinkingConfiguration.h"
#include "features/me/FrFeatureBusLinking.h"
#include "features/me/LinkableBus.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace bus_linking_test {

namespace {

using Config = CBusLinkingConfiguration;

// A bus that follows as the owners do: the linked source, then its own
// slaves with what it took.
class FakeBus : public CLinkableBus {
public:
    FakeBus(CBusLinkingIF* linking, unsigned short id, SuiteIDType suite = kSuite1)
        : CLinkableBus(linking), mSuite(suite) {
        setBusIds(id, id);
    }
    void followFront(unsigned short master, CLinkWalk& walk, int depth) override {
        follow(master, true, walk, depth);
    }
    void followBack(unsigned short master, CLinkWalk& walk, int depth) override {
        follow(master, false, walk, depth);
    }
    SuiteIDType getSuiteId() const override { return mSuite; }
    unsigned short getSourceFront() const override { return front.load(); }
    unsigned short getSourceBack() const override { return back.load(); }

    std::atomic<unsigned short> front{740};
    std::atomic<unsigned short> back{740};

private:
    void follow(unsigned short master, bool isFront, CLinkWalk& walk, int depth) {
        const unsigned short linked = getLinkedSourceId(master);
        const bool emem =
            isFront ? isEMemSetSourceFrontSelection() : isEMemSetSourceBackSelection();
        if (isLinkEnabled() && linked != 0 && !emem) {
            (isFront ? front : back) = linked;
            forEachSlave(walk, depth, [&](CLinkableBus& s) {
                if (isFront)
                    s.followFront(linked, walk, depth + 1);
                else
                    s.followBack(linked, walk, depth + 1);
            });
        }
        if (isFront)
            setEMemSourceFrontSelection(false);
        else
            setEMemSourceBackSelection(false);
    }
    SuiteIDType mSuite;
};

CpiEventData event(unsigned short eid, const std::vector<unsigned char>& data) {
    CpiEventData e;
    e.setEid(eid);
    if (!data.empty())
        e.setExtraData(data.data(), static_cast<unsigned long>(data.size()));
    return e;
}

class BusLinking : public testing::Test {
protected:
    void SetUp() override {
        mConfig = std::make_unique<Config>(
            CDeviceID(static_cast<eBusLinkingLevel>(0), static_cast<eEMemLevel>(0)), kSuite1,
            nullptr, helper());
        mConfig->setFeatureBusLinking();
    }
    void TearDown() override {
        for (auto& b : mBuses)
            helper().nullifyLinkableBus(b.get());
        mConfig.reset();
    }
    static CBusLinkingHelper& helper() { return CBusLinkingHelper::instance(); }
    FakeBus& bus(unsigned short id) {
        mBuses.push_back(std::make_unique<FakeBus>(&helper(), id));
        helper().setLinkableBus(id, mBuses.back().get());
        return *mBuses.back();
    }
    CFrFeatureBusLinking& feature(unsigned short id) { return *mConfig->getFeature(id); }
    // A MasterBus set as a panel makes it: the answer is always success.
    void setMaster(unsigned short id, unsigned short master) {
        CPISetData set(static_cast<PIDType>(kPIDMasterBus), feature(id).getDevice().getID(),
                       kCpl2Absolute, false);
        set.setVal(master);
        EXPECT_EQ(feature(id).setAbs(set), kCPLSetSuccess);
    }

    std::unique_ptr<Config> mConfig;
    std::vector<std::unique_ptr<FakeBus>> mBuses;
};

}  // namespace

TEST_F(BusLinking, BusIdsAndNames) {
    EXPECT_EQ(CBusLinkingHelper::getKeyerBusId(static_cast<eLogicalMEId>(3), 2), 134);
    EXPECT_EQ(CBusLinkingHelper::getKeyerBusId(static_cast<eLogicalMEId>(10), 5), 161);
    EXPECT_EQ(CBusLinkingHelper::getKeyerBusId(static_cast<eLogicalMEId>(11), 0), 1000);
    EXPECT_EQ(
        CBusLinkingHelper::getBkgdBusId(static_cast<eLogicalMEId>(4), static_cast<BkgdIDType>(5)),
        155);
    EXPECT_EQ(CBusLinkingHelper::getAuxBusId(95), 95);
    EXPECT_EQ(CBusLinkingHelper::getAuxBusId(96), 1000);
    EXPECT_EQ(CBusLinkingHelper::translateOldBus(50, 1, 4), 100);
    EXPECT_EQ(CBusLinkingHelper::translateOldBus(50, 1, 5), 50);
    EXPECT_EQ(CBusLinkingHelper::translateOldBus(50, 2, 4), 50);
    EXPECT_EQ(CBusLinkingHelper::translateOldBus(97, 1, 4), 157);
    EXPECT_EQ(CBusLinkingHelper::translateOldBus(120, 1, 3), 120);
    const std::pair<unsigned short, const char*> names[] = {
        {0, "AuxVVKBus1"}, {96, "ME1Key1"},       {107, "ME1UT2"},  {132, "PGMKey1"},
        {155, "ME4UT2"},   {161, "EDPMChannel6"}, {1000, "Unknown"}};
    for (const auto& [id, name] : names)
        EXPECT_EQ(CBusLinkingHelper::getLogicalBusName(id), name) << id;
    EXPECT_EQ(CBusLinkingHelper::getStr(102), "ME1 A");
    EXPECT_EQ(CBusLinkingHelper::getStr(7), "AUX7");
    EXPECT_EQ(CBusLinkingHelper::getStr(1000), "No Bus");
    EXPECT_EQ(CBusLinkingHelper::getStr(500), "??");
}

TEST_F(BusLinking, LinkRulesReportTheirErrors) {
    FakeBus& b2 = bus(2);
    FakeBus& b3 = bus(3);
    bus(4);
    setMaster(2, 3);
    EXPECT_EQ(feature(2).getMaster(), 3);
    EXPECT_TRUE(b2.isLinked());
    EXPECT_EQ(b3.getSlaves().size(), 1u);
    EXPECT_EQ(mConfig->getBusLinkingError(), 0);

    struct Case {
        unsigned short id, master;
        short error;
    };
    const Case cases[] = {
        {3, 2, 3},  // the loop back to its own master
        {2, 4, 1},  // already follows a master, even another one
        {2, 3, 1},  // or the same one
        {4, 4, 2},  // its own master
    };
    for (const Case& c : cases) {
        mConfig->setBusLinkingError(0);
        setMaster(c.id, c.master);
        EXPECT_EQ(mConfig->getBusLinkingError(), c.error) << c.id << "->" << c.master;
    }
    EXPECT_EQ(feature(3).getMaster(), 1000);
    EXPECT_FALSE(b3.isLinked());
    EXPECT_EQ(feature(2).getMaster(), 3);

    // Out of range masters change nothing and report nothing.
    mConfig->setBusLinkingError(0);
    setMaster(4, 500);
    setMaster(4, 162);
    EXPECT_EQ(feature(4).getMaster(), 1000);
    EXPECT_EQ(mConfig->getBusLinkingError(), 0);

    // A loop through a longer chain: 4 follows 2 follows 3.
    setMaster(4, 2);
    setMaster(3, 4);
    EXPECT_EQ(mConfig->getBusLinkingError(), 3);
}

TEST_F(BusLinking, StatusBitsFollowTheLinks) {
    bus(96);
    FakeBus& b98 = bus(98);
    bus(99);
    setMaster(98, 96);
    setMaster(99, 96);
    EXPECT_EQ(feature(96).getStatus(), CFrFeatureBusLinking::kStatusMaster);
    EXPECT_EQ(feature(98).getStatus(), CFrFeatureBusLinking::kStatusSlave);
    setMaster(98, 1000);
    EXPECT_EQ(feature(96).getStatus(), CFrFeatureBusLinking::kStatusMaster) << "99 still follows";
    EXPECT_EQ(feature(98).getStatus(), 0);
    EXPECT_FALSE(feature(98).isEnabled());
    EXPECT_FALSE(b98.isLinkEnabled());
    setMaster(99, 1000);
    EXPECT_EQ(feature(96).getStatus(), 0);
    // Unlinking a bus with no master leaves every list alone.
    setMaster(99, 1000);
    EXPECT_FALSE(feature(99).isEnabled());
}

TEST_F(BusLinking, SlavesFollowThroughTheirTables) {
    FakeBus& a = bus(102);
    FakeBus& aux = bus(0);
    FakeBus& chained = bus(1);
    setMaster(0, 102);
    setMaster(1, 0);
    // Table 0 is straight through; table 5 keeps the source for 12.
    a.front = 20;
    a.changeSourceForLinkedBuses();
    EXPECT_EQ(aux.front, 20);
    EXPECT_EQ(chained.front, 20);
    mConfig->getFeature(0)->setSubstitutionTable(5);
    ASSERT_TRUE(mConfig->setDefinedLink(5, 12, 0));
    ASSERT_TRUE(mConfig->setDefinedLink(5, 13, 99));
    a.front = 12;
    a.changeSourceForLinkedBuses();
    EXPECT_EQ(aux.front, 20);
    EXPECT_EQ(chained.front, 20) << "nothing passes a slave that kept its source";
    a.front = 13;
    a.changeSourceForLinkedBuses();
    EXPECT_EQ(aux.front, 99);
    EXPECT_EQ(chained.front, 99) << "the chain takes what its master ended up with";
    // Table 16 is accepted and stops following; 17 is ignored.
    mConfig->getFeature(0)->setSubstitutionTable(16);
    mConfig->getFeature(0)->setSubstitutionTable(17);
    EXPECT_EQ(mConfig->getSubstitutionTable(0), 16);
    a.front = 30;
    a.changeSourceForLinkedBuses();
    EXPECT_EQ(aux.front, 99);
}

TEST_F(BusLinking, EventsChangeTablesAndNames) {
    EXPECT_EQ(mConfig->getDefinedLink(7, 300), 300);
    EXPECT_EQ(mConfig->getTableName(3), "---");
    struct Case {
        std::vector<unsigned char> data;
        unsigned short table, source, link;  // what it should read after
    };
    const Case cases[] = {
        {{5, 12, 0, 0, 0}, 5, 12, 0},                // table 5, source 12 keeps
        {{5, 0x2c, 0x01, 0x2d, 0x01}, 5, 300, 301},  // little-endian words
        {{0, 12, 0, 0, 0}, 0, 12, 12},               // table 0 never changes
        {{6, 12, 0, 0}, 6, 12, 12},                  // four bytes: ignored
        {{6, 12, 0, 0, 0, 0}, 6, 12, 12},            // six bytes: ignored
        {{16, 12, 0, 0, 0}, 6, 12, 12},              // no table 16
        {{6, 0x2a, 0x03, 0, 0}, 6, 809, 809},        // source 810
        {{6, 12, 0, 0x2a, 0x03}, 6, 12, 12},         // link 810
    };
    for (const Case& c : cases) {
        CpiEventData e = event(Config::kEIDChangeLink, c.data);
        mConfig->enjoyEvent(e);
        EXPECT_EQ(mConfig->getDefinedLink(c.table, c.source), c.link) << c.data.size();
    }
    // A name of 30 characters without a terminator keeps its first 20.
    std::vector<unsigned char> name = {4};
    for (char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"))
        name.push_back(static_cast<unsigned char>(ch));
    CpiEventData e = event(Config::kEIDTableName, name);
    mConfig->enjoyEvent(e);
    EXPECT_EQ(mConfig->getTableName(4), "ABCDEFGHIJKLMNOPQRST");
    // One ended by a terminator stops there; a table outside 0-15 or no
    // data is ignored.
    CpiEventData ended = event(Config::kEIDTableName, {0, 'P', 'G', 'M', 0, 'X'});
    mConfig->enjoyEvent(ended);
    EXPECT_EQ(mConfig->getTableName(0), "PGM");
    CpiEventData outside = event(Config::kEIDTableName, {0xff, 'A'});
    mConfig->enjoyEvent(outside);
    CpiEventData empty = event(Config::kEIDTableName, {});
    mConfig->enjoyEvent(empty);
    EXPECT_EQ(mConfig->getTableName(15), "---");
}

TEST_F(BusLinking, TablesComeBackFromThePreferenceFile) {
    ASSERT_TRUE(mConfig->setDefinedLink(1, 1, 5));
    ASSERT_TRUE(mConfig->setDefinedLink(15, 809, 0));
    mConfig->setTableName(15, "Last");
    mConfig->setTableName(0, "Straight");

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("SuiteProfileSettings", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    mConfig->saveToSuitePreferenceFile(root);
    const std::string text = doc.toString();
    EXPECT_NE(text.find("BusLinkSubstitutionTable"), std::string::npos);
    EXPECT_EQ(text.find("Straight"), std::string::npos) << "table 0 is not saved";

    TearDown();
    SetUp();
    EXPECT_EQ(mConfig->getDefinedLink(1, 1), 1);
    mConfig->loadFromSuitePreferenceFile(root);
    EXPECT_EQ(mConfig->getDefinedLink(1, 1), 5);
    EXPECT_EQ(mConfig->getDefinedLink(15, 809), 0);
    EXPECT_EQ(mConfig->getDefinedLink(15, 808), 808);
    EXPECT_EQ(mConfig->getTableName(15), "Last");
    EXPECT_EQ(mConfig->getTableName(0), "---");
}

TEST_F(BusLinking, AMissingSectionOrTextChangesNothing) {
    ASSERT_TRUE(mConfig->setDefinedLink(3, 2, 7));
    mConfig->setTableName(3, "Kept");
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(
        doc.parseDocument("<S><List Name=\"BusLinkSubstitutionTable\" Count=\"15\">"
                          "<Item ID=\"3\"><substitutionTable>3</substitutionTable></Item>"
                          "<Item ID=\"4\"><definedLinks>9 8 7 </definedLinks></Item>"
                          "<Item ID=\"5\"><definedLinks>9 8 7</definedLinks></Item>"
                          "</List></S>",
                          messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    mConfig->loadFromSuitePreferenceFile(root);
    EXPECT_EQ(mConfig->getDefinedLink(3, 2), 7) << "no definedLinks: the table stays";
    EXPECT_EQ(mConfig->getTableName(3), "Kept") << "no name: the name stays";
    EXPECT_EQ(mConfig->getDefinedLink(4, 3), 7);
    EXPECT_EQ(mConfig->getDefinedLink(4, 4), 4);
    EXPECT_EQ(mConfig->getDefinedLink(5, 2), 8);
    EXPECT_EQ(mConfig->getDefinedLink(5, 3), 3) << "a last number needs white space after it";

    // A document without the section at all.
    CXmlDoc bare;
    ASSERT_TRUE(bare.parseDocument("<S/>", messages));
    XMLNode bareRoot(bare);
    ASSERT_TRUE(bare.getRootNode(bareRoot));
    mConfig->loadFromSuitePreferenceFile(bareRoot);
    EXPECT_EQ(mConfig->getDefinedLink(3, 2), 7);
    EXPECT_EQ(mConfig->getDefinedLink(4, 3), 7);
}

TEST_F(BusLinking, EMemStepsThatMoveTheMasterRelink) {
    // The undo buffer holds "no master": undoing the link must take 97 out
    // of 96's list, or a later link could close a real loop.
    FakeBus& b96 = bus(96);
    FakeBus& b97 = bus(97);
    setMaster(97, 96);
    ASSERT_TRUE(b97.isLinked());
    feature(97).undoCWB();
    EXPECT_EQ(feature(97).getMaster(), 1000);
    EXPECT_FALSE(b97.isLinked());
    EXPECT_TRUE(b96.getSlaves().empty());
    EXPECT_EQ(feature(96).getStatus(), 0);

    // Now 96 may follow 97; undoing 97 again would link it back to 96 and
    // close the loop: it is refused like a panel's link.
    setMaster(96, 97);
    ASSERT_TRUE(b96.isLinked());
    mConfig->setBusLinkingError(0);
    feature(97).undoCWB();
    EXPECT_EQ(mConfig->getBusLinkingError(), 3);
    EXPECT_EQ(feature(97).getMaster(), 1000);
    EXPECT_TRUE(b97.getSlaves().size() == 1 && b96.getSlaves().empty());
    EXPECT_FALSE(b96.isBusLinkingRecursive(&b96));
    EXPECT_FALSE(b97.isBusLinkingRecursive(&b97));
}

TEST_F(BusLinking, APlantedLoopEndsEveryWalk) {
    // Lists changed behind the features' back: every walk still ends.
    FakeBus& a = bus(10);
    FakeBus& b = bus(11);
    FakeBus& c = bus(12);
    setMaster(11, 10);
    setMaster(12, 11);
    a.setLinked(false);
    c.addSlaveBus(&a);
    EXPECT_TRUE(a.isBusLinkingRecursive(&a));
    EXPECT_TRUE(a.isBusLinkingRecursive(&c));
    a.front = 33;
    testing::internal::CaptureStdout();
    a.changeSourceForLinkedBuses();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Bus link loop"), std::string::npos) << out;
    EXPECT_EQ(b.front, 33);
    EXPECT_EQ(c.front, 33);
    c.removeSlaveBus(&a);
}

TEST_F(BusLinking, TheHelperTaskCarriesARecallDownEveryBus) {
    // A chain through every bus id, 0 follows nothing, i follows i - 1.
    std::vector<FakeBus*> chain;
    for (unsigned short id = 0; id < CBusLinkingHelper::kNumBusIds; ++id) {
        chain.push_back(&bus(id));
        if (id > 0)
            setMaster(id, static_cast<unsigned short>(id - 1));
    }
    ASSERT_EQ(mConfig->getBusLinkingError(), 0);
    ASSERT_TRUE(helper().startTask());
    chain[0]->front = 55;
    chain[0]->back = 66;
    // Recalled twice in one field: told twice, in order.
    const unsigned long before = helper().getPropagationCount();
    helper().addBusLinkingMasterBus(chain[0]);
    helper().addBusLinkingMasterBus(chain[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (helper().getPropagationCount() < before + 2 &&
           std::chrono::steady_clock::now() < deadline) {
        helper().signal();
        std::this_thread::yield();
    }
    helper().stopTask();
    EXPECT_EQ(helper().getPropagationCount(), before + 2);
    EXPECT_EQ(helper().getQueuedCount(), 0u);
    for (FakeBus* b : chain) {
        EXPECT_EQ(b->front, 55) << b->getLogicalBusId();
        EXPECT_EQ(b->back, 66) << b->getLogicalBusId();
    }
}

TEST_F(BusLinking, TheFieldWakesTheTaskOnlyForAQueuedMaster) {
    // An empty queue gives the task no pass; a master queued after a field's
    // look is taken at the next field's, and one that goes while queued
    // leaves nothing to wake for.
    FakeBus& master = bus(50);
    FakeBus& slave = bus(51);
    setMaster(51, 50);
    ASSERT_TRUE(helper().startTask());
    EXPECT_FALSE(helper().signal());
    master.front = 71;
    helper().addBusLinkingMasterBus(&master);
    const unsigned long before = helper().getPropagationCount();
    EXPECT_TRUE(helper().signal());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (helper().getPropagationCount() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(helper().getPropagationCount(), before + 1);
    EXPECT_EQ(slave.front, 71);
    EXPECT_FALSE(helper().signal());

    auto gone = std::make_unique<FakeBus>(&helper(), 52);
    helper().setLinkableBus(52, gone.get());
    helper().addBusLinkingMasterBus(gone.get());
    helper().nullifyLinkableBus(gone.get());
    gone.reset();
    EXPECT_FALSE(helper().signal());
    helper().stopTask();
    EXPECT_FALSE(helper().isTaskRunning());
}

TEST_F(BusLinking, PanelLinksWhileTheHelperWalks) {
    // Panel threads link and unlink while the helper propagates and a
    // master changes: the lists never tear (the sanitizer build is quiet).
    FakeBus& master = bus(20);
    std::vector<FakeBus*> slaves;
    for (unsigned short id = 21; id < 30; ++id)
        slaves.push_back(&bus(id));
    std::atomic<bool> done{false};
    std::thread panel([&] {
        for (int i = 0; i < 300; ++i)
            for (unsigned short id = 21; id < 30; ++id)
                setMaster(id, i % 2 ? 1000 : 20);
        done = true;
    });
    std::thread field([&] {
        while (!done) {
            master.front = static_cast<unsigned short>(100 + master.front % 50);
            helper().addBusLinkingMasterBus(&master);
            helper().propagateQueued();
        }
    });
    panel.join();
    field.join();
    master.front = 7;
    helper().addBusLinkingMasterBus(&master);
    helper().propagateQueued();
    for (FakeBus* s : slaves)
        EXPECT_EQ(s->isLinked(), feature(s->getLogicalBusId()).getMaster() == 20);
}

TEST_F(BusLinking, AMasterThatGoesAfterItWasTakenIsNotPropagated) {
    // The bus goes (its M/E torn down) between the helper taking the queue
    // and walking it: the walk skips it rather than touch freed memory.
    auto master = std::make_unique<FakeBus>(&helper(), 40);
    helper().setLinkableBus(40, master.get());
    FakeBus& slave = bus(41);
    setMaster(41, 40);
    ASSERT_TRUE(slave.isLinked());
    master->front = 60;
    helper().addBusLinkingMasterBus(master.get());
    helper().setPropagationLocks(
        [&] {
            helper().nullifyLinkableBus(master.get());
            master.reset();
        },
        [] {});
    const unsigned long before = helper().getPropagationCount();
    EXPECT_EQ(helper().propagateQueued(), 0);
    helper().setPropagationLocks(nullptr, nullptr);
    EXPECT_EQ(master, nullptr);
    EXPECT_EQ(helper().getPropagationCount(), before);
    EXPECT_EQ(slave.front, 740);
    EXPECT_FALSE(slave.isLinked());
}

// The configuration is the suite's bus-link sublevel: a register keeps
// every bus's link, a recall brings it back through unlink and link, and a
// clear of every other mode than 1 goes back to the user default.
TEST_F(BusLinking, ARegisterKeepsTheSuitesLinks) {
    CEMemSublevel* sublevel = mConfig->getEMemObject();
    ASSERT_NE(sublevel, nullptr);
    EXPECT_EQ(static_cast<int>(sublevel->getType()), 14);
    EXPECT_EQ(sublevel->getID(), 0);
    std::string name;
    sublevel->getName(name);
    EXPECT_EQ(name, "BusLnk");

    FakeBus& b96 = bus(96);
    FakeBus& b97 = bus(97);
    bus(98);
    setMaster(97, 96);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(sublevel->addPage(cell), 0);
    CKfLearnSubOp learn(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    learn.setLearnHeaderDataOn(true);
    mConfig->learnRegister(learn);
    setMaster(97, 1000);
    setMaster(98, 96);
    ASSERT_FALSE(b97.isLinked());
    mConfig->recallRegister(cell);
    EXPECT_EQ(feature(97).getMaster(), 96);
    EXPECT_TRUE(b97.isLinked());
    EXPECT_EQ(feature(98).getMaster(), 1000) << "the register had 98 unlinked";
    ASSERT_EQ(b96.getSlaves().size(), 1u);
    EXPECT_EQ(b96.getSlaves()[0], &b97);

    // Mode 1 keeps the links; any other takes the user default (no link).
    mConfig->clearWorkBuffer(kUserDefaultsToCurrentWB);
    EXPECT_EQ(feature(97).getMaster(), 96);
    mConfig->clearWorkBuffer(kClearWBME);
    EXPECT_EQ(feature(97).getMaster(), 96) << "the user default is now the link";
    mConfig->clearWorkBuffer(kUserDefaultsToFactoryDefaults);
    mConfig->clearWorkBuffer(kClearWBME);
    EXPECT_EQ(feature(97).getMaster(), 1000);
    EXPECT_FALSE(b97.isLinked());
    EXPECT_TRUE(b96.getSlaves().empty());
}

// A register file carries one item per bus id; a file of the first frame
// model's older numbering (system type 1, version 4) has its bus ids
// translated: its item 50 is bus 100 ("ME1 C").
TEST_F(BusLinking, ARegisterFileKeepsTheLinksAndTranslatesOldBusIds) {
    const CKfCellID cell(6, 0);
    ASSERT_EQ(mConfig->getEMemObject()->addPage(cell), 0);
    bus(96);
    bus(97);
    setMaster(97, 96);
    std::ostringstream messages;
    CXmlDoc out;
    ASSERT_TRUE(out.createDocument("Root", messages));
    XMLNode root(out);
    out.getRootNode(root);
    out.getRegisterParamInfo().setUseCWB(true);
    mConfig->saveToEMemFile(root);
    const std::string text = out.toString();
    EXPECT_NE(text.find("BusLinkingBus"), std::string::npos) << text;
    EXPECT_NE(text.find("Count=\"162\""), std::string::npos) << text;

    // Bus 50 of the old numbering follows 46 (old ME1 Key1, now 96).
    const std::string old =
        "<Root><List Name=\"BusLinkingBus\" Count=\"162\"><Item ID=\"50\">"
        "<RegHdr name=\"MasterBus\" datatype=\"UInt16\">46</RegHdr></Item></List></Root>";
    CXmlDoc in;
    ASSERT_TRUE(in.parseDocument(old, messages)) << messages.str();
    in.setFileNamespace(std::string(CFileNamespace::mpNamespacePrefix) + "VANTREL:nv:V4.0.0");
    in.getRegisterParamInfo().setRegisterNumber(cell);
    XMLNode inRoot(in);
    in.getRootNode(inRoot);
    mConfig->loadFromEMemFile(inRoot);
    EXPECT_EQ(feature(100).getStoredMaster(cell), 96);
    EXPECT_EQ(feature(50).getStoredMaster(cell), 1000) << "item 50 is no longer bus 50";
}

}  // namespace bus_linking_test
