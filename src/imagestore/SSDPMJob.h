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
