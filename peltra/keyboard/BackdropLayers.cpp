#include "BackdropLayers.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "../../common/GdiplusSession.h"

namespace {

// Layers of a few sizes at a time: the pages' pictures have four; a dialog's picture or a
// window shown at another scale may add more.
constexpr size_t kLayers = 8;
// A layer being made is waited for at most this long; then the caller stretches itself.
constexpr auto kLongestWait = std::chrono::milliseconds(1000);

// A picture-sized layer of straight-alpha pixels, kept as runs of equal pixels (the
// stretch of a plain panel in a frame is a few runs a row), each distinct row once. Its
// opaque runs are filled in as they are, its partly transparent ones blended by GDI+;
// wholly transparent runs change nothing beneath.
class Layer {
public:
    Layer(int w, int h) : m_width(w), m_height(h) {}

    // Takes the next `count` rows of the picture (top-down 32-bit rows `stride` bytes
    // apart); false without memory.
    bool Add(const BYTE* pixels, int stride, int count) {
        try {
            for (int i = 0; i < count; ++i) {
                std::vector<Run> runs = RunsOf(reinterpret_cast<const std::uint32_t*>(pixels + static_cast<ptrdiff_t>(i) * stride));
                // The stretch of a plain middle repeats the row above; the framed top and
                // bottom rows are each their own.
                if (!m_rowOf.empty() && m_rows[m_rowOf.back()] == runs) {
                    m_rowOf.push_back(m_rowOf.back());
                    continue;
                }
                m_rowOf.push_back(static_cast<std::uint32_t>(m_rows.size()));
                m_rows.push_back(std::move(runs));
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Lays the layer over the picture's pixels (pictures of its size) as GDI+ blends it;
    // false without memory for the blended parts.
    bool LayOver(PictureCanvas& picture) const {
        ::GdiFlush();
        for (int row = 0; row < m_height; ++row) {
            std::uint32_t* out = picture.Row(row);
            for (const Run& run : m_rows[m_rowOf[static_cast<size_t>(row)]])
                if (run.pixel >> 24 == 0xFF) std::fill(out + run.from, out + run.to, run.pixel);
        }
        // The partly transparent pixels, in spans of rows whose runs are alike, each span
        // blended by GDI+ at 1:1.
        Gdiplus::Graphics graphics(picture.Bitmap());
        std::vector<std::uint32_t> part;
        for (int top = 0; top < m_height;) {
            const std::vector<Span> spans = BlendedSpans(m_rows[m_rowOf[static_cast<size_t>(top)]]);
            int bottom = top + 1;
            while (bottom < m_height && BlendedSpans(m_rows[m_rowOf[static_cast<size_t>(bottom)]]) == spans) ++bottom;
            for (const Span& span : spans) {
                const int w = span.to - span.from, h = bottom - top;
                try {
                    part.assign(static_cast<size_t>(w) * h, 0);
                } catch (const std::bad_alloc&) {
                    return false;
                }
                for (int row = top; row < bottom; ++row)
                    for (const Run& run : m_rows[m_rowOf[static_cast<size_t>(row)]]) {
                        const int from = std::max(run.from, span.from), to = std::min(run.to, span.to);
                        if (from < to)
                            std::fill(&part[static_cast<size_t>(row - top) * w + (from - span.from)],
                                      &part[static_cast<size_t>(row - top) * w + (to - span.from)], run.pixel);
                    }
                Gdiplus::Bitmap blended(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(part.data()));
                if (blended.GetLastStatus() != Gdiplus::Ok) return false;
                if (graphics.DrawImage(&blended, Gdiplus::Rect(span.from, top, w, h), 0, 0, w, h, Gdiplus::UnitPixel) != Gdiplus::Ok)
                    return false;
            }
            top = bottom;
        }
        return true;
    }

private:
    struct Run {
        int from, to;
        std::uint32_t pixel;
        bool operator==(const Run&) const = default;
    };
    // Columns from, to of a row.
    struct Span {
        int from, to;
        bool operator==(const Span&) const = default;
    };

    std::vector<Run> RunsOf(const std::uint32_t* row) const {
        std::vector<Run> runs;
        for (int x = 0; x < m_width;) {
            int end = x + 1;
            while (end < m_width && row[end] == row[x]) ++end;
            runs.push_back(Run{x, end, row[x]});
            x = end;
        }
        return runs;
    }
    // The spans of neighbouring partly transparent runs of a row.
    static std::vector<Span> BlendedSpans(const std::vector<Run>& runs) {
        std::vector<Span> spans;
        for (const Run& run : runs) {
            const std::uint32_t alpha = run.pixel >> 24;
            if (alpha == 0 || alpha == 0xFF) continue;
            if (!spans.empty() && spans.back().to == run.from)
                spans.back().to = run.to;
            else
                spans.push_back(Span{run.from, run.to});
        }
        return spans;
    }

    int m_width;
    int m_height;
    std::vector<std::vector<Run>> m_rows;  // each distinct row's runs
    std::vector<std::uint32_t> m_rowOf;
};

// The image's pixels as straight-alpha 32-bit rows, copied so that another thread can
// stretch them while the image itself is drawn here.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool CopyFrom(Gdiplus::Image* image) {
        if (!image || image->GetType() != Gdiplus::ImageTypeBitmap) return false;
        auto* bitmap = static_cast<Gdiplus::Bitmap*>(image);
        width = static_cast<int>(bitmap->GetWidth());
        height = static_cast<int>(bitmap->GetHeight());
        if (width <= 0 || height <= 0) return false;
        try {
            pixels.resize(static_cast<size_t>(width) * height);
        } catch (const std::bad_alloc&) {
            return false;
        }
        Gdiplus::BitmapData data{};
        data.Width = static_cast<UINT>(width);
        data.Height = static_cast<UINT>(height);
        data.Stride = width * 4;
        data.PixelFormat = PixelFormat32bppARGB;
        data.Scan0 = pixels.data();
        Gdiplus::Rect all(0, 0, width, height);
        if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppARGB,
                             &data) != Gdiplus::Ok)
            return false;
        bitmap->UnlockBits(&data);
        return true;
    }
};

// The image stretched to w x h into straight-alpha pixels: the step of a stretch before
// it blends them over the pixels beneath. Null when it cannot be made.
std::shared_ptr<const Layer> Stretch(ImagePixels& image, int w, int h) {
    GdiplusSession gdiplus;  // GDI+ stays up while this thread uses it
    Gdiplus::Bitmap from(image.width, image.height, image.width * 4, PixelFormat32bppARGB,
                         reinterpret_cast<BYTE*>(image.pixels.data()));
    // Whole: a stretch in bands of rows (each moved up by a transform) samples the image
    // at slightly other points.
    Gdiplus::Bitmap to(w, h, PixelFormat32bppARGB);
    if (from.GetLastStatus() != Gdiplus::Ok || to.GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics graphics(&to);
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        if (graphics.DrawImage(&from, 0, 0, w, h) != Gdiplus::Ok) return nullptr;
    }
    Gdiplus::BitmapData data{};
    Gdiplus::Rect all(0, 0, w, h);
    if (to.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return nullptr;
    std::shared_ptr<Layer> layer;
    try {
        layer = std::make_shared<Layer>(w, h);
        if (!layer->Add(static_cast<const BYTE*>(data.Scan0), data.Stride, h)) layer.reset();
    } catch (const std::bad_alloc&) {
        layer.reset();
    }
    to.UnlockBits(&data);
    return layer;
}

}  // namespace

struct BackdropLayers::State {
    enum class Step { Waiting, Making, Made, Dropped };
    struct Entry {
        std::weak_ptr<Gdiplus::Image> image;
        int width = 0;
        int height = 0;
        Step step = Step::Waiting;
        ImagePixels pixels;  // until it is made
        std::shared_ptr<const Layer> layer;
    };

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Entry>> entries;  // the most recently asked first
    // A pool thread makes the layers waiting, one at a time (each needs a picture-sized
    // bitmap while it is made: several at once raised the process's peak memory).
    bool making = false;

    // The next layer to make, marked as being made; null when none waits (the thread
    // then ends its turn).
    std::shared_ptr<Entry> NextToMake() {
        for (const auto& entry : entries)
            if (entry->step == Step::Waiting) {
                entry->step = Step::Making;
                return entry;
            }
        making = false;
        return nullptr;
    }

    std::shared_ptr<Entry> Find(const SharedImages::Image& image, int w, int h) {
        std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return entry->image.expired(); });
        for (const auto& entry : entries)
            if (entry->width == w && entry->height == h && entry->image.lock() == image) return entry;
        return nullptr;
    }
};

BackdropLayers::BackdropLayers() : m_state(std::make_shared<State>()) {}
BackdropLayers::~BackdropLayers() = default;

BackdropLayers& BackdropLayers::Shared() {
    static BackdropLayers store;
    return store;
}

void BackdropLayers::Prepare(const SharedImages::Image& image, int w, int h) {
    if (!image || w <= 0 || h <= 0) return;
    std::shared_ptr<State::Entry> entry;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        if (auto found = m_state->Find(image, w, h)) {
            if (found->step != State::Step::Dropped) return;
            std::erase(m_state->entries, found);
        }
        try {
            entry = std::make_shared<State::Entry>();
        } catch (const std::bad_alloc&) {
            return;
        }
        entry->image = image;
        entry->width = w;
        entry->height = h;
        if (!entry->pixels.CopyFrom(image.get())) return;
        m_state->entries.push_front(entry);
        // The oldest layers go (one being made finishes for whoever holds it).
        while (m_state->entries.size() > kLayers) m_state->entries.pop_back();
    }
    // One thread at a time makes the layers that wait.
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        if (m_state->making) return;
        m_state->making = true;
    }
    auto* job = new (std::nothrow) std::shared_ptr<State>(m_state);
    if (!job || !::TrySubmitThreadpoolCallback(&BackdropLayers::MakeWaitingLayers, job, nullptr)) {
        delete job;
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->making = false;
        entry->step = State::Step::Dropped;
    }
}

void CALLBACK BackdropLayers::MakeWaitingLayers(PTP_CALLBACK_INSTANCE, void* context) {
    const std::unique_ptr<std::shared_ptr<State>> owned(static_cast<std::shared_ptr<State>*>(context));
    State& state = **owned;
    for (;;) {
        std::shared_ptr<State::Entry> next;
        {
            std::lock_guard<std::mutex> lock(state.lock);
            next = state.NextToMake();
        }
        if (!next) return;
        std::shared_ptr<const Layer> layer = Stretch(next->pixels, next->width, next->height);
        {
            std::lock_guard<std::mutex> lock(state.lock);
            next->layer = std::move(layer);
            next->step = next->layer ? State::Step::Made : State::Step::Dropped;
            next->pixels = ImagePixels();
        }
        state.changed.notify_all();
    }
}

bool BackdropLayers::Lay(PictureCanvas& picture, const SharedImages::Image& image) {
    std::shared_ptr<const Layer> layer;
    {
        std::unique_lock<std::mutex> lock(m_state->lock);
        const auto entry = m_state->Find(image, picture.Width(), picture.Height());
        if (!entry) return false;
        if (entry->step == State::Step::Waiting) {
            // The pool has not begun it: stretching here is as quick as waiting for it.
            entry->step = State::Step::Dropped;
            entry->pixels = ImagePixels();
            return false;
        }
        m_state->changed.wait_for(lock, kLongestWait, [&] { return entry->step != State::Step::Making; });
        if (entry->step != State::Step::Made) return false;
        layer = entry->layer;
    }
    return layer && layer->LayOver(picture);
}

bool BackdropLayers::Made(const SharedImages::Image& image, int w, int h) {
    std::lock_guard<std::mutex> lock(m_state->lock);
    const auto entry = m_state->Find(image, w, h);
    return entry && entry->step == State::Step::Made;
}
