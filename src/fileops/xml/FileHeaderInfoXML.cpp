/*
 * Ties a caller's document to a root node and a file type for the life of the object. Either
 * constructor hands itself to the document to be filled in, and a root node that is still empty
 * afterwards means failure. The document is held by reference, so it must outlive this object.
 */
#include "fileops/xml/FileHeaderInfoXML.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include "fileops/xml/FileTypes.h"
#include "platform/FileSync.h"

const char* const FileHeaderInfoXML::mpSystemName = "VORQUILLA";

const char* FileHeaderInfoXML::FrameVersion() {
    return "V6.0.3";
}

FileHeaderInfoXML::FileHeaderInfoXML(eFileTypes type, CXmlDoc& doc, bool closeOnDestroy)
    : mRootName(gFileTypes.getFileDescription(type)),
      mFileType(type),
      mRootNode(doc),
      mCloseOnDestroy(closeOnDestroy),
      mDoc(doc) {
    std::ostringstream messages;
    doc.createDocument(*this, messages);
    if (mRootNode.isEmpty()) {
        printf("%s\n", messages.str().c_str());
    }
}

FileHeaderInfoXML::FileHeaderInfoXML(const char* path, CXmlDoc& doc, bool closeOnDestroy)
    : mFileType(kFileTypeNone), mRootNode(doc), mCloseOnDestroy(closeOnDestroy), mDoc(doc) {
    std::ostringstream messages;
    // A null path is passed on as an empty one.
    doc.openDocument(path != nullptr ? path : "", messages, *this);
    if (mRootNode.isEmpty()) {
        printf("%s\n", messages.str().c_str());
        mErrorText = messages.str();
    } else {
        // The lookup must follow the open, which supplies the root name. After a failure the type
        // stays kFileTypeNone.
        mFileType = gFileTypes.getFileType(mRootName);
    }
}

FileHeaderInfoXML::~FileHeaderInfoXML() {
    // The node is let go before its document may be closed.
    mRootNode.clearNode();
    if (mCloseOnDestroy) {
        mDoc.closeDocument();
    }
}

bool FileHeaderInfoXML::matchesFile(const std::string& path) {
    try {
        std::string text;
        std::string held;
        // The file is read only once the document has given its text.
        return mDoc.documentText(text) && plat::readWholeFile(path, &held) && held == text;
    } catch (const std::exception&) {
        // Not compared: written as ever.
        return false;
    }
}

bool FileHeaderInfoXML::writeFile(const std::string& path) {
    std::ostringstream messages;
    const bool ok = mDoc.writeDocument(path, messages);
    if (!ok) {
        printf("%s", messages.str().c_str());
    }
    return ok;
}
