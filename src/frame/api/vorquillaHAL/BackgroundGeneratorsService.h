// The background generators and test signals. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

struct VidSyncStatus_tag;

class CBackgroundGeneratorsService {
public:
    void setVideoMode(const VidSyncStatus_tag&) {}
    void setTestPattern(int, int, int) {}
};
