// Command scripts of the image store console tests: whitespace-separated
// records of suite and channel commands, fed to the manager as console jobs.
#pragma once

#include <fstream>
#include <string>

class CMenuCallbacks;
class CImageStoreManager;

// One command as the script holds it.
struct CImageStoreScriptCommand {
    int duration = 0;
    std::string type;
    std::string name;
    int channelOrSuite = 0;
    int image = 0;
    std::string path;
    float numbers[9] = {};
};

class CmdFileReader {
public:
    // The file's host path; a file that cannot be opened leaves the reader
    // empty with its message.
    explicit CmdFileReader(const std::string& file);
    bool isOpen() const { return mIn.is_open(); }
    const std::string& getMessage() const { return mMessage; }
    // The next whole record; false at the end of the file or at a record
    // whose first field is not a number.
    bool next(CImageStoreScriptCommand& command);

private:
    std::ifstream mIn;
    std::string mMessage;
};

class CImageStoreCommandControl {
public:
    CImageStoreCommandControl(int method, const std::string& file) : mReader(file) { (void)method; }
    bool pending(bool) { return mReader.isOpen() && mReader.next(mCommand); }
    const CImageStoreScriptCommand& command() const { return mCommand; }
    CmdFileReader& reader() { return mReader; }

private:
    CmdFileReader mReader;
    CImageStoreScriptCommand mCommand;
};

// The three parse tables: the code whose name equals the text exactly, or -1.
int getCmdTypeCode(const std::string& text);
int getSuiteCmdCode(const std::string& text);
int getChCmdCode(const std::string& text);

// Runs the script (the name under the frame's "User/" folder, the default
// "CommandTest.txt" when empty) against the manager's queues, printing each
// command through the console's callbacks.
void runImageStoreCommandScript(CMenuCallbacks& io, CImageStoreManager& manager,
                                const std::string& name);
// The console test itself: asks for the file name, then runs it.
void doCommandScriptTest(CMenuCallbacks& io, CImageStoreManager& manager);
