// The macro manager's answers to the file operations manager's register
// messages.
#include "macros/FrFeatureMacroMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

namespace fr_feature_macro_mgr_test {

namespace {

const CDeviceID kMacroDid(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0));
// A target that is not the macro manager. The gate's answers below hang on surface, capture and
// origin, so one other feature stands for the rest.
const unsigned long kOtherDid = 0x01000101ul;

// The message gets the address of the caller's data, so data has to live as long as the message is
// used. The surface is written into data on each call, which lets one object serve all the set
// cases.
void setMsg(CFrameMsg& m, CPISetData& data, int surface, unsigned long target) {
    data.setSurfaceIdx(static_cast<CtrlSurfaceIndex>(surface));
    m.setOperationType(kIOCOpTypeSetParamVal);
    m.setTargetDID(CDeviceID(target));
    m.setCPIData(&data);
}

void listMsg(CFrameMsg& m, CpiSetList& list, int surface) {
    list.setSurfaceIdx(static_cast<CtrlSurfaceIndex>(surface));
    m.setOperationType(kIOCOpTypeSetListVal);
    m.setTargetDID(CDeviceID(kOtherDid));
    m.setCPIListData(&list);
}

void eventMsg(CFrameMsg& m, CpiEventData& event, int surface, unsigned long target) {
    event.setSurfaceIdx(static_cast<CtrlSurfaceIndex>(surface));
    m.setOperationType(kIOCOpTypeGetSubscribeEventRef);
    m.setTargetDID(CDeviceID(target));
    m.setCPIEvent(&event);
}

// Every panel set, list set and event goes on, to any feature and to the
// macro manager itself, unless a surface's attached capture holds it; a
// surface without a recorder is refused; played requests always go on.
TEST(FrFeatureMacroMgr, GateLetsRequestsPassUnlessTheirSurfaceHoldsThem) {
    ObjMap a;
    ObjMap b;
    CFrFeatureMacroMgr mgr(kMacroDid, kSuite1, &a, &b, nullptr);
    CPISetData data(static_cast<PIDType>(4158), kOtherDid, kCpl2Absolute, true);
    CpiSetList list(static_cast<eListIDType>(38), 1, kOtherDid);
    CpiEventData event(1206, kOtherDid);
    CpiEventData delay(CFrFeatureMacroMgr::kEIDInsertDelay, kMacroDid.getID());

    struct Case {
        const char* what;
        bool captureA;
        int surface;
        int kind;  // 0 set, 1 list set, 2 event, 3 event to the macro manager
        // Passed as the second argument of processIncomingMsg. The rows called played set it, and
        // they pass even from surface 2 or while A captures.
        bool internal;
        bool passes;
    };
    // Surface 0 is A and 1 is B; 2 and -1 lie outside that pair. With A captured, the plain set
    // and the list set on surface 0 are refused, while the macro manager's own event, the played
    // set and the set on B still pass.
    const Case cases[] = {
        {"set on A", false, 0, 0, false, true},
        {"set on B", false, 1, 0, false, true},
        {"list set on A", false, 0, 1, false, true},
        {"event on B", false, 1, 2, false, true},
        {"macro event on A", false, 0, 3, false, true},
        {"set from a third surface", false, 2, 0, false, false},
        {"event from a negative surface", false, -1, 2, false, false},
        {"played set from a third surface", false, 2, 0, true, true},
        {"set on A while A captures", true, 0, 0, false, false},
        {"list set on A while A captures", true, 0, 1, false, false},
        {"macro event on A while A captures", true, 0, 3, false, true},
        {"played set on A while A captures", true, 0, 0, true, true},
        {"set on B while A captures", true, 1, 0, false, true},
    };
    // Counts the refusals that a capture explains, which is two in this table, the set and the
    // list set on A. The refusals for surfaces 2 and -1 happen without a capture and must not show
    // up in either held count.
    unsigned heldA = 0;
    for (const Case& c : cases) {
        mgr.setAttachedCapture(kSurfaceA, c.captureA);
        CFrameMsg m;
        switch (c.kind) {
            case 0: setMsg(m, data, c.surface, kOtherDid); break;
            case 1: listMsg(m, list, c.surface); break;
            case 2: eventMsg(m, event, c.surface, kOtherDid); break;
            default: eventMsg(m, delay, c.surface, kMacroDid.getID()); break;
        }
        EXPECT_EQ(mgr.processIncomingMsg(m, c.internal), c.passes) << c.what;
        if (c.captureA && c.surface == 0 && !c.passes)
            ++heldA;
    }
    EXPECT_EQ(mgr.getHeldCount(kSurfaceA), heldA);
    EXPECT_EQ(mgr.getHeldCount(kSurfaceB), 0u);
}

TEST(FrFeatureMacroMgr, TakesExactlyTheMacroEvents) {
    ObjMap a;
    ObjMap b;
    CFrFeatureMacroMgr mgr(kMacroDid, kSuite1, &a, &b, nullptr);
    for (int eid : {2, 64, 110, 124, 325})
        EXPECT_TRUE(mgr.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
    // These are neighbours of the accepted ids, plus two that test the width: 65538 would turn
    // into 2 if the id were cut to 16 bits, and -2 must not match by its magnitude.
    for (int eid : {0, 1, 3, 63, 111, 123, 326, 1206, 65536 + 2, -2})
        EXPECT_FALSE(mgr.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
    // The object map hands the manager's events to it.
    EXPECT_EQ(a.getAppEventObject(kMacroDid.getID()), &mgr);
}

CpiEventData macroEvent(unsigned short eid, std::vector<unsigned char> bytes) {
    CpiEventData event(eid, kMacroDid.getID());
    // An empty vector is passed as a null pointer with length zero, since data() of an empty
    // vector may or may not be null.
    event.setExtraData(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    return event;
}

TEST(FrFeatureMacroMgr, DecodesMacroEventValues) {
    // One result object takes all the decodes below, so a call also has to overwrite what an
    // earlier event left in the fields checked.
    CFrFeatureMacroMgr::MacroPanelEvent r;
    // The macro number is two bytes, high byte first: 0x01, 0x02 gives 0x102.
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(2, {0x01, 0x02}), r));
    EXPECT_EQ(r.macro, 0x102);
    EXPECT_FALSE(r.attached);
    EXPECT_EQ(r.attachType, -1);
    // Behind the number come a flag, the attach type and another flag. The type is a signed byte,
    // so 0xFF reads as -1, the same value an event without attachment bytes gives.
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(2, {0, 4, 1, 0xFF, 1}), r));
    EXPECT_EQ(r.macro, 4);
    EXPECT_TRUE(r.attached);
    EXPECT_EQ(r.attachType, -1);
    EXPECT_TRUE(r.opening);
    // Attachment bytes count only in an event of exactly five.
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(2, {0, 4, 1, 2, 1, 0}), r));
    EXPECT_FALSE(r.attached);
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(64, {0x03, 0xE8, 1}), r));
    EXPECT_EQ(r.macro, 1000);
    EXPECT_TRUE(r.append);
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(110, {0, 9}), r));
    EXPECT_EQ(r.macro, 9);
    // The count is a signed 16-bit number: 0xFF, 0xFE is 0xFFFE, which reads as -2. The unit
    // follows in the third byte.
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(124, {0xFF, 0xFE, 2}), r));
    EXPECT_EQ(r.delayCount, -2);
    EXPECT_EQ(r.delayUnit, 2);
    // The operation takes one byte, then come two macro numbers of two bytes each: 0, 5 is 5 and
    // 0x01, 0x00 is 256.
    ASSERT_TRUE(CFrFeatureMacroMgr::decodeMacroEvent(macroEvent(325, {2, 0, 5, 0x01, 0x00}), r));
    EXPECT_EQ(r.operation, 2);
    EXPECT_EQ(r.macro, 5);
    EXPECT_EQ(r.second, 256);
}

// A short macro event is refused with an error line, not read past its end.
TEST(FrFeatureMacroMgr, RefusesShortMacroEvents) {
    ObjMap a;
    ObjMap b;
    CFrFeatureMacroMgr mgr(kMacroDid, kSuite1, &a, &b, nullptr);
    // Each row has too few bytes for its event: run and delete need two, learn and insert delay
    // three, copy and swap five. The name is what the error line must carry.
    const struct {
        unsigned short eid;
        std::vector<unsigned char> bytes;
        const char* name;
    } cases[] = {
        {2, {}, "kEIDRun"},           {2, {0}, "kEIDRun"},
        {64, {0, 1}, "kEIDLearn"},    {110, {7}, "kEIDDelete"},
        {124, {0, 3}, "kEIDInsertDelay"}, {325, {1, 0, 2, 0}, "kEIDCopySwap"},
        {325, {}, "kEIDCopySwap"},
    };
    for (const auto& c : cases) {
        CpiEventData event = macroEvent(c.eid, c.bytes);
        CFrFeatureMacroMgr::MacroPanelEvent r;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(CFrFeatureMacroMgr::decodeMacroEvent(event, r)) << c.name;
        // The map answers 0 for a refused event as well, so the error line is what tells the
        // refusal.
        EXPECT_EQ(a.sendEnjoyEvent(event), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("ERROR: CFrFeatureMacroMgr::enjoyEvent() ") + c.name),
                  std::string::npos)
            << out;
    }
}

TEST(FrFeatureMacroMgr, ClearsAndAnswersRegisterQuestionsThroughItsMailbox) {
    ObjMap a;
    ObjMap b;
    const CDeviceID did(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0));
    CFrFeatureMacroMgr mgr(did, kSuite1, &a, &b, nullptr);

    CFrameMsg empty;
    empty.setOperationType(kIOCOpIsRegisterEmpty);
    empty.setParamVal1(7l);
    // The answer starts as false, so the true read back below has to come from the manager.
    empty.setParamVal2(false);
    ASSERT_EQ(a.deliverMail(did.getID(), empty), kIOCSuccess);
    EXPECT_TRUE(empty.isOperationSuccess());
    bool answer = false;
    empty.getParamVal2(answer);
    // No macro file is stored for that register.
    EXPECT_TRUE(answer);

    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegister);
    clear.setParamVal1(0l);
    clear.setParamVal2(999l);
    EXPECT_EQ(mgr.processMsg(clear), kIOCSuccess);
    EXPECT_TRUE(clear.isOperationSuccess());
}

}  // namespace

}  // namespace fr_feature_macro_mgr_test
