// What the router control server does for each command. The actions know
// nothing of the switcher: each calls the server's operations
// (CRCLRouterOpsIF) and turns their answers into replies, acknowledges and
// error replies on the client's socket.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLCommands.h"
#include "platform/Socket.h"

// The operations of the server the actions are given.
class CRCLRouterOpsIF {
public:
    virtual ~CRCLRouterOpsIF() = default;
    virtual unsigned short getNumberLevels() const = 0;
    virtual unsigned short getNumberSources() const = 0;
    virtual unsigned short getNumberDests() const = 0;
    virtual SQNEntry getLevelData(unsigned short level) const = 0;
    virtual SQNEntry getSourceData(unsigned short source) const = 0;
    virtual SQNEntry getDestData(unsigned short dest) const = 0;
    virtual uint32_t getDestLevelMap(unsigned short dest) const = 0;
    virtual int getStatusIndex(unsigned short& source, unsigned short dest, unsigned short level,
                               char& protect, char& second, uint32_t& owner) const = 0;
    virtual int getDestStatus(SDstStatusEntry& entry, unsigned short dest,
                              uint32_t& doneLevels) const = 0;
    virtual int takeDestIndex(unsigned short dest, unsigned short source, uint32_t mask,
                              uint32_t client) = 0;
    virtual int takeByName(const char* dest, const char* source, uint32_t mask,
                           uint32_t client) = 0;
    virtual int protectDestination(const char* dest, uint32_t mask, uint32_t client) = 0;
    virtual int unprotectDestination(const char* dest, uint32_t mask, uint32_t client) = 0;
    virtual int getDestinationIndex(const char* name, unsigned short& dest) const = 0;
    virtual int getDstName(unsigned short dest, char* buffer, int length) const = 0;
    virtual int getSrcName(unsigned short source, char* buffer, int length) const = 0;
};

class CRCLMessageAction {
public:
    CRCLMessageAction() = default;
    CRCLMessageAction(const CRCLMessageAction&) = default;
    virtual ~CRCLMessageAction() = default;
    virtual int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                         const plat::SockAddrIn& address);
    virtual int registerSubAction(char option, CRCLMessageAction* action);
    virtual int level4Ack(CRCLMessage& msg, unsigned char code, const CRCLStatusFlags& flags,
                          int socket, const plat::SockAddrIn& address);
    // Sends all of the bytes; a client that does not take them within a short
    // wait has its connection shut down (its stream would be cut mid-message,
    // and it must not hold up the other clients). 0, or 12 when not sent.
    static int sendResponse(int socket, const plat::SockAddrIn& address, const char* bytes,
                            int length);
};

// An action with a table of sub-actions by option character.
class CRCLOptionAction : public CRCLMessageAction {
public:
    explicit CRCLOptionAction(int slots);
    int registerSubAction(char option, CRCLMessageAction* action) override;

protected:
    virtual int tokenFromOption(char option) const = 0;
    CRCLMessageAction* slot(int i) const { return mSlots[i]; }

private:
    CRCLMessageAction mPlain;
    int mCount;
    CRCLMessageAction* mSlots[12];
};

class CRCLBKCmdAction : public CRCLOptionAction {
public:
    CRCLBKCmdAction() : CRCLOptionAction(12) {}
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
    int tokenFromOption(char option) const override;
};

// BK 'd', 'N', 'R', 'T', 't': a text.
class CRCLBKCmdSubAction : public CRCLMessageAction {
public:
    explicit CRCLBKCmdSubAction(std::function<std::string()> text) : mText(std::move(text)) {}
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
    static const char* getMatrixName() { return "Vantrel"; }

private:
    std::function<std::string()> mText;
};

class CRCLBKCmdDSubAction : public CRCLMessageAction {
public:
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};
class CRCLBKCmdESubAction : public CRCLMessageAction {
public:
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};
class CRCLBKCmdFSubAction : public CRCLMessageAction {
public:
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};
class CRCLBKCmdISubAction : public CRCLMessageAction {
public:
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLQNCmdAction : public CRCLOptionAction {
public:
    CRCLQNCmdAction() : CRCLOptionAction(11) {}
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
    int tokenFromOption(char option) const override;
};

// QN of one kind of name: a count and a record per index.
class CRCLQNCmdSubAction : public CRCLMessageAction {
public:
    CRCLQNCmdSubAction(std::function<unsigned short()> count,
                       std::function<SQNEntry(unsigned short)> record)
        : mCount(std::move(count)), mRecord(std::move(record)) {}
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;

private:
    std::function<unsigned short()> mCount;
    std::function<SQNEntry(unsigned short)> mRecord;
};

// The actions that call the server's operations.
class CRCLOpsAction : public CRCLMessageAction {
public:
    explicit CRCLOpsAction(CRCLRouterOpsIF* ops) : mpOps(ops) {}

protected:
    CRCLRouterOpsIF* mpOps;
};

class CRCLQIStatusCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLQJCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLTakeCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLProtectCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLUnProtectCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLTakeByNameCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

class CRCLQueryStatusCmdAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

// QB and QH are accepted and never answered.
class CRCLQueryAlarmCmdAction : public CRCLMessageAction {
public:
    int doAction(CRCLMessage&, CRCLStatusFlags&, int, const plat::SockAddrIn&) override {
        return 0;
    }
};
class CRCLQueryAlarmStatusCmdAction : public CRCLMessageAction {
public:
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
};

// The destination status notifications.
class CRCLNYRespAction : public CRCLOpsAction {
public:
    using CRCLOpsAction::CRCLOpsAction;
    int doAction(CRCLMessage&, CRCLStatusFlags&, int, const plat::SockAddrIn&) override {
        return 0;
    }
    void notifyDstStatusChange(int socket, eRCLNYToken token, unsigned short dest);
};

// Sends the groups of one destination's status, splitting into messages
// that each fit the buffer; build(position, entry, sequence) appends one
// group (entry null closes the message). Answers 0, 8 (not built), 12 (not
// sent) or the status operation's error. A template, so that a notification
// allocates nothing.
template <class Build>
int rclStreamDestination(CRCLRouterOpsIF& ops, unsigned short dest, char* buffer, int socket,
                         const plat::SockAddrIn& address, bool qjNoXptAsNone, const Build& build,
                         bool& sentAll) {
    sentAll = true;
    uint32_t done = 0;
    const uint32_t map = ops.getDestLevelMap(dest);
    SDstStatusEntry g{};
    int answer = ops.getDestStatus(g, dest, done);
    if (qjNoXptAsNone && g.source == -2) {
        g.source = -1;
        answer = kRclNoStatus;
    }
    int position = 0;
    int error = kRclSuccess;
    while ((answer == kRclSuccess || answer == kRclNoStatus) && g.destination != -1) {
        const int r = build(position, &g, '1');
        if (r < 0)
            return kRclNoReply;
        if (r > 0)
            position = r;
        if (r == 0 || done == map) {
            const bool last = r > 0 && done == map;
            const int len = build(position, nullptr, last ? '0' : '1');
            const int sent = len > 0 ? CRCLMessageAction::sendResponse(socket, address, buffer, len)
                                     : static_cast<int>(kRclNoReply);
            if (sent != kRclSuccess) {
                error = sent;
                sentAll = false;
            }
            position = 0;
            if (r == 0)
                continue;  // the group starts the next message
        }
        answer = ops.getDestStatus(g, dest, done);
    }
    if (answer != kRclSuccess && answer != kRclNoStatus)
        return answer;
    return error;
}
