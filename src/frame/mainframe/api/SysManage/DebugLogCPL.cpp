#include "frame/mainframe/api/SysManage/DebugLogCPL.h"

CDebugLogCPL::CDebugLogCPL(unsigned entries, const char* name, void*)
    : mName(name ? name : ""), mCapacity(entries ? entries : 1), mSuite(-1), mNext(0) {}

void CDebugLogCPL::add(const Entry& e) {
    std::lock_guard<std::mutex> lk(mLock);
    if (mRing.size() < mCapacity) {
        mRing.push_back(e);
        return;
    }
    mRing[mNext] = e;
    mNext = (mNext + 1) % mCapacity;
}

void CDebugLogCPL::reportEvent(const char* reporter, eCplTransactionEvents event) {
    add(Entry{reporter ? reporter : "", static_cast<int>(event), -1, 0, mSuite, false});
}

void CDebugLogCPL::reportEvent(const char* reporter, int token, int status, SuiteIDType suite) {
    add(Entry{reporter ? reporter : "", -1, token, status, static_cast<int>(suite), false});
}

void CDebugLogCPL::reportMailEvent(const char* reporter, int status, SuiteIDType suite) {
    add(Entry{reporter ? reporter : "", -1, -1, status, static_cast<int>(suite), true});
}

std::vector<CDebugLogCPL::Entry> CDebugLogCPL::getEntries() const {
    std::lock_guard<std::mutex> lk(mLock);
    std::vector<Entry> out;
    out.reserve(mRing.size());
    for (size_t i = 0; i < mRing.size(); ++i)
        out.push_back(mRing[(mNext + i) % mRing.size()]);
    return out;
}
