// The keyboard image stretched to each picture's size ahead of its first drawing, on a
// thread of the system's pool, as a layer of straight-alpha pixels. A picture's backdrop
// is then that layer laid 1:1 over the pixels beneath it, well under a millisecond,
// where a GDI+ stretch of the image over them takes about 40 ms under Wine: the first
// drawing of each page's picture (each has its own size) no longer pays for its stretch
// on the UI thread. Laying the layer gives exactly the pixels of the direct stretch: GDI+
// stretches the image into such pixels and then blends them over what is beneath, so the
// layer is that first step, made once.
// A layer is kept with its distinct rows once (the image's middle stretched gives
// hundreds of equal rows): a few hundred kilobytes each. The image is held weakly, as in
// StretchedBackdrops: a layer of a freed image is never laid.
#pragma once

#include <windows.h>

#include <memory>

#include "PeltraExport.h"
#include "PictureCanvas.h"
#include "SharedImages.h"

class PELTRA_API BackdropLayers {
public:
    BackdropLayers();
    ~BackdropLayers();
    BackdropLayers(const BackdropLayers&) = delete;
    BackdropLayers& operator=(const BackdropLayers&) = delete;

    // The process's one store.
    static BackdropLayers& Shared();

    // The layer of `image` at w x h begun on a pool thread, unless it is made or begun
    // already. The image's pixels are copied here (the image itself is not for use by two
    // threads at once). The thread that draws pictures calls this.
    void Prepare(const SharedImages::Image& image, int w, int h);

    // Lays the layer of `image` at the picture's size over the picture's pixels and
    // answers true; false when there is none: not asked for, or asked and not yet begun
    // (which it then never is: the caller stretches the image itself, at once, rather
    // than wait for a busy pool). A layer being made is waited for.
    bool Lay(PictureCanvas& picture, const SharedImages::Image& image);

    // Whether the layer of `image` at w x h is made.
    bool Made(const SharedImages::Image& image, int w, int h);

private:
    struct State;
    // A pool thread's turn: the layers that wait made one after the other (`context` owns
    // a reference to the store's state).
    static void CALLBACK MakeWaitingLayers(PTP_CALLBACK_INSTANCE, void* context);

    std::shared_ptr<State> m_state;
};
