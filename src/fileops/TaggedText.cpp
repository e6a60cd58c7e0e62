#include "fileops/TaggedText.h"

#include <istream>
#include <limits>
#include <ostream>

#include "fileops/StreamSearch.h"
#include "fileops/xml/FileOpsSystemError.h"

const char* const FileHeaderInfo::mpFileHdr = "HEADER";
const char* const FileHeaderInfo::mpSystemName = "VORQUILLA";
const char* const SectionHeaderInfo::mpSectionHdr = "SECTION";
const char* const SectionHeaderInfo::mpVersionNumber = "1";
const char* const SectionBegin::mpTag = "<BEGIN>";
const char* const SectionEnd::mpTag = "<END>";
const char* const ListObject::mpTag = "<List>";
const char* const ListObject::mpListName = "ListDescription=";
const char* const ListObject::mpListCount = "ListCount=";
const char* const ListItemBegin::mpTag = "<ListItem>";
const char* const ListItemEnd::mpTag = "<\\ListItem>";
const char* const ListEnd::mpTag = "<\\List>";

namespace {

constexpr std::streamsize kMaxLine = 512;

bool isTokenChar(int c) {
    return c > ' ' && c <= '}';
}

// A token that reads back as itself: not empty, only token characters.
bool isToken(const std::string& text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Readers start only on a good stream. One that has reached its end has
// nothing more to give, so a reader that needs input fails it.
bool enter(std::istream& is) {
    if (is.good())
        return true;
    if (!is.fail())
        is.setstate(std::ios::failbit);
    return false;
}

std::string readWord(std::istream& is) {
    std::string word;
    is >> word;
    return word;
}

// The start of the next line holding text. findString answers 0 both for
// "not found" and for a line at the very start of the stream, so that case
// is looked at here.
bool findLine(std::istream& is, const char* text, std::streampos& where) {
    if (!is.good())
        return false;
    const std::streampos from = is.tellg();
    if (from == std::streampos(-1))
        return false;
    where = findString(is, text);
    if (where != std::streampos(0))
        return true;
    if (from != std::streampos(0))
        return false;
    std::string first;
    std::getline(is, first);
    is.clear();
    is.seekg(from);
    return first.find(text) != std::string::npos;
}

// Reads a section header at the current position; when there is none the
// stream goes back where it was and stays good.
void skipHeaderIfAny(std::istream& is) {
    const std::streampos start = is.tellg();
    SectionHeaderInfo header;
    is >> header;
    if (!is) {
        is.clear();
        is.seekg(start);
    }
}

}  // namespace

// --- Records ---

FileHeaderInfo::FileHeaderInfo() : mFileType(kFileTypeNone), mVersion(0) {}

FileHeaderInfo::FileHeaderInfo(eFileTypes type, const tagString& fileName, uint16_t version)
    : mFileType(type), mFileName(fileName), mVersion(version) {}

SectionHeaderInfo::SectionHeaderInfo(eReadHead mode) : mReadHead(mode) {}

SectionHeaderInfo::SectionHeaderInfo(const tagString& name, const std::string& tag)
    : mSectionName(name), mSectionTag(tag), mReadHead(kReadHeadConsume) {}

void SectionHeaderInfo::clearSectionHeader() {
    mSectionName.clear();
    mSectionTag.clear();
}

// --- Tokens and quoted texts ---

std::ostream& operator<<(std::ostream& os, const tagString& t) {
    if (!os.good())
        return os;
    if (!isToken(t.str())) {
        os.setstate(std::ios::failbit);
        return os;
    }
    return os << t.str();
}

std::istream& operator>>(std::istream& is, tagString& t) {
    if (!enter(is))
        return is;
    t.clear();
    is >> std::ws;
    bool ended = false;
    for (;;) {
        const int c = is.peek();
        if (c == std::char_traits<char>::eof())
            break;
        is.get();
        ended = true;
        if (!isTokenChar(c))
            break;
        t.str().push_back(static_cast<char>(c));
    }
    // Nothing at all before the end: there was no token to read.
    if (!ended)
        is.setstate(std::ios::failbit);
    return is;
}

std::ostream& operator<<(std::ostream& os, const QuotedText& q) {
    if (!os.good())
        return os;
    os << '"';
    for (char c : q.text()) {
        if (c == '"' || c == '\\')
            os << '\\';
        os << c;
    }
    return os << '"';
}

std::istream& operator>>(std::istream& is, const QuotedText& q) {
    if (!enter(is))
        return is;
    if (q.target() == nullptr) {
        is.setstate(std::ios::failbit);
        return is;
    }
    std::string& text = *q.target();
    text.clear();
    is >> std::ws;
    if (is.peek() != '"') {
        is.setstate(std::ios::failbit);
        return is;
    }
    is.get();
    for (;;) {
        const int c = is.get();
        if (c == std::char_traits<char>::eof() || c == '"')
            break;
        if (c == '\\') {
            const int next = is.peek();
            if (next == '"' || next == '\\') {
                text.push_back(static_cast<char>(is.get()));
                continue;
            }
        }
        text.push_back(static_cast<char>(c));
    }
    return is;
}

// --- File and section headers ---

std::ostream& operator<<(std::ostream& os, const FileHeaderInfo& h) {
    if (!os.good())
        return os;
    os << FileHeaderInfo::mpFileHdr << '\t' << FileHeaderInfo::mpSystemName << '\t' << h.mFileName
       << '\n';
    if (os.good())
        os << h.mVersion << '\n';
    return os;
}

std::istream& operator>>(std::istream& is, FileHeaderInfo& h) {
    if (!enter(is))
        return is;
    tagString hdr;
    tagString systemName;
    tagString fileName;
    long version = -1;
    is >> hdr >> systemName >> fileName >> version;
    if (!is || version < 0 || version > 0xFFFF) {
        is.setstate(std::ios::failbit);
        return is;
    }
    h.mSystemName = systemName;
    h.mFileName = fileName;
    h.mVersion = static_cast<uint16_t>(version);
    return is;
}

std::ostream& operator<<(std::ostream& os, const SectionHeaderInfo& h) {
    if (!os.good())
        return os;
    os << SectionHeaderInfo::mpSectionHdr << '\t' << h.mSectionName << '\t'
       << QuotedText(h.mSectionTag) << '\n';
    if (os.good())
        os << SectionHeaderInfo::mpVersionNumber << '\n' << SectionBegin();
    return os;
}

std::istream& operator>>(std::istream& is, SectionHeaderInfo& h) {
    if (!enter(is))
        return is;
    const std::streampos start = is.tellg();
    if (h.resetTheStream())
        h.clearSectionHeader();
    tagString name;
    std::string tag;
    tagString version;
    const std::string word = readWord(is);
    if (is && word != SectionHeaderInfo::mpSectionHdr)
        is.setstate(std::ios::failbit);
    is >> name >> QuotedText(tag) >> version >> SectionBegin();
    if (is) {
        h.mSectionName = name;
        h.mSectionTag = tag;
    }
    if (h.resetTheStream()) {
        if (!is)
            h.clearSectionHeader();
        is.clear();
        is.seekg(start);
    }
    return is;
}

// --- Markers ---

std::ostream& operator<<(std::ostream& os, const SectionBegin&) {
    if (os.good())
        os << SectionBegin::mpTag << '\n';
    return os;
}

std::istream& operator>>(std::istream& is, const SectionBegin&) {
    if (!enter(is))
        return is;
    is >> std::ws;
    is.ignore(std::numeric_limits<std::streamsize>::max(), '<');
    if (is.eof()) {
        is.setstate(std::ios::failbit);
        return is;
    }
    tagString rest;
    is >> rest;
    if (is && std::string("<") + rest.str() != SectionBegin::mpTag)
        is.setstate(std::ios::failbit);
    if (is)
        is >> std::ws;
    return is;
}

std::ostream& operator<<(std::ostream& os, const SectionEnd&) {
    if (os.good())
        os << SectionEnd::mpTag << '\n';
    return os;
}

std::istream& operator>>(std::istream& is, const SectionEnd&) {
    if (!enter(is))
        return is;
    const std::string word = readWord(is);
    if (is && word != SectionEnd::mpTag)
        is.setstate(std::ios::failbit);
    if (is)
        is >> std::ws;
    return is;
}

std::ostream& operator<<(std::ostream& os, const ListObject& l) {
    if (!os.good())
        return os;
    os << ListObject::mpTag << '\t' << ListObject::mpListName << '\t'
       << QuotedText(l.mListDescription) << '\t' << ListObject::mpListCount << '\t' << l.mListCount
       << '\n';
    return os;
}

std::istream& operator>>(std::istream& is, ListObject& l) {
    if (!enter(is))
        return is;
    const std::streampos start = is.tellg();
    tagString tag;
    tagString nameLabel;
    tagString countLabel;
    std::string description;
    unsigned long count = 0;
    is >> tag >> std::ws >> nameLabel >> std::ws >> QuotedText(description) >> std::ws >>
        countLabel >> std::ws >> count;
    const bool ok = !is.fail() && tag.str() == ListObject::mpTag && count <= 0xFFFFFFFFul;
    if (ok) {
        is >> std::ws;
        l.mListDescription = description;
        l.mListCount = static_cast<uint32_t>(count);
    }
    if (l.mReadHead == kReadHeadPeek) {
        is.clear();
        is.seekg(start);
    } else if (!ok) {
        is.setstate(std::ios::failbit);
    }
    return is;
}

std::ostream& operator<<(std::ostream& os, const ListItemBegin&) {
    if (os.good())
        os << ListItemBegin::mpTag;
    return os;
}

std::istream& operator>>(std::istream& is, ListItemBegin& b) {
    if (!is.good() && !is.fail() && b.mReadHead == kReadHeadPeek) {
        // A peek at the end: no more items, and the stream stays as it is.
        b.mEndOfItems = true;
        return is;
    }
    if (!enter(is))
        return is;
    b.mEndOfItems = false;
    const std::streampos start = is.tellg();
    const std::string word = readWord(is);
    if (b.mReadHead == kReadHeadPeek) {
        is.clear();
        is.seekg(start);
    }
    if (word != ListItemBegin::mpTag)
        b.mEndOfItems = true;
    return is;
}

std::ostream& operator<<(std::ostream& os, const ListItemEnd&) {
    if (os.good())
        os << ListItemEnd::mpTag;
    return os;
}

std::istream& operator>>(std::istream& is, const ListItemEnd&) {
    if (!enter(is))
        return is;
    const std::string word = readWord(is);
    if (is && word != ListItemEnd::mpTag)
        is.setstate(std::ios::failbit);
    return is;
}

std::ostream& operator<<(std::ostream& os, const ListEnd&) {
    if (os.good())
        os << ListEnd::mpTag;
    return os;
}

std::istream& operator>>(std::istream& is, const ListEnd&) {
    if (!enter(is))
        return is;
    const std::string word = readWord(is);
    if (is && word != ListEnd::mpTag)
        is.setstate(std::ios::failbit);
    return is;
}

std::istream& operator>>(std::istream& is, const Comments& c) {
    while (is.good() && is.peek() == static_cast<unsigned char>(c.mCommentChar))
        is.ignore(kMaxLine, '\n');
    return is;
}

// --- Skipping ---

std::istream& operator>>(std::istream& is, const SkipToSection& s) {
    if (!enter(is))
        return is;
    const std::streampos start = is.tellg();
    skipHeaderIfAny(is);
    const std::string& name = s.mHeader.mSectionName.str();
    std::streampos where;
    while (findLine(is, SectionHeaderInfo::mpSectionHdr, where)) {
        is.seekg(where);
        if (name.empty())
            return is;
        std::string line;
        std::getline(is, line);
        if (line.find(name) != std::string::npos) {
            is.clear();
            is.seekg(where);
            return is;
        }
        if (!is.good())
            break;
    }
    is.clear();
    is.seekg(start);
    is.setstate(std::ios::failbit);
    return is;
}

std::istream& operator>>(std::istream& is, const SkipCurrentSection&) {
    if (!enter(is))
        return is;
    skipHeaderIfAny(is);
    int depth = 1;
    while (depth > 0 && is.good()) {
        std::streampos section;
        std::streampos end;
        const bool haveSection = findLine(is, SectionHeaderInfo::mpSectionHdr, section);
        const bool haveEnd = findLine(is, SectionEnd::mpTag, end);
        if (haveSection && (!haveEnd || section < end)) {
            ++depth;
            is.seekg(section);
            SectionHeaderInfo nested;
            is >> nested;
        } else if (haveEnd) {
            --depth;
            is.seekg(end);
            is >> SectionEnd();
        } else {
            is.setstate(std::ios::failbit);
        }
    }
    if (depth > 0)
        is.setstate(std::ios::failbit);
    return is;
}

// --- Save/load interface ---

std::iostream& operator<<(std::iostream& stream, CFileOpsSaveLoadIF& object) {
    const CFeatureFileOps& ops = object.getFeatureFileOps();
    static_cast<std::ostream&>(stream) << SectionHeaderInfo(ops.getSection(), ops.getTag());
    if (!stream.good())
        return stream;
    if (!object.doSave(stream)) {
        stream.setstate(std::ios::failbit);
        return stream;
    }
    static_cast<std::ostream&>(stream) << SectionEnd();
    return stream;
}

std::iostream& operator>>(std::iostream& stream, CFileOpsSaveLoadIF& object) {
    if (!stream.good())
        return stream;
    const CFeatureFileOps& ops = object.getFeatureFileOps();
    const std::string detail = "Error in " + ops.getSection();
    SectionHeaderInfo header;
    static_cast<std::istream&>(stream) >> header;
    if (!stream || header.mSectionName.str() != ops.getSection()) {
        stream.clear();
        CFileOpsSystemError::errorMessage(kFileOpsMissingSection, detail, stream);
        stream.setstate(std::ios::failbit);
        return stream;
    }
    if (header.SectionTag() != ops.getTag()) {
        CFileOpsSystemError::errorMessage(kFileOpsInvalidSectionTag, detail, stream);
        stream.setstate(std::ios::failbit);
        return stream;
    }
    if (!object.doLoad(stream)) {
        stream.clear();
        CFileOpsSystemError::errorMessage(kFileOpsLoadFailed, detail, stream);
        stream.setstate(std::ios::failbit);
        return stream;
    }
    static_cast<std::istream&>(stream) >> SectionEnd();
    return stream;
}
