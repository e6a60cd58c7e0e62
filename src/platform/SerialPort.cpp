/*
 * Gives one SerialPort interface to three kinds of line: a terminal device, the master side of a
 * pseudo-terminal, and an in-memory pair. A caller waits for readiness, then moves what it can
 * with readSome and writeSome, where 0 means nothing now and -1 means the line failed or its peer
 * is gone. Received data comes as parallel byte and status arrays, in which status 0 marks a plain
 * byte. Another thread can end a wait through wake, which uses a pipe for descriptors and a flag
 * under the shared mutex for the pair.
 */
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace plat {

namespace {

speed_t speedFor(long baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        default:
            return B9600;  // 76800 has no host speed; the nearest safe one
    }
}

// A termios file descriptor. Device lines mark bad characters in the stream
// (PARMRK), which readSome turns into error entries; a pseudo-terminal's
// frame end carries no marks.
class FdSerialPort : public SerialPort {
public:
    FdSerialPort(int fd, int termiosFd, bool marks, std::string name)
        : mFd(fd), mTermiosFd(termiosFd), mMarks(marks), mName(std::move(name)) {
        // The port owns both descriptors from here on. The pipe lets wake end a poll; if it cannot
        // be made, mWakeRd stays -1 and valid tells the opener. Both pipe ends are non-blocking:
        // the drain loop in wait must stop at an empty pipe, and wake must not hang on a full one.
        int p[2];
        if (::pipe(p) == 0) {
            mWakeRd = p[0];
            mWakeWr = p[1];
            ::fcntl(mWakeRd, F_SETFL, O_NONBLOCK);
            ::fcntl(mWakeWr, F_SETFL, O_NONBLOCK);
        }
    }
    ~FdSerialPort() override {
        if (mTermiosFd >= 0 && mTermiosFd != mFd)
            ::close(mTermiosFd);
        if (mFd >= 0)
            ::close(mFd);
        if (mWakeRd >= 0)
            ::close(mWakeRd);
        if (mWakeWr >= 0)
            ::close(mWakeWr);
        if (mStatusFd >= 0)
            ::close(mStatusFd);
    }

    bool valid() const { return mFd >= 0 && mWakeRd >= 0; }

    // Returns the ready bits, 0 after a timeout, a signal or a bare wake, and -1 on an error or
    // hang-up. The caller cannot tell the three zero cases apart.
    int wait(bool forRead, bool forWrite, int32_t ms) override {
        pollfd fds[3];
        fds[0].fd = mWakeRd;
        fds[0].events = POLLIN;
        fds[0].revents = 0;
        fds[1].fd = mFd;
        fds[1].events = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
        fds[1].revents = 0;
        fds[2].fd = forRead ? mStatusFd : -1;
        fds[2].events = POLLIN;
        fds[2].revents = 0;
        int n = ::poll(fds, 3, ms < 0 ? -1 : ms);
        if (n < 0)
            return errno == EINTR ? 0 : -1;
        // Emptying the pipe folds several wakes into one return. A wake sent before this call
        // still counts, since its byte stays in the pipe.
        if (fds[0].revents & POLLIN) {
            char sink[64];
            while (::read(mWakeRd, sink, sizeof sink) > 0) {
            }
        }
        if (fds[1].revents & (POLLERR | POLLNVAL | POLLHUP))
            return -1;
        int ready = 0;
        if (fds[1].revents & POLLIN)
            ready |= kReadable;
        if (fds[1].revents & POLLOUT)
            ready |= kWritable;
        if (fds[2].revents & POLLIN)
            ready |= kReadable;
        return ready;
    }

    void wake() override {
        char one = 1;
        if (mWakeWr >= 0) {
            // A full pipe makes this write fail, which loses nothing, because the bytes already
            // there end the wait.
            [[maybe_unused]] ssize_t w = ::write(mWakeWr, &one, 1);
        }
    }

    long readSome(uint8_t* bytes, uint8_t* status, long max) override {
        if (max <= 0)
            return 0;
        // A line condition told from outside comes before the bytes read
        // with it.
        if (mStatusFd >= 0) {
            // One status byte is taken per call and handed over alone, as an entry with data 0;
            // the line's own bytes stay for the next call. A zero status byte is swallowed and the
            // read goes on.
            uint8_t bits = 0;
            if (::read(mStatusFd, &bits, 1) == 1 && bits != 0) {
                bytes[0] = 0;
                status[0] = bits;
                return 1;
            }
        }
        uint8_t raw[512];
        // One slot is held back because a mark begun in an earlier read can turn the first raw
        // byte into two entries: n raw bytes give at most n + 1. With max = 16, up to 15 are read.
        // On a marked line max must therefore be at least 2.
        long want = mMarks ? max - 1 : max;
        if (want < 1)
            return 0;
        if (want > static_cast<long>(sizeof raw))
            want = sizeof raw;
        ssize_t got = ::read(mFd, raw, static_cast<size_t>(want));
        if (got < 0)
            return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
        if (got == 0)
            return -1;  // hung up
        long out = 0;
        for (ssize_t i = 0; i < got; ++i) {
            uint8_t c = raw[i];
            if (!mMarks) {
                bytes[out] = c;
                status[out++] = 0;
                continue;
            }
            // PARMRK: 0xFF 0xFF is a data 0xFF; 0xFF 0x00 0x00 a break;
            // 0xFF 0x00 X a character X received with a parity or framing
            // error (the host does not tell which).
            switch (mMarkState) {
                // The state outlives the call, since a mark can be split between two reads. Raw FF
                // 00 41 moves it from 0 to 1 to 2 and yields (0, kLineParity), then (0x41, 0).
                case 0:
                    if (c == 0xFF) {
                        mMarkState = 1;
                    } else {
                        bytes[out] = c;
                        status[out++] = 0;
                    }
                    break;
                case 1:
                    mMarkState = 0;
                    if (c == 0xFF) {
                        bytes[out] = 0xFF;
                        status[out++] = 0;
                    } else if (c == 0x00) {
                        mMarkState = 2;
                    } else {
                        bytes[out] = 0xFF;
                        status[out++] = 0;
                        bytes[out] = c;
                        status[out++] = 0;
                    }
                    break;
                default:
                    mMarkState = 0;
                    if (c == 0x00) {
                        bytes[out] = 0;
                        status[out++] = kLineBreak;
                    } else {
                        bytes[out] = 0;
                        status[out++] = kLineParity;
                        bytes[out] = c;
                        status[out++] = 0;
                    }
                    break;
            }
        }
        return out;
    }

    long writeSome(const uint8_t* data, long size) override {
        if (size <= 0)
            return 0;
        // May take fewer bytes than offered; the caller keeps the rest and tries again after a
        // wait for kWritable.
        ssize_t put = ::write(mFd, data, static_cast<size_t>(size));
        if (put < 0)
            return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
        return put;
    }

    bool txDrained() override {
        int queued = 0;
        // A descriptor that cannot report its output queue counts as drained, so a caller polling
        // for that is not held up.
        if (::ioctl(mFd, TIOCOUTQ, &queued) != 0)
            return true;
        return queued == 0;
    }

    int configure(const SerialLineSettings& s) override {
        // A pseudo-terminal has no line speed or framing, and its terminal
        // side belongs to the peer once opened: it is made raw only once.
        if (!mMarks && mConfigured)
            return 0;
        mConfigured = true;
        termios t{};
        if (::tcgetattr(mTermiosFd, &t) != 0)
            return -1;
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        // CSIZE is a field of several bits, so the old size has to be cleared before another is
        // OR-ed in. The same goes for parity and stop bits left from an earlier configure.
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        switch (s.dataBits) {
            case 5:
                t.c_cflag |= CS5;
                break;
            case 6:
                t.c_cflag |= CS6;
                break;
            case 7:
                t.c_cflag |= CS7;
                break;
            default:
                t.c_cflag |= CS8;
                break;
        }
        if (s.stopBits >= 2)
            t.c_cflag |= CSTOPB;
        // IGNBRK, BRKINT and IGNPAR would swallow or divert line errors before PARMRK can mark
        // them, and ISTRIP would cut the eighth bit off the data.
        t.c_iflag &= ~(IXON | IXOFF | IXANY | IGNPAR | IGNBRK | BRKINT | ISTRIP | INPCK | PARMRK);
        if (mMarks)
            t.c_iflag |= PARMRK;
        if (s.parity != kSerialParityNone) {
            t.c_cflag |= PARENB;
            if (s.parity == kSerialParityOdd)
                t.c_cflag |= PARODD;
            if (mMarks)
                t.c_iflag |= INPCK;
        }
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        ::cfsetispeed(&t, speedFor(s.baud));
        ::cfsetospeed(&t, speedFor(s.baud));
        return ::tcsetattr(mTermiosFd, TCSANOW, &t) == 0 ? 0 : -1;
    }

    std::string describe() const override { return mName; }

private:
    int mFd;
    int mTermiosFd;  // where the line settings live (the terminal side of a pty)
    bool mMarks;
    int mMarkState = 0;
    bool mConfigured = false;
    int mWakeRd = -1;
    int mWakeWr = -1;
    int mStatusFd = -1;
    std::string mName;

public:
    bool attachStatusInput(const char* path) {
        // Read and write, so that the input never reads as hung up while no
        // one has it open for writing.
        int fd = ::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        // The old input is closed only after the new one has opened, so a failed call leaves the
        // earlier input in place.
        if (mStatusFd >= 0)
            ::close(mStatusFd);
        mStatusFd = fd;
        return true;
    }
};

// ---- Loopback -------------------------------------------------------------

struct LoopShared {
    // Guards every other field here. Both ends wait on the one cv for different conditions, hence
    // notify_all throughout.
    std::mutex mutex;
    std::condition_variable cv;
    // One queue per direction: queue[i] is what end i reads. An entry is a
    // byte, or a line error with the status bits above bit 8.
    std::deque<uint16_t> queue[2];
    bool wakeFlag[2] = {false, false};
    bool alive[2] = {true, true};
    long capacity = 4096;
};

// End i reads queue[i] and writes queue[1 - i]. The shared state lives as long as either end does,
// so what a destroyed end has sent can still be read.
class LoopbackEnd : public SerialPort {
public:
    LoopbackEnd(std::shared_ptr<LoopShared> s, int index) : mS(std::move(s)), mIn(index) {}
    ~LoopbackEnd() override {
        std::lock_guard<std::mutex> g(mS->mutex);
        mS->alive[mIn] = false;
        mS->cv.notify_all();
    }

    int wait(bool forRead, bool forWrite, int32_t ms) override {
        std::unique_lock<std::mutex> g(mS->mutex);
        int ready = 0;
        bool failed = false;
        // Runs under the mutex at each wakeup, so ready is rebuilt from zero. A lost peer counts
        // as failure only once the incoming queue is empty.
        auto check = [&] {
            ready = 0;
            if (forRead && !in().empty())
                ready |= kReadable;
            if (forWrite && static_cast<long>(out().size()) < mS->capacity && peerAlive())
                ready |= kWritable;
            failed = !peerAlive() && in().empty();
            return ready != 0 || failed || mS->wakeFlag[mIn];
        };
        if (ms < 0)
            mS->cv.wait(g, check);
        else
            mS->cv.wait_for(g, std::chrono::milliseconds(ms), check);
        // Cleared even when data ended the wait, so one wake ends at most one wait.
        mS->wakeFlag[mIn] = false;
        if (ready)
            return ready;
        return failed ? -1 : 0;
    }

    void wake() override {
        std::lock_guard<std::mutex> g(mS->mutex);
        mS->wakeFlag[mIn] = true;
        mS->cv.notify_all();
    }

    long readSome(uint8_t* bytes, uint8_t* status, long max) override {
        std::lock_guard<std::mutex> g(mS->mutex);
        long n = 0;
        while (n < max && !in().empty()) {
            uint16_t e = in().front();
            in().pop_front();
            // An entry 0x0041 gives byte 0x41 with status 0; 0x0200 gives byte 0 with status 0x02.
            bytes[n] = static_cast<uint8_t>(e & 0xFF);
            status[n] = static_cast<uint8_t>(e >> 8);
            ++n;
        }
        if (n == 0 && !peerAlive())
            return -1;
        if (n > 0)
            mS->cv.notify_all();
        return n;
    }

    long writeSome(const uint8_t* data, long size) override {
        std::lock_guard<std::mutex> g(mS->mutex);
        if (!peerAlive())
            return -1;
        long n = 0;
        // With capacity 4 and 3 entries queued, a write of 5 bytes takes 1 and returns 1.
        while (n < size && static_cast<long>(out().size()) < mS->capacity)
            out().push_back(data[n++]);
        if (n > 0)
            mS->cv.notify_all();
        return n;
    }

    bool sendError(uint8_t bits) {
        std::lock_guard<std::mutex> g(mS->mutex);
        if (!peerAlive())
            return false;
        // A status of 0 would read as a plain zero byte, so kLineFraming takes its place. The
        // entry goes in even when the queue is at capacity, and it reaches the other end, not the
        // one it is called on.
        uint8_t b = bits ? bits : static_cast<uint8_t>(kLineFraming);
        out().push_back(static_cast<uint16_t>(b << 8));
        mS->cv.notify_all();
        return true;
    }

    bool txDrained() override { return true; }
    int configure(const SerialLineSettings&) override { return 0; }
    std::string describe() const override { return "loopback"; }

private:
    std::deque<uint16_t>& in() { return mS->queue[mIn]; }
    std::deque<uint16_t>& out() { return mS->queue[1 - mIn]; }
    bool peerAlive() const { return mS->alive[1 - mIn]; }

    std::shared_ptr<LoopShared> mS;
    int mIn;
};

}  // namespace

std::unique_ptr<SerialPort> openSerialDevice(const char* path, std::string* errorText) {
    if (!path || !*path) {
        if (errorText)
            *errorText = "no device path";
        return nullptr;
    }
    // O_NONBLOCK keeps open from waiting for carrier, and O_NOCTTY keeps the device from becoming
    // the process's controlling terminal.
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errorText)
            *errorText = std::strerror(errno);
        return nullptr;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        if (errorText)
            *errorText = "not a terminal device";
        return nullptr;
    }
    auto port = std::make_unique<FdSerialPort>(fd, fd, true, path);
    // The port owns fd by now, so the failed return closes it through the destructor.
    if (!port->valid() || port->configure(SerialLineSettings{}) != 0) {
        if (errorText)
            *errorText = std::strerror(errno);
        return nullptr;
    }
    return port;
}

bool attachLineStatusInput(SerialPort* line, const char* path) {
    auto* fdLine = dynamic_cast<FdSerialPort*>(line);
    return fdLine && path && *path && fdLine->attachStatusInput(path);
}

std::unique_ptr<SerialPort> openPseudoTerminal(std::string* peerPath, std::string* errorText) {
    auto fail = [&](int master) -> std::unique_ptr<SerialPort> {
        // errno is read before close, which could overwrite it.
        if (errorText)
            *errorText = std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return nullptr;
    };
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return fail(-1);
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return fail(master);
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0)
        return fail(master);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    // The frame keeps the terminal side open itself, so the line stays up
    // while no peer has it open; its settings make the line raw.
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        return fail(master);
    auto port = std::make_unique<FdSerialPort>(master, slave, false, name);
    if (!port->valid() || port->configure(SerialLineSettings{}) != 0) {
        if (errorText)
            *errorText = std::strerror(errno);
        return nullptr;
    }
    if (peerPath)
        *peerPath = name;
    return port;
}

void makeSerialLoopbackPair(std::unique_ptr<SerialPort>* a, std::unique_ptr<SerialPort>* b,
                            long capacity) {
    auto s = std::make_shared<LoopShared>();
    // With a capacity of 0 no byte would ever be accepted, so the least is 1.
    s->capacity = capacity > 0 ? capacity : 1;
    if (a)
        *a = std::make_unique<LoopbackEnd>(s, 0);
    // An end that is not asked for is never destroyed either: its alive flag stays true and the
    // other end sees no hang-up.
    if (b)
        *b = std::make_unique<LoopbackEnd>(s, 1);
}

bool sendLoopbackLineError(SerialPort* end, uint8_t statusBits) {
    auto* loop = dynamic_cast<LoopbackEnd*>(end);
    return loop && loop->sendError(statusBits);
}

}  // namespace plat
