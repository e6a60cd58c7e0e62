// A VDCP server on the loopback for the driver's tests: it accepts one
// connection at a time, reads whole command frames and answers each with
// what the test's handler gives. Every frame it saw is kept.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Socket.h"

class FakeVdcpServer {
public:
    using Bytes = std::vector<uint8_t>;
    // The reply to a frame; empty sends nothing.
    using Handler = std::function<Bytes(const Bytes& frame)>;

    explicit FakeVdcpServer(Handler handler) : mHandler(std::move(handler)) {
        plat::socketStartup(0x0101);
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, 0, plat::inetAddr("127.0.0.1")};
        plat::bindSocket(mListen, a);
        plat::listenSocket(mListen, 4);
        plat::SockAddrIn bound{};
        plat::getSocketName(mListen, &bound);
        mPort = plat::netToHost16(bound.sin_port);
        mThread = std::thread([this] { serve(); });
    }
    ~FakeVdcpServer() {
        mStop = true;
        plat::closeSocket(mListen);
        dropPeer();
        mThread.join();
    }

    unsigned port() const { return mPort; }
    uint32_t address() const { return plat::inetAddr("127.0.0.1"); }

    void setHandler(Handler h) {
        std::lock_guard<std::mutex> g(mLock);
        mHandler = std::move(h);
    }
    // Closes the connection it holds.
    void dropPeer() {
        std::lock_guard<std::mutex> g(mLock);
        if (mPeer != plat::kInvalidSocket) {
            plat::closeSocket(mPeer);
            mPeer = plat::kInvalidSocket;
        }
    }
    std::vector<Bytes> frames() const {
        std::lock_guard<std::mutex> g(mLock);
        return mFrames;
    }
    // Waits (bounded) until a frame equal to want has been seen.
    bool waitFor(const Bytes& want, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        return mSeen.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (const Bytes& f : mFrames)
                if (f == want)
                    return true;
            return false;
        });
    }
    bool waitForCount(std::size_t n, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        return mSeen.wait_for(g, std::chrono::milliseconds(ms),
                              [&] { return mFrames.size() >= n; });
    }

private:
    bool readExact(plat::SocketHandle s, uint8_t* out, long n) {
        long got = 0;
        while (got < n && !mStop) {
            if (plat::waitReadable(s, 100) <= 0)
                continue;
            const long r = plat::recvStream(s, out + got, n - got);
            if (r <= 0)
                return false;
            got += r;
        }
        return got == n;
    }
    void serve() {
        while (!mStop) {
            if (plat::waitReadable(mListen, 100) <= 0)
                continue;
            plat::SocketHandle s = plat::acceptSocket(mListen, nullptr);
            if (s == plat::kInvalidSocket)
                continue;
            {
                std::lock_guard<std::mutex> g(mLock);
                mPeer = s;
            }
            while (!mStop) {
                uint8_t head[2];
                if (!readExact(s, head, 2))
                    break;
                Bytes frame{head[0], head[1]};
                frame.resize(2 + head[1] + 1);
                if (!readExact(s, frame.data() + 2, head[1] + 1))
                    break;
                Handler h;
                {
                    std::lock_guard<std::mutex> g(mLock);
                    mFrames.push_back(frame);
                    h = mHandler;
                }
                mSeen.notify_all();
                const Bytes reply = h ? h(frame) : Bytes{0x04};
                std::lock_guard<std::mutex> g(mLock);
                if (mPeer == plat::kInvalidSocket)
                    break;
                if (!reply.empty())
                    plat::sendStream(s, reply.data(), static_cast<long>(reply.size()));
            }
            std::lock_guard<std::mutex> g(mLock);
            if (mPeer == s) {
                plat::closeSocket(s);
                mPeer = plat::kInvalidSocket;
            }
        }
    }

    Handler mHandler;
    mutable std::mutex mLock;
    std::condition_variable mSeen;
    std::vector<Bytes> mFrames;
    plat::SocketHandle mListen = plat::kInvalidSocket;
    plat::SocketHandle mPeer = plat::kInvalidSocket;
    unsigned mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// The usual answers of a server whose port 1 is free.
inline FakeVdcpServer::Bytes vdcpReply(const FakeVdcpServer::Bytes& f, uint8_t portState = 0x01) {
    const uint8_t type = f[2] & 0x7F, code = f[3];
    if (type == 0x30 && code == 0x01)
        return {0x02, 0x03, 0x30, 0x81, 0x01, 0x00};
    if (type == 0x30 && code == 0x05)
        return {0x02, 0x06, 0x30, 0x85, 0x01, portState, 0x00, 0x00, 0x00};
    if (type == 0x30 && code == 0x06)
        return {0x02, 0x07, 0x30, 0x86, 0x00, 0x10, 0x20, 0x30, 0x01, 0x00};
    if (type == 0x30 && code == 0x07)
        return {0x02, 0x0B, 0x30, 0x87, 0x01, 'C', 'L', 'I', 'P', '1', ' ', ' ', ' ', 0x00};
    if (type == 0x30 && code == 0x11)
        return {0x02, 0x14, 0x30, 0x91, 0x00, 0x00, 'C', 'L', 'I', 'P', '1', ' ',
                ' ',  ' ',  'C',  'L',  'I',  'P',  '2', ' ', ' ', ' ', 0x00};
    if (type == 0x30 && code == 0x14)
        return {0x02, 0x06, 0x30, 0x94, 0x00, 0x10, 0x00, 0x00, 0x00};
    return {0x04};
}
