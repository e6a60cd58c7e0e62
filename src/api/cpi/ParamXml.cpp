/*
 * Moves values between their objects and the elements of an XML node. The typed operators are
 * thin: they pick a value type and hand over to one shared writer and reader for parameters and
 * another pair for tagged values. Reading looks an element up by tag, parses its text and then
 * assigns it, or restores a default when the element is missing or unreadable. Text values have
 * their own operators, because for them an element without text is a real value. Each operator
 * returns the node, so calls can be chained.
 */
#include "api/cpi/ParamXml.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "api/cpi/ParamTypes.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {

// The value text of one type: floats with enough digits to read back the same
// bits, booleans as "true" / "false".
template <class T>
std::string valueText(const T& v) {
    // CBoolean is a class, so it is cast to bool first to be written in the same form as a plain
    // bool.
    if constexpr (std::is_same_v<T, CBoolean>) {
        return xmlValueText(static_cast<bool>(v));
    } else {
        return xmlValueText(v);
    }
}

std::string trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    // Blank or empty text has no first character to keep; past this test the second search must
    // succeed. For " true" followed by a newline, b is 1 and e is 4, giving 4 characters.
    if (b == std::string::npos) {
        return std::string();
    }
    const size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

// Parses text as a value of T in the parameter model's width (long and
// unsigned long are 32-bit); false when it is not one.
template <class T>
bool parseText(const std::string& text, T& out) {
    if constexpr (std::is_same_v<T, CBoolean> || std::is_same_v<T, bool>) {
        // Alphabetic only: "1" is no boolean.
        const std::string t = trimmed(text);
        // The match is case-sensitive, so "True" is refused. As in the other branches, out keeps
        // its old content on failure.
        if (t == "true" || t == "false") {
            out = t == "true";
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<T, long>) {
        // Parsing in 64 bits lets the limits be tested before narrowing: 2147483648 is refused and
        // not turned into a negative number, also on hosts whose long has 64 bits.
        long long v = 0;
        if (!xmlParseValue(text, v) || v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        out = static_cast<long>(v);
        return true;
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        // Same approach for unsigned values: 4294967295 is accepted, 4294967296 refused.
        unsigned long long v = 0;
        if (!xmlParseValue(text, v) || v > UINT32_MAX) {
            return false;
        }
        out = static_cast<unsigned long>(v);
        return true;
    } else {
        // Handles the remaining types, such as float, short and long long, with no limit check
        // added here.
        T v{};
        if (!xmlParseValue(text, v)) {
            return false;
        }
        out = v;
        return true;
    }
}

const char* typeName(eCPLDataType type) {
    return cplTypeFileName(type);
}

// Looks up the element of tag under node. True with its text when it is there
// with text; present tells whether the element exists at all. Most tags are
// absent from a file (defaults are not written): one pass finds both.
bool findElement(XMLNode& node, const std::string& tag, std::string& text, bool& present) {
    present = node.getDoc().getChildLeadingText(node, ParamXML::DefaultNodeName,
                                                ParamXML::IDAttribute, tag, text);
    // An element without text counts as not found for numbers and booleans, which then take their
    // default without a report. The text readers ignore this result and go by present.
    return present && !text.empty();
}

// Reports and nothing more; restoring the default is left to the caller.
void reportUnreadable(const std::string& tag, const std::string& text) {
    reportLine(kReportError, "ERROR: param \"%s\": unreadable value \"%s\", default kept\n",
               tag.c_str(), text.c_str());
}

void writeElement(XMLNode& node, const std::string& tag, const std::string& dataType,
                  const std::string& text) {
    // A value saved to an empty node is dropped silently; the readers treat such a node like a
    // file that lacks the element.
    if (node.isEmpty()) {
        return;
    }
    ParamXML record(node, tag, dataType, text);
    node << record;
}

template <class P>
XMLNode& writeParam(XMLNode& node, P& p) {
    // P is the parameter's base class, so one body serves single-range, dual-range and boolean
    // parameters.
    if (!p.valueIsFactoryDefault()) {
        writeElement(node, p.getTag(), typeName(p.getDataType()), valueText(p.hcGetVal()));
    }
    return node;
}

// Parameters load through their own constrained, counted assignment.
template <class T, class P>
XMLNode& readParam(XMLNode& node, P& p) {
    std::string text;
    bool present = false;
    // The empty test must come first, since findElement goes on to use the node's document.
    if (node.isEmpty() || !findElement(node, p.getTag(), text, present)) {
        p.setToFileOpsDefault();
        return node;
    }
    T v{};
    if (!parseText(text, v)) {
        reportUnreadable(p.getTag(), text);
        p.setToFileOpsDefault();
        return node;
    }
    // The range is applied here and not while parsing: for a clamping parameter limited to 0 to
    // 100, a saved 150 is readable and ends up as 100.
    p = v;
    return node;
}

// Takes the datatype as text, because tagged values name their own type instead of carrying an
// eCPLDataType code.
template <class A>
XMLNode& writeAdt(XMLNode& node, A& a, const char* dataType) {
    if (!a.valueIsFactoryDefault()) {
        writeElement(node, a.getTag(), dataType, valueText(a.hcGetVal()));
    }
    return node;
}

// Tagged values are assigned directly.
template <class T, class A>
XMLNode& readAdt(XMLNode& node, A& a) {
    std::string text;
    bool present = false;
    // Follows the same steps as readParam, but tagged values fall back with setDefault().
    if (node.isEmpty() || !findElement(node, a.getTag(), text, present)) {
        a.setDefault();
        return node;
    }
    T v = a.getDefault();
    if (!parseText(text, v)) {
        reportUnreadable(a.getTag(), text);
        a.setDefault();
        return node;
    }
    a.setVal(v);
    return node;
}

}  // namespace

// Binding to the base template lets CParamFloat, CParamPercent, CParamDegree and the other
// single-range float types share this pair.
XMLNode& operator<<(XMLNode& node, CParamBaseTemplate<float, CNonDualParam<float>>& p) {
    return writeParam(node, p);
}
XMLNode& operator>>(XMLNode& node, CParamBaseTemplate<float, CNonDualParam<float>>& p) {
    // The value type is spelled out because it cannot be deduced from the parameter argument.
    return readParam<float>(node, p);
}

// One value is saved, with no record of which set was in force; limits and defaults are not
// written either.
XMLNode& operator<<(XMLNode& node, CParamBaseTemplate<float, CDualParam<float>>& p) {
    return writeParam(node, p);
}
XMLNode& operator>>(XMLNode& node, CParamBaseTemplate<float, CDualParam<float>>& p) {
    return readParam<float>(node, p);
}
XMLNode& operator<<(XMLNode& node,
                    CParamBaseTemplate<unsigned long, CNonDualParam<unsigned long>>& p) {
    return writeParam(node, p);
}
XMLNode& operator>>(XMLNode& node,
                    CParamBaseTemplate<unsigned long, CNonDualParam<unsigned long>>& p) {
    return readParam<unsigned long>(node, p);
}
// Serves CParamInt16 as well as the state types. Their elements differ in the datatype attribute,
// which the reader does not consult: it matches by tag.
XMLNode& operator<<(XMLNode& node, CParamBaseTemplate<short, CNonDualParam<short>>& p) {
    return writeParam(node, p);
}
XMLNode& operator>>(XMLNode& node, CParamBaseTemplate<short, CNonDualParam<short>>& p) {
    return readParam<short>(node, p);
}
XMLNode& operator<<(XMLNode& node,
                    CParamBaseTemplate<unsigned short, CNonDualParam<unsigned short>>& p) {
    return writeParam(node, p);
}
XMLNode& operator>>(XMLNode& node,
                    CParamBaseTemplate<unsigned short, CNonDualParam<unsigned short>>& p) {
    return readParam<unsigned short>(node, p);
}
// CParamBool derives from the simple template without a numeric range, so the overloads above do
// not accept it.
XMLNode& operator<<(XMLNode& node, CParamSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>& p) {
    return writeParam(node, p);
}
XMLNode& operator>>(XMLNode& node, CParamSimpleBaseTemplate<CBoolean, CNonDualParam<CBoolean>>& p) {
    return readParam<CBoolean>(node, p);
}

XMLNode& operator<<(XMLNode& node, CParamString& p) {
    std::string text;
    {
        // One lock spans the default test and the copy, so both see the same text. The scope ends
        // before the element is written, which keeps the XML work outside the lock.
        CParamStringLock lock;
        if (p.valueIsFactoryDefault())
            return node;
        text = p.hcGetVal();
    }
    writeElement(node, p.getTag(), "String", text);
    return node;
}
XMLNode& operator>>(XMLNode& node, CParamString& p) {
    std::string text;
    bool present = false;
    if (!node.isEmpty())
        findElement(node, p.getTag(), text, present);
    // No lock is taken here because both setters take it themselves. The test is on present and
    // not on the text, so an emptied text survives a save and load.
    if (!present)
        p.setToFileOpsDefault();
    else
        p = text;
    return node;
}

XMLNode& operator<<(XMLNode& node, CAdtTemplate<long>& v) {
    // The character pointer has to last only for this call; writeElement receives the name as a
    // std::string.
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtTemplate<long>& v) {
    return readAdt<long>(node, v);
}
XMLNode& operator<<(XMLNode& node, CAdtTemplate<unsigned long>& v) {
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtTemplate<unsigned long>& v) {
    return readAdt<unsigned long>(node, v);
}
XMLNode& operator<<(XMLNode& node, CAdtTemplate<unsigned short>& v) {
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtTemplate<unsigned short>& v) {
    return readAdt<unsigned short>(node, v);
}
// Parsed by the general branch, so the 32-bit limits for long do not apply.
XMLNode& operator<<(XMLNode& node, CAdtTemplate<long long>& v) {
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtTemplate<long long>& v) {
    return readAdt<long long>(node, v);
}
XMLNode& operator<<(XMLNode& node, CAdtTemplate<short>& v) {
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtTemplate<short>& v) {
    return readAdt<short>(node, v);
}
XMLNode& operator<<(XMLNode& node, CAdtTemplate<float>& v) {
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtTemplate<float>& v) {
    return readAdt<float>(node, v);
}
// Plain bool is read by the same rule as CBoolean: "true" or "false", nothing numeric.
XMLNode& operator<<(XMLNode& node, CAdtSimpleTemplate<bool>& v) {
    return writeAdt(node, v, v.getParamType().c_str());
}
XMLNode& operator>>(XMLNode& node, CAdtSimpleTemplate<bool>& v) {
    return readAdt<bool>(node, v);
}

// Writes the text as it is, without valueText, and takes no text lock, unlike the CParamString
// operator.
XMLNode& operator<<(XMLNode& node, CAdtSimpleTemplate<std::string>& v) {
    if (!v.valueIsFactoryDefault()) {
        writeElement(node, v.getTag(), "String", v.hcGetVal());
    }
    return node;
}
XMLNode& operator>>(XMLNode& node, CAdtSimpleTemplate<std::string>& v) {
    std::string text;
    bool present = false;
    if (node.isEmpty()) {
        v.setDefault();
        return node;
    }
    // The result is ignored on purpose: it is false both for a missing element and for one without
    // text, and these two must be told apart.
    findElement(node, v.getTag(), text, present);
    if (!present) {
        v.setDefault();
        return node;
    }
    // An element saved for a text set to empty: the text is empty, not the default.
    v.setVal(text);
    return node;
}

const char* cplTypeFileName(short code) {
    // getName() gives null for a code without a name, which leads on to the fallback.
    if (const char* name = gCplTypes.getName(code)) {
        return name;
    }
    // The result is never null, so callers can build a std::string from it directly.
    return code == kCplUndefinedPreviouslyEChar8 ? "UndefinedPreviouslyEChar8" : "";
}
