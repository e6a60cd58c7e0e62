// Whole-program test of the router control protocol: clients on TCP 12345
// see the aux buses as router destinations (names, takes, protects,
// subscriptions, errors), and the frame's own router client runs its
// start-up sequence against an external router written here, and against
// the frame's own server.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/FakeRouter.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "platform/Socket.h"

namespace router_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDRouterConnected = 4913;
constexpr unsigned kPIDRouterAddress = 4916;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
constexpr unsigned short kServerPort = 12345;
// The client's first poll finds no address and waits 300 polls (30 s of
// fields, longer while the field task runs late) before it tries again, so
// a panel's address is taken up to a whole cycle after it is set. A bound
// of several cycles that only catches a hang.
constexpr int kRetryCycleBoundMs = 150000;

unsigned long auxFill(unsigned aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<BusIDType>(1),
                     static_cast<eFrontBackType>(0))
        .getID();
}
unsigned long routerDevice() {
    return CDeviceID(static_cast<eRouterIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long routerAddress(unsigned which) {
    return CDeviceID(static_cast<eExternalDeviceType>(5), CInstanceID(which)).getID();
}

std::string framed(const std::string& text, char protocol = 'N') {
    std::string body = std::string(1, protocol) + "0" + text;
    unsigned sum = 0;
    for (unsigned char c : body)
        sum += c;
    char ck[3];
    std::snprintf(ck, sizeof ck, "%02X", (0x100u - (sum & 0xFFu)) & 0xFFu);
    return "\x01" + body + ck + "\x04";
}

std::string er(const char* code, const char* mnemonic) {
    std::string t = std::string("ER\t") + code + "\t" + mnemonic;
    if (std::string(code) == "00")
        t += "\t";
    return framed(t);
}

// A router control client of the frame's server.
class Client {
public:
    explicit Client(const char* local = "127.0.0.1") : mLocal(local) { connect(); }
    // The server's listening socket opens on its own thread, which may come
    // after the frame is operational: as a real client does, try again
    // until it answers.
    Client(FrameSim& sim, const char* local = "127.0.0.1", int ms = 30000) : mLocal(local) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!connect() && sim.alive() && std::chrono::steady_clock::now() < end)
            sim.takeOutput(50);
    }
    bool connect() {
        close();
        mSocket = plat::socketStream();
        plat::SockAddrIn me{plat::kAfInet, 0, plat::inetAddr(mLocal)};
        plat::bindSocket(mSocket, me);
        plat::SockAddrIn server{plat::kAfInet, plat::hostToNet16(kServerPort),
                                plat::inetAddr("127.0.0.1")};
        mConnected = plat::connectSocket(mSocket, server) == 0;
        return mConnected;
    }
    ~Client() { close(); }
    void close() {
        if (mSocket >= 0)
            plat::closeSocket(mSocket);
        mSocket = -1;
    }
    bool ok() const { return mConnected; }
    void send(const std::string& bytes) {
        ASSERT_EQ(plat::sendStream(mSocket, bytes.data(), static_cast<long>(bytes.size())),
                  static_cast<long>(bytes.size()));
    }
    // What arrives until it holds `what` (or the peer closes, or ms pass).
    std::string until(FrameSim& sim, const std::string& what, int ms = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (mGot.find(what) == std::string::npos && !mClosed &&
               std::chrono::steady_clock::now() < end) {
            if (plat::waitReadable(mSocket, 50) == 1) {
                char buf[2048];
                const long n = plat::recvStream(mSocket, buf, sizeof buf);
                if (n <= 0)
                    mClosed = true;
                else
                    mGot.append(buf, static_cast<size_t>(n));
            }
            sim.takeOutput();
        }
        return mGot;
    }
    // Sends a command and answers everything received up to and including
    // the first EOT behind it.
    std::string ask(FrameSim& sim, const std::string& text) {
        mGot.clear();
        send(framed(text));
        until(sim, "\x04");
        return mGot;
    }
    void clear() { mGot.clear(); }
    bool closed() const { return mClosed; }

private:
    const char* mLocal;
    plat::SocketHandle mSocket = -1;
    bool mConnected = false;
    bool mClosed = false;
    std::string mGot;
};

using FrameSimRouterRoad = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimRouterRoad, ClientsSwitchAndWatchTheAuxBusesAsRouterDestinations) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RouterPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDBusSourceFront, 0, auxFill(2)},
                       {kPIDBusSourceFront, 0, auxFill(7)},
                       {kPIDBusSourceFront, 0, auxFill(95)}}));

    Client a(sim);
    ASSERT_TRUE(a.ok()) << sim.out();
    EXPECT_EQ(a.ask(sim, "BK"), std::string("\x01N0ER\t00\tBK\tE3\x04"));

    a.clear();
    a.send(framed("QN\tD"));
    const std::string names = a.until(sim, "\x01N0NQ");
    EXPECT_NE(names.find("\tAux_01\t"), std::string::npos);
    EXPECT_NE(names.find("\tAux_96\t"), std::string::npos);
    a.until(sim, "\x04", 2000);

    // A take by name reaches the panel as the aux bus's source.
    size_t mark = mIssued.size();
    EXPECT_EQ(a.ask(sim, "TD\tAux_03\tSrc_05\t00000001"), er("00", "TD"));
    EXPECT_NE(seen(sim, issue16(kPIDBusSourceFront, auxFill(2), kTypeUInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // A level mask with a bit beyond the four levels: the first level is
    // taken, and the take stops there, partly done.
    mark = mIssued.size();
    EXPECT_EQ(a.ask(sim, "TJ\t0007\t01\t0009\t0000001F"), er("03", "TJ"));
    EXPECT_NE(seen(sim, issue16(kPIDBusSourceFront, auxFill(7), kTypeUInt16, 10), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // A panel's change of aux bus 96 is notified to the subscriber.
    // The take's own notification may still arrive, ahead of the reply.
    a.clear();
    a.send(framed("SB\tDJ"));
    EXPECT_NE(a.until(sim, er("00", "SB")).find(er("00", "SB")), std::string::npos);
    a.clear();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, auxFill(95), 7));
    const std::string ny = a.until(sim, "NY\tDJ\t005F\t");
    EXPECT_NE(ny.find("NY\tDJ\t005F\t"), std::string::npos) << ny << sim.out();
    a.until(sim, "\t0006\t00000001\t", 5000);

    EXPECT_EQ(a.ask(sim, "PR\tAux_0\t00000001"), er("42", "PR"));
    EXPECT_EQ(a.ask(sim, "QJ\t0060"), er("92", "QJ"));
    EXPECT_EQ(a.ask(sim, "Xx"), er("80", "Xx"));
    EXPECT_EQ(a.ask(sim, "QC"), er("05", "QC"));
    a.clear();
    a.send(framed("BK", 'R'));
    a.send(framed("BK"));
    EXPECT_EQ(a.until(sim, "\x04"), er("00", "BK"));

    // A protect holds off another client until its owner leaves.
    Client b("127.0.0.2");
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(a.ask(sim, "PR\tAux_10\t00000001"), er("00", "PR"));
    EXPECT_EQ(b.ask(sim, "TD\tAux_10\tSrc_02\t00000001"), er("46", "TD"));
    a.close();
    bool taken = false;
    for (int i = 0; i < 60 && !taken; ++i)
        taken = b.ask(sim, "TD\tAux_10\tSrc_02\t00000001") == er("00", "TD");
    EXPECT_TRUE(taken);

    // Thirty clients at once; the one after them is refused.
    std::vector<std::unique_ptr<Client>> many;
    for (int i = 0; i < 29; ++i)
        many.push_back(std::make_unique<Client>());
    Client last;
    ASSERT_TRUE(last.ok());
    last.until(sim, "never", 60000);
    EXPECT_TRUE(last.closed()) << sim.out();
    EXPECT_EQ(b.ask(sim, "BK"), er("00", "BK"));

    // The server's console pages.
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug"));
    ASSERT_TRUE(framesim::selectEntry(sim, "NP Aux Control"));
    size_t out = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "Show Clients"));
    EXPECT_TRUE(sim.waitFor("127.0.0.2", out, 10000)) << sim.out().substr(out);
    EXPECT_NE(sim.out().find("Aux Control Router Clients:", out), std::string::npos);
    out = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "Clear All Locks"));
    EXPECT_TRUE(sim.waitFor("All Aux Bus remote locks cleared.", out, 10000))
        << sim.out().substr(out);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimRouterRoad, TheRouterClientFollowsAnExternalRouter) {
    rcltest::FakeRouter router;
    ASSERT_NE(router.port(), 0);
    FrameSim sim(mDisk, {}, {{"VFRAME_ROUTER_PORT", std::to_string(router.port())}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RouterPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002, {{kPIDRouterConnected, 0, routerDevice()}}));
    ASSERT_NE(seen(sim, issue16(kPIDRouterConnected, routerDevice(), kTypeState, 0)),
              std::string::npos)
        << mIssued.hex(0);
    // The primary refuses; the secondary is the router.
    size_t mark = mIssued.size();
    send(setTextMsg(kPIDRouterAddress, routerAddress(0), "127.0.0.3"));
    send(setTextMsg(kPIDRouterAddress, routerAddress(1), "127.0.0.1"));
    ASSERT_NE(seen(sim, issue16(kPIDRouterConnected, routerDevice(), kTypeState, 2), mark,
                   kRetryCycleBoundMs),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_TRUE(served(sim, [&] {
        const auto c = router.commands();
        return std::find(c.begin(), c.end(), std::string("BK\tF")) != c.end() &&
               std::find(c.begin(), c.end(), std::string("QD")) != c.end();
    }));
    const std::vector<std::string> c = router.commands();
    const std::vector<std::string> start = {"BK\tE\tON", "QN\tS", "QN\tD", "BK\tD", "BK\tf\tFFFF"};
    ASSERT_GE(c.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 5), start);
    EXPECT_TRUE(c[5] == "QD" || c[5] == "BK\tF") << c[5];

    // Silent: after four period boundaries the link is made again.
    router.setSilent(true);
    ASSERT_TRUE(served(
        sim, [&] { return router.accepted() >= 2; }, kRetryCycleBoundMs))
        << sim.out();
    router.setSilent(false);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimRouterRoad, PointedAtItselfTheClientTalksToTheFramesServer) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RouterPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002, {{kPIDRouterConnected, 0, routerDevice()}}));
    // The client's message and state traces on: what it sends and takes.
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug"));
    ASSERT_TRUE(framesim::selectEntry(sim, "Router Control"));
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug Levels"));
    ASSERT_TRUE(framesim::step(sim, "1", "1 - ON  - Message Trace"));
    ASSERT_TRUE(framesim::step(sim, "3", "3 - ON  - Router Connect State Trace"));
    ASSERT_TRUE(framesim::step(sim, "x", "> "));
    const size_t traced = sim.out().size();
    const size_t mark = mIssued.size();
    send(setTextMsg(kPIDRouterAddress, routerAddress(0), "127.0.0.1"));
    ASSERT_NE(seen(sim, issue16(kPIDRouterConnected, routerDevice(), kTypeState, 1), mark,
                   kRetryCycleBoundMs),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The start-up sequence against the frame's own server: each request
    // after the reply before it, and polling reached.
    ASSERT_TRUE(sim.waitFor("+++ Message State: PollingIdle", traced, 60000))
        << sim.out().substr(traced);
    const std::string trace = sim.out().substr(traced);
    size_t at = 0;
    for (const char* request : {"BK\tE\tON\n", "QN\tS\n", "QN\tD\n", "BK\tD\n", "BK\tf\tFFFF\n"}) {
        const size_t sent = trace.find(std::string("Router Interpreter TX: ") + request, at);
        ASSERT_NE(sent, std::string::npos) << request << trace;
        if (at != 0) {
            EXPECT_NE(trace.substr(at, sent - at).find("Router Interpreter RX: "),
                      std::string::npos)
                << "no reply before " << request << trace;
        }
        at = sent + 1;
    }
    EXPECT_NE(trace.find("Router Interpreter RX: ", at), std::string::npos) << trace;
    EXPECT_GT(trace.find("+++ Message State: PollingIdle"), at) << trace;
    // The names the client read from the frame's own server.
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug"));
    ASSERT_TRUE(framesim::selectEntry(sim, "Router Control"));
    bool listed = false;
    for (int i = 0; i < 30 && !listed; ++i) {
        const size_t out = sim.out().size();
        ASSERT_TRUE(framesim::selectEntry(sim, "Show Destinations"));
        listed =
            sim.waitFor("Aux_96", out, 2000) && sim.out().find("Aux_01", out) != std::string::npos;
    }
    EXPECT_TRUE(listed) << sim.out().substr(sim.out().size() > 3000 ? sim.out().size() - 3000 : 0);
    const size_t out = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "Show Sources"));
    EXPECT_TRUE(sim.waitFor("Src_01", out, 10000));
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace router_road_test
