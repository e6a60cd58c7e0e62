// The transfer leaves an image that marks its writes uncompared while its
// mark is clear; that is right only if every writer of the image marks. The
// busy field script runs on a frame started in a child process of the test,
// and between two fields, on the field-rate thread, every such image with a
// clear mark must hold what each of its enabled destinations last
// received: a writer that forgot its mark leaves words there that the pass
// would never send.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "BusyFieldScript.h"
#include "InProcessFrame.h"
#include "OwnNetwork.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "system/SysResourceMgr.h"

namespace marked_images_test {

namespace {

constexpr int kFields = 70;
constexpr unsigned long kStartField = 80;

struct Tally {
    unsigned long marked = 0;   // marked images with a destination on, over all fields
    unsigned long skipped = 0;  // of those, with a clear mark (the pass leaves them out)
    std::string stale;          // the first image whose words would stay unsent
};

void checkImage(const CFPGA_IOServices::FPGAImageType& image, void* context) {
    auto* t = static_cast<Tally*>(context);
    if (!image.marksWrites || !(image.enabled || image.enabled2))
        return;
    ++t->marked;
    if (image.writeMarked())
        return;
    ++t->skipped;
    const bool on[2] = {image.enabled, image.enabled2};
    for (int w = 0; w < 2; ++w) {
        if (!on[w] || image.resend[w] || !t->stale.empty())
            continue;
        const unsigned n = image.transferSize / 2;
        if (image.sent[w].size() >= n &&
            std::memcmp(image.memory, image.sent[w].data(), n * 2) != 0)
            t->stale = image.name;
    }
}

class Checker {
public:
    Checker() { mTimer.start(1, true, &Checker::tick, this, nullptr); }
    ~Checker() { mTimer.cancel(); }

    bool waitFields(int n) {
        std::unique_lock<std::mutex> lk(mLock);
        return mCame.wait_for(lk, std::chrono::seconds(30), [&] { return mFields >= n; });
    }
    Tally tally() {
        std::lock_guard<std::mutex> lk(mLock);
        return mTally;
    }
    int staleField() {
        std::lock_guard<std::mutex> lk(mLock);
        return mStaleField;
    }

private:
    static void tick(void* self, void*) {
        auto* c = static_cast<Checker*>(self);
        if (!c->mStarted) {
            if (CFieldInterrupt::getFieldCount() < kStartField)
                return;
            c->mStarted = true;
            busyfield::runField(0);
            return;
        }
        {
            std::lock_guard<std::mutex> lk(c->mLock);
            const bool wasStale = !c->mTally.stale.empty();
            CFPGA_IOServices::forEachImage(&checkImage, &c->mTally);
            if (!wasStale && !c->mTally.stale.empty())
                c->mStaleField = c->mFields;
            ++c->mFields;
        }
        busyfield::runField(c->mFields);
        c->mCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mCame;
    Tally mTally;
    int mFields = 0;
    int mStaleField = -1;
    bool mStarted = false;  // the field thread's only
};

// The frame runs in a child process of its own (inChildProcess), stopped
// before the child leaves.
void unmarkedImagesHoldWhatWasSent() {
    testnet::ownNetwork();  // the frame's fixed ports, before the first thread
    CSysResourceMgr::setPanelPorts(0, 0);
    inprocessframe::StopAtEnd stop;
    ASSERT_TRUE(inprocessframe::startFrame());

    Checker checker;
    ASSERT_TRUE(checker.waitFields(kFields));
    const Tally t = checker.tally();
    EXPECT_EQ(t.stale, "") << "field " << checker.staleField()
                           << ": written without its mark, left unsent";
    // The check means something only if the images are marked and most
    // stand unwritten from one field to the next.
    EXPECT_GT(t.marked, 0u);
    EXPECT_GT(t.skipped, t.marked / 2);
}

}  // namespace

TEST(MarkedImages, AnUnmarkedImageHoldsWhatItsDestinationsLastReceived) {
    inprocessframe::inChildProcess(&unmarkedImagesHoldWhatWasSent);
}

}  // namespace marked_images_test
