// An external router for the router client's tests: accepts on a loopback
// port, records every command it is sent and answers the start-up and poll
// commands as a router does (unless it is told to stay silent).
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLMessage.h"
#include "platform/Socket.h"
#include "runtime/SynchronizationObject.h"

namespace rcltest {

class FakeRouter {
public:
    explicit FakeRouter(const char* address = "127.0.0.1", unsigned short port = 0) {
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr(address)};
        int on = 1;
        (void)on;
        if (plat::bindSocket(mListen, a) == 0 && plat::listenSocket(mListen, 4) == 0) {
            plat::SockAddrIn bound{};
            plat::getSocketName(mListen, &bound);
            mPort = plat::netToHost16(bound.sin_port);
            mThread = std::thread([this] { run(); });
        }
    }
    ~FakeRouter() {
        mEnd = true;
        plat::closeSocket(mListen);
        if (mThread.joinable())
            mThread.join();
    }
    unsigned short port() const { return mPort; }
    int accepted() const { return mAccepted.load(); }
    void setSilent(bool on) { mSilent = on; }
    // Closes the current connection.
    void hangUp() { mHangUp = true; }
    std::vector<std::string> commands() const {
        std::lock_guard<std::mutex> g(mLock);
        return mCommands;
    }

private:
    static std::string framed(const std::string& text, char seq = '0') {
        std::string body = std::string("N") + seq + text;
        const int sum = CRCLMessage::checksum(static_cast<int>(body.size()), body.data()) & 0xFF;
        return "\x01" + body + CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[0] +
               CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[1] + "\x04";
    }
    std::string answer(const std::string& c) const {
        if (c == "BK\tE\tON")
            return framed("KB\tE\tON\t");
        if (c == "QN\tS")
            return framed("NQ\tS\t01\tSRC1\tN\t00000001\t", '1') +
                   framed("NQ\tS\t01\tSRC2\tN\t00000001\t");
        if (c == "QN\tD")
            return framed("NQ\tD\t01\tDST1\tN\t00000001\t");
        if (c == "BK\tD" || c == "BK\tf\tFFFF")
            return framed("ER\t00\tBK\t");
        if (c == "QD")
            return framed("DQ\tDST1\t01\tN\tN\tSRC1\t00000001\t\t\t");
        if (c == "BK\tF")
            return framed("KB\tF\t0000\t");
        return std::string();
    }
    void run() {
        while (!mEnd.load()) {
            if (plat::waitReadable(mListen, 50) != 1)
                continue;
            const plat::SocketHandle s = plat::acceptSocket(mListen, nullptr);
            if (s < 0)
                continue;
            ++mAccepted;
            serve(s);
            plat::closeSocket(s);
        }
    }
    void serve(plat::SocketHandle s) {
        std::string pending;
        mHangUp = false;
        while (!mEnd.load() && !mHangUp.load()) {
            if (plat::waitReadable(s, 20) != 1)
                continue;
            char buf[512];
            const long n = plat::recvStream(s, buf, sizeof buf);
            if (n <= 0)
                return;
            pending.append(buf, static_cast<size_t>(n));
            size_t eot;
            while ((eot = pending.find('\x04')) != std::string::npos) {
                const std::string msg = pending.substr(0, eot + 1);
                pending.erase(0, eot + 1);
                if (msg.size() < 8 || msg[0] != '\x01')
                    continue;
                const std::string text = msg.substr(3, msg.size() - 6);
                {
                    std::lock_guard<std::mutex> g(mLock);
                    mCommands.push_back(text);
                }
                const std::string reply = mSilent.load() ? std::string() : answer(text);
                if (!reply.empty())
                    plat::sendStream(s, reply.data(), static_cast<long>(reply.size()));
            }
        }
    }

    plat::SocketHandle mListen = -1;
    unsigned short mPort = 0;
    std::thread mThread;
    std::atomic<bool> mEnd{false};
    std::atomic<bool> mSilent{false};
    std::atomic<bool> mHangUp{false};
    std::atomic<int> mAccepted{0};
    mutable std::mutex mLock;
    std::vector<std::string> mCommands;
};

// Polls the router as the field task does until done() holds; whether it
// did within ms.
template <class Done>
bool pollUntil(CLogicalRouter& router, Done done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        router.pollRouter();
        // One field's pace, so the link's replies can come in between.
        CSyncEvent field(false, false, nullptr);
        field.lock(1);
    }
    return done();
}

}  // namespace rcltest
