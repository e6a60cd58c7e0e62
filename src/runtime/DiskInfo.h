// Total and free space of a disk volume, as numbers or as "Bytes" texts.
#pragma once

#include <string>

class CDiskInfo {
public:
    static void getDiskSpaces(std::string path, unsigned long long& total,
                              unsigned long long& available);
    static void getDiskSpaces(std::string path, std::string& total, std::string& available);
    static unsigned long long getTotal(std::string path);
    static unsigned long long getAvailable(std::string path);
    // 1234567 -> "1,234,567 Bytes".
    static void convertToDiskSize(unsigned long long bytes, std::string& text);
};
