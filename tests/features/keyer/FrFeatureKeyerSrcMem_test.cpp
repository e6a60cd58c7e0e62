#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "KeyerTestDoc.h"
#include "api/cpi/ParamList.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"

namespace fr_feature_keyer_src_mem_test {

namespace {

using K = CFrFeatureKeyer;

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}

// An acquired keyer in linear key mode, so that its gain is its own.
struct Keyer {
    Keyer() : k(keyerDid(), kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(0)) {
        k.physicalAcquired(static_cast<ePhysicalMEId>(0));
        set(K::kPIDKeyerMode, static_cast<short>(kKeyerModeLinKey));
    }
    template <class V>
    short set(unsigned short pid, V v) {
        CPISetData data(static_cast<PIDType>(pid), keyerDid().getID(), kCpl2Absolute, false);
        data.setFieldAccurate(true);
        data.setVal(v);
        k.setAbs(data);
        return k.getLastSetResult();
    }
    void select(unsigned short source) {
        EXPECT_EQ(set(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, source), kCPLSetSuccess)
            << source;
    }
    void learn() {
        CpiEventData event(K::kEventLearn, keyerDid().getID());
        k.enjoyEvent(event);
    }
    float gain() const { return k.hcKeyerGainVal(); }
    float cbGain() { return k.getColourUnits().videoProc().params().mCbGain.getVal(); }
    bool nvDirty() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        msg.setParamVal1(false);
        EXPECT_EQ(k.processMsg(msg), kIOCSuccess);
        bool dirty = false;
        msg.getParamVal1(dirty);
        return dirty;
    }
    // The list's items as (learned, source) text.
    std::string list() {
        std::string text;
        CParamList* l = k.getSrcMemList();
        for (CListItem* i = l->getFirst(); i; i = l->getNext(i)) {
            auto* item = static_cast<CListItemSrcMemLearned*>(i);
            text += "(" + std::string(item->getLearnedFlag() ? "1" : "0") + "," +
                    std::to_string(item->getSrcId()) + ")";
        }
        return text;
    }
    CFrFeatureKeyer k;
};

std::string saved(CFrFeatureKeyer& k) {
    CKeyerTestDoc doc;
    k.doKeyerSourceMemSave(doc.root);
    return doc.text();
}

}  // namespace

// Learn, bus memory and recall by source, as an operator sees it.
TEST(FrFeatureKeyerSrcMem, ASourceBringsBackWhatWasLearnedForIt) {
    Keyer keyer;
    keyer.set(K::kPIDKeyerGain, 0.5f);
    keyer.select(12);
    keyer.set(K::kPIDKeyerGain, 1.5f);
    keyer.k.getColourUnits().videoProc().params().mCbGain = 1.25f;
    EXPECT_FALSE(keyer.k.isSrcMemoryOn());
    keyer.learn();
    EXPECT_TRUE(keyer.k.isSrcMemoryOn());
    EXPECT_TRUE(keyer.k.hasKeyerStateMemory(12));
    EXPECT_TRUE(keyer.k.isSourceMemoryEnabled(12));
    EXPECT_EQ(keyer.list(), "(1,12)");
    EXPECT_TRUE(keyer.nvDirty());

    // A source without memory: the settings from before the memory.
    keyer.select(20);
    EXPECT_FLOAT_EQ(keyer.gain(), 0.5f);
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.0f);
    EXPECT_FALSE(keyer.k.isSrcMemoryOn());
    // What the operator does meanwhile is the bus memory from then on.
    keyer.set(K::kPIDKeyerGain, 0.75f);
    keyer.select(12);
    EXPECT_FLOAT_EQ(keyer.gain(), 1.5f);
    EXPECT_FLOAT_EQ(keyer.cbGain(), 1.25f);
    keyer.select(30);
    EXPECT_FLOAT_EQ(keyer.gain(), 0.75f);

    // A second source lists in order.
    keyer.select(7);
    keyer.learn();
    EXPECT_EQ(keyer.list(), "(1,7)(1,12)");
}

// A key-store page in use on the cut side is a source of its own: slot
// 809 + the selection, never listed.
TEST(FrFeatureKeyerSrcMem, AKeyStorePageIsASlotOfItsOwn) {
    Keyer keyer;
    keyer.select(12);
    CPISetData page(static_cast<PIDType>(CFrFeatureKeyStore::kPIDLoadCut), keyerDid().getID(),
                    kCpl2Absolute, false);
    page.setVal(static_cast<short>(2));
    keyer.k.hcKeyStore()->setAbs(page);
    ASSERT_EQ(keyer.k.getCurrentCutID(), 811);
    keyer.set(K::kPIDKeyerGain, 1.5f);
    keyer.learn();
    EXPECT_TRUE(keyer.k.hasKeyerStateMemory(811));
    EXPECT_FALSE(keyer.k.hasKeyerStateMemory(12));
    EXPECT_EQ(keyer.list(), "(1,12)") << "the fill side learnt source 12";
    EXPECT_EQ(CFrFeatureKeyer::getSrcMeminUse(2), 5);
    EXPECT_NE(saved(keyer.k).find("ID=\"KeyStateSM811\""), std::string::npos);
}

// A recall of a register that holds a key-store page makes the page's slot
// the current cut, though the key store itself recalls after the bus: the
// memory of that slot is the one a delete takes back to the bus memory.
TEST(FrFeatureKeyerSrcMem, ARecallOfAKeyStorePageMakesItsSlotTheCurrentCut) {
    Keyer keyer;
    keyer.set(K::kPIDKeyerGain, 0.5f);
    keyer.select(12);
    const auto page = [&](short select) {
        CPISetData set(static_cast<PIDType>(CFrFeatureKeyStore::kPIDLoadCut),
                       keyerDid().getID(), kCpl2Absolute, false);
        set.setVal(select);
        keyer.k.hcKeyStore()->setAbs(set);
    };
    page(2);
    keyer.set(K::kPIDKeyerGain, 1.5f);
    keyer.learn();
    ASSERT_TRUE(keyer.k.hasKeyerStateMemory(811));
    const CKfCellID cell(5, 0);
    CEMemSublevel* sublevel = keyer.k.getEMemObject();
    ASSERT_NE(sublevel, nullptr);
    ASSERT_EQ(sublevel->addPage(cell), 0);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    keyer.k.learnRegister(op);

    // Another source with a memory of its own is on when the recall comes.
    page(KeyStoreLive);
    keyer.select(20);
    keyer.set(K::kPIDKeyerGain, 0.25f);
    keyer.learn();
    keyer.k.recallRegister(cell);
    ASSERT_EQ(keyer.k.getCurrentCutID(), 811);
    EXPECT_FLOAT_EQ(keyer.gain(), 1.5f);
    keyer.k.deleteSourceMemoryKeyerState(20);
    EXPECT_FLOAT_EQ(keyer.gain(), 1.5f) << "source 20 is no longer the current cut";
    keyer.k.deleteSourceMemoryKeyerState(811);
    EXPECT_FALSE(keyer.k.hasKeyerStateMemory(811));
    EXPECT_FLOAT_EQ(keyer.gain(), 0.5f) << "the current cut's memory went back to the bus memory";
}

// Deleting the current memory restores the bus memory at once; the list
// item shows unlearned until the next dirty poll marks it, the one after
// removes it.
TEST(FrFeatureKeyerSrcMem, DeletingTheCurrentMemoryAndTheListPurgeOverTwoPolls) {
    Keyer keyer;
    keyer.set(K::kPIDKeyerGain, 0.5f);
    keyer.select(12);
    keyer.set(K::kPIDKeyerGain, 1.5f);
    keyer.learn();
    CpiEventData clear(K::kEventClearWorkBuffer, keyerDid().getID());
    const unsigned char toBusMem = kClearWBSrcMem;
    clear.setExtraData(&toBusMem, 1);
    keyer.k.enjoyEvent(clear);
    EXPECT_FALSE(keyer.k.hasKeyerStateMemory(12));
    EXPECT_FALSE(keyer.k.isSrcMemoryOn());
    EXPECT_FLOAT_EQ(keyer.gain(), 0.5f) << "the bus memory is back at once";
    EXPECT_EQ(keyer.list(), "(0,12)");
    keyer.nvDirty();
    EXPECT_EQ(keyer.list(), "(0,12)");
    keyer.nvDirty();
    EXPECT_EQ(keyer.list(), "");

    // Learned again between the polls, the item stays.
    keyer.learn();
    keyer.k.deleteCurrentSourceMemory();
    keyer.nvDirty();
    keyer.learn();
    keyer.nvDirty();
    EXPECT_EQ(keyer.list(), "(1,12)");

    // An event without its mode byte does nothing.
    CpiEventData bare(K::kEventClearWorkBuffer, keyerDid().getID());
    keyer.k.enjoyEvent(bare);
    EXPECT_TRUE(keyer.k.hasKeyerStateMemory(12));
}

// The file: every slot from 0, super add kept, floats back bit for bit,
// elements only for slots with memory.
TEST(FrFeatureKeyerSrcMem, TheFileKeepsEverySlotAndEveryValue) {
    Keyer keyer;
    keyer.select(12);
    const float seven = 0.1234567f;
    keyer.set(K::kPIDKeyerForceShaping, static_cast<short>(1));
    keyer.set(K::kPIDKeyerSuperAdd, true);
    keyer.set(K::kPIDKeyerGain, seven);
    keyer.learn();
    const std::string text = saved(keyer.k);
    EXPECT_NE(text.find("name=\"SrcMemKeySaved12\""), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"KeyStateSM12\""), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"VidProcRgbSM12\""), std::string::npos) << text;
    EXPECT_NE(text.find("Keyer_SuperAdd"), std::string::npos) << text;
    EXPECT_EQ(text.find("SrcMemKeySaved11"), std::string::npos) << text;
    EXPECT_FALSE(keyer.nvDirty()) << "a save clears the changed mark";

    // A slot 0 record is written and read back as well.
    std::string withZero = text;
    const std::string mark = "<param name=\"SrcMemKeySaved12\"";
    const size_t at = withZero.find(mark);
    ASSERT_NE(at, std::string::npos);
    withZero.insert(at,
                    "<param name=\"SrcMemKeySaved0\" datatype=\"adtParam\">true</param>"
                    "<KeyerState ID=\"KeyStateSM0\" nType=\"obj\"><param name=\"Keyer_Mode\" "
                    "datatype=\"adtParam\">2</param></KeyerState>");
    CKeyerTestDoc file(withZero);
    Keyer other;
    other.select(20);
    other.k.doKeyerSourceMemLoad(file.root);
    EXPECT_TRUE(other.k.hasKeyerStateMemory(0));
    EXPECT_EQ(other.list(), "(1,12)") << "slot 0 is never listed";
    EXPECT_TRUE(other.nvDirty());
    other.select(12);
    EXPECT_EQ(other.gain(), seven) << "bit for bit";
    EXPECT_TRUE(other.k.hcKeyerSuperAddOn());
    EXPECT_NE(saved(other.k).find("name=\"SrcMemKeySaved0\""), std::string::npos);
}

// A document without the saved marks, or the empty node of a file that did
// not parse, deletes nothing and marks nothing changed.
TEST(FrFeatureKeyerSrcMem, ADocumentWithoutSavedMarksChangesNothing) {
    Keyer keyer;
    keyer.select(12);
    keyer.learn();
    saved(keyer.k);
    ASSERT_FALSE(keyer.nvDirty());
    CKeyerTestDoc bare("<Root><param name=\"Other\" datatype=\"adtParam\">1</param></Root>");
    keyer.k.doKeyerSourceMemLoad(bare.root);
    CXmlDoc empty;
    XMLNode none(empty);
    keyer.k.doKeyerSourceMemLoad(none);
    EXPECT_TRUE(keyer.k.hasKeyerStateMemory(12));
    EXPECT_TRUE(keyer.k.isSourceMemoryEnabled(12));
    EXPECT_EQ(keyer.list(), "(1,12)");
    EXPECT_FALSE(keyer.nvDirty());

    // A real save of another keyer replaces the memory.
    Keyer other;
    other.select(30);
    other.learn();
    CKeyerTestDoc file(saved(other.k));
    keyer.k.doKeyerSourceMemLoad(file.root);
    EXPECT_FALSE(keyer.k.hasKeyerStateMemory(12));
    EXPECT_TRUE(keyer.k.hasKeyerStateMemory(30));
    EXPECT_EQ(keyer.list(), "(1,30)");
}

// Event 63 takes its source word only when the event carries both bytes.
TEST(FrFeatureKeyerSrcMem, TheDelegateEventNeedsTwoBytes) {
    Keyer keyer;
    CpiEventData shortEvent(K::kEventDelegate, keyerDid().getID());
    const unsigned char one = 12;
    shortEvent.setExtraData(&one, 1);
    keyer.k.enjoyEvent(shortEvent);  // refused, read nowhere past the byte
    CpiEventData full(K::kEventDelegate, keyerDid().getID());
    const unsigned char two[2] = {12, 0};
    full.setExtraData(two, 2);
    keyer.k.enjoyEvent(full);  // no agent here: nothing to notify, no crash
    SUCCEED();
}

// The panel's learn and bus changes, the non-volatile poll, a save and a
// load, all at once on their own threads, as the frame runs them.
TEST(FrFeatureKeyerSrcMem, LearnRecallSaveAndLoadFromSeveralThreads) {
    Keyer keyer;
    keyer.select(12);
    keyer.learn();
    const std::string file = saved(keyer.k);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {  // the panel
        for (int i = 0; i < 200; ++i) {
            keyer.select(i % 2 ? 12 : static_cast<unsigned short>(20 + i % 7));
            keyer.set(K::kPIDKeyerGain, 0.5f + static_cast<float>(i % 5) * 0.1f);
            keyer.learn();
        }
        stop = true;
    });
    threads.emplace_back([&] {  // the non-volatile poll
        while (!stop)
            keyer.nvDirty();
    });
    threads.emplace_back([&] {  // file operations
        while (!stop) {
            saved(keyer.k);
            CKeyerTestDoc doc(file);
            keyer.k.doKeyerSourceMemLoad(doc.root);
        }
    });
    threads.emplace_back([&] {  // the field: sources followed after a change
        while (!stop)
            keyer.k.checkSrcMemChanges();
    });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(keyer.k.hasKeyerStateMemory(12));
    EXPECT_NE(keyer.list().find("(1,12)"), std::string::npos) << keyer.list();
}

}  // namespace fr_feature_keyer_src_mem_test
