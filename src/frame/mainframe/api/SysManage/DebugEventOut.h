// The process-wide output of debug events.
#pragma once

class CDebugEventOut {
public:
    static CDebugEventOut* create();
    // Creates the debug event console menu once.
    void initMenu();
    bool isMenuCreated() const { return mMenuCreated; }

private:
    CDebugEventOut() = default;
    bool mMenuCreated = false;
};

extern CDebugEventOut* dbout;
