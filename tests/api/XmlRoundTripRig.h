// Saves through a whole document text and loads from a fresh parse, as a file
// would: what a parameter or message writes must come back from the text alone.
#pragma once

#include <sstream>
#include <string>

#include "fileops/xml/XmlNode.h"

namespace {

class XmlRoundTrip {
public:
    XmlRoundTrip() : mOutRoot(mOut), mInRoot(mIn) {
        std::ostringstream msgs;
        mOut.createDocument("Document", msgs);
        mOut.getRootNode(mOutRoot);
    }
    XMLNode& saveNode() { return mOutRoot; }
    std::string text() const { return mOut.toString(); }
    XMLNode& loadNode() {
        std::ostringstream msgs;
        mIn.parseDocument(mOut.toString(), msgs);
        mIn.getRootNode(mInRoot);
        return mInRoot;
    }

private:
    CXmlDoc mOut;
    XMLNode mOutRoot;
    CXmlDoc mIn;
    XMLNode mInRoot;
};

}  // namespace
