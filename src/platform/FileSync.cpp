/*
 * Writes, syncs and reads whole files through POSIX descriptors, after mapPath has turned the
 * frame path into a host path. Writing and syncing return kErrorSuccess or an error code made from
 * errno, while reading returns only true or false. writeFileDurably syncs the file but not its
 * directory entry, which syncParentDirectory does as a separate step.
 */
#include "platform/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

namespace plat {

namespace {

// Any errno the shared map does not know is passed on above 0x10000.
uint32_t hostError(int err) {
    // An errno of 5, if unknown to the map, would come out as 0x10005.
    return commonHostError(err).value_or(0x10000u + static_cast<uint32_t>(err));
}

uint32_t syncHostPath(const std::string& host, int flags) {
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return hostError(errno);
    uint32_t result = kErrorSuccess;
    if (::fsync(fd) != 0)
        result = hostError(errno);
    ::close(fd);
    return result;
}

}  // namespace

uint32_t writeFileDurably(const std::string& framePath, const std::string& data) {
    std::string host;
    if (!mapPath(framePath, &host))
        return kErrorPathNotFound;
    // Truncation happens here, so a later error leaves the file empty or partly written.
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return hostError(errno);
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because close may change errno.
            const int err = errno;
            ::close(fd);
            return hostError(err);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return hostError(err);
    }
    // Close can still report a write error, so success is returned only after it.
    if (::close(fd) != 0)
        return hostError(errno);
    return kErrorSuccess;
}

uint32_t syncFile(const std::string& framePath) {
    std::string host;
    if (!mapPath(framePath, &host))
        return kErrorPathNotFound;
    return syncHostPath(host, O_RDONLY);
}

uint32_t syncParentDirectory(const std::string& framePath) {
    std::string host;
    if (!mapPath(framePath, &host))
        return kErrorPathNotFound;
    const size_t slash = host.find_last_of('/');
    // "/d/a" gives "/d", "/a" gives "/", and a bare "a" gives the current directory.
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    return syncHostPath(dir, O_RDONLY | O_DIRECTORY);
}

bool readWholeFile(const std::string& framePath, std::string* data) {
    std::string host;
    if (data == nullptr || !mapPath(framePath, &host))
        return false;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Cleared only once the file is open: a failed open leaves the caller's data untouched, a
    // failed read leaves the part read so far.
    data->clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace plat
