/*
 * Carries the lifetime of a learn operation's creation object, computes the blend weights of
 * dissolves and keyframe segments, and moves parameter values to and from register file text. A
 * dissolve is seeded by initEffDis and then stepped by computeCoefs, which depends on the weights
 * left by the step before; calcHermiteBasis depends on no earlier call. On the file side a
 * parameter prints or parses its own value through CRegParamFileIF, while the element functions
 * decide between the stored text, the factory default and a report.
 */
#include "emem/EMemParams.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

// The callers raise the first flag exactly for the commands whose old cell
// values an undo must get back: learns, keyframe edits, header modifies and
// timeline loads.
CKfLearnSubOp::CKfLearnSubOp(eSubOp op, const CKfCellID& current, bool firstFlag, bool keptFlag,
                             const CKfCellID& next)
    : mOp(op), mUndoNeeded(firstFlag), mKeptFlag(keptFlag), mCurrent(current), mNext(next) {}

// The holder is a new one, so only copies of the operation made after this call share the object.
void CKfLearnSubOp::setCreationObj(CKfCreation* creation) {
    mpCreation = std::make_shared<CKfCreation*>(creation);
}

void CKfLearnSubOp::createCopyKfs(CCopyParamIF& p) const {
    if (CKfCreation* creation = getCreationObj())
        creation->createCopyKfs(p);
}

void CKfLearnSubOp::destroyCreationObj() {
    if (!mpCreation)
        return;
    // The pointer is taken out before the reset, which may free the holder. Clearing the shared
    // slot first is what makes the other copies read null instead of a deleted object.
    CKfCreation* creation = *mpCreation;
    *mpCreation = nullptr;
    mpCreation.reset();
    if (creation) {
        creation->destroyCopyKfs();
        delete creation;
    }
}

CInterpParams::CInterpParams()
    : mH10(0.0f),
      mH11(0.0f),
      mDisCurrentCoef(0.0f),
      mDisTargetOffsetCoef(0.0f),
      mDisTargetCoef(0.0f),
      mNoInterp(false),
      mFraction(0.0f) {
    // Weights 1 and 0 mean all start value and no target, so a first computeCoefs has a nonzero
    // weight to divide by.
    initEffDis(mNextKf, 1.0f, 0.0f);
}

bool CInterpParams::holdsKeyframeStep(CEMemRegOpsIF& owner) const {
    // Tested before the dissolve flags, so a field without interpolation does not recall even on a
    // dissolve's last field.
    if (mNoInterp)
        return true;
    if (!mEffDis)
        return false;
    if (mEffDisEnd)
        owner.recallRegister(mNextKf);
    return true;
}

void CInterpParams::initEffDis(const CKfCellID& target, float startWeight, float targetWeight) {
    mNextKf = target;
    mH00 = startWeight;
    mH01 = targetWeight;
    mEffDis = true;
    mEffDisStart = true;
    mOnKeyframe = false;
    mEffDisEnd = false;
    mTime = 0.0f;
    mEffRun = false;
    mSeqFlag = false;
    mCWBRefresh = false;
}

void CInterpParams::initEffRun(const CKfCellID& current, const CKfCellID& next) {
    mCurrentKf = current;
    mNextKf = next;
    mEffDis = false;
    mEffDisStart = false;
    mOnKeyframe = false;
    mEffDisEnd = false;
    mEffRun = true;
    mSeqFlag = false;
    mCWBRefresh = false;
}

// Expresses the eased blend h00 * start + h01 * target through the value of the previous step, so
// the start value need not be kept: new = mDisCurrentCoef * current - mDisTargetOffsetCoef *
// target + mDisTargetCoef * target. Going from t 0.5 (weights 0.5, 0.5) to 0.75 gives 0.3125,
// 0.15625 and 0.84375; with start 10 and target 20, the current 15 becomes 18.4375, as the direct
// blend does.
void CInterpParams::computeCoefs(float t) {
    const float s = t * t;
    const float c = t * s;
    const float twoC = 2.0f * c;
    const float threeS = 3.0f * s;
    const float d = twoC - threeS;
    const float h00 = d + 1.0f;
    const float h01 = -d;
    // The previous weights must be read before the new ones replace them.
    const float p00 = mH00;
    const float p01 = mH01;
    mH00 = h00;
    mH01 = h01;
    if (p00 == 0.0f) {
        // The start value has no weight left (a step to the end was made):
        // nothing to scale, the value is the target.
        mDisCurrentCoef = 0.0f;
        mDisTargetOffsetCoef = 0.0f;
        mDisTargetCoef = 1.0f;
    } else {
        mDisCurrentCoef = h00 / p00;
        const float offset = h00 * p01;
        mDisTargetOffsetCoef = offset / p00;
        mDisTargetCoef = h01;
    }
    mFraction = t;
}

// mH00 and mH01 weigh the two cell values, mH10 and mH11 the outgoing and incoming derivatives. At
// t 0.5 they are 0.5, 0.5, 0.125 and -0.125. Regrouping the arithmetic could change the last bits
// of interpolated values.
void CInterpParams::calcHermiteBasis(float t) {
    const float s = t * t;
    const float twoT = 2.0f * t;
    const float lead = twoT - 3.0f;
    const float d = lead * s;
    mH00 = d + 1.0f;
    mH01 = -d;
    const float e = t - 1.0f;
    const float te = t * e;
    mH10 = te * e;
    mH11 = s * e;
    mFraction = t;
}

const char* clearWorkBufferName(eClearWorkBuffer mode) {
    // Indexed by the enum value, so the order must match eClearWorkBuffer.
    static const char* const kNames[] = {"kUserDefaultsToFactoryDefaults",
                                         "kUserDefaultsToCurrentWB",
                                         "kClearWBAllLevels",
                                         "kClearWBSrcMemAllLevels",
                                         "kClearWBSrcMem",
                                         "kClearWBME",
                                         "kClearWBKeyer",
                                         "kClearWBKeyerSrcMem",
                                         "kClearWBTransformEngineTransformsOnly",
                                         "kClearWBTransformEngineAllParameters",
                                         "kClearWBResizerTransformEngineTransformsOnly",
                                         "kClearWBResizerTransformEngineAllParameters",
                                         "kClearWorkBufferSrcMemCurrToDefault"};
    const int n = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    return mode >= 0 && mode < n ? kNames[mode] : "Unknown";
}

void writeRegParamElement(XMLNode& node, const char* element, CRegParamFileIF& p,
                          bool evenAtDefault) {
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    // A default can be left out because reading a missing element restores it. A parameter the
    // record does not address also counts as default here.
    if (!evenAtDefault && p.valueIsFactoryDefault(info))
        return;
    std::stringstream text;
    text << std::boolalpha;
    if (!p.streamOut(text, info))
        return;
    ParamXML record(element, node, p.getFileTag(), cplTypeFileName(p.getFileDataType()),
                    text.str());
    node << record;
}

void readRegParamElement(XMLNode& node, const char* element, CRegParamFileIF& p) {
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    if (node.isEmpty()) {
        p.setToCurrentFactoryDefault(info);
        return;
    }
    ParamXML record(element, node, p.getFileTag(), cplTypeFileName(p.getFileDataType()), "");
    node >> record;
    // Parameters that now follow a path were stepped before: their files
    // carry the stepped element.
    if (record.mNode.isEmpty() && std::strcmp(element, "RegIntrp") == 0) {
        ParamXML stepped("RegParam", node, p.getFileTag(), cplTypeFileName(p.getFileDataType()),
                         "");
        node >> stepped;
        if (!stepped.mNode.isEmpty()) {
            readRegParamValue(node, element, p, stepped.mValue);
            return;
        }
    }
    if (record.mNode.isEmpty()) {
        p.setToCurrentFactoryDefault(info);
        return;
    }
    readRegParamValue(node, element, p, record.mValue);
}

void readRegParamValue(XMLNode& node, const char* element, CRegParamFileIF& p,
                       const std::string& value) {
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    std::stringstream text(value);
    text >> std::boolalpha;
    // streamIn also fails when the record addresses no value of this parameter; that is no file
    // fault, so only an addressed value is reported.
    if (!p.streamIn(text, info) && p.addressesValue(info)) {
        info.noteFileFault();
        reportLine(kReportError, "ERROR: %s \"%s\": unreadable value \"%s\", value kept\n", element,
                   p.getFileTag().c_str(), value.c_str());
    }
}

void regParamPrint(std::ostream& s, const CBoolean& v) {
    s << (v ? "true" : "false");
}

// The text's own double quotes are escaped, so the closing quote is found
// again; every other character is written as it is.
void regParamPrint(std::ostream& s, const std::string& v) {
    s << '"';
    for (char c : v) {
        if (c == '"')
            s << '\\';
        s << c;
    }
    s << '"';
}

bool regParamParse(std::istream& s, CBoolean& out) {
    std::string word;
    // Only the exact lower-case words pass: "1", "True" and "true x" are refused, and out is left
    // as it was.
    if (!(s >> word) || (word != "true" && word != "false"))
        return false;
    s >> std::ws;
    if (!s.eof())
        return false;
    out = word == "true";
    return true;
}

// The whole text is one quoted value: its last character closes it, so a
// text written before quotes were escaped still reads whole.
bool regParamParse(std::istream& s, std::string& out) {
    std::string text((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // The last == first test refuses a lone quote, which would otherwise serve as both opening and
    // closing one.
    if (first == std::string::npos || last == first || text[first] != '"' || text[last] != '"')
        return false;
    std::string v;
    for (size_t i = first + 1; i < last; ++i) {
        // Only a backslash before an inner quote is dropped. The bound on last keeps a backslash
        // that ends the text, since the quote after it is the closing one: "a\" reads as a\.
        if (text[i] == '\\' && i + 1 < last && text[i + 1] == '"')
            ++i;
        v += text[i];
    }
    out = v;
    return true;
}
