// A running resource manager for the frame-core tests: agents, chains and
// the system container, built as start-up builds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OwnNetwork.h"
#include "core/FeatureBase.h"
#include "system/SysResourceMgr.h"
#include "panellink/ListItemsA.h"
#include "runtime/SynchronizationObject.h"

inline SuiteIDType suiteOf(int s) {
    return static_cast<SuiteIDType>(s);
}
inline CtrlSurfaceIndex surfaceOf(int s) {
    return static_cast<CtrlSurfaceIndex>(s);
}

// The list records of the acquisition lists, for tests that change
// acquisitions.
inline void registerAcquisitionListRecords() {
    auto once = [](CListItem* item) {
        if (CListItemFactory::getInstance()->registerListItem(*item) == 1)
            delete item;
    };
    once(new CListItemSuiteAssign());
    once(new CListItemUInt32Pair());
    once(new CListItemSuiteAcquiredMEs());
}

class CoreFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // The frame binds its fixed ports (the router server's 12345 among
        // them): a network of its own keeps tests side by side apart.
        testnet::ownNetwork();
        testing::internal::CaptureStdout();
        CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
        mMgr = std::make_unique<CSysResourceMgr>(nullptr, mIOCReady, false);
        mStartOutput = testing::internal::GetCapturedStdout();
    }
    void TearDown() override { mMgr.reset(); }

    CSignalingEvent mIOCReady;
    std::unique_ptr<CSysResourceMgr> mMgr;
    std::string mStartOutput;
};

// A feature that records the mail it gets and answers operation 9 with
// action 1 (the machine-control bus query) when told to.
class MailFeature : public CFeatureBase {
public:
    MailFeature(CDeviceID did, SuiteIDType suite)
        : CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)) {
        mClassName = "MailFeature";
    }
    eIOCReturnType processMsg(CFrameMsg& msg) override {
        ++mCount;
        mLastOp = msg.getOperationType();
        short suite = -1;
        msg.getParamVal1(suite);
        mLastValue1 = suite;
        if (mAnswerBusQuery && msg.getOperationType() == kIOCOpTypeOpActionCustom &&
            msg.getOpAction() == 1) {
            msg.setParamVal1(static_cast<unsigned long>(42));
            return kIOCSuccess;
        }
        return processCommonMsgs(msg);
    }
    int mCount = 0;
    eIOCOpType mLastOp = kIOCOpTypeUndefined;
    short mLastValue1 = -1;
    bool mAnswerBusQuery = false;
};
