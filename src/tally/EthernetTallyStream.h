// Splits an Ethernet tally client's byte stream into whole XML documents:
// a document ends where its top-level element closes, whatever the reads
// that carried it. A document that grows past the size cap without
// closing is dropped as it streams by, so memory stays bounded and the
// next document is read normally.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class CETallyRequestSplitter {
public:
    static constexpr std::size_t kMaxDocument = 8192;

    using Sink = std::function<void(const std::string& document)>;

    // Feeds one read; every document completed by it goes to the sink, in
    // order. Answers how many documents were dropped over size.
    int feed(const char* data, std::size_t size, const Sink& sink);
    void reset();
    std::size_t buffered() const { return mDoc.size(); }

private:
    enum eState { kText, kTagOpen, kTagName, kInTag, kInQuote, kSpecial };
    void take(char c);
    // One character of a document being read; false when it made the
    // document pass the cap.
    bool step(char c, const Sink& sink);

    std::string mDoc;
    bool mDropping = false;
    eState mState = kText;
    bool mClosing = false;
    bool mSlash = false;  // the last character inside a tag was '/'
    char mQuote = 0;
    int mDepth = 0;
    bool mStarted = false;
    // Comments, CDATA and declarations end at their own terminators.
    std::string mSpecialEnd;
    std::string mSpecialTail;
    std::string mWindow;
};
