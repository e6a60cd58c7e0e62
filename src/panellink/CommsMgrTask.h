// The comms manager: turns an accepted connect request into a working panel
// connection. It gives the connection a port pair, a control point ID and
// the panel's suite from the resource manager, starts a CPL connection task
// on that suite's scheduler and answers the panel with the assigned port.
//  CConnectMgr     the interface of a connection manager
//  CPortPairPool   the even port pairs handed to connections
//  CCommsMgrTask   the manager (a singleton)
#pragma once

#include <map>
#include <mutex>
#include <set>

#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/PanelHostIF.h"

class CRDPConn;
class CRDPRequestConn;
class CpiConnectData;

// The frame's panel ports and the first port handed to a connection.
extern unsigned short gFrameCPLanPort;   // 5000
extern unsigned short gFrameFACLanPort;  // 5002
extern unsigned short gBasePortNum;      // 5004

class CConnectMgr {
public:
    virtual ~CConnectMgr() {}
    virtual void disconnect(CRDPConn* connection) = 0;
};

// Even ports N whose pair N, N+1 is handed to one connection at a time. The
// lowest free pair from the base up is given; a pair is free again once its
// connection has closed. A pair touching one of the frame's own fixed ports
// is never given. Base 0: the host picks a free pair each time.
class CPortPairPool {
public:
    explicit CPortPairPool(unsigned short base);

    void setBase(unsigned short base);
    unsigned short getBase() const;
    // The even port of the pair, or 0 when none is free.
    unsigned short acquire();
    void release(unsigned short port);
    bool isInUse(unsigned short port) const;
    size_t getInUseCount() const;

    static bool isFixedPort(unsigned short port);
    // An even port whose pair the host has free just now, or 0.
    static unsigned short findFreePair();

private:
    mutable std::mutex mLock;
    unsigned short mBase;
    std::set<unsigned short> mInUse;
};

class CCommsMgrTask : public CConnectMgr {
public:
    static constexpr int kMaxSuites = kNumSuites - 1;
    static constexpr unsigned long kMaxReplySize = 1024;

    static bool createInstance(CCommsHostIF* host);
    static CCommsMgrTask* getInstance() { return mThis; }
    // The host is going: the instance forgets it and its suites' comms, and
    // the next createInstance binds the instance to a new one.
    static void releaseResourceMgr(CCommsHostIF* host);

    void disconnect(CRDPConn* connection) override;
    void setSuiteComm(SuiteIDType suite, CCommsSuiteIF* comm);
    // Starts the connection monitors on the two panel ports.
    bool startConnectionMonitors();
    // One connect request, on the connection monitor's thread.
    bool makeConnection(CpiConnectData* request, CRDPRequestConn* requestConnection);

    // The panel ports the monitors listen on (0: a free pair the host
    // picks) and the first port handed to connections; set before the
    // monitors start.
    void setMonitorPorts(unsigned short cpPort, unsigned short facPort);
    void setBasePort(unsigned short port) { mPortPairs.setBase(port); }
    CPortPairPool& getPortPairs() { return mPortPairs; }

private:
    // Frees a connection's port pair when its control point is given up,
    // then tells the host.
    class CConnectionRemoval : public CPLConnRemovalIF {
    public:
        explicit CConnectionRemoval(CCommsMgrTask& mgr) : mMgr(mgr) {}
        bool removeConnection(short cpid) override;
        void assign(short cpid, unsigned short port);

    private:
        CCommsMgrTask& mMgr;
        std::mutex mLock;
        std::map<short, unsigned short> mPorts;
    };

    explicit CCommsMgrTask(CCommsHostIF* host);

    CCommsHostIF* mpHost;  // not owned
    CPortPairPool mPortPairs;
    CCommsSuiteIF* mpSuiteComm[kMaxSuites + 1];
    unsigned short mMonitorPorts[2];
    CConnectionRemoval mRemoval;

    static CCommsMgrTask* mThis;
};
