// What every crosspoint bus answers: the input crosspoints of its fill and
// cut and the engineering and alias sources behind them. The engineering
// sources answer for themselves, bound to no suite.
#pragma once

#include <atomic>
#include <cstdint>

#include "ids/SuiteID.h"

class CSystemConfig;
class CSuiteSourceRemapping;

// What a bus's crosspoints read of the bus itself: its near sources and
// the switches that choose between them. The meaning is the bus kind's.
struct XptBusReading {
    unsigned short near[3] = {};
    SuiteIDType suite{};
    uint8_t flags = 0;
    // The logical to engineering table the bus is bound to, where it keeps
    // one of its own.
    const CSuiteSourceRemapping* remapping = nullptr;
};

class CXptBus {
public:
    explicit CXptBus(SuiteIDType suite) : mSuite(suite) {}
    virtual ~CXptBus() = default;

    virtual unsigned short fillCrosspoint(const CSystemConfig* config) const = 0;
    virtual unsigned short cutCrosspoint(const CSystemConfig* config) const = 0;
    virtual unsigned short fillEngSource() const = 0;
    virtual unsigned short fillSourceAliasSource() const = 0;
    virtual unsigned short cutEngSource() const = 0;
    virtual unsigned short cutSourceAliasSource() const = 0;

    // A bus whose crosspoints are a function of a reading of itself and of
    // the shared tables behind it: the count that moves with every store of
    // what the reading holds and whenever such a bus comes or goes, and the
    // function. The map keeps a reading while the count stands and so
    // leaves the cold bus untouched; null: the bus is asked every field.
    using ReadingCount = uint32_t (*)();
    using CrosspointOf = unsigned short (*)(const XptBusReading&, bool cut,
                                            const CSystemConfig* config);
    struct KeptReading {
        ReadingCount count = nullptr;
        CrosspointOf crosspoint = nullptr;
    };
    virtual KeptReading keptReading() const { return {}; }
    virtual void takeReading(XptBusReading&) const {}
    // The count that moves with every store of what the bus's crosspoints
    // and engineering sources read of the bus itself and whenever such a
    // bus comes, goes or is bound again: with CXptTables::count standing
    // too, the map keeps the whole answer. Null: none.
    virtual ReadingCount answerCount() const { return keptReading().count; }

    SuiteIDType getSuiteID() const { return mSuite; }
    void setSuiteID(SuiteIDType suite) { mSuite = suite; }

private:
    SuiteIDType mSuite;
};

// What every bus's answers look up beside the bus: the sources' crosspoints
// and key types, the suites' remapping tables, the aliases' video and key,
// and the services that lead to them.
class CXptTables {
public:
    // Moved by every store of a source's crosspoints or key type and of a
    // remapping table, and when a source, an alias table, a remapping or a
    // suite's container comes or goes.
    static void moved() { sChanges.fetch_add(1, std::memory_order_release); }
    static std::atomic<uint32_t>* changes() { return &sChanges; }
    // That count with the aliases' video and key moves and the service
    // registry's changes.
    static uint32_t count();

private:
    static inline std::atomic<uint32_t> sChanges{0};
};
