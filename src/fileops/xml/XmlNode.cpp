/*
 * Holds a frame file as a pugixml tree and moves records between that tree and the features that
 * save and load. Records are written with << and looked up with >>, which go through CXmlDoc to
 * the tree; CBaseXmlDoc parses, writes and closes it. Nodes hold handles stamped with the
 * generation of the tree, so closing it, as a successful write does, turns them empty. Look-ups by
 * attribute share a few indexes that go stale when the shape counter moves, so code that removes,
 * renames or changes what an index holds has to bump it.
 */
#include "fileops/xml/XmlNode.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <mutex>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

// A handle remembers the generation of the tree it was taken from: once the
// tree is discarded, every handle still held reads as empty instead of
// reaching into freed memory.
class XMLWrapNode {
public:
    XMLWrapNode(pugi::xml_node node, unsigned long gen) : mNode(node), mGen(gen) {}
    pugi::xml_node mNode;
    unsigned long mGen;
};

// A query result with the generation of its tree. getItem passes that generation on, so an item
// taken from an old list reads as empty once the document was closed.
class XMLWrapNodeList {
public:
    XMLWrapNodeList(const pugi::xpath_node_set& set, unsigned long gen) : mSet(set), mGen(gen) {}
    pugi::xpath_node_set mSet;
    unsigned long mGen;
};

// Where the children of a parent with a given element name and attribute
// are, by attribute value: the first of each value, as a walk finds it.
// Valid while no element name, attribute value or child was removed or
// renamed since it was made (shape); children appended since are not in it,
// so a value it lacks is looked for after the last child it holds.
struct ChildIndex {
    pugi::xml_node_struct* parent = nullptr;
    std::string name;
    std::string attrName;
    // Impl::shape starts at 1, so 0 marks an index that was never filled.
    unsigned long shape = 0;
    std::unordered_map<std::string, pugi::xml_node> first;
    pugi::xml_node last;  // the last child walked when it was made
};

struct CBaseXmlDoc::Impl {
    pugi::xml_document doc;
    // Starts above 0, the generation the constructor gives the root handle, so a document without
    // a tree has an empty root.
    unsigned long gen = 1;
    // Bumped by every change an index cannot follow.
    unsigned long shape = 1;
    // The indexes of the parents looked in most lately.
    static constexpr size_t kIndexes = 4;
    ChildIndex indexes[kIndexes];
    // The slot the next index goes into. Slots are refilled in turn, so a fifth combination of
    // parent, element name and attribute pushes out the index made first.
    size_t nextIndex = 0;

    pugi::xml_node childWithAttr(pugi::xml_node parent, const std::string& name,
                                 const std::string& attrName, const std::string& attrValue);
};

// Gives the node classes and the helpers below a way to a document's Impl. A handle from wrap is
// new and belongs to whoever receives it, here by assignment to a node, which then deletes it.
struct XmlAccess {
    static unsigned long gen(const CBaseXmlDoc& d) { return d.mpImpl->gen; }
    static void reshaped(const CBaseXmlDoc& d) { ++d.mpImpl->shape; }
    static pugi::xml_document& doc(CBaseXmlDoc& d) { return d.mpImpl->doc; }
    static XMLWrapNode* wrap(const CBaseXmlDoc& d, pugi::xml_node n) {
        return new XMLWrapNode(n, d.mpImpl->gen);
    }
    static XMLWrapNode* root(const CBaseXmlDoc& d) { return d.mpRoot; }
};

namespace {
// An empty or stale node becomes the library's null node. Calls on a null node do nothing and give
// null nodes, empty texts or false, which is why many methods here go on without testing first.
pugi::xml_node lib(const XMLNodeBase& n) {
    return n.isEmpty() ? pugi::xml_node() : n.getHandle()->mNode;
}

// The attribute must be present: a missing one also reads as an empty text, so comparing alone
// would match it against an empty value.
bool attrIs(pugi::xml_node n, const std::string& name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name.c_str());
    return a && value == a.value();
}

// A look-up by attribute among few children walks them; among many (a
// file's lists and sections hold hundreds to thousands, each looked up in
// turn) it goes through the parent's index, so that a load is not quadratic.
constexpr int kWalkedChildren = 8;
}  // namespace

// Finds the first matching child. The first eight are compared directly; for the rest an index of
// the parent is reused or built. Looking up 1000 items in turn by walking would take about 500000
// comparisons, while the index needs one walk over the 1000 and then a hash look-up for each.
pugi::xml_node CBaseXmlDoc::Impl::childWithAttr(pugi::xml_node parent, const std::string& name,
                                                const std::string& attrName,
                                                const std::string& attrValue) {
    pugi::xml_node c = parent.child(name.c_str());
    // A match among the first eight returns here. If c is null after the loop there were no more
    // children, so a short list never gets an index.
    for (int walked = 0; c && walked < kWalkedChildren; c = c.next_sibling(name.c_str()), ++walked)
        if (attrIs(c, attrName, attrValue))
            return c;
    if (!c)
        return {};
    ChildIndex* index = nullptr;
    // The parent's address alone would not do, because the memory of a removed parent can serve a
    // new element. Removal bumps shape, so such an index no longer matches.
    for (ChildIndex& i : indexes)
        if (i.parent == parent.internal_object() && i.shape == shape && i.name == name &&
            i.attrName == attrName)
            index = &i;
    if (index == nullptr) {
        index = &indexes[nextIndex];
        nextIndex = (nextIndex + 1) % kIndexes;
        index->parent = parent.internal_object();
        index->name = name;
        index->attrName = attrName;
        index->shape = shape;
        index->first.clear();
        index->last = pugi::xml_node();
        for (pugi::xml_node k = parent.child(name.c_str()); k; k = k.next_sibling(name.c_str())) {
            // emplace leaves an existing entry alone, which is what keeps the first of several
            // equal values.
            if (pugi::xml_attribute a = k.attribute(attrName.c_str()))
                index->first.emplace(a.value(), k);
            // Set for each child, with or without the attribute, so last is the true end of what
            // was walked. There were more than eight children, so it is never null.
            index->last = k;
        }
    }
    const auto found = index->first.find(attrValue);
    if (found != index->first.end())
        return found->second;
    // Appended since the index was made, or nowhere.
    for (pugi::xml_node k = index->last.next_sibling(name.c_str()); k;
         k = k.next_sibling(name.c_str()))
        if (attrIs(k, attrName, attrValue))
            return k;
    return {};
}

namespace {

// Passes over comments and elements that stand before the text; CDATA does not count.
pugi::xml_node firstTextChild(pugi::xml_node n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata) {
            return c;
        }
    }
    return pugi::xml_node();
}

// The element's first child, when that is text.
bool leadingText(pugi::xml_node n, std::string& out) {
    // Text behind a comment or an element does not count, nor does CDATA. An element saved with an
    // empty text comes back from a file without a text child, so it gives false here and out keeps
    // its value.
    pugi::xml_node c = n.first_child();
    if (c.type() != pugi::node_pcdata) {
        return false;
    }
    out = c.value();
    return true;
}

// The text arrives in the library's output-buffer pieces; they are kept as
// they come and joined once, so a large document is neither copied over and
// over as a growing string nor held at twice its size.
struct StringWriter : pugi::xml_writer {
    std::vector<std::string> pieces;
    size_t size = 0;
    void write(const void* data, size_t n) override {
        pieces.emplace_back(static_cast<const char*>(data), n);
        size += n;
    }
    std::string take() const {
        std::string text;
        text.reserve(size);
        for (const std::string& piece : pieces) {
            text += piece;
        }
        return text;
    }
};

// The library's tree pages outlive their document, for the next one: a large
// save builds and frees megabytes of them, and handed back to the system they
// return as fresh pages the kernel must clear first. Blocks of the page size
// are kept, up to a bound. Each is a plain malloc block, so one the library
// took before these functions were set, or one it frees later, is no
// different.
class TreePagePool {
public:
    // Only the top block is looked at. Sizes within the page range differ, so a block that is too
    // small stays where it is and malloc serves the request.
    static void* allocate(size_t size) {
        if (isPage(size)) {
            // The lock ends with this block, so the malloc below runs without it.
            std::lock_guard<std::mutex> hold(sLock);
            if (sFree != nullptr && malloc_usable_size(sFree) >= size) {
                FreeBlock* block = sFree;
                sFree = block->next;
                --sCount;
                return block;
            }
        }
        return std::malloc(size);
    }
    static void deallocate(void* p) {
        if (p == nullptr) {
            return;
        }
        // The library hands back a pointer without its size, so the usable size decides. It can be
        // somewhat larger than what was asked for, but the block came from malloc either way.
        if (isPage(malloc_usable_size(p))) {
            std::lock_guard<std::mutex> hold(sLock);
            if (sCount < kKeep) {
                FreeBlock* block = static_cast<FreeBlock*>(p);
                block->next = sFree;
                sFree = block;
                ++sCount;
                return;
            }
        }
        std::free(p);
    }

private:
    // Written into the freed page itself, so the list needs no memory of its own.
    struct FreeBlock {
        FreeBlock* next;
    };
    // The library's page: 32 KiB of nodes and strings, and its header.
    static bool isPage(size_t size) { return size >= 32768 && size < 32768 + 4096; }
    static constexpr size_t kKeep = 512;  // 16 MiB
    // Constant-initialised, so ready for a document made by any static
    // constructor.
    static std::mutex sLock;
    static FreeBlock* sFree;
    static size_t sCount;
};
std::mutex TreePagePool::sLock;
TreePagePool::FreeBlock* TreePagePool::sFree = nullptr;
size_t TreePagePool::sCount = 0;

// Set while the program starts, before any thread can be making a document.
const bool kTreePagePoolSet =
    (pugi::set_memory_management_functions(TreePagePool::allocate, TreePagePool::deallocate),
     true);

// ---- encodings
//
// The tree holds the bytes of the frame's own encoding, ISO-8859-1, which is
// what the writer declares. A file that declares ISO-8859-1 (or has no
// declaration: the frame's own texts) is taken byte for byte; one that is
// UTF-8 or UTF-16/32 by its declaration or byte-order mark is decoded to
// ISO-8859-1 once parsed, a character beyond it becoming "?".

bool isLatin1Name(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" ||
           name == "latin1" || name == "latin-1" || name == "l1";
}

// Says whether the parser has to convert the bytes. A byte-order mark, or a zero among the first
// two bytes as in UTF-16 without a mark, settles it at once; otherwise the encoding name in the
// declaration does. "UTF-8" gives true, "ISO-8859-1" and "windows-1252" give false.
bool needsDecoding(const std::string& data) {
    if (data.size() >= 2) {
        const unsigned char a = static_cast<unsigned char>(data[0]);
        const unsigned char b = static_cast<unsigned char>(data[1]);
        if ((a == 0xEF && b == 0xBB) || (a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE) ||
            a == 0 || b == 0) {
            return true;
        }
    }
    if (data.compare(0, 5, "<?xml") != 0) {
        return false;
    }
    // A declaration that cannot be read to its end, here or further down, counts as the frame's
    // own bytes.
    const size_t end = data.find("?>");
    if (end == std::string::npos) {
        return false;
    }
    const std::string decl = data.substr(0, end);
    size_t at = decl.find("encoding");
    if (at == std::string::npos) {
        return true;  // a declaration without encoding means UTF-8
    }
    at = decl.find_first_of("\"'", at);
    if (at == std::string::npos) {
        return false;
    }
    // Looks for the same quote character that opened the name, since XML allows either kind.
    const size_t close = decl.find(decl[at], at + 1);
    if (close == std::string::npos) {
        return false;
    }
    std::string name = decl.substr(at + 1, close - at - 1);
    if (isLatin1Name(name)) {
        return false;
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Any other single-byte encoding is kept as bytes: nothing better can be
    // made of it.
    return name.compare(0, 3, "utf") == 0 || name.compare(0, 3, "ucs") == 0;
}

// UTF-8 to ISO-8859-1. Bytes that are no valid UTF-8 sequence are kept.
bool toLatin1(const char* s, std::string& out) {
    // Tells the walker whether out differs from s, so a plain ASCII text is not written back to
    // the tree.
    bool changed = false;
    out.clear();
    const size_t n = std::strlen(s);
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte gives the length and the first bits: C3 A9 starts with 3, then (3 << 6) |
        // 0x29 gives E9, one byte in ISO-8859-1. E2 82 AC gives 20AC, which is above FF and
        // becomes "?".
        size_t len = 0;
        unsigned long cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
            } else {
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        // C1 81 would decode to 41, an "A" that UTF-8 writes as one byte, so the two bytes are
        // kept as they stand.
        if (valid && len == 2 && cp < 0x80) {
            valid = false;  // overlong
        }
        if (!valid) {
            // Just the one byte is passed on and decoding starts again at the next, so a valid
            // sequence behind a stray byte is still found.
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += len;
        changed = true;
    }
    return changed;
}

// Rewrites the parsed tree from the library's UTF-8 to ISO-8859-1, node by node. Elements and
// processing instructions have their names converted, elements their attributes, and the other
// nodes their values. for_each gives true because false would stop the traversal.
struct Latin1Walker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
        std::string text;
        if (node.type() == pugi::node_element || node.type() == pugi::node_pi) {
            if (toLatin1(node.name(), text)) {
                node.set_name(text.c_str());
            }
        }
        if (node.type() != pugi::node_element) {
            if (toLatin1(node.value(), text)) {
                node.set_value(text.c_str());
            }
            return true;
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (toLatin1(a.name(), text)) {
                a.set_name(text.c_str());
            }
            if (toLatin1(a.value(), text)) {
                a.set_value(text.c_str());
            }
        }
        return true;
    }
};

// Empty "obj" sections go, children first, last to first; the root stays.
// A record's new element under parent: none when the document has no root,
// the parent is gone or the record has no element name.
pugi::xml_node appendElement(bool hasRoot, const XMLNodeBase& parent, const std::string& name) {
    // Appends even when the parent already has an element of that name, so saving a record twice
    // gives two elements. An append needs no shape bump: childWithAttr also looks behind the last
    // child an index knows.
    pugi::xml_node p = lib(parent);
    if (!hasRoot || !p || name.empty()) {
        return pugi::xml_node();
    }
    return p.append_child(name.c_str());
}

// A record read back holds the element found, or no element at all.
bool takeFound(bool ok, const XMLNode& found, XMLNode& recordNode) {
    // The assignment copies the handle, so the record's node does not depend on the caller's local
    // found.
    if (ok) {
        recordNode = found;
        return true;
    }
    recordNode.clearNode();
    return false;
}

// Works from the leaves up: a section that held nothing but empty sections has no children left by
// the time it is tested, and goes too. Sections with another node type stay, as do the lists and
// parameters written here, which carry no nType. Callers bump shape first, because a removed
// element may be in an index.
void prune(pugi::xml_node n, pugi::xml_node root) {
    if (!n || n.type() != pugi::node_element) {
        return;
    }
    for (pugi::xml_node c = n.last_child(); c;) {
        // Read before the call, because prune may remove c and its links with it.
        pugi::xml_node prev = c.previous_sibling();
        prune(c, root);
        c = prev;
    }
    if (n != root &&
        attrIs(n, SectionHeaderXML::NodeTypeAttribute, SectionHeaderXML::DefaultNodeType) &&
        !n.first_child() && *n.value() == 0) {
        n.parent().remove_child(n);
    }
}
}  // namespace

// ---- XMLNodeBase

XMLNodeBase::XMLNodeBase(CBaseXmlDoc& doc) : mpHandle(nullptr), mpDoc(&doc) {}

// Takes over the handle, which is deleted with the node unless it is the document's root handle.
XMLNodeBase::XMLNodeBase(CBaseXmlDoc& doc, XMLWrapNode* handle) : mpHandle(handle), mpDoc(&doc) {}

// Each node has its own handle, so a copy gets a new one. A copy of a node that shares the
// document's root handle is therefore an ordinary handle, tied to the present tree.
XMLNodeBase::XMLNodeBase(const XMLNodeBase& other)
    : mpHandle(other.mpHandle ? new XMLWrapNode(*other.mpHandle) : nullptr), mpDoc(other.mpDoc) {}

XMLNodeBase& XMLNodeBase::operator=(const XMLNodeBase& other) {
    if (this != &other) {
        // release asks the present document whether the handle is its root, so it must run before
        // mpDoc is replaced.
        release();
        mpDoc = other.mpDoc;
        mpHandle = other.mpHandle ? new XMLWrapNode(*other.mpHandle) : nullptr;
    }
    return *this;
}

XMLNodeBase& XMLNodeBase::operator=(XMLWrapNode* handle) {
    // Assigning the handle already held must not delete it.
    if (handle != mpHandle) {
        release();
        mpHandle = handle;
    }
    return *this;
}

XMLNodeBase::~XMLNodeBase() {
    release();
}

// The root handle belongs to the document and may be shared by several nodes, so it is let go but
// not deleted here. The question goes to mpDoc, which means a document has to outlive the nodes
// that hold handles on it.
void XMLNodeBase::release() {
    if (mpHandle != nullptr && !mpDoc->isRoot(mpHandle)) {
        delete mpHandle;
    }
    mpHandle = nullptr;
}

bool XMLNodeBase::isEmpty() const {
    // Three cases read as empty: no handle, a handle on the null node, and a handle from an
    // earlier tree.
    return mpHandle == nullptr || !mpHandle->mNode || mpHandle->mGen != XmlAccess::gen(*mpDoc);
}

bool XMLNodeBase::setValue(const std::string& text) {
    if (isEmpty()) {
        return false;
    }
    // Adds a further text child behind what the element already holds; CXmlDoc::setNodeValue is
    // the method that replaces text.
    return lib(*this).append_child(pugi::node_pcdata).set_value(text.c_str());
}

// Overwrites the attribute or creates it, unlike addAttribute, which appends without looking, and
// replaceAttribute, which never creates.
bool XMLNodeBase::setAttribute(const std::string& name, const std::string& value) {
    if (isEmpty() || name.empty()) {
        return false;
    }
    pugi::xml_node n = lib(*this);
    pugi::xml_attribute a = n.attribute(name.c_str());
    if (!a) {
        a = n.append_attribute(name.c_str());
    }
    // An index maps attribute values to elements, so after a change of value an old index could
    // answer with the wrong element.
    XmlAccess::reshaped(*mpDoc);
    return a && a.set_value(value.c_str());
}

std::string XMLNodeBase::getAttribute(const std::string& name) const {
    if (isEmpty()) {
        return std::string();
    }
    return lib(*this).attribute(name.c_str()).value();
}

// Runs an XPath query from this node. An empty node, a malformed query and a query without a match
// give false and leave list with its former result; an exception from the library is reported.
bool XMLNodeBase::getNodeList(XMLNodeListBase& list, const char* query) const {
    if (isEmpty() || query == nullptr) {
        return false;
    }
    try {
        pugi::xpath_node_set set = lib(*this).select_nodes(query);
        if (set.empty()) {
            return false;
        }
        // The list takes the new set over and deletes its former one.
        list = new XMLWrapNodeList(set, XmlAccess::gen(*mpDoc));
        return true;
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: XML query \"%s\": %s\n", query, e.what());
        return false;
    }
}

// ---- XMLNodeListBase

XMLNodeListBase::XMLNodeListBase(CBaseXmlDoc& doc) : mpList(nullptr), mpDoc(&doc) {}

XMLNodeListBase::~XMLNodeListBase() {
    delete mpList;
}

XMLNodeListBase& XMLNodeListBase::operator=(XMLWrapNodeList* set) {
    if (set != mpList) {
        delete mpList;
        mpList = set;
    }
    return *this;
}

unsigned long XMLNodeListBase::count() const {
    return mpList ? static_cast<unsigned long>(mpList->mSet.size()) : 0;
}

bool XMLNodeListBase::getItem(XMLNodeBase& out, unsigned long index) const {
    if (mpList == nullptr || index >= count()) {
        return false;
    }
    // Indexes start at 0, unlike XPath positions, and out takes over the new handle.
    out = new XMLWrapNode(mpList->mSet[index].node(), mpList->mGen);
    return true;
}

// ---- CBaseXmlDoc

CBaseXmlDoc::CBaseXmlDoc() : mpImpl(new Impl), mpRoot(new XMLWrapNode(pugi::xml_node(), 0)) {}

CBaseXmlDoc::~CBaseXmlDoc() {
    delete mpRoot;
    delete mpImpl;
}

bool CBaseXmlDoc::hasRoot() const {
    return static_cast<bool>(mpRoot->mNode);
}

// Ends the life of the tree. The new generation makes handles on it read as empty, the new shape
// drops the indexes, and clearing the root handle also empties the nodes that share it. load and
// both createDocument methods start with this call, so a failed attempt leaves no earlier document
// behind.
void CBaseXmlDoc::closeDocument() {
    mpImpl->doc.reset();
    ++mpImpl->gen;
    ++mpImpl->shape;
    mpRoot->mNode = pugi::xml_node();
}

// Replaces the document with the parsed text. After a parse error the library's tree can hold the
// elements read up to that point, so the failure path closes again and the caller does not get
// half a file.
bool CBaseXmlDoc::load(const std::string& data, const std::string& name, std::ostream& messages) {
    closeDocument();
    try {
        // Without decoding, the bytes are passed off as UTF-8, which the parser does not check, so
        // they enter the tree as they are. With decoding, the library converts to UTF-8 by mark or
        // declaration, and the walker then makes ISO-8859-1 of it.
        const bool decode = needsDecoding(data);
        pugi::xml_parse_result r =
            mpImpl->doc.load_buffer(data.data(), data.size(), pugi::parse_default,
                                    decode ? pugi::encoding_auto : pugi::encoding_utf8);
        if (!r) {
            messages << "Could not load/parse file " << name << " . Error= " << r.description()
                     << "\n";
            closeDocument();
            return false;
        }
        if (decode) {
            Latin1Walker walker;
            mpImpl->doc.traverse(walker);
            ++mpImpl->shape;
        }
    } catch (const std::exception& e) {
        messages << "Exception while loading/parsing: " << name << "\n" << e.what() << "\n";
        closeDocument();
        return false;
    }
    // With parse_default the parser drops the declaration, doctype, comments and processing
    // instructions, so the document's first child is the root element.
    mpRoot->mNode = mpImpl->doc.first_child();
    // closeDocument raised the generation; without the new stamp the root would read as empty.
    mpRoot->mGen = mpImpl->gen;
    return hasRoot();
}

bool CBaseXmlDoc::openDocument(const std::string& path, std::ostream& messages) {
    std::string host;
    std::ifstream in;
    if (plat::mapPath(path, &host)) {
        in.open(host, std::ios::binary);
    }
    if (!in) {
        // The former document is closed here as well, so a failed open does not leave the last
        // file in place. Using the library's status gives the message the same wording as a parse
        // error.
        closeDocument();
        pugi::xml_parse_result r;
        r.status = pugi::status_file_not_found;
        messages << "Could not load/parse file " << path << " . Error= " << r.description() << "\n";
        return false;
    }
    // An empty file leaves the text empty, and load then reports the parser's refusal.
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) {
        closeDocument();
        pugi::xml_parse_result r;
        r.status = pugi::status_io_error;
        messages << "Could not load/parse file " << path << " . Error= " << r.description() << "\n";
        return false;
    }
    return load(data.str(), path, messages);
}

bool CBaseXmlDoc::parseDocument(const std::string& text, std::ostream& messages) {
    return load(text, "<text>", messages);
}

// Puts the declaration in front of the root, serialises the tree and leaves both in place. From
// then on the document's first child is the declaration, so the root has to be taken from mpRoot.
bool CBaseXmlDoc::documentText(std::string& out) {
    if (!hasRoot()) {
        return false;
    }
    pugi::xml_document& doc = mpImpl->doc;
    // A failed write leaves its declaration behind; a second try reuses it.
    pugi::xml_node decl = doc.first_child();
    if (decl.type() != pugi::node_declaration) {
        decl = doc.insert_child_before(pugi::node_declaration, doc.first_child());
    }
    if (!decl) {
        reportLine(kReportError, "Error: cannot add XML header\n");
        return false;
    }
    decl.set_name("xml");
    // Attributes are removed and added again, so a reused declaration also ends up with just these
    // three, in the order XML prescribes: version, encoding, standalone.
    while (decl.first_attribute()) {
        decl.remove_attribute(decl.first_attribute());
    }
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("ISO-8859-1");
    decl.append_attribute("standalone").set_value("yes");
    // The bytes are written as held: they are already ISO-8859-1.
    StringWriter w;
    // The flag only stops the library from adding a declaration of its own; the node inserted
    // above is still written.
    doc.save(w, "", pugi::format_no_declaration, pugi::encoding_utf8);
    out = w.take();
    return true;
}

// Writes the file and closes the document on success only, so nodes and record handles read as
// empty afterwards. When the file cannot be written the tree is still there and the write can be
// tried again.
bool CBaseXmlDoc::writeDocument(const std::string& path, std::ostream& messages) {
    if (!hasRoot()) {
        reportLine(kReportWarning, "Warning: root is NULL, nothing to write.\n");
        return false;
    }
    try {
        std::string text;
        // The whole text is made before the target is opened with trunc, so a failure here leaves
        // the old file untouched. The class name keeps the call on the base version;
        // CXmlDoc::writeDocument has pruned the tree by then.
        if (!CBaseXmlDoc::documentText(text)) {
            return false;
        }
        std::string host;
        std::ofstream out;
        if (plat::mapPath(path, &host)) {
            out.open(host, std::ios::binary | std::ios::trunc);
        }
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing flushes the last bytes, so the test below also catches a disk that fills up
            // at the very end.
            out.close();
        }
        if (!out) {
            messages << "Could not save file " << path << "\n";
            return false;
        }
    } catch (const std::exception& e) {
        messages << "Exception while saving: " << path << "\n" << e.what() << "\n";
        return false;
    }
    closeDocument();
    return true;
}

// Closes the present document before the name is tested, so a refused name leaves no document at
// all.
bool CBaseXmlDoc::createDocument(const std::string& rootName, std::ostream& messages) {
    closeDocument();
    pugi::xml_node root = mpImpl->doc.append_child(pugi::node_element);
    if (!root || rootName.empty() || !root.set_name(rootName.c_str())) {
        closeDocument();
        messages << "Cannot set root name: " << rootName << "\n";
        return false;
    }
    mpRoot->mNode = root;
    mpRoot->mGen = mpImpl->gen;
    return true;
}

// A compact form of the tree as it stands, unpruned and without added line breaks. A declaration
// that documentText left in the tree is part of it, since the flag holds back only the library's
// default one.
std::string CBaseXmlDoc::toString() const {
    StringWriter w;
    mpImpl->doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return w.take();
}

bool CBaseXmlDoc::getChildNode(const XMLNodeBase& parent, XMLNodeBase& out,
                               const std::string& name) {
    // The base look-ups take parent first and out second; the CXmlDoc ones take out first.
    pugi::xml_node c = lib(parent).child(name.c_str());
    if (!c) {
        return false;
    }
    out = XmlAccess::wrap(*this, c);
    return true;
}

bool CBaseXmlDoc::getChildNode(const XMLNodeBase& parent, XMLNodeBase& out, const std::string& name,
                               const std::string& attrName, const std::string& attrValue) {
    // The first child element name whose attrName is attrValue, or none.
    pugi::xml_node c = mpImpl->childWithAttr(lib(parent), name, attrName, attrValue);
    if (!c) {
        return false;
    }
    out = XmlAccess::wrap(*this, c);
    return true;
}

// A missing child and a child without text both give an empty text, as the null node of either
// step passes through to the end.
std::string CBaseXmlDoc::getChildNodeValue(const XMLNodeBase& parent, const std::string& name) {
    return firstTextChild(lib(parent).child(name.c_str())).value();
}

bool CBaseXmlDoc::setChildNodeValue(XMLNodeBase& parent, const std::string& name,
                                    const std::string& value) {
    pugi::xml_node p = lib(parent);
    if (!p || name.empty()) {
        return false;
    }
    // Uses the first child of that name or makes one, then appends a text child. Text already in
    // the element stays in front of it.
    pugi::xml_node c = p.child(name.c_str());
    if (!c) {
        c = p.append_child(name.c_str());
    }
    return c && c.append_child(pugi::node_pcdata).set_value(value.c_str());
}

bool CBaseXmlDoc::addChildNode(XMLNodeBase& parent, XMLNodeBase& out, const std::string& name) {
    pugi::xml_node p = lib(parent);
    if (!p || name.empty()) {
        return false;
    }
    pugi::xml_node c = p.append_child(name.c_str());
    if (!c) {
        return false;
    }
    out = XmlAccess::wrap(*this, c);
    return true;
}

bool CBaseXmlDoc::addChildNode(XMLNodeBase& parent, const std::string& name) {
    pugi::xml_node p = lib(parent);
    return p && !name.empty() && p.append_child(name.c_str());
}

bool CBaseXmlDoc::addAttribute(XMLNodeBase& node, const std::string& name,
                               const std::string& value) {
    pugi::xml_node n = lib(node);
    if (!n || name.empty()) {
        return false;
    }
    // The attribute is appended without looking for one of the same name, so this suits elements
    // that do not have it yet. It can change what a look-up in the parent should find, hence the
    // bump.
    ++mpImpl->shape;
    pugi::xml_attribute a = n.append_attribute(name.c_str());
    return a && a.set_value(value.c_str());
}

// Appends a deep copy as the destination's last child. The source may belong to another document,
// since each node is resolved through its own.
bool CBaseXmlDoc::copyNode(XMLNodeBase& destination, const XMLNodeBase& source) {
    pugi::xml_node d = lib(destination);
    pugi::xml_node s = lib(source);
    return d && s && d.append_copy(s);
}

// The parent of the root is the document itself, so the root can be removed too, after which
// hasRoot is false. The generation stays as it was, so isEmpty does not notice other handles on
// the removed element or below it; they have to be given up first.
bool CBaseXmlDoc::removeNode(XMLNodeBase& node) {
    pugi::xml_node n = lib(node);
    if (!n || !n.parent()) {
        return false;
    }
    // Has to be asked before the removal, because afterwards n points at a node that is gone.
    const bool wasRoot = n == mpRoot->mNode;
    ++mpImpl->shape;
    if (!n.parent().remove_child(n)) {
        return false;
    }
    if (wasRoot) {
        mpRoot->mNode = pugi::xml_node();
    }
    node = static_cast<XMLWrapNode*>(nullptr);  // it refers to nothing now
    return true;
}

bool CBaseXmlDoc::hasAttribute(const XMLNodeBase& node, const std::string& name,
                               const std::string& value) {
    // Asks for the attribute with exactly this value, not merely for its presence.
    pugi::xml_node n = lib(node);
    return n && attrIs(n, name, value);
}

bool CBaseXmlDoc::getRootNode(XMLNodeBase& out) {
    if (!hasRoot()) {
        return false;
    }
    // The root element, also while a failed write's declaration stands before it.
    out = XmlAccess::wrap(*this, mpRoot->mNode);
    return true;
}

// ---- XMLNode

XMLNode::XMLNode(CXmlDoc& doc) : XMLNodeBase(doc) {}

XMLNode::XMLNode(CXmlDoc& doc, XMLWrapNode* handle) : XMLNodeBase(doc, handle) {}

XMLNode& XMLNode::operator=(XMLWrapNode* handle) {
    XMLNodeBase::operator=(handle);
    return *this;
}

CXmlDoc& XMLNode::getDoc() const {
    // The downcast rests on both constructors taking a CXmlDoc.
    return static_cast<CXmlDoc&>(*mpDoc);
}

void XMLNode::clearNode() {
    release();
}

// Tells a missing attribute from an empty one, which the base version cannot do. value is left
// alone when the result is false.
bool XMLNode::getAttribute(const std::string& name, std::string& value) const {
    if (isEmpty()) {
        return false;
    }
    pugi::xml_attribute a = lib(*this).attribute(name.c_str());
    if (!a) {
        return false;
    }
    value = a.value();
    return true;
}

bool XMLNode::hasChildren(const std::string& name) const {
    return !isEmpty() && lib(*this).child(name.c_str());
}

// Takes the namespace from this node, so it has to be the root. Opening a document does not pass
// the namespace on, so until this or setFileNamespace has run, the version and system getters
// still answer for the one set before. A root without xmlns sets an empty text, which is reported
// as a failed version parse.
void XMLNode::extractFileNamespace() {
    getDoc().setFileNamespace(XMLNodeBase::getAttribute("xmlns"));
}

bool XMLNode::getFileNamespace(std::string& out) const {
    return getDoc().getFileNamespace(out);
}

bool XMLNode::setFileNamespace(const std::string& text) {
    return getDoc().setFileNamespace(text);
}

std::string XMLNode::getFileVersionStr() const {
    return getDoc().getFileVersionStr();
}

unsigned short XMLNode::getMajorVersion() const {
    return getDoc().getMajorVersion();
}

unsigned short XMLNode::getMinorVersion() const {
    return getDoc().getMinorVersion();
}

unsigned short XMLNode::getPatchVersion() const {
    return getDoc().getPatchVersion();
}

fileSystemType XMLNode::getSystemType() const {
    return getDoc().getSystemType();
}

void XMLNode::print(std::ostream& out) const {
    if (isEmpty()) {
        return;
    }
    lib(*this).print(out, "\t", pugi::format_default, pugi::encoding_utf8);
}

bool XMLNode::getNodeList(XMLNodeList& list, const char* query) const {
    return XMLNodeBase::getNodeList(list, query);
}

// ---- XMLNodeList

XMLNodeList::XMLNodeList(CXmlDoc& doc) : XMLNodeListBase(doc) {}

XMLNodeList& XMLNodeList::operator=(XMLWrapNodeList* set) {
    XMLNodeListBase::operator=(set);
    return *this;
}

bool XMLNodeList::getItem(XMLNode& out, unsigned long index) const {
    return XMLNodeListBase::getItem(out, index);
}

// ---- CXmlDoc

CXmlDoc::CXmlDoc() : mpRegInfo(new CRegisterParamsSystemInfo()) {}

CXmlDoc::~CXmlDoc() {
    delete mpRegInfo;
}

// Starts a file with its root element and the xmlns text: prefix, system name, ":nv:" and the
// frame version. For CFileNamespace::parse to accept that text on loading, FrameVersion has to
// begin with "V", as the marker it looks for is ":nv:V". A failed step closes the half-made
// document.
bool CXmlDoc::createDocument(FileHeaderInfoXML& header, std::ostream& messages) {
    closeDocument();
    pugi::xml_document& doc = XmlAccess::doc(*this);
    pugi::xml_node root = doc.append_child(pugi::node_element);
    if (!root || header.mRootName.empty() || !root.set_name(header.mRootName.c_str())) {
        closeDocument();
        messages << "Cannot set root name: " << header.mRootName << "\n";
        return false;
    }
    pugi::xml_attribute ns = root.append_attribute("xmlns");
    if (!ns) {
        closeDocument();
        messages << "Cannot add root attribute\n";
        return false;
    }
    const std::string text = std::string(CFileNamespace::mpNamespacePrefix) +
                             FileHeaderInfoXML::mpSystemName +
                             ":nv:" + FileHeaderInfoXML::FrameVersion();
    if (!ns.set_value(text.c_str())) {
        closeDocument();
        messages << "Cannot set root attribute\n";
        return false;
    }
    mpRoot->mNode = root;
    mpRoot->mGen = XmlAccess::gen(*this);
    // The header gets a handle of its own, which goes stale with this tree, while mpRoot is reused
    // for the next one.
    header.mRootNode = XmlAccess::wrap(*this, root);
    return true;
}

bool CXmlDoc::openDocument(const std::string& path, std::ostream& messages) {
    return CBaseXmlDoc::openDocument(path, messages);
}

bool CXmlDoc::openDocument(const std::string& path, std::ostream& messages,
                           FileHeaderInfoXML& header) {
    if (!CBaseXmlDoc::openDocument(path, messages)) {
        return false;
    }
    pugi::xml_node root = mpRoot->mNode;
    header.mRootNode = XmlAccess::wrap(*this, root);
    header.mRootName = root.name();
    header.mNamespace = root.attribute("xmlns").value();
    return !header.mRootNode.isEmpty();
}

bool CXmlDoc::writeDocument(const std::string& path, std::ostream& messages) {
    if (!hasRoot()) {
        reportLine(kReportWarning, "Warning: root is NULL, nothing to write.\n");
        return false;
    }
    // Pruning can remove elements that an index holds. It comes before the base write, so after a
    // failed write the tree is already pruned, and a second attempt finds nothing more to remove.
    ++mpImpl->shape;
    prune(mpRoot->mNode, mpRoot->mNode);
    return CBaseXmlDoc::writeDocument(path, messages);
}

bool CXmlDoc::documentText(std::string& out) {
    if (!hasRoot()) {
        return false;
    }
    ++mpImpl->shape;
    prune(mpRoot->mNode, mpRoot->mNode);
    return CBaseXmlDoc::documentText(out);
}

// Prunes one branch ahead of the write. The node given can go as well, when it is an "obj" section
// that ends up empty and is not the root, and must then not be used again.
void CXmlDoc::processFileBeforeSave(XMLNode& node) {
    ++mpImpl->shape;
    prune(lib(node), mpRoot->mNode);
}

// mDone is cleared first and set at the end, so it stays false after a lost parent or an empty
// tag. The text is stored as given; the library escapes it on saving.
bool CXmlDoc::addSimpleStringNode(XMLNode& parent, SimpleStringXML& record) {
    record.mDone = false;
    pugi::xml_node c = appendElement(hasRoot(), parent, record.mTag);
    if (!c) {
        return false;
    }
    c.append_child(pugi::node_pcdata).set_value(record.mValue.c_str());
    record.mNode = XmlAccess::wrap(*this, c);
    record.mDone = true;
    return true;
}

// Looks at the first child with the tag and no further: when that one has no leading text the
// result is false, even if a later one has some. mValue changes on success only.
bool CXmlDoc::getSimpleStringNode(XMLNode& parent, SimpleStringXML& record) {
    record.mDone = false;
    pugi::xml_node c = lib(parent).child(record.mTag.c_str());
    if (c && leadingText(c, record.mValue)) {
        record.mNode = XmlAccess::wrap(*this, c);
        record.mDone = true;
        return true;
    }
    record.mNode.clearNode();
    return false;
}

// A comment counts as a child, so a section that holds one is not pruned.
bool CXmlDoc::addCommentNode(XMLNode& parent, const std::string& text) {
    pugi::xml_node p = lib(parent);
    if (!hasRoot() || !p) {
        return false;
    }
    pugi::xml_node c = p.append_child(pugi::node_comment);
    return c && c.set_value(text.c_str());
}

bool CXmlDoc::addParameterNode(XMLNode& parent, ParamXML& record) {
    pugi::xml_node c = appendElement(hasRoot(), parent, record.mElementName);
    if (!c) {
        return false;
    }
    // The attributes go straight to the library without a shape bump. The element is new, so no
    // index knows it, and childWithAttr compares it directly behind the indexed children.
    c.append_attribute(ParamXML::IDAttribute).set_value(record.mName.c_str());
    c.append_attribute(ParamXML::NodeTypeAttribute).set_value(record.mDataType.c_str());
    c.append_child(pugi::node_pcdata).set_value(record.mValue.c_str());
    record.mNode = XmlAccess::wrap(*this, c);
    return true;
}

// Found means an element with this name attribute and a leading text. An element without text
// clears mNode and leaves mValue as it was, so a value set before the look-up serves as the
// default. The data type is not compared.
bool CXmlDoc::getParameterNode(XMLNode& parent, ParamXML& record) {
    XMLNode found(*this);
    return takeFound(
        getChildNode(found, parent, record.mElementName, ParamXML::IDAttribute, record.mName) &&
            leadingText(lib(found), record.mValue),
        found, record.mNode);
}

bool CXmlDoc::addSectionNode(XMLNode& parent, SectionHeaderXML& record) {
    pugi::xml_node c = appendElement(hasRoot(), parent, record.mSectionName);
    if (!c) {
        return false;
    }
    c.append_attribute(SectionHeaderXML::IDAttribute).set_value(record.mTag.c_str());
    c.append_attribute(SectionHeaderXML::NodeTypeAttribute).set_value(record.mNodeType.c_str());
    record.mNode = XmlAccess::wrap(*this, c);
    return true;
}

// Section name and ID decide; the node type is neither compared nor read back.
bool CXmlDoc::getSectionNode(XMLNode& parent, SectionHeaderXML& record) {
    XMLNode found(*this);
    return takeFound(getChildNode(found, parent, record.mSectionName, SectionHeaderXML::IDAttribute,
                                  record.mTag),
                     found, record.mNode);
}

bool CXmlDoc::addListNode(XMLNode& parent, ListObjectXML& record) {
    pugi::xml_node c = appendElement(hasRoot(), parent, ListObjectXML::NodeName);
    if (!c) {
        return false;
    }
    c.append_attribute(ListObjectXML::NameAttribute).set_value(record.mListName.c_str());
    // Count and ID are left out when they would say nothing: a list without Count reads back as 0.
    if (record.mCount != 0) {
        c.append_attribute(ListObjectXML::CountAttribute).set_value(record.mCountStr.c_str());
    }
    if (!record.mID.empty()) {
        c.append_attribute(ListObjectXML::IDAttribute).set_value(record.mID.c_str());
    }
    record.mNode = XmlAccess::wrap(*this, c);
    return true;
}

// Without an ID the first list of that Name is taken, whatever its own ID. With one, both must
// match, and that look-up walks the children without an index. A list that is not found leaves the
// record as it was, mNode included, where the other record readers clear it.
bool CXmlDoc::getListNode(XMLNode& parent, ListObjectXML& record) {
    XMLNode found(*this);
    const bool ok =
        record.mID.empty()
            ? getChildNode(found, parent, ListObjectXML::NodeName, ListObjectXML::NameAttribute,
                           record.mListName)
            : getChildNode(found, parent, ListObjectXML::NodeName, ListObjectXML::NameAttribute,
                           record.mListName, ListObjectXML::IDAttribute, record.mID);
    if (!ok) {
        return false;
    }
    const std::string count = lib(found).attribute(ListObjectXML::CountAttribute).value();
    if (count.empty() || count == "0") {
        record.mCount = 0;
        record.mCountStr = "0";
    } else {
        record.mCountStr = count;
        const unsigned long n = std::strtoul(count.c_str(), nullptr, 10);
        // Held at the top of the field's range: "70000" gives 65535, not the 4464 a plain cast
        // would leave. mCountStr keeps the text as it was read.
        record.mCount = static_cast<unsigned short>(n > 0xFFFF ? 0xFFFF : n);
    }
    record.mNode = found;
    return true;
}

bool CXmlDoc::addListItemNode(XMLNode& parent, ListItemXML& record) {
    pugi::xml_node c = appendElement(hasRoot(), parent, record.mElementName);
    if (!c) {
        return false;
    }
    // The ID is the index in decimal, so getListItemNode finds item 12 by the text "12", wherever
    // it stands among its siblings.
    c.append_attribute(ListItemXML::IDAttribute).set_value(record.mIndexStr.c_str());
    record.mNode = XmlAccess::wrap(*this, c);
    return true;
}

bool CXmlDoc::getListItemNode(XMLNode& parent, ListItemXML& record) {
    XMLNode found(*this);
    return takeFound(getChildNode(found, parent, record.mElementName, ListItemXML::IDAttribute,
                                  record.mIndexStr),
                     found, record.mNode);
}

bool CXmlDoc::addSimpleListItemStringNode(XMLNode& parent, SimpleListItemStringXML& record) {
    record.mDone = false;
    pugi::xml_node c = appendElement(hasRoot(), parent, record.mElementName);
    if (!c) {
        return false;
    }
    c.append_attribute(SimpleListItemStringXML::IDAttribute).set_value(record.mIndexStr.c_str());
    c.append_child(pugi::node_pcdata).set_value(record.mValue.c_str());
    record.mNode = XmlAccess::wrap(*this, c);
    record.mDone = true;
    return true;
}

bool CXmlDoc::getSimpleListItemStringNode(XMLNode& parent, SimpleListItemStringXML& record) {
    record.mDone = false;
    XMLNode found(*this);
    record.mDone = takeFound(getChildNode(found, parent, record.mElementName,
                                          SimpleListItemStringXML::IDAttribute, record.mIndexStr) &&
                                 leadingText(lib(found), record.mValue),
                             found, record.mNode);
    return record.mDone;
}

bool CXmlDoc::getChildNode(XMLNode& out, const XMLNode& parent, const std::string& name) {
    if (parent.isEmpty()) {
        return false;
    }
    return CBaseXmlDoc::getChildNode(parent, out, name);
}

bool CXmlDoc::getChildNode(XMLNode& out, const XMLNode& parent, const std::string& name,
                           const std::string& attrName, const std::string& attrValue) {
    if (parent.isEmpty()) {
        return false;
    }
    return CBaseXmlDoc::getChildNode(parent, out, name, attrName, attrValue);
}

bool CXmlDoc::getChildNode(XMLNode& out, const XMLNode& parent, const std::string& name,
                           const std::string& attr1, const std::string& value1,
                           const std::string& attr2, const std::string& value2) {
    for (pugi::xml_node c = lib(parent).child(name.c_str()); c; c = c.next_sibling(name.c_str())) {
        if (attrIs(c, attr1, value1) && attrIs(c, attr2, value2)) {
            out = XmlAccess::wrap(*this, c);
            return true;
        }
    }
    return false;
}

bool CXmlDoc::replaceAttribute(XMLNode& node, const std::string& name, const std::string& value) {
    ++mpImpl->shape;
    pugi::xml_attribute a = lib(node).attribute(name.c_str());
    return a && a.set_value(value.c_str());
}

bool CXmlDoc::replaceNodeName(XMLNode& node, const std::string& name) {
    // Indexes are kept by element name, so an index that holds the renamed element must not be
    // used again.
    ++mpImpl->shape;
    pugi::xml_node n = lib(node);
    return n && !name.empty() && n.set_name(name.c_str());
}

// Tells a missing element, which gives false, from one without leading text, which gives true and
// an empty text. It works on the library's nodes throughout, so it allocates no handle.
bool CXmlDoc::getChildLeadingText(const XMLNode& parent, const std::string& name,
                                  const std::string& attrName, const std::string& attrValue,
                                  std::string& text) {
    text.clear();
    // The first child element name whose attrName is attrValue, or none.
    pugi::xml_node c = mpImpl->childWithAttr(lib(parent), name, attrName, attrValue);
    if (!c) {
        return false;
    }
    leadingText(c, text);
    return true;
}

// Takes the first text or CDATA child wherever it stands, while leadingText wants plain text in
// first place.
std::string CXmlDoc::getNodeValue(const XMLNode& node) {
    for (pugi::xml_node c = lib(node).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            return c.value();
        }
    }
    return std::string();
}

bool CXmlDoc::setNodeValue(XMLNode& node, const std::string& value) {
    pugi::xml_node n = lib(node);
    if (!n) {
        return false;
    }
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        // The first text that is not empty is replaced and further ones stay. Empty text children
        // are passed over; if there is nothing else, a new one is appended.
        if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && *c.value() != 0) {
            return c.set_value(value.c_str());
        }
    }
    return n.append_child(pugi::node_pcdata).set_value(value.c_str());
}

// A node of this document gets the root handle itself rather than a copy. It therefore follows the
// document: it is empty after closeDocument and stands on the new root after the next load.
bool CXmlDoc::getRootNode(XMLNode& out) {
    if (!hasRoot()) {
        return false;
    }
    if (&out.getDoc() != this) {
        // A node of another document must not share this one's root handle.
        out = XmlAccess::wrap(*this, mpRoot->mNode);
    } else if (out.getHandle() != mpRoot) {
        out = mpRoot;
    }
    return true;
}

bool CXmlDoc::getFileNamespace(std::string& out) const {
    return mpRegInfo->getFileNamespace(out);
}

bool CXmlDoc::setFileNamespace(const std::string& text) {
    return mpRegInfo->setFileNamespace(text);
}

std::string CXmlDoc::getFileVersionStr() const {
    return mpRegInfo->getFileVersionStr();
}

unsigned short CXmlDoc::getMajorVersion() const {
    return mpRegInfo->getMajorVersion();
}

unsigned short CXmlDoc::getMinorVersion() const {
    return mpRegInfo->getMinorVersion();
}

unsigned short CXmlDoc::getPatchVersion() const {
    return mpRegInfo->getPatchVersion();
}

fileSystemType CXmlDoc::getSystemType() const {
    return mpRegInfo->getSystemType();
}

// ---- records

const char* const SectionHeaderXML::IDAttribute = "ID";
// The value prune looks for in nType: only sections of this type are dropped when empty.
const char* const SectionHeaderXML::DefaultNodeType = "obj";
const char* const SectionHeaderXML::NodeTypeAttribute = "nType";
const char* const ListObjectXML::NodeName = "List";
const char* const ListObjectXML::NameAttribute = "Name";
const char* const ListObjectXML::CountAttribute = "Count";
const char* const ListObjectXML::IDAttribute = "ID";
const char* const ListItemXML::DefaultNodeName = "Item";
const char* const ListItemXML::IDAttribute = "ID";
const char* const ParamXML::DefaultNodeName = "param";
// In lower case, while lists use "Name". Attribute names are compared with case, so the two are
// not interchangeable.
const char* const ParamXML::IDAttribute = "name";
const char* const ParamXML::NodeTypeAttribute = "datatype";
const char* const SimpleListItemStringXML::IDAttribute = "ID";

// The record constructors use parent only to reach its document. Nothing is written or looked up
// yet, and mNode is empty until the record has been added or found.
SectionHeaderXML::SectionHeaderXML(XMLNode& parent, const std::string& section,
                                   const std::string& tag)
    : SectionHeaderXML(parent, section, tag, DefaultNodeType) {}

SectionHeaderXML::SectionHeaderXML(XMLNode& parent, const std::string& section,
                                   const std::string& tag, const std::string& nodeType)
    : mSectionName(section), mTag(tag), mNodeType(nodeType), mNode(parent.getDoc()) {}

ListObjectXML::ListObjectXML(XMLNode& parent, const std::string& name)
    : ListObjectXML(parent, name, std::string(), 0) {}

ListObjectXML::ListObjectXML(XMLNode& parent, const std::string& name, const std::string& id)
    : ListObjectXML(parent, name, id, 0) {}

ListObjectXML::ListObjectXML(XMLNode& parent, const std::string& name, const std::string& id,
                             unsigned short count)
    : mListName(name),
      mCount(count),
      mCountStr(std::to_string(count)),
      mID(id),
      mNode(parent.getDoc()) {}

ListObjectXML::ListObjectXML(XMLNode& parent, const std::string& name, unsigned short count)
    : ListObjectXML(parent, name, std::string(), count) {}

ListItemXML::ListItemXML(XMLNode& parent, unsigned long index)
    : ListItemXML(parent, DefaultNodeName, index) {}

ListItemXML::ListItemXML(XMLNode& parent, const std::string& elementName, unsigned long index)
    : mElementName(elementName),
      mIndexStr(std::to_string(index)),
      mNode(parent.getDoc()),
      mIndex(index) {}

// Both have to change together: the text goes into the ID attribute, the number into messages. One
// record can then serve for a whole list.
void ListItemXML::setIndex(unsigned long index) {
    mIndex = index;
    mIndexStr = std::to_string(index);
}

ParamXML::ParamXML(XMLNode& parent, const std::string& name, const std::string& dataType)
    : ParamXML(DefaultNodeName, parent, name, dataType, std::string()) {}

ParamXML::ParamXML(XMLNode& parent, const std::string& name, const std::string& dataType,
                   const std::string& value)
    : ParamXML(DefaultNodeName, parent, name, dataType, value) {}

ParamXML::ParamXML(const std::string& elementName, XMLNode& parent, const std::string& name,
                   const std::string& dataType, const std::string& value)
    : mElementName(elementName),
      mName(name),
      mValue(value),
      mDataType(dataType),
      mNode(parent.getDoc()) {}

// Null pointers become empty texts, because building a std::string from null is undefined. An
// empty tag is then refused by appendElement.
SimpleStringXML::SimpleStringXML(XMLNode& parent, const char* value, const char* tag)
    : mValue(value ? value : ""), mTag(tag ? tag : ""), mDone(false), mNode(parent.getDoc()) {}

SimpleListItemStringXML::SimpleListItemStringXML(XMLNode& parent, const std::string& elementName,
                                                 unsigned long index, const std::string& value)
    : mElementName(elementName),
      mValue(value),
      mIndexStr(std::to_string(index)),
      mIndex(index),
      mDone(false),
      mNode(parent.getDoc()) {}

// ---- stream operators

XMLNode& operator<<(XMLNode& node, SectionHeaderXML& record) {
    // The operator gives back the parent and not the new element, so chained records become
    // siblings; children go under record.mNode. A failure is reported but not returned, so a
    // caller that needs to know tests the mNode of a fresh record.
    if (!node.getDoc().addSectionNode(node, record)) {
        reportLine(kReportError, "error writing section - %s, tag - %s\n",
                   record.mSectionName.c_str(), record.mTag.c_str());
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, SectionHeaderXML& record) {
    // A missing section is not reported; the record's empty mNode is the only sign of it.
    node.getDoc().getSectionNode(node, record);
    return node;
}

XMLNode& operator<<(XMLNode& node, ListObjectXML& record) {
    if (!node.getDoc().addListNode(node, record)) {
        reportLine(kReportError, "error writing List - %s, ID - %s\n", record.mListName.c_str(),
                   record.mID.c_str());
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, ListObjectXML& record) {
    node.getDoc().getListNode(node, record);
    return node;
}

XMLNode& operator<<(XMLNode& node, ListItemXML& record) {
    if (!node.getDoc().addListItemNode(node, record)) {
        reportLine(kReportError, "error writing listNode - %lu\n", record.mIndex);
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, ListItemXML& record) {
    node.getDoc().getListItemNode(node, record);
    return node;
}

XMLNode& operator<<(XMLNode& node, ParamXML& record) {
    if (!node.getDoc().addParameterNode(node, record)) {
        reportLine(kReportError, "error writing paramNode - %s\n", record.mName.c_str());
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, ParamXML& record) {
    node.getDoc().getParameterNode(node, record);
    return node;
}

XMLNode& operator<<(XMLNode& node, SimpleStringXML& record) {
    if (!node.getDoc().addSimpleStringNode(node, record)) {
        reportLine(kReportError, "error writing SimpleStringXML - %s\n", record.mTag.c_str());
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, SimpleStringXML& record) {
    if (!node.getDoc().getSimpleStringNode(node, record)) {
        record.mValue.clear();
    }
    // True even when nothing was found, in contrast to getSimpleStringNode. After >> a missing
    // element shows as an empty text and an empty mNode.
    record.mDone = true;
    return node;
}

XMLNode& operator<<(XMLNode& node, SimpleListItemStringXML& record) {
    if (!node.getDoc().addSimpleListItemStringNode(node, record)) {
        reportLine(kReportError, "error writing SimpleParamStringXML - %s Index: %lu\n",
                   record.mElementName.c_str(), record.mIndex);
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, SimpleListItemStringXML& record) {
    if (!node.getDoc().getSimpleListItemStringNode(node, record)) {
        // Also clears a value given to the constructor, so no default survives a missing item.
        // SimpleListItemXML calls the look-up itself and keeps its default.
        record.mValue.clear();
    }
    record.mDone = true;
    return node;
}

XMLNode& operator<<(XMLNode& node, CFileOpsSaveLoadXmlIF& feature) {
    const CFeatureFileOps& ops = feature.getFeatureFileOps();
    SectionHeaderXML section(node, ops.getSection(), ops.getTag());
    node << section;
    // The feature writes under its own section, not straight into node. If it writes nothing, the
    // section stays an empty "obj" and is pruned when the document is written.
    if (!section.mNode.isEmpty()) {
        feature.doSave(section.mNode);
    }
    return node;
}

XMLNode& operator>>(XMLNode& node, CFileOpsSaveLoadXmlIF& feature) {
    // A user file without the feature's section sets the feature to its
    // defaults; a non-volatile one leaves it as it is.
    const bool userFile = gFileOpsSystemInfo.isUserFile();
    if (node.isEmpty()) {
        if (userFile) {
            feature.doLoad(node);
        }
        return node;
    }
    const CFeatureFileOps& ops = feature.getFeatureFileOps();
    SectionHeaderXML section(node, ops.getSection(), ops.getTag());
    node >> section;
    // A section that is there is loaded in either kind of file. A missing one is passed on as an
    // empty node for a user file and skipped for a non-volatile one.
    if (userFile || !section.mNode.isEmpty()) {
        feature.doLoad(section.mNode);
    }
    return node;
}

template <typename T>
XMLNode& operator<<(XMLNode& node, SimpleXML<T>& record) {
    // Borrows a SimpleStringXML to do the writing, so a number and a text with the same tag look
    // alike in the file. record.mNode is set on success only.
    std::string text = xmlValueText(record.mValue);
    SimpleStringXML s(node, text.c_str(), record.mTag.c_str());
    if (!node.getDoc().addSimpleStringNode(node, s)) {
        reportLine(kReportError, "error writing SimpleParamXML - %s\n", record.mTag.c_str());
    } else {
        record.mNode = s.mNode;
    }
    return node;
}

template <typename T>
XMLNode& operator>>(XMLNode& node, SimpleXML<T>& record) {
    SimpleStringXML s(node, "", record.mTag.c_str());
    if (node.getDoc().getSimpleStringNode(node, s)) {
        // Parsing goes into a copy, so a text that is no value of this type, such as "abc", or
        // "70000" for a short, leaves what the record held. mNode is set all the same, since the
        // element exists.
        T v = record.mValue;
        if (xmlParseValue(s.mValue, v)) {
            record.mValue = v;
        }
        record.mNode = s.mNode;
    }
    return node;
}

// The operator templates are defined in this source file, so a type gets them only by being listed
// here; using another one would fail at link time.
#define VFRAME_SIMPLE_XML(T)                                   \
    template XMLNode& operator<< <T>(XMLNode&, SimpleXML<T>&); \
    template XMLNode& operator>><T>(XMLNode&, SimpleXML<T>&)
VFRAME_SIMPLE_XML(unsigned long);
VFRAME_SIMPLE_XML(unsigned short);
VFRAME_SIMPLE_XML(short);
VFRAME_SIMPLE_XML(int);
VFRAME_SIMPLE_XML(bool);
VFRAME_SIMPLE_XML(float);
#undef VFRAME_SIMPLE_XML

// ---- value texts

std::string xmlValueText(unsigned long v) {
    return std::to_string(v);
}
std::string xmlValueText(long v) {
    return std::to_string(v);
}
std::string xmlValueText(long long v) {
    return std::to_string(v);
}
std::string xmlValueText(unsigned long long v) {
    return std::to_string(v);
}
std::string xmlValueText(unsigned short v) {
    return std::to_string(v);
}
std::string xmlValueText(short v) {
    return std::to_string(v);
}
std::string xmlValueText(int v) {
    return std::to_string(v);
}
std::string xmlValueText(unsigned int v) {
    return std::to_string(v);
}
std::string xmlValueText(bool v) {
    return v ? "true" : "false";
}
std::string xmlValueText(float v) {
    // Short values such as 1.5 keep their short form; nine significant
    // digits always read back to the same float (a NaN never compares
    // equal, so it takes them too).
    char buf[32];
    // 16777216 shows the loop at work: six digits give 1.67772e+07 and seven give 1.677722e+07,
    // which read back as other floats, while eight give 16777216 exactly.
    for (int digits = 6; digits < 9; ++digits) {
        snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) {
            return buf;
        }
    }
    snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
std::string xmlValueText(double v) {
    char buf[40];
    // The longest form is made first, as the fallback. 0.1 leaves the loop at six digits as "0.1"
    // and not as "0.10000000000000001"; the sum 0.1 + 0.2 matches at no shorter length and keeps
    // all seventeen digits.
    snprintf(buf, sizeof buf, "%.17g", v);
    for (int digits = 6; digits < 17; ++digits) {
        char shorter[40];
        snprintf(shorter, sizeof shorter, "%.*g", digits, v);
        if (std::strtod(shorter, nullptr) == v) {
            return shorter;
        }
    }
    return buf;
}

namespace {
// Reads a whole decimal number with white space allowed around it: " 42\n" is taken, "42x" and
// "4.2" are not. Numbers outside lo to hi are refused rather than cut down, and out is set on
// success only.
bool parseSigned(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str()) {
        return false;
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') {
        ++end;
    }
    if (*end != 0 || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

bool parseUnsigned(const std::string& text, unsigned long long hi, unsigned long long& out) {
    // strtoull accepts a minus sign and wraps, turning "-1" into the largest value, so the sign is
    // looked for first.
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos || text[i] == '-') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str()) {
        return false;
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') {
        ++end;
    }
    if (*end != 0 || v > hi) {
        return false;
    }
    out = v;
    return true;
}

template <typename T>
bool parseS(const std::string& text, T& v) {
    long long x;
    // The limits of T do the range check, so the cast after it cannot change the number: 40000 is
    // refused for a short.
    if (!parseSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), x)) {
        return false;
    }
    v = static_cast<T>(x);
    return true;
}

template <typename T>
bool parseU(const std::string& text, T& v) {
    unsigned long long x;
    if (!parseUnsigned(text, std::numeric_limits<T>::max(), x)) {
        return false;
    }
    v = static_cast<T>(x);
    return true;
}
}  // namespace

bool xmlParseValue(const std::string& text, unsigned long& v) {
    return parseU(text, v);
}
bool xmlParseValue(const std::string& text, long& v) {
    return parseS(text, v);
}
bool xmlParseValue(const std::string& text, long long& v) {
    return parseS(text, v);
}
bool xmlParseValue(const std::string& text, unsigned long long& v) {
    return parseU(text, v);
}
bool xmlParseValue(const std::string& text, unsigned short& v) {
    return parseU(text, v);
}
bool xmlParseValue(const std::string& text, short& v) {
    return parseS(text, v);
}
bool xmlParseValue(const std::string& text, int& v) {
    return parseS(text, v);
}
bool xmlParseValue(const std::string& text, unsigned int& v) {
    return parseU(text, v);
}
bool xmlParseValue(const std::string& text, bool& v) {
    // Only these four texts count. There is no trimming and no change of case, so "True" and "1 "
    // are refused.
    if (text == "true" || text == "1") {
        v = true;
        return true;
    }
    if (text == "false" || text == "0") {
        v = false;
        return true;
    }
    return false;
}
bool xmlParseValue(const std::string& text, float& v) {
    // The double version decides whether the text is a number. The value itself is converted
    // straight to float, because going by way of double could round twice.
    double d;
    if (!xmlParseValue(text, d)) {
        return false;
    }
    v = std::strtof(text.c_str(), nullptr);
    return true;
}
// Accepts what strtod accepts, so "inf" and "nan", which xmlValueText gives for such values, can
// be read back. The range is not tested: "1e999" becomes infinity.
bool xmlParseValue(const std::string& text, double& v) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return false;
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') {
        ++end;
    }
    if (*end != 0) {
        return false;
    }
    v = d;
    return true;
}

// ---- plain value records

namespace {
// Goes into the datatype attribute of the basic records and is not looked at on loading.
const char* const kBasicDataType = "dAdt";

void writeBasicParam(XMLNode& node, ParamXML& param) {
    if (!node.getDoc().addParameterNode(node, param)) {
        reportLine(kReportError, "error writing ParamBasicXML - %s tag name: %s\n",
                   param.mElementName.c_str(), param.mName.c_str());
    }
}

// A found element's text replaces the value only when it is a value.
template <typename T>
void takeParsed(bool found, const std::string& text, T& value) {
    T v = value;
    if (found && xmlParseValue(text, v)) {
        value = v;
    }
}
}  // namespace

// mValue holds the typed value and mParam the text form that goes into the file. << renews the
// text from the value, so a caller may change mValue between construction and writing.
template <typename T>
ParamBasicXML<T>::ParamBasicXML(XMLNode& parent, const std::string& elementName,
                                const std::string& tag, T value)
    : mValue(value), mParam(elementName, parent, tag, kBasicDataType, xmlValueText(value)) {}

template <typename T>
ParamBasicXML<T>::ParamBasicXML(XMLNode& parent, const std::string& tag, T value)
    : ParamBasicXML(parent, ParamXML::DefaultNodeName, tag, value) {}

template <typename T>
XMLNode& operator<<(XMLNode& node, ParamBasicXML<T>& record) {
    record.mParam.mValue = xmlValueText(record.mValue);
    writeBasicParam(node, record.mParam);
    return node;
}

template <typename T>
XMLNode& operator>>(XMLNode& node, ParamBasicXML<T>& record) {
    // The text is passed by reference, so takeParsed sees what the look-up stored, in whatever
    // order the arguments are evaluated. A parameter that is missing or unreadable leaves mValue
    // at what the caller gave.
    takeParsed(node.getDoc().getParameterNode(node, record.mParam), record.mParam.mValue,
               record.mValue);
    return node;
}

#define VFRAME_PARAM_BASIC_XML(T)                                  \
    template class ParamBasicXML<T>;                               \
    template XMLNode& operator<< <T>(XMLNode&, ParamBasicXML<T>&); \
    template XMLNode& operator>><T>(XMLNode&, ParamBasicXML<T>&)
VFRAME_PARAM_BASIC_XML(bool);
VFRAME_PARAM_BASIC_XML(float);
VFRAME_PARAM_BASIC_XML(short);
VFRAME_PARAM_BASIC_XML(long);
VFRAME_PARAM_BASIC_XML(unsigned long);
VFRAME_PARAM_BASIC_XML(unsigned short);
#undef VFRAME_PARAM_BASIC_XML

// The text sits in mParam.mValue alone, with no typed copy, so the look-up writes straight into
// it. An element without text leaves it unchanged.
ParamBasicXMLString::ParamBasicXMLString(XMLNode& parent, const std::string& tag,
                                         const std::string& value)
    : mParam(ParamXML::DefaultNodeName, parent, tag, kBasicDataType, value) {}

XMLNode& operator<<(XMLNode& node, ParamBasicXMLString& record) {
    writeBasicParam(node, record.mParam);
    return node;
}

XMLNode& operator>>(XMLNode& node, ParamBasicXMLString& record) {
    node.getDoc().getParameterNode(node, record.mParam);
    return node;
}

template <typename T>
SimpleListItemXML<T>::SimpleListItemXML(XMLNode& parent, const std::string& elementName,
                                        unsigned long index, T value)
    : mValue(value), mItem(parent, elementName, index, xmlValueText(value)) {}

template <typename T>
XMLNode& operator<<(XMLNode& node, SimpleListItemXML<T>& record) {
    record.mItem.mValue = xmlValueText(record.mValue);
    if (!node.getDoc().addSimpleListItemStringNode(node, record.mItem)) {
        reportLine(kReportError, "error writing SimpleListItemXML - %s: Index: %lu\n",
                   record.mItem.mElementName.c_str(), record.mItem.mIndex);
    }
    return node;
}

template <typename T>
XMLNode& operator>>(XMLNode& node, SimpleListItemXML<T>& record) {
    // A missing item, or a text that is no value, keeps the caller's number: with "70000" in the
    // file a default of 3 stays 3.
    takeParsed(node.getDoc().getSimpleListItemStringNode(node, record.mItem), record.mItem.mValue,
               record.mValue);
    return node;
}

// Instantiated for unsigned short alone; another value type needs its own three lines here.
template class SimpleListItemXML<unsigned short>;
template XMLNode& operator<< <unsigned short>(XMLNode&, SimpleListItemXML<unsigned short>&);
template XMLNode& operator>><unsigned short>(XMLNode&, SimpleListItemXML<unsigned short>&);
