// A panel's learn and recall of a whole register on a suite's master E-MEM:
// all 33 levels enabled, each with one sublevel, from the panel's event in
// the object map to the completed command status. A thread stands in for
// the field-rate task and runs the master's per-field operation back to
// back, so the recall's wait for its field is as short as a field can be
// made; the figure is the commands' own cost plus that one field.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemEnableLevel.h"
#include "emem/MasterEMem.h"
#include "panellink/CpiEventData.h"
#include "../tests/emem/LevelRig.h"

namespace {

const SuiteIDType kSuite = static_cast<SuiteIDType>(0);

class Rig {
public:
    Rig() : mMaster(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &mMap, nullptr) {
        mMaster.diskLoadParam() = 0;
        for (int l = 0; l < 33; ++l) {
            const auto level = static_cast<eEMemLevels>(l);
            CEMemLevel* lv = mMaster.getLevelObject(level);
            mFeatures.emplace_back(new LevelFeature(kSublevelAux, static_cast<unsigned short>(l)));
            mFeatures.back()->mSublevel.join(*lv);
            lv->getParams().mEMemDiskLoad = 0;
            mMaster.getLevelEnableParam(level)->update(true);
        }
        mField = std::thread([this] {
            while (mRun) {
                mMaster.doEMemOperation();
                std::this_thread::yield();
            }
        });
    }
    ~Rig() {
        mRun = false;
        mField.join();
    }

    short send(int eid, const std::vector<unsigned char>& data) {
        CpiEventData event(static_cast<unsigned short>(eid), mMaster.getDevice().getID());
        event.setExtraData(data.data(), data.size());
        mMap.sendEnjoyEvent(event);
        return mMaster.getCmdStatus(0);
    }

    ObjMap mMap;
    CFrFeatureMasterEMem mMaster;
    std::vector<std::unique_ptr<LevelFeature> > mFeatures;
    std::atomic<bool> mRun{true};
    std::thread mField;
};

void BM_MasterLearnAndRecallWholeRegister(benchmark::State& state) {
    Rig rig;
    int value = 0;
    long failures = 0;
    for (auto _ : state) {
        for (auto& f : rig.mFeatures)
            f->mWorking = ++value;
        failures += rig.send(64, {5, 0}) != 0;
        failures += rig.send(65, {0, 1, 2, 3, 5, 0}) != 0;
    }
    state.counters["failed_commands"] = static_cast<double>(failures);
}
BENCHMARK(BM_MasterLearnAndRecallWholeRegister)->Unit(benchmark::kMicrosecond);

}  // namespace
