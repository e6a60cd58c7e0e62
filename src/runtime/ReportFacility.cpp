/*
 * Passes console control operations to one driver hook, held in a global pointer. The ignore
 * setter and getter are thin wrappers around the same dispatcher, which returns false and leaves
 * its outputs untouched while no hook is set. Installing starts the capture before publishing the
 * hook; removal clears the hook before stopping the capture.
 */
#include "runtime/ReportFacility.h"

#include "platform/Console.h"

const char* const encodedReportingLevelFmt = "[L%1d]";
const char* const encodedReportingLevelChk = "[L#]";

ConsoleDriverHook scWriteConsoleOperationForVorquilla = nullptr;

bool scWriteConsoleOperation(bool* success, int* result, unsigned operation, char** buffer,
                             unsigned long* length, unsigned long* lost) {
    ConsoleDriverHook hook = scWriteConsoleOperationForVorquilla;
    if (hook == nullptr)
        return false;
    int r = hook(operation, buffer, length, lost);
    const bool known = operation == kConsoleOpIgnoreOff || operation == kConsoleOpIgnoreOn ||
                       operation == kConsoleOpQuery || operation == kConsoleOpExchangeBuffers;
    if ((operation == kConsoleOpQuery || operation == kConsoleOpExchangeBuffers) && result)
        *result = r;
    if (success)
        *success = known;
    return true;
}

void setLogManagerIgnore(int ignore) {
    scWriteConsoleOperation(nullptr, nullptr,
                            ignore != 0 ? kConsoleOpIgnoreOn : kConsoleOpIgnoreOff, nullptr,
                            nullptr, nullptr);
}

bool getLogManagerIgnore() {
    bool success = false;
    int result = 0;
    if (!scWriteConsoleOperation(&success, &result, kConsoleOpQuery, nullptr, nullptr, nullptr))
        return false;
    // A nonzero answer to the query turns into false and 0 into true; the case of no hook has
    // already returned false above.
    return !(success && result != 0);
}

bool installConsoleDriver() {
    if (!plat::startConsoleCapture())
        return false;
    scWriteConsoleOperationForVorquilla = plat::consoleCaptureOperation;
    return true;
}

void removeConsoleDriver() {
    scWriteConsoleOperationForVorquilla = nullptr;
    plat::stopConsoleCapture();
}
