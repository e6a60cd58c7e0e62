/*
 * Runs a thread that opens an acceptor on one port, accepts sockets in a loop and passes each to
 * the accept port, closing a socket it turns down. The stopping caller and the thread share the
 * end flag and the acceptor: the flag is set before the acceptor is closed, so the loop finds it
 * set when its accept returns. A second event reports that opening has succeeded, failed or
 * thrown, so a caller waiting for the port is released in each case.
 */
#include "frame/mainframe/api/SysManage/ConnectServer.h"

#include <exception>

#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "frame/mainframe/api/SysManage/ReceiveServer.h"
#include "runtime/PelagorReportFacility.h"

namespace {
const char* const kFile = "frame/mainframe/api/SysManage/ConnectServer";
CDebugEventOut* const spDbOut = CDebugEventOut::create();
constexpr long kAcceptPauseMs = 1000;
}  // namespace

CConnectServer::CConnectServer(const char* name, CAcceptPortIF& acceptPort, unsigned short port,
                               CThread::ThreadPriority priority, unsigned long options,
                               unsigned long stackSize)
    : CThread(name ? name : "", priority, options, stackSize),
      mAcceptPort(acceptPort),
      mPort(port),
      mEnd(false),
      mEndEvent(false, true, nullptr),
      mOpenDone(false, true, nullptr) {}

CConnectServer::~CConnectServer() {
    // Called here, where a virtual call still reaches this class's requestEnd; from the base
    // destructor it would not.
    stop();
    mAcceptor.close();
}

void CConnectServer::requestEnd() {
    mEnd = true;
    // Cuts short the pause between two accepts.
    mEndEvent.setEvent();
    // Wakes the thread out of its accept.
    mAcceptor.close();
}

bool CConnectServer::waitUntilListening(long ms) {
    mOpenDone.lock(ms);
    return isListening();
}

void CConnectServer::run() {
    try {
        mAcceptor.setLocalPortNumber(mPort);  // every local address
        // A stop asked before this point opens no port.
        if (mEnd.load() || mAcceptor.open() != 0) {
            if (!mEnd.load())
                if (spDbOut->isEnabled(kDbgRclRx, kSeverityError))
                    spDbOut->report(kDbgRclRx, kSeverityError, kFile, __LINE__,
                                    "Connect Server failed to open acceptor port.");
            mOpenDone.setEvent();
            return;
        }
        if (mEnd.load())
            mAcceptor.close();  // asked to end while opening
        mOpenDone.setEvent();
        while (!mEnd.load()) {
            plat::SocketHandle s = mAcceptor.acceptConection();
            // A socket accepted while the stop came in is closed, not handed on.
            if (mEnd.load()) {
                if (s != plat::kInvalidSocket && s >= 0)
                    plat::closeSocket(s);
                break;
            }
            // Descriptor 0 is a valid socket here.
            if (s >= 0) {
                sockaddr_in peer{0, 0, 0};
                mAcceptor.getDestinationInetAddr(&peer);
                // A negative answer leaves the socket with this thread, which must close it.
                if (mAcceptPort.addClient(s, &peer) < 0)
                    plat::closeSocket(s);
            }
            mEndEvent.lock(kAcceptPauseMs);
        }
    } catch (const std::exception& e) {
        if (pErrorLogReportFacility)
            pErrorLogReportFacility->report(kReportError, "%s: %s", getName().c_str(), e.what());
        mOpenDone.setEvent();
    }
}
