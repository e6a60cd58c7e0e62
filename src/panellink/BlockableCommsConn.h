// The one interface every transport of the frame is used through (network,
// datagram and serial connections), and the result codes the panel link's
// tasks share. A CBlockableCommsConn pointer also identifies a client.
#pragma once

class CCPLConnection;

enum {
    kProcessMsgSuccess = 1,
    kDisconnected = -1,
    kDataNotReady = -2,
    kRdpReadError = -3,
    kProcessMsgFailed = -4,
};

class CCommsConnection {
public:
    CCommsConnection() = default;
    virtual ~CCommsConnection() = default;

    CCommsConnection(const CCommsConnection&) = delete;
    CCommsConnection& operator=(const CCommsConnection&) = delete;

    // 0 on success, negative on failure.
    virtual int open() = 0;
    // Bytes read (at most size), 0 when nothing arrived in time, negative
    // on failure.
    virtual long read(unsigned char* buffer, long size) = 0;
    virtual long write(unsigned char* data, long size) = 0;
    virtual int close() = 0;
    // Re-creates the channel, keeping its addressing.
    virtual int resetTransport() = 0;
};

class CBlockableCommsConn : public CCommsConnection {
public:
    CBlockableCommsConn() = default;

    virtual bool isReadReady() const = 0;
    virtual bool isWriteReady(long bytes) const = 0;
    // Milliseconds; a negative receive time-out waits without limit.
    virtual void setRecvTimeout(long ms) { mRecvTimeout = ms; }
    virtual void setSendTimeout(long ms) { mSendTimeout = ms; }
    virtual bool isTxEmpty() const = 0;
    virtual void setConnection(CCPLConnection* connection) { mpConnection = connection; }
    virtual CCPLConnection* getConnection() { return mpConnection; }
    // Moves on at every open and close: a write begun in another session
    // was to another peer. Constant for a channel that does not tell.
    virtual unsigned long session() const { return 0; }
    // Moves on at every datagram the peer sends (a keep-alive too): the peer
    // is there. Constant for a channel that does not tell.
    virtual unsigned long heard() const { return 0; }

    long getRecvTimeout() const { return mRecvTimeout; }
    long getSendTimeout() const { return mSendTimeout; }

protected:
    long mRecvTimeout = 0;
    long mSendTimeout = 0;
    CCPLConnection* mpConnection = nullptr;  // not owned
};
