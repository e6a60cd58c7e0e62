/*
 * Finds document boundaries by following tags one character at a time, without building a tree.
 * feed passes each character to step, which stores it and lets take move the state machine on;
 * when the depth is back at zero after a root element, step hands mDoc to the sink. All state
 * lives in the members, so a document may be split across reads at any character. After an
 * oversized document, feed discards input until a request's root tag shows up in a five-character
 * window.
 */
#include "tally/EthernetTallyStream.h"

void CETallyRequestSplitter::reset() {
    mDoc.clear();
    mDropping = false;
    mState = kText;
    mClosing = false;
    mSlash = false;
    mQuote = 0;
    mDepth = 0;
    mStarted = false;
    mSpecialEnd.clear();
    mSpecialTail.clear();
    mWindow.clear();
}

namespace {

// A request's root start tag: "<ETP" or "<ECP" and the character after it.
bool isRootStart(const std::string& w) {
    if (w.size() != 5 || (w.compare(0, 4, "<ETP") != 0 && w.compare(0, 4, "<ECP") != 0))
        return false;
    // The fifth character shows that the name ends there: "<ETP>" and "<ETP " match, "<ETPX" does
    // not.
    const char c = w[4];
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

int CETallyRequestSplitter::feed(const char* data, std::size_t size, const Sink& sink) {
    int dropped = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (mDropping) {
            // Skipped until the next request's root tag begins.
            mWindow.push_back(data[i]);
            if (mWindow.size() > 5)
                mWindow.erase(0, 1);
            if (!isRootStart(mWindow))
                continue;
            // Copied first because reset clears mWindow. The five characters are then replayed
            // through step, so the new document begins with its complete root tag.
            const std::string start = mWindow;
            reset();
            for (char c : start)
                step(c, sink);
            continue;
        }
        if (!step(data[i], sink))
            ++dropped;
    }
    return dropped;
}

bool CETallyRequestSplitter::step(char c, const Sink& sink) {
    // After a prolog such as "<?xml ...?>" mStarted is still false, so line breaks before the root
    // are skipped here while the prolog itself stays in mDoc.
    if (!mStarted && mState == kText && c != '<')
        return true;  // space or stray text between documents
    take(c);
    mDoc.push_back(c);
    // The character that makes the size 8193 drops the document, and that alone adds one to feed's
    // count.
    if (mDoc.size() > kMaxDocument) {
        reset();
        mDropping = true;
        return false;
    }
    if (mStarted && mDepth == 0 && mState == kText) {
        sink(mDoc);
        mDoc.clear();
        mStarted = false;
    }
    return true;
}

void CETallyRequestSplitter::take(char c) {
    switch (mState) {
        case kText:
            if (c == '<') {
                mState = kTagOpen;
                mClosing = false;
                mSlash = false;
            }
            return;
        case kTagOpen:
            if (c == '/') {
                mClosing = true;
                mState = kTagName;
            } else if (c == '?') {
                mState = kSpecial;
                mSpecialEnd = "?>";
                mSpecialTail.clear();
            } else if (c == '!') {
                mState = kSpecial;
                // "<!--" or "<![CDATA[" or a declaration: decided by what
                // follows; the shortest terminator that fits is taken.
                mSpecialEnd.clear();
                mSpecialTail.clear();
            } else {
                mState = kTagName;
            }
            return;
        case kTagName:
        case kInTag:
            if (c == '"' || c == '\'') {
                mQuote = c;
                mState = kInQuote;
            } else if (c == '>') {
                if (mClosing) {
                    // A stray closing tag at the top level must not take the depth below zero, or
                    // the next root would close at the wrong depth.
                    if (mDepth > 0)
                        --mDepth;
                } else if (!mSlash) {
                    ++mDepth;
                    mStarted = true;
                } else {
                    mStarted = true;  // an empty top-level element is whole
                }
                mState = kText;
            } else {
                // Tells "<a/>" from "<a>" at the '>': any other character after the slash clears
                // the flag again. Slashes inside quoted values do not get here.
                mSlash = c == '/';
                mState = kInTag;
            }
            return;
        case kInQuote:
            if (c == mQuote)
                mState = kInTag;
            return;
        case kSpecial:
            mSpecialTail.push_back(c);
            // After "<!" the kind stays open while the tail could still become a longer opener:
            // "[C" waits for "[CDATA[", whereas "DO" from a DOCTYPE settles on ">".
            if (mSpecialEnd.empty()) {
                if (mSpecialTail == "--")
                    mSpecialEnd = "-->";
                else if (mSpecialTail == "[CDATA[")
                    mSpecialEnd = "]]>";
                else if (mSpecialTail.size() >= 2 && mSpecialTail != "-" &&
                         std::string("[CDATA[").compare(0, mSpecialTail.size(), mSpecialTail) != 0)
                    mSpecialEnd = ">";
            }
            if (!mSpecialEnd.empty() && mSpecialTail.size() >= mSpecialEnd.size() &&
                mSpecialTail.compare(mSpecialTail.size() - mSpecialEnd.size(), mSpecialEnd.size(),
                                     mSpecialEnd) == 0) {
                mState = kText;
            }
            // The longest terminator has 3 characters and the longest opener 7, so the last 16 are
            // enough to match either.
            if (mSpecialTail.size() > 16 && mSpecialEnd.size() < mSpecialTail.size())
                mSpecialTail.erase(0, mSpecialTail.size() - 16);
            return;
    }
}
