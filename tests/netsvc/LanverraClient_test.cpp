#include "netsvc/LanverraClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "FakeNetworkHost.h"
#include "netsvc/NetworkDevice.h"
#include "platform/Socket.h"

namespace lanverra_client_test {

using Bytes = std::vector<uint8_t>;
using netsvctest::FakeHost;

Bytes item(uint16_t key, const Bytes& value) {
    Bytes out{static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key),
              static_cast<uint8_t>(value.size() >> 8), static_cast<uint8_t>(value.size())};
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes dword(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

const Bytes kMac{0x02, 0x11, 0x22, 0x33, 0x44, 0x00};

class LanverraClientTest : public testing::Test {
protected:
    LanverraClientTest() : mFrame(0, mHost) {
        mFrame.install();
        mFrame.setOnline();
        mFrame.createDeviceInfo();
        LanverraClient::setRemoteChangesEnabled(false);
    }
    ~LanverraClientTest() override { LanverraClient::setRemoteChangesEnabled(false); }
    Bytes process(const Bytes& msg) {
        EXPECT_TRUE(LanverraClient::validateMessage(msg.data(), static_cast<long>(msg.size())));
        const long n = mClient.processRxMsg(msg.data(), static_cast<long>(msg.size()));
        return Bytes(mClient.getReply(), mClient.getReply() + n);
    }

    FakeHost mHost;
    cNetworkDevice mFrame;
    LanverraClient mClient;
};

TEST_F(LanverraClientTest, DiscoveryAnswersOnlyTheKeysItKnows) {
    const Bytes reply = process({0x00, 0x01, 0x00, 0x04, 0x00, 0x05, 0x00, 0x63});
    EXPECT_EQ(reply, cat({item(6, {0}), item(2, item(5, kMac))}));
}

TEST_F(LanverraClientTest, SeveralRequestsGiveOneGroupEachInOrder) {
    const Bytes reply = process(cat({item(22, {0x00, 0x32}), item(1, {0x00, 0x07})}));
    EXPECT_EQ(reply, cat({item(6, {0}), item(23, item(50, {0x00, 0x07})), item(6, {0}),
                          item(2, item(7, dword(771052700u)))}));
}

TEST(LanverraValidation, MalformedAndShortFixedWidthItemsAreRefused) {
    struct Case {
        const char* what;
        Bytes msg;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header cut", {0x00, 0x01, 0x00}},
        {"value runs past the end", {0x00, 0x01, 0x00, 0x04, 0x00, 0x05}},
        {"bytes over", cat({item(1, {0x00, 0x05}), Bytes{0x00}})},
        {"empty container", item(3, {})},
        {"container content runs over", item(3, {0x00, 0x11, 0x00, 0x09, 0x41})},
        {"MAC under 6", item(3, item(5, {1, 2, 3, 4, 5}))},
        {"IP settings under 12", item(3, item(14, Bytes(11, 0)))},
        {"sub-index under 4", item(24, {0, 0, 1})},
        {"load value under 4", item(25, item(37, {0, 0}))},
        {"server address under 4", item(3, item(63, {1, 2, 3}))},
        {"server 2 address under 4", item(3, item(64, {}))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(LanverraClient::validateMessage(c.msg.data(), static_cast<long>(c.msg.size())))
            << c.what;
    const Bytes ok = cat({item(24, dword(0)), item(3, item(17, {'A', 0}))});
    EXPECT_TRUE(LanverraClient::validateMessage(ok.data(), static_cast<long>(ok.size())));
}

TEST_F(LanverraClientTest, ADiscoveryWhoseReplyWouldOverflowSendsNothing) {
    Bytes wanted;
    for (int k = 0; k < 400; ++k)
        wanted.insert(wanted.end(), {0x00, 12});
    EXPECT_EQ(process(item(1, wanted)).size(), 0u);
    // The next request is answered as usual.
    EXPECT_EQ(process(item(1, {0x00, 0x05})), cat({item(6, {0}), item(2, item(5, kMac))}));
}

TEST_F(LanverraClientTest, IpChangeNeedsTheMacAndTheEngineersEnable) {
    const Bytes request =
        item(3, cat({item(5, kMac),
                     item(14, cat({dword(0x0A000002u), dword(0xFFFF0000u), dword(0x0A000001u)}))}));
    const Bytes old = cat({dword(0x7F000001u), dword(0xFFFFFF00u), dword(0xC0A80101u)});
    // Without the enable: nothing changes, the old settings are echoed.
    Bytes reply = process(request);
    EXPECT_EQ(reply, cat({item(6, {0}), item(24, dword(0)),
                          item(4, cat({item(5, kMac), item(14, old)}))}));
    EXPECT_EQ(mHost.savedIp, 0u);
    EXPECT_FALSE(mClient.isResetPending());

    // Without the MAC, even enabled, nothing changes.
    LanverraClient::setRemoteChangesEnabled(true);
    process(item(3, item(14, Bytes(12, 1))));
    EXPECT_EQ(mHost.savedIp, 0u);

    reply = process(request);
    EXPECT_EQ(mHost.savedIp, 0x0200000Au);
    EXPECT_EQ(mHost.savedMask, 0x0000FFFFu);
    EXPECT_TRUE(mClient.isResetPending());
    const Bytes fresh = cat({dword(0x0A000002u), dword(0xFFFF0000u), dword(0x0A000001u)});
    EXPECT_EQ(reply, cat({item(6, {0}), item(24, dword(0)),
                          item(4, cat({item(5, kMac), item(14, fresh)}))}));
}

TEST_F(LanverraClientTest, FactoryResetNeedsLengthWordAndEnable) {
    const Bytes reset =
        item(3, item(65, cat({Bytes{0}, dword(LanverraClient::kFactoryResetConfirmation)})));
    process(reset);
    EXPECT_EQ(mHost.nvDeletes, 0);
    LanverraClient::setRemoteChangesEnabled(true);
    process(item(3, item(65, cat({Bytes{0}, dword(0x12345678u)}))));
    process(
        item(3, item(65, cat({Bytes{0, 0}, dword(LanverraClient::kFactoryResetConfirmation)}))));
    EXPECT_EQ(mHost.nvDeletes, 0);
    // A drain that never ends is bounded on the responder's thread.
    mHost.drainDone = false;
    process(reset);
    EXPECT_EQ(mHost.nvDeletes, 1);
    EXPECT_GT(mHost.slept.load(), 0u);
}

TEST_F(LanverraClientTest, TheLeaveStandsUntilItRunsOutOrIsWithdrawn) {
    const Bytes request =
        item(3, cat({item(5, kMac),
                     item(14, cat({dword(0x0A000002u), dword(0xFFFF0000u), dword(0x0A000001u)}))}));
    // A leave of no time has run out at the first look.
    CRemoteChangeLeave::give(0);
    EXPECT_FALSE(CRemoteChangeLeave::stands());
    process(request);
    EXPECT_EQ(mHost.savedIp, 0u);
    // The console's entry gives it, and withdraws it when selected again.
    EXPECT_EQ(CRemoteChangeLeave::toggle(), CRemoteChangeLeave::kDefaultSeconds);
    EXPECT_TRUE(CRemoteChangeLeave::stands());
    EXPECT_EQ(CRemoteChangeLeave::toggle(), 0u);
    process(request);
    EXPECT_EQ(mHost.savedIp, 0u);
}

TEST(LanverraLeave, TheWindowSettingOutsideItsRangeKeepsTheDefault) {
    const struct {
        const char* value;
        unsigned long seconds;
    } cases[] = {{"", 300}, {"1", 1}, {"3600", 3600}, {"0", 300}, {"3601", 300}, {"5s", 300},
                 {"-4", 300}};
    for (const auto& c : cases) {
        ::setenv("VFRAME_NETCFG_ENABLE_S", c.value, 1);
        EXPECT_EQ(CRemoteChangeLeave::windowSeconds(), c.seconds) << c.value;
    }
    ::unsetenv("VFRAME_NETCFG_ENABLE_S");
    EXPECT_EQ(CRemoteChangeLeave::windowSeconds(), 300u);
}

TEST_F(LanverraClientTest, NameSetEchoesAndSurvivesTheNextDiscovery) {
    const Bytes reply = process(item(3, item(17, {'S', 't', 0, 'x'})));
    EXPECT_EQ(reply, cat({item(6, {0}), item(24, dword(0)), item(4, item(17, {'S', 't', 0}))}));
    EXPECT_EQ(mHost.frameName, "St");
    EXPECT_EQ(process(item(1, {0x00, 17})), cat({item(6, {0}), item(2, item(17, {'S', 't', 0}))}));
}

TEST_F(LanverraClientTest, ASubIndexWithoutADeviceGetsNoReply) {
    EXPECT_EQ(process(cat({item(24, dword(5)), item(20, {0x00, 0x05})})).size(), 0u);
    EXPECT_EQ(process(cat({item(24, dword(5)), item(26, {})})).size(), 0u);
}

TEST_F(LanverraClientTest, SoftwareLoadAnswersItsStatusAtOnce) {
    const Bytes reply =
        process(item(25, cat({item(33, {'f', 0}), item(35, {1}), item(37, dword(3))})));
    EXPECT_EQ(reply,
              cat({item(6, {0}), item(27, cat({item(24, dword(0)), item(34, dword(100))}))}));
    EXPECT_TRUE(mClient.isResetPending());
}

// The receive loop over real sockets on the loopback, with ports of the
// host's choosing.
class LanverraSocketTest : public testing::Test {
protected:
    void SetUp() override {
        mTool = plat::socketDatagram();
        ASSERT_NE(mTool, plat::kInvalidSocket);
        ASSERT_EQ(plat::bindSocket(mTool, {plat::kAfInet, 0, plat::hostToNet32(0x7F000001u)}), 0);
        plat::SockAddrIn bound{};
        plat::getSocketName(mTool, &bound);
        plat::setReceiveTimeout(mTool, 20000);
        mFrame.install();
        LanverraPorts ports;
        ports.listen = 0;
        ports.send = 0;
        ports.tool = plat::netToHost16(bound.sin_port);
        ports.announceAddress = plat::hostToNet32(0x7F000001u);
        mClient = std::make_unique<LanverraClient>(ports);
        mThread = std::thread([this] { mClient->Listen(); });
        // The announcement says the client is up.
        ASSERT_GT(receive().size(), 0u);
        while (!mClient->isListening())
            std::this_thread::yield();
    }
    void TearDown() override {
        if (mClient)
            mClient->requestStop();
        if (mThread.joinable())
            mThread.join();
        plat::closeSocket(mTool);
    }
    void send(const Bytes& msg) {
        plat::SockAddrIn to{plat::kAfInet, plat::hostToNet16(mClient->getListenPort()),
                            plat::hostToNet32(0x7F000001u)};
        ASSERT_EQ(plat::sendTo(mTool, msg.data(), static_cast<long>(msg.size()), to),
                  static_cast<long>(msg.size()));
    }
    Bytes receive() {
        uint8_t buffer[2048];
        bool timedOut = false;
        const long n = plat::recvFromTimed(mTool, buffer, sizeof buffer, nullptr, true, &timedOut);
        return n > 0 ? Bytes(buffer, buffer + n) : Bytes();
    }

    FakeHost mHost;
    cNetworkDevice mFrame{0, mHost};
    plat::SocketHandle mTool = plat::kInvalidSocket;
    std::unique_ptr<LanverraClient> mClient;
    std::thread mThread;
};

TEST_F(LanverraSocketTest, OversizedAndEmptyDatagramsAreDroppedAndCounted) {
    send(Bytes(1100, 0));
    send(Bytes{});
    send({0x00, 0x01, 0x00, 0x02, 0x00, 0x05});
    EXPECT_EQ(receive(), cat({item(6, {0}), item(2, item(5, kMac))}));
    EXPECT_EQ(mClient->getRxErrorCount(), 1u);
}

}  // namespace lanverra_client_test
