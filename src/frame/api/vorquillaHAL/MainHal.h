// The hardware abstraction layer singleton.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/api/vorquillaBoards/VideoReference.h"

class cHal {
public:
    virtual ~cHal() {}
    // Non-zero on success.
    virtual int halInit() { return 1; }
    void setFrameRate(eVideoFrameRate rate) { mFrameRate = rate; }
    void setRefType(eRefType type) { mRefType = type; }
    eVideoFrameRate getFrameRate() const { return mFrameRate; }
    eRefType getRefType() const { return mRefType; }
    // The parity of the field being processed. The simulated field
    // interrupt has no parity of its own, so it stays as last set.
    bool isOddField() const { return mOddField.load(); }
    void setOddField(bool odd) { mOddField.store(odd); }
    // The GPI input lines, one bit per input; the simulated frame's lines
    // are whatever was last set.
    uint64_t GetCurrGPIInput() const { return mGPIInput.load(); }
    void setCurrGPIInput(uint64_t lines) { mGPIInput.store(lines); }

protected:
    std::atomic<bool> mOddField{false};
    std::atomic<uint64_t> mGPIInput{0};
    eVideoFrameRate mFrameRate = kFrameRate60;
    eRefType mRefType = kRefType1080;
};

class CInterruptCtrl {
public:
    virtual ~CInterruptCtrl() {}
};

class cFpgaStatus {
public:
    virtual ~cFpgaStatus() {}
};

class CMainHal : public cHal, public CInterruptCtrl, public cFpgaStatus {
public:
    // Creates the singleton once, for a reference type.
    static void createInstance(eRefType refType);
    static cHal* getInstance();
    // Forgets the singleton after its owner deleted it.
    static void releaseInstance();

private:
    explicit CMainHal(eRefType refType);
    static CMainHal* mpInstance;
};

extern cHal* pTheHal;
