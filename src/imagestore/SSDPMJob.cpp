/*
 * Turns edit requests, picture placements and transfer jobs into KEY=value text, and reads job
 * status text back into the job. An EditCmd builds its command string from its type and its names
 * or numbers, at construction and again at each normalize() call. CSSDPMManager carries one
 * current job: operator<< writes it out as a load or save request, and operator>> overwrites it
 * with the reported state. An item ID of 0 means there is no job to write. The reader expects its
 * fields in a fixed order and changes the job only after the last one has been read.
 */
#include "imagestore/SSDPMJob.h"

#include <cctype>
#include <cstdio>
#include <istream>
#include <ostream>

namespace {

// These event numbers double as EditCmd::type; normalize() gives an empty command for any other
// value.
constexpr unsigned short kEIDKeep = 1254;
constexpr unsigned short kEIDMove = 1271;
constexpr unsigned short kEIDSwap = 1272;
constexpr unsigned short kEIDJoin = 1273;
constexpr unsigned short kEIDMarry = 1274;
constexpr unsigned short kEIDTrimLeft = 1275;
constexpr unsigned short kEIDTrimRight = 1276;

// Pads to at least four digits and never shortens to four: 7 gives 0007, 12345 stays 12345.
std::string four(unsigned long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%04lu", v);
    return text;
}

// Reads up to and including the next '=', at most 511 characters; the key
// must be in what was read.
bool key(std::istream& in, const char* name) {
    // The name may stand anywhere in the text read, so tabs or the rest of the previous value
    // before it do no harm.
    std::string read;
    char c = 0;
    while (read.size() < 511 && in.get(c)) {
        read.push_back(c);
        if (c == '=')
            break;
    }
    if (c != '=' || read.find(name) == std::string::npos) {
        // The failbit makes in.good() false, so the caller skips the remaining fields.
        in.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

}  // namespace

EditCmd::EditCmd(unsigned short t, const std::string& src, const std::string& tgt)
    : type(t), sourceName(src), targetName(tgt) {
    // Only these two types carry ranges in their names; the parsed numbers are kept beside the
    // texts, which go into the command as given.
    if (type == kEIDMove || type == kEIDSwap) {
        readRange(sourceName, mSrcFirst, mSrcLast);
        readRange(targetName, mTargetFirst, mTargetLast);
    }
    normalize();
}

void EditCmd::readRange(const std::string& text, unsigned long& first, unsigned long& last) {
    // Both ends start at 0, so a missing number reads as 0: "0012-0034" gives 12 and 34, "12"
    // gives 12 and 0, and text without a leading number gives 0 and 0.
    first = last = 0;
    size_t at = 0;
    auto number = [&](unsigned long& out) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const size_t start = at;
        unsigned long v = 0;
        // The bound is tested before the multiplication, so the largest result is 268435455 * 10 +
        // 9 = 2684354559, which still fits a 32-bit unsigned long.
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
               v <= 0xFFFFFFFul) {
            v = v * 10 + static_cast<unsigned long>(text[at] - '0');
            ++at;
        }
        if (at > start)
            out = v;
        return at > start;
    };
    if (!number(first))
        return;
    if (at >= text.size())
        return;
    ++at;  // one separator of any kind
    number(last);
}

void EditCmd::clear() {
    type = 0;
    source = 0;
    mark = 0;
    target = 0;
    sourceName.clear();
    targetName.clear();
    command.clear();
    mSrcFirst = mSrcLast = mTargetFirst = mTargetLast = 0;
}

// The command is a snapshot: after a change to type, source, mark, target or the names it is stale
// until this runs again. A left trim with source 12, mark 30 and target 0 gives EDIT=head,
// SOURCE=12, MARK=30 and no TARGET.
void EditCmd::normalize() {
    const std::string s = std::to_string(source);
    const std::string t = std::to_string(target);
    switch (type) {
        case kEIDKeep:
            command = "\tEDIT=move\tSOURCE=" + s + "\tTARGET=" + t;
            break;
        case kEIDMove:
            command = "\tEDIT=move\tSOURCE=" + sourceName + "\tTARGET=" + targetName;
            break;
        case kEIDSwap:
            command = "\tEDIT=swap\tSOURCE=" + sourceName + "\tTARGET=" + targetName;
            break;
        case kEIDJoin:
            command = "\tEDIT=append\tSOURCE=" + s + "\tTARGET=" + t;
            break;
        case kEIDMarry:
            // Here the target supplies the video and the source the key.
            command = "\tEDIT=marry\tVIDEO=" + t + "\tKEY=" + s;
            break;
        case kEIDTrimLeft:
        case kEIDTrimRight:
            command = std::string(type == kEIDTrimLeft ? "\tEDIT=head" : "\tEDIT=tail") +
                      "\tSOURCE=" + s + "\tMARK=" + std::to_string(mark);
            if (target != 0)
                command += " TARGET=" + t;
            break;
        default:
            command.clear();
            // Returns before the terminator is added, so an unknown type leaves a truly empty
            // string.
            return;
    }
    // The NUL becomes part of the string, so command.size() counts it and a send by size includes
    // it.
    command.push_back('\0');
}

void CSSDPMManager::clearJob() {
    mJob.clear();
}

void CSSDPMManager::clear() {
    mPending = false;
    mJob.clear();
    // operator<< tests this ID, so after clear() it writes nothing.
    mJob.setItemID(0);
    mEdit.clear();
}

const char* const CSSDPMOutput::fmt525i = "525i";
const char* const CSSDPMOutput::fmt625i = "625i";
const char* const CSSDPMOutput::fmt720p = "720p";
const char* const CSSDPMOutput::fmt1080i = "1080i";
const char* const CSSDPMOutput::fmtUnknown = "unknown";

const char* CSSDPMOutput::getFormat() const {
    switch (format) {
        case 0:
            return fmt525i;
        case 1:
            return fmt625i;
        case 2:
            return fmt720p;
        case 3:
            return fmt1080i;
        default:
            return fmtUnknown;
    }
}

namespace {
// Suite 1, image 12, field 3 without key gives LABEL=1:0012:0003:v, followed by the box as top,
// left, bottom, right.
void writePlacement(std::ostream& out, int suiteNumber, unsigned long image, unsigned long field,
                    bool key, int top, int left, int bottom, int right) {
    out << " LABEL=" << suiteNumber << ":" << four(image) << ":" << four(field)
        << (key ? ":k" : ":v") << " POS=tlbr[" << top << "," << left << "," << bottom << ","
        << right << "]px";
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const CSSDPMInput& input) {
    if (!out.good())
        return out;
    writePlacement(out, input.getSuiteNumber(), input.imageID, input.fieldNumber,
                   input.sourceOrientation == 0, input.top, input.left, input.bottom, input.right);
    return out;
}

std::ostream& operator<<(std::ostream& out, const CSSDPMOutput& output) {
    if (!out.good())
        return out;
    writePlacement(out, output.getSuiteNumber(), output.imageID, output.fieldNumber,
                   output.keyRole, output.top, output.left, output.bottom, output.right);
    out << " CROP=tlbr[" << output.cropTop << "," << output.cropLeft << "," << output.cropBottom
        << "," << output.cropRight << "]px"
        << " MASK=ycbcr(" << output.maskY << "," << output.maskCb << "," << output.maskCr
        << ")10bit"
        << " BDR=ycbcr(" << output.keyY << "," << output.keyCb << "," << output.keyCr << ")10bit"
        << " FMT=" << output.getFormat();
    return out;
}

std::ostream& operator<<(std::ostream& out, const CSSDPMManager& manager) {
    const CEssenceJob& job = manager.getJob();
    // Without a job, or for an activity other than load or save, nothing is written and the stream
    // stays good, so its state does not tell the caller.
    if (!out.good() || job.getItemID() == 0)
        return out;
    const bool load = job.getActivity() == CEssenceJob::kChnLoad;
    if (!load && job.getActivity() != CEssenceJob::kChnSave)
        return out;
    out << (load ? " JOB=load" : " JOB=save") << " ITEM=" << job.getItemID()
        << " UNC=" << job.getPath()
        << " IMAGE=" << four(static_cast<unsigned long>(job.getImageID()))
        << " STD=" << job.getFormatString();
    if (!load)
        out << " PARTS=" << ((job.getElements() & CEssenceJob::kElementsKey) ? "videokey" : "video")
            << " DESC=" << job.getDesc();
    return out;
}

std::istream& operator>>(std::istream& in, CSSDPMManager& manager) {
    if (!in.good())
        return in;
    long item = 0, status = 0;
    double pos = 0, len = 0;
    // The local named std does not disturb std::string below, because a name before :: is looked
    // up only among namespaces and types.
    std::string std, parts, desc;
    if (key(in, "ITEM"))
        in >> item;
    if (in.good() && key(in, "POS"))
        in >> pos;
    if (in.good() && key(in, "LEN"))
        in >> len;
    if (in.good() && key(in, "STD"))
        in >> std;
    if (in.good() && key(in, "PARTS"))
        in >> parts;
    if (in.good() && key(in, "DESC")) {
        char c = 0;
        // The description may hold spaces, so it runs to a tab, which is consumed, or to 511
        // characters.
        while (desc.size() < 511 && in.get(c) && c != '\t')
            desc.push_back(c);
    }
    if (in.good() && key(in, "STATUS"))
        in >> status;
    // Reaching the end of input while reading the status number also clears good(), so a character
    // must follow it for the job to be updated.
    if (!in.good())
        return in;
    CEssenceJob& job = manager.getJob();
    job.setItemID(static_cast<unsigned long>(item));
    job.setState(static_cast<CEssenceJob::State>(status));
    int elements = 0;
    if (parts.find_first_of("kK") != std::string::npos)
        elements |= CEssenceJob::kElementsKey;
    if (parts.find_first_of("aA") != std::string::npos)
        elements |= CEssenceJob::kElementsAudio;
    job.setElements(static_cast<CEssenceJob::Elements>(elements));
    // A length of 0 gives no progress rather than a division by zero.
    job.setProgress(len > 0 ? static_cast<float>(pos * 100.0 / len) : 0.0f);
    // The job converts the format text to its line rate, which is read back to choose the divisor.
    job.setLineRate(std);
    const int rate = static_cast<int>(job.getLineRate());
    // With a key, half of the length counts: at rate 0, LEN=4860 gives 4860 * 2 / 486 = 20, but 10
    // with a key.
    if (elements & CEssenceJob::kElementsKey)
        len /= 2;
    double length = 0;
    switch (rate) {
        case 0:
            length = len * 2 / 486;
            break;
        case 1:
            length = len * 2 / 576;
            break;
        case 2:
            length = len / 720;
            break;
        case 3:
            length = len * 2 / 1080;
            break;
        default:
            break;
    }
    // Adding 0.5 rounds to the nearest whole number; an unlisted rate leaves the length at 0.
    job.setClipLength(static_cast<short>(length + 0.5));
    job.setDesc(desc.c_str());
    return in;
}
