/*
 * Exercises a reusable message that carries an address, an operation type, three numbered value
 * slots, a text and several pointer payloads. Values go in through typed setters and come out
 * through a getter of the same type, a getter of another type, or the one-line summary for logs.
 * Slot one and the typed payload pointers share a tag, so the last setter called decides which of
 * those getters still answers. clear() readies a message for its next use but does not reset
 * everything, so a sender that reuses one has to know what stays.
 */
#include "core/FrameMsg.h"

#include <gtest/gtest.h>

#include <string>

#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

namespace frame_msg_test {

TEST(FrameMsg, NewMessageHoldsNothing) {
    CFrameMsg msg;
    // Unset fields do not share one empty value: the control point rests at -1 and both device IDs
    // at 0xFFFFFFFF, while the target PID rests at 0. A fresh message also counts as successful
    // until somebody marks it failed.
    EXPECT_EQ(msg.getOperationType(), kIOCOpTypeUndefined);
    EXPECT_EQ(msg.getControlPointID(), -1);
    EXPECT_EQ(msg.getTargetDID().getID(), 0xFFFFFFFFul);
    EXPECT_EQ(msg.getSenderDID().getID(), 0xFFFFFFFFul);
    EXPECT_EQ(msg.getTargetPID(), 0);
    EXPECT_TRUE(msg.isOperationSuccess());
    // The locals start out non-zero or non-empty, so a getter that just handed its argument back
    // unchanged would fail the checks below.
    short s = 7;
    long l = 7;
    float f = 7.0f;
    long long ll = 7;
    bool b = true;
    std::string text = "x";
    EXPECT_EQ(msg.getParamVal1(s), 0);
    EXPECT_EQ(msg.getParamVal2(l), 0);
    EXPECT_EQ(msg.getParamVal2(f), 0.0f);
    EXPECT_EQ(msg.getParamVal2(ll), 0);
    EXPECT_FALSE(msg.getParamVal3(b));
    EXPECT_EQ(msg.getParamVal(text), "");
    EXPECT_EQ(msg.getCPIData(), nullptr);
    EXPECT_EQ(msg.getCPIListData(), nullptr);
    EXPECT_EQ(msg.getCPIEvent(), nullptr);
    EXPECT_EQ(msg.getVoidPtr(), nullptr);
    EXPECT_EQ(msg.getXmlNode(), nullptr);
    EXPECT_EQ(msg.getFileStreamOperator(), nullptr);
    EXPECT_EQ(msg.getCPIFileData(), nullptr);
    EXPECT_EQ(msg.getCopySwapInfo(), nullptr);
}

// A slot set as another type and read as a bool (a receiver that does not
// know what the sender put there) gives a plain truth value: zero is false.
TEST(FrameMsg, ASlotReadAsABoolTestsItsByte) {
    CFrameMsg m;
    bool b = true;
    // 33 is 0x21, a byte that is neither 0 nor 1. It has to be turned into a real truth value,
    // because a bool holding such a raw byte has no defined behaviour in C++.
    m.setParamVal1(static_cast<short>(33));
    EXPECT_TRUE(m.getParamVal1(b));
    EXPECT_TRUE(b);
    m.setParamVal2(static_cast<short>(0));
    EXPECT_FALSE(m.getParamVal2(b));
    // As a short this is 8448, so testing the whole number would give true; the low byte is 0x00
    // and the expected answer is false.
    m.setParamVal3(static_cast<short>(0x2100));
    EXPECT_FALSE(m.getParamVal3(b));  // only the low byte holds a bool
}

// Each slot gives back what its setter stored, through the getter of the
// same type.
TEST(FrameMsg, SlotsRoundTripEveryType) {
    CFrameMsg m;
    // The type of the argument picks the getter overload, so changing the type of one of these
    // locals changes how the slot is read.
    bool b;
    short s;
    unsigned short us;
    long l;
    unsigned long ul;
    float f;
    long long ll;

    m.setParamVal1(true);
    EXPECT_TRUE(m.getParamVal1(b));
    // -70000 lies below the short range, which ends at -32768, so a slot that kept only 16 bits
    // would be noticed.
    m.setParamVal1(-70000l);
    EXPECT_EQ(m.getParamVal1(l), -70000);
    m.setParamVal1(4000000000ul);
    EXPECT_EQ(m.getParamVal1(ul), 4000000000ul);
    m.setParamVal1(static_cast<short>(-5));
    EXPECT_EQ(m.getParamVal1(s), -5);
    // 65000 is above 32767; read back through a signed 16-bit type it would come out as -536.
    m.setParamVal1(static_cast<unsigned short>(65000));
    EXPECT_EQ(m.getParamVal1(us), 65000);
    EXPECT_EQ(us, 65000);  // also through the reference

    m.setParamVal2(true);
    EXPECT_TRUE(m.getParamVal2(b));
    m.setParamVal2(2.5f);
    EXPECT_EQ(m.getParamVal2(f), 2.5f);
    m.setParamVal2(-9l);
    EXPECT_EQ(m.getParamVal2(l), -9);
    m.setParamVal2(static_cast<short>(-3));
    EXPECT_EQ(m.getParamVal2(s), -3);
    m.setParamVal2(static_cast<unsigned short>(9));
    EXPECT_EQ(m.getParamVal2(us), 9);
    // This value needs 33 bits. A slot cut to 32 bits would give back 0x23456789.
    m.setParamVal2(0x123456789ll);
    EXPECT_EQ(m.getParamVal2(ll), 0x123456789ll);

    m.setParamVal3(true);
    EXPECT_TRUE(m.getParamVal3(b));
    m.setParamVal3(-11l);
    EXPECT_EQ(m.getParamVal3(l), -11);
    m.setParamVal3(12ul);
    EXPECT_EQ(m.getParamVal3(ul), 12ul);
    // Stored signed and read unsigned: 13 has the same bits in both types, so the value survives
    // the change of type.
    m.setParamVal3(static_cast<short>(13));
    EXPECT_EQ(m.getParamVal3(us), 13);

    std::string text;
    m.setParamVal(std::string("hello"));
    EXPECT_EQ(m.getParamVal(text), "hello");
}

// The setter and getter without a number work on slot one, as the read through getParamVal1 shows.
// Reading the short back as the wider long still gives 1234, which holds only if the bytes above
// the short are zero.
TEST(FrameMsg, MismatchedGetterReturnsTheStoredBits) {
    CFrameMsg m;
    m.setParamVal(static_cast<short>(1234));
    short s;
    long l;
    EXPECT_EQ(m.getParamVal1(s), 1234);
    // The mismatch is silent as well: nothing may be printed, so a receiver gets no hint that it
    // asked for the wrong type.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m.getParamVal(l), 1234);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(FrameMsg, PayloadsShareTheValueOneTag) {
    CPISetData data;
    CpiSetList list(static_cast<eListIDType>(38));
    CpiEventData event;
    int dummy = 0;
    CFrameMsg m;

    m.setCPIData(&data);
    EXPECT_EQ(m.getCPIData(), &data);
    // A getter whose type does not match the tag answers null instead of handing out a pointer to
    // a different class, so receivers have to check for null.
    EXPECT_EQ(m.getCPIListData(), nullptr);
    m.setParamVal(true);  // the tag now says bool
    EXPECT_EQ(m.getCPIData(), nullptr);

    m.setCPIListData(&list);
    EXPECT_EQ(m.getCPIListData(), &list);
    EXPECT_EQ(m.getCPIEvent(), nullptr);
    m.setCPIEvent(&event);
    EXPECT_EQ(m.getCPIEvent(), &event);
    EXPECT_EQ(m.getCPIListData(), nullptr);

    // The untyped pointer has its own tag.
    m.setVoidPtr(&dummy);
    EXPECT_EQ(m.getVoidPtr(), &dummy);
    // The event is still there after setVoidPtr, so one message can carry a typed payload and an
    // untyped pointer together.
    EXPECT_EQ(m.getCPIEvent(), &event);
}

TEST(FrameMsg, OpActionAndStatus) {
    CFrameMsg m;
    m.setOperationType(kIOCOpTypeSetParamVal);
    // Setting an action also overwrites the operation type, so the kIOCOpTypeSetParamVal from the
    // line before is lost.
    m.setOpAction(5);
    EXPECT_EQ(m.getOperationType(), kIOCOpTypeOpActionCustom);
    EXPECT_EQ(m.getOpAction(), 5);
    m.setOperationSuccess(false);
    EXPECT_FALSE(m.isOperationSuccess());
    m.setOperationSuccess(true);
    EXPECT_TRUE(m.isOperationSuccess());
}

TEST(FrameMsg, ClearKeepsTheTargetAndDropsTheNode) {
    CXmlDoc doc;
    XMLNode node(doc);
    CPISetData data;
    CFrameMsg m;
    // Each field checked after clear() first gets a value other than its default; otherwise a
    // field that clear() skipped would pass unnoticed.
    m.setTargetDID(CDeviceID(0x01000007ul));
    m.setSenderDID(CDeviceID(0x01000005ul));
    m.setXmlNode(&node);
    m.setCPIData(&data);
    m.setControlPointID(12);
    m.setTargetPID(99);
    m.setParamVal(std::string("text"));
    m.setOpAction(3);
    m.setOperationSuccess(false);
    m.setTargetWBDIDexplicit(true);

    m.clear();
    EXPECT_EQ(m.getTargetDID().getID(), 0x01000007ul);
    EXPECT_EQ(m.getSenderDID().getID(), 0xFFFFFFFFul);
    // A reused message must not hand the next receiver the old node.
    EXPECT_EQ(m.getXmlNode(), nullptr);
    EXPECT_EQ(m.getControlPointID(), -1);
    EXPECT_EQ(m.getTargetPID(), 0);
    EXPECT_EQ(m.getOperationType(), kIOCOpTypeUndefined);
    // The action number outlives clear() although the operation type is back to undefined, so it
    // means something only while the type is kIOCOpTypeOpActionCustom.
    EXPECT_EQ(m.getOpAction(), 3);
    EXPECT_TRUE(m.isOperationSuccess());
    EXPECT_FALSE(m.getTargetWBDIDexplicit());
    std::string text = "x";
    EXPECT_EQ(m.getParamVal(text), "");
    // The tag still says set data, but the pointer is gone.
    EXPECT_EQ(m.getCPIData(), nullptr);
}

TEST(FrameMsg, NameTables) {
    // The rows include values just past the last named one and a negative one: 39 still has a
    // name, while 40, 41 and -1 must give the placeholder and not index outside a table.
    const struct {
        int op;
        const char* name;
    } ops[] = {
        {0, "kIOCOpTypeUndefined"},
        {1, "kIOCOpTypeRegisterSelf"},
        {9, "kIOCOpTypeOpActionCustom"},
        {12, "kIOCOpTypeNVSave"},
        {20, "kIOCOpTypeIOCReadySet"},
        {21, "kIOCOpSourceMemOnOff"},
        {32, "kIOCOpTypeNVEdpmEMemLoad"},
        {39, "kIOCOpPingTest"},
        {40, "?"},
        {41, "?"},
        {-1, "?"},
    };
    for (const auto& c : ops)
        EXPECT_STREQ(CFrameMsg::getIOCOpType(static_cast<eIOCOpType>(c.op)), c.name) << c.op;
    // Return codes use a longer placeholder, three question marks instead of one, and their names
    // end at 12.
    const struct {
        int code;
        const char* name;
    } codes[] = {
        {0, "kIOCFail"},
        {1, "kIOCSuccess"},
        {2, "kIOCTargetNotResolved"},
        {8, "kIOCParamPIDNotInFeature"},
        {11, "kIOCEventSuccess"},
        {12, "kIOCReturnTypeAll"},
        {13, "???"},
        {-1, "???"},
    };
    for (const auto& c : codes)
        EXPECT_STREQ(CFrameMsg::getIOCReturnType(static_cast<eIOCReturnType>(c.code)), c.name)
            << c.code;
}

TEST(FrameMsg, ContentSummary) {
    // The same string serves every call below and is compared whole each time, so the summary must
    // replace the old text and not append to it.
    std::string out;
    CFrameMsg ping;
    ping.setOperationType(kIOCOpPingTest);
    ping.getIocContentStr(out);
    EXPECT_EQ(out, " Op:kIOCOpPingTest");

    CFrameMsg action;
    action.setOpAction(7);
    action.getIocContentStr(out);
    EXPECT_EQ(out, " Op:kIOCOpTypeOpActionCustom subOption:7");

    const struct {
        eIOCOpType op;
        const char* text;
    } empty[] = {
        {kIOCOpTypeGetParamVal, " Op:kIOCOpTypeGetParamVal CPISetData * pData == NULL!!"},
        {kIOCOpTypeSetParamVal, " Op:kIOCOpTypeSetParamVal CPISetData * pData == NULL!!"},
        {kIOCOpTypeSetListVal, " Op:kIOCOpTypeSetListVal CpiSetList * pList == NULL!!"},
        {kIOCOpTypeEnjoyEvent, " Op:kIOCOpTypeEnjoyEvent CpiEventData * pEvent == NULL!!"},
    };
    // These operations expect a payload. Without one the summary names the missing pointer instead
    // of following it, so logging an incomplete message does not crash.
    for (const auto& c : empty) {
        CFrameMsg m;
        m.setOperationType(c.op);
        m.getIocContentStr(out);
        EXPECT_EQ(out, c.text);
    }

    CFrameMsg sub;
    sub.setOperationType(kIOCOpTypeGetSubscribeRef);
    sub.setTargetPID(4158);
    sub.setControlPointID(12);
    sub.getIocContentStr(out);
    EXPECT_EQ(out, " Op:kIOCOpTypeGetSubscribeRef Pid:4158 CPID:12");

    CFrameMsg list;
    list.setOperationType(kIOCOpTypeGetSubscribeListRef);
    // The list summary draws on the value slots: 38 in slot one prints as Lid:38 and 1 in slot two
    // as listNum:1.
    list.setParamVal1(static_cast<short>(38));
    list.setParamVal2(static_cast<unsigned short>(1));
    list.setControlPointID(11);
    list.getIocContentStr(out);
    EXPECT_EQ(out, " Op:kIOCOpTypeGetSubscribeListRef Lid:38 listNum:1 CPID:11");

    // A carried set data prints its own summary.
    CPISetData data(static_cast<PIDType>(5000), 0x01000001ul, kCpl2Absolute, true);
    // The expected text comes from the data itself, so this check survives a change in its
    // wording; it only fixes that the data's summary follows the operation name with nothing in
    // between.
    std::string own;
    data.getIocContentStr(own);
    CFrameMsg set;
    set.setOperationType(kIOCOpTypeSetParamVal);
    set.setCPIData(&data);
    set.getIocContentStr(out);
    EXPECT_EQ(out, " Op:kIOCOpTypeSetParamVal" + own);
}

}  // namespace frame_msg_test
