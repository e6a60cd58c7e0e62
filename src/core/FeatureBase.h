// The base classes of every feature:
//  CFeatureBase  application object plus mailbox: the feature's device
//                identifier, suite and surface, the three class-wide agents,
//                the common answers to frame messages, the ping self-test and
//                the debug-menu helpers every feature offers
//  CFeature      a CFeatureBase that also saves and loads its settings as XML
#pragma once

#include <string>

#include "api/cpi/AppObj.h"
#include "core/IOCMailBox.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"

class CAgent;
class CMenuCallbacks;

class CFeatureBase : public CAppObj, public CIOCMailBox {
public:
    // A system feature (suite 3), surface 0.
    explicit CFeatureBase(CDeviceID did);
    CFeatureBase(CDeviceID did, SuiteIDType suite, CtrlSurfaceIndex surface);
    ~CFeatureBase() override;

    CDeviceID getDevice() const { return mDevice; }
    SuiteIDType getFeatureSuiteID() const { return mSuite; }
    void setFeatureSuiteID(SuiteIDType suite) { mSuite = suite; }
    CtrlSurfaceIndex getFeatureSurfaceIndex() const { return mSurface; }

    // The agents of suite 0, suite 1 and the system, set once at start-up.
    static void setUpAgents(CAgent* suite1Agent, CAgent* suite2Agent, CAgent* sysAgent);
    // Suite 0 and 1 give their suite agents; any other value the system agent.
    static CAgent* getSysAgentPtr(SuiteIDType suite);
    static const CAgent* getConstAgentPtr(SuiteIDType suite);
    // The agent of the feature's own suite.
    CAgent* getSysAgentPtr() const { return getSysAgentPtr(mSuite); }
    CAgent& getSysAgent() const { return *getSysAgentPtr(mSuite); }

    // Runs the feature's own processMsg, but always answers 5: mail is
    // meant to come through an object map.
    eIOCReturnType deliver(CFrameMsg& msg) override;
    virtual bool featureTests(CMenuCallbacks* menu);
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    virtual eIOCReturnType registerSelf(CFrameMsg& msg);

    // The answers every feature gives to the operations it does not handle
    // itself. An operation that is not handled is also marked as failed in
    // the message, so that a sender can tell it from a real answer.
    eIOCReturnType processCommonMsgs(CFrameMsg& msg);

    // Sends a ping to the feature itself through its own agent; the
    // delivery's result.
    int pingSelf();
    bool checkPing(const CFrameMsg& msg) const;

    // Debug-menu helpers.
    bool featureInfo(CMenuCallbacks* menu);
    int getTestSelection(CMenuCallbacks* menu) { return askTestSelection(menu, "Select"); }
    // The number answered to prompt; 120 ("x") when it is x or the console
    // has gone (console::choice).
    static int askTestSelection(CMenuCallbacks* menu, const char* prompt);
    int getTestArgument(CMenuCallbacks* menu, std::string& prompt);
    ePhysicalMEId getPhysMESelection(CMenuCallbacks* menu);
    KeyerIDType getKeyerSelection(CMenuCallbacks* menu);
    int debugSetPid(PIDType pid, unsigned short v, const CDeviceID& did, SuiteIDType suite,
                    eCpl2SetType setType);
    int debugSetPid(PIDType pid, short v, const CDeviceID& did, SuiteIDType suite,
                    eCpl2SetType setType);
    int debugSetPid(PIDType pid, bool v, const CDeviceID& did, SuiteIDType suite,
                    eCpl2SetType setType);
    int debugSetPid(PIDType pid, float v, const CDeviceID& did, SuiteIDType suite,
                    eCpl2SetType setType);
    float debugGetFloatPid(PIDType pid, const CDeviceID& did, SuiteIDType suite);
    short debugGetIntPid(PIDType pid, const CDeviceID& did, SuiteIDType suite);
    bool debugGetBoolPid(PIDType pid, const CDeviceID& did, SuiteIDType suite);

    static CAgent* mpSuite1Agent;
    static CAgent* mpSuite2Agent;
    static CAgent* mpSysAgent;

private:
    CDeviceID mDevice;
    SuiteIDType mSuite;
    CtrlSurfaceIndex mSurface;
};

class CFeature : public CFeatureBase, public CFileOpsSaveLoadXmlIF {
public:
    // An empty tag becomes the device identifier in lower-case hexadecimal.
    CFeature(CDeviceID did, const std::string& section, const std::string& tag);
    CFeature(CDeviceID did, SuiteIDType suite, const std::string& section, const std::string& tag,
             CtrlSurfaceIndex surface);
    ~CFeature() override;

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
};
