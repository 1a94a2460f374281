// The control with a title, a font description, a text colour with its brush, text
// alignment and an image strip from the window's image cache. Every concrete control
// with text or pictures derives from it, directly or through the container panel.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "CRect.h"
#include "CString.h"
#include "MControl.h"
#include "PeltraExport.h"
#include "UniqueHandle.h"

struct ImgResInfo;

class PELTRA_API MControlFont : public MControl {
public:
    MControlFont(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled,
                 BOOL response);
    ~MControlFont() override;

    // Virtual operations added to those of MControl, in table order.
    virtual void SetTextFont(CString face);
    virtual void SetTextColor(Gdiplus::Color color);
    // Image strip of count cells from a resource of the application module.
    virtual BOOL SetImage(UINT resId, CString type, int count);
    // Image strip of count cells from a file of the skin folder.
    virtual BOOL SetImage(const wchar_t* file, int count);
    virtual void SetControlTitle(const wchar_t* title);
    virtual CString GetControlTitle();

    // Title: drops the cached GDI font and asks for a repaint while visible.
    void SetTitle(const wchar_t* title);
    CString GetTitle();

    // Alignment in DrawText terms: horizontal 0 left, 1 centre, 2 right; vertical 0 top,
    // 4 centre, 8 bottom. A change asks for a repaint.
    void SetAlignment(UINT h);
    void SetVAlignment(UINT v);
    void SetAlignment(UINT h, UINT v);
    void GetAlignment(UINT& h, UINT& v) const;

    // Face, pixel size and style bits (1 bold, 2 italic, 4 underline); no repaint.
    void SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style);
    void SetFontWidth(int size) { m_nFontWidth = size; }
    int GetFontWidth() const { return m_nFontWidth; }
    void SetFontStyle(Gdiplus::FontStyle style) { m_fontStyle = style; }
    Gdiplus::FontStyle GetFontStyle() const { return m_fontStyle; }
    CString GetTextFont() const { return m_strFontName; }
    void SetTextRenderingHint(Gdiplus::TextRenderingHint hint) { m_textHint = hint; }
    Gdiplus::Color GetTextColor() const { return m_textColor; }

    // The family to draw the face with, cloned from the window's family. The control
    // owns the clone: it stays valid until the next call or the control's end, and the
    // caller must not delete it. NULL without a manager or when the window has none.
    Gdiplus::FontFamily* GetFontFamily(const wchar_t* face);
    // A GDI font of the face, size and style, created once and kept.
    HFONT GetGDIFont();
    void ClearGDIFont();

    const wchar_t* GetImagePath() const { return m_strImagePath.GetString(); }
    void SetImageCount(int count) { m_nImageCount = count; }
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }

protected:
    // Asks the parent for a repaint of the control's rect with rebuild, while visible.
    void RequestRepaint();
    // A new GDI font of the face, size and style that the caller owns.
    HFONT CreateGDIFont() const;
    // Stores a cache entry's image and cell size; 0 when there is none.
    BOOL TakeImage(ImgResInfo* info, int count);

    CString m_strTitle;
    CString m_strFontName;
    int m_nFontWidth;
    Gdiplus::Color m_textColor;
    Gdiplus::SolidBrush* m_pTextBrush = nullptr;
    Gdiplus::FontStyle m_fontStyle = Gdiplus::FontStyleRegular;
    Gdiplus::FontFamily* m_pFontFamily = nullptr;
    UINT m_uAlignment = 0;
    UINT m_uVAlignment = 4;
    Gdiplus::TextRenderingHint m_textHint = Gdiplus::TextRenderingHintAntiAlias;
    GdiObject<HFONT> m_hFont;
    Gdiplus::Image* m_pImage = nullptr;  // borrowed from the window's image cache
    int m_nImageWidth = 0;               // width of one cell
    int m_nImageHeight = 0;
    int m_nImageCount = 4;
    CString m_strImagePath;

private:
    // The skin file whose image SetImage took from the window's image cache, let go
    // when another image is set.
    void LetGoFileImage();
    CString m_heldFileImage;
};
