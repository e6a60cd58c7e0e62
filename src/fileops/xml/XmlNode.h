// The XML layer every frame file passes through. The XML library stays behind
// this header.
//  CBaseXmlDoc / XMLNodeBase / XMLNodeListBase   the generic tier
//  CXmlDoc / XMLNode / XMLNodeList               the frame tier: root named
//      after the file type with its namespace, pruning of empty sections,
//      the element forms of the records below, the register context
//  SectionHeaderXML, ListObjectXML, ListItemXML, ParamXML, SimpleStringXML,
//  SimpleListItemStringXML, SimpleXML<T>         element records, written with
//      << and read with >> on a node
//
// Text is held as the bytes of the frame's own encoding (ISO-8859-1), which
// is what every written file declares. Files declaring another encoding are
// converted to it on reading.
#pragma once

#include <iosfwd>
#include <string>

#include "fileops/xml/Enums_fwd.h"

class XMLWrapNode;      // one library node handle, heap-held
class XMLWrapNodeList;  // one XPath result set, heap-held
class CBaseXmlDoc;
class CXmlDoc;
class XMLNodeListBase;
class XMLNodeList;
class CRegisterParamsSystemInfo;
class FileHeaderInfoXML;
class CFileOpsSaveLoadXmlIF;
class SectionHeaderXML;
class ListObjectXML;
class ListItemXML;
class ParamXML;
class SimpleStringXML;
class SimpleListItemStringXML;

// ---- generic tier

class XMLNodeBase {
public:
    explicit XMLNodeBase(CBaseXmlDoc& doc);
    XMLNodeBase(CBaseXmlDoc& doc, XMLWrapNode* handle);  // takes ownership of handle
    XMLNodeBase(const XMLNodeBase& other);
    XMLNodeBase& operator=(const XMLNodeBase& other);
    // Frees the old handle (never the document's root handle) and takes handle.
    XMLNodeBase& operator=(XMLWrapNode* handle);
    virtual ~XMLNodeBase();

    bool isEmpty() const;
    CBaseXmlDoc& getDoc() const { return *mpDoc; }
    // Appends a text child; false on an empty node.
    bool setValue(const std::string& text);
    // Sets the attribute, appending it when missing; false on an empty node.
    bool setAttribute(const std::string& name, const std::string& value);
    // The attribute's value; empty when the node is empty or lacks it.
    std::string getAttribute(const std::string& name) const;
    // XPath query with this node as context; false (list unchanged) when
    // nothing matches or the node is empty.
    bool getNodeList(XMLNodeListBase& list, const char* query) const;

    XMLWrapNode* getHandle() const { return mpHandle; }

protected:
    void release();

    XMLWrapNode* mpHandle;
    CBaseXmlDoc* mpDoc;
};

class XMLNodeListBase {
public:
    explicit XMLNodeListBase(CBaseXmlDoc& doc);
    XMLNodeListBase(const XMLNodeListBase&) = delete;
    XMLNodeListBase& operator=(const XMLNodeListBase&) = delete;
    virtual ~XMLNodeListBase();

    XMLNodeListBase& operator=(XMLWrapNodeList* set);  // takes ownership
    unsigned long count() const;
    // False (out unchanged) when there is no set or index is not below count().
    bool getItem(XMLNodeBase& out, unsigned long index) const;

protected:
    XMLWrapNodeList* mpList;
    CBaseXmlDoc* mpDoc;
};

class CBaseXmlDoc {
public:
    CBaseXmlDoc();
    CBaseXmlDoc(const CBaseXmlDoc&) = delete;
    CBaseXmlDoc& operator=(const CBaseXmlDoc&) = delete;
    virtual ~CBaseXmlDoc();

    // Loads and parses a file (a frame path); the root is its first element.
    virtual bool openDocument(const std::string& path, std::ostream& messages);
    // Discards the whole tree.
    virtual void closeDocument();
    // Writes the document with the frame's declaration and, on success,
    // closes it. A failed write leaves it open.
    virtual bool writeDocument(const std::string& path, std::ostream& messages);
    // The bytes writeDocument would write, the document left open; false
    // without a root.
    virtual bool documentText(std::string& out);

    // Discards any tree and starts one with a root element of that name.
    bool createDocument(const std::string& rootName, std::ostream& messages);
    // Parses text held in memory (a reply, a test) as openDocument a file.
    bool parseDocument(const std::string& text, std::ostream& messages);
    // The tree as text without declaration or line breaks.
    std::string toString() const;
    bool hasRoot() const;

    bool getChildNode(const XMLNodeBase& parent, XMLNodeBase& out, const std::string& name);
    bool getChildNode(const XMLNodeBase& parent, XMLNodeBase& out, const std::string& name,
                      const std::string& attrName, const std::string& attrValue);
    // Text of the first text child of the first child element name, or empty.
    std::string getChildNodeValue(const XMLNodeBase& parent, const std::string& name);
    // Finds (or appends) the child element name, then appends a text child.
    bool setChildNodeValue(XMLNodeBase& parent, const std::string& name, const std::string& value);
    bool addChildNode(XMLNodeBase& parent, XMLNodeBase& out, const std::string& name);
    bool addChildNode(XMLNodeBase& parent, const std::string& name);
    // Appends an attribute without looking for an existing one.
    bool addAttribute(XMLNodeBase& node, const std::string& name, const std::string& value);
    // Appends a deep copy of source (of any document) as destination's last child.
    bool copyNode(XMLNodeBase& destination, const XMLNodeBase& source);
    bool removeNode(XMLNodeBase& node);
    bool hasAttribute(const XMLNodeBase& node, const std::string& name, const std::string& value);
    // True when handle is the very handle object the document holds as root.
    bool isRoot(const XMLWrapNode* handle) const { return handle != nullptr && handle == mpRoot; }
    // out receives a new handle to the root; false when there is none.
    bool getRootNode(XMLNodeBase& out);

protected:
    friend struct XmlAccess;
    struct Impl;
    bool load(const std::string& data, const std::string& name, std::ostream& messages);
    Impl* mpImpl;
    XMLWrapNode* mpRoot;  // owned; refers to no element while there is no root
};

// ---- frame tier

class XMLNode : public XMLNodeBase {
public:
    explicit XMLNode(CXmlDoc& doc);
    XMLNode(CXmlDoc& doc, XMLWrapNode* handle);
    XMLNode(const XMLNode& other) = default;
    XMLNode& operator=(const XMLNode& other) = default;
    XMLNode& operator=(XMLWrapNode* handle);
    ~XMLNode() override = default;

    CXmlDoc& getDoc() const;
    // Makes the node empty without touching the tree.
    void clearNode();
    using XMLNodeBase::getAttribute;
    // False when the node is empty or lacks the attribute; else copies its value.
    bool getAttribute(const std::string& name, std::string& value) const;
    bool hasChildren(const std::string& name) const;
    // Reads the "xmlns" attribute into the document's file namespace.
    void extractFileNamespace();
    bool getFileNamespace(std::string& out) const;
    bool setFileNamespace(const std::string& text);
    std::string getFileVersionStr() const;
    unsigned short getMajorVersion() const;
    unsigned short getMinorVersion() const;
    unsigned short getPatchVersion() const;
    // 2 this frame platform, 1 the first switcher model's frame, 0 other.
    fileSystemType getSystemType() const;
    // The subtree, one tab of indentation per level.
    void print(std::ostream& out) const;
    bool getNodeList(XMLNodeList& list, const char* query) const;
};

class XMLNodeList : public XMLNodeListBase {
public:
    explicit XMLNodeList(CXmlDoc& doc);
    XMLNodeList& operator=(XMLWrapNodeList* set);
    bool getItem(XMLNode& out, unsigned long index) const;
};

class CXmlDoc : public CBaseXmlDoc {
public:
    CXmlDoc();
    ~CXmlDoc() override;

    using CBaseXmlDoc::createDocument;
    // Root named with the header's root name, carrying the frame namespace.
    bool createDocument(FileHeaderInfoXML& header, std::ostream& messages);
    bool openDocument(const std::string& path, std::ostream& messages) override;
    // Also gives the header the root, its name and its "xmlns" text.
    bool openDocument(const std::string& path, std::ostream& messages, FileHeaderInfoXML& header);
    // Prunes empty sections, then writes as the base does.
    bool writeDocument(const std::string& path, std::ostream& messages) override;
    // Prunes as writeDocument does first.
    bool documentText(std::string& out) override;
    // Removes, bottom-up, every "obj" section left without content.
    void processFileBeforeSave(XMLNode& node);

    // Element forms: false and nothing done without a root or on an empty parent.
    bool addSimpleStringNode(XMLNode& parent, SimpleStringXML& record);
    bool getSimpleStringNode(XMLNode& parent, SimpleStringXML& record);
    bool addCommentNode(XMLNode& parent, const std::string& text);
    bool addParameterNode(XMLNode& parent, ParamXML& record);
    bool getParameterNode(XMLNode& parent, ParamXML& record);
    bool addSectionNode(XMLNode& parent, SectionHeaderXML& record);
    bool getSectionNode(XMLNode& parent, SectionHeaderXML& record);
    bool addListNode(XMLNode& parent, ListObjectXML& record);
    bool getListNode(XMLNode& parent, ListObjectXML& record);
    bool addListItemNode(XMLNode& parent, ListItemXML& record);
    bool getListItemNode(XMLNode& parent, ListItemXML& record);
    bool addSimpleListItemStringNode(XMLNode& parent, SimpleListItemStringXML& record);
    bool getSimpleListItemStringNode(XMLNode& parent, SimpleListItemStringXML& record);

    // Output node first; false at once on an empty parent.
    bool getChildNode(XMLNode& out, const XMLNode& parent, const std::string& name);
    bool getChildNode(XMLNode& out, const XMLNode& parent, const std::string& name,
                      const std::string& attrName, const std::string& attrValue);
    bool getChildNode(XMLNode& out, const XMLNode& parent, const std::string& name,
                      const std::string& attr1, const std::string& value1, const std::string& attr2,
                      const std::string& value2);
    using CBaseXmlDoc::addChildNode;
    // Sets an existing attribute; false (nothing done) when it is missing.
    bool replaceAttribute(XMLNode& node, const std::string& name, const std::string& value);
    bool replaceNodeName(XMLNode& node, const std::string& name);
    // The first child element name whose attrName is attrValue, in one
    // pass: false when there is none; text its leading text, empty when its
    // first child is no text.
    bool getChildLeadingText(const XMLNode& parent, const std::string& name,
                             const std::string& attrName, const std::string& attrValue,
                             std::string& text);
    // Text of the first text or CDATA child, or empty.
    std::string getNodeValue(const XMLNode& node);
    // Replaces the first text or CDATA child's value, or appends a text child.
    bool setNodeValue(XMLNode& node, const std::string& value);
    // out shares the document's own root handle; false when there is no root.
    bool getRootNode(XMLNode& out);

    CRegisterParamsSystemInfo& getRegisterParamInfo() { return *mpRegInfo; }
    bool getFileNamespace(std::string& out) const;
    bool setFileNamespace(const std::string& text);
    std::string getFileVersionStr() const;
    unsigned short getMajorVersion() const;
    unsigned short getMinorVersion() const;
    unsigned short getPatchVersion() const;
    fileSystemType getSystemType() const;

private:
    CRegisterParamsSystemInfo* mpRegInfo;
};

// ---- element records (the node of each is empty until written or found)

class SectionHeaderXML {
public:
    static const char* const IDAttribute;        // "ID"
    static const char* const DefaultNodeType;    // "obj"
    static const char* const NodeTypeAttribute;  // "nType"

    SectionHeaderXML(XMLNode& parent, const std::string& section, const std::string& tag);
    SectionHeaderXML(XMLNode& parent, const std::string& section, const std::string& tag,
                     const std::string& nodeType);
    XMLNode& getNode() { return mNode; }

    std::string mSectionName;
    std::string mTag;
    std::string mNodeType;
    XMLNode mNode;
};

class ListObjectXML {
public:
    static const char* const NodeName;        // "List"
    static const char* const NameAttribute;   // "Name"
    static const char* const CountAttribute;  // "Count"
    static const char* const IDAttribute;     // "ID"

    ListObjectXML(XMLNode& parent, const std::string& name);
    ListObjectXML(XMLNode& parent, const std::string& name, const std::string& id);
    ListObjectXML(XMLNode& parent, const std::string& name, const std::string& id,
                  unsigned short count);
    ListObjectXML(XMLNode& parent, const std::string& name, unsigned short count);
    XMLNode& getNode() { return mNode; }
    unsigned short getCount() const { return mCount; }

    std::string mListName;
    unsigned short mCount;
    std::string mCountStr;
    std::string mID;
    XMLNode mNode;
};

class ListItemXML {
public:
    static const char* const DefaultNodeName;  // "Item"
    static const char* const IDAttribute;      // "ID"

    ListItemXML(XMLNode& parent, unsigned long index);
    ListItemXML(XMLNode& parent, const std::string& elementName, unsigned long index);
    void setIndex(unsigned long index);
    XMLNode& getNode() { return mNode; }

    std::string mElementName;
    std::string mIndexStr;
    XMLNode mNode;
    unsigned long mIndex;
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
    XMLNode& getNode() { return mNode; }

    std::string mElementName;
    std::string mName;
    std::string mValue;
    std::string mDataType;
    XMLNode mNode;
};

class SimpleStringXML {
public:
    SimpleStringXML(XMLNode& parent, const char* value, const char* tag);
    XMLNode& getNode() { return mNode; }

    std::string mValue;
    std::string mTag;
    bool mDone;
    XMLNode mNode;
};

class SimpleListItemStringXML {
public:
    static const char* const IDAttribute;  // "ID"

    SimpleListItemStringXML(XMLNode& parent, const std::string& elementName, unsigned long index,
                            const std::string& value);
    XMLNode& getNode() { return mNode; }

    std::string mElementName;
    std::string mValue;
    std::string mIndexStr;
    unsigned long mIndex;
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

// A plain value as a parameter element of data type "dAdt"; always written,
// and left as constructed when its element is missing.
// T: bool, float, short, long, unsigned long, unsigned short.
template <typename T>
class ParamBasicXML {
public:
    ParamBasicXML(XMLNode& parent, const std::string& elementName, const std::string& tag, T value);
    ParamBasicXML(XMLNode& parent, const std::string& tag, T value);

    T mValue;
    ParamXML mParam;
};

class ParamBasicXMLString {
public:
    ParamBasicXMLString(XMLNode& parent, const std::string& tag, const std::string& value);

    ParamXML mParam;
};

// T: unsigned short.
template <typename T>
class SimpleListItemXML {
public:
    SimpleListItemXML(XMLNode& parent, const std::string& elementName, unsigned long index,
                      T value);

    T mValue;
    SimpleListItemStringXML mItem;
};

// Each returns the node it was given. A refused write prints its
// "error writing ..." line and the caller's save goes on.
XMLNode& operator<<(XMLNode& node, SectionHeaderXML& record);
XMLNode& operator>>(XMLNode& node, SectionHeaderXML& record);
XMLNode& operator<<(XMLNode& node, ListObjectXML& record);
XMLNode& operator>>(XMLNode& node, ListObjectXML& record);
XMLNode& operator<<(XMLNode& node, ListItemXML& record);
XMLNode& operator>>(XMLNode& node, ListItemXML& record);
XMLNode& operator<<(XMLNode& node, ParamXML& record);
XMLNode& operator>>(XMLNode& node, ParamXML& record);
XMLNode& operator<<(XMLNode& node, SimpleStringXML& record);
XMLNode& operator>>(XMLNode& node, SimpleStringXML& record);
XMLNode& operator<<(XMLNode& node, SimpleListItemStringXML& record);
XMLNode& operator>>(XMLNode& node, SimpleListItemStringXML& record);
template <typename T>
XMLNode& operator<<(XMLNode& node, SimpleXML<T>& record);
template <typename T>
XMLNode& operator>>(XMLNode& node, SimpleXML<T>& record);

template <typename T>
XMLNode& operator<<(XMLNode& node, ParamBasicXML<T>& record);
template <typename T>
XMLNode& operator>>(XMLNode& node, ParamBasicXML<T>& record);
XMLNode& operator<<(XMLNode& node, ParamBasicXMLString& record);
XMLNode& operator>>(XMLNode& node, ParamBasicXMLString& record);
template <typename T>
XMLNode& operator<<(XMLNode& node, SimpleListItemXML<T>& record);
template <typename T>
XMLNode& operator>>(XMLNode& node, SimpleListItemXML<T>& record);

// A feature's section: written with its doSave inside; read and handed to
// its doLoad (a user file hands a missing section over as an empty node).
XMLNode& operator<<(XMLNode& node, CFileOpsSaveLoadXmlIF& feature);
XMLNode& operator>>(XMLNode& node, CFileOpsSaveLoadXmlIF& feature);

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
