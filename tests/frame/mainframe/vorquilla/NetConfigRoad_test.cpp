// Whole-program tests of the frame's diagnostics on the network and on disk:
// a configuration tool written here finds the frame over UDP, and the
// registry export runs only when the frame is started for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace net_config_road_test {

namespace fs = std::filesystem;
using framesim::FrameSim;
using framesim::readText;
using Bytes = std::vector<uint8_t>;

// The tool's side of the protocol: it asks on 18263 and hears on 18264.
class ConfigTool {
public:
    ConfigTool() {
        mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(18264);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        mBound =
            mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        timeval tv{0, 200000};
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~ConfigTool() {
        if (mSocket >= 0)
            ::close(mSocket);
    }
    bool ok() const { return mBound; }
    void send(const Bytes& msg) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(18263);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(mSocket, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // One datagram within the socket's 200 ms, with its sender's port.
    bool receive(Bytes& out, uint16_t& fromPort) {
        uint8_t buffer[2048];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(mSocket, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0)
            return false;
        out.assign(buffer, buffer + n);
        fromPort = ntohs(from.sin_port);
        return true;
    }

private:
    int mSocket = -1;
    bool mBound = false;
};

const Bytes kDiscovery{0x00, 0x01, 0x00, 0x04, 0x00, 0x05, 0x00, 0x63};

// A reply group: item 6, then the discovery container holding one MAC item.
bool isMacOnlyDiscoveryReply(const Bytes& r) {
    return r.size() == 19 && r[0] == 0 && r[1] == 6 && r[2] == 0 && r[3] == 1 && r[4] == 0 &&
           r[5] == 0 && r[6] == 2 && r[7] == 0 && r[8] == 10 && r[9] == 0 && r[10] == 5 &&
           r[11] == 0 && r[12] == 6;
}

void writeFixtureDocs(const fs::path& disk) {
    const fs::path docs = disk / "Util" / "PIDExpress" / "XmlDocs";
    fs::create_directories(docs);
    fs::create_directories(disk / "frame" / "mainframe" / "vorquilla");
    std::ofstream(docs / "CanonicalStructure.xml")
        << "<Registry><Level name=\"kDIDSystemConfig\"/><Level name=\"kDIDSystem\"/></Registry>";
    std::ofstream(docs / "PID.xml")
        << "<PIDs><kPIDFrameName><macroSupport>Yes</macroSupport><classname>CParamString"
           "</classname><displayName>Frame name</displayName></kPIDFrameName></PIDs>";
    std::ofstream(docs / "VorquillaEnums.xml") << "<Enums/>";
    std::ofstream(docs / "EID.xml")
        << "<Events><Event number=\"600\" bytesInBuffer=\"2\"/></Events>";
}

using FrameSimNetConfig = framesim::FrameSimDiskTest;

TEST_F(FrameSimNetConfig, AToolFindsTheFrameAndBadDatagramsGetNoReply) {
    writeFixtureDocs(mDisk);
    ConfigTool tool;
    ASSERT_TRUE(tool.ok());
    FrameSim sim(mDisk);
    ASSERT_TRUE(sim.started());

    // The responder comes up during start-up; ask until it answers.
    Bytes reply;
    uint16_t port = 0;
    bool answered = false;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(framesim::kStartUpMs);
    while (!answered && std::chrono::steady_clock::now() < end) {
        tool.send(kDiscovery);
        while (!answered && tool.receive(reply, port))
            answered = isMacOnlyDiscoveryReply(reply);
        sim.takeOutput();
    }
    ASSERT_TRUE(answered) << sim.out();
    EXPECT_EQ(port, 18265);
    // Answers to the requests sent while it was coming up.
    while (tool.receive(reply, port)) {
    }

    // An empty datagram is refused and answered with nothing: the next
    // datagram heard is the reply to the request sent after it.
    const size_t mark = sim.out().size();
    tool.send({});
    tool.send(kDiscovery);
    bool heard = false;
    ASSERT_TRUE(framesim::waitUntil(sim, [&] {
        return heard || (heard = tool.receive(reply, port));
    })) << sim.out();
    EXPECT_TRUE(isMacOnlyDiscoveryReply(reply));
    EXPECT_TRUE(sim.waitFor("ERROR: Rx message discarded - invalid format\n", mark, 30000))
        << sim.out();

    // Started without the export, the frame writes no registry.
    ASSERT_TRUE(framesim::operational(sim));
    EXPECT_FALSE(
        fs::exists(fs::path(mDisk) / "frame" / "mainframe" / "vorquilla" / "Registry.xml"));
    EXPECT_FALSE(fs::exists(fs::path(mDisk) / "Util" / "PIDExpress" / "PrintRegistryErrors.txt"));
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimNetConfig, StartedForTheExportTheFrameWritesTheRegistry) {
    writeFixtureDocs(mDisk);
    FrameSim sim(mDisk, {"printReg"});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("Finished writing out Registry.xml.\n", 0, framesim::kStartUpMs))
        << sim.out();
    const std::string xml =
        readText(fs::path(mDisk) / "frame" / "mainframe" / "vorquilla" / "Registry.xml");
    EXPECT_NE(xml.find("title=\"Auto-generated CPL documentation.\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("version=\"V6.0.3\""), std::string::npos);
    EXPECT_NE(xml.find("name=\"kPIDFrameName\""), std::string::npos) << xml.substr(0, 2000);
    EXPECT_NE(readText(fs::path(mDisk) / "Util" / "PIDExpress" / "PrintRegistryErrors.txt")
                  .find("Parameters."),
              std::string::npos);
}

}  // namespace net_config_road_test
