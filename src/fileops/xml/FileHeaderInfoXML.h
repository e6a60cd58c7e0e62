// The header of a frame XML file: creates a document whose root is named
// after the file type (for saving), or opens one and finds its type from the
// root's name (for loading), and writes it out.
#pragma once

#include <string>

#include "fileops/xml/Enums_fwd.h"
#include "fileops/xml/XmlNode.h"

class FileHeaderInfoXML {
public:
    // The system name written into every namespace.
    static const char* const mpSystemName;  // "VORQUILLA"
    // The frame software version text.
    static const char* FrameVersion();

    // For saving: a fresh document with the type's root element.
    FileHeaderInfoXML(eFileTypes type, CXmlDoc& doc, bool closeOnDestroy);
    // For loading: the document parsed from path.
    FileHeaderInfoXML(const char* path, CXmlDoc& doc, bool closeOnDestroy);
    ~FileHeaderInfoXML();
    FileHeaderInfoXML(const FileHeaderInfoXML&) = delete;
    FileHeaderInfoXML& operator=(const FileHeaderInfoXML&) = delete;

    // Prunes, writes and closes the document; prints the messages on failure.
    bool writeFile(const std::string& path);
    // True when the file at path holds exactly what writeFile would write.
    bool matchesFile(const std::string& path);

    XMLNode& getRootNode() { return mRootNode; }
    const std::string& getRootName() const { return mRootName; }
    const std::string& getNamespace() const { return mNamespace; }
    const std::string& getErrorText() const { return mErrorText; }
    eFileTypes getFileType() const { return mFileType; }

    std::string mRootName;
    std::string mNamespace;
    std::string mErrorText;
    eFileTypes mFileType;
    XMLNode mRootNode;
    bool mCloseOnDestroy;

private:
    CXmlDoc& mDoc;
};
