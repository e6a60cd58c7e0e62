// The log writer of one test: made afresh (on the frame disk the test set
// up before it), stopped and gone when the test ends, so that no later test
// finds a writer bound to a disk that was removed.
#pragma once

#include "runtime/ReportLogTask.h"

class OwnLogWriter {
public:
    OwnLogWriter() {
        CReportLogTask::destroyInstance();
        mpTask = CReportLogTask::getInstance();
    }
    ~OwnLogWriter() { CReportLogTask::destroyInstance(); }
    OwnLogWriter(const OwnLogWriter&) = delete;
    OwnLogWriter& operator=(const OwnLogWriter&) = delete;

    CReportLogTask* get() const { return mpTask; }
    CReportLogTask* operator->() const { return mpTask; }

private:
    CReportLogTask* mpTask = nullptr;
};
