// The Ethernet tally over real loopback sockets: admission, the request
// stream, authentication and subscription, full and update packets, the
// renames, and the send queue's behaviour with slow and vanished clients.
#include "tally/EthernetTallyMgr.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "api/cpi/ObjMap.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/DeviceID.h"
#include "platform/Socket.h"
#include "tally/EthernetTallySend.h"
#include "tally/EthernetTallyStream.h"
#include "tally/EthernetTallyPkts.h"
#include "tally/FakeTallyFrame.h"
#include "tally/FrameTallyMgr.h"
#include "tally/TallyTestClient.h"

namespace ethernet_tally_test {

namespace {

using talltest::Client;
using talltest::count;
using talltest::FakeETallyFrame;
using talltest::FakeTallyFrame;
using talltest::kAuthAll;

constexpr unsigned long kLoopback = 0x0100007F;  // 127.0.0.1, first octet lowest

bool waitFor(const std::function<bool()>& done, long ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A loopback listener that hands out the server side of client sockets.
class Listener {
public:
    Listener() : mSocket(plat::socketStream()) {
        plat::SockAddrIn any{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
        plat::bindSocket(mSocket, any);
        plat::listenSocket(mSocket, 4);
        plat::getSocketName(mSocket, &mBound);
    }
    ~Listener() { plat::closeSocket(mSocket); }
    int accept(Client& client) {
        client.connect(plat::netToHost16(mBound.sin_port));
        return plat::acceptSocket(mSocket, nullptr);
    }

private:
    int mSocket;
    plat::SockAddrIn mBound{};
};

class EthernetTallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &mMap, mFlags, &mFrame,
            &mETally, 0);
        mEthernet = mTally->getEthernetTallyMgr();
        mEthernet->initializeConnectionServer();
        ASSERT_TRUE(mEthernet->waitUntilListening(5000));
        mPort = mEthernet->getBoundPort();
        connection(0).setIpAddress(kLoopback);
        connection(0).setConnectionEnabled(true);
        mFrame.hold(4, 3);
        mFrame.onAir(4, kTallyBkgdA, 30);
    }
    CEthernetTallyConnection& connection(int i) { return *mEthernet->getConnection(i); }
    // Fields until the client has seen what, or the limit passed.
    bool fieldsUntil(Client& client, const std::string& what, std::size_t times = 1,
                     int fields = 400) {
        for (int f = 0; f < fields; ++f) {
            mTally->tallyCalcEF();
            client.read(5);
            if (count(client.mText, what) >= times)
                return true;
        }
        return false;
    }
    bool connectAndAuthenticate(Client& client) {
        if (!client.connect(mPort) ||
            !waitFor([&] { return connection(0).getConnectionState() == 1; }))
            return false;
        client.send(kAuthAll);
        return waitFor([&] { return connection(0).isAuthenticationPending(); });
    }

    ObjMap mMap;
    CFileOpsFlags mFlags;
    FakeTallyFrame mFrame;
    FakeETallyFrame mETally;
    std::unique_ptr<CFrameTallyMgr> mTally;
    CEthernetTallyMgr* mEthernet = nullptr;
    unsigned short mPort = 0;
};

TEST_F(EthernetTallyTest, AnAdmittedClientAuthenticatesAndReceivesFullThenUpdatePackets) {
    Client client;
    ASSERT_TRUE(connectAndAuthenticate(client));
    mTally->tallyCalcEF();
    ASSERT_TRUE(fieldsUntil(client, "<ETP><SetComplete/></ETP>\n", 1, 20)) << client.mText;
    EXPECT_EQ(client.mText.find("<ETP> <Authentication>\n<Protocol>TM Ethernet Tally</Protocol>\n"
                                "<Version>1.0</Version>\n"),
              0u)
        << client.mText;
    EXPECT_EQ(connection(0).getConnectionState(), 1);
    EXPECT_EQ(connection(0).getSuiteSubscriptionState(), 3);
    EXPECT_EQ(connection(0).getAppName(), "Test");

    // The batch ends with suite 2's last packet and SetComplete.
    ASSERT_TRUE(fieldsUntil(client, "</VPEInputContribution></ETP>\n<ETP><SetComplete/></ETP>\n"))
        << client.mText;
    const std::string full = client.mText;
    EXPECT_EQ(count(full, "<ETP> <Configuration>\n<Type>FULL</Type>\n"), 1u);
    EXPECT_EQ(count(full, "<ETP><EngineeringSourceMap>\n<Type>Full</Type>\n"), 1u);
    EXPECT_EQ(count(full, "<EngSrc ID="), 405u) << "every item in the first full map";
    EXPECT_EQ(count(full, "<ETP><LogicalSourceMap Suite=\""), 2u);
    EXPECT_EQ(count(full, "<LogSrc ID="), 2u * 809u);
    EXPECT_EQ(count(full, "<ETP><VPEOutputContribution Suite=\""), 2u);
    EXPECT_EQ(count(full, "<ETP><VPEInputContribution Suite=\""), 2u);
    EXPECT_NE(full.find("<VPE Name=\"PGM\" Acquired=\"True\">\n<Output Name=\"PgmA\">\n"
                        "<Input>BkgdA</Input>\n"),
              std::string::npos);
    EXPECT_NE(full.find("<Output OutNum=\"1\" Name=\"Out1\" Suite=\"1\" LogSrc=\"1\"/>\n"),
              std::string::npos);

    // A cut: only the changed VPE items follow, as updates.
    client.mText.clear();
    mFrame.me[4].source[kTallyBkgdA] = 31;
    mFrame.me[4].bkgdFront[0] = 31;
    for (auto& row : mFrame.me[4].onAir)
        row[kTallyBkgdA + 1] = true;
    ASSERT_TRUE(
        fieldsUntil(client, "<ETP><VPEInputContribution Suite=\"1\">\n<Type>Update</Type>\n"))
        << client.mText;
    ASSERT_TRUE(fieldsUntil(client, "<ETP><SetComplete/></ETP>\n"));
    EXPECT_EQ(count(client.mText, "<VPE Name="), 2u) << client.mText;
    EXPECT_EQ(client.mText.find("<EngSrc"), std::string::npos);
    EXPECT_EQ(client.mText.find("Type>Full<"), std::string::npos);

    // A rename by the client reaches it as an update of that item only.
    client.mText.clear();
    client.send(
        "<ECP><EngSrcMap-Set><EngSrc ID=\"7\" Name=\"Camera Seven\"/></EngSrcMap-Set></ECP>");
    ASSERT_TRUE(fieldsUntil(client, "Camera Seven")) << client.mText;
    EXPECT_EQ(count(client.mText, "<EngSrc ID="), 1u);
}

// A client's whole stream over a session (the first full batch, a cut,
// names with characters to escape, a heartbeat request) is byte for byte
// the kept one: the packet builders write in place, and the queue carries
// the packets as one stream. VFRAME_WRITE_TALLY_STREAM=1 writes the file
// from this run instead.
TEST_F(EthernetTallyTest, AScriptedSessionSendsTheKeptStream) {
    const char* const kStreamFile = VFRAME_TEST_DATA_DIR "/tally/session_stream.txt";
    Client client;
    ASSERT_TRUE(connectAndAuthenticate(client));
    ASSERT_TRUE(fieldsUntil(client, "</VPEInputContribution></ETP>\n<ETP><SetComplete/></ETP>\n"))
        << client.mText;
    mFrame.me[4].source[kTallyBkgdA] = 31;
    mFrame.me[4].bkgdFront[0] = 31;
    for (auto& row : mFrame.me[4].onAir)
        row[kTallyBkgdA + 1] = true;
    ASSERT_TRUE(fieldsUntil(client, "</VPEInputContribution></ETP>\n<ETP><SetComplete/></ETP>\n",
                            2));
    client.send(
        "<ECP><EngSrcMap-Set><EngSrc ID=\"7\" Name=\"Cam &lt;7&gt; &amp; &quot;B&apos;\"/>"
        "</EngSrcMap-Set></ECP>");
    ASSERT_TRUE(fieldsUntil(client, "&amp; &quot;B&apos;")) << client.mText;
    client.send("<ETP><Heartbeat-Request/></ETP>");
    ASSERT_TRUE(fieldsUntil(client, "<ETP><Heartbeat/></ETP>\n<ETP><SetComplete/></ETP>\n"));
    if (std::getenv("VFRAME_WRITE_TALLY_STREAM")) {
        std::ofstream(kStreamFile, std::ios::binary) << client.mText;
        GTEST_SKIP() << "wrote " << kStreamFile;
    }
    std::ifstream in(kStreamFile, std::ios::binary);
    ASSERT_TRUE(in) << kStreamFile;
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at =
        std::mismatch(kept.begin(), kept.end(), client.mText.begin(), client.mText.end()).first -
        kept.begin();
    EXPECT_TRUE(client.mText == kept)
        << "first difference at byte " << at << " of " << kept.size() << ", sent "
        << client.mText.size() << ": " << client.mText.substr(static_cast<std::size_t>(at), 120);
}

// A suite's SuiteConfig block goes out again when the suite's resource
// allocation changes (even with the same text) or its name does, and only
// that suite's block; otherwise no Configuration update follows.
TEST_F(EthernetTallyTest, ASuitesConfigurationFollowsItsAllocationAndItsName) {
    Client client;
    ASSERT_TRUE(connectAndAuthenticate(client));
    ASSERT_TRUE(fieldsUntil(client, "</VPEInputContribution></ETP>\n<ETP><SetComplete/></ETP>\n"))
        << client.mText;
    const std::string update = "<ETP> <Configuration>\n<Type>Update</Type>\n";

    // Nothing changed: no update, whatever the fields.
    client.mText.clear();
    EXPECT_FALSE(fieldsUntil(client, update, 1, 20)) << client.mText;

    client.mText.clear();
    ++mETally.allocationChanges[1];
    ASSERT_TRUE(fieldsUntil(client, update)) << client.mText;
    ASSERT_TRUE(fieldsUntil(client, "</Configuration></ETP>\n"));
    EXPECT_EQ(count(client.mText, "<SuiteConfig Suite=\"2\""), 1u) << client.mText;
    EXPECT_EQ(count(client.mText, "<SuiteConfig Suite=\"1\""), 0u) << client.mText;

    client.mText.clear();
    mETally.names[0] = "News & Sport";
    ASSERT_TRUE(fieldsUntil(client, update)) << client.mText;
    ASSERT_TRUE(fieldsUntil(client, "</Configuration></ETP>\n"));
    EXPECT_NE(client.mText.find("<SuiteConfig Suite=\"1\" NumVPE=\""), std::string::npos)
        << client.mText;
    EXPECT_NE(client.mText.find("Name=\"News &amp; Sport\">"), std::string::npos) << client.mText;
    EXPECT_EQ(count(client.mText, "<SuiteConfig Suite=\"2\""), 0u) << client.mText;
}

TEST_F(EthernetTallyTest, AClientFromAnUnlistedAddressIsClosed) {
    connection(0).setIpAddress(0x0200007F);  // 127.0.0.2
    Client client;
    ASSERT_TRUE(client.connect(mPort));
    bool open = true;
    for (int i = 0; i < 200 && open; ++i)
        open = client.read(50);
    EXPECT_FALSE(open) << "the server closed it";
    EXPECT_EQ(connection(0).getConnectionState(), 0);
}

TEST_F(EthernetTallyTest, RequestsAreSplitAtElementEndsWhateverTheReads) {
    Listener listener;
    Client peer;
    CEthernetTallyConnection& c = connection(1);
    ASSERT_EQ(c.openConnection(listener.accept(peer)), 1);
    const std::string half = kAuthAll.substr(0, 60);
    c.receive(half.data(), half.size());
    EXPECT_FALSE(c.isAuthenticationPending());
    const std::string rest = kAuthAll.substr(60);
    c.receive(rest.data(), rest.size());
    EXPECT_TRUE(c.isAuthenticationPending());
    EXPECT_EQ(c.getSuiteSubscriptionState(), 3);

    // Two in one read: both handled, in order.
    const std::string two =
        "<ETP><TallySubscription-Request><Suite Method=\"Replace\">None</Suite>"
        "</TallySubscription-Request></ETP>\n<ETP><TallySubscription-Request>"
        "<Suite Method=\"Add\">2</Suite></TallySubscription-Request></ETP>";
    c.receive(two.data(), two.size());
    EXPECT_EQ(c.getSuiteSubscriptionState(), 2);

    // Over-long and never closed: dropped as it streams, the next works.
    std::string big = "<ETP><TallySubscription-Request><Suite>";
    const std::string filler(1000, 'x');
    CETallyRequestSplitter splitter;
    int documents = 0;
    const auto sink = [&](const std::string&) { ++documents; };
    splitter.feed(big.data(), big.size(), sink);
    for (int i = 0; i < 20; ++i)
        splitter.feed(filler.data(), filler.size(), sink);
    EXPECT_LE(splitter.buffered(), CETallyRequestSplitter::kMaxDocument);
    const std::string next = "<ETP><Heartbeat-Request/></ETP>";
    splitter.feed(next.data(), next.size(), sink);
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(splitter.buffered(), 0u);

    c.receive(big.data(), big.size());
    for (int i = 0; i < 20; ++i)
        c.receive(filler.data(), filler.size());
    const std::string all =
        "<ETP><TallySubscription-Request><Suite>All</Suite>"
        "</TallySubscription-Request></ETP>";
    c.receive(all.data(), all.size());
    EXPECT_EQ(c.getSuiteSubscriptionState(), 3);
    c.closeConnection();
}

TEST_F(EthernetTallyTest, SuiteTextsAndLogicalRenamesAreChecked) {
    Listener listener;
    Client peer;
    CEthernetTallyConnection& c = connection(1);
    ASSERT_EQ(c.openConnection(listener.accept(peer)), 1);
    struct Case {
        const char* request;
        int state;
    } cases[] = {{"<Suite>Studio A</Suite>", 1},
                 {"<Suite Method=\"Add\">Studio B</Suite>", 3},
                 {"<Suite Method=\"Add\">None</Suite>", 3},
                 {"<Suite>None</Suite>", 0},
                 {"<Suite>Studio</Suite>", 0},
                 {"<Suite>all</Suite>", 3}};
    for (const Case& k : cases) {
        const std::string text = std::string("<ETP><TallySubscription-Request>") + k.request +
                                 "</TallySubscription-Request></ETP>";
        EXPECT_EQ(c.parseETallyPacket(text.data(), static_cast<int>(text.size())), 0);
        EXPECT_EQ(c.getSuiteSubscriptionState(), k.state) << k.request;
    }
    // With empty suite names a text names no suite.
    mETally.names[0].clear();
    mETally.names[1].clear();
    for (const char* text : {"<Suite></Suite>", "<Suite>Studio A</Suite>"}) {
        const std::string doc = std::string("<ETP><TallySubscription-Request>") + text +
                                "</TallySubscription-Request></ETP>";
        c.parseETallyPacket(doc.data(), static_cast<int>(doc.size()));
        EXPECT_EQ(c.getSuiteSubscriptionState(), 0) << text;
    }
    EXPECT_EQ(c.parseETallyPacket("<ETP><Nothing/></ETP>", 21), -2);
    EXPECT_EQ(c.parseETallyPacket("<ETP", 4), -1);

    // Renames count only once authenticated; IDs 0 and 810 are skipped.
    const std::string set =
        "<ECP><LogicalSrcMap-Set Suite=\"1\"><LogSrc ID=\"0\"><Panel>Zero</Panel></LogSrc>"
        "<LogSrc ID=\"810\"><Panel>Over</Panel></LogSrc>"
        "<LogSrc ID=\"5\"><Panel>PECPSrc5Fi</Panel></LogSrc></LogicalSrcMap-Set></ECP>";
    c.parseETallyPacket(set.data(), static_cast<int>(set.size()));
    EXPECT_EQ(mETally.logicalPanel[0][5], "");
    const std::string auth = kAuthAll;
    c.parseETallyPacket(auth.data(), static_cast<int>(auth.size()));
    mTally->tallyCalcEF();
    ASSERT_TRUE(c.isAuthenticated());
    c.parseETallyPacket(set.data(), static_cast<int>(set.size()));
    EXPECT_EQ(mETally.logicalPanel[0][5], "PECP");
    EXPECT_EQ(mETally.logicalPanel[0][0], "");
    EXPECT_EQ(mETally.logicalChanges[0], 1u);
    c.closeConnection();
}

TEST_F(EthernetTallyTest, AHeldListOrACutBudgetDelaysButLosesNothing) {
    Client client;
    ASSERT_TRUE(connectAndAuthenticate(client));
    mETally.engHeld = true;
    ASSERT_TRUE(fieldsUntil(client, "<ETP><SetComplete/></ETP>\n", 1, 20));
    for (int f = 0; f < 20; ++f)
        mTally->tallyCalcEF();
    EXPECT_FALSE(mEthernet->updateIsComplete()) << "the field finished without the list";
    client.read(20);
    EXPECT_EQ(client.mText.find("<EngSrc"), std::string::npos);
    mETally.engHeld = false;
    ASSERT_TRUE(fieldsUntil(client, "<ETP><OutputTally>"));
    EXPECT_EQ(count(client.mText, "<EngSrc ID="), 405u);

    // Renames of every source take several fields' budgets; all arrive.
    client.mText.clear();
    for (int n = 1; n <= 300; ++n)
        mETally.setEngSourceName(n, "Renamed " + std::to_string(n));
    ASSERT_TRUE(fieldsUntil(client, "Renamed 300")) << client.mText.size();
    EXPECT_EQ(count(client.mText, "Renamed "), 300u);
}

TEST_F(EthernetTallyTest, AClientAcceptedOnDescriptorZeroIsServed) {
    // The accepted socket is moved onto descriptor 0. Descriptor 0 is never
    // left free on the way (another thread could take it): it holds our own
    // placeholder until the socket replaces it in one step.
    Listener listener;
    Client client;
    const int placeholder = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(placeholder, 0);
    ASSERT_EQ(::dup2(placeholder, 0), 0);
    ::close(placeholder);
    const int taken = listener.accept(client);
    ASSERT_GT(taken, 0);
    ASSERT_EQ(::dup2(taken, 0), 0);
    ::close(taken);
    const int accepted = 0;
    sockaddr_in peer{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
    ASSERT_EQ(mEthernet->addClient(accepted, &peer), 1);
    EXPECT_EQ(connection(0).getSocket(), 0);
    client.send(kAuthAll);
    ASSERT_TRUE(waitFor([&] { return connection(0).isAuthenticationPending(); }));
    EXPECT_TRUE(fieldsUntil(client, "<ETP><SetComplete/></ETP>\n", 1, 20));
}

// The frame's end of a client's socket gets the send and receive buffers
// the receivers are made for (the host reports them doubled).
TEST_F(EthernetTallyTest, AnOpenedConnectionSetsItsSocketBuffers) {
    Client client;
    ASSERT_TRUE(connectAndAuthenticate(client));
    const int socket = connection(0).getSocket();
    int send = 0, receive = 0;
    socklen_t size = sizeof send;
    ASSERT_EQ(::getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &send, &size), 0);
    size = sizeof receive;
    ASSERT_EQ(::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receive, &size), 0);
    EXPECT_GE(send, 102400);
    EXPECT_LE(send, 2 * 102400);
    EXPECT_GE(receive, 32768);
    EXPECT_LE(receive, 2 * 32768);
}

// Each request of a full packet is answered by that packet, for each
// subscribed suite where the packet is the suite's; a heartbeat request
// by a heartbeat.
TEST_F(EthernetTallyTest, EachFullPacketRequestGetsItsOwnPacket) {
    Client client;
    ASSERT_TRUE(connectAndAuthenticate(client));
    ASSERT_TRUE(fieldsUntil(client, "</VPEInputContribution></ETP>\n<ETP><SetComplete/></ETP>\n"));
    const struct {
        const char* request;
        const char* packet;
        std::size_t fulls;
    } kCases[] = {
        {"Configuration-Request", "<ETP> <Configuration>\n<Type>FULL</Type>\n", 1},
        {"EngineeringSourceMap-Request", "<ETP><EngineeringSourceMap>\n<Type>Full</Type>\n", 1},
        {"LogicalSourceMap-Request", "<ETP><LogicalSourceMap Suite=\"2\">\n<Type>Full</Type>\n", 2},
        {"VPEOutputMap-Request", "<ETP><VPEOutputContribution Suite=\"2\">\n<Type>Full</Type>\n",
         2},
        {"VPEInputMap-Request", "<ETP><VPEInputContribution Suite=\"2\">\n<Type>Full</Type>\n", 2},
        {"OutputTallyMap-Request", "<ETP><OutputTally>\n<Type>Full</Type>\n", 1},
        {"Heartbeat-Request", "<ETP><Heartbeat/></ETP>\n", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.request);
        client.mText.clear();
        client.send(std::string("<ETP><") + c.request + "/></ETP>");
        ASSERT_TRUE(fieldsUntil(client, c.packet)) << client.mText;
        // The batch that carried it ends with its SetComplete.
        for (int f = 0;
             f < 50 && client.mText.find("<ETP><SetComplete/></ETP>\n",
                                         client.mText.rfind(c.packet)) == std::string::npos;
             ++f) {
            mTally->tallyCalcEF();
            client.read(5);
        }
        EXPECT_EQ(count(client.mText, "<Type>F"), c.fulls) << client.mText;
    }
}

TEST(EthernetTallySendTest, SlowAndVanishedClientsHoldUpNobodyAndGetNothingMore) {
    CEthernetTallySend send;
    ASSERT_NE(send.start(), 0);
    Listener listener;
    auto pair = [&](Client& client) { return listener.accept(client); };
    Client slow, fast;
    const int slowSide = pair(slow);
    const int fastSide = pair(fast);
    const unsigned long slowKey = send.openKey(slowSide);
    const unsigned long fastKey = send.openKey(fastSide);
    const std::string packet(8000, 'p');
    int queued = 0;
    while (send.queuePacketForSend(slowKey, packet) && queued < 100000)
        ++queued;
    EXPECT_TRUE(send.hasOverflowed(slowKey));
    EXPECT_LE(send.queuedFor(slowKey), CEthernetTallySend::kMaxQueuedPerConnection);
    ASSERT_TRUE(send.queuePacketForSend(fastKey, "<ETP><Heartbeat/></ETP>\n"));
    for (int i = 0; i < 200 && fast.mText.empty(); ++i)
        fast.read(50);
    EXPECT_EQ(fast.mText, "<ETP><Heartbeat/></ETP>\n");

    // The slow client vanishes with a packet half sent: no signal, its
    // queue goes, and a new client on the reused descriptor gets none of it.
    slow.close();
    EXPECT_TRUE(waitFor([&] { return send.queuedFor(slowKey) == 0; }))
        << "the failed send dropped the rest";
    send.closeKey(slowKey);
    plat::closeSocket(slowSide);
    Client next;
    const int nextSide = pair(next);
    const unsigned long nextKey = send.openKey(nextSide);
    ASSERT_TRUE(send.queuePacketForSend(nextKey, "<ETP><SetComplete/></ETP>\n"));
    for (int i = 0; i < 200 && next.mText.size() < 26; ++i)
        next.read(50);
    EXPECT_EQ(next.mText, "<ETP><SetComplete/></ETP>\n");
    send.closeKey(fastKey);
    send.closeKey(nextKey);
    plat::closeSocket(fastSide);
    plat::closeSocket(nextSide);
}

// A field's batch goes in under one take of the queue: its packets arrive
// whole and in order, an empty text adds nothing, and an unknown key queues
// none of them.
TEST(EthernetTallySendTest, ABatchArrivesWholeAndInOrder) {
    CEthernetTallySend send;
    ASSERT_NE(send.start(), 0);
    Listener listener;
    Client client;
    const int side = listener.accept(client);
    const unsigned long key = send.openKey(side);
    const std::string first = "<ETP><Heartbeat/></ETP>\n";
    const std::string empty;
    const std::string last = "<ETP><SetComplete/></ETP>\n";
    const std::string* batch[] = {&first, &empty, &last};
    EXPECT_EQ(send.queuePacketsForSend(key + 100, batch, 3), 0);
    EXPECT_EQ(send.queuePacketsForSend(key, batch, 3), 2);
    for (int i = 0; i < 200 && client.mText.size() < first.size() + last.size(); ++i)
        client.read(50);
    EXPECT_EQ(client.mText, first + last);
    send.closeKey(key);
    plat::closeSocket(side);
}

// A VPE's items are kept while its slot and that slot's state stand (and a
// state that comes back, as the hardware gone and back, takes the texts built
// for it), a suite's configuration block while its name and allocation stand, an
// output's item while its reading stands. Each change below goes through a
// real calculation; the kept packets then give, in full, what packets built
// from nothing give, and their change counter moves exactly when that text
// moved (the configuration also on a new allocation, which counts as one).
TEST(EthernetTallyKeptPackets, EveryChangeOfAnMESlotSuiteOrOutputGivesWhatAFreshBuildGives) {
    ObjMap map;
    CFileOpsFlags flags;
    FakeTallyFrame frame;
    FakeETallyFrame eframe;
    CFrameTallyMgr tally(CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &map, flags,
                         &frame, &eframe, 0);
    frame.hold(4, 3);     // PGM of suite 1
    frame.hold(0, 0);     // ME1
    frame.hold(7, 1, 1);  // ME2 of suite 2
    frame.me[0].keyerPresent[0] = true;
    frame.me[0].keyerFillID[0] = 12;
    frame.onAir(4, kTallyBkgdA, 30);
    const bool needed[2] = {true, true};
    CETallyPackets kept(eframe, &tally);
    unsigned long counter = 0;
    auto field = [&] {
        tally.tallyCalcEF();
        ++counter;
        for (int i = 0; i < 40 && !kept.update(counter, needed); ++i)
            ++counter;
    };
    auto fullText = [](const CETallyPackets& p, int kind, int suite) {
        std::string out;
        p.packet(out, kind, suite, true, 0);
        return out;
    };
    field();

    struct Row {
        const char* change;
        std::function<void()> apply;
        int allocationOf = -1;  // the suite whose allocation the change moves
    };
    const Row rows[] = {
        {"nothing", [] {}},
        {"a bus cut to another input", [&] { frame.onAir(4, kTallyBkgdA + 1, 31); }},
        {"a key's fill value", [&] { frame.me[0].keyerFillID[0] = 14; }},
        {"a key's cut value", [&] { frame.me[0].keyerCutID[0] = 900; }},
        {"a background's front", [&] { frame.me[4].bkgdFront[2] = 741; }},
        {"a look-ahead", [&] { frame.me[0].lookAhead[1][kTallyKey1Video] = true; }},
        {"nothing again", [] {}},
        {"the M/E's hardware gone", [&] { frame.me[0].hardwarePresent = false; }},
        {"the hardware back", [&] { frame.me[0].hardwarePresent = true; }},
        // A slot acquired or given up is an allocation of its suite.
        {"the slot no longer acquired",
         [&] {
             frame.acquired[4] = false;
             ++eframe.allocationChanges[0];
         },
         0},
        {"acquired again",
         [&] {
             frame.acquired[4] = true;
             ++eframe.allocationChanges[0];
         },
         0},
        {"ME1 moved to another slot",
         [&] {
             frame.present[0] = false;
             frame.hold(2, 0);
             frame.me[2].keyerPresent[0] = true;
             ++eframe.allocationChanges[0];
         },
         0},
        {"the external DPM held",
         [&] {
             frame.hold(8, 10);
             frame.me[8].incarnation = 2;
             frame.onAir(8, kTallyKey1Video, 5);
             ++eframe.allocationChanges[0];
         },
         0},
        // Every slot is calculated together, so only the slot itself tells
        // this one apart: no level the calculation reads moved.
        {"another external DPM in a slot not acquired",
         [&] {
             frame.acquired[6] = false;
             frame.hold(6, 10);
             frame.me[6].incarnation = 2;
             frame.onAir(6, kTallyKey1Video + 1, 6);
         }},
        {"that slot acquired, which the VPE now reads",
         [&] {
             frame.acquired[6] = true;
             ++eframe.allocationChanges[0];
         },
         0},
        {"suite 2's key on air",
         [&] {
             frame.me[7].keyerPresent[1] = true;
             frame.onAir(7, kTallyKey1Video + 2, 40);
         }},
        {"a slot released",
         [&] {
             frame.present[7] = false;
             ++eframe.allocationChanges[1];
         },
         1},
        {"suite 1 renamed", [&] { eframe.names[0] = "Studio <A> & B"; }},
        {"suite 2's allocation", [&] { ++eframe.allocationChanges[1]; }, 1},
        {"suite 2 renamed and allocated",
         [&] {
             eframe.names[1] = "Studio \"B\"";
             ++eframe.allocationChanges[1];
         },
         1},
        {"suite 1 renamed back", [&] { eframe.names[0] = "Studio A"; }},
        {"an output mapped",
         [&] {
             eframe.givenOutputs[9] = {true, "Monitor 9", 1, 77};
         }},
        {"its name", [&] { eframe.givenOutputs[9].name = "Monitor \"9\" & more"; }},
        {"its source", [&] { eframe.givenOutputs[9].logicalSource = 78; }},
        {"its suite", [&] { eframe.givenOutputs[9].suite = 0; }},
        {"unmapped again", [&] { eframe.givenOutputs[9].mapped = false; }},
        {"a mapped output unmapped", [&] { eframe.givenOutputs[2] = {}; }},
        {"nothing after the outputs", [] {}},
        {"nothing at the end", [] {}},
    };
    const int kinds[] = {kETallyVPEOutputMap, kETallyVPEInputMap, kETallyConfiguration,
                         kETallyOutputTally};
    std::string before[2][4];
    unsigned long modified[2][4];
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 4; ++k) {
            before[s][k] = fullText(kept, kinds[k], s);
            modified[s][k] = kept.lastModified(kinds[k], s);
        }
    for (const Row& row : rows) {
        row.apply();
        field();
        CETallyPackets fresh(eframe, &tally);
        for (int i = 0; i < 40 && !fresh.update(counter, needed); ++i) {
        }
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 4; ++k) {
                const std::string text = fullText(kept, kinds[k], s);
                EXPECT_EQ(text, fullText(fresh, kinds[k], s))
                    << row.change << ", suite " << s + 1 << ", kind " << kinds[k];
                // Both suites' blocks go in one configuration packet.
                const bool counts = kinds[k] == kETallyConfiguration && row.allocationOf >= 0;
                EXPECT_EQ(kept.lastModified(kinds[k], s) != modified[s][k],
                          text != before[s][k] || counts)
                    << row.change << ", suite " << s + 1 << ", kind " << kinds[k];
                before[s][k] = text;
                modified[s][k] = kept.lastModified(kinds[k], s);
            }
    }
}

}  // namespace

}  // namespace ethernet_tally_test
