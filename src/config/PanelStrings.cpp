#include "config/PanelStrings.h"

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

std::string CParamCappedString::CPLconstrain(const std::string& v, short& result) {
    if (v.size() <= mCap)
        return CParamString::CPLconstrain(v, result);
    reportLine(kReportError, "ERROR: PID %u: text of %zu characters refused, at most %zu\n",
               static_cast<unsigned>(mPID), v.size(), mCap);
    result = kCPLSetUnsupported;
    // Called under the text lock: the value stays as it was.
    return value();
}

XMLNode& operator>>(XMLNode& node, CParamCappedString& p) {
    XMLNode probe = node;
    CParamString loaded(p.getPID(), p.hcGetVal(), p.getTag().c_str());
    probe >> loaded;
    const std::string text = loaded.hcGetVal();
    if (text.size() > p.getCap()) {
        reportLine(kReportError,
                   "ERROR: PID %u: loaded text of %zu characters refused, at most %zu\n",
                   static_cast<unsigned>(p.getPID()), text.size(), p.getCap());
        return node;
    }
    return node >> static_cast<CParamString&>(p);
}
