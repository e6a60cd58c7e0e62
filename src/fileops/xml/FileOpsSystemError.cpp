/*
 * Turns the file layer's numeric codes into fixed texts and reports them with a detail. Both
 * message forms take their text from the same table, so a code reads alike in each. Reporting does
 * not stop anything: the caller has to end the failed operation itself.
 */
#include "fileops/xml/FileOpsSystemError.h"

#include <cstdio>

#include "runtime/ReportLine.h"

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// The codes have gaps, as 1013 and 1015 are not used, so rows are matched by code and not by
// position. A new code needs a row here to have a text.
constexpr ErrorText kTexts[] = {
    {kFileOpsValidValue, "Valid Value"},
    {kFileOpsUnknownFileType, "Unknown File Type"},
    {kFileOpsErrorInSectionHeader, "Error In Section Header"},
    {kFileOpsInvalidSectionTag, "Invalid Section Tag"},
    {kFileOpsInvalidSectionIndex, "Invalid Section Index"},
    {kFileOpsMissingSection, "Missing expected section"},
    {kFileOpsMissingList, "Missing expected list"},
    {kFileOpsInvalidFileVersion, "Invalid File Version"},
    {kFileOpsMissingSectionBegin, "Missing Section Begin"},
    {kFileOpsMissingSectionEnd, "Missing Section End"},
    {kFileOpsInvalidParamType, "Invalid Param Type"},
    {kFileOpsErrorReadingParams, "Error Reading Params"},
    {kFileOpsIncompleteLoad, "Incomplete Load"},
    {kFileOpsLoadFailed, "Load Failed"},
    {kFileOpsSaveFailed, "Save Failed"},
    {kFileOpsAbruptEndOfFile, "Abrupt End of File"},
    {kFileOpsFileNewerThanSystem, "File Newer Than System"},
    {kFileOpsKeyframeMissing, "Keyframe Missing"},
    {kFileOpsOutOfMemory, "Out of Memory"},
    {kFileOpsWrongSystem, "Wrong System"},
    {kFileOpsHeaderOkIndexWrong, "Section Header ok but Index wrong"},
    {kFileOpsIncorrectSuiteMode, "Incorrect Suite mode Multi v.s. Single"},
    {kFileOpsNotAssigned, "Not assigned"},
};

}  // namespace

// For example, 1014 gives "Load Failed", while 1013 matches no row and gives an empty string.
std::string CFileOpsSystemError::getErrorMsg(int code) {
    for (const ErrorText& e : kTexts)
        if (e.code == code)
            return e.text;
    return std::string();
}

void CFileOpsSystemError::errorMessage(int code, const std::string& detail) {
    reportLine(kReportError, "FileOps Error: %s\n error Message: %s\n", getErrorMsg(code).c_str(),
               detail.c_str());
}

void CFileOpsSystemError::errorMessage(int code, const std::string& detail, std::istream& stream) {
    // A stream in a failed state answers -1 for its position.
    const long long position = static_cast<long long>(stream.tellg());
    // The position was cast to long long to match %lld, as a stream position is a class object.
    reportLine(kReportError, "FileOps Error: %s\n, Bytes read %lld, error Message: %s\n",
               getErrorMsg(code).c_str(), position, detail.c_str());
}
