// A copy of a short list for a walk that runs without the list's lock or
// may change the list: up to N entries the copy stays in the object, so a
// walk in the field allocates nothing; a longer list is copied to the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T, std::size_t N>
class CInlineCopy {
public:
    explicit CInlineCopy(const std::vector<T>& from) : mCount(from.size()) {
        if (mCount <= N)
            std::copy(from.begin(), from.end(), mInline);
        else
            mHeap = from;
    }
    CInlineCopy(const CInlineCopy&) = delete;
    CInlineCopy& operator=(const CInlineCopy&) = delete;

    const T* begin() const { return mCount <= N ? mInline : mHeap.data(); }
    const T* end() const { return begin() + mCount; }
    std::size_t size() const { return mCount; }

private:
    std::size_t mCount;
    T mInline[N];
    std::vector<T> mHeap;
};
