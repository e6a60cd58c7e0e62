#include "api/cpi/AppObjText.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

namespace {

// Objects are built by the thousand at start-up, most of them repeating a
// text already held: a look-up reads an open-addressed table without a
// lock, and only a new text takes the lock to add itself. A table that
// fills is copied into one twice its size; the old one stays readable for
// a look-up still in it, and a text it lacks is looked up again under the
// lock in the newest.
// Never destroyed: an object destroyed at exit may still read its name.
struct CTable {
    CTable(size_t capacity, const CTable* older)
        : mMask(capacity - 1),
          mSlots(new std::atomic<const std::string*>[capacity]),
          mpOlder(older) {
        for (size_t i = 0; i < capacity; ++i)
            mSlots[i].store(nullptr, std::memory_order_relaxed);
    }
    // The slot holding text, or the empty one where it would go.
    std::atomic<const std::string*>& slotOf(std::string_view text, size_t hash,
                                            const std::string*& held) const {
        for (size_t i = hash & mMask;; i = (i + 1) & mMask) {
            held = mSlots[i].load(std::memory_order_acquire);
            if (held == nullptr || *held == text)
                return mSlots[i];
        }
    }
    const size_t mMask;
    const std::unique_ptr<std::atomic<const std::string*>[]> mSlots;
    const CTable* const mpOlder;  // outgrown, still read by a look-up begun in it
};

struct CTexts {
    std::mutex mLock;
    std::atomic<const CTable*> mTable{new CTable(4096, nullptr)};
    size_t mCount = 0;  // under mLock
};

CTexts& texts() {
    static CTexts* const sTexts = new CTexts;
    return *sTexts;
}

const std::string* intern(std::string_view text) {
    CTexts& t = texts();
    const size_t hash = std::hash<std::string_view>()(text);
    const std::string* held = nullptr;
    t.mTable.load(std::memory_order_acquire)->slotOf(text, hash, held);
    if (held != nullptr)
        return held;
    const std::lock_guard<std::mutex> lock(t.mLock);
    const CTable* table = t.mTable.load(std::memory_order_relaxed);
    std::atomic<const std::string*>* slot = &table->slotOf(text, hash, held);
    if (held != nullptr)
        return held;
    // Kept at most half full, so that a probe ends soon.
    if (2 * (t.mCount + 1) > table->mMask + 1) {
        auto* grown = new CTable(2 * (table->mMask + 1), table);
        for (size_t i = 0; i <= table->mMask; ++i)
            if (const std::string* s = table->mSlots[i].load(std::memory_order_relaxed)) {
                const std::string* none = nullptr;
                grown->slotOf(*s, std::hash<std::string_view>()(*s), none)
                    .store(s, std::memory_order_relaxed);
            }
        t.mTable.store(grown, std::memory_order_release);
        table = grown;
        slot = &table->slotOf(text, hash, held);
    }
    held = new std::string(text);
    slot->store(held, std::memory_order_release);
    ++t.mCount;
    return held;
}

}  // namespace

const std::string& CAppObjText::none() {
    static const std::string* const sEmpty = new std::string;
    return *sEmpty;
}

void CAppObjText::assign(std::string_view text) {
    if (text.empty()) {
        mpText = nullptr;
        return;
    }
    if (mpText != nullptr && *mpText == text)
        return;
    mpText = intern(text);
}

std::ostream& operator<<(std::ostream& s, const CAppObjText& t) {
    return s << t.str();
}
