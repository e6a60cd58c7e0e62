/*
 * Wraps a pugixml tree so that callers build, search and read elements through XMLNode handles and
 * small typed records. CXmlDoc owns the tree, while an XMLNode owns just a heap-held reference
 * into it, so a handle must not be used once its document is closed or destroyed. Writing turns a
 * record's value into text with xmlValueText and appends an element; reading finds the element by
 * tag or name attribute and converts its text with xmlParseValue. A document needs createDocument
 * or parseDocument first, then getRootNode gives the node to start from.
 */
#include "fileops/XmlNode.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>

// Holds a pugi::xml_node, which is itself just a pointer into the tree: copying it refers to the
// same element and duplicates no content.
class XMLWrapNode {
public:
    explicit XMLWrapNode(pugi::xml_node node) : mNode(node) {}
    pugi::xml_node mNode;
};

// root points into doc, so the two are reset together.
struct CXmlDoc::Impl {
    pugi::xml_document doc;
    pugi::xml_node root;
};

namespace {
// An empty handle becomes a null pugi node, on which pugixml lookups simply yield null results.
pugi::xml_node libNode(const XMLNode& n) {
    return n.getHandle() != nullptr ? n.getHandle()->mNode : pugi::xml_node();
}

// First child element of that name whose first child is text, or empty.
pugi::xml_node firstTextChild(pugi::xml_node parent, const char* name, const char* attr = nullptr,
                              const char* attrValue = nullptr) {
    for (pugi::xml_node c = parent.child(name); c; c = c.next_sibling(name)) {
        // A missing attribute reads as "", so an element lacking it is passed over unless
        // attrValue is empty too. Among duplicates the first in document order wins.
        if (attr != nullptr && std::string(c.attribute(attr).value()) != attrValue) {
            continue;
        }
        return c;
    }
    return pugi::xml_node();
}

// pugixml may deliver the output in several chunks, so write must append and not assign.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};
}  // namespace

// ---- XMLNode

XMLNode::XMLNode(CXmlDoc& doc) : mpHandle(nullptr), mpDoc(&doc) {}

XMLNode::XMLNode(CXmlDoc& doc, XMLWrapNode* handle) : mpHandle(handle), mpDoc(&doc) {}

// Clones the wrapper, because each XMLNode deletes its own. Both nodes still refer to one element,
// so an attribute set through either shows in both.
XMLNode::XMLNode(const XMLNode& other)
    : mpHandle(other.mpHandle ? new XMLWrapNode(other.mpHandle->mNode) : nullptr),
      mpDoc(other.mpDoc) {}

XMLNode& XMLNode::operator=(const XMLNode& other) {
    // Without this test a self-assignment would delete the wrapper and then read from it.
    if (this != &other) {
        delete mpHandle;
        mpHandle = other.mpHandle ? new XMLWrapNode(other.mpHandle->mNode) : nullptr;
        mpDoc = other.mpDoc;
    }
    return *this;
}

// The document pointer stays as it was, so the handle must belong to the document this node was
// built on.
XMLNode& XMLNode::operator=(XMLWrapNode* handle) {
    // Being given the handle already held must not free it, or the node would keep a dangling
    // pointer.
    if (handle != mpHandle) {
        delete mpHandle;
        mpHandle = handle;
    }
    return *this;
}

XMLNode::~XMLNode() {
    delete mpHandle;
}

// A node is empty either with no wrapper or with a wrapper around a null pugi node. It cannot
// detect a tree that has since been discarded.
bool XMLNode::isEmpty() const {
    return mpHandle == nullptr || !mpHandle->mNode;
}

// Drops the reference only; the element stays in the document, and the node can be filled again.
void XMLNode::clearNode() {
    delete mpHandle;
    mpHandle = nullptr;
}

std::string XMLNode::getName() const {
    return isEmpty() ? std::string() : std::string(libNode(*this).name());
}

bool XMLNode::setAttribute(const std::string& name, const std::string& value) {
    if (isEmpty()) {
        return false;
    }
    pugi::xml_node n = libNode(*this);
    pugi::xml_attribute a = n.attribute(name.c_str());
    // Reuses an existing attribute, so setting the same name twice changes its value and does not
    // add a duplicate.
    if (!a) {
        a = n.append_attribute(name.c_str());
    }
    return a && a.set_value(value.c_str());
}

bool XMLNode::getAttribute(const std::string& name, std::string& value) const {
    if (isEmpty()) {
        return false;
    }
    pugi::xml_attribute a = libNode(*this).attribute(name.c_str());
    // When the attribute is missing, value keeps what the caller put there; an attribute present
    // but empty gives true and "".
    if (!a) {
        return false;
    }
    value = a.value();
    return true;
}

bool XMLNode::hasChildren(const std::string& name) const {
    return !isEmpty() && libNode(*this).child(name.c_str());
}

std::string XMLNode::getValue() const {
    if (isEmpty()) {
        return std::string();
    }
    // Skips child elements and comments before the text: for <a><b/>x</a> this answers "x",
    // whereas the record readers below look at the first child alone and find no text.
    for (pugi::xml_node c = libNode(*this).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            return c.value();
        }
    }
    return std::string();
}

XMLNode XMLNode::getChild(const std::string& name) const {
    XMLNode out(*mpDoc);
    if (!isEmpty()) {
        pugi::xml_node c = libNode(*this).child(name.c_str());
        if (c) {
            out = new XMLWrapNode(c);
        }
    }
    return out;
}

// Asks the document, so it works on an empty node as well.
int XMLNode::getSystemType() const {
    return mpDoc->getSystemType();
}

void XMLNode::print(std::ostream& out) const {
    if (isEmpty()) {
        return;
    }
    std::ostringstream os;
    libNode(*this).print(os, "\t");
    out << os.str();
}

// ---- CXmlDoc

CXmlDoc::CXmlDoc() : mpImpl(new Impl), mSystemType(2) {}

// Frees the tree. XMLNodes that outlive the document may still be destroyed, since that frees just
// their wrapper, but not otherwise used.
CXmlDoc::~CXmlDoc() {
    delete mpImpl;
}

// Invalidates the elements behind handles given out earlier, so callers must let go of those
// first.
void CXmlDoc::closeDocument() {
    mpImpl->doc.reset();
    mpImpl->root = pugi::xml_node();
}

bool CXmlDoc::hasRoot() const {
    return static_cast<bool>(mpImpl->root);
}

bool CXmlDoc::createDocument(const std::string& rootName, std::ostream& messages) {
    closeDocument();
    pugi::xml_node root = mpImpl->doc.append_child(pugi::node_element);
    // pugixml appends an element nameless and names it afterwards, so a failure here has to reset
    // the document to remove the nameless one. root is still null from closeDocument, and hasRoot
    // then answers false.
    if (!root || rootName.empty() || !root.set_name(rootName.c_str())) {
        mpImpl->doc.reset();
        messages << "Cannot set root name: " << rootName << "\n";
        return false;
    }
    mpImpl->root = root;
    return true;
}

// The previous tree is gone even when the new text fails to parse.
bool CXmlDoc::parseDocument(const std::string& text, std::ostream& messages) {
    closeDocument();
    pugi::xml_parse_result r = mpImpl->doc.load_string(text.c_str());
    if (!r) {
        messages << "Could not load/parse file <text> . Error= " << r.description() << "\n";
        mpImpl->doc.reset();
        return false;
    }
    mpImpl->root = mpImpl->doc.document_element();
    return static_cast<bool>(mpImpl->root);
}

bool CXmlDoc::getRootNode(XMLNode& out) {
    if (!mpImpl->root) {
        return false;
    }
    out = new XMLWrapNode(mpImpl->root);
    return true;
}

std::string CXmlDoc::toString() const {
    StringWriter w;
    // Raw format adds no indentation or line breaks, and the XML declaration is left out.
    mpImpl->doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
    return w.text;
}

bool CXmlDoc::addChildNode(XMLNode& parent, XMLNode& out, const std::string& name) {
    if (parent.isEmpty() || name.empty()) {
        return false;
    }
    pugi::xml_node c = libNode(parent).append_child(name.c_str());
    if (!c) {
        return false;
    }
    // The child is already created from parent at this point, so out may be the same object as
    // parent, which then moves down to the child.
    out = new XMLWrapNode(c);
    return true;
}

// Appends without looking for an element of that name. For mName "gain", mDataType "float" and
// mValue "1.5" the default record gives <param name="gain" datatype="float">1.5</param>. After a
// second write of "gain", getParameterNode still finds the first.
bool CXmlDoc::addParameterNode(XMLNode& parent, ParamXML& param) {
    if (parent.isEmpty() || param.mElementName.empty()) {
        return false;
    }
    pugi::xml_node c = libNode(parent).append_child(param.mElementName.c_str());
    if (!c) {
        return false;
    }
    c.append_attribute(ParamXML::IDAttribute).set_value(param.mName.c_str());
    c.append_attribute(ParamXML::NodeTypeAttribute).set_value(param.mDataType.c_str());
    c.append_child(pugi::node_pcdata).set_value(param.mValue.c_str());
    param.mNode = new XMLWrapNode(c);
    return true;
}

// Matches on element name and name attribute; the datatype is neither compared nor read back. A
// missing element leaves mValue alone, so a default set beforehand survives, and is recognised by
// the empty mNode.
bool CXmlDoc::getParameterNode(XMLNode& parent, ParamXML& param) {
    if (!parent.isEmpty()) {
        pugi::xml_node c = firstTextChild(libNode(parent), param.mElementName.c_str(),
                                          ParamXML::IDAttribute, param.mName.c_str());
        if (c) {
            // The node is kept even without text, so a reader can tell an
            // element saved empty from a missing one.
            param.mNode = new XMLWrapNode(c);
            if (c.first_child().type() == pugi::node_pcdata) {
                param.mValue = c.first_child().value();
                return true;
            }
            param.mValue.clear();
            return false;
        }
    }
    param.mNode.clearNode();
    return false;
}

// mDone is cleared first and set last, so it is true only after the element was really added.
bool CXmlDoc::addSimpleStringNode(XMLNode& parent, SimpleStringXML& record) {
    record.mDone = false;
    if (parent.isEmpty() || record.mTag.empty()) {
        return false;
    }
    pugi::xml_node c = libNode(parent).append_child(record.mTag.c_str());
    if (!c) {
        return false;
    }
    c.append_child(pugi::node_pcdata).set_value(record.mValue.c_str());
    record.mNode = new XMLWrapNode(c);
    record.mDone = true;
    return true;
}

bool CXmlDoc::getSimpleStringNode(XMLNode& parent, SimpleStringXML& record) {
    record.mDone = false;
    if (!parent.isEmpty()) {
        pugi::xml_node c = libNode(parent).child(record.mTag.c_str());
        // An element saved with an empty value has no text child after parsing, so it counts as
        // not found here, the same as a missing one.
        if (c && c.first_child().type() == pugi::node_pcdata) {
            record.mValue = c.first_child().value();
            record.mNode = new XMLWrapNode(c);
            record.mDone = true;
            return true;
        }
    }
    record.mNode.clearNode();
    return false;
}

// ---- records

const char* const ParamXML::DefaultNodeName = "param";
// getParameterNode searches by this attribute, so changing it makes parameters in documents
// already written impossible to find.
const char* const ParamXML::IDAttribute = "name";
const char* const ParamXML::NodeTypeAttribute = "datatype";

ParamXML::ParamXML(XMLNode& parent, const std::string& name, const std::string& dataType)
    : ParamXML(DefaultNodeName, parent, name, dataType, std::string()) {}

ParamXML::ParamXML(XMLNode& parent, const std::string& name, const std::string& dataType,
                   const std::string& value)
    : ParamXML(DefaultNodeName, parent, name, dataType, value) {}

// parent supplies just the document for mNode; nothing is written until the record goes through
// operator<<.
ParamXML::ParamXML(const std::string& elementName, XMLNode& parent, const std::string& name,
                   const std::string& dataType, const std::string& value)
    : mElementName(elementName),
      mName(name),
      mValue(value),
      mDataType(dataType),
      mNode(parent.getDoc()) {}

// Null pointers become empty strings. An empty tag is later refused by addSimpleStringNode.
SimpleStringXML::SimpleStringXML(XMLNode& parent, const char* value, const char* tag)
    : mValue(value ? value : ""), mTag(tag ? tag : ""), mDone(false), mNode(parent.getDoc()) {}

// An empty node is skipped silently; the message appears only when a real parent refuses the
// record, for instance for an empty element name.
XMLNode& operator<<(XMLNode& node, ParamXML& param) {
    if (!node.isEmpty() && !node.getDoc().addParameterNode(node, param)) {
        printf("error writing paramNode - %s\n", param.mName.c_str());
    }
    return node;
}

// The result is dropped, so the caller tells the outcome from param.mNode and param.mValue.
XMLNode& operator>>(XMLNode& node, ParamXML& param) {
    node.getDoc().getParameterNode(node, param);
    return node;
}

XMLNode& operator<<(XMLNode& node, SimpleStringXML& record) {
    if (!node.isEmpty() && !node.getDoc().addSimpleStringNode(node, record)) {
        printf("error writing SimpleStringXML - %s\n", record.mTag.c_str());
    }
    return node;
}

// Unlike the SimpleXML reader, this one clears the value when no text is found. mDone ends up true
// either way, so it says that the read took place, not that it succeeded.
XMLNode& operator>>(XMLNode& node, SimpleStringXML& record) {
    if (!node.getDoc().getSimpleStringNode(node, record)) {
        record.mValue.clear();
    }
    record.mDone = true;
    return node;
}

template <typename T>
XMLNode& operator<<(XMLNode& node, SimpleXML<T>& record) {
    if (node.isEmpty()) {
        return node;
    }
    std::string text = xmlValueText(record.mValue);
    // Writing goes through a temporary string record, and the element it created is then copied
    // back into the caller's record.
    SimpleStringXML s(node, text.c_str(), record.mTag.c_str());
    if (!node.getDoc().addSimpleStringNode(node, s)) {
        printf("error writing SimpleParamXML - %s\n", record.mTag.c_str());
    } else {
        record.mNode = s.mNode;
    }
    return node;
}

template <typename T>
XMLNode& operator>>(XMLNode& node, SimpleXML<T>& record) {
    SimpleStringXML s(node, "", record.mTag.c_str());
    if (node.getDoc().getSimpleStringNode(node, s)) {
        // Parsing goes into a copy, and record.mValue changes only on success. With mValue 5 and
        // text "abc", or no element at all, the record keeps 5, so callers can preset a default.
        // mNode is set whenever text was found, even if it did not parse.
        T v = record.mValue;
        if (xmlParseValue(s.mValue, v)) {
            record.mValue = v;
        }
        record.mNode = s.mNode;
    }
    return node;
}

// The operator templates are defined in this source file, so other sources can link only against
// the types instantiated here. A new SimpleXML type needs a line below.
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
    // Nine significant digits read back to the same float; short values
    // such as 1.5 keep their short form.
    char buf[32];
    snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    float back = std::strtof(buf, nullptr);
    // Takes the fewest digits, from six up, that read back to the same float. 0.1f gives "0.1" at
    // once; 16777216 fails with six and seven digits (1.67772e+07 is 16777200) and succeeds with
    // eight. NaN equals nothing, so it falls through to buf.
    for (int digits = 6; digits < 9; ++digits) {
        char shorter[32];
        snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(shorter, nullptr) == back) {
            return shorter;
        }
    }
    return buf;
}
std::string xmlValueText(double v) {
    char buf[40];
    snprintf(buf, sizeof buf, "%.17g", v);
    // Same search for double, where 17 digits are enough for an exact round trip: 0.1 stops at six
    // digits, 1.0/3 only at sixteen.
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
// Accepts a decimal number with optional blanks around it, within lo to hi. For a short, "12 "
// gives 12, while "12x" and "40000" are refused. out is written on success only.
bool parseSigned(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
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
    size_t i = text.find_first_not_of(" \t\r\n");
    // strtoull accepts a minus sign and wraps the result, turning "-1" into the largest 64-bit
    // value, so the sign is refused beforehand.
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

// The range check against T's limits runs on the wide value, which makes the narrowing cast
// lossless.
template <typename T>
bool parseS(const std::string& text, T& v) {
    long long x;
    if (!parseSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), x)) {
        return false;
    }
    v = static_cast<T>(x);
    return true;
}

template <typename T>
bool parseU(const std::string& text, T& v) {
    unsigned long long x;
    // For 64-bit types the limit excludes nothing, and overflow is caught through errno in
    // parseUnsigned.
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
// Compares the whole text exactly: unlike the numbers, " true" with a blank or "TRUE" is refused.
bool xmlParseValue(const std::string& text, bool& v) {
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
    double d;
    if (!xmlParseValue(text, d)) {
        return false;
    }
    // The double parse above checks the form of the text. The value is converted again straight
    // from the text, because going through double could round twice.
    v = std::strtof(text.c_str(), nullptr);
    return true;
}
bool xmlParseValue(const std::string& text, double& v) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // No characters consumed means there was no number, as with a text of blanks only.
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
