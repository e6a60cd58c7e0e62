#include "core/Agent.h"

CAgent* CAgent::getInstance() {
    static CAgent* sInstance = new CAgent();
    return sInstance;
}

void CAgent::setStatusMessage(SuiteIDType suite, std::string text, short seconds,
                              eMessagePriority priority) const {
    // Priorities 1 and 2 mark the text for the panels.
    if (priority == kMessagePriority1)
        text = "!" + text;
    else if (priority == kMessagePriority2)
        text = "*" + text;
    std::lock_guard<std::mutex> lk(mLock);
    mLast.suite = suite;
    mLast.text = text;
    mLast.seconds = seconds;
    mLast.priority = priority;
    ++mLast.count;
}

CAgent::StatusMessage CAgent::getLastStatusMessage() const {
    std::lock_guard<std::mutex> lk(mLock);
    return mLast;
}
