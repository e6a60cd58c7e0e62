// What the external-device tests share: an agent that hands every frame
// message to the mailbox its object map holds for the target (answering
// kIOCSuccess for a target nobody holds, as the port owners and machine
// management would) and records it, a panel set through the map, and the
// frame's serial port manager in the service registry.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/MailBoxIF.h"
#include "api/cpi/ObjMap.h"
#include "config/FrameSerialPortMgr.h"
#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "runtime/Fieldinterrupt.h"

namespace device_test {

inline CDeviceID external(int kind, unsigned short instance) {
    return CDeviceID(static_cast<eExternalDeviceType>(kind), CInstanceID(instance));
}
inline CDeviceID machineDID(unsigned short n) {
    return external(8, n);
}

// One frame message as it was sent.
struct Sent {
    unsigned long target;
    short action;  // -1 when the operation is not a custom one
    int suite;
    bool operator==(const Sent& o) const {
        return target == o.target && action == o.action && suite == o.suite;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "{" << std::hex << s.target << std::dec << ", action " << s.action << ", suite "
              << s.suite << "}";
}

class MapAgent : public CAgent {
public:
    explicit MapAgent(ObjMap& map) : CAgent(nullptr), mMap(map) {}
    using CAgent::deliver;
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mSent.push_back(
                {msg.getTargetDID().getID(),
                 msg.getOperationType() == kIOCOpTypeOpActionCustom ? msg.getOpAction() : short(-1),
                 static_cast<int>(suite)});
        }
        if (mRefused.count(msg.getTargetDID().getID()))
            return kIOCTargetNotResolved;
        if (mAnswer) {
            const int answer = mAnswer(msg);
            if (answer >= 0)
                return answer;
        }
        if (CMailBoxIF* box = mMap.getMailBoxAppObject(msg.getTargetDID().getID()))
            return box->processMsg(msg);
        return kIOCSuccess;
    }
    using CAgent::getSuiteID;
    SuiteIDType getSuiteID(short cpid) const override { return cpid >= 4 ? kSuite2 : kSuite1; }
    std::vector<Sent> sent() const {
        std::lock_guard<std::mutex> lock(mLock);
        return mSent;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mLock);
        mSent.clear();
    }
    // Sent messages of custom actions to one target, in order.
    std::vector<short> actionsTo(const CDeviceID& target) const {
        std::vector<short> out;
        for (const Sent& s : sent())
            if (s.target == target.getID())
                out.push_back(s.action);
        return out;
    }

    std::set<unsigned long> mRefused;
    // A first answer for a message; -1 lets the map's mailbox take it.
    std::function<int(CFrameMsg&)> mAnswer;

private:
    ObjMap& mMap;
    mutable std::mutex mLock;
    mutable std::vector<Sent> mSent;
};

// A document with an empty root, to save sections into.
class EmptyDocument {
public:
    EmptyDocument() : mRoot(mDoc) {
        std::ostringstream messages;
        EXPECT_TRUE(mDoc.createDocument("Root", messages)) << messages.str();
        EXPECT_TRUE(mDoc.getRootNode(mRoot));
    }
    XMLNode& root() { return mRoot; }
    std::string text() const { return mDoc.toString(); }

private:
    CXmlDoc mDoc;
    XMLNode mRoot;
};

// The field count the rate limits read.
struct FieldCount : CFieldInterrupt {
    static void set(uint32_t fields) { mFieldCount = fields; }
};

class DeviceFixture : public testing::Test {
public:
    void SetUp() override {
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        mPortsOwned = std::make_unique<CFrameSerialPortMgr>(CDeviceID(), &mMap);
        mPorts = mPortsOwned.get();
        CServiceRegistry::instance().provide(mPorts);
        FieldCount::set(1000);
    }
    void TearDown() override {
        CServiceRegistry::instance().withdraw(mPorts);
        mPortsOwned.reset();
        CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
    }
    // A panel's set handed to what the map registered for the parameter.
    template <class T>
    short set(unsigned short pid, const CDeviceID& did, T value, short controlPoint = 2) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
        msg.setVal(value);
        msg.setControlPointID(controlPoint);
        CAppObj* target = mMap.getControllingObject(pid, did.getID(), 0);
        EXPECT_NE(target, nullptr) << "PID " << pid;
        return target ? target->setAbs(msg) : short(-1);
    }
    short setText(unsigned short pid, const CDeviceID& did, const std::string& text) {
        return set(pid, did, text);
    }

    ObjMap mMap;
    MapAgent mAgent{mMap};
    std::unique_ptr<CFrameSerialPortMgr> mPortsOwned;
    CFrameSerialPortMgr* mPorts = nullptr;
};

}  // namespace device_test
