// The hardware abstraction layer singleton.
#pragma once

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

protected:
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
