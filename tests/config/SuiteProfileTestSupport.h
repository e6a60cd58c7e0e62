// What the suite profile tests share: a profile of suite 1 in its own object
// map, an agent that hands frame messages to the map's mailboxes (and
// records them), and panel sets as a panel's request reaches the map.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "config/EMemSublevelToLevelMap.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"

namespace profile_test {

inline CDeviceID profileDID() {
    return CDeviceID(static_cast<eSuitePref>(0));
}

inline CDeviceID wrapped(const CDeviceID& did) {
    return CDeviceID(CSuiteProfileDeviceID(did));
}

inline CDeviceID auxDID(int n) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(n), static_cast<eEMemLevel>(1));
}

// Delivers to the mailboxes of one object map, whatever the suite, and
// records each message with the suite it was meant for.
class MapAgent : public CAgent {
public:
    explicit MapAgent(ObjMap* map) : CAgent(nullptr), mpMap(map) {}
    using CAgent::deliver;
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        mSuites.push_back(static_cast<int>(suite));
        mMessages.push_back(msg);
        return mpMap ? mpMap->deliverMail(msg.getTargetDID().getID(), msg) : 0;
    }
    using CAgent::getSuiteID;
    SuiteIDType getSuiteID() const override { return kSuite1; }
    ObjMap* mpMap;
    mutable std::vector<CFrameMsg> mMessages;
    mutable std::vector<int> mSuites;
};

// Once per process; a record another test registered first is kept.
inline void registerListRecords() {
    static const bool done = [] {
        registerListItemPrototype<CListItemKeyChain>();
        registerListItemPrototype<CListItemBkdChain>();
        registerListItemPrototype<CListItemMuViewerInput>();
        registerListItemPrototype<CListItemUInt32Pair>();
        return true;
    }();
    (void)done;
}

class ProfileFixture : public testing::Test {
protected:
    void SetUp() override {
        registerListRecords();
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        mProfile = std::make_unique<CSuiteProfile>(nullptr, &mMap, profileDID(), kSuite1);
        // As after the start-up load.
        mProfile->setNVDirty(false);
        mAgent.mMessages.clear();
        mAgent.mSuites.clear();
    }
    void TearDown() override {
        mProfile.reset();
        CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
    }

    // A panel's set of the kind given, through the object map; the set
    // result, or -1 when the map has nothing for it.
    template <class T>
    short set(unsigned short pid, const CDeviceID& did, T value,
              eCpl2SetType type = kCpl2Absolute) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), type, true);
        msg.setVal(value);
        if (mMap.setParamValue(msg) != 0)
            return -1;
        return msg.getSetResult();
    }
    bool poll() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        EXPECT_EQ(mProfile->processMsg(msg), kIOCSuccess);
        bool dirty = false;
        msg.getParamVal1(dirty);
        return dirty;
    }
    // The master E-MEM's recompute requests: each one's "association only" flag.
    std::vector<bool> recomputes() const {
        std::vector<bool> out;
        for (const CFrameMsg& m : mAgent.mMessages) {
            if (m.getOperationType() != kIOCOpTypeOpActionCustom || m.getOpAction() != 0 ||
                m.getTargetDID().getID() != CDeviceID(static_cast<eEMemLevel>(1)).getID())
                continue;
            bool flag = false;
            m.getParamVal2(flag);
            out.push_back(flag);
        }
        return out;
    }

    ObjMap mMap;
    MapAgent mAgent{&mMap};
    std::unique_ptr<CSuiteProfile> mProfile;
};

inline bool stream(CSuiteProfile& profile, eIOCOpType op, XMLNode* root, unsigned short flags = 0) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setTargetDID(profileDID());
    msg.setParamVal1(flags);
    msg.setXmlNode(root);
    EXPECT_EQ(profile.processMsg(msg), kIOCSuccess);
    return msg.isOperationSuccess();
}

inline std::string saveText(CSuiteProfile& profile, eIOCOpType op = kIOCOpTypeNVSave) {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
    EXPECT_TRUE(stream(profile, op, &header.getRootNode()));
    return doc.toString();
}

inline bool loadText(CSuiteProfile& profile, const std::string& text,
                     eIOCOpType op = kIOCOpTypeNVLoad, unsigned short flags = 0) {
    CXmlDoc doc;
    std::ostringstream messages;
    EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
    XMLNode root(doc);
    EXPECT_TRUE(doc.getRootNode(root));
    return stream(profile, op, &root, flags);
}

}  // namespace profile_test
