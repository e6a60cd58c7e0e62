// What a chain double keeps of the requests a macro plays, in the order they
// arrived; a test waits for a count of them, never for a time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace macro_test {

template <class Got>
class ChainRecord {
public:
    bool waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(30), [&] { return mGot.size() >= n; });
    }
    std::vector<Got> got() {
        std::lock_guard<std::mutex> lock(mLock);
        return mGot;
    }

protected:
    void keep(const Got& g) {
        std::lock_guard<std::mutex> lock(mLock);
        mGot.push_back(g);
        mChanged.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<Got> mGot;
};

}  // namespace macro_test
