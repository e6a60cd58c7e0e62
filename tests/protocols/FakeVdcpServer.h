// A VDCP server on the loopback for the driver's tests: it accepts one
// connection at a time, reads whole command frames and answers each with
// what the test's handler gives. Every frame it saw is kept.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/SerialPort.h"
#include "platform/Socket.h"

// The TCP server and its serial twin share one pattern: a thread cuts the incoming bytes into
// frames by their count byte, records each under mLock, wakes the waiting tests, then calls the
// handler and sends its bytes unchanged. Handlers therefore give complete replies, framing
// included, and vdcpReply supplies such replies for common requests. The TCP side takes frames as
// they come and can lose its connection through dropPeer; the serial side first looks for a start
// byte.
class FakeVdcpServer {
public:
    using Bytes = std::vector<uint8_t>;
    // The reply to a frame; empty sends nothing.
    using Handler = std::function<Bytes(const Bytes& frame)>;

    // On the loopback at a port of the system's choice, or at the given
    // address and port (0 from port() when that cannot be had).
    explicit FakeVdcpServer(Handler handler, const char* address = "127.0.0.1", unsigned port = 0)
        : mHandler(std::move(handler)), mAddress(address) {
        plat::socketStartup(0x0101);
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(static_cast<uint16_t>(port)),
                           plat::inetAddr(address)};
        // The port is read back because the system chose it when 0 was asked for. On failure mPort
        // stays 0 and the thread still starts, which the destructor's join relies on.
        if (plat::bindSocket(mListen, a) == 0 && plat::listenSocket(mListen, 4) == 0) {
            plat::SockAddrIn bound{};
            plat::getSocketName(mListen, &bound);
            mPort = plat::netToHost16(bound.sin_port);
        }
        mThread = std::thread([this] { serve(); });
    }
    ~FakeVdcpServer() {
        // Comes first so that the loops, which wait at most 100 ms at a time, end and the join can
        // return.
        mStop = true;
        plat::closeSocket(mListen);
        dropPeer();
        mThread.join();
    }

    unsigned port() const { return mPort; }
    uint32_t address() const { return plat::inetAddr(mAddress); }

    void setHandler(Handler h) {
        std::lock_guard<std::mutex> g(mLock);
        mHandler = std::move(h);
    }
    // Closes the connection it holds.
    void dropPeer() {
        std::lock_guard<std::mutex> g(mLock);
        if (mPeer != plat::kInvalidSocket) {
            // The handle is marked invalid under the same lock, which tells serve() not to send on
            // it or close it a second time.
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
    // Counts every frame since the server was made, not since the call, so a test that wants new
    // frames adds to the number it already had.
    bool waitForCount(std::size_t n, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        return mSeen.wait_for(g, std::chrono::milliseconds(ms),
                              [&] { return mFrames.size() >= n; });
    }

private:
    // Collects exactly n bytes, however the stream splits them. False means the peer closed, the
    // read failed or the server stopped before all were there; the part already read is then
    // dropped by the caller.
    bool readExact(plat::SocketHandle s, uint8_t* out, long n) {
        long got = 0;
        while (got < n && !mStop) {
            // A wait without data goes round again, so a peer that pauses inside a frame is not
            // cut off, yet mStop is still noticed.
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
                // The count byte covers neither the two head bytes nor the closing byte: a count
                // of 3 makes a frame of 2 + 3 + 1 = 6 bytes.
                frame.resize(2 + head[1] + 1);
                if (!readExact(s, frame.data() + 2, head[1] + 1))
                    break;
                // The handler is copied and called without mLock, so it may use frames() or
                // replace itself with setHandler(). The frame is announced first, so a test can
                // see it before the handler has run.
                Handler h;
                {
                    std::lock_guard<std::mutex> g(mLock);
                    mFrames.push_back(frame);
                    h = mHandler;
                }
                mSeen.notify_all();
                const Bytes reply = h ? h(frame) : Bytes{0x04};
                // Held over both the check and the send, so dropPeer cannot close the socket
                // between them. A handler may drop the peer itself; its reply is then not sent.
                // Leaving the loop releases this guard before the next one locks the same mutex.
                std::lock_guard<std::mutex> g(mLock);
                if (mPeer == plat::kInvalidSocket)
                    break;
                if (!reply.empty())
                    plat::sendStream(s, reply.data(), static_cast<long>(reply.size()));
            }
            std::lock_guard<std::mutex> g(mLock);
            // Closes the connection only if it is still the one held; after dropPeer it is closed
            // already, and its number might belong to another socket.
            if (mPeer == s) {
                plat::closeSocket(s);
                mPeer = plat::kInvalidSocket;
            }
        }
    }

    Handler mHandler;
    const char* mAddress;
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
    // Needs a frame of at least four bytes. The top bit of the type is ignored, so B0 is treated
    // as 30. Each framed reply repeats the code with 80 added, as 05 becomes 85, and its second
    // byte counts what lies between it and the closing byte: 02 03 30 81 01 00 counts 30 81 01.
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
    // Other requests get this single byte, without a frame around it.
    return {0x04};
}

// The same server on a serial line: a pseudo-terminal whose terminal side
// (peerPath) the frame opens as its port. Bytes before a frame's start
// byte are skipped.
class FakeVdcpSerial {
public:
    using Bytes = FakeVdcpServer::Bytes;
    using Handler = FakeVdcpServer::Handler;

    explicit FakeVdcpSerial(Handler handler) : mHandler(std::move(handler)) {
        std::string error;
        mLine = plat::openPseudoTerminal(&mPeerPath, &error);
        // Starts only when the pseudo-terminal opened. Otherwise ok() is false, peerPath() is of
        // no use and the destructor has nothing to join.
        if (mLine)
            mThread = std::thread([this] { serve(); });
    }
    // On a line the test made (one end of a loopback pair).
    FakeVdcpSerial(Handler handler, std::unique_ptr<plat::SerialPort> line)
        : mHandler(std::move(handler)), mLine(std::move(line)) {
        if (mLine)
            mThread = std::thread([this] { serve(); });
    }
    ~FakeVdcpSerial() {
        // Set before the wake, so that the woken thread sees it and ends instead of waiting again.
        mStop = true;
        if (mLine)
            mLine->wake();
        if (mThread.joinable())
            mThread.join();
    }

    bool ok() const { return mLine != nullptr; }
    const std::string& peerPath() const { return mPeerPath; }
    void setHandler(Handler h) {
        std::lock_guard<std::mutex> g(mLock);
        mHandler = std::move(h);
    }
    std::vector<Bytes> frames() const {
        std::lock_guard<std::mutex> g(mLock);
        return mFrames;
    }
    bool waitFor(const Bytes& want, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        // Looks at the frames already recorded before it sleeps. The want frame must hold the
        // start, count and closing bytes too.
        return mSeen.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (const Bytes& f : mFrames)
                if (f == want)
                    return true;
            return false;
        });
    }

private:
    void serve() {
        Bytes pending;
        uint8_t bytes[256], status[256];
        while (!mStop) {
            if (mLine->wait(true, false, 100) < 0)
                return;
            const long n = mLine->readSome(bytes, status, sizeof bytes);
            if (n < 0)
                return;
            // Only bytes with status 0 are kept. They are added to pending, since one read can end
            // inside a frame or bring several.
            for (long i = 0; i < n; ++i)
                if (status[i] == 0)
                    pending.push_back(bytes[i]);
            while (!pending.empty()) {
                // Dropping one byte at a time finds the next start byte wherever it lies, also
                // after noise between two frames.
                if (pending[0] != 0x02) {
                    pending.erase(pending.begin());
                    continue;
                }
                // Waits for more while the count byte or the rest of the frame is missing. The
                // size test comes first, so pending[1] is read only when it exists. A count of 3
                // needs 3 + 3 = 6 bytes in all.
                if (pending.size() < 2 || pending.size() < std::size_t(pending[1]) + 3)
                    break;
                Bytes frame(pending.begin(), pending.begin() + pending[1] + 3);
                pending.erase(pending.begin(), pending.begin() + pending[1] + 3);
                // Taken under the lock because setHandler may replace it from the test's thread,
                // then called without the lock.
                Handler h;
                {
                    std::lock_guard<std::mutex> g(mLock);
                    mFrames.push_back(frame);
                    h = mHandler;
                }
                mSeen.notify_all();
                const Bytes reply = h ? h(frame) : Bytes{0x04};
                // A write may take only part of the reply, so at moves on by what was accepted.
                // When nothing was, the loop waits up to 100 ms for room and offers the same bytes
                // again; a stop ends it early.
                for (std::size_t at = 0; at < reply.size() && !mStop;) {
                    const long w =
                        mLine->writeSome(reply.data() + at, static_cast<long>(reply.size() - at));
                    if (w < 0)
                        return;
                    if (w == 0)
                        mLine->wait(false, true, 100);
                    at += static_cast<std::size_t>(w);
                }
            }
        }
    }

    Handler mHandler;
    std::unique_ptr<plat::SerialPort> mLine;
    std::string mPeerPath;
    mutable std::mutex mLock;
    std::condition_variable mSeen;
    std::vector<Bytes> mFrames;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};
