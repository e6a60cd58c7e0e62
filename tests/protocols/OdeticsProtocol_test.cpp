// The Odetics driver over a serial line, against a fake device on one end
// of a loopback pair: the frames its operations send, the framing of the
// replies, the status, time and clip decodes, the loaded clip found in the
// list, and a device that stops answering.
#include "protocols/OdeticsProtocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "FakeAmpSerial.h"
#include "panellink/SerialComm.h"
#include "panellink/Uart.h"
#include "protocols/SerialLink.h"

namespace odetics_protocol_test {
namespace {

using Bytes = FakeAmpSerial::Bytes;

unsigned char gOdeticsWindow[0x2000];

class Owner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t m) override {
        put([&] { modes.push_back(m); });
    }
    void notifyStatus(const CSourceDeviceStatus& s) override {
        put([&] { statuses.push_back(s.word()); });
    }
    void notify(std::string& name, bool) override {
        put([&] { names.push_back(name); });
    }
    void notifyTime(CTimeCode, unsigned long) override {}
    void ProtocolDisable() override {}
    void RefreshClipNameDisplay(const char* name) override {
        put([&] { shown.push_back(name); });
    }
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {}
    void notifyAvailStatusChange(int s) override {
        put([&] { avail.push_back(s); });
    }
    void notifyTimeCodeChange(CTimeCode tc) override {
        put([&] {
            fields.push_back(tc.GetTimeCode());
            dropFrame = tc.GetType() == kTCDropFrame;
        });
    }
    void setInPointAndOutPoint(unsigned long, unsigned long) override {}
    void notifyMachineCtrlResult(unsigned short, unsigned short c) override {
        put([&] { results.push_back(c); });
    }
    std::size_t clipListSize() const override { return list.size(); }
    std::string getClipNameFromList(unsigned short i) override {
        return i < list.size() ? list[i] : std::string();
    }

    template <class P>
    bool waitUntil(P p, int ms = 10000) {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::milliseconds(ms), p);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<uint32_t> modes;
    std::vector<uint32_t> statuses;
    std::vector<std::string> names;
    std::vector<std::string> shown;
    std::vector<int> avail;
    std::vector<long> fields;
    std::vector<unsigned short> results;
    std::vector<std::string> list;
    bool dropFrame = false;

private:
    template <class F>
    void put(F f) {
        {
            std::lock_guard<std::mutex> g(lock);
            f();
        }
        changed.notify_all();
    }
};

// Port 6 on one end of a loopback pair, the device on the other; the
// device answers what mReply gives (an acknowledgement by default).
class OdeticsSerial : public testing::Test {
protected:
    void SetUp() override {
        SerialCommHalInit(nullptr, gOdeticsWindow, gOdeticsWindow, 0);
        std::unique_ptr<plat::SerialPort> frameEnd, deviceEnd;
        plat::makeSerialLoopbackPair(&frameEnd, &deviceEnd, 1 << 16);
        auto* uart = dynamic_cast<CUart*>(GetSerialConn(static_cast<eSerialPort>(kPort)));
        ASSERT_NE(uart, nullptr);
        ASSERT_TRUE(uart->attachLine(std::move(frameEnd)));
        mFake = std::make_unique<FakeAmpSerial>([this](const Bytes& f) { return reply(f); },
                                                std::move(deviceEnd));
        mDriver = std::make_unique<COdeticsProtocol>(&mOwner, mFlags, 4);
    }
    // The port's UART goes too, so the next test makes its own.
    void TearDown() override {
        mDriver.reset();
        mFake.reset();
        SerialCommShutdown();
    }

    Bytes reply(const Bytes& f) {
        std::lock_guard<std::mutex> g(mReplyLock);
        if (mSilent)
            return {};
        for (const auto& [head, answer] : mAnswers)
            if (f.size() >= head.size() && std::equal(head.begin(), head.end(), f.begin()))
                return answer;
        return {0x10, 0x01};
    }
    void answer(Bytes head, Bytes reply) {
        std::lock_guard<std::mutex> g(mReplyLock);
        mAnswers.insert(mAnswers.begin(), {std::move(head), std::move(reply)});
    }
    void open() {
        mDriver->open(kPort, 4, nullptr);
        ASSERT_TRUE(mDriver->isOpen());
        ASSERT_TRUE(mOwner.waitUntil([&] { return mDriver->isConnected(); }, 2000) ||
                    mDriver->isConnected());
    }
    // The line without the client thread: the test runs the thread's
    // operations itself.
    void attach() {
        auto link = std::make_unique<CSerialLink>(4, mFlags, kPort, nullptr, mDriver.get());
        ASSERT_EQ(link->ConnectToHost("", 0, 0), 0);
        mDriver->useLink(std::move(link));
    }
    bool sends(const std::function<void()>& op, const Bytes& want) {
        op();
        return mFake->waitFor(want);
    }

    static constexpr int kPort = 6;
    std::mutex mReplyLock;
    bool mSilent = false;
    std::vector<std::pair<Bytes, Bytes>> mAnswers;
    std::unique_ptr<FakeAmpSerial> mFake;
    Owner mOwner;
    CProtocolDebugFlags mFlags{1ul << CProtocolDebugFlags::kErrors};
    std::unique_ptr<COdeticsProtocol> mDriver;
};

}  // namespace

TEST(OdeticsFrames, CommandsSpeedsAndNamesMatchTheirBytes) {
    uint8_t out[odetics::kMaxCommand];
    EXPECT_EQ(Bytes(out, out + odetics::command(0x2001, nullptr, 0, out)),
              (Bytes{0x20, 0x01, 0x21}));
    const uint8_t ten = 0x0A;
    EXPECT_EQ(Bytes(out, out + odetics::command(0x6120, &ten, 1, out)),
              (Bytes{0x61, 0x20, 0x0A, 0x8B}));
    // Speeds: 1.0 → 40, 0.5 → 36, 2.0 → 49, 0.1 → 20, 10 → 60, 0 → 00.
    const std::pair<float, uint8_t> speeds[] = {{1.0f, 0x40}, {0.5f, 0x36},  {2.0f, 0x49},
                                                {0.1f, 0x20}, {10.0f, 0x60}, {0.0f, 0x00}};
    for (const auto& [v, b] : speeds)
        EXPECT_EQ(amp::speedByte(v), b) << v;
    EXPECT_FLOAT_EQ(COdeticsProtocol::SpeedEquation(0x40), 1.0f);
    EXPECT_EQ(COdeticsProtocol::SpeedEquation(0x0F), 0.0f);

    // Names: cut to eight, padded with spaces.
    uint8_t field[odetics::kNameField];
    odetics::nameField("ABC", field);
    EXPECT_EQ(Bytes(field, field + 8), (Bytes{'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '}));
    odetics::nameField("NINECHARS", field);
    EXPECT_EQ(std::string(field, field + 8), "NINECHAR");

    EXPECT_EQ(odetics::timecodeModeByte(4), 1);
    EXPECT_EQ(odetics::timecodeModeByte(8), 2);
    EXPECT_EQ(odetics::timecodeModeByte(2), 0);
    EXPECT_EQ(odetics::timeSenseSelector(8), 8);
    EXPECT_EQ(odetics::timeSenseSelector(5), 7);
}

// Which replies carry a 16-bit length: 12 11, 7A 20, 74 04 and 10 01 are
// fixed; name replies of one or two characters and a NAK are
// length-prefixed, one of three is fixed.
TEST(OdeticsFrames, ReplyFramingFollowsTheHeader) {
    const struct {
        uint8_t b0, b1;
        bool prefixed;
    } cases[] = {{0x12, 0x11, false}, {0x7A, 0x20, false}, {0x74, 0x04, false}, {0x10, 0x01, false},
                 {0x82, 0x14, true},  {0x22, 0x13, false}, {0x72, 0x18, false}, {0x11, 0x12, true},
                 {0x81, 0x14, true},  {0x83, 0x14, false}};
    for (const auto& c : cases)
        EXPECT_EQ(odetics::isLengthPrefixed(c.b0, c.b1), c.prefixed)
            << std::hex << int(c.b0) << " " << int(c.b1);
}

TEST_F(OdeticsSerial, OperationsSendTheirFrames) {
    attach();
    COdeticsProtocol& d = *mDriver;
    const std::vector<std::pair<std::function<void()>, Bytes>> cases{
        {[&] { d.setPlay(); }, {0x20, 0x01, 0x21}},
        {[&] { d.setStop(); }, {0x20, 0x00, 0x20}},
        {[&] { d.setJogFwd(1.0f); }, {0x21, 0x11, 0x40, 0x72}},
        {[&] { d.setVariableFwd(1.0f); }, {0x21, 0x12, 0x40, 0x73}},
        {[&] { d.setTimeCodeMode(); }, {0x41, 0x36, 0x01, 0x78}},
        {[&] { d.getTimeCode(); }, {0x61, 0x0C, 0x04, 0x71}},
        {[&] { d.getStatus(); }, {0x61, 0x20, 0x0A, 0x8B}},
        {[&] { d.getFirstClipName(); }, {0xA0, 0x14, 0xB4}},
        {[&] { d.setLocalMode(false); }, {0x00, 0x0C, 0x0C}},
        {[&] { d.SendStandbyOff(); }, {0x20, 0x04, 0x24}},
        // 00:00:10:00 as frames, seconds, minutes, hours.
        {[&] { d.setCue(300, false); }, {0x44, 0x14, 0x00, 0x10, 0x00, 0x00, 0x68}},
        {[&] { d.setCue(0, false); }, {0x20, 0x31, 0x51}},
    };
    for (const auto& [op, want] : cases)
        EXPECT_TRUE(sends(op, want)) << std::hex << int(want[0]) << " " << int(want[1]);

    // A load of a short name: auto mode, then the name padded to eight.
    char clip[] = "ABC";
    d.setClipToBegin(clip);
    EXPECT_TRUE(mFake->waitFor({0x40, 0x41, 0x81}));
    EXPECT_TRUE(mFake->waitFor(
        FakeAmpSerial::closed({0x48, 0x14, 'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '})));
    EXPECT_EQ(d.getCurrentClipName(), "ABC     ");
    EXPECT_TRUE(d.areMarksValid());
    // A load at time 0 is a load at the beginning; at a time, its timecode.
    d.setClipToTime(clip, 30, false);
    EXPECT_TRUE(mFake->waitFor(FakeAmpSerial::closed(
        {0x4C, 0x14, 0x00, 0x01, 0x00, 0x00, 'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '})));
    EXPECT_EQ(d.getInPoint(), 30ul);
}

// The reverse calls reverse whatever the sign of their speed: the item the
// client takes carries a negative speed either way.
TEST_F(OdeticsSerial, ReverseShuttleAndVariablePlaySendReverseForEitherSign) {
    open();
    mDriver->ShuttleRev(-2.0f);
    EXPECT_TRUE(mFake->waitFor({0x21, 0x23, 0x49, 0x8D}));
    for (const Bytes& f : mFake->frames())
        EXPECT_FALSE(f.size() >= 2 && f[0] == 0x21 && f[1] == 0x13) << "shuttled forward";
    mDriver->VariablePlayRev(-0.5f);
    EXPECT_TRUE(mFake->waitFor({0x21, 0x22, 0x36, 0x79}));
    mDriver->ShuttleFwd(1.0f);
    EXPECT_TRUE(mFake->waitFor({0x21, 0x13, 0x40, 0x74}));
}

// Three data bytes: the sum after them is not read as status byte 3, so
// the media flag stays as the ten-byte status left it.
TEST_F(OdeticsSerial, AStatusReplyOfThreeDataBytesLeavesItsSumOutOfTheStatus) {
    attach();
    // Ten bytes, off line clear, no media (byte 3 = 00), playing.
    answer({0x61, 0x20, 0x0A}, {0x7A, 0x20, 0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0});
    mDriver->getStatus();
    EXPECT_TRUE(mDriver->GetStatus().IsNoMedia());
    EXPECT_FALSE(mDriver->GetStatus().IsOffline());
    ASSERT_FALSE(mOwner.modes.empty());
    EXPECT_EQ(mOwner.modes.back(), static_cast<uint32_t>(kXportPlay));

    // 73 20 00 01 01, sum 95: the sum's bit 0 would clear no media.
    answer({0x61, 0x20, 0x0A}, {0x73, 0x20, 0x00, 0x01, 0x01});
    mDriver->getStatus();
    EXPECT_TRUE(mDriver->GetStatus().IsNoMedia());
    EXPECT_TRUE(mDriver->GetStatus().IsClipCued());
    EXPECT_EQ(mDriver->statusBytes()[3], 0);

    // Off line in byte 0; media present in byte 3.
    answer({0x61, 0x20, 0x0A}, {0x7A, 0x20, 0x01, 0x20, 0x00, 0x01, 0, 0, 0, 0, 0, 0});
    mDriver->getStatus();
    EXPECT_TRUE(mDriver->GetStatus().IsOffline());
    EXPECT_FALSE(mDriver->GetStatus().IsNoMedia());
}

TEST_F(OdeticsSerial, TimeSenseRepliesSetThePositionAndItsType) {
    attach();
    // Frames byte 45: drop frame, frame 5; 00:00:10;05.
    answer({0x61, 0x0C}, {0x74, 0x04, 0x45, 0x10, 0x00, 0x00});
    mDriver->getTimeCode();
    ASSERT_FALSE(mOwner.fields.empty());
    EXPECT_TRUE(mOwner.dropFrame);
    EXPECT_EQ(mOwner.fields.back(), mDriver->GetCurrentTimeCode());
    // A time sense reply of another kind changes only the timecode mode.
    answer({0x61, 0x0C}, {0x74, 0x02, 0x45, 0x10, 0x00, 0x00});
    const std::size_t seen = mOwner.fields.size();
    mDriver->getTimeCode();
    EXPECT_EQ(mOwner.fields.size(), seen);
    EXPECT_EQ(mDriver->getTimecodeMode(), 4ul);
}

TEST_F(OdeticsSerial, TheLoadedClipIsFoundInTheListAndLostWhenUnloaded) {
    attach();
    // Nothing known and no list: nothing asked.
    const std::size_t before = mFake->frames().size();
    mDriver->getCurrentClipStatus();
    EXPECT_EQ(mFake->frames().size(), before);

    // Three entries; the second is loaded.
    mOwner.list = {"ONE", "TWO", "THREE"};
    answer({0xA8, 0x18, 'T', 'W', 'O'}, {0x81, 0x18, 0x02});
    answer({0xA8, 0x18, 'O', 'N', 'E'}, {0x81, 0x18, 0x00});
    mDriver->getCurrentClipStatus();
    EXPECT_TRUE(mFake->waitFor(
        FakeAmpSerial::closed({0xA8, 0x18, 'O', 'N', 'E', ' ', ' ', ' ', ' ', ' '})));
    // The probe of entry 0 queued the next; run it as the client would.
    mDriver->getCurrentClipStatus();
    EXPECT_EQ(mDriver->getCurrentClipName(), "TWO");
    ASSERT_FALSE(mOwner.shown.empty());
    EXPECT_EQ(mOwner.shown.back(), "TWO");

    // Known and loaded; then reported not loaded: forgotten.
    mDriver->getCurrentClipStatus();
    answer({0xA8, 0x18, 'T', 'W', 'O'}, {0x81, 0x18, 0x00});
    mDriver->getCurrentClipStatus();
    EXPECT_EQ(mDriver->getCurrentClipName(), "");
    EXPECT_EQ(mOwner.shown.back(), "");
}

TEST_F(OdeticsSerial, ClipNamesReachTheOwnerAndTheListEndsOnAnEmptyName) {
    attach();
    answer({0xA0, 0x14}, {0x83, 0x14, 'A', 'B', 'C'});
    answer({0xA0, 0x15}, {0x80, 0x15});
    mDriver->getFirstClipName();
    mDriver->getNextClipName();
    EXPECT_EQ(mOwner.names, (std::vector<std::string>{"ABC", ""}));
    answer({0x00, 0x11}, {0x12, 0x11, 0x01, 0x02});
    EXPECT_EQ(mDriver->SendDeviceTypeRequest(), 0);
    EXPECT_EQ(mDriver->getDeviceType(), 0x0102);
}

// A device that stops answering: the poll fails within its bounded
// receive, the device goes off line without media, its clip is forgotten,
// and the error is told once.
TEST_F(OdeticsSerial, ASilentDeviceGoesOffLineAndForgetsItsClip) {
    attach();
    char clip[] = "ABC";
    mDriver->setClipToBegin(clip);
    ASSERT_EQ(mDriver->getCurrentClipName(), "ABC     ");
    {
        std::lock_guard<std::mutex> g(mReplyLock);
        mSilent = true;
    }
    mDriver->getStatus();
    EXPECT_TRUE(mDriver->GetStatus().IsOffline());
    EXPECT_TRUE(mDriver->GetStatus().IsNoMedia());
    EXPECT_EQ(mDriver->getCurrentClipName(), "");
    ASSERT_FALSE(mOwner.avail.empty());
    EXPECT_EQ(mOwner.avail.back(), 0);
    ASSERT_FALSE(mOwner.shown.empty());
    EXPECT_EQ(mOwner.shown.back(), "");
    // An eject that goes unanswered is reported aborted.
    mDriver->setEject(7);
    ASSERT_FALSE(mOwner.results.empty());
    EXPECT_EQ(mOwner.results.back(), 4);
    {
        std::lock_guard<std::mutex> g(mReplyLock);
        mSilent = false;
    }
    mDriver->setEject(7);
    EXPECT_EQ(mOwner.results.back(), 1);
}

// Through the client thread: play, then the status the device answers
// shows its mode.
TEST_F(OdeticsSerial, TheClientThreadRunsRequestsInTurn) {
    answer({0x61, 0x20, 0x0A}, {0x7A, 0x20, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0});
    open();
    mDriver->Play();
    EXPECT_TRUE(mFake->waitFor({0x20, 0x01, 0x21}));
    EXPECT_TRUE(mFake->waitFor({0x61, 0x20, 0x0A, 0x8B}));
    EXPECT_TRUE(mOwner.waitUntil([&] {
        return !mOwner.modes.empty() && mOwner.modes.back() == static_cast<uint32_t>(kXportPlay);
    }));
    mDriver->close();
    EXPECT_FALSE(mDriver->isOpen());
}

// Each front-end request is one item on the queue of its kind: a motion, cue
// or load asks for the status after it; a step or a clip status poll waits
// once; a cue to the end is a fast forward.
TEST_F(OdeticsSerial, EachRequestGoesOnTheQueueOfItsKind) {
    struct Case {
        const char* what;
        std::function<void(COdeticsProtocol&)> ask;
        std::size_t control;
        std::size_t status;
        eMachineClientSendEventID first;
        float speed;
    };
    char clip[] = "CLIP1";
    const Case cases[] = {
        {"play", [](auto& d) { d.Play(); }, 1, 1, kClientSendPlay, 0.0f},
        {"reverse shuttle", [](auto& d) { d.ShuttleRev(2.0f); }, 1, 1, kClientSendShuttle, -2.0f},
        {"cue to the end", [](auto& d) { d.CueToTimeCode(0xFFFFFFFFul); }, 1, 1,
         kClientSendFastForward, 0.0f},
        {"load", [&](auto& d) { d.LoadClipName(clip); }, 1, 1, kClientSendLoadClip, 0.0f},
        {"two steps", [](auto& d) { d.StepFwd(), d.StepFwd(); }, 1, 0, kClientSendStepFwd, 0.0f},
        {"mark out", [](auto& d) { d.SetMarkOutTimeCode(9); }, 1, 0, kClientSendMarkOut, 0.0f},
        {"two clip status polls",
         [](auto& d) { d.RequestCurrentClipStatus(), d.RequestCurrentClipStatus(); }, 0, 1,
         kClientSendGetClipStatus, 0.0f},
        {"two time polls", [](auto& d) { d.RequestTimeCode(), d.RequestTimeCode(); }, 0, 2,
         kClientSendGetTimeCode, 0.0f},
    };
    for (const Case& c : cases) {
        COdeticsProtocol d(&mOwner, mFlags, 5);
        c.ask(d);
        EXPECT_EQ(d.controlQueue().size(), c.control) << c.what;
        EXPECT_EQ(d.statusQueue().size(), c.status) << c.what;
        CClientSendQueue& q = c.control ? d.controlQueue() : d.statusQueue();
        EXPECT_EQ(q.scan().mCode, c.first) << c.what;
        EXPECT_FLOAT_EQ(q.scan().mSpeed, c.speed) << c.what;
    }
    COdeticsProtocol d(&mOwner, mFlags, 5);
    EXPECT_TRUE(d.setLoop(true));
    ASSERT_EQ(d.controlQueue().size(), 1u);
    EXPECT_TRUE(d.controlQueue().scan().mFlag);
}

}  // namespace odetics_protocol_test
