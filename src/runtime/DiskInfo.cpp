#include "runtime/DiskInfo.h"

#include <cstdint>
#include <cstdio>

#include "platform/Path.h"

void CDiskInfo::getDiskSpaces(std::string path, unsigned long long& total,
                              unsigned long long& available) {
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    if (!plat::diskSpace(path, &freeBytes, &totalBytes)) {
        total = 0;
        available = 0;
        return;
    }
    total = totalBytes;
    available = freeBytes;
}

void CDiskInfo::getDiskSpaces(std::string path, std::string& total, std::string& available) {
    unsigned long long t = 0;
    unsigned long long a = 0;
    getDiskSpaces(std::move(path), t, a);
    convertToDiskSize(t, total);
    convertToDiskSize(a, available);
}

unsigned long long CDiskInfo::getTotal(std::string path) {
    unsigned long long t = 0;
    unsigned long long a = 0;
    getDiskSpaces(std::move(path), t, a);
    return t;
}

unsigned long long CDiskInfo::getAvailable(std::string path) {
    unsigned long long t = 0;
    unsigned long long a = 0;
    getDiskSpaces(std::move(path), t, a);
    return a;
}

void CDiskInfo::convertToDiskSize(unsigned long long bytes, std::string& text) {
    char buf[64];
    int used = 0;
    bool grouped = false;
    auto group = [&](unsigned long long value, bool last) {
        used += std::snprintf(buf + used, sizeof buf - static_cast<size_t>(used),
                              grouped ? "%03llu%s" : "%llu%s", value, last ? " Bytes" : ",");
        grouped = true;
    };
    if (bytes >= 1000000000ULL) {
        group(bytes / 1000000000ULL, false);
        bytes %= 1000000000ULL;
    }
    if (grouped || bytes >= 1000000ULL) {
        group(bytes / 1000000ULL, false);
        bytes %= 1000000ULL;
    }
    if (grouped || bytes >= 1000ULL) {
        group(bytes / 1000ULL, false);
        bytes %= 1000ULL;
    }
    group(bytes, true);
    text = buf;
}
