// The VDCP driver against a fake server on the loopback: the connection
// sequence, commands on the wire, status and position replies, cue
// failures, refused ports, cut replies and a peer that vanishes.
#include "protocols/VDCPProtocol.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeVdcpServer.h"

namespace {

using Bytes = FakeVdcpServer::Bytes;

class RecordingOwner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t mode) override {
        put([&] { modes.push_back(mode); });
    }
    void notifyStatus(const CSourceDeviceStatus& s) override {
        put([&] { statuses.push_back(s.word()); });
    }
    void notify(std::string& name, bool) override {
        put([&] { names.push_back(name); });
    }
    void notifyTime(CTimeCode tc, unsigned long value) override {
        put([&] {
            times.push_back(value);
            lastRate = tc.GetFrameRate();
            lastType = tc.GetType();
        });
    }
    void ProtocolDisable() override {
        put([&] { ++disables; });
    }
    void RefreshClipNameDisplay(const char* name) override {
        put([&] { loaded = name; });
    }
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {}
    void notifyAvailStatusChange(int s) override {
        put([&] { avail.push_back(s); });
    }
    void notifyTimeCodeChange(CTimeCode) override {}
    void setInPointAndOutPoint(unsigned long, unsigned long) override {}
    void notifyMachineCtrlResult(unsigned short, unsigned short) override {}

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
    std::vector<unsigned long> times;
    std::vector<int> avail;
    std::string loaded;
    int disables = 0;
    TCFrameRate lastRate = kTCFrameRate30;
    TCType lastType = kTCNonDropFrame;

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

struct Rig {
    explicit Rig(FakeVdcpServer::Handler h = [](const Bytes& f) { return vdcpReply(f); })
        : server(std::move(h)), driver(&owner, flags, 5, "SRV-1", "1", server.address(), 1, 2, 0) {
        driver.setTcpPort(server.port());
        driver.setStatusPassMode(CSrcMachineClient::kStatusPassAll);
    }
    bool connect() {
        driver.open();
        return owner.waitUntil([&] { return driver.isConnected(); }) || (driver.isConnected());
    }
    CProtocolDebugFlags flags;
    RecordingOwner owner;
    FakeVdcpServer server;
    CVDCPProtocol driver;
};

const Bytes kOpenPort{0x02, 0x04, 0x30, 0x01, 0x01, 0x00, 0xCE};
const Bytes kSelectPort{0x02, 0x03, 0x20, 0x22, 0x01, 0xBD};

TEST(VdcpProtocol, OpensAndSelectsItsPortThenSendsCommandsAndPolls) {
    Rig rig;
    rig.driver.open();
    ASSERT_TRUE(rig.server.waitFor(kOpenPort));
    ASSERT_TRUE(rig.server.waitFor(kSelectPort));
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.driver.isConnected(); }));
    EXPECT_TRUE(rig.driver.isOpen());
    rig.driver.Play();
    EXPECT_TRUE(rig.server.waitFor({0x02, 0x02, 0x10, 0x01, 0xEF}));
    rig.driver.FastForward();
    EXPECT_TRUE(rig.server.waitFor({0x02, 0x05, 0x10, 0x08, 0x40, 0x00, 0x00, 0xA8}));

    rig.server.setHandler([](const Bytes& f) { return vdcpReply(f, 0x84); });
    size_t statuses = 0;
    {
        std::lock_guard<std::mutex> g(rig.owner.lock);
        statuses = rig.owner.statuses.size();
    }
    rig.driver.RequestStatus();
    EXPECT_TRUE(rig.server.waitFor({0x02, 0x03, 0x30, 0x05, 0x07, 0xC4}));
    // The status poll's own report, after the mode it gives.
    ASSERT_TRUE(rig.owner.waitUntil(
        [&] { return rig.owner.statuses.size() > statuses && rig.owner.modes.back() == 1; }));
    EXPECT_TRUE(rig.driver.GetStatus().IsClipCued());

    // The active clip, then its position (timecode mode 1).
    rig.driver.GetCurrentClip();
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.owner.loaded == "CLIP1"; }));
    rig.driver.RequestTimeCode();
    EXPECT_TRUE(rig.server.waitFor({0x02, 0x03, 0x30, 0x06, 0x01, 0xC9}));
    ASSERT_TRUE(rig.owner.waitUntil([&] { return !rig.owner.times.empty(); }));
    EXPECT_EQ(rig.owner.lastRate, kTCFrameRate30);
    EXPECT_EQ(rig.owner.lastType, kTCDropFrame);

    // The clip list, fixed-length IDs.
    rig.driver.RequestFirstClipName();
    EXPECT_TRUE(rig.server.waitFor({0x02, 0x02, 0x30, 0x11, 0xBF}));
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.owner.names.size() >= 3; }));
    EXPECT_EQ(rig.owner.names, (std::vector<std::string>{"CLIP1", "CLIP2", ""}));
    rig.driver.close();
    EXPECT_FALSE(rig.driver.isOpen());
}

TEST(VdcpProtocol, ADeniedPortLeavesTheDriverClosedUntilAGrantedRetry) {
    std::atomic<bool> grant{false};
    Rig rig([&](const Bytes& f) {
        if ((f[2] & 0x7F) == 0x30 && f[3] == 0x01)
            return Bytes{0x02, 0x03, 0x30, 0x81, static_cast<uint8_t>(grant ? 1 : 0), 0x00};
        return vdcpReply(f);
    });
    rig.driver.open();
    ASSERT_TRUE(rig.server.waitFor(kOpenPort));
    ASSERT_TRUE(rig.owner.waitUntil(
        [&] { return !rig.owner.avail.empty() && rig.owner.avail.back() == 0; }));
    EXPECT_FALSE(rig.driver.isOpen());
    EXPECT_FALSE(rig.driver.isConnected());
    grant = true;
    rig.driver.open();
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.driver.isConnected(); }));
    EXPECT_TRUE(rig.driver.isOpen());
    EXPECT_TRUE(rig.server.waitFor(kSelectPort));
}

// Whether p comes to hold within ms, for a state no callback announces.
// The reverse calls reverse whatever the sign of their speed.
TEST(VdcpProtocol, ReverseShuttleAndVariablePlayStayReverseForEitherSign) {
    const auto frame = [](float speed) {
        uint8_t b[3];
        vdcp::speedBytes(speed, 0, b);
        const std::array<uint8_t, 5> body{0x10, 0x08, b[0], b[1], b[2]};
        return Bytes{0x02, 0x05, 0x10, 0x08, b[0], b[1], b[2], vdcp::checksum(body.data(), 5)};
    };
    Rig rig;
    ASSERT_TRUE(rig.connect());
    rig.driver.ShuttleRev(-2.0f);
    EXPECT_TRUE(rig.server.waitFor(frame(-2.0f)));
    rig.driver.VariablePlayRev(-0.5f);
    EXPECT_TRUE(rig.server.waitFor(frame(-0.5f)));
    for (const Bytes& f : rig.server.frames())
        EXPECT_TRUE(f != frame(2.0f) && f != frame(0.5f)) << "played forward";
    rig.driver.close();
}

template <class P>
bool eventually(P p, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!p() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return p();
}

// A driver whose field count the test steps.
class SteppedVdcp : public CVDCPProtocol {
public:
    using CVDCPProtocol::CVDCPProtocol;
    // Stopped here, so the thread never reads the count of a half-gone driver.
    ~SteppedVdcp() override { close(); }
    uint32_t fieldCount() const override { return fields.load(); }
    std::atomic<uint32_t> fields{1000};
};

// A server still silent when the driver connects: the driver stays open
// (the machine keeps taking commands), asks again 600 + machine ID fields
// later and is on line once the server answers. The unanswered tries never
// take it out of service.
TEST(VdcpProtocol, AnUnansweredConnectionIsTriedAgainOnTheDriversScheduleUntilAnswered) {
    std::atomic<bool> silent{true};
    CProtocolDebugFlags flags;
    RecordingOwner owner;
    FakeVdcpServer server([&](const Bytes& f) { return silent ? Bytes{} : vdcpReply(f); });
    SteppedVdcp driver(&owner, flags, 5, "SRV-1", "1", server.address(), 1, 2, 0);
    driver.setTcpPort(server.port());
    driver.open();
    ASSERT_TRUE(server.waitFor(kOpenPort));
    ASSERT_TRUE(eventually([&] { return driver.getConnectRetryField() == 1605u; }));
    EXPECT_TRUE(driver.isOpen());
    EXPECT_FALSE(driver.isConnected());

    // Not yet due: no second try. Due, still silent: tried and rescheduled.
    driver.fields = 1604;
    EXPECT_FALSE(server.waitForCount(2, 300));
    driver.fields = 1605;
    ASSERT_TRUE(server.waitForCount(2));
    EXPECT_EQ(server.frames()[1], kOpenPort);
    ASSERT_TRUE(eventually([&] { return driver.getConnectRetryField() == 2210u; }));
    EXPECT_TRUE(driver.isOpen());
    EXPECT_EQ(owner.disables, 0);
    EXPECT_LE(driver.getRetryCount(), 2u);

    silent = false;
    driver.fields = 2210;
    ASSERT_TRUE(owner.waitUntil([&] { return driver.isConnected(); }, 30000));
    EXPECT_TRUE(server.waitFor(kSelectPort));
    EXPECT_FALSE(driver.GetStatus().IsOffline());
    EXPECT_EQ(driver.getConnectRetryField(), 0u);
    EXPECT_EQ(owner.disables, 0);
}

// The road of a server that stops answering a connected machine: no
// response, the front end closes the driver and opens it again later, the
// connect goes unanswered, and the driver's own retry brings it back.
TEST(VdcpProtocol, AMachineClosedForNoResponseComesBackOnceItsServerAnswers) {
    std::atomic<bool> silent{false};
    CProtocolDebugFlags flags;
    RecordingOwner owner;
    FakeVdcpServer server([&](const Bytes& f) { return silent ? Bytes{} : vdcpReply(f); });
    SteppedVdcp driver(&owner, flags, 5, "SRV-1", "1", server.address(), 1, 2, 0);
    driver.setTcpPort(server.port());
    driver.setStatusPassMode(CSrcMachineClient::kStatusPassAll);
    driver.open();
    ASSERT_TRUE(owner.waitUntil([&] { return driver.isConnected(); }));

    silent = true;
    // Polled as the front end polls, until the client gives up.
    ASSERT_TRUE(eventually([&] {
        driver.RequestStatus();
        std::lock_guard<std::mutex> g(owner.lock);
        return owner.disables > 0;
    }));
    driver.close();
    EXPECT_FALSE(driver.isOpen());

    const std::size_t heard = server.frames().size();
    driver.open();
    ASSERT_TRUE(eventually([&] { return driver.getConnectRetryField() != 0; }));
    EXPECT_EQ(server.frames().size(), heard + 1);
    EXPECT_TRUE(driver.isOpen());
    silent = false;
    driver.fields = driver.getConnectRetryField();
    ASSERT_TRUE(owner.waitUntil([&] { return driver.isConnected(); }, 30000));
    EXPECT_FALSE(driver.GetStatus().IsOffline());
    // Polled on line again: the status answers in step with the polls.
    const std::size_t before = owner.statuses.size();
    driver.RequestStatus();
    ASSERT_TRUE(owner.waitUntil([&] { return owner.statuses.size() > before; }));
    EXPECT_FALSE(driver.GetStatus().IsOffline());
}

TEST(VdcpProtocol, AConnectItemRunBeforeTheDriverOpensConnectsNothing) {
    Rig rig;
    rig.driver.executeProtocolSendQItem(CClientSendQueueItem(kClientSendConnect, "", 0, 0, 0));
    EXPECT_FALSE(rig.driver.isConnected());
    EXPECT_TRUE(rig.connect());
}

// The device's acknowledgement of a still or a play is its mode: a status
// it answered before it took the command does not stand until the next
// poll. A refused command passes nothing on.
TEST(VdcpProtocol, AnAcknowledgedStillOrPlayPassesItsModeOn) {
    std::atomic<uint8_t> state{0x04};
    std::atomic<bool> refuse{false};
    Rig rig([&](const Bytes& f) {
        if ((f[2] & 0x7F) == 0x10 && refuse.load())
            return Bytes{0x05, 0x01};
        return vdcpReply(f, state.load());
    });
    ASSERT_TRUE(rig.connect());
    const auto modesFrom = [&](size_t from) {
        std::lock_guard<std::mutex> g(rig.owner.lock);
        return std::vector<uint32_t>(rig.owner.modes.begin() + static_cast<long>(from),
                                     rig.owner.modes.end());
    };
    const auto modeCount = [&] {
        std::lock_guard<std::mutex> g(rig.owner.lock);
        return rig.owner.modes.size();
    };
    // Playing, then the still: 2 with no poll between (the rig polls only
    // when asked).
    rig.driver.RequestStatus();
    ASSERT_TRUE(rig.owner.waitUntil([&] { return !rig.owner.modes.empty(); }));
    size_t from = modeCount();
    rig.driver.Stop();
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.owner.modes.size() > from; }));
    EXPECT_EQ(modesFrom(from), std::vector<uint32_t>{kXportStop});

    // Paused: a play continues, and is 1 once taken.
    state = 0x08;
    rig.driver.RequestStatus();
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.owner.modes.size() > from + 1; }));
    from = modeCount();
    rig.driver.Play();
    ASSERT_TRUE(rig.server.waitFor({0x02, 0x02, 0x10, 0x06, 0xEA}));
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.owner.modes.size() > from; }));
    EXPECT_EQ(modesFrom(from), std::vector<uint32_t>{kXportPlay});

    // Refused: only the next poll's mode follows.
    refuse = true;
    state = 0x04;
    from = modeCount();
    rig.driver.Stop();
    rig.driver.RequestStatus();
    ASSERT_TRUE(rig.owner.waitUntil([&] { return rig.owner.modes.size() > from; }));
    EXPECT_EQ(modesFrom(from), std::vector<uint32_t>{kXportPlay});
    rig.driver.close();
}

TEST(VdcpProtocol, CuesThatTheServerRefusesAreReportedAsFailed) {
    std::atomic<int> mode{0};
    Rig rig([&](const Bytes& f) {
        const uint8_t type = f[2] & 0x7F, code = f[3];
        if (type == 0x20 && (code == 0x24 || code == 0x25)) {
            if (mode == 0)
                return Bytes{0x05, 0x06};
            return Bytes{0x04};
        }
        if (type == 0x30 && code == 0x05 && mode == 1)
            // Cued, but with an error byte set.
            return Bytes{0x02, 0x09, 0x30, 0x85, 0x05, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
        return vdcpReply(f, 0x80);
    });
    ASSERT_TRUE(rig.connect());
    char name[] = "CLIP1";
    rig.driver.setClipToBegin(name);
    EXPECT_FALSE(rig.driver.lastCueSucceeded());
    EXPECT_FALSE(rig.driver.CueWithData("CLIP1", 100));
    mode = 1;
    EXPECT_FALSE(rig.driver.CueWithData("CLIP1", 100));
    EXPECT_NE(rig.driver.getLoadedId(), "CLIP1");
    mode = 2;
    EXPECT_TRUE(rig.driver.CueWithData("CLIP1", 100));
    EXPECT_EQ(rig.driver.getLoadedId(), "CLIP1");
    EXPECT_TRUE(rig.driver.GetStatus().IsClipCued());
}

TEST(VdcpProtocol, OverLongIdsAreRefusedNeverCopiedPastTheirBuffers) {
    Rig rig([](const Bytes& f) {
        if ((f[2] & 0x7F) == 0x30 && f[3] == 0x07) {
            // An active ID whose length byte runs past the reply.
            return Bytes{0x02, 0x05, 0xB0, 0x87, 0x01, 0xF0, 'a', 0x00};
        }
        return vdcpReply(f);
    });
    ASSERT_TRUE(rig.connect());
    EXPECT_FALSE(rig.driver.getActiveID());
    EXPECT_EQ(rig.driver.getLoadedId(), "");
    const std::string longName(300, 'n');
    std::vector<char> name(longName.begin(), longName.end());
    name.push_back('\0');
    rig.driver.setClipToBegin(name.data());
    EXPECT_FALSE(rig.driver.lastCueSucceeded());
    EXPECT_FALSE(rig.driver.CueWithData(longName.c_str(), 10));
    EXPECT_EQ(rig.driver.getLoadedId(), "");
}

TEST(VdcpProtocol, ACutReplyEndsWithAReadErrorAfterTheBoundedReceive) {
    std::atomic<bool> cut{false};
    Rig rig([&](const Bytes& f) {
        if (cut)
            return Bytes{0x02, 0x06, 0x30, 0x85};
        return vdcpReply(f);
    });
    ASSERT_TRUE(rig.connect());
    cut = true;
    vdcp::CFrameBuilder f(0x30, 0x05);
    f.add(0x07);
    const std::size_t n = f.finish();
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    EXPECT_EQ(rig.driver.ExecuteCmd(f.data(), n, reply, len), vdcp::kResultReadError);
    EXPECT_EQ(len, 0u);
    EXPECT_GE(rig.driver.getRetryCount(), 1u);
}

TEST(VdcpProtocol, APeerThatVanishesGivesTheMappedErrorAndNoSignal) {
    FakeVdcpServer server([](const Bytes& f) { return vdcpReply(f); });
    CProtocolDebugFlags flags;
    CWinSocket socket(1, flags);
    ASSERT_EQ(socket.Initialize(), 0);
    ASSERT_EQ(socket.ConnectToHost("", server.address(), server.port()), 0);
    const char play[] = {0x02, 0x02, 0x10, 0x01, static_cast<char>(0xEF)};
    ASSERT_EQ(socket.Send(play, sizeof play), 5);
    ASSERT_TRUE(server.waitForCount(1));
    server.dropPeer();
    int r = 0;
    for (int i = 0; i < 200 && r >= 0; ++i) {
        r = socket.Send(play, sizeof play);
        if (r >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LT(r, 0);
    EXPECT_EQ(plat::socketLastError(), plat::kSockErrConnReset);
    EXPECT_STREQ(CWinSocket::ErrorMessage(), "Connection reset by peer. ");
    EXPECT_EQ(socket.DisconnectFromHost(), 0);
    EXPECT_EQ(socket.DisconnectFromHost(), 0);
}

TEST(VdcpProtocol, ReceiveOfNothingAndOfAPartialReply) {
    FakeVdcpServer server([](const Bytes&) { return Bytes{0x02, 0x05, 0x30, 0x85, 0x01}; });
    CProtocolDebugFlags flags;
    CWinSocket socket(1, flags);
    ASSERT_EQ(socket.ConnectToHost("", server.address(), server.port()), 0);
    char buffer[16];
    EXPECT_EQ(socket.Receive(buffer, 0), 0);
    const char status[] = {0x02, 0x03, 0x30, 0x05, 0x07, static_cast<char>(0xC4)};
    socket.Send(status, sizeof status);
    ASSERT_TRUE(server.waitForCount(1));
    // Five bytes wait; eight are asked for: nothing is taken.
    unsigned long pending = 0;
    for (int i = 0; i < 500 && pending < 5; ++i) {
        socket.WinSocketIoctl(CWinSocket::kIoctlBytesAvailable, &pending);
        if (pending < 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(socket.Receive(buffer, 8), 0);
    EXPECT_EQ(socket.Receive(buffer, 5), 5);
    CWinSocket nowhere(2, flags);
    EXPECT_LT(nowhere.ConnectToHost("", plat::inetAddr("127.0.0.1"), 1), 0);
    EXPECT_FALSE(nowhere.isConnected());
}

TEST(VdcpProtocol, TimecodesFollowTheVideoStandard) {
    struct Case {
        double hz;
        TCFrameRate rate;
        TCType type;
    };
    const Case cases[] = {{59.94, kTCFrameRate30, kTCDropFrame},
                          {60.0, kTCFrameRate30, kTCNonDropFrame},
                          {50.0, kTCFrameRate25, kTCNonDropFrame},
                          {25.0, kTCFrameRate25, kTCNonDropFrame}};
    for (const Case& c : cases) {
        const CVdcpTimecodeFormat f = vdcpTimecodeFormat(c.hz);
        EXPECT_EQ(f.rate, c.rate) << c.hz;
        EXPECT_EQ(f.type, c.type) << c.hz;
    }
}

TEST(VdcpProtocol, PositionsFoldIntoTheClipAndCueTimesNeverUnderflow) {
    CProtocolDebugFlags flags;
    RecordingOwner owner;
    CVDCPProtocol d(&owner, flags, 3, "", "1", 0, 1, 2, 0);
    d.setClipTimes(100, 50);
    EXPECT_EQ(d.foldedCount(160), 110u);
    EXPECT_EQ(d.foldedCount(120), 120u);
    d.setClipTimes(100, 0);
    EXPECT_EQ(d.foldedCount(160), 160u);
    CTimeCode in(0L, kTCFrameRate30, kTCNonDropFrame, false);
    CTimeCode dur(0L, kTCFrameRate30, kTCNonDropFrame, false);
    d.cueTimes(0xFFFFFFFFul, in, dur);
    EXPECT_GT(in.GetTimeCode(), 0);
    EXPECT_EQ(dur.GetTimeCode(), 0);
    d.setClipTimes(0, 40);
    d.cueTimes(30, in, dur);
    EXPECT_EQ(in.GetTimeCode(), 60);
    EXPECT_EQ(dur.GetTimeCode(), 0);
    d.cueTimes(10, in, dur);
    EXPECT_EQ(dur.GetTimeCode(), 20);
    EXPECT_EQ(d.getTcpPort(), 8000u);
    CVDCPProtocol six(&owner, flags, 3, "", "1", 0, 1, 2, 6);
    EXPECT_EQ(six.getTcpPort(), 8003u);
}

}  // namespace

namespace {

// Reports bytes pending for ever while every read fails.
class StuckSocket : public CWinSocket {
public:
    explicit StuckSocket(CProtocolDebugFlags& f) : CWinSocket(1, f) {}
    int Send(const char*, unsigned int length) override { return static_cast<int>(length); }
    int Receive(char*, unsigned int) override {
        ++reads;
        return -1;
    }
    int WinSocketIoctl(int, unsigned long* pending) override {
        *pending = 10;
        return 0;
    }
    int reads = 0;
};

TEST(VdcpProtocol, AnExchangeOverASocketWhoseReadsFailEnds) {
    CProtocolDebugFlags flags;
    RecordingOwner owner;
    CVDCPProtocol d(&owner, flags, 3, "", "1", 0, 1, 2, 0);
    auto socket = std::make_unique<StuckSocket>(flags);
    StuckSocket* stuck = socket.get();
    d.useSocket(std::move(socket));
    const uint8_t play[] = {0x02, 0x02, 0x10, 0x01, 0xEF};
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    EXPECT_EQ(d.ExecuteCmd(play, sizeof play, reply, len), vdcp::kResultReadError);
    EXPECT_LE(stuck->reads, 3);
}

// A closed driver queues only steps (once), cues (to mark in) and mark outs;
// an open one queues commands, and its status, time and clip status polls
// once. Local mode, timecode mode and loop queue nothing.
TEST(VdcpProtocol, EachRequestGoesOnTheQueueOfItsKind) {
    struct Case {
        const char* what;
        bool open;
        std::function<void(CVDCPProtocol&)> ask;
        std::size_t control;
        std::size_t status;
        eMachineClientSendEventID first;
    };
    const Case cases[] = {
        {"closed play", false, [](auto& d) { d.Play(); }, 0, 0, kClientSendNone},
        {"closed steps", false, [](auto& d) { d.StepFwd(), d.StepFwd(); }, 1, 0,
         kClientSendStepFwd},
        {"closed cue", false, [](auto& d) { d.CueToTimeCode(7); }, 1, 0, kClientSendCueToMarkIn},
        {"closed mark out", false, [](auto& d) { d.SetMarkOutTimeCode(7); }, 1, 0,
         kClientSendMarkOut},
        {"closed poll", false, [](auto& d) { d.RequestStatus(); }, 0, 0, kClientSendNone},
        {"local, timecode mode, loop", true,
         [](auto& d) { d.DisableLocalMode(), d.TimeCodeModePresetRequest(), d.setLoop(true); }, 0,
         0, kClientSendNone},
        {"open play", true, [](auto& d) { d.Play(); }, 1, 0, kClientSendPlay},
        {"open status polls", true, [](auto& d) { d.RequestStatus(), d.RequestStatus(); }, 0, 1,
         kClientSendGetStatus},
        {"open clip name polls", true,
         [](auto& d) { d.RequestFirstClipName(), d.RequestFirstClipName(); }, 0, 2,
         kClientSendGetFirstClip},
    };
    CProtocolDebugFlags flags;
    RecordingOwner owner;
    for (const Case& c : cases) {
        CVDCPProtocol d(&owner, flags, 5, "SRV-1", "1", 0, 1, 2, 0);
        if (c.open)
            d.useSocket(nullptr);
        c.ask(d);
        EXPECT_EQ(d.controlQueue().size(), c.control) << c.what;
        EXPECT_EQ(d.statusQueue().size(), c.status) << c.what;
        if (c.control + c.status > 0) {
            EXPECT_EQ((c.control ? d.controlQueue() : d.statusQueue()).scan().mCode, c.first)
                << c.what;
        }
    }
}

}  // namespace
