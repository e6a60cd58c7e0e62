#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLActions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "frame/mainframe/api/SysManage/ReceiveServer.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

CDebugEventOut* const spDbOut = CDebugEventOut::create();
const char* const kFile = "RemoteAuxControl/RouterRCLServer/RCLActions";
// How long a reply may wait for room in a client's socket.
constexpr int32_t kSendWaitMs = 250;

void clientText(char* text, const plat::SockAddrIn& address) {
    CReceiveServer::getInetAddr(text, plat::netToHost32(address.sin_addr));
}

}  // namespace

// ---- base

int CRCLMessageAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                const plat::SockAddrIn& address) {
    return level4Ack(msg, rclReturnCodeToLevel4Error(kRclNotImplemented), flags, socket, address);
}

int CRCLMessageAction::registerSubAction(char, CRCLMessageAction*) {
    return kRclSubActionRefused;
}

int CRCLMessageAction::level4Ack(CRCLMessage& msg, unsigned char code, const CRCLStatusFlags& flags,
                                 int socket, const plat::SockAddrIn& address) {
    if (code == 0 && !flags.isLevel4Echo())
        return kRclSuccess;
    char buffer[rcl::kReplyBytes];
    const int n = msg.streamErrorResponse(buffer, sizeof buffer, code);
    if (n <= 0)
        return kRclNoReply;
    return sendResponse(socket, address, buffer, n);
}

int CRCLMessageAction::sendResponse(int socket, const plat::SockAddrIn&, const char* bytes,
                                    int length) {
    // Replies (receive thread) and notifications (tally thread) never
    // interleave within a client's stream.
    static CSyncMutex* const sSendLock = new CSyncMutex(false, nullptr);
    CSyncLock guard(*sSendLock);
    int sent = 0;
    bool failed = socket < 0;
    while (!failed && sent < length) {
        const long n = plat::sendStreamNoWait(socket, bytes + sent, length - sent);
        if (n < 0)
            failed = true;
        else if (n > 0)
            sent += static_cast<int>(n);
        else if (plat::waitWritable(socket, kSendWaitMs) <= 0)
            failed = true;
    }
    char diag[256];
    if (spDbOut->isEnabled(kDbgRclRx, failed ? kSeverityError : kSeverityInfo))
        CRCLMessage::messageToDiagString(diag, sizeof diag, bytes, length);
    if (failed) {
        // Part of a message may be out: the stream is lost for this client.
        if (socket >= 0)
            plat::shutdownSocket(socket);
        if (spDbOut->isEnabled(kDbgRclRx, kSeverityError))
            spDbOut->report(kDbgRclRx, kSeverityError, kFile, __LINE__,
                            "RCL failure to send response [%s]", diag);
        return kRclSendFailed;
    }
    if (spDbOut->isEnabled(kDbgRclRx, kSeverityInfo))
        spDbOut->report(kDbgRclRx, kSeverityInfo, kFile, __LINE__,
                        "RCL sent %d character response [%s]", length, diag);
    return kRclSuccess;
}

// ---- option tables

CRCLOptionAction::CRCLOptionAction(int slots) : mCount(slots), mSlots{} {
    for (int i = 0; i < 12; ++i)
        mSlots[i] = &mPlain;
}

int CRCLOptionAction::registerSubAction(char option, CRCLMessageAction* action) {
    const int i = tokenFromOption(option);
    if (!action || i < 0 || i >= mCount)
        return kRclSubActionRefused;
    mSlots[i] = action;
    return kRclSuccess;
}

int CRCLBKCmdAction::tokenFromOption(char option) const {
    static const char kOptions[] = " DdEFfINRTt2";
    const char* at = option ? std::strchr(kOptions, option) : nullptr;
    return at ? static_cast<int>(at - kOptions) : 12;
}

int CRCLBKCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                              const plat::SockAddrIn& address) {
    CRCLBKCmd& bk = static_cast<CRCLBKCmd&>(msg);
    const int s = tokenFromOption(bk.getOption());
    if (s == 0)
        return level4Ack(msg, 0, flags, socket, address);
    if (s == 11) {
        const char ack = 0x06;
        return sendResponse(socket, address, &ack, 1);
    }
    if (s >= 1 && s <= 10)
        return slot(s)->doAction(msg, flags, socket, address);
    return CRCLMessageAction::doAction(msg, flags, socket, address);
}

namespace {
// A KB reply of the command's option, sent; a failed send acknowledged.
int replyKB(CRCLMessageAction& action, CRCLMessage& msg, const char* text,
            const CRCLStatusFlags& flags, int socket, const plat::SockAddrIn& address) {
    char buffer[rcl::kReplyBytes];
    const int n = msg.streamResponse(buffer, sizeof buffer, text, '0');
    const int code = n > 0 ? CRCLMessageAction::sendResponse(socket, address, buffer, n)
                           : static_cast<int>(kRclNoReply);
    if (code != kRclSuccess)
        action.level4Ack(msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
    return code;
}
}  // namespace

int CRCLBKCmdSubAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                 const plat::SockAddrIn& address) {
    if (!mText)
        return CRCLMessageAction::doAction(msg, flags, socket, address);
    const char option = static_cast<CRCLBKCmd&>(msg).getOption();
    std::string text = mText();
    if (option == 'R') {
        const size_t at = text.find_first_of("0123456789");
        if (at != std::string::npos)
            text = text.substr(at);
    } else if (option == 'T' || option == 't') {
        text = std::string(getMatrixName()) + " " + text;
    } else if (option == 'd') {
        char hex[12];
        std::snprintf(hex, sizeof hex, "%08X",
                      static_cast<unsigned>(plat::netToHost32(address.sin_addr)));
        text = hex;
    }
    // A KB reply carries at most 64 characters of text.
    return replyKB(*this, msg, text.c_str(), flags, socket, address);
}

int CRCLBKCmdDSubAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                  const plat::SockAddrIn& address) {
    flags.setAllDestinationFlags();
    return level4Ack(msg, 0, flags, socket, address);
}

int CRCLBKCmdESubAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                  const plat::SockAddrIn& address) {
    const CRCLStatusFlags& given = static_cast<CRCLBKCmd&>(msg).getStatusFlags();
    if (given.isModifyStatus()) {
        if (given.isLevel4Echo())
            flags.setLevel4Echo();
        else
            flags.clearLevel4Echo();
    }
    return replyKB(*this, msg, flags.isLevel4Echo() ? "ON" : "OFF", flags, socket, address);
}

int CRCLBKCmdISubAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                  const plat::SockAddrIn& address) {
    const CRCLStatusFlags& given = static_cast<CRCLBKCmd&>(msg).getStatusFlags();
    if (given.isModifyStatus())
        flags.setRefreshRate(given.getRefreshRate());
    const char* text = CRCLMessage::byte2hex(static_cast<unsigned char>(flags.getRefreshRate()));
    const char rate[3] = {text[0], text[1], 0};
    return replyKB(*this, msg, rate, flags, socket, address);
}

int CRCLBKCmdFSubAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                  const plat::SockAddrIn& address) {
    CRCLBKCmd& bk = static_cast<CRCLBKCmd&>(msg);
    int code = kRclSuccess;
    if (bk.getStatusFlags().isModifyStatus()) {
        flags.clearChangeFlags(bk.getStatusFlags().getChangeFlags());
    } else {
        char hex[5];
        CRCLMessage::short2hex(hex, flags.getChangeFlags());
        hex[4] = 0;
        char buffer[rcl::kReplyBytes];
        const int n = msg.streamResponse(buffer, sizeof buffer, hex, '0');
        code = n > 0 ? sendResponse(socket, address, buffer, n) : static_cast<int>(kRclNoReply);
    }
    if (code != kRclSuccess || bk.getOption() == 'f')
        return level4Ack(msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
    return code;
}

// ---- QN

int CRCLQNCmdAction::tokenFromOption(char option) const {
    static const char kOptions[] = "?SDLVRTMYsd";
    const char* at = option && option != '?' ? std::strchr(kOptions, option) : nullptr;
    return at ? static_cast<int>(at - kOptions) : 11;
}

int CRCLQNCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                              const plat::SockAddrIn& address) {
    const int s = tokenFromOption(static_cast<CRCLQNCmd&>(msg).getOption());
    if (s >= 1 && s <= 10)
        return slot(s)->doAction(msg, flags, socket, address);
    return CRCLMessageAction::doAction(msg, flags, socket, address);
}

int CRCLQNCmdSubAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                 const plat::SockAddrIn& address) {
    const unsigned short n = mCount && mRecord ? mCount() : 0;
    if (n == 0)
        return CRCLMessageAction::doAction(msg, flags, socket, address);
    char buffer[rcl::kMultiBytes];
    int position = 0;
    int code = kRclSuccess;
    for (unsigned short i = 0; i < n && code == kRclSuccess;) {
        const SQNEntry record = mRecord(i);
        const int r = msg.streamData(buffer, sizeof buffer, position, &record, '1');
        if (r < 0) {
            code = kRclNoReply;
            break;
        }
        const bool last = r > 0 && i + 1 == n;
        if (r == 0 || last) {
            const int len = msg.streamData(buffer, sizeof buffer, r == 0 ? position : r, nullptr,
                                           last ? '0' : '1');
            code = len > 0 ? sendResponse(socket, address, buffer, len)
                           : static_cast<int>(kRclNoReply);
            position = 0;
            if (r == 0)
                continue;  // the same record starts the next message
        } else {
            position = r;
        }
        ++i;
    }
    if (code != kRclSuccess)
        return level4Ack(msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
    return kRclSuccess;
}

// ---- status

int CRCLQIStatusCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                    const plat::SockAddrIn& address) {
    if (!mpOps)
        return kRclSuccess;
    CRCLQStatusCmd& cmd = static_cast<CRCLQStatusCmd&>(msg);
    SDstStatusEntry e{};
    unsigned short source = 0xFFFE;
    e.protect = 'N';
    e.second = 'N';
    int code = mpOps->getStatusIndex(source, cmd.getDestination(), cmd.getLevel(), e.protect,
                                     e.second, e.owner);
    if (code == kRclSuccess || (cmd.getToken() == kRclQi && code == kRclNoStatus)) {
        e.source = static_cast<short>(source);
        char buffer[rcl::kReplyBytes];
        const int n = cmd.streamData(buffer, sizeof buffer, 0, &e, '0');
        code = n > 0 ? sendResponse(socket, address, buffer, n) : static_cast<int>(kRclNoReply);
        if (code == kRclSuccess)
            return code;
    }
    return level4Ack(msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
}

int CRCLQJCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                              const plat::SockAddrIn& address) {
    if (!mpOps)
        return CRCLMessageAction::doAction(msg, flags, socket, address);
    CRCLQJStatusCmd& cmd = static_cast<CRCLQJStatusCmd&>(msg);
    const unsigned short count = mpOps->getNumberDests();
    const bool all = cmd.getDestination() == 0xFFFF;
    if (!all && cmd.getDestination() >= count)
        return level4Ack(msg, rclReturnCodeToLevel4Error(kRclDestRange), flags, socket, address);
    char buffer[rcl::kMultiBytes];
    int error = kRclSuccess;
    const unsigned first = all ? 0u : cmd.getDestination();
    const unsigned end = all ? count : first + 1;
    for (unsigned short d = static_cast<unsigned short>(first); d < end; ++d) {
        if (all && !flags.isDestFlag(d))
            continue;
        cmd.setReplyDestination(d);
        bool sent = false;
        error = rclStreamDestination(
            *mpOps, d, buffer, socket, address, cmd.getToken() == kRclQJ,
            [&](int position, const SDstStatusEntry* e, char seq) {
                return cmd.streamData(buffer, sizeof buffer, position, e, seq);
            },
            sent);
        if (error == kRclSuccess && sent)
            flags.setDestFlag(d, false);
        if (error != kRclSuccess)
            break;
    }
    if (error != kRclSuccess || all)
        return level4Ack(msg, rclReturnCodeToLevel4Error(error), flags, socket, address);
    return kRclSuccess;
}

int CRCLQueryStatusCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                       const plat::SockAddrIn& address) {
    if (!mpOps) {
        if (spDbOut->isEnabled(kDbgRclTx, kSeverityInfo))
            spDbOut->report(kDbgRclTx, kSeverityInfo, kFile, __LINE__,
                            "CRCLQueryStatusCmdAction::The function pointers are null\n");
        return 3;
    }
    CRCLQueryStatusCmd& cmd = static_cast<CRCLQueryStatusCmd&>(msg);
    const bool all = cmd.getDestinationName()[0] == 0;
    unsigned short only = 0;
    if (!all && mpOps->getDestinationIndex(cmd.getDestinationName(), only) != kRclSuccess)
        return level4Ack(msg, rclReturnCodeToLevel4Error(kRclUnknownDest), flags, socket, address);
    char client[17];
    clientText(client, address);
    const unsigned short count = mpOps->getNumberDests();
    char buffer[rcl::kMultiBytes];
    for (unsigned short d = all ? 0 : only; d < (all ? count : only + 1); ++d) {
        if (all && !flags.isDestFlag(d))
            continue;
        char dstName[21];
        if (mpOps->getDstName(d, dstName, 20) != kRclSuccess) {
            if (spDbOut->isEnabled(kDbgRclTx, kSeverityDebug))
                spDbOut->report(kDbgRclTx, kSeverityDebug, kFile, __LINE__,
                                " CRCLQueryStatusCmdAction:the destination index is %u invalid "
                                "for client %s",
                                static_cast<unsigned>(d), client);
            continue;
        }
        bool badSource = false;
        unsigned badIndex = 0;
        bool sent = false;
        const int error = rclStreamDestination(
            *mpOps, d, buffer, socket, address, false,
            [&](int position, const SDstStatusEntry* e, char seq) {
                char srcName[21] = "";
                if (e &&
                    mpOps->getSrcName(static_cast<unsigned short>(e->source), srcName, 20) !=
                        kRclSuccess &&
                    e->source != -1) {
                    badSource = true;
                    badIndex = static_cast<unsigned short>(e->source);
                    return -1;
                }
                return cmd.streamDestStatus(buffer, sizeof buffer, position, e, seq, dstName,
                                            srcName);
            },
            sent);
        if (error == kRclSuccess && sent) {
            flags.setDestFlag(d, false);
        } else if (badSource && spDbOut->isEnabled(kDbgRclTx, kSeverityDebug)) {
            spDbOut->report(kDbgRclTx, kSeverityDebug, kFile, __LINE__,
                            " CRCLQueryStatusCmdActione:src index is %u invalid for "
                            "destination index is %d for the client %s",
                            badIndex, static_cast<int>(d), client);
        } else if (spDbOut->isEnabled(kDbgRclTx, kSeverityDebug)) {
            spDbOut->report(kDbgRclTx, kSeverityDebug, kFile, __LINE__,
                            "CRCLQueryStatusCmdAction:Fail to send response for the "
                            "destination index is %u to the client %s",
                            static_cast<unsigned>(d), client);
        }
    }
    if (all)
        level4Ack(msg, 0, flags, socket, address);
    return kRclSuccess;
}

// ---- takes and protects

int CRCLTakeCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                const plat::SockAddrIn& address) {
    if (!mpOps)
        return kRclSuccess;
    CRCLTakeCmd& cmd = static_cast<CRCLTakeCmd&>(msg);
    int last = kRclSuccess;
    for (unsigned i = 0; i < cmd.getNumberOfSourceIndexEntries() && i < rcl::kMaxEntries; ++i) {
        const int code = mpOps->takeDestIndex(cmd.getDestination(), cmd.getSource(i),
                                              cmd.getLevelMap(i), address.sin_addr);
        if (code != kRclSuccess)
            last = code;
    }
    return level4Ack(msg, rclReturnCodeToLevel4Error(last), flags, socket, address);
}

int CRCLTakeByNameCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                      const plat::SockAddrIn& address) {
    if (!mpOps)
        return kRclSuccess;
    CRCLTakeByNameCmd& cmd = static_cast<CRCLTakeByNameCmd&>(msg);
    int last = kRclSuccess;
    for (unsigned i = 0; i < cmd.getNumberOfEntries() && i < rcl::kMaxEntries; ++i) {
        const int code = mpOps->takeByName(cmd.getDestinationName(), cmd.getSourceName(i),
                                           cmd.getLevelMap(i), address.sin_addr);
        if (code != kRclSuccess)
            last = code;
    }
    return level4Ack(msg, rclReturnCodeToLevel4Error(last), flags, socket, address);
}

int CRCLProtectCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                   const plat::SockAddrIn& address) {
    if (!mpOps)
        return CRCLMessageAction::doAction(msg, flags, socket, address);
    CRCLProtectCmd& cmd = static_cast<CRCLProtectCmd&>(msg);
    const int code =
        mpOps->protectDestination(cmd.getDestinationName(), cmd.getLevelBitmap(), address.sin_addr);
    return level4Ack(msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
}

int CRCLUnProtectCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                     const plat::SockAddrIn& address) {
    if (!mpOps)
        return CRCLMessageAction::doAction(msg, flags, socket, address);
    CRCLProtectCmd& cmd = static_cast<CRCLProtectCmd&>(msg);
    const int code = mpOps->unprotectDestination(cmd.getDestinationName(), cmd.getLevelBitmap(),
                                                 address.sin_addr);
    return level4Ack(msg, rclReturnCodeToLevel4Error(code), flags, socket, address);
}

int CRCLQueryAlarmStatusCmdAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                            const plat::SockAddrIn& address) {
    const int sub = static_cast<CRCLQueryAlarmStatusCmd&>(msg).getQHSubToken();
    if (sub == 1 || sub == 2)
        return kRclSuccess;
    return CRCLMessageAction::doAction(msg, flags, socket, address);
}

// ---- notifications

void CRCLNYRespAction::notifyDstStatusChange(int socket, eRCLNYToken token, unsigned short dest) {
    if (!mpOps) {
        if (spDbOut->isEnabled(kDbgRclTx, kSeverityInfo))
            spDbOut->report(kDbgRclTx, kSeverityInfo, kFile, __LINE__,
                            "CRCLNYRespAction::The function pointers getlevelbitmap and "
                            "getdeststatus are null\n");
        return;
    }
    if (token != kRclNYDS && token != kRclNYDJ) {
        reportLine(kReportWarning,
                   "CRCLNYRespAction::notifyDstStatusChange : Invalid notification token\n");
        return;
    }
    char dstName[21] = "";
    if (token == kRclNYDS && mpOps->getDstName(dest, dstName, 20) != kRclSuccess) {
        reportLine(kReportWarning,
                   "CRCLNYRespAction::notifyDstStatusChange : the destination index is %u "
                   "invalid\n",
                   static_cast<unsigned>(dest));
        return;
    }
    CRCLNYResponse ny(token, '1');
    char buffer[rcl::kNotifyBytes];
    bool sent = false;
    const plat::SockAddrIn none{0, 0, 0};
    rclStreamDestination(
        *mpOps, dest, buffer, socket, none, false,
        [&](int position, const SDstStatusEntry* e, char seq) {
            char srcName[21] = "";
            if (token == kRclNYDS && e &&
                mpOps->getSrcName(static_cast<unsigned short>(e->source), srcName, 20) !=
                    kRclSuccess &&
                e->source != -1) {
                reportLine(kReportWarning,
                           "CRCLNYRespAction::notifyDstStatusChange : the src index is %u "
                           "invalid\n",
                           static_cast<unsigned>(static_cast<unsigned short>(e->source)));
                return -1;
            }
            return ny.streamDestStatus(buffer, sizeof buffer, position, e, seq, dest, dstName,
                                       srcName);
        },
        sent);
}
