// A router control server over real aux bus features for the tests, with
// clients on loopback TCP pairs that the test serves itself (no server
// threads run: each step is one pass of the receive loop).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "features/me/FrFeatureAuxVVKBus.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLMessage.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl.h"
#include "ids/DeviceID.h"
#include "platform/Socket.h"

namespace rcltest {

// A framed command: SOH 'N' '0' text checksum EOT.
inline std::string frame(const std::string& text, char protocol = 'N') {
    std::string body = std::string(1, protocol) + "0" + text;
    const int sum = CRCLMessage::checksum(static_cast<int>(body.size()), body.data()) & 0xFF;
    return "\x01" + body + CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[0] +
           CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[1] + "\x04";
}

// The same with a checksum of the caller's own.
inline std::string frameWithSum(const std::string& text, const std::string& sum) {
    return "\x01N0" + text + sum + "\x04";
}

// A connected loopback pair: the client's end and the server's end.
struct TcpPair {
    plat::SocketHandle client = -1;
    plat::SocketHandle server = -1;
};

inline TcpPair makePair() {
    TcpPair p;
    plat::SocketHandle l = plat::socketStream();
    plat::SockAddrIn any{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
    if (l < 0 || plat::bindSocket(l, any) != 0 || plat::listenSocket(l, 4) != 0)
        return p;
    plat::SockAddrIn bound{};
    plat::getSocketName(l, &bound);
    p.client = plat::socketStream();
    if (plat::connectSocket(p.client, bound) == 0)
        p.server = plat::acceptSocket(l, nullptr);
    plat::closeSocket(l);
    return p;
}

inline uint32_t ip(const char* dotted) {
    return plat::inetAddr(dotted);
}

class Server {
public:
    static constexpr int kSuites = 2;
    Server() {
        for (int s = 0; s < kSuites; ++s)
            for (int d = 0; d < 96; ++d)
                mBuses[s][d] = std::make_unique<CFrFeatureAuxVVKBus>(
                    CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(d),
                              static_cast<eEMemLevel>(0)),
                    nullptr, s == 0 ? kSuite1 : kSuite2, true, nullptr);
        CRCLRemoteAuxCtrl::Frame f;
        f.auxBus = [this](unsigned short d, int s) {
            ++mLookups;
            return mBuses[s][d].get();
        };
        f.alias = [this](unsigned short id) { return id == 750 ? mAlias750 : std::string(); };
        f.systemName = [] { return std::string("Frame A"); };
        f.softwareVersion = [] { return std::string("V 12.3 build 4"); };
        mpCtrl = CRCLRemoteAuxCtrl::create("RCLRemoteAuxCtrl", f, 1, "RCLTestCon", -1, 0, 20000, 0,
                                           "RCLTestRec", -1, 0, 20000);
        mpCtrl->init();
    }
    ~Server() {
        for (auto& c : mClients)
            if (c.client >= 0)
                plat::closeSocket(c.client);
        CRCLRemoteAuxCtrl::destroy();
    }
    CRCLRemoteAuxCtrl& ctrl() { return *mpCtrl; }
    CFrFeatureAuxVVKBus& bus(int suite, int d) { return *mBuses[suite][d]; }
    // The buses the server has looked up so far.
    int lookups() const { return mLookups.load(); }

    // A new client from the address; its index in the test's list, -1 when
    // the server refused it.
    int connect(const char* address = "10.0.0.1") {
        TcpPair p = makePair();
        if (p.client < 0 || p.server < 0)
            return -1;
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(4000), ip(address)};
        if (mpCtrl->getReceiveServer().addClient(p.server, &a) < 0) {
            plat::closeSocket(p.server);
            plat::closeSocket(p.client);
            return -1;
        }
        mClients.push_back(p);
        return static_cast<int>(mClients.size()) - 1;
    }
    plat::SocketHandle clientSocket(int c) const { return mClients[c].client; }
    void closeClient(int c) {
        plat::closeSocket(mClients[c].client);
        mClients[c].client = -1;
    }
    plat::SocketHandle serverSocket(int c) const { return mClients[c].server; }

    void send(int c, const std::string& bytes) {
        ASSERT_EQ(
            plat::sendStream(mClients[c].client, bytes.data(), static_cast<long>(bytes.size())),
            static_cast<long>(bytes.size()));
    }
    // Serves until the client has received what holds (or ms pass); what
    // it received.
    template <class Done>
    std::string serveUntil(int c, Done done, int ms = 3000) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done(got) && std::chrono::steady_clock::now() < end) {
            mpCtrl->getReceiveServer().servePass();
            char buf[4096];
            while (plat::waitReadable(mClients[c].client, 5) == 1) {
                const long n = plat::recvStream(mClients[c].client, buf, sizeof buf);
                if (n <= 0) {
                    got += "<closed>";
                    return got;
                }
                got.append(buf, static_cast<size_t>(n));
            }
        }
        return got;
    }
    // Sends a command and takes what comes back until `ending` shows.
    std::string ask(int c, const std::string& text, const std::string& ending) {
        send(c, frame(text));
        return serveUntil(
            c, [&](const std::string& g) { return g.find(ending) != std::string::npos; });
    }
    // Sends and serves for a short while, taking whatever comes.
    std::string askQuiet(int c, const std::string& bytes, int ms = 300) {
        send(c, bytes);
        return serveUntil(
            c, [](const std::string&) { return false; }, ms);
    }

    std::string mAlias750;

private:
    std::unique_ptr<CFrFeatureAuxVVKBus> mBuses[kSuites][96];
    std::atomic<int> mLookups{0};
    CRCLRemoteAuxCtrl* mpCtrl;
    std::vector<TcpPair> mClients;
};

// The ER reply of a code and mnemonic, as the server sends it.
inline std::string er(const char* code, const char* mnemonic) {
    std::string text = std::string("ER\t") + code + "\t" + mnemonic;
    if (std::string(code) == "00")
        text += "\t";
    return frame(text);
}

}  // namespace rcltest
