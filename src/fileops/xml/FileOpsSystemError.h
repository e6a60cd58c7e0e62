// The file layer's error codes and their texts, and the two console forms
// in which a failed load or save reports them.
#pragma once

#include <istream>
#include <string>

enum FileOpsSystemError : int {
    kFileOpsValidValue = 1000,
    kFileOpsUnknownFileType = 1001,
    kFileOpsErrorInSectionHeader = 1002,
    kFileOpsInvalidSectionTag = 1003,
    kFileOpsInvalidSectionIndex = 1004,
    kFileOpsMissingSection = 1005,
    kFileOpsMissingList = 1006,
    kFileOpsInvalidFileVersion = 1007,
    kFileOpsMissingSectionBegin = 1008,
    kFileOpsMissingSectionEnd = 1009,
    kFileOpsInvalidParamType = 1010,
    kFileOpsErrorReadingParams = 1011,
    kFileOpsIncompleteLoad = 1012,
    kFileOpsLoadFailed = 1014,
    kFileOpsSaveFailed = 1016,
    kFileOpsAbruptEndOfFile = 1017,
    kFileOpsFileNewerThanSystem = 1018,
    kFileOpsKeyframeMissing = 1019,
    kFileOpsOutOfMemory = 1020,
    kFileOpsWrongSystem = 1021,
    kFileOpsHeaderOkIndexWrong = 1022,
    kFileOpsIncorrectSuiteMode = 1023,
    kFileOpsNotAssigned = 1024,
};

class CFileOpsSystemError {
public:
    // The code's text; empty for a code that has none.
    static std::string getErrorMsg(int code);
    // "FileOps Error: <text>" and " error Message: <detail>", two lines.
    static void errorMessage(int code, const std::string& detail);
    // The tagged-text form: the text, then the stream's read position and
    // the detail on the next line.
    static void errorMessage(int code, const std::string& detail, std::istream& stream);
};
