#include "extctl/ZamcomGatewayClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "extctl/FakeZamcomGateway.h"
#include "extctl/ZamcomSocket.h"
#include "platform/Socket.h"

namespace zamcom_gateway_client_test {

using zamcomtest::FakeGateway;

// What the client tells its owner, for the tests to wait on.
class Owner : public CZamcomGatewayOwnerIF {
public:
    void setGatewayConnected(bool connected) override {
        note([&] { gatewayConnected = connected; });
    }
    void LostConnection(bool disabled) override {
        note([&] { lost.push_back(disabled); });
    }
    void QRVAuthentication(const std::string& version, const std::string& name,
                           const std::string& location) override {
        note([&] { authentication = version + "|" + name + "|" + location; });
    }
    void setConnected(int camera, eCameraAvailability state) override {
        note([&] { states.push_back({camera, state}); });
    }
    void setCameraTypeString(int camera, const std::string& text) override {
        note([&] { headTypes.push_back(std::to_string(camera) + ":" + text); });
    }
    void receiveCamData(int camera, int id, const std::string& value) override {
        note([&] {
            data.push_back(std::to_string(camera) + ":" + std::to_string(id) + "=" + value);
        });
    }
    bool getSubscribed(int camera) const override { return camera == subscribedCamera; }
    void showStatus(const std::string& text, short, int) override {
        note([&] { status.push_back(text); });
    }
    void disableGatewayInConfig() override {
        note([&] { ++configDisabled; });
    }
    std::string getSystemName() const override { return "FRAME"; }

    // Waits until done() holds under the lock; the bound only catches a hang.
    template <class Done>
    bool waitFor(Done done, int ms = 30000) {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::milliseconds(ms), done);
    }

    struct State {
        int camera;
        eCameraAvailability state;
        bool operator==(const State&) const = default;
    };
    bool gatewayConnected = false;
    std::vector<bool> lost;
    std::string authentication;
    std::vector<State> states;
    std::vector<std::string> headTypes;
    std::vector<std::string> data;
    std::vector<std::string> status;
    int configDisabled = 0;
    int subscribedCamera = 0;

private:
    template <class F>
    void note(F change) {
        {
            std::lock_guard<std::mutex> lock(mLock);
            change();
        }
        mChanged.notify_all();
    }
    std::mutex mLock;
    std::condition_variable mChanged;
};

const unsigned kLoopback = plat::inetAddr("127.0.0.1");

// A port nothing listens on: connections to it are refused at once.
unsigned short refusedPort() {
    FakeGateway closed;
    return closed.port();
}

// Serves the gateway until done() holds; the bound only catches a hang.
template <class Done>
bool serveUntil(FakeGateway& gateway, Done done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end)
        gateway.poll(10);
    return done();
}

// ---- documents

TEST(ZamcomDocumentFramer, CutsDocumentsAtTheirRootsEnd) {
    struct Case {
        const char* name;
        std::string stream;
        std::string document;  // what is handed on, empty: never complete
    };
    const std::string longRoot =
        "<function-value-indication><name>1</name><function id=\"795\"><value>1</value>"
        "</function><function id=\"784\"><value>0</value></function>"
        "</function-value-indication>";
    const Case cases[] = {
        {"declaration passed over", "<?xml version=\"1.0\"?><request-response result=\"Ok\"/>",
         "<request-response result=\"Ok\"/>"},
        {"empty root", "<request-response result=\"Ok\" message=\"a\"/>",
         "<request-response result=\"Ok\" message=\"a\"/>"},
        {"inner ends do not end the root", longRoot, longRoot},
        {"root still open", "<function-value-indication><name>1</name></name>", ""},
    };
    for (const Case& c : cases) {
        CZamcomDocumentFramer framer;
        framer.reset();
        CZamcomDocumentFramer::eResult result = CZamcomDocumentFramer::kMore;
        size_t used = 0;
        for (char byte : c.stream) {
            ++used;
            result = framer.add(byte);
            if (result != CZamcomDocumentFramer::kMore)
                break;
        }
        if (c.document.empty()) {
            EXPECT_EQ(result, CZamcomDocumentFramer::kMore) << c.name;
            continue;
        }
        EXPECT_EQ(result, CZamcomDocumentFramer::kComplete) << c.name;
        EXPECT_EQ(used, c.stream.size()) << c.name;
        EXPECT_EQ(framer.text(), c.document) << c.name;
    }
}

TEST(ZamcomDocumentFramer, ADocumentThatNeverClosesIsCutAtTheCap) {
    CZamcomDocumentFramer framer;
    framer.reset();
    const std::string start = "<function-value-indication>";
    for (char byte : start)
        ASSERT_EQ(framer.add(byte), CZamcomDocumentFramer::kMore);
    size_t added = start.size();
    const std::string inner = "<value>1</value>";
    CZamcomDocumentFramer::eResult result = CZamcomDocumentFramer::kMore;
    while (result == CZamcomDocumentFramer::kMore &&
           added < 2 * CZamcomDocumentFramer::kMaxDocument)
        result = framer.add(inner[added++ % inner.size()]);
    EXPECT_EQ(result, CZamcomDocumentFramer::kTooLong);
    EXPECT_LE(framer.text().size(), CZamcomDocumentFramer::kMaxDocument);
}

TEST(ZamcomSocket, BytesBetweenDocumentsAreDroppedThreeAReceive) {
    FakeGateway gateway;
    CZamcomSocket socket;
    ASSERT_EQ(socket.Initialize(), 0);
    ASSERT_EQ(socket.ConnectToHost("ZamcomGateway", kLoopback, gateway.port()), 0);
    ASSERT_TRUE(serveUntil(gateway, [&] { return gateway.connected(); }));
    gateway.send("abcd<request-response result=\"Ok\"/>\n<request-response result=\"No\"/>");
    std::string text;
    // Three stray bytes a call; the fourth and the document come next.
    int got = 0;
    for (int calls = 0; calls < 50 && got == 0; ++calls)
        got = socket.Receive(text);
    EXPECT_EQ(text, "<request-response result=\"Ok\"/>\n");
    EXPECT_EQ(got, static_cast<int>(text.size()));
    // The next document's "<" is never taken as the terminator.
    text.clear();
    got = 0;
    for (int calls = 0; calls < 50 && got == 0; ++calls)
        got = socket.Receive(text);
    EXPECT_EQ(text, "<request-response result=\"No\"/>");
}

TEST(ZamcomSocket, AGatewayThatVanishesMidDocumentEndsTheReceive) {
    FakeGateway gateway;
    CZamcomSocket socket;
    ASSERT_EQ(socket.Initialize(), 0);
    ASSERT_EQ(socket.ConnectToHost("ZamcomGateway", kLoopback, gateway.port()), 0);
    ASSERT_TRUE(serveUntil(gateway, [&] { return gateway.connected(); }));
    gateway.send("<function-value-indication><name>5</name>");
    gateway.hangUp();
    std::string text;
    int got = 0;
    for (int calls = 0; calls < 50 && got == 0; ++calls)
        got = socket.Receive(text);
    EXPECT_EQ(got, -1);
}

TEST(ZamcomSocket, ARefusedConnectionFails) {
    CZamcomSocket socket;
    ASSERT_EQ(socket.Initialize(), 0);
    EXPECT_EQ(socket.ConnectToHost("ZamcomGateway", kLoopback, refusedPort()), -1);
}

// ---- requests

class ZamcomRequests : public testing::Test {
protected:
    // Starts the client against the gateway and takes its authentication.
    void connect() {
        client.setGatewayAddress(kLoopback);
        client.setVersion("X V6");
        client.setQrvConnectEnable(true);
        ASSERT_TRUE(client.startSendRecieve());
        ASSERT_TRUE(sees("</application-authentication-request>"));
        gateway.mText.clear();
    }
    bool sees(const std::string& what) {
        return serveUntil(gateway, [&] { return gateway.mText.find(what) != std::string::npos; });
    }
    void TearDown() override {
        client.setQrvConnectEnable(false);
        client.stop();
    }
    FakeGateway gateway;
    Owner owner;
    CZamcomGatewayClient client{owner, "Zamcom Receive", 2, gateway.port()};
};

TEST_F(ZamcomRequests, EachRequestIsOneElementAsTheGatewayReadsIt) {
    client.setGatewayAddress(kLoopback);
    client.setVersion("X V6");
    client.setQrvConnectEnable(true);
    ASSERT_TRUE(client.startSendRecieve());
    ASSERT_TRUE(sees("</application-authentication-request>"));
    EXPECT_EQ(gateway.mText,
              "<application-authentication-request xml-protocol=\"1.1\" "
              "response-level=\"ErrorOnly\"><name>FRAME X V6</name>"
              "</application-authentication-request>");
    EXPECT_TRUE(owner.waitFor([&] { return owner.gatewayConnected; }));

    owner.subscribedCamera = 7;
    const struct {
        std::function<void()> send;
        std::string text;
    } cases[] = {
        {[&] { client.discoveryRequest(kZamcomAllCameras, true); },
         "<device-information-request subscribe=\"true\" response-level=\"ErrorOnly\">"
         "<type>CameraSystem</type></device-information-request>\n"},
        {[&] { client.discoveryRequest(4, false); },
         "<device-information-request subscribe=\"false\" response-level=\"ErrorOnly\">"
         "<name>4</name><type>CameraSystem</type></device-information-request>\n"},
        {[&] { client.functionInfoRequest(5, kZamcomHeadType, true); },
         "<function-information-request subscribe=\"true\" response-level=\"ErrorOnly\">"
         "<name>5</name><type>CameraSystem</type><function id=\"1055\" />"
         "</function-information-request>\n"},
        {[&] { client.functionInfoRequest(5, kZamcomAllFunctions, false); },
         "<function-information-request subscribe=\"false\" response-level=\"ErrorOnly\">"
         "<name>5</name><type>CameraSystem</type></function-information-request>\n"},
        {[&] { client.functionValueRequest(5, kZamcomRedTally, true); },
         "<function-value-request subscribe=\"true\" response-level=\"ErrorOnly\">\n"
         "<name>5</name>\n<type>CameraSystem</type>\n<function id=\"8215\" />\n"
         "</function-value-request>\n"},
        // Camera 7 is subscribed already.
        {[&] { client.functionValueRequest(7, kZamcomNDFilter, true); },
         "<function-value-request response-level=\"ErrorOnly\">\n<name>7</name>\n"
         "<type>CameraSystem</type>\n<function id=\"1030\" />\n</function-value-request>\n"},
        {[&] { client.functionValueRequestAll(2, false); },
         "<function-value-request subscribe=\"false\" response-level=\"ErrorOnly\">\n"
         "<name>2</name>\n<type>CameraSystem</type>\n<function id=\"778\" />\n"
         "<function id=\"820\" />\n<function id=\"784\" />\n<function id=\"8265\" />\n"
         "<function id=\"795\" />\n<function id=\"1030\" />\n<function id=\"8215\" />\n"
         "<function id=\"8234\" />\n<function id=\"1047\" />\n<function id=\"8200\" />\n"
         "</function-value-request>\n"},
        {[&] { client.functionValueChange(9, kZamcomSceneFileRecall, 4, false); },
         "<function-value-change response-level=\"ErrorOnly\"><name>9</name>"
         "<type>CameraSystem</type><function id=\"4098\"><value relative=\"false\">4</value>"
         "</function></function-value-change>\n"},
    };
    for (const auto& c : cases) {
        gateway.mText.clear();
        c.send();
        ASSERT_TRUE(sees(c.text)) << c.text << "\n" << gateway.mText;
        EXPECT_EQ(gateway.mText, c.text);
    }
}

TEST_F(ZamcomRequests, WhatTheGatewaySaysReachesTheOwner) {
    ASSERT_NO_FATAL_FAILURE(connect());
    gateway.send(
        "<?xml version=\"1.0\"?><application-authentication-indication xml-protocol=\"1.0\">"
        "<name>GW</name><location>Hall</location></application-authentication-indication>\n");
    EXPECT_TRUE(owner.waitFor([&] { return owner.authentication == "1.0|GW|Hall"; }))
        << owner.authentication;

    gateway.send(
        "<device-information-indication>"
        "<device><name>5</name><connecteddevice>Camera</connecteddevice>"
        "<connecteddevice>Basestation</connecteddevice></device>"
        "<device><name>6</name><connecteddevice>Basestation</connecteddevice></device>"
        "<device><name>7</name><connecteddevice>Camera</connecteddevice></device>"
        "<device><name>8</name></device></device-information-indication>\n");
    EXPECT_TRUE(owner.waitFor([&] { return owner.states.size() >= 3; }));
    // Only "Camera" changes nothing.
    EXPECT_EQ(owner.states,
              (std::vector<Owner::State>{
                  {5, kCameraHeadAndBase}, {6, kCameraBaseStationOnly}, {8, kCameraNotConnected}}));

    gateway.send(zamcomtest::headType(5));
    EXPECT_TRUE(owner.waitFor([&] { return !owner.headTypes.empty(); }));
    EXPECT_EQ(owner.headTypes, std::vector<std::string>{"5:HDK"});

    gateway.send(
        "<function-value-indication><name>5</name><function id=\"8215\"><value>1</value>"
        "</function><function id=\"1809\"><value>2</value></function>"
        "</function-value-indication>\n");
    EXPECT_TRUE(owner.waitFor([&] { return owner.data.size() >= 2; }));
    EXPECT_EQ(owner.data, (std::vector<std::string>{"5:8215=1", "5:1809=2"}));
    EXPECT_TRUE(owner.lost.empty());
}

// ---- the connection

TEST(ZamcomConnection, FromTheFourthFailureEachFailureWaitsFiveSeconds) {
    Owner owner;
    CZamcomGatewayClient client(owner, "Zamcom Receive", 2, refusedPort());
    struct Pause {
        long ms;
        int failures;
    };
    std::mutex lock;
    std::condition_variable paused;
    std::vector<Pause> pauses;
    client.setPause([&](long ms) {
        {
            std::lock_guard<std::mutex> guard(lock);
            pauses.push_back({ms, client.getFailures()});
        }
        paused.notify_all();
    });
    client.setGatewayAddress(kLoopback);
    client.setQrvConnectEnable(true);
    ASSERT_TRUE(client.startSendRecieve());
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(
            paused.wait_for(guard, std::chrono::seconds(60), [&] { return pauses.size() >= 2; }));
    }
    client.setQrvConnectEnable(false);
    client.stop();
    // Failures one to three try again at once.
    EXPECT_EQ(pauses[0].ms, CZamcomGatewayClient::kBackOffMs);
    EXPECT_EQ(pauses[0].failures, 4);
    EXPECT_EQ(pauses[1].ms, CZamcomGatewayClient::kBackOffMs);
    EXPECT_EQ(pauses[1].failures, 5);
    EXPECT_TRUE(owner.waitFor([&] { return owner.status.size() >= 2; }));
    EXPECT_EQ(owner.status[0], "No QRV Connect Gateway Available. Attempting Reconnect.");
    EXPECT_FALSE(owner.gatewayConnected);
}

TEST(ZamcomConnection, WithoutAnAddressTheGatewayIsSwitchedOff) {
    Owner owner;
    CZamcomGatewayClient client(owner);
    client.setPause([](long) {});
    client.setQrvConnectEnable(true);
    ASSERT_TRUE(client.startSendRecieve());
    EXPECT_TRUE(owner.waitFor([&] { return owner.configDisabled == 1; }));
    EXPECT_FALSE(client.getQrvConnectEnable());
    client.stop();
    EXPECT_EQ(owner.status.at(0), "QRV Connect Gateway Address is 0.0.0.0, CANNOT Connect");
}

TEST(ZamcomConnection, AGatewayLostMidDocumentIsReportedAndConnectedAgain) {
    FakeGateway gateway;
    Owner owner;
    CZamcomGatewayClient client(owner, "Zamcom Receive", 2, gateway.port());
    client.setPause([](long) {});
    client.setGatewayAddress(kLoopback);
    client.setQrvConnectEnable(true);
    ASSERT_TRUE(client.startSendRecieve());
    ASSERT_TRUE(serveUntil(gateway, [&] {
        return gateway.mText.find("</application-authentication-request>") != std::string::npos;
    }));
    gateway.send("<function-value-indication><name>5</name><function id=\"795\">");
    gateway.hangUp();
    EXPECT_TRUE(owner.waitFor([&] { return owner.lost.size() == 1; }));
    EXPECT_EQ(owner.lost, std::vector<bool>{false});
    ASSERT_TRUE(serveUntil(gateway, [&] { return gateway.accepted() == 2; }));
    EXPECT_TRUE(owner.waitFor([&] { return owner.gatewayConnected; }));
    EXPECT_TRUE(owner.data.empty());

    // A document that never closes its root is cut and the connection
    // renewed.
    gateway.mText.clear();
    ASSERT_TRUE(serveUntil(gateway, [&] {
        return gateway.mText.find("</application-authentication-request>") != std::string::npos;
    }));
    std::string endless = "<function-value-indication>";
    while (endless.size() < CZamcomDocumentFramer::kMaxDocument + 1024)
        endless += "<function id=\"795\"><value>1</value></function>";
    gateway.send(endless);
    EXPECT_TRUE(owner.waitFor([&] { return owner.lost.size() == 2; }));
    ASSERT_TRUE(serveUntil(gateway, [&] { return gateway.accepted() == 3; }));
    EXPECT_TRUE(owner.data.empty());

    // Switched off, the connection goes and the owner hears why.
    client.setQrvConnectEnable(false);
    EXPECT_TRUE(owner.waitFor([&] { return owner.lost.size() == 3; }));
    EXPECT_TRUE(owner.lost.back());
    client.stop();
}

// A stop ends a receive waiting on the gateway by ending the stream, not by
// closing the descriptor under the receiving thread (whose number another
// connection could take before the receiver looks at it again).
TEST(ZamcomConnection, AStopEndsAWaitingReceiveWithoutClosingItsDescriptor) {
    FakeGateway gateway;
    Owner owner;
    CZamcomGatewayClient client(owner, "Zamcom Receive", 2, gateway.port());
    client.setGatewayAddress(kLoopback);
    client.setQrvConnectEnable(true);
    ASSERT_TRUE(client.startSendRecieve());
    ASSERT_TRUE(serveUntil(gateway, [&] {
        return gateway.mText.find("</application-authentication-request>") != std::string::npos;
    }));
    // Half a document: once its first byte is taken the receive stays
    // waiting for the rest, so the stop meets a waiting receive.
    gateway.send("<function-value-indication><name>5</name>");
    ASSERT_TRUE(serveUntil(gateway, [&] { return client.documentsBegun() == 1; }));
    testing::internal::CaptureStdout();
    client.stop();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("select failed"), std::string::npos) << said;
    EXPECT_NE(said.find("Connection gracefully closed"), std::string::npos) << said;
}

}  // namespace zamcom_gateway_client_test
