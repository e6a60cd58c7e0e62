/*
 * Turns Windows-style path texts into host paths and runs directory, file and volume calls on the
 * result. Every operation that takes a frame path goes through mapPath first, which picks a base
 * folder and appends the components that normalise leaves. A failed system call then becomes one
 * of the kError codes, or false, or an empty list. The disk root is worked out again on each call;
 * the only state kept between calls is the last root whose folders were made, under a mutex.
 */
#include "platform/Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace plat {

std::optional<uint32_t> commonHostError(int err) {
    switch (err) {
        case 0:
            return kErrorSuccess;
        case ENOENT:
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrorAccessDenied;
        case ENAMETOOLONG:
            return kErrorInvalidName;
        default:
            return std::nullopt;
    }
}

namespace {

uint32_t fromErrno(int err) {
    if (err == EEXIST || err == ENOTEMPTY)
        return kErrorAlreadyExists;
    return commonHostError(err).value_or(kErrorAccessDenied);
}

std::string absoluteRoot() {
    const char* env = std::getenv("VFRAME_DISK");
    std::string root = (env && *env) ? env : "vframe-disk";
    if (root[0] != '/') {
        char buf[4096];
        if (getcwd(buf, sizeof buf))
            root = std::string(buf) + "/" + root;
    }
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // The disk root is the frame's drive C:, so it exists whenever the frame
    // runs: made (with its parents) the first time a path is mapped onto it.
    // Never destroyed: threads still map paths while the process exits.
    static std::mutex made;
    static std::string& madeRoot = *new std::string;
    std::lock_guard<std::mutex> lk(made);
    if (madeRoot != root) {
        // Makes each prefix in turn: "/srv/disk" gives mkdir of "/srv" at i = 4 and of "/srv/disk"
        // at i = 9. Starting at 1 skips the leading slash. Results are ignored, as a folder
        // already there answers EEXIST.
        for (size_t i = 1; i <= root.size(); ++i) {
            if (i == root.size() || root[i] == '/')
                ::mkdir(root.substr(0, i).c_str(), 0777);
        }
        madeRoot = root;
    }
    return root;
}

// Split on both separators and resolve "." and ".."; false when ".." would
// climb above the first component.
bool normalise(const std::string& rest, std::vector<std::string>* parts) {
    std::string cur;
    // Ends one component. Empty ones are dropped, so leading, doubled and trailing separators add
    // nothing: "\a\\b\..\c" leaves a and c.
    auto flush = [&]() -> bool {
        if (cur.empty() || cur == ".") {
        } else if (cur == "..") {
            if (parts->empty())
                return false;
            parts->pop_back();
        } else {
            parts->push_back(cur);
        }
        cur.clear();
        return true;
    };
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return false;
        } else {
            cur += c;
        }
    }
    return flush();
}

}  // namespace

std::string diskRoot() {
    return absoluteRoot();
}

bool mapPath(const std::string& framePath, std::string* hostPath) {
    if (framePath.empty())
        return false;
    const std::string root = absoluteRoot();
    std::string base;
    std::string rest;
    // "D:\logs\a.txt" gives D/logs/a.txt under the root. "C:x" and "C:\x" give the same path,
    // since the rest is taken from the drive's top either way.
    if (framePath.size() >= 2 && std::isalpha(static_cast<unsigned char>(framePath[0])) &&
        framePath[1] == ':') {
        char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(framePath[0])));
        base = drive == 'C' ? root : root + "/" + std::string(1, drive);
        rest = framePath.substr(2);
    } else if (framePath.compare(0, root.size(), root) == 0 &&
               (framePath.size() == root.size() || framePath[root.size()] == '/')) {
        // This case has to come before the leading-slash one, or the root would be prefixed to
        // itself. The check of the next character keeps "/srv/disk2" from passing as a path under
        // "/srv/disk".
        base = root;
        rest = framePath.substr(root.size());
    } else if (framePath[0] == '\\' || framePath[0] == '/') {
        base = root;  // rooted on the current drive, which is C:
        rest = framePath;
    } else {
        char buf[4096];
        if (!getcwd(buf, sizeof buf))
            return false;
        std::string cwd = buf;
        // Only the relative text is normalised, not the current directory, so "a\..\b" is accepted
        // while a leading ".." is refused.
        std::vector<std::string> parts;
        if (!normalise(rest = framePath, &parts))
            return false;
        std::string out = cwd;
        for (auto& p : parts)
            out += "/" + p;
        *hostPath = out;
        return true;
    }
    std::vector<std::string> parts;
    if (!normalise(rest, &parts))
        return false;
    std::string out = base;
    for (auto& p : parts)
        out += "/" + p;
    *hostPath = out;
    return true;
}

uint32_t createDirectory(const std::string& framePath) {
    std::string host;
    if (!mapPath(framePath, &host))
        return kErrorPathNotFound;
    if (::mkdir(host.c_str(), 0777) == 0)
        return kErrorSuccess;
    return fromErrno(errno);
}

uint32_t removeDirectory(const std::string& framePath) {
    std::string host;
    if (!mapPath(framePath, &host))
        return kErrorPathNotFound;
    if (::rmdir(host.c_str()) == 0)
        return kErrorSuccess;
    return fromErrno(errno);
}

uint32_t deleteFile(const std::string& framePath) {
    std::string host;
    if (!mapPath(framePath, &host))
        return kErrorPathNotFound;
    if (::unlink(host.c_str()) == 0)
        return kErrorSuccess;
    // ENOENT answers 2 here instead of the shared 3; ENOTDIR, where a parent is a plain file,
    // still answers 3.
    return errno == ENOENT ? kErrorFileNotFound : fromErrno(errno);
}

uint32_t moveFile(const std::string& from, const std::string& to) {
    std::string a, b;
    if (!mapPath(from, &a) || !mapPath(to, &b))
        return kErrorPathNotFound;
    // rename replaces a plain file already at the target, so success does not tell that the name
    // was free.
    if (::rename(a.c_str(), b.c_str()) == 0)
        return kErrorSuccess;
    return errno == ENOENT ? kErrorFileNotFound : fromErrno(errno);
}

bool fileExists(const std::string& framePath) {
    std::string host;
    struct stat st;
    return mapPath(framePath, &host) && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& framePath) {
    std::string host;
    struct stat st;
    return mapPath(framePath, &host) && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// After a run of stars, the rest of the pattern is tried at each remaining position of the name.
// For "*.txt" on "a.b.txt", the rest ".txt" fails at positions 0 to 2 and matches at 3.
bool wildcardMatch(const char* p, const char* s) {
    while (*p) {
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (!*p)
                return true;
            // The rest starts with something other than a star and so needs at least one
            // character, which is why the empty end of the name is not tried.
            for (; *s; ++s) {
                if (wildcardMatch(p, s))
                    return true;
            }
            return false;
        }
        if (!*s)
            return false;
        if (*p != '?' && std::toupper(static_cast<unsigned char>(*p)) !=
                             std::toupper(static_cast<unsigned char>(*s))) {
            return false;
        }
        ++p;
        ++s;
    }
    // The host treats "*.*" as "*" and a trailing "." as matching no extension.
    return *s == '\0';
}
}  // namespace

std::vector<std::string> findFiles(const std::string& frameDirectory, const std::string& pattern) {
    std::vector<std::string> names;
    std::string host;
    if (!mapPath(frameDirectory, &host))
        return names;
    DIR* d = ::opendir(host.c_str());
    if (!d)
        return names;
    // Taken literally, "*.*" would pass over names without a dot.
    const std::string pat = pattern == "*.*" ? "*" : pattern;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        if (wildcardMatch(pat.c_str(), n.c_str()))
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

bool diskSpace(const std::string& framePath, uint64_t* freeBytes, uint64_t* totalBytes) {
    std::string host;
    if (!mapPath(framePath, &host))
        return false;
    struct statvfs vfs;
    if (::statvfs(host.c_str(), &vfs) != 0)
        return false;
    // f_bavail leaves out blocks reserved for privileged users, so this can be less than total
    // minus used. Both counts are in f_frsize units and are widened before the multiplication.
    if (freeBytes)
        *freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    if (totalBytes)
        *totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return true;
}

std::string currentDirectory() {
    char buf[4096];
    if (!getcwd(buf, sizeof buf))
        return "C:\\";
    std::string cwd = buf;
    const std::string root = absoluteRoot();
    std::string rest;
    // With the root "/srv/disk", "/srv/disk/boot1" becomes "C:\boot1"; the root itself leaves just
    // "C:", which gets its backslash at the end.
    if (cwd.compare(0, root.size(), root) == 0 &&
        (cwd.size() == root.size() || cwd[root.size()] == '/')) {
        rest = cwd.substr(root.size());
    } else {
        rest = cwd;
    }
    std::string out = "C:";
    for (char c : rest)
        out += c == '/' ? '\\' : c;
    if (out == "C:")
        out += "\\";
    return out;
}

}  // namespace plat
