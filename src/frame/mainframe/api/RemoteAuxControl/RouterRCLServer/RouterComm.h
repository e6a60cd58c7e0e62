// The TCP transport of the frame's external router client.
#pragma once

#include <atomic>
#include <string>

class CRouterComm {
public:
    CRouterComm() : mSocket(-1), mDebug(false) {}
    ~CRouterComm() { disconnect(); }
    CRouterComm(const CRouterComm&) = delete;
    CRouterComm& operator=(const CRouterComm&) = delete;

    // True when connected. A failed attempt leaves the socket open for the
    // caller's disconnect, as a refused connect does.
    bool connect(const std::string& address, unsigned short port);
    void disconnect();
    bool isRouterConnected() const { return mSocket.load() >= 0; }
    // 0 when not connected; else the bytes the socket took, -1 on error.
    long send(const char* data, long length);
    // 0 when not connected or the peer closed; else the bytes read, -1 on
    // error.
    long recv(char* buffer, long size);
    void setDebug(bool on) { mDebug = on; }

private:
    // Descriptor 0 is a socket like any other: -1 is closed.
    std::atomic<int> mSocket;
    bool mDebug;
};
