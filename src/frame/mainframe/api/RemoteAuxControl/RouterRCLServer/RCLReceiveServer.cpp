/*
 * Keeps a table of client slots, cuts the bytes received from each client into framed messages and
 * runs the action registered for each message's token. Bytes enter in handleReceive, pass through
 * the parser and reach the action by way of dispatch. The flags, the in-use mark and the receive
 * time are shared between threads under mInfoLock, while actions and notifier calls for a client
 * run with that lock released. A slot has to be filled by addClient before handleReceive or
 * handleRefresh acts on it, and deleteClient tells the notifier and the subscription manager
 * before it frees the slot.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLReceiveServer.h"

#include <chrono>
#include <cstring>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLSubscriptions.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"

namespace {
CDebugEventOut* const spDbOut = CDebugEventOut::create();
const char* const kFile = "RemoteAuxControl/RouterRCLServer/RCLReceiveServer";

// The address is held in network order and swapped here before it is formatted. Callers pass 17
// bytes, room for the longest dotted address of 15 characters and its terminator.
void addressText(char* text, const plat::SockAddrIn& a) {
    CReceiveServer::getInetAddr(text, plat::netToHost32(a.sin_addr));
}

// Takes no lock itself: outside the constructor the caller must hold mInfoLock.
void clearInfo(SRclClientInfo& info) {
    info.buffered = 0;
    std::memset(info.buffer, 0, sizeof info.buffer);
    info.inUse = false;
    info.flags = CRCLStatusFlags();
    info.lastReceive = 0;
}
}  // namespace

CRCLReceiveServer::CRCLReceiveServer(const char* name, CThread::ThreadPriority priority,
                                     unsigned long flags, unsigned long stack)
    : CReceiveServer(name, priority, flags, stack, kDbgRclRx),
      mInfoLock(false, nullptr),
      mTitle([] { return std::string(getProtocolTitle()); }),
      mpNotifier(nullptr),
      mpSubMgr(nullptr) {
    for (SRclClientInfo& info : mInfo)
        clearInfo(info);
    // Every token starts on the shared plain action, so the table never holds a null pointer. The
    // address of mPlain also marks a token that has no action of its own yet, which
    // registerSubAction relies on.
    for (CRCLMessageAction*& a : mActions)
        a = &mPlain;
    registerAction(kRclBK, &mBK);
    mBK.registerSubAction('t', &mTitle);
    mBK.registerSubAction('D', &mBKD);
    mBK.registerSubAction('E', &mBKE);
    mBK.registerSubAction('F', &mBKF);
    mBK.registerSubAction('f', &mBKF);
    mBK.registerSubAction('I', &mBKI);
    // These defaults are copied to every new client and are also the answer of getClientFlags for
    // a free slot. The refresh rate of 0 is replaced in addClient.
    mDefaults.setLevel4Echo();
    mDefaults.setRefreshRate(0);
    mDefaults |= 0xFFFF;
}

CRCLReceiveServer::~CRCLReceiveServer() {
    // Stopped here, while the slots, the parser and the actions still exist; by the time the base
    // destructor runs they are gone.
    stop();
}

uint32_t CRCLReceiveServer::nowSeconds() {
    using namespace std::chrono;
    // The steady clock keeps a change of the wall clock from timing clients out. The cut to 32
    // bits does no harm, because the values are used only as unsigned differences.
    return static_cast<uint32_t>(
        duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

int CRCLReceiveServer::registerAction(int token, CRCLMessageAction* action) {
    // Both ends of the range are valid, since the table has kRclTA + 1 entries. The pointer is
    // kept, not owned, so the action must outlive its use by this server, and a later registration
    // replaces an earlier one.
    if (token < kRclBK || token > kRclTA || !action)
        return kRclUnknownCommand;
    mActions[token] = action;
    return kRclSuccess;
}

int CRCLReceiveServer::registerSubAction(int token, char option, CRCLMessageAction* action) {
    // A token still on the plain action is refused: that object is shared, so a sub-action added
    // to it would show up under every other unregistered token too.
    if (token < kRclBK || token > kRclTA || mActions[token] == &mPlain)
        return kRclUnknownCommand;
    return mActions[token]->registerSubAction(option, action);
}

short CRCLReceiveServer::addClient(int socket, sockaddr_in* address) {
    // A null address becomes zeros for the log and the notifier; the base class still gets the
    // pointer as it came.
    const plat::SockAddrIn addr = address ? *address : plat::SockAddrIn{0, 0, 0};
    char text[17];
    addressText(text, addr);
    // No zero linger: a reply written just before the close must still
    // reach the client.
    plat::setKeepAlive(socket, true);
    short id = -1;
    {
        // The serving thread may read the client as soon as it is in the
        // table; it waits on this lock until the client's settings are in.
        CSyncLock guard(mInfoLock);
        id = CReceiveServer::addClient(socket, address);
        if (id < 0) {
            if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
                spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                                "RCL Receive Server unable to add client %s. Client max count "
                                "exceeded.",
                                text);
            return -1;
        }
        SRclClientInfo& info = mInfo[id];
        clearInfo(info);
        info.inUse = true;
        info.flags = mDefaults;
        info.flags.setRefreshRate(kDefaultRefreshSeconds);
        // Without a start time the slot would hold 0, and the first handleRefresh could take the
        // whole clock reading for silence and drop the client at once.
        info.lastReceive = nowSeconds();
        info.flags.setAllDestinationFlags();
    }
    if (spDbOut->isEnabled(kDbgRclRx, kSeverityInfo))
        spDbOut->report(kDbgRclRx, kSeverityInfo, kFile, __LINE__,
                        "RCL Receive Server added client %s on socket %d.", text, socket);
    // Called after the lock is released, so the notifier can use the flag methods, which take the
    // lock themselves.
    if (mpNotifier)
        mpNotifier->addClient(id, socket, addr);
    return id;
}

short CRCLReceiveServer::deleteClient(int id) {
    if (id < 0 || id >= kMaxClients)
        return -1;
    // Both values are fetched first because the slot is given up below, while the notifier and the
    // log still need them.
    const int socket = getClientSocket(id);
    const plat::SockAddrIn addr = getClientSocketAddress(id);
    // Deleting a free slot is no error and notifies nobody, so a repeated call has no effect.
    if (socket == kFreeSocket)
        return 0;
    if (mpNotifier)
        mpNotifier->deleteClient(id, socket, addr);
    // Subscriptions are kept by slot number, so the manager is told before that number can go to
    // another client.
    if (mpSubMgr)
        mpSubMgr->unsubscribeEvent(id, kSubNone, 0);
    short r = 0;
    {
        // Cleared before the slot is free: a client added to it meanwhile
        // keeps its own settings.
        CSyncLock guard(mInfoLock);
        clearInfo(mInfo[id]);
        r = CReceiveServer::deleteClient(id);
    }
    char text[17];
    addressText(text, addr);
    if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
        spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                        "RCL Receive Server deleted client %s on socket %d.", text, socket);
    return r;
}

int CRCLReceiveServer::dispatch(int id, CRCLMessageAction& action, CRCLMessage& msg, int socket,
                                const plat::SockAddrIn& address) {
    CRCLStatusFlags before;
    {
        CSyncLock guard(mInfoLock);
        before = mInfo[id].flags;
    }
    CRCLStatusFlags flags = before;
    const int code = action.doAction(msg, flags, socket, address);
    CSyncLock guard(mInfoLock);
    SRclClientInfo& info = mInfo[id];
    // The client may have been deleted while the action ran; a cleared slot must not get its old
    // flags back.
    if (!info.inUse)
        return code;
    // The word is the action's; of the destination flags only what the
    // action itself changed.
    const uint32_t changeMarks = info.flags.getChangeFlags() & ~before.getChangeFlags();
    // If change bit 0x2 was clear before the action and set by another thread meanwhile,
    // changeMarks is 0x2 and survives. A bit that was set before and cleared by the action is not
    // in changeMarks and stays cleared.
    info.flags.setWord(flags.getWord() | changeMarks);
    for (int d = 0; d < CBitsSet::kMaxBits; ++d)
        if (flags.isDestFlag(d) != before.isDestFlag(d))
            info.flags.setDestFlag(d, flags.isDestFlag(d));
    return code;
}

// Reads once and handles every whole message then in the buffer. The result is the number of bytes
// read, at most 500, or -1 for a socket error; 0 covers an unusable slot, a closed connection and
// a buffer that was given up.
short CRCLReceiveServer::handleReceive(int id, int socket, sockaddr_in address) {
    if (id < 0 || id >= kMaxClients)
        return 0;
    SRclClientInfo& info = mInfo[id];
    {
        // A client being added is read only once its settings are in.
        CSyncLock guard(mInfoLock);
        if (!info.inUse)
            return 0;
    }
    // The buffer belongs to this thread alone; only the flags are shared.
    if (info.buffered >= SRclClientInfo::kBufferBytes) {
        info.buffered = 0;
        return 0;
    }
    const long n = plat::recvStream(socket, info.buffer + info.buffered,
                                    SRclClientInfo::kBufferBytes - info.buffered);
    if (n <= 0) {
        if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
            spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                            "RCL Receive Server client read failed: %s",
                            n == 0 ? "closed" : plat::socketErrorText(plat::socketLastError()));
        return static_cast<short>(n < 0 ? -1 : 0);
    }
    {
        CSyncLock guard(mInfoLock);
        // Any bytes restart the time-out, even when they do not complete a message.
        info.lastReceive = nowSeconds();
    }
    if (spDbOut->isEnabled(kDbgRclRx, kSeverityDebug))
        spDbOut->report(kDbgRclRx, kSeverityDebug, kFile, __LINE__,
                        "RCL Receive Server read from client.");
    const int total = info.buffered + static_cast<int>(n);
    int pos = 0;
    // Bytes ahead of the first SOH cannot start a message and are dropped.
    while (pos < total && info.buffer[pos] != rcl::kSOH)
        ++pos;
    while (pos < total && info.buffer[pos] == rcl::kSOH) {
        CRCLMessage* msg = nullptr;
        int used = 0;
        const int code = mParser.parse(&msg, &used, info.buffer + pos, total - pos);
        if (code == kRclIncomplete) {
            if (spDbOut->isEnabled(kDbgRclRx, kSeverityDebug))
                spDbOut->report(kDbgRclRx, kSeverityDebug, kFile, __LINE__,
                                "RCL Receive Server message fragment, buffer size = %d.",
                                total - pos);
            // The position stays on the SOH of the fragment, so the fragment is kept for the next
            // read.
            break;
        }
        if (code == kRclSuccess && msg) {
            const eRCLCommandToken token = msg->getToken();
            const int r = dispatch(id, *mActions[token], *msg, socket, address);
            if (r != kRclSuccess && spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
                spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                                "RCL Receive Server message action error = %d.", r);
        } else {
            if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
                spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                                "RCL Receive Server message parse error = %d.", code);
            // The parser can fail and still deliver a message, which is then used to answer the
            // error. Without one the error is only logged.
            if (msg) {
                // This is a copy, so nothing the answer changes in it reaches the client's slot.
                CRCLStatusFlags flags = getClientFlags(id);
                mPlain.level4Ack(*msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
            }
        }
        delete msg;
        // At least one byte is passed over, otherwise a parser that reports none used would be
        // given the same SOH for ever.
        pos += used > 0 ? used : 1;
        while (pos < total && info.buffer[pos] != rcl::kSOH)
            ++pos;
    }
    // With 120 bytes in the buffer and a fragment starting at 100, 20 bytes move to the front and
    // the next read continues at offset 20. The two ranges may overlap, hence memmove.
    info.buffered = total - pos;
    if (info.buffered > 0 && pos > 0)
        std::memmove(info.buffer, info.buffer + pos, static_cast<size_t>(info.buffered));
    if (mpNotifier)
        mpNotifier->handleReceive(id, socket, address);
    // A full buffer without one whole message: the client is over-long.
    if (info.buffered >= SRclClientInfo::kBufferBytes) {
        if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
            spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                            "RCL Receive Server message fragment, buffer size = %d.",
                            info.buffered);
        info.buffered = 0;
        return 0;
    }
    return static_cast<short>(n);
}

void CRCLReceiveServer::handleRefresh(int id) {
    if (id < 0 || id >= kMaxClients)
        return;
    // The values are copied out under the lock, because deleteClient takes the same lock and is
    // called below.
    unsigned rate;
    uint32_t last;
    {
        CSyncLock guard(mInfoLock);
        if (!mInfo[id].inUse)
            return;
        rate = mInfo[id].flags.getRefreshRate();
        last = mInfo[id].lastReceive;
    }
    // A rate of 0 switches the time-out off. With rate 90 and the last bytes at second 1000, the
    // client is dropped from second 1090 on; the unsigned difference stays right when the counter
    // wraps.
    if (rate != 0 && nowSeconds() - last >= rate) {
        if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
            spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                            "RCL receive refresh time-out, %d seconds", static_cast<int>(rate));
        deleteClient(id);
        return;
    }
    const int socket = getClientSocket(id);
    if (mpNotifier && socket != kFreeSocket)
        mpNotifier->handleRefresh(id, socket, getClientSocketAddress(id));
}

void CRCLReceiveServer::setChangeFlags(unsigned short flags) {
    CSyncLock guard(mInfoLock);
    for (SRclClientInfo& info : mInfo) {
        if (!info.inUse)
            continue;
        // The destinations are marked only when the status flag goes from clear to set. A client
        // that already had it keeps the marks it has cleared so far.
        const bool had = info.flags.isDestStatusFlag();
        info.flags |= flags;
        if (!had && info.flags.isDestStatusFlag())
            for (int d = 0; d < getNumberDestinations(); ++d)
                info.flags.setDestFlag(d, true);
    }
    // Clients added later start with these bits as well.
    mDefaults |= flags;
}

void CRCLReceiveServer::setDestChangeFlag(unsigned short d) {
    CSyncLock guard(mInfoLock);
    for (SRclClientInfo& info : mInfo)
        if (info.inUse)
            info.flags.setDestFlag(d, true);
}

void CRCLReceiveServer::clearDestChangeFlag(int id, unsigned short d) {
    if (id < 0 || id >= kMaxClients)
        return;
    CSyncLock guard(mInfoLock);
    mInfo[id].flags.setDestFlag(d, false);
}

CRCLStatusFlags CRCLReceiveServer::getClientFlags(int id) const {
    CSyncLock guard(mInfoLock);
    if (id < 0 || id >= kMaxClients || !mInfo[id].inUse)
        return mDefaults;
    return mInfo[id].flags;
}

CRCLStatusFlags CRCLReceiveServer::getDefaults() const {
    CSyncLock guard(mInfoLock);
    return mDefaults;
}

bool CRCLReceiveServer::isLevel4Echo(int id) const {
    if (id < 0 || id >= kMaxClients)
        return false;
    CSyncLock guard(mInfoLock);
    return mInfo[id].inUse && mInfo[id].flags.isLevel4Echo();
}

bool CRCLReceiveServer::isModifyStatus(int id) const {
    if (id < 0 || id >= kMaxClients)
        return false;
    CSyncLock guard(mInfoLock);
    return mInfo[id].inUse && mInfo[id].flags.isModifyStatus();
}

unsigned CRCLReceiveServer::getRefreshRate(int id) const {
    if (id < 0 || id >= kMaxClients)
        return 0;
    CSyncLock guard(mInfoLock);
    return mInfo[id].inUse ? mInfo[id].flags.getRefreshRate() : 0;
}

// The result kMaxClients is one past the last slot, so callers must test for it before using it as
// an index.
int CRCLReceiveServer::clientFromSocket(int socket) const {
    // Descriptor 0 is a socket like any other.
    if (socket < 0)
        return kMaxClients;
    for (int i = 0; i < kMaxClients; ++i)
        if (getClientSocket(i) == socket)
            return i;
    return kMaxClients;
}
