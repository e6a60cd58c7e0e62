// Accepts TCP connections on one port and hands each socket to an accept
// port, at most one a second.
#pragma once

#include <atomic>

#include "panellink/TCPAcceptor.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CAcceptPortIF;

class CConnectServer : public CThread {
public:
    // Port 0 lets the host choose (getBoundPort tells which).
    CConnectServer(const char* name, CAcceptPortIF& acceptPort, unsigned short port,
                   CThread::ThreadPriority priority, unsigned long options,
                   unsigned long stackSize);
    ~CConnectServer() override;

    void run() override;

    // Waits up to ms for the acceptor to be opened (or to fail); true when it
    // listens.
    bool waitUntilListening(long ms);
    bool isListening() const { return mAcceptor.isOpen(); }
    unsigned short getBoundPort() const { return mAcceptor.getBoundPort(); }
    unsigned short getPort() const { return mPort; }

protected:
    void requestEnd() override;

private:
    CAcceptPortIF& mAcceptPort;
    CTCPAcceptor mAcceptor;
    unsigned short mPort;
    std::atomic<bool> mEnd;
    CSyncEvent mEndEvent;
    CSyncEvent mOpenDone;
};
