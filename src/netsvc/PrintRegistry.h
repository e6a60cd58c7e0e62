// The export of the parameter registry to XML.
#pragma once

#include <string>

class PrintRegistry {
public:
    static PrintRegistry* getPrintRegistry();
    ~PrintRegistry() = default;

    // The directory from which the export finds its files.
    std::string mWorkingDirectory;

private:
    PrintRegistry() = default;
};
