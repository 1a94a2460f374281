// The static text label: draws its title in the control's font, on one line or wrapped,
// aligned by the control's alignments, optionally over a solid back colour, with a
// one-pixel shadow, with the first cell of its image in front, and with one marked
// substring in a colour of its own. It sends no notifications and swallows the wheel.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CRect.h"
#include "CString.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API MText : public MControlFont {
public:
    // Created disabled and responsive; a NULL title is empty.
    MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible);
    ~MText() override;

    // Hands the message to OnMessage; 0.
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    void DrawControl(HDC& dc, CRect clip) override;
    // Repaints when a child with id 1 reports a position change (code 8) while visible;
    // passes nothing on. 0.
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Stores the rectangle; the owner repaints.
    void SetControlRect(CRect rect) override;
    // Every wheel event is taken.
    BOOL OnControlScroll(int kind, UINT direction, CPoint pt) override;

    // The marked substring: the first occurrence in the title at or after the mark
    // start. Each form stores and repaints only when something it sets differs; a NULL
    // title or mark text is empty.
    void SetMarkText(const wchar_t* mark);
    void SetMarkText(const wchar_t* mark, Gdiplus::Color colour, int start);
    void SetMarkText(const wchar_t* title, const wchar_t* mark, Gdiplus::Color colour, int start);
    // Title and mark text; the third argument is not read.
    void SetTitleMarkText(const wchar_t* title, const wchar_t* mark, int);
    // A change of the flag stores it with the colour (an unchanged flag keeps the old
    // colour); repaints in every case.
    void EnableTextBack(BOOL enable, Gdiplus::Color colour);
    // Store the flag; the owner repaints. The program sets them through these inline
    // forms, so the members below are part of the published layout.
    void EnableShadow(BOOL enable) { m_bShadow = enable; }
    void EnableMultiLine(BOOL enable) { m_bMultiLine = enable; }
    BOOL IsMultiLine() const { return m_bMultiLine; }
    void EnableVCenter(BOOL enable) { m_bVCenter = enable; }
    int GetVirtualHeight() { return 0; }
    // The height the text takes in a label `width` wide (its image in front included),
    // laid out as the label draws it: the wrapped lines of a multi-line label, else one
    // line. A label that holds its text is at least this high.
    int TextHeight(int width);

protected:
    // The lines of a wrapped text, each drawn one line height below the one before.
    struct Lines {
        std::vector<std::wstring> lines;
        float lineHeight = 0.0f;
        float Height() const { return lineHeight * static_cast<float>(lines.size()); }
    };
    // The title in lines of at most `width` as measured in the graphics with the font.
    Lines LayOutLines(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                      float width);
    // The lines in the layout, aligned by the format's alignments.
    void DrawLines(Gdiplus::Graphics& graphics, const Lines& laid, const Gdiplus::Font& font,
                   const Gdiplus::StringFormat& format, const Gdiplus::RectF& layout);
    // Draws the label into its picture (w x h).
    void DrawLabel(HDC dc, int w, int h);
    // The title in three pieces, the mark in its own colour, from x; false when there is
    // no mark to draw.
    bool DrawMarked(Gdiplus::Graphics& graphics, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
                    int x, int h);

    BOOL m_bShadow = 0;
    BOOL m_bTextBack = 0;
    Gdiplus::Color m_backColor{0xFF008000};
    Gdiplus::Color m_shadowColor{0xFF505050};
    Gdiplus::Color m_markColor{0xFFED801B};
    CString m_strMarkText;
    int m_nMarkStart = 0;
    BOOL m_bMultiLine = 0;
    BOOL m_bVCenter = 0;

    friend struct MTextLayout;
};

// The members the program writes through the inline setters follow the base and each
// other in declared order, with nothing between them.
struct MTextLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(MText, m_bShadow) == sizeof(MControlFont));
    static_assert(offsetof(MText, m_bTextBack) == offsetof(MText, m_bShadow) + sizeof(BOOL));
    static_assert(offsetof(MText, m_nMarkStart) == offsetof(MText, m_strMarkText) + sizeof(CString));
    static_assert(offsetof(MText, m_bMultiLine) == offsetof(MText, m_nMarkStart) + sizeof(int));
    static_assert(offsetof(MText, m_bVCenter) == offsetof(MText, m_bMultiLine) + sizeof(BOOL));
#pragma GCC diagnostic pop
};
