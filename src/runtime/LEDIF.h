// What a system dump needs of the front-panel LEDs: the HAL's LED services
// implement it; the dump works without one.
#pragma once

class CLEDIF {
public:
    virtual ~CLEDIF() = default;
    // Progress of a system dump: 0 at its start, the code of the thread being
    // dumped, -1 at its end.
    virtual void setCrashDump(int code) = 0;
};
