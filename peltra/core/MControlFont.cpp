/*
 * Keeps a control's title, font settings, text brush, alignment and image, and makes the GDI and
 * GDI+ font objects that text drawing needs. SetTitle, SetAlignment and the image setters also ask
 * for a repaint, while font and color changes show at the next one. GetGDIFont builds its font on
 * first use and keeps it until ClearGDIFont. Images come from the manager, and a new one is in
 * place before the request for an earlier file is let go.
 */
#include "MControlFont.h"

#include <cwchar>

#include "Manager.h"
#include "PaintManager.h"

MControlFont::MControlFont(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled,
                           BOOL response)
    : MControl(parent, id, rect, visible, enabled, response),
      m_strTitle(title),
      m_strFontName(Manager::GetFontName()),
      m_nFontWidth(Manager::GetFontWidth()),
      m_textColor(0xFF3F4440) {
    m_pTextBrush = new Gdiplus::SolidBrush(m_textColor);
}

MControlFont::~MControlFont() {
    ClearGDIFont();
    delete m_pTextBrush;
    m_pTextBrush = nullptr;
    delete m_pFontFamily;
    m_pFontFamily = nullptr;
}

void MControlFont::RequestRepaint() { UpdateControl(m_rect, FALSE, TRUE); }

// ---- Virtual operations ----

void MControlFont::SetTextFont(CString face) { m_strFontName = face; }

void MControlFont::SetTextColor(Gdiplus::Color color) {
    // Brush and color change together, as the brush is built from m_textColor. No repaint is
    // requested here, so the caller asks for one if the text is already on screen.
    delete m_pTextBrush;
    m_textColor = color;
    m_pTextBrush = new Gdiplus::SolidBrush(m_textColor);
}

// A missing record or image returns 0 before a field changes, so the control keeps what it had.
// The image pointer is stored, not copied.
BOOL MControlFont::TakeImage(ImgResInfo* info, int count) {
    if (!info || !info->image) return 0;
    m_pImage = info->image;
    m_nImageWidth = info->width;
    m_nImageHeight = info->height;
    m_nImageCount = count;
    RequestRepaint();
    return 1;
}

BOOL MControlFont::SetImage(UINT resId, CString type, int count) {
    if (!m_pManager) return 0;
    if (!TakeImage(m_pManager->AddImgResInfo(resId, type, count, TRUE), count)) return 0;
    LetGoFileImage();
    return 1;
}

BOOL MControlFont::SetImage(const wchar_t* file, int count) {
    if (!m_pManager) return 0;
    ImgResInfo* info = m_pManager->AddImgResInfo(file, count);
    if (info) m_strImagePath = file;
    if (!TakeImage(info, count)) return 0;
    // The request just made is kept, the one before let go (the same file's included).
    LetGoFileImage();
    m_heldFileImage = file;
    return 1;
}

// An empty m_heldFileImage means that no file request is open, as after a switch to a resource
// image. Emptying it after the release keeps a second call from giving back the same request
// twice.
void MControlFont::LetGoFileImage() {
    if (m_heldFileImage.IsEmpty() || !m_pManager) return;
    m_pManager->LetGoImgResInfo(m_heldFileImage.GetString());
    m_heldFileImage.Empty();
}

void MControlFont::SetControlTitle(const wchar_t* title) { m_strTitle = title; }

CString MControlFont::GetControlTitle() { return m_strTitle; }

// ---- Title and alignment ----

void MControlFont::SetTitle(const wchar_t* title) {
    ClearGDIFont();
    SetControlTitle(title);
    RequestRepaint();
}

CString MControlFont::GetTitle() { return GetControlTitle(); }

void MControlFont::SetAlignment(UINT h) { SetAlignment(h, m_uVAlignment); }

void MControlFont::SetVAlignment(UINT v) { SetAlignment(m_uAlignment, v); }

void MControlFont::SetAlignment(UINT h, UINT v) {
    if (h == m_uAlignment && v == m_uVAlignment) return;
    m_uAlignment = h;
    m_uVAlignment = v;
    RequestRepaint();
}

void MControlFont::GetAlignment(UINT& h, UINT& v) const {
    h = m_uAlignment;
    v = m_uVAlignment;
}

// ---- Fonts ----

void MControlFont::SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style) {
    m_strFontName = face;
    m_nFontWidth = size;
    m_fontStyle = style;
}

// Returns a clone owned by this control: callers must not delete it, and it lasts until the next
// successful call or the control's destruction. A failed lookup returns null and keeps the earlier
// clone.
Gdiplus::FontFamily* MControlFont::GetFontFamily(const wchar_t* face) {
    if (!m_pManager) return nullptr;
    Gdiplus::FontFamily* windowFamily = m_pManager->FindTempFont(face);
    if (!windowFamily) return nullptr;
    Gdiplus::FontFamily* clone = windowFamily->Clone();
    if (!clone) return nullptr;
    // Only the last clone is kept; the previous one is released here, so drawing text
    // again and again does not leak a family per draw.
    delete m_pFontFamily;
    m_pFontFamily = clone;
    return clone;
}

HFONT MControlFont::GetGDIFont() {
    if (!m_hFont) m_hFont.Reset(CreateGDIFont());
    return m_hFont.Get();
}

HFONT MControlFont::CreateGDIFont() const {
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // The control's own face; the library's face when the control has none.
    const CString face = m_strFontName.IsEmpty() ? Manager::GetFontName() : m_strFontName;
    // wcsncpy adds no terminator when the name fills the space, hence the explicit one below;
    // longer names are cut to LF_FACESIZE - 1 characters.
    wcsncpy(font.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    // A negative lfHeight asks for character height rather than cell height, so m_nFontWidth,
    // despite its name, sets the height: 14 becomes -14.
    font.lfHeight = -m_nFontWidth;
    font.lfCharSet = DEFAULT_CHARSET;
    if (m_fontStyle & Gdiplus::FontStyleBold) font.lfWeight += FW_BOLD;
    font.lfItalic = (m_fontStyle & Gdiplus::FontStyleItalic) ? TRUE : FALSE;
    font.lfUnderline = (m_fontStyle & Gdiplus::FontStyleUnderline) ? TRUE : FALSE;
    return ::CreateFontIndirectW(&font);
}

void MControlFont::ClearGDIFont() {
    m_hFont.Reset();
}
