// An external router for the router client's tests: accepts on a loopback
// port, records every command it is sent and answers the start-up and poll
// commands as a router does (unless it is told to stay silent). Its
// destinations (DST1 fed by SRC1 unless told otherwise) follow the takes it
// is sent, and their status answers say so.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLMessage.h"
#include "platform/Socket.h"
#include "runtime/SynchronizationObject.h"

namespace rcltest {

// Plays the router's side of the link on one thread of its own, which serves one connection at a
// time and answers the framed commands it reads there. The test's thread works with it through the
// public methods: the flags and the connection count are atomics, while the command list and the
// destinations are shared under mLock. A command is recorded before its reply goes out, so a test
// that has seen an effect of the reply also finds the command in commands().
class FakeRouter {
public:
    explicit FakeRouter(const char* address = "127.0.0.1", unsigned short port = 0) {
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr(address)};
        int on = 1;
        (void)on;
        if (plat::bindSocket(mListen, a) == 0 && plat::listenSocket(mListen, 4) == 0) {
            // With port 0 the system picks a free port, so the number is read back here. If bind
            // or listen fails, mPort stays 0 and no thread is started.
            plat::SockAddrIn bound{};
            plat::getSocketName(mListen, &bound);
            mPort = plat::netToHost16(bound.sin_port);
            mThread = std::thread([this] { run(); });
        }
    }
    ~FakeRouter() {
        // Set before the join, because run() ends only when it sees this flag. The waits of 50 ms
        // there and 20 ms in serve() keep the join short.
        mEnd = true;
        plat::closeSocket(mListen);
        // Not joinable when the constructor could not bind or listen; join() would throw then.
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
    // A destination and the router source that feeds it.
    void setDestination(const std::string& destination, const std::string& source) {
        std::lock_guard<std::mutex> g(mLock);
        mDestinations[destination] = source;
    }
    std::string sourceOf(const std::string& destination) const {
        std::lock_guard<std::mutex> g(mLock);
        auto at = mDestinations.find(destination);
        return at == mDestinations.end() ? std::string() : at->second;
    }

private:
    // The checksum covers the 'N', the sequence digit and the text, but not the leading 0x01, and
    // its low byte goes out as two hex digits. Callers pass '1' while more frames of the same
    // answer follow and leave '0' for the last one.
    static std::string framed(const std::string& text, char seq = '0') {
        std::string body = std::string("N") + seq + text;
        const int sum = CRCLMessage::checksum(static_cast<int>(body.size()), body.data()) & 0xFF;
        return "\x01" + body + CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[0] +
               CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[1] + "\x04";
    }
    static std::string status(const std::string& destination, const std::string& source) {
        return "DQ\t" + destination + "\t01\tN\tN\t" + source + "\t00000001\t\t\t";
    }
    // Field n (0 first) of a tab-separated command.
    static std::string field(const std::string& c, size_t n) {
        // For the fields TD, DST1, SRC2 and n = 1 the loop moves start to 3, just past the first
        // tab, and the result is DST1. A command with too few tabs gives an empty string.
        size_t start = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t tab = c.find('\t', start);
            if (tab == std::string::npos)
                return std::string();
            start = tab + 1;
        }
        const size_t end = c.find('\t', start);
        return c.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    std::string answer(const std::string& c) {
        if (c == "BK\tE\tON")
            return framed("KB\tE\tON\t");
        if (c == "QN\tS")
            return framed("NQ\tS\t01\tSRC1\tN\t00000001\t", '1') +
                   framed("NQ\tS\t01\tSRC2\tN\t00000001\t");
        if (c == "BK\tD" || c == "BK\tf\tFFFF")
            return framed("ER\t00\tBK\t");
        if (c == "BK\tF")
            return framed("KB\tF\t0000\t");
        // The replies above are fixed text; from here on the destinations are read or changed, so
        // the lock is held to the end.
        std::lock_guard<std::mutex> g(mLock);
        if (c == "QN\tD" || c == "QD") {
            std::string out;
            // Counts down to find the last frame: with two destinations it goes from 2 to 1 to 0,
            // and the frames carry '1', then '0'.
            size_t left = mDestinations.size();
            for (const auto& [destination, source] : mDestinations)
                out += framed(c == "QD" ? status(destination, source)
                                        : "NQ\tD\t01\t" + destination + "\tN\t00000001\t",
                              --left > 0 ? '1' : '0');
            return out;
        }
        if (c.rfind("QD\t", 0) == 0) {
            // An unknown destination gets no reply at all here, while a take to one is refused
            // with ER 42.
            auto at = mDestinations.find(field(c, 1));
            return at == mDestinations.end() ? std::string()
                                             : framed(status(at->first, at->second));
        }
        if (c.rfind("TD\t", 0) == 0) {
            auto at = mDestinations.find(field(c, 1));
            if (at == mDestinations.end())
                return framed("ER\t42\tTD\t" + field(c, 1));
            // The source is stored as sent, without a look at the list that QN S gives. No status
            // goes out by itself: the next QD reports the new source.
            at->second = field(c, 2);
            return framed("ER\t00\tTD\t");
        }
        if (c.rfind("PR\t", 0) == 0 || c.rfind("UP\t", 0) == 0)
            return framed("ER\t00\t" + c.substr(0, 2) + "\t");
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
        // Forgets a hang-up asked for while no connection was being served, so hangUp() ends only
        // a connection that is already here.
        mHangUp = false;
        while (!mEnd.load() && !mHangUp.load()) {
            if (plat::waitReadable(s, 20) != 1)
                continue;
            char buf[512];
            const long n = plat::recvStream(s, buf, sizeof buf);
            if (n <= 0)
                return;
            // TCP keeps no message bounds: one read may bring part of a command or several, and an
            // unfinished one waits in pending.
            pending.append(buf, static_cast<size_t>(n));
            size_t eot;
            while ((eot = pending.find('\x04')) != std::string::npos) {
                const std::string msg = pending.substr(0, eot + 1);
                pending.erase(0, eot + 1);
                // The least is 0x01, 'N', the sequence digit, two characters of text, two checksum
                // digits and 0x04. For QD that makes 8 bytes, and substr(3, 2) below gives the two
                // letters.
                if (msg.size() < 8 || msg[0] != '\x01')
                    continue;
                const std::string text = msg.substr(3, msg.size() - 6);
                {
                    // The lock must end with this block, since answer() takes the same mutex and
                    // it is not recursive. Commands are recorded in silent mode too.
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
    std::map<std::string, std::string> mDestinations{{"DST1", "SRC1"}};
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
    // Asked once more, so that a condition met right at the deadline still counts.
    return done();
}

}  // namespace rcltest
