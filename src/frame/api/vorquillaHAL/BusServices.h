// The output bus services: video processing, safe title, scaler formats. Until its register images
// exist it takes its settings and writes nothing.
#pragma once

class CBusServices {
public:
    void safeTitleOff(unsigned short) {}
};
