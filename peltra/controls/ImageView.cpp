/*
 * Shows a picture shrunk to fit the control, with labels and strokes laid over it, or plays a list
 * of slides. SetImage copies the source to a working file in the edit folder but decodes the
 * source itself; the edits stay in m_edits, and each save renders picture and edits afresh into
 * the working file, which is why edits can be undone. SaveImageData then copies that file over the
 * source. Edits and mouse points share the coordinates of m_rect, and drawing subtracts an origin
 * from them. m_editsLock guards the edits and m_slidesLock the slides; methods leave the edits
 * lock before saving, because DrawLayer takes it again.
 */
#include "ImageView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ControlFactory.h"
#include "DataFolder.h"
#include "GdiScope.h"
#include "MPanel.h"
#include "MRender.h"
#include "PngFileWriter.h"

namespace {

MControl* CreateImageView(const ControlCreateArgs& a) {
    return new ImageView(a.parent, a.id, a.rect, a.visible, a.enabled);
}

// Constructed during static initialisation, so nothing in this code has to call it.
const ControlRegistration kPanelImageView(MPanel::Factory(), L"ImageView", &CreateImageView);

constexpr Gdiplus::ARGB kSelectionFrame = 0xFF06B025;
constexpr Gdiplus::ARGB kGridLine = 0xC8646464;
constexpr int kMinLabelSize = 6;
constexpr int kMaxLabelSize = 60;
// Moves of at most this many pixels in both directions from the last recorded point are
// not recorded.
constexpr int kStrokeStep = 6;
constexpr int kDragStep = 2;

// COLORREF keeps red in the low byte and ARGB keeps blue there, so the channels are taken apart:
// 0x000000FF, pure red, becomes 0xFFFF0000.
Gdiplus::ARGB Opaque(COLORREF c) {
    return Gdiplus::Color::MakeARGB(0xFF, GetRValue(c), GetGValue(c), GetBValue(c));
}

// A file name that stays inside the folder it is joined to: not empty, not a folder
// reference and without characters that name a stream, a device or a wildcard.
bool IsPlainFileName(const CString& name) {
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (c < 32 || wcschr(L"<>:\"|?*\\/", c)) return false;
    }
    return true;
}

// Resolves relative parts and doubled separators by text alone; the file need not exist. Empty
// when the call fails or the path does not fit: the return value is then the size needed, which is
// not below the buffer's.
CString FullPath(const CString& path) {
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD n = ::GetFullPathNameW(path.GetString(), MAX_PATH * 2, buffer, nullptr);
    return n == 0 || n >= MAX_PATH * 2 ? CString() : CString(buffer);
}

// The trailing backslash matters: IsInEditFolder compares folders with it included.
CString EditFolder() {
    CString folder;
    folder.Format(L"%s\\edit\\", GetDataFolder().GetString());
    return folder;
}

// Whether a file lies directly in the edit folder.
bool IsInEditFolder(const CString& file) {
    // Both sides are resolved first, so a path that leaves the folder through ".." is compared by
    // where it ends up. A file in a subfolder fails too, since its folder part is longer.
    const CString full = FullPath(file);
    const CString folder = FullPath(EditFolder());
    if (full.IsEmpty() || folder.IsEmpty()) return false;
    const int cut = full.ReverseFind(L'\\');
    return cut >= 0 && full.Left(cut + 1).CompareNoCase(folder) == 0 && IsPlainFileName(full.Mid(cut + 1));
}

// Labels: near alignment, centred vertically, no wrapping.
struct LabelFormat : Gdiplus::StringFormat {
    LabelFormat() {
        SetAlignment(Gdiplus::StringAlignmentNear);
        SetLineAlignment(Gdiplus::StringAlignmentCenter);
        SetFormatFlags(0x1800);
    }
};

// A stroke of at least two points as a cardinal curve, moved by (-dx, -dy).
void DrawStroke(Gdiplus::Graphics& graphics, const ImageEditItem& item, int dx, int dy) {
    // DrawCurve needs two points, so a click without a drag shows nothing. Eraser strokes take the
    // same path as pen strokes; only their colour differs.
    if (item.kind == ImageEditItem::kLabel || item.pointCount < 2) return;
    std::vector<Gdiplus::Point> points(item.pointCount);
    for (int p = 0; p < item.pointCount; ++p) points[p] = Gdiplus::Point(item.points[p].x - dx, item.points[p].y - dy);
    Gdiplus::Pen pen{Gdiplus::Color(item.color), static_cast<Gdiplus::REAL>(item.size)};
    graphics.DrawCurve(&pen, points.data(), item.pointCount);
}

}  // namespace

// Gives the family for the labels. The caller's fallback owns the clone when one is made, so it
// must outlive each font built from the result.
Gdiplus::FontFamily* ImageView::LabelFamily(std::unique_ptr<Gdiplus::FontFamily>& fallback) {
    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName);
    if (family) return family;
    // GDI+ may have no generic face either (it answers none when its font lookup fails):
    // the labels then get no family, and a font made without one draws nothing.
    const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
    if (!generic) return nullptr;
    // The generic family is an object shared by GDI+ that must not be deleted, so the caller gets
    // a clone it can own.
    fallback.reset(generic->Clone());
    return fallback.get();
}

ImageView::ImageView(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

ImageView::~ImageView() {
    ReleasePicture();
    DeleteAllItems();
    FreeEdits();
}

// Painting and saving test m_pPicture, so it must be null once the picture is deleted.
void ImageView::ReleasePicture() {
    delete m_pPicture;
    m_pPicture = nullptr;
    m_nImageWidth = 0;
    m_nImageHeight = 0;
}

void ImageView::FreeEdits() {
    ScopedLock lock(m_editsLock);
    for (ImageEditItem* item : m_edits) delete item;
    m_edits.clear();
}

// ---- Opening and saving ----

CString ImageView::SetImage(const wchar_t* file) {
    // The selection is an index into m_edits, so it is dropped before the edits it could point at
    // are freed.
    m_nCurEdit = -1;
    m_nUnused = -1;
    m_fScale = 1.0f;
    FreeEdits();
    m_unusedNames.clear();
    ReleasePicture();
    // Stays empty when the name is refused below, which makes the saving methods return without
    // touching a file.
    m_strEditFile.Empty();
    m_strSourceFile = file;

    const CString name = GetFileNameFromPath(file);
    if (IsPlainFileName(name)) {
        ::CreateDirectoryW(GetDataFolder().GetString(), nullptr);
        const CString folder = EditFolder();
        ::CreateDirectoryW(folder.GetString(), nullptr);
        // A source named cat.png gets the working file edit_cat.png. The copy below replaces an
        // earlier working file of that name.
        m_strEditFile.Format(L"%s\\edit_%s", folder.GetString(), name.GetString());
        ::CopyFileW(file, m_strEditFile.GetString(), FALSE);
        // Decoded from the source and not from the working copy, so the picture in memory does not
        // contain edits that a save has already drawn into that copy.
        m_pPicture = MRender::LoadImageFromFileEx(file, 0, 0);
        if (m_pPicture) {
            m_nImageWidth = static_cast<int>(m_pPicture->GetWidth());
            m_nImageHeight = static_cast<int>(m_pPicture->GetHeight());
            // Where the picture will be drawn, so that an edit saved before the first
            // paint lands where the user sees it.
            m_pictureRect = GetImageRect(m_nImageWidth, m_nImageHeight, CRect(0, 0, m_rect.Width(), m_rect.Height()));
        }
    }
    RequestRepaint();
    // The path comes back even when the picture could not be decoded; it is empty only when the
    // name was refused.
    return m_strEditFile;
}

// Writes the picture at its own pixel size with the edits on top. The message goes out only after
// the file was written.
BOOL ImageView::SaveCurrentImage() {
    if (m_strEditFile.IsEmpty() || !m_pPicture) return 0;
    if (!RenderToFile(m_strEditFile, m_pPicture, m_nImageWidth, m_nImageHeight, true)) return 0;
    SendMessageW(BMC_IMAGE_SAVED, 0, 0);
    return 1;
}

// Shrinks a file of the edit folder to the control's size, without edits. A picture smaller than
// the control in both directions is left as it is and gives 0. For example, 1000 x 500 in a 500 x
// 400 control is rewritten as 500 x 250.
BOOL ImageView::SaveCurrentImage(CString file) {
    if (!IsInEditFolder(file)) return 0;
    std::unique_ptr<Gdiplus::Image> picture(MRender::LoadImageFromFileEx(file, 0, 0));
    if (!picture) return 0;
    const int w = static_cast<int>(picture->GetWidth());
    const int h = static_cast<int>(picture->GetHeight());
    if (w < m_rect.Width() && h < m_rect.Height()) return 0;
    const CRect fitted = GetImageRect(w, h, m_rect);
    return RenderToFile(file, picture.get(), fitted.Width(), fitted.Height(), false);
}

BOOL ImageView::RenderToFile(const CString& target, Gdiplus::Image* picture, int w, int h, bool withEdits) {
    if (w <= 0 || h <= 0) return 0;
    BitmapDc surface;
    // Top-down rows put the picture's first row at Bits(), the order in which the loop below fills
    // the PNG data.
    if (!surface.MakeDib(nullptr, w, h, BitmapDc::Rows::TopDown)) return 0;
    const BYTE* bits = surface.Bits();
    ::SetBkColor(surface.Dc(), 0);
    // An opaque text call without characters just fills the rectangle with the background colour,
    // so transparent parts of the picture come out black.
    const RECT all = {0, 0, w, h};
    ::ExtTextOutW(surface.Dc(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    {
        // The inner scope destroys the Graphics before the pixels are read, so that its drawing
        // has reached the surface; GdiFlush does the same for plain GDI calls.
        Gdiplus::Graphics graphics(surface.Dc());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.DrawImage(picture, 0, 0, w, h);
        if (withEdits) {
            CRect origin = m_rect;
            // Moves the origin to the picture's corner: an edit at x 160, in a control at 100
            // whose picture starts 40 further in, is drawn at 160 - 140 = 20.
            origin.OffsetRect(m_pictureRect.left, m_pictureRect.top);
            // FALSE keeps the selection frame out of the file.
            DrawLayer(graphics, origin, FALSE);
        }
    }
    ::GdiFlush();
    // The cast comes first so that the product is computed in size_t and not in int.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // The surface stores blue, green, red; the PNG data wants red first, so the outer two
        // swap. The fourth byte is replaced by full opacity.
        rgba[i] = bits[i + 2];
        rgba[i + 1] = bits[i + 1];
        rgba[i + 2] = bits[i];
        rgba[i + 3] = 0xFF;
    }
    return WritePngFile(target, rgba, w, h) ? 1 : 0;
}

// The caller owns the bitmap and frees it with DeleteObject; the pixel pointer is valid only as
// long as the bitmap. On failure the result and *bits are both null.
HBITMAP ImageView::CreateARGB32Bitmap(HDC dc, int width, int height, BYTE** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * height;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits) *bits = bitmap ? static_cast<BYTE*>(pixels) : nullptr;
    return bitmap;
}

// Copies what the last save left in the working file; it does not render the edits itself.
BOOL ImageView::SaveImageData() {
    if (m_strEditFile.IsEmpty() || m_strSourceFile.IsEmpty()) return 0;
    return ::CopyFileW(m_strEditFile.GetString(), m_strSourceFile.GetString(), FALSE);
}

// ClearCurEdit renders the picture without edits over this copy. The copy is what remains when
// there is nothing to render, for example when the picture did not load.
void ImageView::RecoverOriginalImage() {
    if (!m_strEditFile.IsEmpty() && !m_strSourceFile.IsEmpty())
        ::CopyFileW(m_strSourceFile.GetString(), m_strEditFile.GetString(), FALSE);
    ClearCurEdit();
    RequestRepaint();
}

// ---- Edits ----

void ImageView::ClearCurEdit() {
    m_nCurEdit = -1;
    m_fScale = 1.0f;
    FreeEdits();
    RequestRepaint();
    SaveCurrentImage();
}

// Removes the edit added last, whichever is selected: A, B, C becomes A, B. The selection is reset
// because it could be the removed one. With no edits left it still repaints and saves.
void ImageView::RecoverCurEdit() {
    m_nCurEdit = -1;
    {
        ScopedLock lock(m_editsLock);
        if (!m_edits.empty()) {
            delete m_edits.back();
            m_edits.pop_back();
        }
    }
    RequestRepaint();
    SaveCurrentImage();
}

void ImageView::AddText(CString text) {
    // The label is filled in before it joins the list, so a paint cannot meet it half made.
    auto* label = new ImageEditItem;
    label->kind = ImageEditItem::kLabel;
    label->size = m_nFontWidth;
    label->color = Opaque(m_penColor);
    label->text = text;
    // The label's top left, not its middle, goes to the centre of the control.
    label->x = m_rect.left + m_rect.Width() / 2;
    label->y = m_rect.top + m_rect.Height() / 2;
    {
        ScopedLock lock(m_editsLock);
        m_edits.push_back(label);
    }
    RequestRepaint();
    // The save below covers pending changes too, so the next button release need not save again.
    m_bChanged = 0;
    SaveCurrentImage();
}

void ImageView::AddImage(CString) {
    m_nDrawMode = kPlaceImage;
    RequestRepaint();
}

void ImageView::SetColorValue(COLORREF color) {
    m_penColor = color;
    {
        ScopedLock lock(m_editsLock);
        // Recolours the selected edit of any kind; later labels and pen strokes use m_penColor.
        if (ValidCurEdit()) m_edits[m_nCurEdit]->color = Opaque(color);
    }
    RequestRepaint();
    m_bChanged = 0;
    SaveCurrentImage();
}

void ImageView::SetFontSize(int size) {
    m_nFontWidth = size;
    {
        ScopedLock lock(m_editsLock);
        // For a stroke, size is the pen width, so only a label takes the font size.
        if (ValidCurEdit() && m_edits[m_nCurEdit]->kind == ImageEditItem::kLabel) m_edits[m_nCurEdit]->size = size;
    }
    RequestRepaint();
}

void ImageView::SetScale100(float) { RequestRepaint(); }

void ImageView::SetShowGridLine(BOOL show) {
    m_bGrid = show;
    RequestRepaint();
}

// ---- Slideshow ----

int ImageView::AddString(CString file, int time, int extra) {
    auto* item = new ImageListItem;
    item->file = file;
    item->time = time;
    item->extra = extra;
    std::unique_ptr<Gdiplus::Image> loaded(MRender::LoadImageFromFile(file));
    if (loaded) {
        const UINT w = loaded->GetWidth();
        const UINT h = loaded->GetHeight();
        // Asks for a thumbnail at full size, which gives the slide an image of its own, so the
        // loaded one can go when the function returns.
        item->image = loaded->GetThumbnailImage(w, h, nullptr, nullptr);
        // GDI+ can return an object that is in a failed state, so the status is checked as well as
        // the pointer.
        if (item->image && item->image->GetLastStatus() == Gdiplus::Ok) {
            item->width = w;
            item->height = h;
        } else {
            delete item->image;
            item->image = nullptr;
        }
    }
    // Taken only now, so that decoding a large file does not hold up painting or the timer.
    ScopedLock lock(m_slidesLock);
    m_slides.push_back(item);
    return 1;
}

CString ImageView::GetItemImageFile(int index) {
    ScopedLock lock(m_slidesLock);
    if (index < 0 || index >= static_cast<int>(m_slides.size())) return CString();
    return m_slides[index]->file;
}

// The preview index keeps its value; painting and the timer check it against the list before using
// it.
int ImageView::DeleteAllItems() {
    ScopedLock lock(m_slidesLock);
    for (ImageListItem* item : m_slides) delete item;
    m_slides.clear();
    return 1;
}

void ImageView::SetImagePreviewMode(bool on) {
    {
        ScopedLock lock(m_slidesLock);
        // The count is fixed here: slides added while the preview runs join the cycle only when
        // this method is called again.
        m_nPreviewCount = static_cast<int>(m_slides.size());
        m_nPreviewIndex = 0;
        // Restarts the clock so that the first slide gets its full time.
        m_dwLastSwitch = SlideClockMs();
        m_bPreview = on;
    }
    RequestRepaint();
}

BOOL ImageView::OnControlTimer() {
    if (!m_bVisible || !m_bPreview) return 0;
    {
        ScopedLock lock(m_slidesLock);
        const DWORD now = SlideClockMs();
        // A slide stays while the elapsed time is at most its own: with 3000 and a switch at 10000
        // it is still there at 13000 and goes at 13001. The unsigned difference stays right when
        // the counter wraps, and a negative time counts as 0. An index outside the list skips the
        // wait.
        if (m_nPreviewIndex >= 0 && m_nPreviewIndex < static_cast<int>(m_slides.size()) &&
            static_cast<DWORD>(std::max(m_slides[m_nPreviewIndex]->time, 0)) >= now - m_dwLastSwitch)
            return 0;
        // With a count of 3, index 2 goes back to 0; with a count of 0 the index also ends at 0.
        if (++m_nPreviewIndex >= m_nPreviewCount) m_nPreviewIndex = 0;
        m_dwLastSwitch = now;
    }
    RequestRepaint();
    return 1;
}

// ---- Drawing ----

CRect ImageView::GetImageRect(int width, int height, CRect box) const {
    const int bw = box.Width();
    const int bh = box.Height();
    int w = width;
    int h = height;
    // One scale factor min(1, bw / w, bh / h), so that the whole picture shows.
    if (w > 0 && h > 0 && (w > bw || h > bh)) {
        // Compares w / h with bw / bh by cross multiplication, in 64 bits against overflow. 800 x
        // 600 in a 400 x 400 box: 320000 >= 240000, so the width limits, h becomes 400 * 600 / 800
        // = 300 and w 400.
        if (static_cast<long long>(w) * bh >= static_cast<long long>(h) * bw) {
            h = static_cast<int>(static_cast<long long>(bw) * h / w);
            w = bw;
        } else {
            w = static_cast<int>(static_cast<long long>(bh) * w / h);
            h = bh;
        }
    }
    // Centres what is left over, in the box's own coordinates: the 300 high picture above starts
    // 50 below the top. A smaller picture keeps its size and is only centred.
    const int left = box.left + (bw - w) / 2;
    const int top = box.top + (bh - h) / 2;
    return CRect(left, top, left + w, top + h);
}

void ImageView::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    // While m_bUpdate is set, the cached surface is shown again without redrawing.
    if (!m_bUpdate) {
        UpdateMemDC(dc, w, h);
        if (!m_memSurface.Dc()) return;
        HDC surface = m_memSurface.Dc();
        MRender::FillSolidRect(surface, 0, 0, w, h, 0);
        Gdiplus::Graphics g(surface);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        const CRect all(0, 0, w, h);
        if (m_bPreview) {
            // Held while the slide is drawn, because DeleteAllItems would otherwise be able to
            // delete it meanwhile.
            ScopedLock lock(m_slidesLock);
            if (m_nPreviewIndex >= 0 && m_nPreviewIndex < static_cast<int>(m_slides.size())) {
                const ImageListItem* slide = m_slides[m_nPreviewIndex];
                if (slide->image) {
                    const CRect r = GetImageRect(static_cast<int>(slide->width), static_cast<int>(slide->height), all);
                    g.DrawImage(slide->image, r.left, r.top, r.Width(), r.Height());
                }
            }
        } else {
            if (m_pPicture) {
                // Recomputed with each redraw, since the control's size can change; RenderToFile
                // reads it to place the edits.
                m_pictureRect = GetImageRect(m_nImageWidth, m_nImageHeight, all);
                g.DrawImage(m_pPicture, m_pictureRect.left, m_pictureRect.top, m_pictureRect.Width(),
                            m_pictureRect.Height());
            }
            DrawLayer(g, m_rect, TRUE);
        }
        // Drawn last and only here, so the grid lies over everything on screen but does not reach
        // a saved file.
        if (m_bGrid) {
            Gdiplus::Pen grid{Gdiplus::Color(kGridLine), 1.0f};
            grid.SetDashStyle(Gdiplus::DashStyleDashDot);
            for (int x = 0; x < w; x += 10) g.DrawLine(&grid, x, 0, x, h);
            for (int y = 0; y < h; y += 10) g.DrawLine(&grid, 0, y, w, y);
        }
    }
    ShowCache(dc, m_rect.left, m_rect.top, w, h, m_memSurface, 0, 0);
}

// Draws the edits in the order they were added, so later ones cover earlier ones. The origin's top
// left is the point that lands at (0, 0) of the graphics. Each label with text also gets its box
// measured here, which the mouse code needs for selecting.
void ImageView::DrawLayer(Gdiplus::Graphics& graphics, CRect origin, BOOL selection) {
    const LabelFormat format;
    // Declared before the fonts that use it and so destroyed after them.
    std::unique_ptr<Gdiplus::FontFamily> fallback;
    Gdiplus::FontFamily* family = LabelFamily(fallback);
    ScopedLock lock(m_editsLock);
    for (size_t i = 0; i < m_edits.size(); ++i) {
        ImageEditItem& item = *m_edits[i];
        if (item.kind == ImageEditItem::kLabel) {
            if (item.text.IsEmpty()) continue;
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(item.size), m_fontStyle, Gdiplus::UnitPixel);
            const Gdiplus::PointF at(static_cast<Gdiplus::REAL>(item.x - origin.left),
                                     static_cast<Gdiplus::REAL>(item.y - origin.top));
            Gdiplus::RectF measured;
            graphics.MeasureString(item.text.GetString(), -1, &font, at, &format, &measured);
            const int mw = static_cast<int>(measured.Width) + 6;
            const int mh = static_cast<int>(measured.Height) + 6;
            // Kept in the edits' coordinates, without the origin, so it can be tested against
            // mouse points directly, whether a paint or a save measured it. Text measured as 80.4
            // x 20.7 gives a box of 86 x 26.
            item.box = {item.x, item.y, item.x + mw, item.y + mh};
            const Gdiplus::RectF area(at.X, at.Y, static_cast<Gdiplus::REAL>(mw), static_cast<Gdiplus::REAL>(mh));
            Gdiplus::SolidBrush brush{Gdiplus::Color(item.color)};
            graphics.DrawString(item.text.GetString(), -1, &font, area, &format, &brush);
            if (selection && static_cast<int>(i) == m_nCurEdit) {
                Gdiplus::Pen frame{Gdiplus::Color(kSelectionFrame), 3.0f};
                graphics.DrawRectangle(&frame, area);
            }
        } else {
            DrawStroke(graphics, item, origin.left, origin.top);
        }
    }
}

void ImageView::DrawLayer2(Gdiplus::Graphics& graphics, CRect target, int) {
    const CRect fitted = GetImageRect(target.Width(), target.Height(), m_rect);
    // These sizes are divisors below; a very narrow target can be fitted to a width of 0.
    if (fitted.Width() <= 0 || m_rect.Width() <= 0 || m_rect.Height() <= 0) return;
    // How much larger the target is than its fitted size: 1600 x 1200 in an 800 x 800 control fits
    // as 800 x 600, so the scale is 2 and a label of size 20 is drawn at 40.
    const float scale = static_cast<float>(target.Width()) / static_cast<float>(fitted.Width());
    const LabelFormat format;
    std::unique_ptr<Gdiplus::FontFamily> fallback;
    Gdiplus::FontFamily* family = LabelFamily(fallback);
    ScopedLock lock(m_editsLock);
    for (ImageEditItem* edit : m_edits) {
        // Const, because unlike DrawLayer this must not touch the boxes used for selecting labels.
        const ImageEditItem& item = *edit;
        if (item.kind == ImageEditItem::kLabel) {
            if (item.text.IsEmpty()) continue;
            Gdiplus::Font font(family, item.size * scale, m_fontStyle, Gdiplus::UnitPixel);
            const Gdiplus::PointF at(
                static_cast<Gdiplus::REAL>(item.x - m_rect.left) / m_rect.Width() * target.Width(),
                static_cast<Gdiplus::REAL>(item.y - m_rect.top) / m_rect.Height() * target.Height());
            Gdiplus::RectF measured;
            graphics.MeasureString(item.text.GetString(), -1, &font, at, &format, &measured);
            const Gdiplus::RectF area(at.X, at.Y, measured.Width + 6, measured.Height + 6);
            Gdiplus::SolidBrush brush{Gdiplus::Color(item.color)};
            graphics.DrawString(item.text.GetString(), -1, &font, area, &format, &brush);
        } else {
            DrawStroke(graphics, item, target.left, target.top);
        }
    }
}

COLORREF ImageView::DrawnColorAt(CPoint pt) {
    // The drawing cache holds what the control drew; a layered window's own DC would
    // read black here.
    if (!m_memSurface.Dc()) return 0;
    // The surface starts at the control's corner, so the point is shifted by it. A point outside
    // the surface gives CLR_INVALID and is read as black.
    const COLORREF c = ::GetPixel(m_memSurface.Dc(), pt.x - m_rect.left, pt.y - m_rect.top);
    return c == CLR_INVALID ? 0 : c;
}

// ---- Mouse ----

BOOL ImageView::OnControlMouseMove(UINT flags, CPoint pt) {
    if (m_bPreview) return 0;
    if (!m_rect.PtInRect(pt)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return 0;
    }
    // Measured from the last accepted point, not the last event, so slow movement adds up: three
    // moves of 1 pixel make 3 and pass the label threshold.
    const int dx = pt.x - m_nLastX;
    const int dy = pt.y - m_nLastY;
    const bool held = (flags & MK_LBUTTON) != 0;
    if (m_nDrawMode == kMoveLabels && held) {
        if (std::abs(dx) <= kDragStep && std::abs(dy) <= kDragStep) return 0;
        m_bChanged = 1;
        ScopedLock lock(m_editsLock);
        if (ValidCurEdit()) {
            ImageEditItem& item = *m_edits[m_nCurEdit];
            // Keeps the label's top left inside the control; right is exclusive, hence the -1. The
            // PtInRect test above ensures that m_rect is not empty, which std::clamp needs for its
            // limits to be in order.
            item.x = std::clamp(item.x + dx, static_cast<int>(m_rect.left), static_cast<int>(m_rect.right) - 1);
            item.y = std::clamp(item.y + dy, static_cast<int>(m_rect.top), static_cast<int>(m_rect.bottom) - 1);
        }
    } else if ((m_nDrawMode == kPen || m_nDrawMode == kEraser) && held) {
        if (std::abs(dx) <= kStrokeStep && std::abs(dy) <= kStrokeStep) return 0;
        ScopedLock lock(m_editsLock);
        if (ValidCurEdit()) {
            m_bChanged = 1;
            ImageEditItem& item = *m_edits[m_nCurEdit];
            // The array has a fixed size; once it is full, further points are dropped and the
            // stroke keeps its shape.
            if (item.pointCount < ImageEditItem::kMaxPoints) item.points[item.pointCount++] = {pt.x, pt.y};
        }
    } else {
        return 0;
    }
    RequestRepaint();
    // Reached only by accepted moves. The drag is not saved here: m_bChanged leaves that to the
    // button release.
    m_nLastX = pt.x;
    m_nLastY = pt.y;
    return 0;
}

BOOL ImageView::OnControlLButtonDown(UINT, CPoint pt) {
    if (m_bPreview) return 0;
    if (m_nDrawMode == kMoveLabels) {
        // A click that hits no label clears the selection.
        m_nCurEdit = -1;
        {
            ScopedLock lock(m_editsLock);
            for (size_t i = 0; i < m_edits.size(); ++i) {
                const ImageEditItem& item = *m_edits[i];
                // Tests the box from the last drawing, so strokes and empty labels cannot be
                // picked. Where boxes overlap, the label added first is taken.
                if (item.kind == ImageEditItem::kLabel && !item.text.IsEmpty() && ::PtInRect(&item.box, pt)) {
                    m_nCurEdit = static_cast<int>(i);
                    break;
                }
            }
        }
        m_nLastX = pt.x;
        m_nLastY = pt.y;
        RequestRepaint();
    } else if (m_nDrawMode == kPen || m_nDrawMode == kEraser) {
        auto* stroke = new ImageEditItem;
        stroke->kind = m_nDrawMode == kPen ? ImageEditItem::kPen : ImageEditItem::kEraser;
        stroke->size = m_nPenSize;
        // The eraser paints over instead of removing: it takes the colour shown where the stroke
        // begins and uses it for the whole stroke.
        stroke->color = Opaque(m_nDrawMode == kPen ? m_penColor : DrawnColorAt(pt));
        stroke->points[0] = {pt.x, pt.y};
        stroke->pointCount = 1;
        {
            ScopedLock lock(m_editsLock);
            m_edits.push_back(stroke);
            // Selects the new stroke so that the following moves append their points to it.
            m_nCurEdit = static_cast<int>(m_edits.size()) - 1;
        }
        m_nLastX = pt.x;
        m_nLastY = pt.y;
        RequestRepaint();
    }
    return 1;
}

BOOL ImageView::OnControlLButtonUp(UINT, CPoint) {
    if (m_bPreview) return 0;
    RequestRepaint();
    // One save for a whole drag; a click that moved nothing leaves the flag clear and writes no
    // file.
    if (m_bChanged) {
        m_bChanged = 0;
        SaveCurrentImage();
    }
    return 0;
}

BOOL ImageView::OnControlScroll(int, UINT direction, CPoint) {
    if (m_bPreview) return 0;
    bool changed = false;
    {
        ScopedLock lock(m_editsLock);
        if (ValidCurEdit()) {
            ImageEditItem& item = *m_edits[m_nCurEdit];
            // Changes any selected edit, a stroke's width included, in steps of 2 and within the
            // limits: 7 scrolled down becomes 6 and 60 scrolled up stays 60.
            item.size = std::clamp(item.size + (direction == 1 ? -2 : 2), kMinLabelSize, kMaxLabelSize);
            changed = true;
        }
    }
    if (changed) {
        m_bChanged = 0;
        SaveCurrentImage();
    }
    RequestRepaint();
    return 1;
}

BOOL ImageView::OnControlRButtonDown(UINT, CPoint) { return 0; }

BOOL ImageView::OnControlRButtonUp(UINT, CPoint pt) {
    if (m_bPreview) return 0;
    // Reported only when the button is released over the control.
    if (m_rect.PtInRect(pt)) SendMessageW(BMC_RBUTTON_UP, 0, 0);
    return 0;
}
