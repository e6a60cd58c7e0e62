// A register recalled on the master starts every enabled level in the same
// field: the levels hold their part of the command until the field that
// finds the command's start ID submitted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemEnableLevel.h"
#include "emem/MasterEMem.h"
#include "panellink/CpiEventData.h"
#include "LevelRig.h"

namespace master_e_mem_start_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(0);
const int kLevelsUsed[] = {0, 7, 12, 13, 20, 32};

TEST(MasterEMemStart, ARecallStartsEveryEnabledLevelInTheSameField) {
    ObjMap map;
    CFrFeatureMasterEMem master(CFrFeatureMasterEMem::masterDeviceID(), kSuite1, &map, nullptr);
    master.diskLoadParam() = 0;
    std::vector<std::unique_ptr<LevelFeature> > features;
    for (int l : kLevelsUsed) {
        CEMemLevel* level = master.getLevelObject(L(l));
        ASSERT_NE(level, nullptr);
        features.emplace_back(new LevelFeature(kSublevelAux, static_cast<unsigned short>(l)));
        features.back()->mSublevel.join(*level);
        level->getParams().mEMemDiskLoad = 0;
        master.getLevelEnableParam(L(l))->update(true);
    }

    // The field: after each operation, the field in which each level's
    // recall ended.
    std::mutex lock;
    std::map<int, long> doneIn;
    std::map<int, bool> wasBusy;
    std::atomic<bool> run{true};
    std::atomic<long> field{0};
    std::thread fieldTask([&] {
        while (run) {
            master.doEMemOperation();
            const long f = ++field;
            std::lock_guard<std::mutex> hold(lock);
            for (int l : kLevelsUsed) {
                const bool complete = master.getLevelObject(L(l))->isSynchronousOpComplete();
                if (!complete)
                    wasBusy[l] = true;
                else if (wasBusy[l] && !doneIn.count(l))
                    doneIn[l] = f;
            }
            std::this_thread::yield();
        }
    });

    auto send = [&](int eid, std::vector<unsigned char> data) {
        CpiEventData event(static_cast<unsigned short>(eid), master.getDevice().getID());
        event.setExtraData(data.data(), data.size());
        map.sendEnjoyEvent(event);
        return master.getCmdStatus(0);
    };
    EXPECT_EQ(send(64, {5, 0}), kEMemCmdDone);
    for (int round = 0; round < 20; ++round) {
        {
            std::lock_guard<std::mutex> hold(lock);
            doneIn.clear();
            wasBusy.clear();
        }
        EXPECT_EQ(send(65, {0, 1, 2, 3, 5, 0}), kEMemCmdDone);
        // The command may return at the end of the field before its start;
        // the next round begins only when every level seen holding this
        // recall has ended it, so two rounds' recalls never mix.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(lock);
                bool settled = true;
                for (auto& b : wasBusy)
                    settled = settled && (!b.second || doneIn.count(b.first) != 0);
                if (settled)
                    break;
            }
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "a level never ended the recall";
                break;
            }
            std::this_thread::yield();
        }
        std::lock_guard<std::mutex> hold(lock);
        // Each level that was seen holding the recall ended it in one field.
        long first = -1;
        for (auto& d : doneIn) {
            if (first < 0)
                first = d.second;
            EXPECT_EQ(d.second, first) << "level " << d.first << " round " << round;
        }
    }
    run = false;
    fieldTask.join();
}

}  // namespace

}  // namespace master_e_mem_start_test
