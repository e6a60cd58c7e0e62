// The XML save/load interface of everything that writes itself into a frame
// XML file (features, the XML forms of panel messages), and its file-ops
// record CFeatureFileOps: the element (section) name and the instance tag.
#pragma once

#include <string>

class XMLNode;

class CFeatureFileOps {
public:
    CFeatureFileOps(const std::string& section, const std::string& tag)
        : mSection(section), mTag(tag) {}
    const std::string& getSection() const { return mSection; }
    const std::string& getTag() const { return mTag; }
    void setTag(const std::string& tag) { mTag = tag; }

private:
    std::string mSection;
    std::string mTag;
};

class CFileOpsSaveLoadXmlIF {
public:
    CFileOpsSaveLoadXmlIF(const std::string& section, const std::string& tag)
        : mFileOps(section, tag) {}
    virtual ~CFileOpsSaveLoadXmlIF() {}
    virtual void doSave(XMLNode& node) = 0;
    virtual void doLoad(XMLNode& node) = 0;

    CFeatureFileOps& getFeatureFileOps() { return mFileOps; }
    const CFeatureFileOps& getFeatureFileOps() const { return mFileOps; }

private:
    CFeatureFileOps mFileOps;
};
