// What the lighting page asks of the main window beyond what every page asks: the
// worker's lighting sends and the music sampling points of the loaded layout. The main
// window implements it.
#pragma once

#include <functional>

#include "PageHost.h"

class LightingPageHost : public virtual PageHost {
public:
    // Runs `store` (a change of the lighting profile's light mode, or of its per-key
    // colours) and, when it answers true, queues the worker's send of the light mode
    // (task 9) or of the colours (task 10), as StoreChangeAndQueue does: a read of the
    // keyboard's lighting meanwhile stores nothing over the change.
    virtual void StoreLightModeAndSend(const std::function<bool()>& store) = 0;
    virtual void StoreKeyColorsAndSend(const std::function<bool()>& store) = 0;
    // The music tab's sampling points worked out again for the loaded layout's matrix.
    virtual void ComputeMusicSamplePoints() = 0;

protected:
    ~LightingPageHost() = default;
};
