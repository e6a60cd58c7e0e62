// How a copy/swap reaches the objects it copies: internal frame messages,
// delivered synchronously through the agent, that ask an object to write its
// settings under a node (capture), to read them back (load), or an M/E
// whether another M/E re-enters it.
#pragma once

#include "ids/DeviceID.h"

class CAgent;
class CCopySwapHostIF;
class CCopySwapSaveLoadIF;
class CFrameMsg;
class CopySwapInfo;
class XMLNode;

class CCopySwapIOCServices {
public:
    // The M/E's answer to the reentry question.
    static constexpr short kActionReentryQuestion = 2;

    // Without a host no suite enforces reentry rules.
    explicit CCopySwapIOCServices(CAgent& agent, const CCopySwapHostIF* host = nullptr)
        : mAgent(agent), mpHost(host) {}
    CAgent& getSysAgent() const { return mAgent; }

    // True when asked re-enters other under the rules of the control
    // point's suite profile; an M/E that does not answer counts as a
    // conflict. With the rules off no question is sent.
    bool hasReentryConflict(eLogicalMEId asked, eLogicalMEId other, short cpid,
                            SuiteIDType suite) const;

private:
    CAgent& mAgent;
    const CCopySwapHostIF* mpHost;
};

class CCopySwapServices : public CCopySwapIOCServices {
public:
    using CCopySwapIOCServices::CCopySwapIOCServices;
    virtual ~CCopySwapServices() = default;

    // The server's interface when it answered with success, else null.
    CCopySwapSaveLoadIF* doCopySwapSave(CDeviceID& target, XMLNode& root, short cpid,
                                        CopySwapInfo& request, SuiteIDType suite);
    CCopySwapSaveLoadIF* doCopySwapLoad(CDeviceID& target, XMLNode& root, short cpid,
                                        CopySwapInfo& request, SuiteIDType suite);
    // The request's own action with the sender set; the answer is not read.
    int doCopySwapSpecialAction(CDeviceID& target, XMLNode& root, short cpid, CopySwapInfo& request,
                                CDeviceID& sender, SuiteIDType suite);

private:
    CCopySwapSaveLoadIF* send(CDeviceID& target, XMLNode& root, short cpid, CopySwapInfo& request,
                              SuiteIDType suite);
};
