// Frame-wide flags, one for each field-rate reader that leaves its work out
// while nothing it reads has changed. Every store that leaves a parameter
// with another value sets them all, whatever the parameter or thread; the
// plain members such a reader also reads set them at their writers. Each
// reader takes its own flag once a field, before it reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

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
    // line once. One word for all the readers: a changing store pays one
    // load, inline in every batch.
    [[gnu::always_inline]] static void markAll() {
        if (sClear.load(std::memory_order_relaxed) != 0)
            sClear.store(0, std::memory_order_release);
    }
    // True when anything changed since this reader's last take (and at
    // first). A store landing after the take raises the flag again.
    static bool take(EFrameChangeReader reader) {
        const uint32_t bit = uint32_t{1} << static_cast<std::size_t>(reader);
        return (sClear.load(std::memory_order_acquire) & bit) == 0 &&
               (sClear.fetch_or(bit, std::memory_order_acq_rel) & bit) == 0;
    }

private:
    static_assert(static_cast<std::size_t>(EFrameChangeReader::kCount) <= 32);
    // A reader's bit set: "nothing since the take", so every reader,
    // however many, starts raised.
    static inline std::atomic<uint32_t> sClear{0};
};
