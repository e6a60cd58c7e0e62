// The network configuration responder thread.
#pragma once

#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CLanverra : public CThread {
public:
    CLanverra();
    ~CLanverra() override;
    void run() override;

protected:
    void requestEnd() override { mQuit.setEvent(); }

private:
    CSyncEvent mQuit;
};
