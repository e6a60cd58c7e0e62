// The line-oriented tagged-text grammar of the older frame files (macro files
// and their sections): a file header line, sections opened by a header and a
// begin marker and closed by an end marker, lists with items, quoted texts
// and bare tokens. Writers append to a stream and write nothing once it has
// failed; readers report a mismatch by setting the stream's fail state, so a
// caller tests the stream once after a chain of reads. A peeking reader
// always leaves the stream good and where it started.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/FileTypes.h"

// 1 peeks: the reader puts the stream back where it started.
enum eReadHead : int {
    kReadHeadConsume = 0,
    kReadHeadPeek = 1,
};

// A bare token: read up to the first character at or below a space or above
// '}'; that character ends the token and is consumed.
class tagString {
public:
    tagString() = default;
    tagString(const std::string& text) : mText(text) {}
    tagString(const char* text) : mText(text ? text : "") {}
    const std::string& str() const { return mText; }
    std::string& str() { return mText; }
    bool empty() const { return mText.empty(); }
    void clear() { mText.clear(); }
    bool operator==(const tagString& other) const { return mText == other.mText; }
    bool operator!=(const tagString& other) const { return mText != other.mText; }

private:
    std::string mText;
};

// A text written between double quotes. A double quote or a backslash in
// the text is written after a backslash, so the text reads back whole; a
// backslash before any other character is read as itself, as older files
// hold them (paths).
class QuotedText {
public:
    explicit QuotedText(std::string& text) : mpText(&text), mpConst(&text) {}
    explicit QuotedText(const std::string& text) : mpText(nullptr), mpConst(&text) {}
    std::string* target() const { return mpText; }
    const std::string& text() const { return *mpConst; }

private:
    std::string* mpText;
    const std::string* mpConst;
};

// "HEADER", the system name and the file name on one line, the version on
// the next. The file type is not in the text; reading fills the system name
// from the file.
class FileHeaderInfo {
public:
    static const char* const mpFileHdr;     // "HEADER"
    static const char* const mpSystemName;  // "VORQUILLA"

    FileHeaderInfo();
    FileHeaderInfo(eFileTypes type, const tagString& fileName, uint16_t version);
    FileHeaderInfo(const FileHeaderInfo& other) = default;
    FileHeaderInfo& operator=(const FileHeaderInfo& other) = default;

    eFileTypes mFileType;
    tagString mFileName;
    uint16_t mVersion;
    tagString mSystemName;
};

// "SECTION", the name and the quoted tag; the format version "1"; then the
// begin marker. Reading takes the name and the tag back from the file.
class SectionHeaderInfo {
public:
    static const char* const mpSectionHdr;     // "SECTION"
    static const char* const mpVersionNumber;  // "1"

    explicit SectionHeaderInfo(eReadHead mode = kReadHeadConsume);
    SectionHeaderInfo(const tagString& name, const std::string& tag);

    void clearSectionHeader();
    const std::string& SectionTag() const { return mSectionTag; }
    bool resetTheStream() const { return mReadHead == kReadHeadPeek; }

    tagString mSectionName;
    std::string mSectionTag;
    eReadHead mReadHead;
};

class SectionBegin {
public:
    static const char* const mpTag;  // "<BEGIN>"
};

class SectionEnd {
public:
    static const char* const mpTag;  // "<END>"
};

class ListObject {
public:
    static const char* const mpTag;        // "<List>"
    static const char* const mpListName;   // "ListDescription="
    static const char* const mpListCount;  // "ListCount="

    explicit ListObject(eReadHead mode = kReadHeadConsume) : mListCount(0), mReadHead(mode) {}
    ListObject(const std::string& description, uint32_t count)
        : mListCount(count), mListDescription(description), mReadHead(kReadHeadConsume) {}

    uint32_t mListCount;
    std::string mListDescription;
    eReadHead mReadHead;
};

class ListItemBegin {
public:
    static const char* const mpTag;  // "<ListItem>"

    explicit ListItemBegin(eReadHead mode = kReadHeadConsume)
        : mEndOfItems(false), mReadHead(mode) {}
    // Set by the reader when the next token is not an item: the items ended.
    bool mEndOfItems;
    eReadHead mReadHead;
};

class ListItemEnd {
public:
    static const char* const mpTag;  // "<\ListItem>"
};

class ListEnd {
public:
    static const char* const mpTag;  // "<\List>"
};

// Lines starting with the comment character are skipped on reading.
class Comments {
public:
    explicit Comments(char c = '#') : mCommentChar(c) {}
    char mCommentChar;
};

// Moves to the line of the named section (the first section line when the
// name is empty); fails, where it started, when there is none.
class SkipToSection {
public:
    explicit SkipToSection(const tagString& name) : mHeader(name, std::string()) {}
    SectionHeaderInfo mHeader;
};

// Moves past the end of the current section, nested sections included.
class SkipCurrentSection {};

std::ostream& operator<<(std::ostream& os, const tagString& t);
std::istream& operator>>(std::istream& is, tagString& t);
std::ostream& operator<<(std::ostream& os, const QuotedText& q);
std::istream& operator>>(std::istream& is, const QuotedText& q);
std::ostream& operator<<(std::ostream& os, const FileHeaderInfo& h);
std::istream& operator>>(std::istream& is, FileHeaderInfo& h);
std::ostream& operator<<(std::ostream& os, const SectionHeaderInfo& h);
std::istream& operator>>(std::istream& is, SectionHeaderInfo& h);
std::ostream& operator<<(std::ostream& os, const SectionBegin&);
std::istream& operator>>(std::istream& is, const SectionBegin&);
std::ostream& operator<<(std::ostream& os, const SectionEnd&);
std::istream& operator>>(std::istream& is, const SectionEnd&);
std::ostream& operator<<(std::ostream& os, const ListObject& l);
std::istream& operator>>(std::istream& is, ListObject& l);
std::ostream& operator<<(std::ostream& os, const ListItemBegin&);
std::istream& operator>>(std::istream& is, ListItemBegin& b);
std::ostream& operator<<(std::ostream& os, const ListItemEnd&);
std::istream& operator>>(std::istream& is, const ListItemEnd&);
std::ostream& operator<<(std::ostream& os, const ListEnd&);
std::istream& operator>>(std::istream& is, const ListEnd&);
std::istream& operator>>(std::istream& is, const Comments& c);
std::istream& operator>>(std::istream& is, const SkipToSection& s);
std::istream& operator>>(std::istream& is, const SkipCurrentSection&);

// The tagged-text counterpart of the XML save/load interface: a section
// named after the feature, holding what doSave writes.
class CFileOpsSaveLoadIF {
public:
    CFileOpsSaveLoadIF(const std::string& section, const std::string& tag)
        : mFileOps(section, tag) {}
    virtual ~CFileOpsSaveLoadIF() {}
    virtual bool doSave(std::iostream& stream) = 0;
    virtual bool doLoad(std::iostream& stream) = 0;
    CFeatureFileOps& getFeatureFileOps() { return mFileOps; }
    const CFeatureFileOps& getFeatureFileOps() const { return mFileOps; }

private:
    CFeatureFileOps mFileOps;
};

std::iostream& operator<<(std::iostream& stream, CFileOpsSaveLoadIF& object);
// A section of another name or tag, or content the object refuses, is
// reported (file error 1005, 1003 or 1014) and fails the stream.
std::iostream& operator>>(std::iostream& stream, CFileOpsSaveLoadIF& object);
