// An AMP server on TCP for the driver's tests: it answers a channel attach
// with the answer the test set, reads each "CMDS" line, decodes its bytes,
// and sends back the handler's reply as hexadecimal text. Every line it
// read is kept, as text and (for commands) as bytes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Socket.h"

// One thread accepts a connection, reads its lines until it ends and only then accepts the next.
// Each line is recorded, answered according to its first four letters and then announced to
// waiting tests, all state shared with them being under mLock. Command bytes go to the handler
// unless a one-time raw text is set, and the answer may be cut short to imitate a broken
// connection. AmpChannelModel can supply the handler's replies: it keeps the loaded clip, folder,
// gang, play state and list position from one command to the next.
class FakeAmpServer {
public:
    using Bytes = std::vector<uint8_t>;
    // The reply to a command; empty sends nothing. A reply text in place of
    // bytes (for a reply that is not hexadecimal) is set with rawReply.
    using Handler = std::function<Bytes(const Bytes& command)>;

    // With port 0 the system picks a free port, which is read back from the bound socket and
    // turned to host order for port(). If bind or listen fails, mPort stays 0, but the thread
    // starts all the same, so the destructor can join it without a test.
    explicit FakeAmpServer(Handler handler, const char* address = "127.0.0.1", unsigned port = 0)
        : mHandler(std::move(handler)), mAddress(address) {
        plat::socketStartup(0x0101);
        mListen = plat::socketStream();
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(static_cast<uint16_t>(port)),
                           plat::inetAddr(address)};
        if (plat::bindSocket(mListen, a) == 0 && plat::listenSocket(mListen, 4) == 0) {
            plat::SockAddrIn bound{};
            plat::getSocketName(mListen, &bound);
            mPort = plat::netToHost16(bound.sin_port);
        }
        mThread = std::thread([this] { serve(); });
    }
    ~FakeAmpServer() {
        // Must come before the join: the accept and read loops test it between waits of at most
        // 100 ms, and without it the thread would not end.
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
    void setAttachAnswer(const std::string& a) {
        std::lock_guard<std::mutex> g(mLock);
        // Used for lines that begin with CRAT or REAQ. An empty text leaves the attach unanswered,
        // because sendText skips empty text.
        mAttachAnswer = a;
    }
    // The next command is answered with this text as it stands.
    void rawReply(const std::string& text) {
        std::lock_guard<std::mutex> g(mLock);
        // Used once, in place of the handler, which is not called for that command. An empty text
        // counts as none set.
        mRaw = text;
    }
    // The next command's reply is cut after this many characters and the
    // connection closed.
    void closeAfterNext() {
        std::lock_guard<std::mutex> g(mLock);
        // Acts on the next CMDS line only; attach and STOP lines leave it set.
        mCloseNext = true;
    }
    void dropPeer() {
        std::lock_guard<std::mutex> g(mLock);
        if (mPeer != plat::kInvalidSocket) {
            plat::closeSocket(mPeer);
            mPeer = plat::kInvalidSocket;
        }
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> g(mLock);
        return mLines;
    }
    std::vector<Bytes> commands() const {
        std::lock_guard<std::mutex> g(mLock);
        return mCommands;
    }
    // The want text must end in a newline, because serve() puts back the one that readLine took
    // off before it records the line.
    bool waitForLine(const std::string& want, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        return mSeen.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (const std::string& l : mLines)
                if (l == want)
                    return true;
            return false;
        });
    }
    bool waitFor(const Bytes& want, int ms = 10000) {
        std::unique_lock<std::mutex> g(mLock);
        // Commands recorded before the call count too, so a test may send first and wait
        // afterwards. False means the time ran out.
        return mSeen.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (const Bytes& c : mCommands)
                if (c == want)
                    return true;
            return false;
        });
    }
    std::size_t count(const Bytes& want) const {
        std::lock_guard<std::mutex> g(mLock);
        std::size_t n = 0;
        for (const Bytes& c : mCommands)
            n += c == want;
        return n;
    }
    // Two lower-case digits for each byte, high half first: 10 01 becomes "1001".
    static std::string hex(const Bytes& b) {
        static const char kDigits[] = "0123456789abcdef";
        std::string s;
        for (uint8_t v : b) {
            s += kDigits[v >> 4];
            s += kDigits[v & 0x0F];
        }
        return s;
    }

private:
    static int nibble(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // Reads up to a newline, which is not put in line. One character is taken at a time so that
    // nothing of the next line is consumed and lost. False means the peer closed, the read failed
    // or the server is stopping.
    bool readLine(plat::SocketHandle s, std::string& line) {
        line.clear();
        while (!mStop) {
            // A wait that times out or fails goes round again, so mStop is looked at about every
            // 100 ms on a quiet connection.
            if (plat::waitReadable(s, 100) <= 0)
                continue;
            char c;
            if (plat::recvStream(s, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }
    void sendText(plat::SocketHandle s, const std::string& text) {
        if (!text.empty())
            plat::sendStream(s, text.data(), static_cast<long>(text.size()));
    }
    void serve() {
        while (!mStop) {
            if (plat::waitReadable(mListen, 100) <= 0)
                continue;
            plat::SocketHandle s = plat::acceptSocket(mListen, nullptr);
            if (s == plat::kInvalidSocket)
                continue;
            {
                // Published under the lock so that dropPeer, called from the test's thread, can
                // find the connection.
                std::lock_guard<std::mutex> g(mLock);
                mPeer = s;
            }
            std::string line;
            while (!mStop && readLine(s, line)) {
                std::string answer;
                bool close = false;
                {
                    // Held while the handler runs, so a handler must not call lines(), commands(),
                    // setHandler() or another method that takes mLock: it would block for good. It
                    // also means a test sees a command only after its handler has returned.
                    std::lock_guard<std::mutex> g(mLock);
                    mLines.push_back(line + "\n");
                    if (line.rfind("CRAT", 0) == 0 || line.rfind("REAQ", 0) == 0) {
                        answer = mAttachAnswer;
                    } else if (line.rfind("STOP", 0) == 0) {
                        answer = "1001";
                    } else if (line.rfind("CMDS", 0) == 0 && line.size() >= 8) {
                        Bytes cmd;
                        // The digits start at index 8, after "CMDS" and four characters that are
                        // not looked at. With "2001" there the line has 12 characters, i takes 8
                        // and 10, and cmd becomes 20 01. A last digit without a partner is left
                        // out.
                        for (std::size_t i = 8; i + 1 < line.size(); i += 2)
                            cmd.push_back(
                                static_cast<uint8_t>(nibble(line[i]) << 4 | nibble(line[i + 1])));
                        mCommands.push_back(cmd);
                        if (!mRaw.empty()) {
                            answer = mRaw;
                            mRaw.clear();
                        } else {
                            // A server without a handler acknowledges with 10 01, sent as the text
                            // "1001".
                            Handler h = mHandler;
                            answer = hex(h ? h(cmd) : Bytes{0x10, 0x01});
                        }
                        if (mCloseNext) {
                            mCloseNext = false;
                            // Three characters are an odd number of digits, so the reply breaks
                            // off inside a byte: "1001" goes out as "100" before the loop is left.
                            answer = answer.substr(0, 3);
                            close = true;
                        }
                    }
                }
                // Waiters are woken before the answer is sent, so the return of a wait does not
                // show that the client has its reply.
                mSeen.notify_all();
                sendText(s, answer);
                if (close)
                    break;
            }
            std::lock_guard<std::mutex> g(mLock);
            if (mPeer == s || mPeer == plat::kInvalidSocket) {
                plat::closeSocket(s);
                mPeer = plat::kInvalidSocket;
            }
        }
    }

    Handler mHandler;
    // Only the pointer is kept, so the caller's text must outlive the server; address() reads it
    // again at each call.
    const char* mAddress;
    mutable std::mutex mLock;
    std::condition_variable mSeen;
    std::vector<std::string> mLines;
    std::vector<Bytes> mCommands;
    std::string mAttachAnswer = "1001";
    std::string mRaw;
    bool mCloseNext = false;
    plat::SocketHandle mListen = plat::kInvalidSocket;
    plat::SocketHandle mPeer = plat::kInvalidSocket;
    unsigned mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// The answers of a channel that holds 20 clips of folder NEWS, plays at
// 00:00:10:00 and loads whatever it is asked to.
class AmpChannelModel {
public:
    using Bytes = FakeAmpServer::Bytes;

    // Picks the answer by the first two command bytes and changes the model where the command sets
    // something. It takes mLock because it can run on a server's thread while the test calls the
    // setters. Commands without a case of their own are acknowledged with 10 01.
    Bytes reply(const Bytes& c) {
        std::lock_guard<std::mutex> g(mLock);
        if (c.size() < 2)
            return {0x11, 0x12, 0x00};
        const uint8_t a = c[0], b = c[1];
        if (a == 0x61 && b == 0x20) {
            // The third byte holds the first status byte in its high half and the number wanted in
            // its low half. 0A gives first 0 and n 10, so the reply is 7A 20 and ten bytes;
            // without a third byte it is 70 20 alone.
            const unsigned first = c.size() > 2 ? c[2] >> 4 : 0, n = c.size() > 2 ? c[2] & 0x0F : 0;
            Bytes r{static_cast<uint8_t>(0x70 | n), 0x20};
            for (unsigned i = 0; i < n; ++i)
                r.push_back(statusByte(first + i));
            return r;
        }
        // Frames, seconds, minutes and hours, in that order.
        if (a == 0x61 && b == 0x0C)
            return {0x74, 0x04, 0x00, 0x10, 0x00, 0x00};
        if (a == 0x00 && b == 0x11)
            return {0x12, 0x11, 0x00, 0x02};
        if (a == 0xA0 && b == 0x2C)
            return named(0x82, 0x2C, mServerName, true);
        if (a == 0xA0 && b == 0x33)
            return {0x71, 0x33, mGang};
        if (a == 0xA1 && b == 0x32) {
            // Only the low half is kept, and A0 33 gives it back.
            mGang = static_cast<uint8_t>(c.size() > 2 ? c[2] & 0x0F : 0);
            return {0x10, 0x01};
        }
        // The count travels in one byte here, 20 clips as 14 hexadecimal, so a number above 255
        // would be cut.
        if (a == 0xA0 && b == 0x26)
            return {0x82, 0x26, 0x00, 0x02, 0x00, static_cast<uint8_t>(mClips)};
        if (a == 0xA2 && b == 0x14)
            return entries(0, 1);
        if (a == 0xA1 && b == 0x15) {
            // Each batch starts where the last ended. With 20 clips and batches of ten, the first
            // gives Story2 to Story11, the second Story12 to Story20, and later ones are empty.
            // Asking for the first clip does not move mNext back; setClips does.
            const unsigned n = c.size() > 2 ? c[2] : 1;
            Bytes r = entries(mNext, n);
            mNext += n;
            return r;
        }
        // With nothing loaded the reply is the bare 80 16, without length or name.
        if (a == 0xA0 && b == 0x16)
            return mLoaded.empty() ? Bytes{0x80, 0x16} : named(0x82, 0x16, mLoaded, false);
        if (a == 0xA0 && b == 0x0F)
            return mFolder.empty() ? Bytes{0x80, 0x0F} : named(0x82, 0x0F, mFolder, false);
        if (a == 0xA2 && b == 0x0E) {
            mFolder = nameOf(c);
            return {0x10, 0x01};
        }
        if (a == 0xAA && b == 0x18)
            return {0x81, 0x18, 0x01};
        if (a == 0x4A && b == 0x14) {
            mLoaded = nameOf(c);
            return {0x10, 0x01};
        }
        // Here the name runs from byte 11 to the end of the command. A shorter command is still
        // acknowledged below but leaves the loaded clip as it was.
        if (a == 0x4E && b == 0x14 && c.size() > 11) {
            mLoaded.assign(c.begin() + 11, c.end());
            return {0x10, 0x01};
        }
        if (a == 0xA0 && b == 0x2A)
            return named(0x82, 0x2A, "NEWS", false);
        if (a == 0xA0 && b == 0x2B)
            return {0x80, 0x2B};
        if (a == 0xA0 && b == 0x12)
            return {0x82, 0x13, 0x00, 0x00};
        // Play and stop only set the flag that status byte 1 shows, then fall through to the
        // acknowledgement.
        if (a == 0x20 && b == 0x01)
            mPlaying = true;
        if (a == 0x20 && b == 0x00)
            mPlaying = false;
        return {0x10, 0x01};
    }
    void setClips(unsigned n) {
        std::lock_guard<std::mutex> g(mLock);
        mClips = n;
        // Starts the list over: index 0 is the first clip's, so batches begin at 1.
        mNext = 1;
    }
    void setServerName(const std::string& n) {
        std::lock_guard<std::mutex> g(mLock);
        mServerName = n;
    }
    // Next-clips batches come back empty.
    void setEmptyBatches(bool on) {
        std::lock_guard<std::mutex> g(mLock);
        mEmptyBatches = on;
    }

private:
    uint8_t statusByte(unsigned i) const {
        switch (i) {
            case 1:
                return mPlaying ? 0x01 : 0x20;
            case 2:
                return 0x01;
            case 3:
                return 0x01;
            default:
                return 0x00;
        }
    }
    // The name's length is in bytes 4 and 5, high byte first, and its text follows. The length is
    // held to the bytes present, so a command that claims too much gives a shorter name, and one
    // under six bytes an empty one.
    static std::string nameOf(const Bytes& c) {
        if (c.size() < 6)
            return "";
        const std::size_t len = static_cast<std::size_t>(c[4]) << 8 | c[5];
        return std::string(c.begin() + 6, c.begin() + 6 + std::min(len, c.size() - 6));
    }
    // Builds a reply with one name. The count in bytes 2 and 3 covers the name's own length field
    // too: "SRV" with a one-byte length gives 82 2C 00 04 03 and the text, "NEWS" with two bytes
    // 82 2A 00 06 00 04 and the text.
    static Bytes named(uint8_t a, uint8_t b, const std::string& n, bool oneByteLength) {
        Bytes r{a, b, 0, 0};
        if (oneByteLength)
            r.push_back(static_cast<uint8_t>(n.size()));
        else {
            r.push_back(static_cast<uint8_t>(n.size() >> 8));
            r.push_back(static_cast<uint8_t>(n.size()));
        }
        r.insert(r.end(), n.begin(), n.end());
        const std::size_t count = r.size() - 4;
        r[2] = static_cast<uint8_t>(count >> 8);
        r[3] = static_cast<uint8_t>(count);
        return r;
    }
    // Up to n names from index from, each behind a two-byte length. The first clip alone gives 8A
    // 14 00 08 00 06 and "Story1". Past the last clip the count is 0. Empty batches apply only
    // when from is above 0, so the first clip still comes.
    Bytes entries(unsigned from, unsigned n) const {
        Bytes r{0x8A, 0x14, 0, 0};
        for (unsigned i = from; i < from + n && i < mClips && !(mEmptyBatches && from > 0); ++i) {
            // Room for "Story", the ten digits of the largest 32-bit number and the closing zero.
            char name[16];
            std::snprintf(name, sizeof name, "Story%u", i + 1);
            const std::size_t len = std::strlen(name);
            r.push_back(0);
            r.push_back(static_cast<uint8_t>(len));
            r.insert(r.end(), name, name + len);
        }
        const std::size_t count = r.size() - 4;
        r[2] = static_cast<uint8_t>(count >> 8);
        r[3] = static_cast<uint8_t>(count);
        return r;
    }

    mutable std::mutex mLock;
    unsigned mClips = 20;
    unsigned mNext = 1;
    bool mPlaying = false;
    bool mEmptyBatches = false;
    uint8_t mGang = 0;
    std::string mServerName = "SRV";
    std::string mLoaded;
    std::string mFolder;
};
