// Whole-program tests of the frame's diagnostics on the network and on disk:
// a configuration tool written here finds the frame over UDP, changes its
// settings (the IP settings and the wipe only while the engineer's console
// leave stands), and the registry export runs only when the frame is started
// for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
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

Bytes text(const std::string& t) {
    Bytes out(t.begin(), t.end());
    out.push_back(0);
    return out;
}

// The tool's word that confirms a wipe.
constexpr uint32_t kWipeWord = 0x52535446u;
const Bytes kNewIp = cat({dword(0x0A010203u), dword(0xFFFF0000u), dword(0x0A010201u)});

Bytes ipChange(const Bytes& mac) {
    return item(3, cat({item(5, mac), item(14, kNewIp)}));
}
Bytes wipe(uint32_t word) {
    return item(3, item(65, cat({Bytes{0}, dword(word)})));
}

using FrameSimNetConfig = framesim::FrameSimDiskTest;

// A tool on the loopback that waits for the frame's answers.
class Tool {
public:
    explicit Tool(FrameSim& sim) : mSim(sim) {}
    bool ok() const { return mTool.ok(); }
    // The reply to a request; empty when none came.
    Bytes ask(const Bytes& request) {
        mTool.send(request);
        Bytes reply;
        uint16_t port = 0;
        bool heard = false;
        framesim::waitUntil(mSim, [&] { return heard || (heard = mTool.receive(reply, port)); });
        return heard ? reply : Bytes();
    }
    // Asks until the responder is up; its MAC item's six bytes.
    bool findFrame(Bytes& mac) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(framesim::kStartUpMs);
        Bytes reply;
        uint16_t port = 0;
        while (std::chrono::steady_clock::now() < end) {
            mTool.send(kDiscovery);
            while (mTool.receive(reply, port))
                if (isMacOnlyDiscoveryReply(reply)) {
                    mac.assign(reply.begin() + 13, reply.end());
                    // Answers to the requests sent while it was coming up.
                    while (mTool.receive(reply, port)) {
                    }
                    return true;
                }
            mSim.takeOutput();
        }
        return false;
    }

private:
    FrameSim& mSim;
    ConfigTool mTool;
};

// The frame's stored IP settings, as the controller's console shows them.
std::string storedIp(FrameSim& sim) {
    if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Controller") ||
        !framesim::selectEntry(sim, "IP Config"))
        return "no console";
    const size_t mark = sim.out().size();
    if (!framesim::selectEntry(sim, "Read All IP Info") ||
        !sim.waitFor("  SubnetMask:  ", mark, 10000))
        return "no IP info";
    const size_t mask = sim.out().find("  SubnetMask:  ", mark);
    if (!sim.waitFor("\n", mask, 5000))
        return "no subnet mask line";
    const size_t from = sim.out().find("Frame Main IP Network:\n", mark);
    return sim.out().substr(from, sim.out().find('\n', mask) + 1 - from);
}

// The stored settings' files below the NV folder; the node files, which a
// wipe keeps, left out.
std::vector<fs::path> storedFiles(const fs::path& nv) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto e = fs::recursive_directory_iterator(nv, ec); !ec && e != fs::end(e);
         e.increment(ec)) {
        std::string name = e->path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e->is_regular_file() && name != "nodes.nva" && name != "nodes.nvb")
            files.push_back(e->path());
    }
    return files;
}

// The console's entry that gives or withdraws the leave; what it answered.
bool toggleLeave(FrameSim& sim, const std::string& answer) {
    const size_t mark = sim.out().size();
    return framesim::toTop(sim) && framesim::selectEntry(sim, "Debug") &&
           framesim::selectEntry(sim, "Net Config Changes") &&
           sim.waitFor(answer, mark, 10000);
}

const std::string kIpRefused =
    "ERROR: network configuration request from 127.0.0.1 to change the IP settings refused: "
    "remote changes are not enabled at the console\n";
const std::string kWipeRefused =
    "ERROR: network configuration request from 127.0.0.1 to wipe the non-volatile data "
    "refused: remote changes are not enabled at the console\n";

TEST_F(FrameSimNetConfig, IpChangeAndWipeNeedTheConsolesLeaveWhileItStands) {
    writeFixtureDocs(mDisk);
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(sim.started());
    Tool tool(sim);
    ASSERT_TRUE(tool.ok());
    Bytes mac;
    ASSERT_TRUE(tool.findFrame(mac)) << sim.out();
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    Bytes wrongMac = mac;
    wrongMac[5] ^= 0x5A;
    const std::string before = storedIp(sim);
    ASSERT_NE(before.find("  IP Address:  "), std::string::npos) << before << sim.out();
    ASSERT_EQ(before.find("10.1.2.3"), std::string::npos) << before;

    // A name set over the network is the frame's name from then on.
    EXPECT_EQ(tool.ask(item(3, item(17, text("Studio 4")))),
              cat({item(6, {0}), item(24, dword(0)), item(4, item(17, text("Studio 4")))}));
    EXPECT_EQ(tool.ask(item(1, {0x00, 17})),
              cat({item(6, {0}), item(2, item(17, text("Studio 4")))}))
        << sim.out();
    // Saved with the system configuration, which the wipe takes.
    const fs::path nv = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV";
    ASSERT_TRUE(framesim::waitUntil(sim, [&] { return !storedFiles(nv).empty(); }, 60000))
        << sim.out();

    // Without the leave both are refused and logged; nothing changes.
    size_t mark = sim.out().size();
    Bytes reply = tool.ask(ipChange(mac));
    ASSERT_GE(reply.size(), 34u) << sim.out();
    EXPECT_NE(Bytes(reply.end() - 12, reply.end()), kNewIp);
    EXPECT_TRUE(sim.waitFor(kIpRefused, mark, 10000)) << sim.out().substr(mark);
    mark = sim.out().size();
    tool.ask(wipe(kWipeWord));
    EXPECT_TRUE(sim.waitFor(kWipeRefused, mark, 10000)) << sim.out().substr(mark);
    EXPECT_EQ(storedIp(sim), before);
    EXPECT_FALSE(storedFiles(nv).empty());

    // The engineer gives the leave at the console.
    mark = sim.out().size();
    ASSERT_TRUE(toggleLeave(sim, "Net config changes allowed for 300 s\n"))
        << sim.out().substr(mark);
    EXPECT_TRUE(sim.waitFor("WARNING: network configuration changes (IP settings, wipe of the "
                            "stored settings) allowed for 300 s\n",
                            mark, 10000));

    // Another device's MAC changes nothing.
    mark = sim.out().size();
    reply = tool.ask(ipChange(wrongMac));
    ASSERT_GE(reply.size(), 12u) << sim.out();
    EXPECT_NE(Bytes(reply.end() - 12, reply.end()), kNewIp);
    EXPECT_EQ(storedIp(sim), before);
    // The frame's MAC changes the frame's stored settings, and the use is
    // logged.
    mark = sim.out().size();
    reply = tool.ask(ipChange(mac));
    ASSERT_GE(reply.size(), 12u) << sim.out();
    EXPECT_EQ(Bytes(reply.end() - 12, reply.end()), kNewIp);
    EXPECT_TRUE(sim.waitFor(
        "WARNING: network configuration request from 127.0.0.1: change the IP settings\n", mark,
        10000));
    const std::string after = storedIp(sim);
    EXPECT_NE(after.find("  IP Address:  10.1.2.3\n"), std::string::npos) << after;
    EXPECT_NE(after.find("  Gateway:     10.1.2.1\n"), std::string::npos) << after;
    EXPECT_NE(after.find("  SubnetMask:  255.255.0.0"), std::string::npos) << after;

    // A wipe without the tool's word does nothing; with it, the stored
    // settings go.
    mark = sim.out().size();
    tool.ask(wipe(0x12345678u));
    tool.ask(kDiscovery);
    EXPECT_EQ(sim.out().find("wipe the non-volatile data", mark), std::string::npos);
    EXPECT_FALSE(storedFiles(nv).empty());
    mark = sim.out().size();
    tool.ask(wipe(kWipeWord));
    EXPECT_TRUE(sim.waitFor(
        "WARNING: network configuration request from 127.0.0.1: wipe the non-volatile data\n",
        mark, 10000));
    std::vector<fs::path> left;
    EXPECT_TRUE(framesim::waitUntil(sim, [&] { return (left = storedFiles(nv)).empty(); }))
        << (left.empty() ? "" : left.front().string()) << sim.out().substr(mark);

    // Selected again, the entry withdraws the leave.
    mark = sim.out().size();
    ASSERT_TRUE(toggleLeave(sim, "Net config changes not allowed\n"));
    tool.ask(ipChange(mac));
    EXPECT_TRUE(sim.waitFor(kIpRefused, mark, 10000)) << sim.out().substr(mark);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimNetConfig, TheLeaveEndsByItselfWhenItsTimeRunsOut) {
    writeFixtureDocs(mDisk);
    FrameSim sim(mDisk, {}, {{"VFRAME_NETCFG_ENABLE_S", "1"}});
    ASSERT_TRUE(sim.started());
    Tool tool(sim);
    ASSERT_TRUE(tool.ok());
    Bytes mac;
    ASSERT_TRUE(tool.findFrame(mac)) << sim.out();
    ASSERT_TRUE(framesim::operational(sim));
    const std::string before = storedIp(sim);

    size_t mark = sim.out().size();
    ASSERT_TRUE(toggleLeave(sim, "Net config changes allowed for 1 s\n"))
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor(
        "WARNING: network configuration changes no longer allowed: the 1 s ran out\n", mark,
        30000))
        << sim.out().substr(mark);
    mark = sim.out().size();
    tool.ask(ipChange(mac));
    EXPECT_TRUE(sim.waitFor(kIpRefused, mark, 10000)) << sim.out().substr(mark);
    mark = sim.out().size();
    tool.ask(wipe(kWipeWord));
    EXPECT_TRUE(sim.waitFor(kWipeRefused, mark, 10000)) << sim.out().substr(mark);
    EXPECT_EQ(storedIp(sim), before);
    EXPECT_TRUE(sim.alive());
}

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
