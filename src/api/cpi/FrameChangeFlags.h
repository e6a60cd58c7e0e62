// Frame-wide flags, one for each field-rate reader that leaves its work out
// while nothing it reads has changed. Every store that leaves a parameter
// with another value sets them all, whatever the parameter or thread; the
// plain members such a reader also reads set them at their writers. Each
// reader takes its own flag once a field, before it reads.
#pragma once

#include <atomic>
#include <cstddef>

enum class EFrameChangeReader : std::size_t { kTransitionStep, kHalMEPass, kCount };

class CFrameChangeFlags {
public:
    // A load first: a frame that stores many values a field writes the
    // lines once.
    static void markAll() {
        for (auto& flag : sFlags)
            if (!flag.load(std::memory_order_relaxed))
                flag.store(true, std::memory_order_release);
    }
    // True when anything changed since this reader's last take (and at
    // first). A store landing after the take sets the flag again.
    static bool take(EFrameChangeReader reader) {
        std::atomic<bool>& flag = sFlags[static_cast<std::size_t>(reader)];
        return flag.load(std::memory_order_acquire) &&
               flag.exchange(false, std::memory_order_acq_rel);
    }

private:
    static inline std::atomic<bool> sFlags[static_cast<std::size_t>(EFrameChangeReader::kCount)] = {
        true, true};
};
