// The map of the frame's output crosspoints to the inputs that feed them,
// built from the system configuration.
#pragma once

class CSysResourceMgr;
class CSystemConfig;

class CXptMap {
public:
    static void configure(const CSysResourceMgr*, const CSystemConfig*) {}
    // The input mapped to an output destination 1 to 288; 0 for none.
    static unsigned short getInputBNCMappedToOutputBNC(unsigned short) { return 0; }
};
