// The running frame's sources, source names and mapped outputs for the
// Ethernet tally.
#pragma once

#include <bitset>

#include "tally/EthernetTallyFrameIF.h"

class CEthernetTallyFrame : public CETallyFrameIF {
public:
    std::string suiteName(int suite) override;
    bool suiteAllocationChanged(int suite, unsigned long& count) override;
    std::string modelName() override;
    std::string systemVersion() override;
    std::string manufacturer() override { return std::string(); }
    unsigned long engListChanges() override;
    bool tryLockEngList() override;
    void unlockEngList() override;
    void readEngSource(int n, CETallyEngSource& source) override;
    unsigned long logicalListChanges(int suite) override;
    bool tryLockLogicalList(int suite) override;
    void unlockLogicalList(int suite) override;
    void readLogicalSource(int suite, int n, CETallyLogicalSource& source) override;
    void readOutput(int n, CETallyOutputItem& output) override;
    bool outputChanges(unsigned long& count) override;
    void setEngSourceName(int n, const std::string& name) override;
    int engSourceOfLogical(int suite, int n) override;
    void setLogicalNames(int suite, int n, const std::string* panel, const std::string* oled,
                         const std::string* menu) override;

private:
    // By output: its last reading followed a source that no count covers.
    std::bitset<kNumOutputs + 1> mUncounted;
};
