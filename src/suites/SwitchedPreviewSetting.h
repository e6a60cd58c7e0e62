// A preview bus's switched setting: what a key preview puts on the preview
// bus, and what it gives back.
#pragma once

struct CSwitchedPreviewSetting {
    unsigned short mPreviewSource = 0;
    bool mPrimaryPreviewActive = false;
    bool mActive = false;
};
