// What the system configuration tests share: the list record types its
// lists hold, an agent that records the frame messages features send, and
// panel sets through the object map as a panel's request reaches them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"

namespace config_test {

inline CDeviceID configDID() {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0));
}

inline CDeviceID sourceDID(unsigned short n) {
    return CDeviceID(CSourceID(n));
}

// Once per process: each test runs in its own.
inline void registerListRecords() {
    static const bool done = [] {
        // Another suite of the same process may have registered one first.
        registerListItemPrototype<CListItemEngSource>();
        registerListItemPrototype<CListItemUInt32Pair>();
        registerListItemPrototype<CListItemRtrSrcAndExtDev>();
        return true;
    }();
    (void)done;
}

// Takes every frame message; the answer is kIOCSuccess.
class RecordingAgent : public CAgent {
public:
    RecordingAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        mSuites.push_back(static_cast<int>(suite));
        mMessages.push_back(msg);
        return kIOCSuccess;
    }
    using CAgent::getSuiteID;
    SuiteIDType getSuiteID(short) const override { return kSuite2; }
    // The pool messages (machine, source) in the order sent to suite 0.
    std::vector<std::pair<unsigned, unsigned>> poolMessages() const {
        std::vector<std::pair<unsigned, unsigned>> out;
        for (size_t i = 0; i < mMessages.size(); ++i) {
            const CFrameMsg& m = mMessages[i];
            if (mSuites[i] != 0 || m.getOperationType() != kIOCOpTypeOpActionCustom ||
                m.getOpAction() != 0)
                continue;
            unsigned short machine = 0;
            unsigned short source = 0;
            m.getParamVal1(machine);
            m.getParamVal2(source);
            out.emplace_back(machine, source);
        }
        return out;
    }
    mutable std::vector<CFrameMsg> mMessages;
    mutable std::vector<int> mSuites;
};

// A system configuration with its object map and agents.
class ConfigFixture : public testing::Test {
protected:
    void SetUp() override {
        registerListRecords();
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        mConfig = std::make_unique<CSystemConfig>(configDID(), &mMap, mFlags);
        mAgent.mMessages.clear();
        mAgent.mSuites.clear();
    }
    void TearDown() override {
        mConfig.reset();
        CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
    }

    // A panel's absolute (or relative) set, handed to whatever the map
    // registered for the parameter; its answer.
    template <class T>
    short set(unsigned short pid, const CDeviceID& did, T value, bool relative = false) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(),
                       relative ? kCpl2Relative : kCpl2Absolute, true);
        msg.setVal(value);
        CAppObj* target = mMap.getControllingObject(pid, did.getID(), 0);
        EXPECT_NE(target, nullptr) << "PID " << pid;
        if (target == nullptr)
            return -1;
        return relative ? target->setRel(msg) : target->setAbs(msg);
    }
    short setText(unsigned short pid, const CDeviceID& did, const std::string& text) {
        return set(pid, did, text);
    }
    CSources& source(unsigned short n) { return mConfig->getSystemSource(n); }

    RecordingAgent mAgent;
    ObjMap mMap;
    CFileOpsFlags mFlags;
    std::unique_ptr<CSystemConfig> mConfig;
};

inline bool stream(CSystemConfig& config, eIOCOpType op, XMLNode& root, unsigned short flags = 0) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setParamVal1(flags);
    msg.setXmlNode(&root);
    EXPECT_EQ(config.processMsg(msg), kIOCSuccess);
    return msg.isOperationSuccess();
}

// A saved document's text, and such a text loaded.
inline std::string saveText(CSystemConfig& config, eFileTypes type = kFileTypeSystemConfig,
                            eIOCOpType op = kIOCOpTypeNVSave) {
    CXmlDoc doc;
    FileHeaderInfoXML header(type, doc, true);
    EXPECT_TRUE(stream(config, op, header.getRootNode()));
    return doc.toString();
}

inline bool loadText(CSystemConfig& config, const std::string& text,
                     eIOCOpType op = kIOCOpTypeNVLoad, unsigned short flags = 0) {
    CXmlDoc doc;
    std::ostringstream messages;
    EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
    XMLNode root(doc);
    EXPECT_TRUE(doc.getRootNode(root));
    return stream(config, op, root, flags);
}

}  // namespace config_test
