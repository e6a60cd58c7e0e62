#include "netsvc/PrintRegistry.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "api/cpi/AppObj.h"
#include "api/cpi/Boolean.h"
#include "api/cpi/ParamBaseTemplate.h"
#include "api/cpi/ParamSimpleBaseTemplate.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/PidMap.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

namespace {

const char kSourceMarker[] = "pelagor_swsrc";
const char kCannonicalMissing[] =
    "Could not get cannonical Hierarchy in PrintRegistry::iterateThePIDs.";
constexpr unsigned kKindSurfaceEMemLevel = 133;

// What the export reads of a live parameter, whatever its value type.
struct ParamFacts {
    bool known = false;
    bool wrap = false;
    double current = 0;
    double factory = 0;
    double min = 0;
    double max = 0;
    std::string currentText;
    std::string factoryText;
};

template <class T>
bool rangedFacts(CParam* param, ParamFacts& f) {
    if (auto* p = dynamic_cast<CParamBaseTemplate<T, CNonDualParam<T>>*>(param)) {
        f.known = true;
        f.wrap = p->isWrapAround();
        f.current = static_cast<double>(p->getDefault());
        f.factory = static_cast<double>(p->getFactoryDefault());
        f.min = static_cast<double>(p->getMin());
        f.max = static_cast<double>(p->getMax());
        return true;
    }
    if (auto* p = dynamic_cast<CParamBaseTemplate<T, CDualParam<T>>*>(param)) {
        // Both aspect ratios: the overall range, range 1's factory default.
        f.known = true;
        f.wrap = p->isWrapAround();
        f.current = static_cast<double>(p->getDefault());
        f.factory = static_cast<double>(p->getFactoryDefault1());
        f.min = static_cast<double>(std::min(p->getMin1(), p->getMin2()));
        f.max = static_cast<double>(std::max(p->getMax1(), p->getMax2()));
        return true;
    }
    return false;
}

template <class T, class Text>
bool simpleFacts(CParam* param, ParamFacts& f, Text text) {
    if (auto* p = dynamic_cast<CParamSimpleBaseTemplate<T, CNonDualParam<T>>*>(param)) {
        f.known = true;
        f.currentText = text(p->getDefault());
        f.factoryText = text(p->getFactoryDefault());
        return true;
    }
    if (auto* p = dynamic_cast<CParamSimpleBaseTemplate<T, CDualParam<T>>*>(param)) {
        f.known = true;
        f.currentText = text(p->getDefault());
        f.factoryText = text(p->getFactoryDefault1());
        return true;
    }
    return false;
}

ParamFacts factsOf(CParam* param) {
    ParamFacts f;
    if (!param)
        return f;
    auto boolText = [](const CBoolean& b) {
        return std::string(static_cast<bool>(b) ? "true" : "false");
    };
    auto stringText = [](const std::string& s) { return s; };
    rangedFacts<short>(param, f) || rangedFacts<unsigned short>(param, f) ||
        rangedFacts<long>(param, f) || rangedFacts<unsigned long>(param, f) ||
        rangedFacts<float>(param, f) || simpleFacts<CBoolean>(param, f, boolText) ||
        simpleFacts<std::string>(param, f, stringText);
    return f;
}

enum class eCheck { kNone, kInt16, kUInt16, kUInt32, kFloat };
enum class eAttrs { kWrapDefaultMinMax, kDefault, kDefaultMinMax, kReadOnlyDefault };

struct ClassRow {
    const char* const* classes;
    eAttrs attrs;
    bool factory;
    eCheck check;
    // Float minimum and maximum in exponent form are left out.
    bool exponentTest;
};

// clang-format off
const char* const kInt16[] = {"CParamInt16", "CParamReferenceVerticalOffset", "CParamInt16NotifyParent", "CParamPanelButtonID", nullptr};
const char* const kUInt16[] = {"CParamUInt16", "CParamSourceID", "CEMemParamUInt16", "CParamReferenceInputNumber", "CParamAnalyzerSourceInputNumber", "CParamEMemRegister", "CParamUInt16SetCount", nullptr};
const char* const kUInt32[] = {"CParamUInt32", nullptr};
const char* const kBool[] = {"CParamBool", "CParamBoolNotifyParent", "CDelegateGrpParamBool", "CParamCountedBool", "CDelegateSublevelParamBool", nullptr};
const char* const kFloat[] = {"CParamFloat", "CParamReferenceHorizontalOffset", "CParamClock", "CParamDegree", "CParamIRE", "CParamPercent", "CParamRevolution", "CParamScreenUnit", "CParamSPercent", nullptr};
const char* const kString[] = {"CParamString", "CParamStringNotifyParent", "CParamMacroName", "CParamPanelColor", nullptr};
const char* const kState[] = {"CParamState", "CParamCountedState", "CSublevelMapParam", "CEMemLevelAttachParam", "CParamDefinition", "CParamReferenceInputFeed", "CParamStateNotifyParent", "CActiveCursor", "CParamStateSetCount", "CSublevelAssociationParam", nullptr};
const char* const kCpidCountedState[] = {"CCPIDParamCountedState", nullptr};
const char* const kCpidLever[] = {"CCPIDParamTransLeverArm", "CCPIDParamEffectLeverArm", nullptr};
const char* const kCpidBool[] = {"CCPIDParamBool", nullptr};
const char* const kCpidState[] = {"CCPIDParamState", nullptr};
const char* const kRegInterp[] = {"CRegParamInterpFloat", "CRegParamInterpPercent", "CEMemMainRamp", "CRegParamInterpSPercent", "CRegParamInterpClock", "CRegParamInterpRevolution", "CRegParamInterpDegree", "CRegParamRevolution", nullptr};
const char* const kRegState[] = {"CRegParamState", "CRegParamStateKeyerMode", nullptr};
const char* const kRegBool[] = {"CRegParamBool", nullptr};
const char* const kRegString[] = {"CRegParamString", nullptr};
const char* const kRegInt16[] = {"CRegParamInt16", nullptr};
const char* const kRegUInt32[] = {"CRegParamUInt32", nullptr};
const char* const kRegUInt16[] = {"CRegParamUInt16", "CRegParamSourceID", nullptr};
const char* const kRegFloat[] = {"CRegParamFloat", "CRegParamIRE", "CTransRateParam", nullptr};
const char* const kRegStateHdr[] = {"CRegParamStateHdr", "CRegParamResourceAssign", "CRegParamMEMode", nullptr};
const char* const kRegUInt16Hdr[] = {"CRegParamUInt16Hdr", nullptr};
const char* const kRegInt16Hdr[] = {"CRegParamInt16Hdr", nullptr};
const char* const kRegUInt32Hdr[] = {"CRegParamUInt32Hdr", nullptr};
const char* const kRegFloatHdr[] = {"CRegParamFloatHdr", "CRegSecFrames", "CRegParamDegreeHdr", "CRegParamPercentHdr", nullptr};
const char* const kRegBoolHdr[] = {"CRegParamBoolHdr", "CRegParamLayeredModeOn", "CEnableGrpParamBool", "CEMemRegParamBool", nullptr};
const char* const kRegInterpUnit[] = {"CRegParamInterpScreenUnit", "CRegParamInterpIRE", nullptr};
const char* const kEMemRegString[] = {"CEMemRegParamString", nullptr};
const char* const kDual[] = {"CDualRegParamFloatHdr", "CDualRegParamScreenUnitHdr", "CDualParamScreenUnit", "CDualParamPercent", "CDualRegParamInterpFloat", "CDualRegParamInterpScreenUnit", nullptr};

using A = eAttrs;
using K = eCheck;
const ClassRow kClassTable[] = {
    {kInt16,            A::kWrapDefaultMinMax, false, K::kInt16,  false},
    {kUInt16,           A::kWrapDefaultMinMax, false, K::kUInt16, false},
    {kUInt32,           A::kWrapDefaultMinMax, false, K::kUInt32, false},
    {kBool,             A::kDefault,           false, K::kNone,   false},
    {kFloat,            A::kWrapDefaultMinMax, false, K::kFloat,  true},
    {kString,           A::kDefault,           false, K::kNone,   false},
    {kState,            A::kDefaultMinMax,     false, K::kInt16,  false},
    {kCpidCountedState, A::kDefaultMinMax,     true,  K::kInt16,  false},
    {kCpidLever,        A::kDefaultMinMax,     true,  K::kFloat,  false},
    {kCpidBool,         A::kDefault,           true,  K::kNone,   false},
    {kCpidState,        A::kDefaultMinMax,     true,  K::kInt16,  false},
    {kRegInterp,        A::kWrapDefaultMinMax, false, K::kFloat,  true},
    {kRegState,         A::kDefaultMinMax,     false, K::kInt16,  false},
    {kRegBool,          A::kDefault,           true,  K::kNone,   false},
    {kRegString,        A::kDefault,           false, K::kNone,   false},
    {kRegInt16,         A::kWrapDefaultMinMax, true,  K::kInt16,  false},
    {kRegUInt32,        A::kWrapDefaultMinMax, true,  K::kUInt32, false},
    {kRegUInt16,        A::kWrapDefaultMinMax, true,  K::kUInt16, false},
    {kRegFloat,         A::kWrapDefaultMinMax, true,  K::kFloat,  true},
    {kRegStateHdr,      A::kDefaultMinMax,     true,  K::kInt16,  false},
    {kRegUInt16Hdr,     A::kWrapDefaultMinMax, true,  K::kUInt16, false},
    {kRegInt16Hdr,      A::kWrapDefaultMinMax, true,  K::kInt16,  false},
    {kRegUInt32Hdr,     A::kWrapDefaultMinMax, true,  K::kUInt32, false},
    {kRegFloatHdr,      A::kWrapDefaultMinMax, true,  K::kFloat,  true},
    {kRegBoolHdr,       A::kDefault,           true,  K::kNone,   false},
    {kRegInterpUnit,    A::kWrapDefaultMinMax, true,  K::kFloat,  true},
    {kEMemRegString,    A::kReadOnlyDefault,   false, K::kNone,   false},
    {kDual,             A::kWrapDefaultMinMax, true,  K::kFloat,  true},
};
// clang-format on

const ClassRow* findClassRow(const std::string& name) {
    for (const ClassRow& row : kClassTable)
        for (const char* const* c = row.classes; *c; ++c)
            if (name == *c)
                return &row;
    return nullptr;
}

std::string floatText(double v) {
    std::ostringstream os;
    os << static_cast<float>(v);
    return os.str();
}

// A value in the form of the check's type.
std::string valueText(eCheck check, double v) {
    switch (check) {
        case eCheck::kInt16:
            return std::to_string(static_cast<short>(v));
        case eCheck::kUInt16:
            return std::to_string(static_cast<unsigned short>(v));
        case eCheck::kUInt32:
            return std::to_string(static_cast<unsigned long>(static_cast<uint32_t>(v)));
        case eCheck::kFloat:
            return floatText(v);
        case eCheck::kNone:
            break;
    }
    return std::to_string(static_cast<long long>(v));
}

std::string hexDid(uint32_t did) {
    std::ostringstream os;
    os << std::hex << did;
    return os.str();
}

template <class T>
void checkRangeConsistency(std::ostream& errors, uint32_t did, unsigned short pid, T factory, T min,
                           T max, eCheck check) {
    const std::string head = "PID " + std::to_string(pid) + "-kPID" +
                             CPidMap::getMapString(static_cast<PIDType>(pid)) + ", DID 0x" +
                             hexDid(did);
    auto text = [check](T v) { return valueText(check, static_cast<double>(v)); };
    if (min > static_cast<T>(10000))
        errors << head << ", min value unlikely: " << text(min) << "\n";
    if (min == max)
        errors << "Warning: " << head << ", min == max: " << text(min) << "\n";
    else if (min > max)
        errors << head << ", min (" << text(min) << ") greater than max (" << text(max) << ")\n";
    else if (factory < min || factory > max)
        errors << head << ", default (" << text(factory) << ") not in range (" << text(min) << " - "
               << text(max) << ")\n";
}

void runCheck(eCheck check, std::ostream& errors, uint32_t did, unsigned short pid,
              const ParamFacts& f) {
    switch (check) {
        case eCheck::kInt16:
            return checkRangeConsistency<short>(errors, did, pid, static_cast<short>(f.factory),
                                                static_cast<short>(f.min),
                                                static_cast<short>(f.max), check);
        case eCheck::kUInt16:
            return checkRangeConsistency<unsigned short>(
                errors, did, pid, static_cast<unsigned short>(f.factory),
                static_cast<unsigned short>(f.min), static_cast<unsigned short>(f.max), check);
        case eCheck::kUInt32:
            return checkRangeConsistency<uint32_t>(
                errors, did, pid, static_cast<uint32_t>(f.factory), static_cast<uint32_t>(f.min),
                static_cast<uint32_t>(f.max), check);
        case eCheck::kFloat:
            return checkRangeConsistency<float>(errors, did, pid, static_cast<float>(f.factory),
                                                static_cast<float>(f.min),
                                                static_cast<float>(f.max), check);
        case eCheck::kNone:
            return;
    }
}

void replaceFirst(std::string& text, const std::string& pattern, std::size_t count,
                  const std::string& with) {
    const std::size_t at = text.find(pattern);
    if (at != std::string::npos)
        text.replace(at, count, with);
}

}  // namespace

PrintRegistry* PrintRegistry::getPrintRegistry() {
    static PrintRegistry sInstance;
    return &sInstance;
}

std::string PrintRegistry::sourceRoot() {
    if (!mRootKnown) {
        const std::size_t at = mWorkingDirectory.find(kSourceMarker);
        mRoot = at == std::string::npos
                    ? mWorkingDirectory
                    : mWorkingDirectory.substr(0, at + sizeof kSourceMarker - 1);
        mRootKnown = true;
    }
    return mRoot;
}

namespace {
// The root with no separator at its end, so the joined paths hold one.
std::string joinable(std::string root) {
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    return root;
}
}  // namespace

std::string PrintRegistry::errorFilePath() {
    return joinable(sourceRoot()) + "\\Util\\PIDExpress" + "\\PrintRegistryErrors.txt";
}

std::string PrintRegistry::outputPath() {
    return joinable(sourceRoot()) + "\\frame\\mainframe\\vorquilla" + "\\Registry.xml";
}

std::string PrintRegistry::inputPath(const char* name) {
    return joinable(sourceRoot()) + "\\Util\\PIDExpress\\XmlDocs" + "\\" + name;
}

std::string PrintRegistry::pidName(unsigned short pid) {
    const std::string name = CPidMap::getMapString(static_cast<PIDType>(pid));
    return "kPID" + (name.empty() ? std::string("noName") : name);
}

const char* PrintRegistry::nameOfType(int code) {
    static const char* const kNames[] = {"Int16",
                                         "Int32",
                                         "UInt16",
                                         "UInt32",
                                         "Bool",
                                         "Float",
                                         "Int64",
                                         "String",
                                         "Double",
                                         "BitMask",
                                         "UndefinedPreviouslyEChar8",
                                         "Clock",
                                         "Degree",
                                         "IRE",
                                         "Percent",
                                         "Revolution",
                                         "ScreenUnit",
                                         "SPercent",
                                         "State",
                                         "Undefined",
                                         "ByteArray"};
    return code >= 0 && code <= 20 ? kNames[code] : "NotFound-Expand-typeName-in-PrintRegistry";
}

bool PrintRegistry::isRealSubtype(int code, const std::string& subType) {
    if (code == kCplUInt16)
        return subType == "LogicalSource";
    if (code == kCplUInt32)
        return subType == "UInt32_Duration" || subType == "UInt32_Timecode";
    if (code == kCplFloat)
        return subType == "Float_Duration" || subType == "Float_Timecode";
    return false;
}

bool PrintRegistry::hasEnumeration(int code, const std::string& subType) {
    return !subType.empty() && !isRealSubtype(code, subType) && subType != "DualParam";
}

bool PrintRegistry::isExponential(const std::string& text) {
    return text.find('e') != std::string::npos;
}

std::string PrintRegistry::putSpacesInName(const std::string& text) {
    std::string out;
    bool armed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isupper(c)) {
            armed = true;
        } else if (std::islower(c) && armed) {
            armed = false;
            if (i >= 2 && !out.empty())
                out.insert(out.size() - 1, 1, ' ');
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::string PrintRegistry::fixClassName(const std::string& name) {
    std::string text = name;
    if (text.size() >= 2 && text[0] == 'C' && std::isupper(static_cast<unsigned char>(text[1])))
        text.erase(0, 1);
    replaceFirst(text, "FrFeature", 9, "");
    replaceFirst(text, "FrF", 3, "");
    text = putSpacesInName(text);
    struct Swap {
        const char* pattern;
        std::size_t count;
        const char* with;
    };
    static const Swap kSwaps[] = {
        {"E Mem", 5, "E-MEM"},    {"EMem", 4, "E-MEM"},      {"Emem", 4, "E-MEM"},
        {"RMem", 4, "R-MEM"},     {"Kf ", 2, "Keyframe"},    {" Kfs", 4, " Keyframes"},
        {"CK ", 2, "Chroma Key"}, {"Pgm ", 3, "Program"},    {"Src ", 3, "Source"},
        {" Src", 4, " Source"},   {"TE ", 2, "DPM"},         {"Dpm", 3, "DPM"},
        {"P Bus", 5, "PBus"},     {"PBus2", 5, "PBus"},      {"Grp", 3, "Group"},
        {"Gen", 3, "Generator"},  {"Bkgd", 4, "Background"}, {"Ext ", 3, "External"},
        {"Pst", 3, "Preset"},     {"Gpi", 3, "GPI"},
    };
    for (const Swap& s : kSwaps)
        replaceFirst(text, s.pattern, s.count, s.with);
    return text;
}

bool PrintRegistry::openDocuments(std::ostream& errors) {
    const char* const kNames[] = {"CanonicalStructure.xml", "PID.xml", "VorquillaEnums.xml",
                                  "EID.xml"};
    CBaseXmlDoc* const kDocs[] = {&mOutputDoc, &mPidDoc, &mEnumDoc, &mEidDoc};
    for (const char* name : kNames) {
        if (!plat::fileExists(inputPath(name))) {
            errors << "File not found: " << inputPath(name) << "\n";
            return false;
        }
    }
    for (int k = 0; k < 4; ++k) {
        std::ostringstream messages;
        if (!kDocs[k]->openDocument(inputPath(kNames[k]), messages)) {
            errors << messages.str() << "\n";
            return false;
        }
    }
    return true;
}

void PrintRegistry::writeOutHeaderInfo(std::ostream& errors) {
    XMLNodeBase root(mOutputDoc);
    if (!mOutputDoc.getRootNode(root)) {
        errors << kCannonicalMissing << "\n";
        return;
    }
    root.setAttribute("product", "Vantrel");
    root.setAttribute("version", "V6.0.3");
    root.setAttribute("title", "Auto-generated CPL documentation.");
}

bool PrintRegistry::getLevel(XMLNodeBase& root, XMLNodeBase& level, const std::string& kindName) {
    XMLNodeListBase list(mOutputDoc);
    const std::string query = "//Level[@name='" + kindName + "']";
    if (!root.getNodeList(list, query.c_str()) || list.count() != 1)
        return false;
    return list.getItem(level, 0);
}

bool PrintRegistry::findOrAddGroup(XMLNodeBase& level, XMLNodeBase& group,
                                   const std::string& className, const std::string& displayName) {
    if (mOutputDoc.getChildNode(level, group, "Group", "name", className))
        return true;
    if (!mOutputDoc.addChildNode(level, group, "Group"))
        return false;
    group.setAttribute("displayName", displayName.empty() ? fixClassName(className) : displayName);
    group.setAttribute("name", className);
    return true;
}

CPrintRegistryIF* PrintRegistry::getPrintRegistryIF(const ObjMap::CRegistryEntry& entry,
                                                    const CPid& key, std::ostream& errors) {
    if (!entry.mpMap) {
        errors << "Program error 1 in PrintRegistry getPrintRegistryIF method\n";
        return nullptr;
    }
    auto it = entry.mpMap->find(key);
    if (it == entry.mpMap->end()) {
        errors << "Program error 2 in PrintRegistry getPrintRegistryIF method\n";
        return nullptr;
    }
    CPrintRegistryIF* owner = it->second.getOwnerIF();
    if (owner && !it->second.ownerIsAppObj()) {
        const std::string& name = owner->getClassName();
        if (name != "CEMemPortal" && name != "CEMemGroupOfLevels")
            errors << name << " does not inheret from appObj. Naughty naughty\n";
    }
    return owner;
}

bool PrintRegistry::isPidSupported(unsigned short pid, XMLNodeBase& pidNode, std::ostream& errors) {
    XMLNodeBase root(mPidDoc);
    if (!mPidDoc.getRootNode(root)) {
        errors << "Failed to get root PID document node. PrintRegistry::isPidSupported\n";
        return false;
    }
    if (!mPidDoc.getChildNode(root, pidNode, pidName(pid))) {
        errors << "failed to get PID node: PrintRegistry::setParameterFields" << pidName(pid)
               << "\n";
        return false;
    }
    return mPidDoc.getChildNodeValue(pidNode, "macroSupport") == "Yes";
}

void PrintRegistry::setParameterFields(XMLNodeBase& parametersNode, XMLNodeBase& pidNode,
                                       CParam* param, std::ostream& errors, uint32_t did,
                                       unsigned short pid) {
    std::string className = mPidDoc.getChildNodeValue(pidNode, "classname");
    std::string subType = mPidDoc.getChildNodeValue(pidNode, "SubType");
    const std::string displayName = mPidDoc.getChildNodeValue(pidNode, "displayName");
    const std::string description = mPidDoc.getChildNodeValue(pidNode, "Description");
    const int code = param ? static_cast<int>(param->getDataType()) : -1;

    XMLNodeBase node(mOutputDoc);
    if (!mOutputDoc.addChildNode(parametersNode, node, "Parameter"))
        return;
    node.setAttribute("displayName", displayName);
    node.setAttribute("name", pidName(pid));
    node.setAttribute("number", std::to_string(pid));
    node.setAttribute("datatype", std::to_string(code));
    node.setAttribute("datatypeName", nameOfType(code));
    if (isRealSubtype(code, subType))
        mOutputDoc.setChildNodeValue(node, "SubType", subType);
    if (!description.empty())
        mOutputDoc.setChildNodeValue(node, "Description", description);

    if (pid == kPIDEMemLevel && CDeviceID(did).decodeType() == kKindSurfaceEMemLevel) {
        subType = "eBoolOnOff";
        className = "JustIgnoreThis";
        node.setAttribute("default", "false");
    }

    const ClassRow* row = findClassRow(className);
    if (!row && !className.empty()) {
        errors << "PrintRegistry can't handle parameter class name " << className << " for pid "
               << pid << "-kPID" << CPidMap::getMapString(static_cast<PIDType>(pid)) << "\n";
    }
    const ParamFacts facts = factsOf(param);
    if (row && facts.known) {
        const double def = row->factory ? facts.factory : facts.current;
        const std::string defText = row->check == eCheck::kNone
                                        ? (row->factory ? facts.factoryText : facts.currentText)
                                        : valueText(row->check, def);
        const std::string minText = valueText(row->check, facts.min);
        const std::string maxText = valueText(row->check, facts.max);
        const bool dropExp = row->exponentTest;
        switch (row->attrs) {
            case eAttrs::kWrapDefaultMinMax:
                node.setAttribute("wrap", facts.wrap ? "true" : "false");
                [[fallthrough]];
            case eAttrs::kDefaultMinMax:
                node.setAttribute("default", defText);
                if (!(dropExp && isExponential(minText)))
                    node.setAttribute("min", minText);
                if (!(dropExp && isExponential(maxText)))
                    node.setAttribute("max", maxText);
                break;
            case eAttrs::kDefault:
                node.setAttribute("default", defText);
                break;
            case eAttrs::kReadOnlyDefault:
                node.setAttribute("readOnly",
                                  std::to_string(static_cast<int>(param->getCPLWritability())));
                node.setAttribute("default", defText);
                break;
        }
        runCheck(row->check, errors, did, pid, facts);
    }

    if (hasEnumeration(code, subType)) {
        XMLNodeBase enumRoot(mEnumDoc);
        XMLNodeBase enumNode(mEnumDoc);
        if (!mEnumDoc.getRootNode(enumRoot))
            errors << "Failed to get root EID document node. PrintRegistry::setParameterFields "
                   << subType << "\n";
        else if (!mEnumDoc.getChildNode(enumRoot, enumNode, "Enum", "name", subType))
            errors << "failed to get Enum node: PrintRegistry::setParameterFields PID: "
                   << pidName(pid) << " Enum: " << subType << "\n";
        else if (!mOutputDoc.copyNode(node, enumNode))
            errors << "Could not copy enum sub nodes PrintRegistry::setParameterFields PID: "
                   << pidName(pid) << " Enum: " << subType << "\n";
    }
}

void PrintRegistry::iterateThePIDs(std::ostream& errors) {
    XMLNodeBase root(mOutputDoc);
    if (!mOutputDoc.getRootNode(root)) {
        errors << kCannonicalMissing << "\n";
        return;
    }
    std::string previousKind;
    std::string previousClass;
    XMLNodeBase level(mOutputDoc);
    XMLNodeBase group(mOutputDoc);
    bool haveLevel = false;
    bool haveGroup = false;
    long count = 0;
    for (const auto& [key, entry] : ObjMap::theRegistryPidMap) {
        const CDeviceID did(key.mDID);
        const std::string kind = did.enumName();
        std::string className;
        CPrintRegistryIF* owner = getPrintRegistryIF(entry, key, errors);
        if (!owner) {
            errors << " * pPrintRegistryIF == 0 pid = " << key.mPID << " , deviceType = " << kind
                   << "\n";
        } else {
            className = owner->getClassName();
            const std::string displayName = owner->getDisplayName();
            if (kind != previousKind || !haveLevel) {
                haveLevel = getLevel(root, level, kind);
                haveGroup = false;
            }
            if (!haveLevel) {
                errors << " could not get level = " << kind << "\n";
            } else {
                if (className != previousClass || !haveGroup)
                    haveGroup = findOrAddGroup(level, group, className, displayName);
                XMLNodeBase pidNode(mPidDoc);
                if (haveGroup && isPidSupported(key.mPID, pidNode, errors)) {
                    const std::string name = pidName(key.mPID);
                    XMLNodeBase parameters(mOutputDoc);
                    XMLNodeBase existing(mOutputDoc);
                    if (!mOutputDoc.getChildNode(group, parameters, "Parameters")) {
                        mOutputDoc.addChildNode(group, parameters, "Parameters");
                        setParameterFields(parameters, pidNode, entry.mpParam, errors, key.mDID,
                                           key.mPID);
                    } else if (!mOutputDoc.getChildNode(parameters, existing, "Parameter", "name",
                                                        name)) {
                        setParameterFields(parameters, pidNode, entry.mpParam, errors, key.mDID,
                                           key.mPID);
                    }
                    XMLNodeBase ids(mOutputDoc);
                    if (!mOutputDoc.getChildNode(group, ids, "DeviceIDs"))
                        mOutputDoc.addChildNode(group, ids, "DeviceIDs");
                    const std::string number = "0x" + hexDid(key.mDID);
                    XMLNodeBase id(mOutputDoc);
                    if (!mOutputDoc.getChildNode(ids, id, "DeviceID", "number", number) &&
                        mOutputDoc.addChildNode(ids, id, "DeviceID")) {
                        std::string shown = did.displayName();
                        if (shown.empty()) {
                            const std::string full = did.longName(false);
                            shown = putSpacesInName(full.size() > 4 ? full.substr(4) : "");
                        }
                        id.setAttribute("displayName", shown);
                        id.setAttribute("number", number);
                    }
                }
            }
        }
        ++count;
        previousKind = kind;
        previousClass = className;
    }
    reportLine(kReportInformation, "wrote out %ld Parameters.\n", count);
    errors << "wrote out " << count << " Parameters.\n";
}

void PrintRegistry::iterateTheEIDs(std::ostream& errors) {
    XMLNodeBase root(mOutputDoc);
    if (!mOutputDoc.getRootNode(root)) {
        errors << kCannonicalMissing << "\n";
        return;
    }
    XMLNodeBase eidRoot(mEidDoc);
    if (!mEidDoc.getRootNode(eidRoot)) {
        errors << "Failed to get root EID document node. PrintRegistry::iterateTheEIDs\n";
        return;
    }
    XMLNodeListBase events(mEidDoc);
    if (!eidRoot.getNodeList(events, "Event")) {
        errors << "Failed to get Events node list. PrintRegistry::iterateTheEIDs\n";
        return;
    }
    if (events.count() == 0) {
        errors << "No Events in Events node list. PrintRegistry::iterateTheEIDs\n";
        return;
    }
    for (const auto& [didValue, object] : ObjMap::theRegistryEidMap) {
        if (!object)
            continue;
        const CDeviceID did(didValue);
        const std::string kind = did.enumName();
        const std::string className = object->getClassName();
        XMLNodeBase level(mOutputDoc);
        if (!getLevel(root, level, kind)) {
            errors << " could not get level = " << kind << "\n";
            continue;
        }
        XMLNodeBase group(mOutputDoc);
        if (!findOrAddGroup(level, group, className, object->getDisplayName()))
            continue;
        XMLNodeBase eventsNode(mOutputDoc);
        XMLNodeBase ids(mOutputDoc);
        bool matched = false;
        for (unsigned long k = 0; k < events.count(); ++k) {
            XMLNodeBase event(mEidDoc);
            if (!events.getItem(event, k)) {
                errors << " unable to get node " << k << "in node list for: " << className
                       << " device: " << did.longName(false) << "\n";
                continue;
            }
            const std::string number = event.getAttribute("number");
            const short eid = static_cast<short>(std::atoi(number.c_str()));
            if (!object->isEventEnjoyable(static_cast<EIDType>(eid)))
                continue;
            if (!matched) {
                matched = true;
                if (!mOutputDoc.getChildNode(group, eventsNode, "Events"))
                    mOutputDoc.addChildNode(group, eventsNode, "Events");
                if (!mOutputDoc.getChildNode(group, ids, "DeviceIDs"))
                    mOutputDoc.addChildNode(group, ids, "DeviceIDs");
            }
            XMLNodeBase existing(mOutputDoc);
            if (mOutputDoc.getChildNode(eventsNode, existing, "Event", "number", number))
                continue;
            if (event.getAttribute("bytesInBuffer") == "Multi") {
                XMLNodeBase variant(mEidDoc);
                XMLNodeBase inner(mEidDoc);
                if (!mEidDoc.getChildNode(event, variant, kind))
                    errors << "Could not find " << kind << " node under " << number
                           << " in EID.xml.\n";
                else if (!mEidDoc.getChildNode(variant, inner, "Event", "number", number))
                    errors << "Could not find Event node under " << kind << " node. with EID number"
                           << number << " in EID.xml.\n";
                else if (!mOutputDoc.copyNode(eventsNode, inner))
                    errors << "Could not copy multi use Event: " << number << " for: " << className
                           << " device: " << did.longName(false) << "\n";
            } else if (!mOutputDoc.copyNode(eventsNode, event)) {
                errors << "Could not Event: " << number << " for: " << className
                       << " device: " << did.longName(false) << "\n";
            }
        }
        if (matched) {
            const std::string number = "0x" + hexDid(didValue);
            XMLNodeBase id(mOutputDoc);
            if (!mOutputDoc.getChildNode(ids, id, "DeviceID", "number", number) &&
                mOutputDoc.addChildNode(ids, id, "DeviceID")) {
                const std::string shown = did.displayName();
                id.setAttribute("displayName", shown.empty() ? did.longName(false) : shown);
                id.setAttribute("number", number);
            }
        }
    }
}

void PrintRegistry::writeOutRegistryXmlFile() {
    std::string errorHost;
    std::ofstream file;
    if (plat::mapPath(errorFilePath(), &errorHost))
        file.open(errorHost, std::ios::trunc);
    std::ostringstream lost;
    std::ostream& errors = file.is_open() ? static_cast<std::ostream&>(file) : lost;
    if (!openDocuments(errors)) {
        reportLine(kReportError, "Errors opening documents. See: %s\n", errorFilePath().c_str());
        return;
    }
    writeOutHeaderInfo(errors);
    iterateThePIDs(errors);
    iterateTheEIDs(errors);
    std::ostringstream messages;
    if (!mOutputDoc.writeDocument(outputPath(), messages))
        errors << messages.str() << "\n";
    reportLine(kReportInformation, "Finished writing out Registry.xml.\n");
}
