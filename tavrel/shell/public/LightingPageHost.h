// What the lighting page asks of the main window beyond what every page asks: the
// worker's lighting sends and the music sampling points of the loaded layout. The main
// window implements it.
#pragma once

#include "PageHost.h"

class LightingPageHost : public virtual PageHost {
public:
    // Queues the worker's send of the lighting profile's light mode (task 9), or of its
    // per-key colours (task 10).
    virtual void QueueLightModeSend() = 0;
    virtual void QueueKeyColorsSend() = 0;
    // The music tab's sampling points worked out again for the loaded layout's matrix.
    virtual void ComputeMusicSamplePoints() = 0;

protected:
    ~LightingPageHost() = default;
};
