// The export of the parameter registry to XML: every class of object per
// device kind, the parameters it carries with their types, ranges and
// defaults, the device IDs that carry them and the events they take.
#pragma once

#include <ostream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "fileops/xml/XmlNode.h"

class CParam;

class PrintRegistry {
public:
    static PrintRegistry* getPrintRegistry();
    ~PrintRegistry() = default;

    // The directory from which the export finds its files.
    std::string mWorkingDirectory;

    void writeOutRegistryXmlFile();

    // The source-tree root and the files the export reads and writes.
    std::string sourceRoot();
    std::string errorFilePath();
    std::string outputPath();
    std::string inputPath(const char* name);

    static std::string fixClassName(const std::string& text);
    static std::string putSpacesInName(const std::string& text);
    static const char* nameOfType(int code);
    static bool isRealSubtype(int code, const std::string& subType);
    static bool hasEnumeration(int code, const std::string& subType);
    static bool isExponential(const std::string& text);
    static std::string pidName(unsigned short pid);

private:
    PrintRegistry() = default;

    bool openDocuments(std::ostream& errors);
    void writeOutHeaderInfo(std::ostream& errors);
    void iterateThePIDs(std::ostream& errors);
    void iterateTheEIDs(std::ostream& errors);
    bool isPidSupported(unsigned short pid, XMLNodeBase& pidNode, std::ostream& errors);
    void setParameterFields(XMLNodeBase& parametersNode, XMLNodeBase& pidNode, CParam* param,
                            std::ostream& errors, uint32_t did, unsigned short pid);
    CPrintRegistryIF* getPrintRegistryIF(const ObjMap::CRegistryEntry& entry, const CPid& key,
                                         std::ostream& errors);
    bool getLevel(XMLNodeBase& root, XMLNodeBase& level, const std::string& kindName);
    bool findOrAddGroup(XMLNodeBase& level, XMLNodeBase& group, const std::string& className,
                        const std::string& displayName);

    std::string mRoot;
    bool mRootKnown = false;
    CBaseXmlDoc mEnumDoc;
    CBaseXmlDoc mPidDoc;
    CBaseXmlDoc mOutputDoc;
    CBaseXmlDoc mEidDoc;
};
