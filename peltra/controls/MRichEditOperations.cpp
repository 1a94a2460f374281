// The rich edit's text-services operations: each sends one message to the services and
// answers its result (or a comparison of it); without a host most answer 0 at once.

#include <algorithm>
#include <memory>
#include <vector>

#include "CTxtWinHost.h"
#include "MRichEdit.h"
#include "UniqueHandle.h"

namespace {

// The limit is tested on unsigned values, so a negative argument such as -1 becomes a huge number
// and is refused too.
constexpr UINT kMaxZoom = 64;

template <class T>
LPARAM Ptr(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

}  // namespace

long MRichEdit::GetTextLength(DWORD flags) {
    // Code page 1200 is UTF-16, so the length counts in the wchar_t units that the text buffers
    // use.
    GETTEXTLENGTHEX length{flags, 1200};
    return static_cast<long>(Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

BOOL MRichEdit::GetModify() { return m_pHost && Send(EM_GETMODIFY) == 1; }
void MRichEdit::SetModify(BOOL modified) { Send(EM_SETMODIFY, modified); }

void MRichEdit::GetSel(CHARRANGE& range) { Send(EM_EXGETSEL, 0, Ptr(&range)); }

void MRichEdit::GetSel(long& start, long& end) {
    CHARRANGE range{0, 0};
    GetSel(range);
    start = range.cpMin;
    end = range.cpMax;
}

int MRichEdit::SetSel(CHARRANGE& range) { return static_cast<int>(Send(EM_EXSETSEL, 0, Ptr(&range))); }

int MRichEdit::SetSel(long start, long end) {
    CHARRANGE range{start, end};
    return SetSel(range);
}

void MRichEdit::ReplaceSel(const wchar_t* text, BOOL canUndo) { Send(EM_REPLACESEL, canUndo, Ptr(text)); }
void MRichEdit::ReplaceSelW(const wchar_t* text, BOOL canUndo) { ReplaceSel(text, canUndo); }

// The buffers are sized from the range clamped to the text, so an open or reversed range
// cannot make the services write past them.
CString MRichEdit::GetSelText() {
    if (!m_pHost) return CString();
    CHARRANGE range{0, 0};
    GetSel(range);
    const long length = GetTextLength(GTL_NUMCHARS);
    // With ten characters, a selection of 3 to 8 gives five characters and a buffer of six; an end
    // of -1 becomes 10, and a reversed range gives an empty string.
    const long start = std::clamp<long>(range.cpMin, 0, length);
    const long end = range.cpMax < 0 ? length : std::clamp<long>(range.cpMax, 0, length);
    if (end <= start) return CString();
    std::vector<wchar_t> buffer(static_cast<size_t>(end - start) + 1, 0);
    Send(EM_GETSELTEXT, 0, Ptr(buffer.data()));
    buffer.back() = 0;
    return CString(buffer.data());
}

CString MRichEdit::GetTextRange(long start, long end) {
    if (!m_pHost) return CString();
    const long length = GetTextLength(GTL_NUMCHARS);
    start = std::clamp<long>(start, 0, length);
    // A negative end means the end of the text: in a text of ten, (4, -1) reads from 4 to 10.
    end = end < 0 ? length : std::clamp<long>(end, 0, length);
    if (end <= start) return CString();
    std::vector<wchar_t> buffer(static_cast<size_t>(end - start) + 1, 0);
    TEXTRANGEW range{{start, end}, buffer.data()};
    Send(EM_GETTEXTRANGE, 0, Ptr(&range));
    buffer.back() = 0;
    return CString(buffer.data());
}

// 0 and -1 are the rich edit's way to name the whole text.
int MRichEdit::SetSelAll() { return SetSel(0, -1); }
int MRichEdit::SetSelNone() { return SetSel(-1, 0); }

BOOL MRichEdit::GetZoom(int& num, int& den) { return Send(EM_GETZOOM, reinterpret_cast<WPARAM>(&num), Ptr(&den)) == 1; }

BOOL MRichEdit::SetZoom(int num, int den) {
    if (static_cast<UINT>(num) > kMaxZoom || static_cast<UINT>(den) > kMaxZoom) return 0;
    return Send(EM_SETZOOM, num, den) == 1;
}

BOOL MRichEdit::SetZoomOff() { return Send(EM_SETZOOM, 0, 0) == 1; }
WORD MRichEdit::GetSelectionType() { return static_cast<WORD>(Send(EM_SELECTIONTYPE)); }
BOOL MRichEdit::GetAutoURLDetect() { return Send(EM_GETAUTOURLDETECT) == 1; }
// The services answer 0 for success here, the reverse of the comparisons around it.
BOOL MRichEdit::SetAutoURLDetect(BOOL on) { return Send(EM_AUTOURLDETECT, on) == 0; }
DWORD MRichEdit::GetEventMask() { return static_cast<DWORD>(Send(EM_GETEVENTMASK)); }
DWORD MRichEdit::SetEventMask(DWORD mask) { return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, mask)); }
void MRichEdit::HideSelection(BOOL hide, BOOL permanent) { Send(EM_HIDESELECTION, hide, permanent); }
void MRichEdit::ScrollCaret() { Send(EM_SCROLLCARET); }

int MRichEdit::InsertText(long pos, const wchar_t* text, BOOL canUndo) {
    // An empty selection at pos makes the replacement a plain insertion; the caller gets the
    // answer of the selection step, not of the insertion.
    const int result = SetSel(pos, pos);
    ReplaceSel(text, canUndo);
    return result;
}

int MRichEdit::AppendText(const wchar_t* text, BOOL canUndo) {
    // A selection of -1 to -1 puts the caret behind the last character.
    const int result = SetSel(-1, -1);
    ReplaceSel(text, canUndo);
    return result;
}

DWORD MRichEdit::GetDefaultCharFormat(CHARFORMAT2W& format) {
    // cbSize tells the services which version of the structure they get; without it the message is
    // refused. The other format methods set it for the same reason, so callers need not.
    format.cbSize = sizeof(CHARFORMAT2W);
    return static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_DEFAULT, Ptr(&format)));
}

DWORD MRichEdit::GetSelectionCharFormat(CHARFORMAT2W& format) {
    format.cbSize = sizeof(CHARFORMAT2W);
    return static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_SELECTION, Ptr(&format)));
}

BOOL MRichEdit::SetDefaultCharFormat(CHARFORMAT2W& format) {
    if (!m_pHost) return 0;
    format.cbSize = sizeof(CHARFORMAT2W);
    if (Send(EM_SETCHARFORMAT, SCF_DEFAULT, Ptr(&format)) != 1) return 0;
    // The host's own copy is refreshed only after the services accepted the format, and by reading
    // back: it holds what they now report for the selection, not the caller's possibly partial
    // format.
    CHARFORMAT2W& kept = m_pHost->GetCharFormat();
    kept.cbSize = sizeof(CHARFORMAT2W);
    Send(EM_GETCHARFORMAT, SCF_SELECTION, Ptr(&kept));
    return 1;
}

BOOL MRichEdit::SetSelectionCharFormat(CHARFORMAT2W& format) {
    if (!m_pHost) return 0;
    format.cbSize = sizeof(CHARFORMAT2W);
    return Send(EM_SETCHARFORMAT, SCF_SELECTION, Ptr(&format)) == 1;
}

BOOL MRichEdit::SetWordCharFormat(CHARFORMAT2W& format) {
    if (!m_pHost) return 0;
    format.cbSize = sizeof(CHARFORMAT2W);
    // SCF_WORD widens the format to the word around the caret when nothing is selected.
    return Send(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, Ptr(&format)) == 1;
}

DWORD MRichEdit::GetParaFormat(PARAFORMAT2& format) {
    format.cbSize = sizeof(PARAFORMAT2);
    return static_cast<DWORD>(Send(EM_GETPARAFORMAT, 0, Ptr(&format)));
}

BOOL MRichEdit::SetParaFormat(PARAFORMAT2& format) {
    if (!m_pHost) return 0;
    format.cbSize = sizeof(PARAFORMAT2);
    if (Send(EM_SETPARAFORMAT, 0, Ptr(&format)) != 1) return 0;
    // Copied only after success, so a refused format leaves the host's copy as it was. Unlike the
    // character format, the caller's structure is taken as it stands.
    m_pHost->GetParaFormat() = format;
    return 1;
}

BOOL MRichEdit::CanUndo() { return m_pHost && Send(EM_CANUNDO) == 1; }
BOOL MRichEdit::CanRedo() { return m_pHost && Send(EM_CANREDO) == 1; }
BOOL MRichEdit::CanPaste() { return m_pHost && Send(EM_CANPASTE, 0) == 1; }
BOOL MRichEdit::Undo() { return m_pHost && Send(EM_UNDO) == 1; }
BOOL MRichEdit::Redo() { return m_pHost && Send(EM_REDO) == 1; }

void MRichEdit::Clear() {
    // Everything is selected first, so this empties the whole text and not just the selection.
    SetSel(0, -1);
    Send(WM_CLEAR);
}

void MRichEdit::Copy() { Send(WM_COPY); }
void MRichEdit::Cut() { Send(WM_CUT); }
void MRichEdit::Paste() { Send(WM_PASTE); }

int MRichEdit::GetLineCount() { return m_pHost ? static_cast<int>(Send(EM_GETLINECOUNT)) : 0; }

CString MRichEdit::GetLine(int line, int maxChars) {
    if (maxChars < 1) return CString();
    std::vector<wchar_t> buffer(static_cast<size_t>(maxChars) + 1, 0);
    // EM_GETLINE reads the buffer's capacity from its first element before writing over it.
    buffer[0] = static_cast<wchar_t>(maxChars);
    const LRESULT copied = Send(EM_GETLINE, line, Ptr(buffer.data()));
    // With nothing copied the first element still holds the capacity, so the buffer must not be
    // read as text.
    if (!m_pHost || copied <= 0) return CString();
    // EM_GETLINE writes no terminator. With maxChars 5 the buffer has six elements, and a full
    // copy of 5 is closed at index 5.
    buffer[std::min<size_t>(static_cast<size_t>(copied), buffer.size() - 1)] = 0;
    return CString(buffer.data());
}

int MRichEdit::LineIndex(int line) { return static_cast<int>(Send(EM_LINEINDEX, line)); }
int MRichEdit::LineLength(int line) { return static_cast<int>(Send(EM_LINELENGTH, line)); }
BOOL MRichEdit::LineScroll(int lines, int chars) { return Send(EM_LINESCROLL, chars, lines) == 1; }
long MRichEdit::LineFromChar(long pos) { return m_pHost ? static_cast<long>(Send(EM_EXLINEFROMCHAR, 0, pos)) : 0; }

CPoint MRichEdit::PosFromChar(UINT pos) {
    POINTL pt{0, 0};
    // The rich edit writes the position through the pointer in wParam, so the result is read from
    // pt and not from the return value.
    Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), pos);
    return CPoint(pt.x, pt.y);
}

int MRichEdit::CharFromPos(CPoint pt) {
    if (!m_pHost) return 0;
    POINTL where{pt.x, pt.y};
    return static_cast<int>(Send(EM_CHARFROMPOS, 0, Ptr(&where)));
}

void MRichEdit::EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }
UINT MRichEdit::SetUndoLimit(UINT limit) { return m_pHost ? static_cast<UINT>(Send(EM_SETUNDOLIMIT, limit)) : 0; }

void MRichEdit::LineUp() { Send(WM_VSCROLL, SB_LINEUP); }
void MRichEdit::LineDown() { Send(WM_VSCROLL, SB_LINEDOWN); }
void MRichEdit::PageUp() { Send(WM_VSCROLL, SB_PAGEUP); }
void MRichEdit::PageDown() { Send(WM_VSCROLL, SB_PAGEDOWN); }
void MRichEdit::HomeUp() { Send(WM_VSCROLL, SB_TOP); }
void MRichEdit::EndDown() { Send(WM_VSCROLL, SB_BOTTOM); }
// The SB_ codes have the same values for both directions, so SB_LINEUP in WM_HSCROLL means one
// step left.
void MRichEdit::LineLeft() { Send(WM_HSCROLL, SB_LINEUP); }
void MRichEdit::LineRight() { Send(WM_HSCROLL, SB_LINEDOWN); }
void MRichEdit::PageLeft() { Send(WM_HSCROLL, SB_PAGEUP); }
void MRichEdit::PageRight() { Send(WM_HSCROLL, SB_PAGEDOWN); }
void MRichEdit::HomeLeft() { Send(WM_HSCROLL, SB_TOP); }
void MRichEdit::EndRight() { Send(WM_HSCROLL, SB_BOTTOM); }

IDropTarget* MRichEdit::GetTxDropTarget() {
    if (!m_pHost) return nullptr;
    IDropTarget* target = nullptr;
    // By the COM rule the caller owns a reference to the returned target and must release it.
    if (FAILED(m_pHost->GetTextServices()->TxGetDropTarget(&target))) return nullptr;
    return target;
}

BOOL MRichEdit::SetDropAcceptFile(BOOL) { return Send(EM_SETEVENTMASK, 0, ENM_DROPFILES | ENM_LINK) == 0; }

// ---- Rich text streams ----

long MRichEdit::StreamIn(int format, EDITSTREAM& stream) {
    return m_pHost ? static_cast<long>(Send(EM_STREAMIN, format, Ptr(&stream))) : 0;
}

long MRichEdit::StreamOut(int format, EDITSTREAM& stream) {
    return m_pHost ? static_cast<long>(Send(EM_STREAMOUT, format, Ptr(&stream))) : 0;
}

DWORD CALLBACK MRichEdit::ReadRtfCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    FILE* file = reinterpret_cast<FILE*>(cookie);
    const size_t read = count > 0 ? fread(buffer, 1, static_cast<size_t>(count), file) : 0;
    if (done) *done = static_cast<LONG>(read);
    // End of file is not an error: it gives zero bytes and ends the stream, while a failed read
    // returns 1 and aborts it.
    return ferror(file) ? 1 : 0;
}

DWORD CALLBACK MRichEdit::WriteRtfCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    FILE* file = reinterpret_cast<FILE*>(cookie);
    const size_t written = count > 0 ? fwrite(buffer, 1, static_cast<size_t>(count), file) : 0;
    if (done) *done = static_cast<LONG>(written);
    // A short write, as on a full disk, counts as failure. A negative count is taken as 0,
    // matching the zero bytes written.
    return written != static_cast<size_t>(count < 0 ? 0 : count) || ferror(file) ? 1 : 0;
}

// 0 stands for failure at any stage; otherwise the result is the number the stream operation
// reported. The open file travels to the callbacks as the stream's cookie, so it has to stay open
// until the operation returns.
unsigned long MRichEdit::StreamFile(const wchar_t* path, bool save) {
    if (!m_pHost || !path) return 0;
    // Binary mode keeps the C library from changing line ends on the way.
    FileStream file(_wfopen(path, save ? L"wb" : L"rb"));
    if (!file) return 0;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(file.Get()), 0, save ? &WriteRtfCallback : &ReadRtfCallback};
    const long moved = save ? StreamOut(SF_RTF, stream) : StreamIn(SF_RTF, stream);
    // A write that the C library still holds in its buffer can fail at the close.
    const bool closed = file.Close();
    if (stream.dwError != 0 || !closed || moved < 0) return 0;
    return static_cast<unsigned long>(moved);
}

unsigned long MRichEdit::LoadRtf(const wchar_t* path) { return StreamFile(path, false); }
unsigned long MRichEdit::SaveRtf(const wchar_t* path) { return StreamFile(path, true); }
