// Whole-program test of what ME1's keys, wipes and modes put on its outputs,
// as an Ethernet tally client on TCP 2012 (subscribed to the first suite)
// and a serial tally reader on a pseudo-terminal see it: a key's mask from
// utility bus 1, a running wipe whose transition source or border colour is
// utility bus 1, a key kept off the clean feed, split mode's partitions on
// their own outputs, a key whose transform engine hides it, the key's matte
// fill and an aux pair in video-key mode; also the client's full-packet
// requests, the Authentication packet's model, the input map's bus source
// values and the configuration block sent again on an allocation change.
// Also each origin of a mapped output on the main crosspoint and in the
// serial output block.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/api/vorquillaHAL/HalXpts.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "suites/FrFeatureSuiteState.h"
#include "tally/TallyTestClient.h"

namespace tally_keys_road_test {

using namespace paneltest;
using framesim::FrameSim;
using framesim::xptImage;

namespace {

constexpr unsigned kPIDKeyerMatteFillOn = 4013;
constexpr unsigned kPIDKeyerInternalTransform = 4018;
constexpr unsigned kPIDKeyerMode = 4020;
constexpr unsigned kPIDMaskGenSource = 4062;
constexpr unsigned kPIDMaskGenSourceOn = 4063;
constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDAuxBusIsVideoKey = 4194;
constexpr unsigned kPIDPOUBorderOn = 4088;
constexpr unsigned kPIDInternalEfxSendOn = 4202;
constexpr unsigned kPIDMatteColorFillSource = 4234;
constexpr unsigned kPIDWipeTransitionSource = 4376;
constexpr unsigned kPIDAutoTransitionRate = 4432;
constexpr unsigned kPIDTransitionType = 4433;
constexpr unsigned kPIDKeyAirState = 4442;
constexpr unsigned kPIDMainRamp = 4454;
constexpr unsigned kPIDTransInProcess = 4459;
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDMEPgmOutKeyEnables = 4471;
constexpr unsigned kPIDSerialPortNum = 4737;
constexpr unsigned kPIDOutputOrigin = 4825;
constexpr unsigned kPIDOutputAuxBusPair = 4833;
constexpr unsigned kPIDOutputSource = 4828;
constexpr unsigned kPIDOutputOriginSuite = 4829;
constexpr unsigned kPIDOutputAuxBus = 4832;
constexpr unsigned kPIDPreview = 4182;
constexpr unsigned kPIDTESize = 5551;
constexpr unsigned kPIDETallyEnabled = 6571;
constexpr unsigned kPIDETallyConnectionState = 6572;
constexpr unsigned kPIDETallyIpAddress = 6574;
constexpr unsigned kEIDAutoTrans = 67;
constexpr unsigned kEIDCut = 68;
constexpr unsigned kEIDSuiteResourceAllocate = 1212;
constexpr unsigned kTypeInt16 = 0;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeState = 18;
constexpr unsigned short kTallyPort = 2012;
constexpr unsigned long kLoopback = 0x0100007F;  // 127.0.0.1, first octet lowest
// The white signal's bus source value (engineering source 303).
constexpr unsigned kWhiteAlias = 741;

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}
unsigned long keyer() {
    return keyerDid().getID();
}
unsigned long forceMask() {
    return CDeviceID(keyerDid(), static_cast<MaskIDType>(0)).getID();
}
unsigned long bkgd(unsigned b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long transWipe() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eTransWipe>(0))
        .getID();
}
// A colour of transition wipe 0's matte.
unsigned long transWipeColour(unsigned c) {
    return CDeviceID(CDeviceID(CDeviceID(transWipe()), static_cast<eTransWipeGenType>(1)),
                     static_cast<ColorIDType>(c))
        .getID();
}
unsigned long pgmOutput(unsigned o) {
    return CDeviceID(kLogicalME1, static_cast<eMEPGMOutputType>(o)).getID();
}
unsigned long connection() {
    return CDeviceID(static_cast<eEthernetTallyID>(0)).getID();
}
unsigned long serialTallyDevice() {
    return CDeviceID(static_cast<eExternalDeviceType>(9), CInstanceID(0)).getID();
}
unsigned long mappedOutput(unsigned n) {
    return CDeviceID(CCfgOutputMapID(static_cast<unsigned short>(n))).getID();
}
unsigned long auxBus(unsigned a) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(a), static_cast<eEMemLevel>(0)).getID();
}
unsigned long suiteProfile() {
    return CDeviceID(static_cast<eSuitePref>(0)).getID();
}
unsigned long bitsOf(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The test's end of a pseudo-terminal; the frame opens the other.
class Terminal {
public:
    Terminal() {
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mMaster >= 0 && ::grantpt(mMaster) == 0 && ::unlockpt(mMaster) == 0)
            mPeer = ::ptsname(mMaster);
    }
    ~Terminal() {
        if (mMaster >= 0)
            ::close(mMaster);
    }
    const std::string& peer() const { return mPeer; }
    // Takes what waits on the line.
    void drain() {
        pollfd p{mMaster, POLLIN, 0};
        while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
            unsigned char buf[512];
            const ssize_t k = ::read(mMaster, buf, sizeof buf);
            if (k <= 0)
                return;
            mStream.insert(mStream.end(), buf, buf + k);
        }
    }
    std::vector<unsigned char> mStream;

private:
    int mMaster = -1;
    std::string mPeer;
};

// ME1 of the first suite in the M/E block's last byte.
constexpr unsigned char kME1Code = 0x11;

// The last whole M/E block of ME1 in the stream; empty when none came.
std::vector<unsigned char> lastME1Block(const std::vector<unsigned char>& s) {
    for (size_t i = s.size() >= 43 ? s.size() - 43 + 1 : 0; i-- > 0;)
        if (s[i] == 0xF8 && s[i + 1] >= 0xF1 && s[i + 1] <= 0xF9 && s[i + 42] == kME1Code)
            return {s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i) + 43};
    return {};
}
// The last output block 1 (connectors 1 to 8) in the stream.
std::vector<unsigned char> lastOutputBlock1(const std::vector<unsigned char>& s) {
    for (size_t i = s.size() >= 12 ? s.size() - 12 + 1 : 0; i-- > 0;)
        if (s[i] == 0xFB && s[i + 1] == 0xF1)
            return {s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i) + 12};
    return {};
}

// The serial M/E block's bytes: key-video and key-key masks, and the key
// and bus masks of the four program outputs on air.
constexpr int kKeyVideoMask = 3, kKeyKeyMask = 5;
constexpr int kKeys[4] = {9, 12, 15, 18};
constexpr int kBuses[4] = {10, 13, 16, 19};
// The key masks after the next transition, and of the two previews.
constexpr int kNextKeys[4] = {21, 24, 27, 30};
constexpr int kPreviewKeys[2] = {33, 36};
constexpr unsigned char kKey1 = 0x01, kBusA = 0x01, kBusC = 0x04, kBusU1 = 0x10;

const char* const kOutputs[4] = {"PgmA", "PgmB", "PgmC", "PgmD"};
const std::string kME1Outputs = "<VPE Name=\"ME1\" Acquired=\"True\">\n<Output Name=";
const std::string kME1Inputs = "<VPE Name=\"ME1\" Acquired=\"True\">\n<Input Name=";

// The last ME1 item of one kind the client was sent.
std::string lastItem(const std::string& text, const std::string& head) {
    const size_t at = text.rfind(head);
    const size_t end = at == std::string::npos ? at : text.find("</VPE>\n", at);
    return end == std::string::npos ? std::string() : text.substr(at, end - at);
}
// " name name ... " of the inputs listed under an output of an item.
std::string inputsOf(const std::string& item, const std::string& output) {
    const size_t at = item.find("<Output Name=\"" + output + "\">\n");
    if (at == std::string::npos)
        return "?";
    const size_t end = item.find("</Output>", at);
    std::string names = " ";
    for (size_t i = item.find("<Input>", at); i < end; i = item.find("<Input>", i + 1))
        names += item.substr(i + 7, item.find("</Input>", i) - i - 7) + " ";
    return names;
}
bool lists(const std::string& names, const char* input) {
    return names.find(std::string(" ") + input + " ") != std::string::npos;
}

const std::string kAuthSuite1 =
    "<ETP><Authentication-Request><Protocol>TM Ethernet Tally</Protocol>"
    "<ProtocolVersion>1.0</ProtocolVersion><AppName>Keys</AppName>"
    "<AppVersion>0.1</AppVersion><Suite>1</Suite></Authentication-Request></ETP>";

class FrameSimTallyKeys : public framesim::FrameSimPanelDiskTest {
protected:
    // Waits until done() holds over what the client and the serial reader
    // have, keeping the panel served.
    bool until(FrameSim& sim, const std::function<bool()>& done, int ms = 30000) {
        return served(
            sim,
            [&] {
                mClient.read(5);
                mTerminal.drain();
                return done();
            },
            ms);
    }
    // The inputs on each of ME1's program outputs, after the latest update.
    std::string on(int output) { return onNamed(kOutputs[output]); }
    std::string onNamed(const char* output) {
        return inputsOf(lastItem(mClient.mText, kME1Outputs), output);
    }
    // A byte of ME1's latest serial block (-1 before one came).
    int block(int byte) {
        const std::vector<unsigned char> b = lastME1Block(mTerminal.mStream);
        return b.empty() ? -1 : b[static_cast<size_t>(byte)];
    }
    bool bit(int byte, unsigned char mask) {
        const int v = block(byte);
        return v >= 0 && (v & mask) != 0;
    }
    std::string shown() {
        std::string text = lastItem(mClient.mText, kME1Outputs) + "\nserial:";
        for (int i = 0; i < 43; ++i)
            text += " " + std::to_string(block(i));
        return text;
    }
    void expectIssued(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }

    talltest::Client mClient;
    Terminal mTerminal;
};

}  // namespace

TEST_F(FrameSimTallyKeys, KeysWipesAndModesReachTheEthernetAndSerialTallyPerOutput) {
    ASSERT_FALSE(mTerminal.peer().empty());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", mTerminal.peer()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TallyKeysPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDETallyEnabled, 0, connection()},
                       {kPIDETallyConnectionState, 0, connection()},
                       {kPIDKeyAirState, 0, keyer()},
                       {kPIDKeyerInternalTransform, 0, keyer()},
                       {kPIDMEMode, 0, melists::meDevice(0)},
                       {kPIDMainRamp, 0, partition()},
                       {kPIDTransInProcess, 0, partition()},
                       {kPIDMEPgmOutKeyEnables, 0, pgmOutput(1)}}));
    ASSERT_NE(seen(sim, issue16(kPIDMEMode, melists::meDevice(0), kTypeState, 0)),
              std::string::npos)
        << mIssued.hex(0);
    send(setMsg(kPIDSerialPortNum, kTypeInt16, serialTallyDevice(), 3));
    send(setMsg32(kPIDETallyIpAddress, kTypeUInt32, connection(), kLoopback));
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, setBoolMsg(kPIDETallyEnabled, connection(), true),
                                         boolIssue(kPIDETallyEnabled, connection(), true)));
    ASSERT_TRUE(mClient.connect(kTallyPort)) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDETallyConnectionState, connection(), kTypeState, 1)),
              std::string::npos)
        << sim.out();
    mClient.send(kAuthSuite1);
    ASSERT_TRUE(until(sim,
                      [&] {
                          return talltest::count(mClient.mText,
                                                 "</VPEInputContribution></ETP>\n") >= 1 &&
                                 block(0) >= 0;
                      }))
        << mClient.mText << sim.out();
    // The model name, as the panels read it.
    EXPECT_NE(mClient.mText.find("<Model>Vantrel - 8M/E</Model>\n"), std::string::npos)
        << mClient.mText.substr(0, 400);

    // Each full-packet request gets its own packet; a heartbeat is answered.
    {
        const std::string config = "<ETP> <Configuration>\n<Type>FULL</Type>\n";
        const std::string engMap = "<ETP><EngineeringSourceMap>\n<Type>Full</Type>\n";
        const std::string heartbeat = "<ETP><Heartbeat/></ETP>\n";
        const std::string inputs = "<ETP><VPEInputContribution Suite=\"1\">\n<Type>Full</Type>\n";
        const size_t beats = talltest::count(mClient.mText, heartbeat);
        mClient.send("<ETP><Configuration-Request/></ETP>");
        EXPECT_TRUE(until(sim, [&] { return talltest::count(mClient.mText, config) >= 2; }))
            << mClient.mText.substr(mClient.mText.size() > 2000 ? mClient.mText.size() - 2000 : 0);
        mClient.send("<ETP><VPEInputMap-Request/></ETP>");
        EXPECT_TRUE(until(sim, [&] { return talltest::count(mClient.mText, inputs) >= 2; }));
        mClient.send("<ETP><Heartbeat-Request/></ETP>");
        EXPECT_TRUE(until(sim, [&] { return talltest::count(mClient.mText, heartbeat) > beats; }));
        EXPECT_EQ(talltest::count(mClient.mText, engMap), 1u);
    }

    // The input map carries what the bus selects, not the signal it shows.
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(0), kWhiteAlias));
    EXPECT_TRUE(until(sim, [&] {
        return lastItem(mClient.mText, kME1Inputs).find("<Input Name=\"BkgdA\">741</Input>") !=
               std::string::npos;
    })) << lastItem(mClient.mText, kME1Inputs);

    // Key 1 on air: both its inputs on program A, on its look-ahead and on
    // the primary preview. The normal mode's outputs B to D carry A's
    // backgrounds and no key: no key there, on their look-aheads or on the
    // second preview (output C's).
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, eventMsg(keyer(), kEIDCut, {}),
                                         issue16(kPIDKeyAirState, keyer(), kTypeState, 2)));
    ASSERT_TRUE(until(sim, [&] {
        return lists(on(0), "key1-fill") && lists(on(0), "key1-cut") && bit(kKeys[0], kKey1);
    })) << shown();
    for (const char* output : {"LAPA", "PvwA"})
        for (const char* input : {"key1-fill", "key1-cut"})
            EXPECT_TRUE(lists(onNamed(output), input)) << output << " " << input << shown();
    for (const char* output : {"PgmB", "PgmC", "PgmD", "LAPB", "LAPC", "LAPD", "PvwC"}) {
        EXPECT_FALSE(lists(onNamed(output), "key1-fill")) << output << shown();
        EXPECT_FALSE(lists(onNamed(output), "key1-cut")) << output;
        EXPECT_NE(onNamed(output), "?") << output << shown();
    }
    EXPECT_TRUE(bit(kNextKeys[0], kKey1) && bit(kPreviewKeys[0], kKey1)) << shown();
    for (int o = 1; o < 4; ++o)
        EXPECT_FALSE(bit(kKeys[o], kKey1) || bit(kNextKeys[o], kKey1)) << o << shown();
    EXPECT_FALSE(bit(kPreviewKeys[1], kKey1)) << shown();

    // Linear key with matte fill: only its key input counts.
    send(setMsg(kPIDKeyerMode, kTypeState, keyer(), 1));
    send(setBoolMsg(kPIDKeyerMatteFillOn, keyer(), true));
    EXPECT_TRUE(until(sim, [&] { return !bit(kKeyVideoMask, kKey1) && bit(kKeyKeyMask, kKey1); }))
        << shown();
    send(setBoolMsg(kPIDKeyerMatteFillOn, keyer(), false));
    EXPECT_TRUE(until(sim, [&] { return bit(kKeyVideoMask, kKey1) && bit(kKeyKeyMask, kKey1); }))
        << shown();

    // The key's force mask from utility bus 1 puts U1 wherever the key is:
    // program A, not B to D. (A source turns the mask's source on.)
    send(setMsg(kPIDMaskGenSource, kTypeState, forceMask(), 5));
    EXPECT_TRUE(until(sim, [&] {
        if (!lists(on(0), "BkgdU1") || !bit(kBuses[0], kBusU1))
            return false;
        for (int o = 1; o < 4; ++o)
            if (lists(on(o), "BkgdU1") || bit(kBuses[o], kBusU1))
                return false;
        return true;
    })) << shown();
    send(setBoolMsg(kPIDMaskGenSourceOn, forceMask(), false));
    EXPECT_TRUE(until(sim, [&] { return !lists(on(0), "BkgdU1") && !bit(kBuses[0], kBusU1); }))
        << shown();

    // Clean feed with no keys enabled on the primary clean feed.
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim,
                                         setMsg(kPIDMEMode, kTypeState, melists::meDevice(0), 1),
                                         issue16(kPIDMEMode, melists::meDevice(0), kTypeState, 1)));
    ASSERT_NO_FATAL_FAILURE(
        expectIssued(sim, setMsg(kPIDMEPgmOutKeyEnables, kTypeUInt16, pgmOutput(1), 0),
                     issue16(kPIDMEPgmOutKeyEnables, pgmOutput(1), kTypeUInt16, 0)));
    EXPECT_TRUE(until(sim, [&] {
        return lists(on(0), "key1-fill") && !lists(on(1), "key1-fill") &&
               !lists(on(1), "key1-cut") && bit(kKeys[0], kKey1) && !bit(kKeys[1], kKey1) &&
               bit(kKeys[2], kKey1);
    })) << shown();
    send(setMsg(kPIDMEPgmOutKeyEnables, kTypeUInt16, pgmOutput(1), 63));
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim,
                                         setMsg(kPIDMEMode, kTypeState, melists::meDevice(0), 0),
                                         issue16(kPIDMEMode, melists::meDevice(0), kTypeState, 0)));

    // Split mode: A is partition 0's on its two outputs, C partition 1's.
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(2), kWhiteAlias));
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim,
                                         setMsg(kPIDMEMode, kTypeState, melists::meDevice(0), 3),
                                         issue16(kPIDMEMode, melists::meDevice(0), kTypeState, 3)));
    EXPECT_TRUE(until(sim, [&] {
        return lists(on(0), "BkgdA") && !lists(on(0), "BkgdC") && lists(on(2), "BkgdC") &&
               !lists(on(2), "BkgdA") && bit(kBuses[0], kBusA) && !bit(kBuses[0], kBusC) &&
               bit(kBuses[2], kBusC) && !bit(kBuses[2], kBusA);
    })) << shown();
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim,
                                         setMsg(kPIDMEMode, kTypeState, melists::meDevice(0), 0),
                                         issue16(kPIDMEMode, melists::meDevice(0), kTypeState, 0)));

    // A wipe from utility bus 1, held half-way: U1 on the two programs only.
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, eventMsg(keyer(), kEIDCut, {}),
                                         issue16(kPIDKeyAirState, keyer(), kTypeState, 0)));
    send(setMsg(kPIDTransitionType, kTypeState, partition(), 1));
    send(setMsg(kPIDWipeTransitionSource, kTypeState, transWipe(), 3));
    send(setMsg32(kPIDAutoTransitionRate, kTypeFloat, partition(), bitsOf(20.0f)));
    size_t mark = mIssued.size();
    send(eventMsg(partition(), kEIDAutoTrans, {}));
    ASSERT_NE(seen(sim, boolIssue(kPIDTransInProcess, partition(), true), mark), std::string::npos)
        << mIssued.hex(mark);
    Bytes ramp;
    put16(ramp, kPIDMainRamp);
    put16(ramp, 0);
    put32(ramp, partition());
    ASSERT_NE(seen(sim, ramp, mark), std::string::npos) << mIssued.hex(mark);
    send(eventMsg(partition(), kEIDAutoTrans, {}));
    EXPECT_TRUE(until(sim, [&] {
        return lists(on(0), "BkgdU1") && !lists(on(1), "BkgdU1") && lists(on(2), "BkgdU1") &&
               !lists(on(3), "BkgdU1") && bit(kBuses[0], kBusU1) && !bit(kBuses[1], kBusU1) &&
               bit(kBuses[2], kBusU1) && !bit(kBuses[3], kBusU1);
    })) << shown();
    // The wipe's own pattern with its border coloured from utility bus 1.
    send(setMsg(kPIDWipeTransitionSource, kTypeState, transWipe(), 1));
    EXPECT_TRUE(until(sim, [&] { return !lists(on(0), "BkgdU1") && !bit(kBuses[0], kBusU1); }))
        << shown();
    send(setMsg(kPIDMatteColorFillSource, kTypeState, transWipeColour(0), 1));
    send(setBoolMsg(kPIDPOUBorderOn, transWipe(), true));
    EXPECT_TRUE(until(sim, [&] {
        return lists(on(0), "BkgdU1") && !lists(on(1), "BkgdU1") && lists(on(2), "BkgdU1") &&
               bit(kBuses[2], kBusU1) && !bit(kBuses[3], kBusU1);
    })) << shown();
    mark = mIssued.size();
    send(eventMsg(partition(), kEIDCut, {}));
    ASSERT_NE(seen(sim, boolIssue(kPIDTransInProcess, partition(), false), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(until(sim, [&] { return !lists(on(0), "BkgdU1") && !bit(kBuses[0], kBusU1); }))
        << shown();

    // An aux pair in video-key mode on output 2: its key flag.
    send(setMsg(kPIDOutputOrigin, kTypeState, mappedOutput(2), 3));
    send(setMsg(kPIDOutputAuxBusPair, kTypeState, mappedOutput(2), 0));
    send(setBoolMsg(kPIDAuxBusIsVideoKey, auxBus(0), true));
    EXPECT_TRUE(until(sim, [&] {
        const std::vector<unsigned char> b = lastOutputBlock1(mTerminal.mStream);
        return !b.empty() && (b[2] & 0x10) != 0;
    })) << sim.out();

    // A key its transform engine hides is on no output.
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, eventMsg(keyer(), kEIDCut, {}),
                                         issue16(kPIDKeyAirState, keyer(), kTypeState, 2)));
    ASSERT_TRUE(until(sim, [&] { return lists(on(0), "key1-fill") && bit(kKeys[0], kKey1); }))
        << shown();
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, setBoolMsg(kPIDInternalEfxSendOn, keyer(), true),
                                         boolIssue(kPIDKeyerInternalTransform, keyer(), true)));
    send(setMsg32(kPIDTESize, kTypeFloat, keyer(), bitsOf(0.0f)));
    EXPECT_TRUE(until(sim, [&] {
        for (int o = 0; o < 4; ++o)
            if (lists(on(o), "key1-fill") || lists(on(o), "key1-cut") || bit(kKeys[o], kKey1))
                return false;
        return on(0) != "?";
    })) << shown();

    // A change of suite 1's resource allocation (partition A of ME1 to an
    // aux transition) sends its configuration block again, as an update.
    const std::string configUpdate =
        "<ETP> <Configuration>\n<Type>Update</Type>\n<SuiteConfig Suite=\"1\"";
    const size_t updates = talltest::count(mClient.mText, configUpdate);
    send(eventMsg(suiteProfile(), kEIDSuiteResourceAllocate, {0, 0, 2}));
    EXPECT_TRUE(until(sim, [&] { return talltest::count(mClient.mText, configUpdate) > updates; }))
        << mClient.mText.substr(mClient.mText.size() > 2000 ? mClient.mText.size() - 2000 : 0);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Each origin of a mapped output takes its bus to the main crosspoint (the
// console's XptMap image) and to the output's tally (the serial output
// block's source bytes): a logical source, image store bus 1 alone and as a
// pair, the switched preview, and black for a logical source the suite
// lacks; a change of the preview's source follows on both, and on the
// Ethernet tally's output item.
TEST_F(FrameSimTallyKeys, MappedOutputsTakeTheirOriginsBusToTheCrosspointAndTheTally) {
    ASSERT_FALSE(mTerminal.peer().empty());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", mTerminal.peer()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MappedOutputsPanel"));
    const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
    const unsigned long imageStoreFill =
        CDeviceID(static_cast<eImageStoreChannelType>(1),
                  static_cast<AuxVideoVideoKeyBusIDType>(96), static_cast<BusIDType>(1),
                  static_cast<eEMemLevel>(0))
            .getID();
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDPreview, 0, suiteState},
                       {kPIDBusSourceFront, 0, imageStoreFill},
                       {kPIDOutputOrigin, 0, mappedOutput(6)},
                       {kPIDETallyEnabled, 0, connection()},
                       {kPIDETallyConnectionState, 0, connection()}}));
    ASSERT_NE(seen(sim, issue16(kPIDPreview, suiteState, kTypeUInt16, 733)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setMsg(kPIDSerialPortNum, kTypeInt16, serialTallyDevice(), 3));
    send(setMsg32(kPIDETallyIpAddress, kTypeUInt32, connection(), kLoopback));
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, setBoolMsg(kPIDETallyEnabled, connection(), true),
                                         boolIssue(kPIDETallyEnabled, connection(), true)));
    ASSERT_TRUE(mClient.connect(kTallyPort)) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDETallyConnectionState, connection(), kTypeState, 1)),
              std::string::npos)
        << sim.out();
    mClient.send(kAuthSuite1);
    ASSERT_NO_FATAL_FAILURE(
        expectIssued(sim, setMsg(kPIDBusSourceFront, kTypeUInt16, imageStoreFill, 11),
                     issue16(kPIDBusSourceFront, imageStoreFill, kTypeUInt16, 11)));
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, setMsg(kPIDPreview, kTypeUInt16, suiteState, 13),
                                         issue16(kPIDPreview, suiteState, kTypeUInt16, 13)));
    // Output 1: logical source 9; 2: image store bus 1; 3: the preview;
    // 5: image store bus 1 as a pair (side A, an odd output); 6: ME1's
    // output in the second suite, which holds no M/E.
    send(setMsg(kPIDOutputOrigin, kTypeState, mappedOutput(1), 0));
    send(setMsg(kPIDOutputSource, kTypeUInt16, mappedOutput(1), 9));
    send(setMsg(kPIDOutputAuxBus, kTypeState, mappedOutput(2), 96));
    send(setMsg(kPIDOutputOrigin, kTypeState, mappedOutput(3), 2));
    send(setMsg(kPIDOutputOrigin, kTypeState, mappedOutput(5), 3));
    send(setMsg(kPIDOutputAuxBusPair, kTypeState, mappedOutput(5), 96));
    send(setMsg(kPIDOutputSource, kTypeUInt16, mappedOutput(6), 701));
    send(setMsg(kPIDOutputOriginSuite, kTypeState, mappedOutput(6), 1));
    ASSERT_NO_FATAL_FAILURE(
        expectIssued(sim, setMsg(kPIDOutputOrigin, kTypeState, mappedOutput(6), 0),
                     issue16(kPIDOutputOrigin, mappedOutput(6), kTypeState, 0)));

    // Output n's engineering source (low byte) in the serial output block.
    constexpr unsigned char kBlackLow = 304 & 0xFF;
    auto sources = [&](std::vector<std::pair<int, int>> want) {
        return until(sim, [&] {
            const std::vector<unsigned char> b = lastOutputBlock1(mTerminal.mStream);
            if (b.empty())
                return false;
            for (const auto& [output, source] : want)
                if (b[static_cast<size_t>(3 + output)] != source)
                    return false;
            return true;
        });
    };
    auto block = [&] {
        std::string text;
        for (unsigned char c : lastOutputBlock1(mTerminal.mStream))
            text += " " + std::to_string(c);
        return text;
    };
    EXPECT_TRUE(sources({{1, 9}, {2, 11}, {3, 13}, {5, 11}, {6, kBlackLow}})) << block();

    // The crosspoint of output n carries input i (black's is 193).
    const cHalXpts::Table& in = cHalXpts::inputTable(true);
    const cHalXpts::Table& out = cHalXpts::outputTable(true);
    auto crosspoints = [&](std::vector<std::pair<int, int>> want, std::string& shown) {
        std::map<unsigned, unsigned> words;
        for (int tries = 0; tries < 10; ++tries) {
            words = xptImage(sim, shown);
            bool all = words.size() == 288;
            for (const auto& [output, input] : want)
                all = all && words.at(out[output - 1]) == in[input - 1];
            if (all)
                return true;
            sim.takeOutput(100);
        }
        return false;
    };
    std::string shown;
    EXPECT_TRUE(crosspoints({{1, 9}, {2, 11}, {3, 13}, {5, 11}, {6, 193}}, shown)) << shown;
    // The Ethernet tally's output item names the preview's logical source.
    auto previewItem = [](int source) {
        return "<Output OutNum=\"3\" Name=\"\" Suite=\"1\" LogSrc=\"" + std::to_string(source) +
               "\"/>";
    };
    EXPECT_TRUE(until(sim, [&] {
        return mClient.mText.find(previewItem(13)) != std::string::npos;
    })) << mClient.mText.substr(mClient.mText.size() > 3000 ? mClient.mText.size() - 3000 : 0);

    // The preview's source moves its output's crosspoint and both tallies.
    ASSERT_NO_FATAL_FAILURE(expectIssued(sim, setMsg(kPIDPreview, kTypeUInt16, suiteState, 17),
                                         issue16(kPIDPreview, suiteState, kTypeUInt16, 17)));
    EXPECT_TRUE(sources({{3, 17}})) << block();
    EXPECT_TRUE(crosspoints({{3, 17}}, shown)) << shown;
    EXPECT_TRUE(until(sim, [&] {
        return mClient.mText.find(previewItem(17)) != std::string::npos;
    })) << mClient.mText.substr(mClient.mText.size() > 3000 ? mClient.mText.size() - 3000 : 0);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace tally_keys_road_test
