// A suite's source machine pool: the look-up of its machines by number, the
// hand-over of an engineering source between machines when the
// configuration assigns it, the console's machine menu and its test task
// ("MachinePoolTestThread"), which toggles the machine enables or recalls
// cue registers at a fixed pace. The machines stay the suite manager's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/FeatureBase.h"
#include "runtime/Thread.h"

class CLogicalMachineSuiteMgr;
class CLogicalSrcMachine;
class CpiEventData;
class ObjMap;

class CFrFeatureSrcMachinePool : public CFeature {
public:
    enum eTestRequest : uint32_t {
        kTestNone = 0,
        kTestShutdown = 1,
        kTestStop = 2,
        kTestReEnables = 3,
        kTestCues = 4,
    };
    struct CTRQueItem {
        CTRQueItem() = default;
        explicit CTRQueItem(eTestRequest request) : mRequest(request) {}
        eTestRequest mRequest = kTestNone;
        uint16_t mFirstRegister = 0;
        uint16_t mLastRegister = 0;
    };

    // Where the test task's events go: the enable-all event to the
    // peripheral set-up, a recall to the suite's cue.
    class CTestTargetsIF {
    public:
        virtual ~CTestTargetsIF() = default;
        virtual void enableAll(CpiEventData& event) = 0;
        virtual void recallCue(SuiteIDType suite, CpiEventData& event) = 0;
    };

    class CTestThread : public CTask {
    public:
        // A 200-byte queue of 8-byte requests.
        static constexpr std::size_t kQueueRoom = 25;
        CTestThread(const char* name, ThreadPriority priority, long options, long stackSize,
                    long periodMs, long startTimeoutMs, long stopTimeoutMs);
        ~CTestThread() override;
        void run() override;
        // False when the queue is full.
        bool pushCommand(const CTRQueItem& item);
        void resetCommandQ();
        uint32_t runningTest() const { return mRunningTest.load(); }
        bool isShutdown() const { return runningTest() == kTestShutdown; }
        bool isStopped() const { return runningTest() == kTestStop; }
        bool isRunningEnables() const { return runningTest() == kTestReEnables; }
        bool isRunningCues() const { return runningTest() == kTestCues; }
        void setSuite(SuiteIDType suite) { mSuiteID.store(suite); }
        void setTargets(CTestTargetsIF* targets) { mpTargets.store(targets); }
        static short getCPIDforMachineTests();
        long getPeriodMs() const { return mLoopWaitMs; }
        // One pass of the loop's request and test steps (the run loop's
        // body after its wait).
        void pass();

    private:
        bool popCommand(CTRQueItem& item);

        std::mutex mQueueLock;
        std::array<CTRQueItem, kQueueRoom> mQueue;
        std::size_t mHead = 0;
        std::size_t mCount = 0;
        std::atomic<uint32_t> mRunningTest;
        std::atomic<SuiteIDType> mSuiteID;
        std::atomic<CTestTargetsIF*> mpTargets{nullptr};
        bool mToggle = false;
        uint16_t mFirst = 0;
        uint16_t mLast = 0;
        uint16_t mCurrent = 0;
    };

    CFrFeatureSrcMachinePool(CDeviceID id, CLogicalMachineSuiteMgr& mgr, ObjMap* objMap,
                             SuiteIDType suite);
    ~CFrFeatureSrcMachinePool() override;

    static CDeviceID poolDID();
    // Machine 1 to 42; 0 gives none quietly, any other number says so.
    CLogicalSrcMachine* getLogicalSrcMachine(short id) const;
    ObjMap* getObjMapPtr() const { return mpObjMap; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The source moves to the machine attached to the physical machine; a
    // machine that had it, or the source the machine had, lets go.
    void setSourceID(unsigned short physicalId, unsigned short sourceId);

    bool featureTests(CMenuCallbacks* menu) override;
    void listMachines(CMenuCallbacks* menu) const;
    void machineTests(CMenuCallbacks* menu);
    void startMachineTests();
    CTestThread& getTestThread() { return mTestThread; }
    void setTestTargets(CTestTargetsIF* targets) { mTestThread.setTargets(targets); }

private:
    // The frame's own targets: the system configuration's peripheral
    // set-up, and the cue of the suite's map.
    class CFrameTargets : public CTestTargetsIF {
    public:
        explicit CFrameTargets(ObjMap* map) : mpMap(map) {}
        void enableAll(CpiEventData& event) override;
        void recallCue(SuiteIDType suite, CpiEventData& event) override;

    private:
        ObjMap* mpMap;
    };

    ObjMap* mpObjMap;
    CFrameTargets mFrameTargets;
    CLogicalMachineSuiteMgr& mMachines;
    CTestThread mTestThread;
};
