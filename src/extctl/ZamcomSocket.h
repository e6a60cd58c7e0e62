// The camera-control gateway's TCP connection: a non-blocking connect with
// a 1 s wait, and the incoming byte stream cut into XML documents, each
// from its root's "<" to the root's end tag and one terminator byte.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

// Cuts one document out of bytes given one at a time. The root is the first
// tag whose name holds "-indication" or "-response"; tags before it (an XML
// declaration) are passed over.
class CZamcomDocumentFramer {
public:
    // A document that never closes its root is cut here; the stream cannot
    // be trusted after it.
    static constexpr std::size_t kMaxDocument = 64 * 1024;
    enum eResult { kMore, kComplete, kTooLong };

    void reset();
    eResult add(char byte);
    std::string& text() { return mText; }

private:
    std::string mText;
    std::string mTag;
    std::string mEndTag;
    bool mInTag = false;
    char mLast = 0;
};

class CZamcomSocket {
public:
    CZamcomSocket() = default;
    virtual ~CZamcomSocket();
    CZamcomSocket(const CZamcomSocket&) = delete;
    CZamcomSocket& operator=(const CZamcomSocket&) = delete;

    virtual int Initialize();
    // 0 connected; -2 no socket could be made; -1 any other failure.
    virtual int ConnectToHost(const char* name, unsigned int address, unsigned int port);
    // -1 on failure.
    virtual int Send(const char* data, unsigned int length);
    // A document's length; 0 nothing arrived; -1 the connection is lost (or
    // a document ran past the cap).
    virtual int Receive(std::string& text);
    virtual void DisconnectFromHost();
    // Ends both directions and keeps the descriptor: a thread waiting on it
    // returns with the end of stream.
    void shutDown();
    bool isOpen() const { return mSocket.load() >= 0; }
    // Documents whose first byte was taken: a receive past this count waits
    // inside one until its end or the end of stream (tests wait on it).
    unsigned documentsBegun() const { return mDocumentsBegun.load(); }

private:
    // The next byte, waiting up to ms for it: 1 taken, 0 none in time, -1
    // closed or failed (reported).
    int nextByte(char& byte, int ms, bool take);
    static void DisplayErrorMessage(const char* what);

    std::atomic<int> mSocket{-1};
    // Held while the descriptor is closed or used by a thread other than
    // the receiver, so no thread acts on a number another connection took.
    std::mutex mDescriptorLock;
    bool mStarted = false;
    // Bytes read from the socket and not yet taken.
    char mBuffer[4096];
    std::size_t mHead = 0;
    std::size_t mTail = 0;
    CZamcomDocumentFramer mFramer;
    std::atomic<unsigned> mDocumentsBegun{0};
};
