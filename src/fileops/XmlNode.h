// The XML node layer the frame's settings pass through (over pugixml, which
// stays behind this header):
//  CXmlDoc       one document; creates its root, hands out nodes
//  XMLNode       handle of one element (empty: refers to none); owns its handle
//  ParamXML      record of a "param" element: attributes "name", "datatype", text value
//  SimpleStringXML, SimpleXML<T>   an element named by its tag holding one text value
// with the stream operators that write (<<) and read (>>) the records. Only
// what the parameter model and the panel messages use so far.
#pragma once

#include <iosfwd>
#include <string>

class XMLWrapNode;  // one library node handle, heap-held
class CXmlDoc;

class XMLNode {
public:
    explicit XMLNode(CXmlDoc& doc);
    XMLNode(CXmlDoc& doc, XMLWrapNode* handle);  // takes ownership of handle
    XMLNode(const XMLNode& other);
    XMLNode& operator=(const XMLNode& other);
    XMLNode& operator=(XMLWrapNode* handle);  // frees the old handle, takes handle
    ~XMLNode();

    bool isEmpty() const;
    CXmlDoc& getDoc() const { return *mpDoc; }
    XMLWrapNode* getHandle() const { return mpHandle; }
    void clearNode();

    // The element's name; empty for an empty node.
    std::string getName() const;
    bool setAttribute(const std::string& name, const std::string& value);
    bool getAttribute(const std::string& name, std::string& value) const;
    bool hasChildren(const std::string& name) const;
    // Text of the first text child; empty when there is none.
    std::string getValue() const;
    // The first child element of that name (an empty node when missing).
    XMLNode getChild(const std::string& name) const;
    // 2 this frame platform, 1 the first switcher model's frame, 0 other.
    int getSystemType() const;
    void print(std::ostream& out) const;

private:
    XMLWrapNode* mpHandle;
    CXmlDoc* mpDoc;
};

class CXmlDoc {
public:
    CXmlDoc();
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    // Discards any tree and starts one with a root element of that name.
    bool createDocument(const std::string& rootName, std::ostream& messages);
    // Parses text into the document (the root is its first element).
    bool parseDocument(const std::string& text, std::ostream& messages);
    void closeDocument();
    bool hasRoot() const;
    // out receives a handle to the root; false when there is none.
    bool getRootNode(XMLNode& out);
    // The whole document as text, one node per line.
    std::string toString() const;

    int getSystemType() const { return mSystemType; }
    void setSystemType(int type) { mSystemType = type; }

    // Element forms (false and nothing done on an empty parent).
    bool addChildNode(XMLNode& parent, XMLNode& out, const std::string& name);
    bool addParameterNode(XMLNode& parent, class ParamXML& param);
    bool getParameterNode(XMLNode& parent, class ParamXML& param);
    bool addSimpleStringNode(XMLNode& parent, class SimpleStringXML& record);
    bool getSimpleStringNode(XMLNode& parent, class SimpleStringXML& record);

private:
    struct Impl;
    Impl* mpImpl;
    int mSystemType;
};

class ParamXML {
public:
    static const char* const DefaultNodeName;    // "param"
    static const char* const IDAttribute;        // "name"
    static const char* const NodeTypeAttribute;  // "datatype"

    ParamXML(XMLNode& parent, const std::string& name, const std::string& dataType);
    ParamXML(XMLNode& parent, const std::string& name, const std::string& dataType,
             const std::string& value);
    ParamXML(const std::string& elementName, XMLNode& parent, const std::string& name,
             const std::string& dataType, const std::string& value = std::string());

    std::string mElementName;
    std::string mName;
    std::string mValue;
    std::string mDataType;
    XMLNode mNode;  // the element written or found; empty otherwise
};

class SimpleStringXML {
public:
    SimpleStringXML(XMLNode& parent, const char* value, const char* tag);

    std::string mValue;
    std::string mTag;
    bool mDone;
    XMLNode mNode;
};

// T: unsigned long, unsigned short, short, int, bool, float.
template <typename T>
class SimpleXML {
public:
    SimpleXML(XMLNode& parent, T value, const char* tag)
        : mValue(value), mTag(tag ? tag : ""), mNode(parent.getDoc()) {}

    T mValue;
    std::string mTag;
    XMLNode mNode;
};

// Each returns the node it was given. A refused write prints
// "error writing paramNode - " / "error writing SimpleStringXML - " /
// "error writing SimpleParamXML - " and the tag.
XMLNode& operator<<(XMLNode& node, ParamXML& param);
XMLNode& operator>>(XMLNode& node, ParamXML& param);
XMLNode& operator<<(XMLNode& node, SimpleStringXML& record);
XMLNode& operator>>(XMLNode& node, SimpleStringXML& record);
template <typename T>
XMLNode& operator<<(XMLNode& node, SimpleXML<T>& record);
template <typename T>
XMLNode& operator>>(XMLNode& node, SimpleXML<T>& record);

// Value text forms shared by the XML records: integers in decimal, booleans
// "true"/"false", floats with enough digits to read back the same bits.
std::string xmlValueText(unsigned long v);
std::string xmlValueText(long v);
std::string xmlValueText(long long v);
std::string xmlValueText(unsigned long long v);
std::string xmlValueText(unsigned short v);
std::string xmlValueText(short v);
std::string xmlValueText(int v);
std::string xmlValueText(unsigned int v);
std::string xmlValueText(bool v);
std::string xmlValueText(float v);
std::string xmlValueText(double v);
// Parse a value text; false (v unchanged) when the text is not a value of
// the type or does not fit it.
bool xmlParseValue(const std::string& text, unsigned long& v);
bool xmlParseValue(const std::string& text, long& v);
bool xmlParseValue(const std::string& text, long long& v);
bool xmlParseValue(const std::string& text, unsigned long long& v);
bool xmlParseValue(const std::string& text, unsigned short& v);
bool xmlParseValue(const std::string& text, short& v);
bool xmlParseValue(const std::string& text, int& v);
bool xmlParseValue(const std::string& text, unsigned int& v);
bool xmlParseValue(const std::string& text, bool& v);
bool xmlParseValue(const std::string& text, float& v);
bool xmlParseValue(const std::string& text, double& v);
