// Copy/swap of a level's timeline by frame message (actions 30 and 31), and
// the order in which the copy/swap path and the commands take their locks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "KfLevelRig.h"
#include "LevelRig.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/EMemLevelSections.h"
#include "emem/SublevelEnables.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"

namespace e_mem_level_copy_swap_msg_test {

using namespace kf_level_rig;

namespace {

class Files : public CEMemLevelFilesIF {
public:
    CEMemFeatureSubLevelOps* getSublevelSection(CEMemSublevel& s) override {
        return dynamic_cast<CEMemSublevelKfs*>(&s);
    }
    bool hasNamingPortal() override { return false; }
    bool anySublevelHasATimeline(const CEMemRegisterID&) override { return false; }
    void learnDefaultRegNameComment(CKfLearnSubOp&) override {}
    void clearNameInfo(const CEMemRegisterID&, const CEMemRegisterID&) override {}
};

struct Doc : CRigDoc {
    explicit Doc(uint16_t reg, const std::string& text = "") : CRigDoc(reg, text, "CopySwap") {}
};

// A master that may keep per-register sublevel enables.
class PerRegMaster : public FakeLevelMaster {
public:
    CEnableSublevelParamBool* getSublevelEnableParam(eEMemSublevelType type,
                                                     unsigned short id) override {
        if (!mPerRegister)
            return nullptr;
        auto& p = mParams[{static_cast<int>(type), id}];
        if (!p)
            p.reset(new CEnableSublevelParamBool(mOwner, type, id, 5028, true));
        return p.get();
    }
    bool mPerRegister = false;
    CEMemEnables mOwner{nullptr, "Sublevel Enables"};
    std::map<std::pair<int, unsigned short>, std::unique_ptr<CEnableSublevelParamBool> > mParams;
};

// A level of suite 0 with two keyframed aux sublevels.
struct Rig {
    explicit Rig(unsigned long base)
        : level(master, L(3), CEMemLevel::levelDeviceID(L(3)), kSuite, &objects),
          fa(kSublevelAux, 1, base + 1),
          fb(kSublevelAux, 2, base + 2),
          a(fa, base + 1, objects, agent),
          b(fb, base + 2, objects, agent) {
        a.join(level);
        b.join(level);
        level.setFilesIF(&files);
        level.getParams().mEMemDiskLoad = 0;
    }
    PerRegMaster master;
    ObjMap objects;
    CEMemEnableLevel level;
    Agent agent;
    Files files;
    Feature fa, fb;
    Sublevel a, b;
};

CFrameMsg copySwapMsg(short action, XMLNode* node, CopySwapInfo* info) {
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setXmlNode(node);
    msg.setCopySwapInfo(info);
    return msg;
}

struct CopySwapMsgTest : ::testing::Test {
    void SetUp() override { gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile); }
    Rig src{0x1b00};
    Rig dst{0x1b00};
};

// Action 30 saves the timeline (only what is delegated when the request is
// the copy's source), action 31 loads it on the other level and marks the
// register changed; both answer with the level.
TEST_F(CopySwapMsgTest, SaveAndLoadMessagesCarryTheTimeline) {
    src.a.add(5, 0.0f, 1.0f);
    src.a.add(5, 1.0f, 2.0f);
    src.b.add(5, 0.0f, 3.0f);
    src.a.getCopyDelegateParam() = CBoolean(true);

    Doc out(5);
    CopySwapInfo source(kCopySwapSource);
    CFrameMsg save = copySwapMsg(CEMemLevel::kActionCopySwapSave, &out.root, &source);
    EXPECT_EQ(src.level.processMsg(save), kIOCSuccess);
    EXPECT_EQ(save.getVoidPtr(), static_cast<CCopySwapSaveLoadIF*>(&src.level));
    const std::string delegated = out.doc.toString();
    EXPECT_NE(delegated.find("<IsSource>true</IsSource>"), std::string::npos) << delegated;
    EXPECT_NE(delegated.find("ID=\"1b01\""), std::string::npos) << delegated;
    EXPECT_EQ(delegated.find("ID=\"1b02\""), std::string::npos) << delegated;

    Doc all(5);
    CopySwapInfo target(kCopySwapDestination);
    CFrameMsg saveAll = copySwapMsg(CEMemLevel::kActionCopySwapSave, &all.root, &target);
    EXPECT_EQ(src.level.processMsg(saveAll), kIOCSuccess);
    const std::string text = all.doc.toString();
    EXPECT_NE(text.find("ID=\"1b02\""), std::string::npos) << text;

    Doc in(5, text);
    CFrameMsg load = copySwapMsg(CEMemLevel::kActionCopySwapLoad, &in.root, nullptr);
    EXPECT_EQ(dst.level.processMsg(load), kIOCSuccess);
    EXPECT_EQ(load.getVoidPtr(), static_cast<CCopySwapSaveLoadIF*>(&dst.level));
    EXPECT_EQ(dst.a.times(5), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(dst.b.times(5), (std::vector<float>{0.0f}));
    EXPECT_EQ(dst.master.dirtyRegisters(), std::vector<uint32_t>{5});
}

// With per-register sublevel enables, the copy carries the enable the
// register holds, into the same register of the target.
TEST_F(CopySwapMsgTest, PerRegisterSublevelEnablesTravelWithTheRegister) {
    for (Rig* r : {&src, &dst})
        r->master.mPerRegister = true;
    src.a.add(5, 0.0f, 1.0f);
    src.b.add(5, 0.0f, 3.0f);
    (*src.master.getSublevelEnableParam(kSublevelAux, 2))[R(5)] = false;
    Doc out(5);
    CFrameMsg save = copySwapMsg(CEMemLevel::kActionCopySwapSave, &out.root, nullptr);
    ASSERT_EQ(src.level.processMsg(save), kIOCSuccess);
    Doc in(5, out.doc.toString());
    CFrameMsg load = copySwapMsg(CEMemLevel::kActionCopySwapLoad, &in.root, nullptr);
    ASSERT_EQ(dst.level.processMsg(load), kIOCSuccess);
    CEnableSublevelParamBool& two = *dst.master.getSublevelEnableParam(kSublevelAux, 2);
    EXPECT_FALSE(static_cast<bool>(two[R(5)]));
    EXPECT_TRUE(static_cast<bool>(two));
    EXPECT_TRUE(static_cast<bool>((*dst.master.getSublevelEnableParam(kSublevelAux, 1))[R(5)]));
}

TEST_F(CopySwapMsgTest, OtherActionsAndMessagesWithoutANodeAreNotTaken) {
    Doc out(5);
    for (short action : {29, 32}) {
        CFrameMsg msg = copySwapMsg(action, &out.root, nullptr);
        EXPECT_EQ(src.level.processMsg(msg), kIOCFail) << action;
    }
    for (short action : {CEMemLevel::kActionCopySwapSave, CEMemLevel::kActionCopySwapLoad}) {
        CFrameMsg msg = copySwapMsg(action, nullptr, nullptr);
        EXPECT_EQ(src.level.processMsg(msg), kIOCFail) << action;
    }
    EXPECT_TRUE(src.master.dirtyRegisters().empty());
}

// Fails (and stops) when the work does not end: a deadlock shows as a bound
// passed, not as a hung test.
void mustEnd(std::future<void>& f, const char* what) {
    if (f.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << what << " does not end";
        std::abort();
    }
}

// A panel command takes "EMEMCmdMutex" and then the sublevels mutex; a
// define change takes it and then the definition list. The copy/swap save
// of the timeline and the definable sublevels, from another thread, takes
// them in the same order, so neither waits on the other for ever.
TEST_F(CopySwapMsgTest, CopySwapSaveAndCommandsFromTwoThreadsDoNotDeadlock) {
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::createDefEMemStateMachine(kSuite);
    ASSERT_NE(machine, nullptr);
    CEMemEnableLevel level(src.master, L(7), CEMemLevel::levelDeviceID(L(7)), kSuite, nullptr);
    ASSERT_EQ(machine->getLevelStatusObj(L(7)), level.getDefEMemLevelStatus());
    level.setFilesIF(&src.files);
    level.getParams().mEMemDiskLoad = 0;
    Feature fc(kSublevelAux, 3, 0x1c03);
    Sublevel c(fc, 0x1c03, src.objects, src.agent);
    c.join(level);
    c.add(5, 0.0f, 1.0f);
    machine->sublevelDefinable(kSublevelAux, 3);
    constexpr int kRounds = 200;

    auto saves = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            Doc out(5);
            CFrameMsg msg = copySwapMsg(CEMemLevel::kActionCopySwapSave, &out.root, nullptr);
            level.processMsg(msg);
        }
    });
    auto commands = std::async(std::launch::async, [&] {
        for (int i = 0; i < kRounds; ++i) {
            // A panel learn: command mutex, field gate, sublevels.
            CpiEventData event(64, 0x01020304ul);
            const unsigned char data[] = {5, 0};
            event.setExtraData(data, sizeof data);
            level.enjoyEvent(event);
            // A define change as the master makes it.
            CSyncLock hold(src.master.getCmdMutex());
            level.applySublevelDefinitions();
        }
    });
    mustEnd(saves, "the copy/swap saves");
    mustEnd(commands, "the commands");
    c.unregisterFromLevel();
}

}  // namespace

}  // namespace e_mem_level_copy_swap_msg_test
