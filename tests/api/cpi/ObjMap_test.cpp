/*
 * Checks the map that finds a parameter by PID and DID and passes set and get messages on to it.
 * Messages are decoded from panel bytes or built directly, go through the map, and end in a
 * recording parameter or in an owner registered in front of it. Two answers are kept apart
 * throughout: the map's return value tells whether an object was found, and the message's set
 * result tells what became of the set. Since refusals, duplicates and failed removals are reported
 * on standard output, the tests capture it and compare the text, or its absence. The last cases
 * cover the issue bytes, the default object and the type names.
 */
#include "api/cpi/ObjMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamServiceRqst.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiIssueMsg.h"

namespace obj_map_test {

namespace {

using Bytes = std::vector<unsigned char>;

// A 16-bit parameter that records which handler a set reached.
class TestParam : public CParam {
public:
    // The result given here is what each set handler answers, so a test can make the parameter
    // refuse.
    explicit TestParam(unsigned short pid, short result = kCPLSetSuccess)
        : mPID(pid), mResult(result) {}
    short setAbs(CPISetData& m) override { return take("abs", m.getVal(short())); }
    short setRel(CPISetData& m) override {
        // The offset is added before take, which may still refuse to store the sum.
        return take("rel", static_cast<short>(mValue + m.getVal(short())));
    }
    short setDetent(CPISetData&) override { return take("detent", mValue); }
    short setToFactoryDefault(CPISetData&) override { return take("default", 0); }
    short setToggle(CPISetData&) override { return take("toggle", mValue); }
    void getValue(CPISetData& m) const override { m.setVal(mValue); }
    int isDifferent(CParamServiceRqst& rqst, int force) const override {
        // mChangeCount stays 0 in this class, so the request has just the value and force to tell
        // a difference by.
        if (!rqst.isDifferent(mValue, mChangeCount, force))
            return 0;
        rqst.setDataType(getDataType());
        return rqst.setVal(mValue);
    }
    unsigned short getPID() const override { return mPID; }
    unsigned long getDataSize() const override { return 2; }
    eCPLDataType getDataType() const override { return kCplInt16; }
    eCPLWritability getCPLWritability() const override { return kCPLWritable; }
    void setCPLReadOnly() override {}

    // Common end of the set handlers. The handler's name is recorded even when the set is refused,
    // but the value is stored only on success or a constrained result.
    short take(const char* what, short v) {
        mLast = what;
        if (mResult == kCPLSetSuccess || mResult == kCPLSetConstrained)
            mValue = v;
        return mResult;
    }
    unsigned short mPID;
    short mResult;
    short mValue = 0;
    unsigned short mChangeCount = 0;
    std::string mLast;
};

// Refuses absolute sets with a result that no other object here gives, so seeing it in a message
// proves that the set came this way.
class Owner : public CAppObj {
public:
    short setAbs(CPISetData&) override {
        ++mSets;
        return kCPLSetLockedMenu;
    }
    int mSets = 0;
};

// Panel bytes of a set of PID 100 on DID 258 with the given type code, set type and value.
Bytes panelSet(unsigned char code, unsigned char setType, Bytes value) {
    // Big-endian: 0x0064 is PID 100, then the type code and the set type, then the four DID bytes
    // 0x00000102, which is 258. The value follows directly.
    Bytes b = {0x00, 0x64, code, setType, 0x00, 0x00, 0x01, 0x02};
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

class ObjMapTest : public testing::Test {
protected:
    // The null owner leaves the parameter to handle its own sets.
    void SetUp() override { map.registerParamRef(CDeviceID(258ul), &param, nullptr); }
    // Decodes the bytes into msg, applies it through the map and returns the map's answer. Output
    // of both steps ends up in console. The body must be consumed to its last byte.
    int applyPanelBytes(Bytes body, CPISetData& msg) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(msg.streamDataIn(body.data(), body.size()), body.size());
        int r = map.setParamValue(msg);
        console = testing::internal::GetCapturedStdout();
        return r;
    }
    ObjMap map;
    TestParam param{100};
    std::string console;
};

}  // namespace

TEST_F(ObjMapTest, PanelBytesReachTheParameterByTheirSetType) {
    struct Case {
        unsigned char setType;
        const char* handler;
        short value;
        short result;
    };
    // The value bytes FF FE are -2 and the parameter starts at 10: an absolute set gives -2, a
    // relative one 10 - 2 = 8, and detent and toggle write the 10 back. Set types 4 and 10 both
    // lead to the default handler, which stores 0. Type 3 reaches no handler.
    const Case cases[] = {
        {0, "abs", -2, kCPLSetSuccess},    {1, "rel", 8, kCPLSetSuccess},
        {2, "detent", 10, kCPLSetSuccess}, {4, "default", 0, kCPLSetSuccess},
        {8, "toggle", 10, kCPLSetSuccess}, {10, "default", 0, kCPLSetSuccess},
        {3, "", 10, kCPLSetUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setType));
        // Both are reset, as the cases share one parameter.
        param.mValue = 10;
        param.mLast.clear();
        CPISetData msg;
        // 0 even for the invalid set type: the object was found, and the refusal shows only in the
        // set result.
        EXPECT_EQ(applyPanelBytes(panelSet(1, c.setType, {0xFF, 0xFE}), msg), 0);
        EXPECT_EQ(param.mLast, c.handler);
        EXPECT_EQ(param.mValue, c.value);
        EXPECT_EQ(msg.getSetResult(), c.result);
        EXPECT_EQ(console.empty(), c.setType != 3) << console;
    }
    // the invalid set type is the one case that also reaches the report facility
    EXPECT_EQ(console.rfind("Error: invalid msgToken in CPLProcessSetMessage::processMsg\n"
                            "[L4]Invalid msgToken in CPLProcessSetMessage::processMsg line=",
                            0),
              0u)
        << console;
}

TEST_F(ObjMapTest, RefusalsReachTheCaller) {
    TestParam ro(101, kCPLSetReadOnly);
    map.registerParamRef(CDeviceID(258ul), &ro, nullptr);
    CPISetData msg;
    Bytes body = panelSet(1, 0, {0x00, 0x05});
    // The low PID byte: 100 becomes 101, the parameter that refuses.
    body[1] = 101;
    EXPECT_EQ(applyPanelBytes(body, msg), 0);
    EXPECT_EQ(msg.getSetResult(), kCPLSetReadOnly);
    EXPECT_EQ(ro.mValue, 0);
}

TEST_F(ObjMapTest, UntypedAndMismatchedValuesAreRefused) {
    struct Case {
        const char* what;
        Bytes body;
        bool applied;
    };
    // A value without a type code or of another size or kind is refused before any handler runs.
    // UInt16 passes, having the same 16 bits, and a default set needs no type code because it
    // carries no value. The float bytes 3F 80 00 00 are 1.0.
    const Case cases[] = {
        {"no type code", panelSet(0, 0, {0x00, 0x05}), false},
        {"Int32 to a 16-bit parameter", panelSet(2, 0, {0, 0, 0, 5}), false},
        {"Float to a 16-bit parameter", panelSet(6, 1, {0x3F, 0x80, 0, 0}), false},
        {"UInt16 to a 16-bit parameter", panelSet(3, 0, {0x00, 0x05}), true},
        {"no type code on a default set", panelSet(0, 4, {}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        param.mValue = 7;
        param.mLast.clear();
        CPISetData msg;
        EXPECT_EQ(applyPanelBytes(c.body, msg), 0);
        // The recorded handler name, cleared before each case, tells whether the parameter was
        // reached at all.
        EXPECT_EQ(!param.mLast.empty(), c.applied);
        if (!c.applied) {
            EXPECT_EQ(param.mValue, 7);
            EXPECT_EQ(msg.getSetResult(), kCPLSetUnsupported);
            EXPECT_NE(console.find("ERROR: ObjMap::setParamValue()"), std::string::npos) << console;
        }
    }
}

TEST_F(ObjMapTest, MissesAnswerMinusOneSilently) {
    // PID 100 is registered, but on DID 258; one key half that matches is not enough.
    CPISetData msg(static_cast<PIDType>(100), 259, kCpl2Absolute, true);
    msg.setVal(static_cast<short>(1));
    testing::internal::CaptureStdout();
    EXPECT_EQ(map.setParamValue(msg), -1);
    EXPECT_EQ(map.getParamValue(msg), -1);
    EXPECT_EQ(map.setParamValueAbs(msg), -1);
    // The reverse miss: the DID is known, the PID is not.
    EXPECT_EQ(map.getAppParamObject(99, 258, 0), nullptr);
    EXPECT_EQ(map.getAppEventObject(258ul), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ObjMapTest, FeatureRegistrationSendsSetsToTheOwnerAndGetsToTheParameter) {
    Owner owner;
    TestParam p(200);
    p.mValue = 42;
    // Puts the owner in front of the parameter: a set goes to the owner, which may refuse it,
    // while a get still reads the parameter.
    map.registerAppObjRef(CDeviceID(258ul), &p, &owner);
    CPISetData msg(static_cast<PIDType>(200), 258, kCpl2Absolute, true);
    msg.setVal(static_cast<short>(1));
    EXPECT_EQ(map.setParamValue(msg), 0);
    EXPECT_EQ(owner.mSets, 1);
    EXPECT_EQ(msg.getSetResult(), kCPLSetLockedMenu);
    // The owner refused, so the parameter must not have moved from 42.
    EXPECT_EQ(p.mValue, 42);

    CPISetData get(static_cast<PIDType>(200), 258, kCpl2Absolute, true);
    EXPECT_EQ(map.getParamValue(get), 0);
    EXPECT_EQ(get.getVal(short()), 42);
    // the stored-value path bypasses the owner
    EXPECT_EQ(map.setParamValueAbs(msg), 0);
    EXPECT_EQ(p.mValue, 1);
}

TEST_F(ObjMapTest, DuplicatesKeepTheFirstAndPrintOnce) {
    Owner owner;
    TestParam again(100);
    testing::internal::CaptureStdout();
    // Same PID and DID as the fixture's parameter. The newcomer is dropped together with its
    // owner, so the first parameter also stays the controlling object.
    map.registerAppObjRef(CDeviceID(258ul), &again, &owner);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ObjMap::Dup Feature Object, DID:0x 0x102, PID: 100\n");
    EXPECT_EQ(map.getAppParamObject(100, 258, 0), &param);
    EXPECT_EQ(map.getControllingObject(100, 258, 0), &param);
}

TEST_F(ObjMapTest, Unregistering) {
    testing::internal::CaptureStdout();
    // PID 0 is turned down without a message, unlike the unknown key further down.
    EXPECT_EQ(map.unregisterAppObjRef(0, CDeviceID(258ul)), ObjMap::kUnregFailed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(map.unregisterAppObjRef(100, CDeviceID(258ul)), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(map.unregisterAppObjRef(100, CDeviceID(258ul)), ObjMap::kUnregFailed);
    // A result of 0 from rfind with start 0 means that the text begins with this; what follows it
    // is not compared.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("The object PID: 100DID  : ", 0), 0u);
    TestParam zero(0);
    // Registering under PID 0 has no effect, so the lookup below finds nothing.
    map.registerParamRef(CDeviceID(1ul), &zero, nullptr);
    EXPECT_EQ(map.getAppParamObject(0, 1, 0), nullptr);
}

TEST_F(ObjMapTest, ShowRegisteredPidsFiveToALine) {
    std::vector<TestParam> params;
    // The map keeps the addresses of these elements, so the vector must not reallocate while it
    // grows.
    params.reserve(7);
    for (unsigned long did = 1; did <= 7; ++did) {
        params.emplace_back(300);
        map.registerParamRef(CDeviceID(did), &params.back(), nullptr);
    }
    map.setContainerName("Suite1");
    testing::internal::CaptureStdout();
    map.showRegisteredPids(static_cast<PIDType>(300));
    // An unknown PID still gets its heading line, followed by the not-found text.
    map.showRegisteredPids(static_cast<PIDType>(301));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Suite1 ObjectMap, All Entries for PID:300\n"
              "   0x1, 0x2, 0x3, 0x4, 0x5\n"
              "   0x6, 0x7\n"
              "Suite1 ObjectMap, All Entries for PID:301\n"
              "Pid Not Found!\n");
}

// Registrations arrive in runs of one device, out of order across devices,
// with removals between: every key is still found once, a duplicate after
// any of them is still refused, and the listing stays in device order.
TEST_F(ObjMapTest, RegistrationOrderAndRemovalsKeepEveryKey) {
    struct Reg {
        unsigned long did;
        unsigned short pid;
    };
    // DIDs come as 9, 3, 12, 5, 1, so a new run lands before, after and between those already
    // there.
    const std::vector<Reg> order = {{9, 300}, {9, 301}, {9, 302}, {3, 301}, {3, 300},
                                    {12, 300}, {5, 302}, {5, 300}, {1, 301}, {1, 300}};
    std::vector<TestParam> params;
    // Room for the ten above and the four added below; a reallocation would leave the map with
    // dangling addresses.
    params.reserve(order.size() + 4);
    testing::internal::CaptureStdout();
    for (const Reg& r : order) {
        params.emplace_back(r.pid);
        map.registerParamRef(CDeviceID(r.did), &params.back(), nullptr);
    }
    EXPECT_EQ(map.unregisterAppObjRef(301, CDeviceID(9ul)), 1);
    EXPECT_EQ(map.unregisterAppObjRef(300, CDeviceID(1ul)), 1);
    // Becomes params[10], the element that the lookup of 9/301 must find from here on.
    params.emplace_back(301);
    map.registerParamRef(CDeviceID(9ul), &params.back(), nullptr);  // back in
    params.emplace_back(302);
    map.registerParamRef(CDeviceID(9ul), &params.back(), nullptr);  // duplicate
    params.emplace_back(300);
    map.registerParamRef(CDeviceID(3ul), &params.back(), nullptr);  // duplicate
    params.emplace_back(300);
    map.registerParamRef(CDeviceID(2ul), &params.back(), nullptr);  // new, between
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ObjMap::Dup Object, DID:0x 0x9, PID: 302\n"
              "ObjMap::Dup Object, DID:0x 0x3, PID: 300\n");
    for (size_t i = 0; i < order.size(); ++i) {
        const Reg& r = order[i];
        CParam* want = &params[i];
        // The two removed keys are the exceptions: 9/301 now leads to the object registered again,
        // 1/300 to nothing. Every other key, the two duplicated ones included, still leads to its
        // first object.
        if ((r.did == 9 && r.pid == 301) || (r.did == 1 && r.pid == 300))
            want = r.did == 9 ? &params[order.size()] : nullptr;
        EXPECT_EQ(map.getAppParamObject(r.pid, r.did, 0), want) << r.did << "/" << r.pid;
    }
    EXPECT_EQ(map.getAppParamObject(300, 2, 0), &params.back());
    testing::internal::CaptureStdout();
    map.showRegisteredPids(static_cast<PIDType>(300));
    // DID 1 is missing because its 300 was removed, 2 was added last yet is listed first, and 12
    // prints as 0xc.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " ObjectMap, All Entries for PID:300\n"
              "   0x2, 0x3, 0x5, 0x9, 0xc\n");
}

TEST_F(ObjMapTest, AnIssueArticleComesOutAsDocumented) {
    CpiIssueMsg issue;
    issue.setArticleBuffer();
    CParamServiceRqst rqst(100, 258, &param);
    // The request writes into the issue's own article buffer, so the article is in place once
    // isDifferent returns.
    rqst.setIssBuf(reinterpret_cast<char*>(issue.getArticleData()), issue.getArticleDataSpace());
    param.mValue = -2;
    // Control point 12 makes no difference here: a parameter without instances per control point
    // is returned itself.
    CParam* p = map.getAppParamObject(100, 258, 12);
    ASSERT_EQ(p, &param);
    int n = p->isDifferent(rqst, 1);
    // PID 2, zero 2, DID 4, length 2, type 2 and value 2 bytes make 14.
    ASSERT_EQ(n, 14);
    EXPECT_EQ(p->isDifferent(rqst, 0), 0);  // unchanged since
    // The buffer was filled from outside the message, so its size and article count must be set
    // before streaming.
    issue.setArticleDataSize(n);
    issue.setArticleCount(1);
    issue.setRqstID(5);
    issue.setSerialNbr(6);
    issue.setServiceID(kCplParamService);
    Bytes out(64);
    // 20 bytes of head, the 14 of the article and 2 of padding, which bring the end to a multiple
    // of four.
    ASSERT_EQ(issue.streamMsgOut(out.data(), out.size()), 36u);
    const Bytes golden = {0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
                          0x2A, 0x00, 0x05, 0x00, 0x06, 0x00, 0x03, 0x00, 0x01,  // issue body head
                          0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02,        // PID, 0, DID
                          0x00, 0x02, 0x00, 0x00, 0xFF, 0xFE,  // length, Int16, value
                          0x00, 0x00};                         // pad
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), golden);
}

TEST(AppObjTest, DefaultsPrintAndAnswerSuccess) {
    // The base class unmodified: its handlers print an error yet answer success, so a caller
    // cannot tell from the result that nothing was set.
    CAppObj obj;
    CPISetData msg(static_cast<PIDType>(100), 258, kCpl2Absolute, true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(obj.setAbs(msg), kCPLSetSuccess);
    EXPECT_EQ(obj.setRel(msg), kCPLSetSuccess);
    EXPECT_EQ(obj.setDetent(msg), kCPLSetSuccess);
    EXPECT_EQ(obj.setToFactoryDefault(msg), kCPLSetSuccess);
    EXPECT_EQ(obj.setToggle(msg), kCPLSetSuccess);
    obj.getValue(msg);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: CAppObj::setAbs called with DID = 0x102    PID = 100\n"
              "Error: CAppObj::setRel called with DID = 0x102    PID = 100\n"
              "Error: CAppObj::setDetent called\n"
              "Error: CAppObj::setToFactoryDefault called\n"
              "Error: CAppObj::setToggle called\n"
              "Error: CAppObj::getValue called\n");
    // getValue put nothing into the message, and the message can tell.
    EXPECT_FALSE(msg.valueOK());
}

TEST(AppObjTest, NamesAndDataTypes) {
    CPrintRegistryIF bare;
    EXPECT_EQ(bare.getClassName(), "");
    // A code without a name gives a null pointer, which callers must check before printing.
    EXPECT_EQ(gCplTypes.getName(10), nullptr);
    EXPECT_STREQ(gCplTypes.getName(20), "ByteArray");
    EXPECT_STREQ(gCplTypes.getName(0), "Int16");
    // The map is ordered by descending code, so iteration starts at 20.
    EXPECT_EQ(gCplTypes.getMap().begin()->first, 20);  // largest code first
    EXPECT_STREQ(getCPLSetResultStr(kCPLSetReadOnly), "kCPLSetReadOnly");
}

}  // namespace obj_map_test
