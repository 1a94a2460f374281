// A canvas for marking up a picture: pen and eraser strokes and text labels drawn over
// the picture fitted on black. It edits a working copy in the data folder's "edit"
// folder, rewrites that copy as a PNG after every completed edit and writes the source
// only when asked. A slideshow mode cycles through a list of images on the window's
// multimedia timer.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"
#include "ScopedLock.h"

// One edit on the picture; coordinates are window coordinates.
struct ImageEditItem {
    enum Kind : int { kLabel = 1, kPen = 2, kEraser = 3 };
    static constexpr int kMaxPoints = 500;

    int kind = kPen;
    Gdiplus::ARGB color = 0xFF000000;
    int size = 2;  // font pixels of a label, pen width of a stroke
    CString text;
    int x = 0, y = 0;  // a label's anchor
    RECT box = {};     // a label's measured box, set by every drawing
    int pointCount = 0;
    POINT points[kMaxPoints] = {};
};

// One slideshow image, held in memory so that its file stays free.
struct ImageListItem {
    CString file;
    Gdiplus::Image* image = nullptr;  // owned
    UINT width = 0;
    UINT height = 0;
    int time = 0;  // display time in milliseconds
    int extra = 0;
    ~ImageListItem() { delete image; }
};

class PELTRA_API ImageView : public MControlFont {
public:
    enum DrawMode : int { kMoveLabels = 100, kPlaceImage = 101, kPen = 102, kEraser = 111 };

    ImageView(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~ImageView() override;

    void DrawControl(HDC& dc, CRect clip) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint pt) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint pt) override;

    // Opens a picture for editing: copies it to "edit_<name>" in the edit folder (made
    // when missing) and returns that path; empty when the file name cannot name a file.
    CString SetImage(const wchar_t* file);
    using MControlFont::SetImage;
    CString GetEditImageFile() const { return m_strEditFile; }
    // Renders the picture with its edits into the working copy; code 32 to the parent
    // once the new copy is in place. The previous copy stays when writing fails.
    BOOL SaveCurrentImage();
    // Shrinks a picture file of the edit folder that is at least as large as the control
    // to its fitted size; files elsewhere are left alone.
    BOOL SaveCurrentImage(CString file);
    // Copies the working copy over the source file.
    BOOL SaveImageData();
    // Copies the source file over the working copy and drops every edit.
    void RecoverOriginalImage();
    void ClearCurEdit();
    void RecoverCurEdit();
    void AddText(CString text);
    void AddImage(CString file);
    void SetDrawMode(int mode) { m_nDrawMode = mode; }
    int GetDrawMode() const { return m_nDrawMode; }
    void SetEraserMode() { m_nDrawMode = kEraser; }
    void SetPenSize(int size) { m_nPenSize = size; }
    void SetColorValue(COLORREF color);
    void SetFontSize(int size);
    void SetScale100(float scale);
    void SetShowGridLine(BOOL show);

    // Slideshow.
    int AddString(CString file, int time, int extra);
    CString GetItemImageFile(int index);
    int DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_slides.size()); }
    void SetImagePreviewMode(bool on);
    int GetPreviewIndex() const { return m_nPreviewIndex; }


protected:
    // The clock the slides are timed by, in milliseconds (GetTickCount); a test's control
    // keeps its own. Read on the fast timer's thread.
    virtual DWORD SlideClockMs() const { return ::GetTickCount(); }
    CRect GetImageRect(int width, int height, CRect box) const;
    void DrawLayer(Gdiplus::Graphics& graphics, CRect origin, BOOL selection);
    void DrawLayer2(Gdiplus::Graphics& graphics, CRect target, int unused);
    HBITMAP CreateARGB32Bitmap(HDC dc, int width, int height, BYTE** bits);

private:
    // Draws a picture (and, with edits, the edits) into a w x h black DIB and writes it as
    // PNG to target through a temporary file beside it.
    BOOL RenderToFile(const CString& target, Gdiplus::Image* picture, int w, int h, bool withEdits);
    // The family of the labels' face; a generic one (kept in fallback) when the window
    // has none.
    Gdiplus::FontFamily* LabelFamily(std::unique_ptr<Gdiplus::FontFamily>& fallback);
    void ReleasePicture();
    void FreeEdits();
    bool ValidCurEdit() const { return m_nCurEdit >= 0 && m_nCurEdit < static_cast<int>(m_edits.size()); }
    // The colour drawn at a window point in the control's own drawing cache.
    COLORREF DrawnColorAt(CPoint pt);

    Gdiplus::Image* m_pPicture = nullptr;  // owned; its size is the cell size
    std::vector<ImageListItem*> m_slides;
    CriticalSection m_slidesLock;
    bool m_bPreview = false;
    int m_nPreviewIndex = 0;
    int m_nPreviewCount = 0;
    DWORD m_dwLastSwitch = 0;
    CRect m_pictureRect;
    CString m_strEditFile;
    CString m_strSourceFile;
    BOOL m_bChanged = 0;
    BOOL m_bGrid = 0;
    float m_fScale = 1.0f;
    int m_nDrawMode = kPen;
    int m_nPenSize = 2;
    COLORREF m_penColor = 0x016EEE;
    int m_nLastX = 0, m_nLastY = 0;
    std::vector<CString> m_unusedNames;

protected:
    // In drawing order; every read and change under m_editsLock.
    std::vector<ImageEditItem*> m_edits;
    CriticalSection m_editsLock;
    int m_nCurEdit = -1;

private:
    int m_nUnused = -1;
};
