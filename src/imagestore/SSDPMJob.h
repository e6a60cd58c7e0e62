// A suite's job manager (the one job handed to the engine at a time) and the
// edit command record, with their text forms.
#pragma once

#include <iosfwd>
#include <string>

#include "panellink/ListItemsB.h"

class EditCmd {
public:
    EditCmd() { normalize(); }
    // Events 1271 and 1272 read a range "first<sep>last" from each text.
    EditCmd(unsigned short type, const std::string& source, const std::string& target);
    void clear();
    void normalize();

    unsigned short type = 0;
    long source = 0;
    std::string sourceName;
    unsigned short mark = 0;
    long target = 0;
    std::string targetName;
    std::string command;

    unsigned long srcID() const { return mSrcFirst; }
    unsigned long srcIDLast() const { return mSrcLast; }
    unsigned long targetID() const { return mTargetFirst; }
    unsigned long targetIDLast() const { return mTargetLast; }

private:
    static void readRange(const std::string& text, unsigned long& first, unsigned long& last);
    unsigned long mSrcFirst = 0, mSrcLast = 0, mTargetFirst = 0, mTargetLast = 0;
};

// A still's placement on an engine input, and on an output with its crop,
// mask and border colours; their text forms are written below.
struct CSSDPMInput {
    int suite = 0;
    unsigned long imageID = 0;
    unsigned long fieldNumber = 0;
    int sourceOrientation = 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    int getSuiteNumber() const { return suite + 1; }
};

struct CSSDPMOutput {
    static const char* const fmt525i;
    static const char* const fmt625i;
    static const char* const fmt720p;
    static const char* const fmt1080i;
    static const char* const fmtUnknown;

    int format = 0;  // 0 525i, 1 625i, 2 720p, 3 1080i
    int suite = 0;
    unsigned long imageID = 0;
    unsigned long fieldNumber = 0;
    bool keyRole = false;
    int top = 0, left = 0, bottom = 0, right = 0;
    unsigned long cropTop = 0, cropLeft = 0, cropBottom = 0, cropRight = 0;
    unsigned long maskY = 0, maskCb = 0, maskCr = 0;
    unsigned long keyY = 0, keyCb = 0, keyCr = 0;
    int getSuiteNumber() const { return suite + 1; }
    const char* getFormat() const;
};

// " LABEL=suite:image:field:k|v POS=tlbr[t,l,b,r]px"; the output adds its
// CROP=, MASK=, BDR= and FMT= parts. Nothing on a stream not good.
std::ostream& operator<<(std::ostream& out, const CSSDPMInput& input);
std::ostream& operator<<(std::ostream& out, const CSSDPMOutput& output);

class CSSDPMManager {
public:
    void setJob(const CEssenceJob& job) { mJob = job; }
    CEssenceJob& getJob() { return mJob; }
    const CEssenceJob& getJob() const { return mJob; }
    void setJobPending() { mPending = true; }
    void clearJobPending() { mPending = false; }
    bool isJobPending() const { return mPending; }
    void clearJob();
    void clear();
    EditCmd& getEditCmd() { return mEdit; }

private:
    bool mPending = false;
    CEssenceJob mJob;
    EditCmd mEdit;
};

// The job's text form: load and save jobs only, nothing for item 0.
std::ostream& operator<<(std::ostream& out, const CSSDPMManager& manager);
// Updates the job from a status text (ITEM, POS, LEN, STD, PARTS, DESC,
// STATUS); a text that does not read whole leaves the job as it was.
std::istream& operator>>(std::istream& in, CSSDPMManager& manager);
