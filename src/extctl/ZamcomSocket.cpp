/*
 * Connects to the gateway without blocking, sends whole requests and turns the received bytes into
 * documents. Receive peeks at the first byte through nextByte, then feeds the framer one byte at a
 * time until it reports the end; nextByte goes to the socket only when its buffer has run empty.
 * The descriptor is -1 while closed. Sending, closing and shutting down take the descriptor lock,
 * so a send in progress holds the other two back, while the receive path reads the descriptor
 * without it. Initialize comes first, since on Windows no socket can be made before the socket
 * library is started.
 */
#include "extctl/ZamcomSocket.h"

#include "platform/Socket.h"
#include "runtime/ReportLine.h"

namespace {

// Also the longest single wait for buffer room in Send, not just the limit on a connect.
constexpr int kConnectWaitMs = 1000;
constexpr int kReceiveWaitMs = 100;
// Counts the stray bytes one Receive call may drop before a document, not timeouts: the first wait
// that brings nothing ends the call.
constexpr int kReceiveAttempts = 3;
// Inside a document the next byte is waited for in these steps, so a
// socket closed by another thread ends the wait.
constexpr int kDocumentByteWaitMs = 100;

bool hasSuffix(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap round for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// ---- framing

void CZamcomDocumentFramer::reset() {
    // An empty mEndTag tells add that no root has been found yet; left over, it would match the
    // next document against the previous root.
    mText.clear();
    mTag.clear();
    mEndTag.clear();
    mInTag = false;
    mLast = 0;
}

CZamcomDocumentFramer::eResult CZamcomDocumentFramer::add(char byte) {
    // The byte that meets a full text is not stored, so a document holds at most 65536 bytes.
    if (mText.size() >= kMaxDocument)
        return kTooLong;
    const char last = mLast;
    mLast = byte;
    // Once the root is known, tags inside it are no longer parsed; the text just grows until it
    // ends in the root's end tag.
    if (!mEndTag.empty()) {
        mText.push_back(byte);
        // Only the end can have completed it: no rescan of the text.
        return byte == '>' && hasSuffix(mText, mEndTag) ? kComplete : kMore;
    }
    // Before the root, each "<" starts the text afresh, which is how an XML declaration and the
    // line break after it drop out of the result.
    if (byte == '<') {
        mText.assign(1, '<');
        mTag.assign(1, '<');
        mInTag = true;
        return kMore;
    }
    mText.push_back(byte);
    if (!mInTag)
        return kMore;
    if (byte == '>') {
        // A tag that closes itself has no end tag to wait for, so the document is complete here.
        if (last == '/')
            return kComplete;
        mInTag = false;
        // The name runs to the first space, or to the end of the tag without one: "<cam-response
        // id=..." gives "<cam-response", and the end tag becomes "</cam-response>".
        const std::string name = mTag.substr(0, mTag.find(' '));
        if (name.find("-indication") != std::string::npos ||
            name.find("-response") != std::string::npos)
            mEndTag = "</" + name.substr(1) + ">";
        return kMore;
    }
    mTag.push_back(byte);
    return kMore;
}

// ---- the socket

CZamcomSocket::~CZamcomSocket() {
    // The socket is closed before the library is cleaned up, and cleanup runs only after a
    // successful startup, so the two calls stay paired.
    DisconnectFromHost();
    if (mStarted && plat::socketCleanup() != 0)
        reportLine(kReportError, "ZamcomSocket Error: WSACleanup Failed.\n");
}

void CZamcomSocket::DisplayErrorMessage(const char* what) {
    reportLine(kReportError, "ZamcomSocket: %s%s\n", what,
               plat::socketErrorText(plat::socketLastError()));
}

int CZamcomSocket::Initialize() {
    if (plat::socketStartup(0x0101) != 0) {
        reportLine(kReportError, "ZamcomSocket Error: WSAStartup failed! %s\n",
                   plat::socketErrorText(plat::socketLastError()));
        return -1;
    }
    mStarted = true;
    return 0;
}

int CZamcomSocket::ConnectToHost(const char*, unsigned int address, unsigned int port) {
    // A failed attempt below leaves its descriptor in mSocket, so isOpen alone does not prove a
    // connection; this call closes it on the next try.
    DisconnectFromHost();
    const plat::SocketHandle s = plat::socketStream();
    if (s == plat::kInvalidSocket) {
        reportLine(kReportError, "ZamcomSocket: Error: Could not create Socket!\n");
        return -2;
    }
    {
        std::lock_guard<std::mutex> guard(mDescriptorLock);
        mSocket = s;
    }
    // Bytes still buffered from the previous connection would otherwise be read as the start of
    // the new stream.
    mHead = mTail = 0;
    plat::setNonBlocking(s, true);
    const plat::SockAddrIn remote{plat::kAfInet, plat::hostToNet16(static_cast<uint16_t>(port)),
                                  address};
    if (plat::connectSocket(s, remote) == 0) {
        reportLine(kReportInformation, "ZamcomSocket Connected\n");
        return 0;
    }
    // On a non-blocking socket these two codes mean the connect is still under way; any other is a
    // real failure.
    const int error = plat::socketLastError();
    if (error != plat::kSockErrWouldBlock && error != plat::kSockErrInProgress) {
        reportLine(kReportError, "ZamcomSocket: connect failed; %s\n",
                   plat::socketErrorText(error));
        return -1;
    }
    plat::SocketSet readable, writable;
    readable.add(s);
    writable.add(s);
    const int ready = plat::selectSockets(&readable, &writable, kConnectWaitMs);
    if (ready < 0) {
        DisplayErrorMessage("connect to host select failed; ");
        return -1;
    }
    if (ready == 0)
        return -1;
    if (!readable.contains(s) && !writable.contains(s)) {
        DisplayErrorMessage("connect failed; ");
        return -1;
    }
    // A refused connect also makes the socket ready, so readiness proves nothing until the pending
    // error is read as 0.
    int pending = 0;
    if (plat::pendingSocketError(s, &pending) != 0 || pending != 0) {
        reportLine(kReportError, "ZamcomSocket: connect to host getsocket failed; %s\n",
                   plat::socketErrorText(pending != 0 ? pending : plat::socketLastError()));
        return -1;
    }
    reportLine(kReportInformation, "ZamcomSocket Connected\n");
    return 0;
}

int CZamcomSocket::Send(const char* data, unsigned int length) {
    std::lock_guard<std::mutex> guard(mDescriptorLock);
    const plat::SocketHandle s = mSocket.load();
    if (s < 0)
        return -1;
    unsigned int sent = 0;
    // The stream may take part of the data: if 200 of 300 bytes go out, the next pass sends 100
    // from offset 200. A length of 0 returns 0 without sending.
    while (sent < length) {
        const long n = plat::sendStream(s, data + sent, static_cast<long>(length - sent));
        if (n > 0) {
            sent += static_cast<unsigned int>(n);
            continue;
        }
        // A full socket buffer on the non-blocking socket: wait for room.
        if (n < 0 && plat::socketLastError() == plat::kSockErrWouldBlock &&
            plat::waitWritable(s, kConnectWaitMs) > 0)
            continue;
        DisplayErrorMessage("");
        return -1;
    }
    return static_cast<int>(sent);
}

int CZamcomSocket::nextByte(char& byte, int ms, bool take) {
    // With take false the byte stays at mHead and the next call returns it again, which lets
    // Receive look ahead without losing a document's first byte.
    if (mHead == mTail) {
        const plat::SocketHandle s = mSocket.load();
        if (s < 0)
            return -1;
        const int ready = plat::waitReadable(s, ms);
        if (ready < 0) {
            DisplayErrorMessage("receive select failed: ");
            return -1;
        }
        if (ready == 0)
            return 0;
        int pending = 0;
        if (plat::pendingSocketError(s, &pending) == 0 && pending != 0) {
            reportLine(kReportError, "ZamcomSocket: receive getsocket failed: %s\n",
                       plat::socketErrorText(pending));
            return -1;
        }
        const long n = plat::recvStream(s, mBuffer, sizeof mBuffer);
        if (n == 0) {
            reportLine(kReportInformation, "ZamcomSocket: Connection gracefully closed.\n");
            return -1;
        }
        // Readiness can turn out to be empty by the time of the read; that counts as nothing
        // arrived, not as a lost connection.
        if (n < 0) {
            if (plat::socketLastError() == plat::kSockErrWouldBlock)
                return 0;
            DisplayErrorMessage("SOCKET_ERROR: ");
            return -1;
        }
        mHead = 0;
        mTail = static_cast<std::size_t>(n);
    }
    byte = mBuffer[mHead];
    if (take)
        ++mHead;
    return 1;
}

int CZamcomSocket::Receive(std::string& text) {
    for (int attempt = 1; attempt <= kReceiveAttempts; ++attempt) {
        char byte = 0;
        const int got = nextByte(byte, kReceiveWaitMs, false);
        if (got <= 0)
            return got;
        if (byte != '<') {
            ++mHead;
            reportLine(kReportWarning,
                       "ZamcomSocket: recv partial 1 bytes on receive attempt %d - '%c'\n", attempt,
                       byte);
            continue;
        }
        // The "<" was only peeked at, so the loop below reads it again and the framer sees the
        // whole tag.
        mFramer.reset();
        mDocumentsBegun.fetch_add(1);
        for (;;) {
            // Once a document has begun there is no overall time limit: a silent gateway keeps the
            // loop here until the descriptor is closed or the stream ends.
            int read = 0;
            while ((read = nextByte(byte, kDocumentByteWaitMs, true)) == 0)
                if (!isOpen())
                    return -1;
            if (read < 0)
                return -1;
            const CZamcomDocumentFramer::eResult result = mFramer.add(byte);
            if (result == CZamcomDocumentFramer::kTooLong) {
                reportLine(kReportError,
                           "ZamcomSocket: document longer than %zu bytes, connection renewed\n",
                           CZamcomDocumentFramer::kMaxDocument);
                return -1;
            }
            if (result == CZamcomDocumentFramer::kComplete)
                break;
        }
        // The gateway's terminator; the next document's "<" is left alone.
        if (nextByte(byte, kReceiveWaitMs, false) == 1 && byte != '<') {
            // The terminator joins the text and counts in the returned length. If none comes in
            // time, the document is returned without it.
            ++mHead;
            mFramer.text().push_back(byte);
        }
        // The swap avoids a copy and leaves the caller's old string in the framer, where reset
        // clears it before the next document.
        text.swap(mFramer.text());
        return static_cast<int>(text.size());
    }
    return 0;
}

void CZamcomSocket::DisconnectFromHost() {
    std::lock_guard<std::mutex> guard(mDescriptorLock);
    // Swapping in -1 makes a second call do nothing, so a descriptor is not closed twice.
    const plat::SocketHandle s = mSocket.exchange(-1);
    if (s >= 0 && plat::closeSocket(s) != 0)
        reportLine(kReportError, "Disconnect Error: %s\n",
                   plat::socketErrorText(plat::socketLastError()));
}

void CZamcomSocket::shutDown() {
    std::lock_guard<std::mutex> guard(mDescriptorLock);
    const plat::SocketHandle s = mSocket.load();
    if (s >= 0)
        plat::shutdownSocket(s);
}
