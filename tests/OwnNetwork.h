// A whole-program test binds the frame's fixed ports, so two of them side by
// side would take each other's ports. Each test process enters a network of
// its own (a new network namespace with its loopback up) before it opens a
// socket or starts the simulator, which inherits it. Where the host refuses
// the namespace, the process holds a lock on a file under /tmp instead: the
// tests then run one at a time, still correct.
#pragma once

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace testnet {

namespace detail {

inline bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return whole;
}

inline bool loopbackUp() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    if (up) {
        ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
        up = ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    }
    ::close(s);
    return up;
}

// A namespace of its own; without root, inside a user namespace that maps
// the caller's own ids, so files keep their owner.
inline bool enterNamespace(std::string& why) {
    if (::unshare(CLONE_NEWNET) != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            why = std::strerror(errno);
            return false;
        }
        // Unmapped ids only show as the overflow id; the namespace works.
        writeFile("/proc/self/setgroups", "deny");
        writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
        writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    }
    if (!loopbackUp()) {
        why = std::string("loopback would not come up: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace detail

// How this process keeps the frame's ports to itself.
enum class Path { Namespace, Lock };

// Once per process: the namespace, or else the lock, held until the process
// ends. Says on standard error which it took, each time it is asked.
inline Path ownNetwork() {
    static const Path path = [] {
        std::string why;
        if (detail::enterNamespace(why))
            return Path::Namespace;
        const int fd = ::open("/tmp/vframe-frame-ports.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        int locked = -1;
        if (fd >= 0)
            while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        std::fprintf(stderr, "own network: no namespace (%s)%s\n", why.c_str(),
                     locked == 0 ? "" : ", and no lock either");
        return Path::Lock;
    }();
    std::fprintf(stderr, "own network: %s\n",
                 path == Path::Namespace ? "a network namespace of its own"
                                         : "serialised on /tmp/vframe-frame-ports.lock");
    return path;
}

}  // namespace testnet
