// The camera tally's share of a field: 99 cameras behind a gateway, each
// shown by one of 297 of the 300 sources, red, yellow and green each
// following a calculator. The first run is the steady state (its heap
// allocations on the field's thread and the changes sent to the gateway
// are counted per field); the second cuts between two cameras' sources
// every field, so two red and two yellow lights change each field.
// mean_us and p99_us are per field.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../tests/extctl/FakeZamcomGateway.h"
#include "../tests/tally/FakeTallyFrame.h"
#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "extctl/CameraBag.h"
#include "extctl/CameraComm.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "platform/Socket.h"
#include "tally/FrameTallyCalc.h"
#include "tally/FrameTallyCameras.h"
#include "tally/FrameTallyMgr.h"

namespace {

using talltest::FakeTallyFrame;
using zamcomtest::FakeGateway;

constexpr int kPgmSlot = 4;
constexpr int kCameras = 99;

// The gateway, read on a thread of its own; counts the changes sent.
class Gateway {
public:
    Gateway() {
        mThread = std::thread([this] {
            while (!mEnd.load()) {
                std::lock_guard<std::mutex> lock(mLock);
                mGateway.poll(5);
                if (mGateway.mText.size() > 1 << 20) {
                    mChanges += mGateway.count("<function-value-change");
                    mGateway.mText.erase(0, mGateway.mText.rfind('\n') + 1);
                }
            }
        });
    }
    ~Gateway() {
        mEnd = true;
        mThread.join();
    }
    unsigned short port() const { return mGateway.port(); }
    long changes() {
        std::lock_guard<std::mutex> lock(mLock);
        return mChanges + static_cast<long>(mGateway.count("<function-value-change"));
    }
    bool sees(const std::string& what) {
        for (int i = 0; i < 6000; ++i) {
            {
                std::lock_guard<std::mutex> lock(mLock);
                if (mGateway.mText.find(what) != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    FakeGateway mGateway;
    std::mutex mLock;
    long mChanges = 0;
    std::atomic<bool> mEnd{false};
    std::thread mThread;
};

struct Rig {
    Rig() {
        frame.hold(kPgmSlot, 3);
        tally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &map, flags, &frame, nullptr,
            -1);
        bag = std::make_unique<CCameraBag>(
            CDeviceID(static_cast<eSystemComponents>(13), kSuite1, static_cast<eCopySwapObjID>(0)),
            nullptr, gateway.port());
        bag->updateZamcomGatewayAddress(plat::inetAddr("127.0.0.1"));
        bag->updateZamcomEnable(true);
        bag->startConnectionToGateway();
        gateway.sees("</application-authentication-request>");
        for (int n = 1; n <= kCameras; ++n)
            bag->getComm().setConnected(n, kCameraHeadAndBase);
        CFrameTallyCameras& cameras = *tally->getTallyCameras();
        cameras.setCameraLights(bag.get());
        // Sources 3, 6, ... 297 show cameras 1 to 99.
        for (int n = 1; n <= kCameras; ++n)
            cameras.setSourceToCamera(static_cast<unsigned short>(3 * n),
                                      static_cast<unsigned short>(n), false);
        // Red follows the on-air calculator, yellow the look-ahead one,
        // green the output one.
        for (int k = 2; k <= 3; ++k) {
            CFrameTallyCalc& c = *tally->getCalc(k);
            c.setCalcOn(true);
            c.setCurrentCalculator(k == 2 ? CFrameTallyCalc::kLookAhead : CFrameTallyCalc::kOutput);
            for (int t = 0; t < 4; ++t) {
                c.setMEOutputTrib(t, static_cast<short>(t));
                c.setMELookAheadTrib(t, static_cast<short>(t));
            }
            c.setCalcLevel(CFrameTallyCalc::kLevelLookAhead, 3);
            c.setCalcLevel(CFrameTallyCalc::kLevelOutput, 3);
        }
        for (int colour = 0; colour < 3; ++colour) {
            CPISetData set(kPIDCalculationContrib,
                           CDeviceID(static_cast<eTallyCameraColor>(colour + 1),
                                     static_cast<eTallyCalcID>(colour + 1))
                               .getID(),
                           kCpl2Absolute, true);
            set.setVal(true);
            cameras.setAbs(set);
        }
        // Twelve cameras' sources on PGM's buses, twelve more coming next.
        for (int b = 0; b < 12; ++b) {
            frame.onAir(kPgmSlot, b, static_cast<unsigned short>(3 * (b + 1)));
            frame.me[kPgmSlot].lookAhead[0][b] = true;
        }
        for (int b = 12; b < 18; ++b) {
            frame.me[kPgmSlot].source[b] = static_cast<unsigned short>(3 * (b + 20));
            frame.me[kPgmSlot].lookAhead[0][b] = true;
        }
        for (int i = 0; i < 3; ++i)
            tally->tallyCalcEF();
    }
    ~Rig() {
        bag->updateZamcomEnable(false);
        tally->getTallyCameras()->setCameraLights(nullptr);
    }

    Gateway gateway;
    ObjMap map;
    CFileOpsFlags flags;
    FakeTallyFrame frame;
    std::unique_ptr<CFrameTallyMgr> tally;
    std::unique_ptr<CCameraBag> bag;
};

void report(benchmark::State& state, std::vector<double>& times, long allocations, long sent) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    const double fields = times.empty() ? 1 : static_cast<double>(times.size());
    state.counters["mean_us"] = sum / fields;
    state.counters["p99_us"] = times.empty() ? 0 : times[times.size() * 99 / 100];
    state.counters["allocs_per_field"] = static_cast<double>(allocations) / fields;
    state.counters["sent_per_field"] = static_cast<double>(sent) / fields;
}

template <class Step>
void run(benchmark::State& state, Rig& rig, Step step) {
    std::vector<double> times;
    times.reserve(10000);
    long allocations = 0;
    const long sentBefore = rig.gateway.changes();
    long field = 0;
    for (auto _ : state) {
        step(field++);
        const long before = tThreadAllocations;
        const auto start = std::chrono::steady_clock::now();
        rig.tally->tallyCalcEF();
        const auto end = std::chrono::steady_clock::now();
        allocations += tThreadAllocations - before;
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // What the send thread still holds reaches the gateway.
    rig.bag->getComm().getClient().discoveryRequest(98, false);
    rig.gateway.sees("<name>98</name>");
    report(state, times, allocations, rig.gateway.changes() - sentBefore);
}

void BM_CameraTallySteady(benchmark::State& state) {
    Rig rig;
    run(state, rig, [](long) {});
}
BENCHMARK(BM_CameraTallySteady)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_CameraTallyCutEveryField(benchmark::State& state) {
    Rig rig;
    // Bus 0 of PGM takes camera 1's or camera 50's source in turn.
    run(state, rig, [&](long field) {
        rig.frame.me[kPgmSlot].source[0] = static_cast<unsigned short>(field % 2 ? 150 : 3);
    });
}
BENCHMARK(BM_CameraTallyCutEveryField)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
