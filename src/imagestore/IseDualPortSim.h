// The image store engine's side of the dual-port protocol, for a frame
// without an engine: takes configuration, suite and channel commands over,
// answers loads with progress, completion or failure. Its heartbeat rises
// every pass it runs, whatever the host does, as a running engine's does.
#pragma once

#include <cstdint>

#include "imagestore/IseHostHINCDefs.h"

class CIseDualPortSim {
public:
    // Received flags: 0 heartbeat, 1 configuration, 2 + suite, channel + 3
    // (channel 1 to 10).
    enum eHostOutRecvFlag : unsigned { kRecvHeartbeat = 0, kRecvConfig = 1, kRecvSuite0 = 2 };
    // Channel status bits the simulation sets.
    static constexpr uint32_t kChBitRecord = 1u << 0;
    static constexpr uint32_t kChBitStill = 1u << 3;
    static constexpr uint32_t kChBitStop = 1u << 4;
    static constexpr uint32_t kChBitEject = 1u << 13;

    CIseDualPortSim();
    virtual ~CIseDualPortSim() = default;

    void setHostOutDpRamPtr(uint8_t** location) { mpHostOutLocation = location; }
    void setHostInDpRamPtr(uint8_t** location) { mpHostInLocation = location; }
    uint8_t* getHostOutDpRamPtr() const;
    uint8_t** getHostInDpRamPtr() const { return mpHostInLocation; }

    void copyHostOutHwRegToLocal();
    int processWorkbuffer();
    // The engine's heartbeat one up, and the host's last heartbeat returned.
    void sendHeartbeat();
    uint32_t getIseHeartbeat() const { return mIseHeartbeat; }
    void copyLocalToHostInHwReg();

    void setDefaults();
    bool isHostUp() const { return mHostUp; }
    bool isHostReady() const { return mHostReady; }
    void setRecvFlag(unsigned flag);
    void clearRecvFlag(unsigned flag) { mRecvFlags &= ~(1u << flag); }
    bool isRecvFlagReset() const { return mRecvFlags == 0; }
    void setDefaultRecvFlags();
    uint32_t getRecvFlags() const { return mRecvFlags; }

    void sendSuiteProgress(unsigned suite, float percent);
    void sendSuiteImageModified(unsigned suite, long image);
    void sendSuiteError(unsigned suite, IseHostDpRam::CommandErrorCode::ErrorCode reason);

    // The engine's host-in image, for the console's dumps and tests.
    const uint8_t* localHostIn() const { return mHostIn; }

private:
    void clearStatusMsg(uint8_t* msg);
    void writeHeartbeats();
    uint8_t* suiteMsg(unsigned suite) {
        return mHostIn + IseHostDpRam::in::kSuiteMsg + 136 * suite;
    }
    bool processSuite(unsigned suite);
    bool processSuiteLoad(unsigned suite);
    void processChannel(unsigned n);
    void takeChannelCommand(unsigned n, const uint8_t* slot, uint8_t* block);
    void processChannelRecord(unsigned n, uint8_t* block);

    alignas(4) uint8_t mHostOut[IseHostDpRam::kHostOutSize];
    alignas(4) uint8_t mHostIn[IseHostDpRam::kHostInSize];
    uint8_t** mpHostOutLocation = nullptr;
    uint8_t** mpHostInLocation = nullptr;
    bool mHostUp = false;
    bool mHostReady = false;
    uint32_t mRecvFlags = 0;
    uint32_t mLastHostHeartbeat = 0;
    // Kept through a resynchronisation: the engine runs on.
    uint32_t mIseHeartbeat = 0;
    uint16_t mLastPartition[2] = {0, 0};
    uint32_t mLoadTimer[2] = {0, 0};
    uint16_t mLoadImage[2] = {0, 0};
    // Passes (fields) left of each channel's recording.
    uint32_t mRecordPasses[IseHostDpRam::kNumChannels] = {};
};
