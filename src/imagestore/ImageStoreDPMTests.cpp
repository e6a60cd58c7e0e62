// The protocol's console test menu, reached from the image store board's
// "DPM Tests" entry.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreCommandControl.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/ImageStoreServices.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

using console::say;

// Returns an empty string for an empty entry and "x" for a failed read. The menus redraw on the
// first and leave on the second, so callers need no separate error path. A prompt longer than 95
// characters is cut.
std::string ask(CMenuCallbacks& io, const char* prompt, unsigned short size = 16) {
    char p[96];
    std::snprintf(p, sizeof p, "%s", prompt);
    char buffer[96] = {};
    // Keeps the requested length to at most 95, so the last byte of the zero-filled buffer remains
    // as a terminator when getString writes no more than size characters.
    if (size >= sizeof buffer)
        size = sizeof buffer - 1;
    // Answering "x" makes a failed read leave each menu in turn. An empty string here would make
    // the loops ask again without end on a console that cannot be read.
    if (!io.getString(p, buffer, size))
        return "x";
    return buffer;
}

// A dump menu: two areas per line, 'x' leaves.
template <class Show>
void bufferMenu(CMenuCallbacks& io, const char* title, const char* lines, Show show) {
    for (;;) {
        say(io, title);
        say(io, lines);
        const std::string pick = ask(io, "Select Buffer");
        // An empty entry draws the menu again instead of reaching the callback with a null
        // character.
        if (pick.empty())
            continue;
        // Only the first character counts, so "12" picks entry 1.
        const char c = pick[0];
        if (c == 'x' || c == 'X')
            return;
        // Characters outside the menu are passed on too; the callback has to ignore those it does
        // not know.
        show(c);
    }
}

// Twice the 60 of CImageStoreDPM::kMaxIseMissedHeartbeats, so the silence lasts longer than that
// number of fields. Keep it above the constant if either changes.
constexpr int kHeartbeatTestFields = 120;

// One channel's status or commands, from the work buffer or the hardware,
// as the two selections kept with the dual-port protocol say.
void channelBuffers(CMenuCallbacks& io, CImageStoreDPM& dpm, const CFiImageStoreIO& image) {
    for (;;) {
        // Both selections are read again on each pass, so a letter chosen below changes the next
        // drawing. They live in the protocol object and therefore survive leaving and re-entering
        // this menu.
        const bool status = dpm.isShowingChannelStatus();
        const bool hardware = dpm.isShowingChannelHardware();
        say(io, "\nImage Store Show Channel Dual-port buffers \n");
        // Each label offers the opposite of the current selection. The switch below still accepts
        // all four letters, and choosing the one already in force changes nothing.
        say(io, std::string(status ? " [C] Set Show Channel Command "
                                   : " [S] Set Show Channel Status  ") +
                    (hardware ? " [W] Set Show Image Store Workbuffer\n"
                              : " [H] Set Show Dual-port Hardware\n"));
        // The label for anything from 10 up is the fixed text "[10]", and the parsing below stops
        // at 10 as well. Both need work if kNumChannels grows beyond ten.
        for (unsigned ch = 1; ch <= IseHostDpRam::kNumChannels; ++ch)
            say(io, std::string(ch < 10 ? " [" + std::to_string(ch) + "]  " : " [10] ") +
                        "Show Channel " + std::to_string(ch) + " " +
                        (status ? "Status In " : "Command In ") +
                        (hardware ? "DPM\n" : "Workbuffer\n"));
        say(io, " [x] Exit");
        const std::string pick = ask(io, "Select Test");
        if (pick.empty())
            continue;
        // Zero stands for "no channel entered" and sends the entry on to the letter switch.
        unsigned ch = 0;
        // The full "10" has to be tested before the first digit, or it would be taken as channel
        // 1. Other longer entries use their first digit, so "15" shows channel 1.
        if (pick == "10")
            ch = 10;
        else if (pick[0] >= '1' && pick[0] <= '9')
            ch = static_cast<unsigned>(pick[0] - '0');
        if (ch != 0) {
            // The menu counts from 1 and the print functions from 0: entry "10" becomes index 9.
            const unsigned index = ch - 1;
            say(io, status ? (hardware ? image.printHostOutChannelStatusHw(index)
                                       : image.printHostOutChannelStatusWB(index))
                           : (hardware ? image.printHostOutChannelCmdHw(index)
                                       : image.printHostOutChannelCmdWB(index)));
            continue;
        }
        switch (pick[0]) {
            case 'c':
            case 'C':
                dpm.setShowingChannelStatus(false);
                break;
            case 's':
            case 'S':
                dpm.setShowingChannelStatus(true);
                break;
            case 'h':
            case 'H':
                dpm.setShowingChannelHardware(true);
                break;
            case 'w':
            case 'W':
                dpm.setShowingChannelHardware(false);
                break;
            case 'x':
            case 'X':
                return;
            default:
                break;
        }
    }
}

// "10", or a first character 1 to 9, names the channel; 'X' leaves.
void channelNopTest(CMenuCallbacks& io) {
    say(io, "\n");
    for (;;) {
        const std::string entry = ask(io, "Enter Channel");
        // An empty entry becomes a null character, which matches neither the exit nor a digit and
        // so leads to the reminder at the end of the loop.
        const char first = entry.empty() ? '\0' : entry[0];
        if (first == 'x' || first == 'X')
            return;
        // "10" gives 10, "7" gives 7 and "12" gives 1, since only the first character is used
        // after the exact match. "0" and letters give 0, and the question is repeated.
        const int channel = entry == "10" ? 10 : first >= '1' && first <= '9' ? first - '0' : 0;
        if (channel != 0) {
            // The manager is fetched when needed and may be null; then nothing is sent and the
            // test still ends. The channel goes out counted from 0, so entry 10 is sent as 9.
            if (CImageStoreManager* m = CImageStoreManagementServices::getManager())
                m->sendChannelNop(static_cast<unsigned short>(channel - 1));
            // One valid channel ends the test, so each visit sends at most one Nop.
            return;
        }
        say(io, "Channel number is 1 through 10, enter 'X' or 'x' to abort.\n");
    }
}

}  // namespace

// Returns true both when the services are not open and when the user leaves, so the result does
// not tell whether a test was run.
bool CImageStoreServices::featureTests(CMenuCallbacks& io) {
    if (!mOpen) {
        say(io, "Feature Tests are not enable.\n");
        return true;
    }
    CFiImageStoreIO* image = CFiImageStoreIO::instance();
    say(io, "\n");
    for (;;) {
        say(io, "\nImage Store Dual-port Tests \n");
        say(io, " [1] Show Config                [2] Show State \n");
        say(io, " [3] Show Common DPM Buffers    [4] Show Suite DPM Buffers\n");
        say(io, " [5] Show Channel DPM Buffers   [6] Run Heartbeat detection test.\n");
        say(io, " [7] Run Channel Nop Test       [8] Run Test Script\n");
        // The label names what the key will do, not the present state: "Off" is offered while the
        // check is on.
        say(io, std::string(" [H] Turn Heartbeat Check ") +
                    (mDPM.isHeartbeatCheckOn() ? "Off \n" : "On  \n"));
        say(io, "\n [x] Exit\n");
        const std::string pick = ask(io, "Select Test");
        if (pick.empty())
            continue;
        switch (pick[0]) {
            case '1':
                say(io, mDPM.printConfiguration());
                break;
            case '2':
                say(io, mDPM.printState());
                break;
            case '3':
                bufferMenu(io, "\nImage Store Show Common Dual-port buffers \n",
                           " [1] Show ISE Status In DPM  [2] Show ISE Status In Workbuffer\n"
                           " [3] Show ISE Config In DPM  [4] Show ISE Config In Workbuffer\n"
                           " [x] Exit",
                           [&](char c) {
                               // Odd entries read the dual-port hardware and even ones the work
                               // buffer. Any other character falls through without output, and
                               // bufferMenu draws its menu again.
                               if (c == '1')
                                   say(io, image->printHostInStatusHw());
                               else if (c == '2')
                                   say(io, image->printHostInStatusWB());
                               else if (c == '3')
                                   say(io, image->printHostOutConfigHw());
                               else if (c == '4')
                                   say(io, image->printHostOutConfigWB());
                           });
                break;
            case '4':
                bufferMenu(io, "\nImage Store Show Suite Control Dual-port buffers \n",
                           " [1] Show ISE Suite 1 In DPM  [2] Show ISE Suite 1 In Workbuffer\n"
                           " [3] Show ISE Suite 2 In DPM  [4] Show ISE Suite 2 In Workbuffer\n"
                           " [x] Exit",
                           [&](char c) {
                               // Odd entries again mean hardware and even ones the work buffer.
                               // Entries 1 and 2 map to suite index 0, entries 3 and 4 to index 1.
                               if (c == '1' || c == '3')
                                   say(io, image->printHostOutSuiteHw(c == '1' ? 0 : 1));
                               else if (c == '2' || c == '4')
                                   say(io, image->printHostOutSuiteWB(c == '2' ? 0 : 1));
                           });
                break;
            case '5':
                // channelBuffers takes a reference, so the pointer has to be tested before it is
                // dereferenced; with no board object the menu is just drawn again.
                if (image)
                    channelBuffers(io, mDPM, *image);
                break;
            case '6':
                // The simulated engine withholds its next 120 heartbeats: with
                // the check on, the frame sees the heartbeat fail.
                if (image)
                    image->setHeartbeatHoldOff(kHeartbeatTestFields);
                break;
            case '7':
                channelNopTest(io);
                break;
            case '8':
                // The script test needs a manager by reference, so without one the entry does
                // nothing.
                if (CImageStoreManager* m = CImageStoreManagementServices::getManager())
                    doCommandScriptTest(io, *m);
                break;
            case 'h':
            case 'H':
                mDPM.setHeartbeatCheck(!mDPM.isHeartbeatCheckOn());
                break;
            case 'x':
            case 'X':
                // The way out of this loop. An 'x' typed in a submenu only comes back here, while
                // a failed read there is normally followed by another here, which ends this menu
                // as well.
                return true;
            default:
                break;
        }
    }
}

// Prints the addresses held in this object, not those in the work buffer. Being closed only adds a
// line, and the addresses follow regardless. The secondary IP and MAC addresses are not included.
std::string CImageStoreDPM::printConfiguration() const {
    std::string out = "Image Store Configuration:\n";
    if (!isOpen())
        out += "\tCurrently is not open.\n";
    out += "\tIP Address:      \"" + getIPAddrString() + "\"\n";
    out += "\tSubnet Mask:     \"" + getSubnetMaskString() + "\"\n";
    out += "\tGateway Address: \"" + getGatewayAddrString() + "\"\n";
    out += "\tMAC Address:     " + getMACAddrString() + "\n";
    return out;
}

std::string CImageStoreDPM::printState() const {
    std::string out = "Image Store State:\n";
    out += std::string("\tCurrently is ") + (isOpen() ? "" : "not ") + "open.\n";
    out += std::string("\tHeartbeat check is ") + (mHeartbeatCheck ? "on" : "off") + ".\n";
    // With the check off these lines are left out altogether, so old counts are not mistaken for
    // current ones.
    if (mHeartbeatCheck) {
        out += std::string("\tHeart is ") + (mHeartBeating ? "" : "not ") + "beating.\n";
        out += "\tLast Heartbeat:       " + std::to_string(mLastHeartbeat) + ".\n";
        // This is the recorded maximum; the running count is available through getMissedCount().
        out += "\tMax Missed Heartbeat: " + std::to_string(mMaxMissedCount) + ".\n";
    }
    // Readiness is printed only while open, so a missing line means closed rather than not ready.
    // It calls isIseReady(), not the stored flag behind isISEReady().
    if (isOpen())
        out += std::string("\tISE is ") + (isIseReady() ? "" : "not ") + "ready.\n";
    return out;
}
