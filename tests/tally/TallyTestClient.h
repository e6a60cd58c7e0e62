// An Ethernet tally client for the tests: a loopback TCP socket, bound to a
// given local address when asked, that collects what the frame sends.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Socket.h"

namespace talltest {

class Client {
public:
    explicit Client(const char* from = nullptr) : mSocket(plat::socketStream()) {
        if (from) {
            plat::SockAddrIn local{plat::kAfInet, 0, plat::inetAddr(from)};
            plat::bindSocket(mSocket, local);
        }
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connect(unsigned short port) {
        plat::SockAddrIn to{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr("127.0.0.1")};
        return plat::connectSocket(mSocket, to) == 0;
    }
    void send(const std::string& text) {
        plat::sendStream(mSocket, text.data(), static_cast<long>(text.size()));
    }
    // Takes what arrives within ms; false at the end of the stream.
    bool read(long ms) {
        if (plat::waitReadable(mSocket, static_cast<int32_t>(ms)) != 1)
            return true;
        char buffer[65536];
        const long got = plat::recvStream(mSocket, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        mText.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    void close() {
        if (mSocket >= 0)
            plat::closeSocket(mSocket);
        mSocket = -1;
    }
    int socket() const { return mSocket; }

    std::string mText;

private:
    int mSocket;
};

inline std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The authentication request of a client for both suites.
inline const std::string kAuthAll =
    "<ETP><Authentication-Request><Protocol>TM Ethernet Tally</Protocol>"
    "<ProtocolVersion>1.0</ProtocolVersion><AppName>Test</AppName>"
    "<AppVersion>0.1</AppVersion><Suite>All</Suite></Authentication-Request></ETP>";

}  // namespace talltest
