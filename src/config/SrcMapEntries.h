// The 810 entries of a suite's map from an outside device's source numbers
// to the suite's logical sources, one parameter each. Entry 0 is never
// saved.
#pragma once

#include <array>
#include <functional>

#include "api/cpi/ParamTypes.h"

class CParamRegistrations;
class XMLNode;

class CSrcMapEntries {
public:
    static constexpr int kNumEntries = 810;

    CSrcMapEntries() = default;
    ~CSrcMapEntries();
    CSrcMapEntries(const CSrcMapEntries&) = delete;
    CSrcMapEntries& operator=(const CSrcMapEntries&) = delete;

    // Makes the entries and registers entry n as a feature parameter of
    // deviceOf(n).
    void create(CParamRegistrations& regs, const std::function<CDeviceID(int)>& deviceOf);

    CParamUInt16& operator[](int n) { return *mEntries[n]; }
    // The value of entry n; 0 outside the map.
    unsigned short valueOf(long n) const {
        return n >= 0 && n < kNumEntries ? mEntries[n]->hcGetVal() : 0;
    }
    // The lowest entry 1 to 809 that holds s; 0 when none.
    unsigned short entryHolding(long s) const;
    // Entries 1 to 809 to their own numbers; true when one moved.
    bool setUnity();
    void save(XMLNode& node) const;
    void load(XMLNode& node);

private:
    std::array<CParamUInt16*, kNumEntries> mEntries{};
};
