// CpiConnectData: the connect message (token 31) of the panel handshake: a
// request type, a port and the panel's name as extra data.
// Body: request type(2) port(2) extra data(n).
#pragma once

#include "panellink/CpiMessage.h"
#include "platform/Socket.h"

class CpiConnectData : public CCpiMessage {
public:
    // 2 the frame's reply with the assigned port, 3 the panel's confirmation.
    enum eConnectType : int {};

    static constexpr unsigned long kFixedBodySize = 4;

    CpiConnectData();
    CpiConnectData(eConnectType type, unsigned short port);
    CpiConnectData(const CpiConnectData& other);
    CpiConnectData& operator=(const CpiConnectData& other);
    ~CpiConnectData() override;

    // Refuses (0, error line) a body shorter than its fixed 4 bytes.
    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    // 0 (nothing written) when the body does not fit size.
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override { return mExtraDataSize + kFixedBodySize; }

    eConnectType getRequestType() const { return mRequestType; }
    unsigned short getPort() const { return mPort; }
    // The extra data as a text; null when there is none. Always ends inside
    // the extra data, terminated or not.
    const char* getName() const;
    unsigned long getExtraDataSize() const { return mExtraDataSize; }
    // Replaces the extra data by a copy of n bytes (none for n = 0).
    void setExtraData(const unsigned char* data, unsigned long n);
    const plat::SockAddrIn& getRemoteAddress() const { return mRemoteAddress; }
    void setRemoteAddress(const plat::SockAddrIn& address) { mRemoteAddress = address; }

private:
    unsigned short mPort;
    eConnectType mRequestType;
    plat::SockAddrIn mRemoteAddress;
    // One byte more than mExtraDataSize, always zero, so the name is bounded.
    unsigned char* mpExtraData;
    unsigned long mExtraDataSize;
};
