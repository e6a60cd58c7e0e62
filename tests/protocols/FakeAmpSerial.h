// An AMP device on a serial line for the serial driver's tests: it reads
// whole command frames (closed by their sum), keeps them, and answers each
// with the handler's reply bytes closed by their sum. A pseudo-terminal
// (peerPath for the frame) or one end of a loopback pair.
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
#include "protocols/AMPFrame.h"

// A worker thread gathers bytes from the line until a whole frame is there, records it, wakes
// waiting tests, calls the handler and writes its reply with the sum added. Tests look at the
// record through copies or a bounded wait, both under mLock, while mWriteLock keeps a reply and an
// unasked write from mixing their bytes. Without a line no thread starts, so a test checks ok()
// before it uses the rest.
class FakeAmpSerial {
public:
    using Bytes = std::vector<uint8_t>;
    // Reply bytes without the sum; empty sends nothing.
    using Handler = std::function<Bytes(const Bytes& frame)>;

    explicit FakeAmpSerial(Handler handler) : mHandler(std::move(handler)) {
        std::string error;
        mLine = plat::openPseudoTerminal(&mPeerPath, &error);
        if (mLine)
            mThread = std::thread([this] { serve(); });
    }
    FakeAmpSerial(Handler handler, std::unique_ptr<plat::SerialPort> line)
        : mHandler(std::move(handler)), mLine(std::move(line)) {
        if (mLine)
            mThread = std::thread([this] { serve(); });
    }
    ~FakeAmpSerial() {
        // Set before the wake, or the thread could wake, find mStop still false and go back to
        // waiting. The join ends its use of mLine before the members are destroyed.
        mStop = true;
        if (mLine)
            mLine->wake();
        if (mThread.joinable())
            mThread.join();
    }

    bool ok() const { return mLine != nullptr; }
    const std::string& peerPath() const { return mPeerPath; }
    std::vector<Bytes> frames() const {
        std::lock_guard<std::mutex> g(mLock);
        return mFrames;
    }
    bool waitFor(const Bytes& want, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        // The record is searched before the first sleep, so a frame seen earlier counts at once.
        // The frame in want must include its sum.
        return mSeen.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (const Bytes& f : mFrames)
                if (f == want)
                    return true;
            return false;
        });
    }
    // Bytes written as they stand, unasked.
    void write(const Bytes& b) {
        std::lock_guard<std::mutex> g(mWriteLock);
        for (std::size_t at = 0; at < b.size() && !mStop;) {
            const long w = mLine->writeSome(b.data() + at, static_cast<long>(b.size() - at));
            if (w < 0)
                return;
            // No byte was taken: wait up to 100 ms for room, then offer the same bytes again,
            // since at moves by 0.
            if (w == 0)
                mLine->wait(false, true, 100);
            at += static_cast<std::size_t>(w);
        }
    }
    static Bytes closed(Bytes b) {
        b.push_back(amp::sum(b.data(), b.size()));
        return b;
    }

private:
    // Length of the frame at the front of p, sum included, or 0 while too few bytes are there to
    // tell. The fixed frame 61 20 0A 8B gives 2 + 1 + 1 = 4; length bytes 00 0A give 4 + 10 + 1 =
    // 15.
    static std::size_t frameLength(const Bytes& p) {
        if (p.size() < 2)
            return 0;
        if (amp::isVariableLength(p[0], p[1])) {
            if (p.size() < 4)
                return 0;
            return 4 + (static_cast<std::size_t>(p[2]) << 8 | p[3]) + 1;
        }
        return 2 + (p[0] & 0x0F) + 1;
    }
    void serve() {
        Bytes pending;
        uint8_t bytes[256], status[256];
        while (!mStop) {
            if (mLine->wait(true, false, 100) < 0)
                return;
            const long n = mLine->readSome(bytes, status, sizeof bytes);
            if (n < 0)
                return;
            // Bytes with a non-zero status are dropped; the rest join what an earlier read left
            // unfinished.
            for (long i = 0; i < n; ++i)
                if (status[i] == 0)
                    pending.push_back(bytes[i]);
            while (true) {
                const std::size_t len = frameLength(pending);
                if (len == 0 || pending.size() < len)
                    break;
                Bytes frame(pending.begin(), pending.begin() + static_cast<long>(len));
                pending.erase(pending.begin(), pending.begin() + static_cast<long>(len));
                // Copied so that it runs without mLock and may itself call frames(). The frame is
                // already visible by then, so waitFor can return before the handler has run.
                Handler h;
                {
                    std::lock_guard<std::mutex> g(mLock);
                    mFrames.push_back(frame);
                    h = mHandler;
                }
                mSeen.notify_all();
                const Bytes reply = h ? h(frame) : Bytes{0x10, 0x01};
                if (!reply.empty())
                    write(closed(reply));
            }
        }
    }

    Handler mHandler;
    std::unique_ptr<plat::SerialPort> mLine;
    std::string mPeerPath;
    mutable std::mutex mLock;
    std::mutex mWriteLock;
    std::condition_variable mSeen;
    std::vector<Bytes> mFrames;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};
