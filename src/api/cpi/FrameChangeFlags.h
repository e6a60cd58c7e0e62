// Frame-wide flags, one for each field-rate reader that leaves its work out
// while nothing it reads has changed. Every store that leaves a parameter
// with another value sets them all, whatever the parameter or thread; the
// plain members such a reader also reads set them at their writers. Each
// reader takes its own flag once a field, before it reads.
#pragma once

#include <atomic>
#include <cstddef>

#include "ids/FrameDimensions.h"

enum class EFrameChangeReader : std::size_t {
    kTransitionStep,
    kHalMEPass,
    kTallyRead,
    kMEFieldCycle,
    // Each suite's image store input bus, updated by every channel's input:
    // the first suite's, the others' after it (imageStoreInputBus).
    kImageStoreInputBus,
    kCount = kImageStoreInputBus + kNumSuites
};

// The reader of suite `suite`'s image store input bus.
constexpr EFrameChangeReader imageStoreInputBus(int suite) {
    return static_cast<EFrameChangeReader>(
        static_cast<std::size_t>(EFrameChangeReader::kImageStoreInputBus) +
        static_cast<std::size_t>(suite >= 0 && suite < kNumSuites ? suite : 0));
}

class CFrameChangeFlags {
public:
    // A load first: a frame that stores many values a field writes the
    // lines once.
    static void markAll() {
        for (auto& clear : sClear)
            if (clear.load(std::memory_order_relaxed))
                clear.store(false, std::memory_order_release);
    }
    // True when anything changed since this reader's last take (and at
    // first). A store landing after the take raises the flag again.
    static bool take(EFrameChangeReader reader) {
        std::atomic<bool>& clear = sClear[static_cast<std::size_t>(reader)];
        return !clear.load(std::memory_order_acquire) &&
               !clear.exchange(true, std::memory_order_acq_rel);
    }

private:
    // Kept as "nothing since the take", so every reader, however many,
    // starts raised.
    static inline std::atomic<bool> sClear[static_cast<std::size_t>(EFrameChangeReader::kCount)] = {};
};
