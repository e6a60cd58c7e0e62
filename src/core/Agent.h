// The facade through which features reach the resource manager, the suites
// and each other.
#pragma once

#include <mutex>
#include <string>

enum SuiteIDType : int;
enum eMessagePriority : int { kMessagePriority0 = 0, kMessagePriority1 = 1, kMessagePriority2 = 2 };

class CSysResourceMgr;

class CAgent {
public:
    static CAgent* getInstance();

    // Shows a status message on the panels of a suite (0 or 1, 2 both) for
    // the given number of seconds.
    void setStatusMessage(SuiteIDType suite, std::string text, short seconds,
                          eMessagePriority priority) const;

    // The last message given, as the panels would show it.
    struct StatusMessage {
        int suite = -1;
        std::string text;
        short seconds = 0;
        int priority = -1;
        unsigned count = 0;
    };
    StatusMessage getLastStatusMessage() const;

private:
    CAgent() = default;
    mutable std::mutex mLock;
    mutable StatusMessage mLast;
};
