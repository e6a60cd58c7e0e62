// What the Ethernet tally reads of the frame for its packets, and the
// renames its clients make. The lists' locks are only tried: a sweep that
// finds a list held resumes on the next field.
#pragma once

#include <string>

struct CETallyEngSource {
    bool configurable = false;
    unsigned short videoXpt = 0;
    bool keyed = false;
    unsigned short keyXpt = 0;
    std::string name;
};

struct CETallyLogicalSource {
    bool configurable = false;
    unsigned short video = 0;
    unsigned short key = 0;
    std::string name, panel, oled, menu;
};

struct CETallyOutputItem {
    bool mapped = false;
    std::string name;
    int suite = 0;
    int logicalSource = 0;
    bool operator==(const CETallyOutputItem&) const = default;
};

class CETallyFrameIF {
public:
    static constexpr int kNumEngSources = 405;
    static constexpr int kNumLogicalSources = 809;
    static constexpr int kNumOutputs = 100;

    virtual ~CETallyFrameIF() = default;
    virtual std::string suiteName(int suite) = 0;
    // Whether the suite's resource allocation changed since the caller's
    // change count, which it brings up to date; false for a suite without
    // a profile.
    virtual bool suiteAllocationChanged(int suite, unsigned long& count) = 0;
    virtual std::string modelName() = 0;
    virtual std::string systemVersion() = 0;
    virtual std::string manufacturer() = 0;

    // The engineering source list (1 to 405).
    virtual unsigned long engListChanges() = 0;
    virtual bool tryLockEngList() = 0;
    virtual void unlockEngList() = 0;
    virtual void readEngSource(int n, CETallyEngSource& source) = 0;
    // A suite's logical sources (1 to 809) and their name list.
    virtual unsigned long logicalListChanges(int suite) = 0;
    virtual bool tryLockLogicalList(int suite) = 0;
    virtual void unlockLogicalList(int suite) = 0;
    virtual void readLogicalSource(int suite, int n, CETallyLogicalSource& source) = 0;
    virtual void readOutput(int n, CETallyOutputItem& output) = 0;
    // A count that moves whenever what readOutput answers for any output
    // may have moved, taken before the outputs are read; false when the
    // frame has none (the outputs are then read every field).
    virtual bool outputChanges(unsigned long& count) {
        (void)count;
        return false;
    }

    // Renames from clients, each under its list's own lock.
    virtual void setEngSourceName(int n, const std::string& name) = 0;
    // The engineering source that a logical source shows; 0 when none.
    virtual int engSourceOfLogical(int suite, int n) = 0;
    // Any of the texts may be null (left as it is).
    virtual void setLogicalNames(int suite, int n, const std::string* panel,
                                 const std::string* oled, const std::string* menu) = 0;
};
