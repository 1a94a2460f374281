// A picture control: one image strip of its own (a skin file or a resource of the
// program), whose first cell is placed in the control in one of six ways.
#pragma once

#include <windows.h>

#include <memory>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "SharedImages.h"

struct StripSlot;

// How a picture's image is placed in its control.
enum enumShowMode : int {
    SHOW_MODE_ALIGNED = 0,    // own size, placed by the control's alignments
    SHOW_MODE_TILED = 1,      // tiled from the top-left corner, cut at the edges
    SHOW_MODE_STRETCHED = 2,  // stretched over the whole control
    SHOW_MODE_FRAME = 3,      // nine-grid with one corner size
    SHOW_MODE_FRAME_MID = 4,  // nine-grid with four margins
    SHOW_MODE_CUSTOM = 5,     // a chosen source rectangle stretched over the control (MPicture only)
};

// The placement settings shared by the picture controls, in their declared order.
struct ImagePlacement {
    enumShowMode mode = SHOW_MODE_ALIGNED;
    int corner = 4;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class PELTRA_API MPicture : public MControlFont {
public:
    MPicture(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~MPicture() override;

    void DrawControl(HDC& dc, CRect clip) override;
    // A large image with little ink draws nothing where it has none: it is not above
    // what lies there.
    MControl* TopControlAt(const CRect& area) override;
    // Loads the strip from a resource of the program; repaints when loaded.
    BOOL SetImage(UINT resId, CString type, int cells) override;
    // Drops the image held, loads the skin file and repaints either way.
    BOOL SetImage(const wchar_t* file, int cells) override;

    // 1 when the mode (or, in mode 3, the corner) changed and a repaint was asked for.
    int SetShowMode(enumShowMode mode, int corner);
    // Mode 4 with these margins; always 1.
    int SetShowModeMID(int left, int top, int right, int bottom);
    // The source rectangle of mode 5; no repaint.
    void SetCustomRect(CRect rect) { m_rcCustom = rect; }

protected:
    // Where the picture keeps the strip it owns.
    StripSlot ImageSlot();

    ImagePlacement m_placement;
    CRect m_rcCustom;
    SharedImages::Image m_ownedImage;

private:
    // A large image with little ink drawn straight into dc; false when it is not one.
    bool DrawSparseImage(HDC dc, const CRect& clip);
    // A large image with little ink is kept as its inked part alone (a window's background
    // of a few lines would otherwise hold megabytes of transparent pixels); the whole
    // image is loaded again from its skin file when it is to be placed otherwise.
    bool InkOnly() const { return m_pImage && m_pImage == m_inkOnlyImage; }
    void KeepOnlyTheInk();
    void LoadWholeImageAgain();
    CString m_imageFile;                      // the skin file of the image ("" for a resource)
    Gdiplus::Image* m_inkOnlyImage = nullptr; // m_pImage while it holds only the inked part

    // The inked part of the image last measured, and which image and size it was; and
    // where it was last drawn in the window (empty until a sparse image was drawn).
    CRect m_inkedInWindow;
    Gdiplus::Image* m_inkedOf = nullptr;
    CSize m_inkedSize;
    CRect m_inked;
};
