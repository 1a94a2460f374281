/*
 * Turns dropped data into a new bitmap, from a packed DIB, an enhanced metafile or the first file
 * of a file drop. The memory blocks are laid out by whoever started the drag, so sizes and offsets
 * read from them are compared with the block's real size before the data behind them is used. Data
 * that does not pass gives a null bitmap. The block or metafile itself is not freed here and stays
 * with the caller.
 */
#include "DroppedPicture.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>

#include "GdiScope.h"

namespace dropped_picture {

namespace {

// GlobalLock .. GlobalUnlock with the block's size.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block)
        : m_block(block), m_data(block ? ::GlobalLock(block) : nullptr), m_size(m_data ? ::GlobalSize(block) : 0) {}
    ~LockedBlock() {
        if (m_data) ::GlobalUnlock(m_block);
    }
    // A copy would unlock the same block a second time.
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const BYTE* Data() const { return static_cast<const BYTE*>(m_data); }
    SIZE_T Size() const { return m_size; }

private:
    // The order of these members matters: they are initialised as declared, and the size is read
    // only if m_data shows that the lock worked.
    HGLOBAL m_block;
    void* m_data;
    SIZE_T m_size;
};

bool IsPixelDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The full colour table of a palette depth; deeper pixels hold their colours themselves and need
// none.
int DefaultTableEntries(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// Where the pixels of the DIB start (header plus colour table), or 0 when its header is
// not one this reader trusts or its table does not fit in the block.
uint64_t PixelOffset(const BYTE* data, SIZE_T size, LONG& width, LONG& height, int& bits) {
    // The first field tells which header follows, so it must fit before it is read.
    if (size < sizeof(DWORD)) return 0;
    const DWORD headerSize = *reinterpret_cast<const DWORD*>(data);
    uint64_t table = 0;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        if (size < sizeof(BITMAPCOREHEADER)) return 0;
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(data);
        width = core->bcWidth;
        height = core->bcHeight;
        bits = core->bcBitCount;
        if (core->bcPlanes != 1 || !IsPixelDepth(bits)) return 0;
        // This header has no colour count, so the table is always full, with three-byte entries: 8
        // bits give 256 * 3 = 768 bytes.
        table = static_cast<uint64_t>(DefaultTableEntries(bits)) * sizeof(RGBTRIPLE);
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= sizeof(BITMAPV5HEADER)) {
        if (size < headerSize) return 0;
        const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(data);
        width = info->biWidth;
        // A negative height means rows stored from the top down. The lowest LONG has no positive
        // counterpart, so it becomes 0 and is refused below.
        height = info->biHeight == LONG(0x80000000) ? 0 : (info->biHeight < 0 ? -info->biHeight : info->biHeight);
        bits = info->biBitCount;
        if (info->biPlanes != 1 || !IsPixelDepth(bits)) return 0;
        // Compressed pixels have no size that can be checked before decoding.
        if (info->biCompression != BI_RGB && info->biCompression != BI_BITFIELDS) return 0;
        if (info->biCompression == BI_BITFIELDS && bits != 16 && bits != 32) return 0;
        const uint64_t limit = bits <= 8 ? (1u << bits) : 256;
        if (info->biClrUsed > limit) return 0;
        // A count of 0 stands for the full table. An 8-bit picture with a 40-byte header then has
        // its pixels at 40 + 256 * 4 = 1064.
        const uint64_t entries = info->biClrUsed ? info->biClrUsed : DefaultTableEntries(bits);
        table = entries * sizeof(RGBQUAD);
        // The three colour masks follow a plain info header; larger headers hold them.
        if (info->biCompression == BI_BITFIELDS && headerSize == sizeof(BITMAPINFOHEADER)) table += 3 * sizeof(DWORD);
    } else {
        return 0;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
    const uint64_t offset = headerSize + table;
    return offset <= size ? offset : 0;
}

}  // namespace

HBITMAP FromPackedDib(HGLOBAL block) {
    LockedBlock locked(block);
    if (!locked.Data()) return nullptr;
    LONG width = 0, height = 0;
    int bits = 0;
    const uint64_t offset = PixelOffset(locked.Data(), locked.Size(), width, height, bits);
    if (!offset) return nullptr;
    // Rows are padded to whole four-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    // Counted in 64 bits, with both sides already limited by kMaxSide, so the sum cannot wrap
    // round and pass by mistake.
    if (offset + stride * static_cast<uint64_t>(height) > locked.Size()) return nullptr;
    const auto* header = reinterpret_cast<const BITMAPINFO*>(locked.Data());
    WindowDc screen(nullptr);
    return ::CreateDIBitmap(screen.Dc(), &header->bmiHeader, CBM_INIT, locked.Data() + offset, header, DIB_RGB_COLORS);
}

HBITMAP FromMetafile(HENHMETAFILE metafile, HWND window) {
    ENHMETAHEADER header{};
    if (!metafile || !::GetEnhMetaFileHeader(metafile, sizeof(header), &header)) return nullptr;
    // The bitmap reaches from the origin to the right and bottom bounds, so any space left of and
    // above the drawing is kept.
    const LONG cx = header.rclBounds.right;
    const LONG cy = header.rclBounds.bottom;
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return nullptr;
    WindowDc windowDc(window);
    HDC dc = windowDc.Dc();
    if (!dc) return nullptr;
    // The frame is in 0.01 mm; the device sizes are in millimetres.
    const float horizontal = static_cast<float>(::GetDeviceCaps(dc, HORZRES)) / (::GetDeviceCaps(dc, HORZSIZE) * 100);
    const float vertical = static_cast<float>(::GetDeviceCaps(dc, VERTRES)) / (::GetDeviceCaps(dc, VERTSIZE) * 100);
    // Example: 1920 pixels over 480 mm are 0.04 pixels per unit, so a frame edge at 10000 (100 mm)
    // lands at pixel 400.
    const RECT frame{static_cast<LONG>(header.rclFrame.left * horizontal), static_cast<LONG>(header.rclFrame.top * vertical),
                     static_cast<LONG>(header.rclFrame.right * horizontal),
                     static_cast<LONG>(header.rclFrame.bottom * vertical)};
    BitmapDc target(dc, cx, cy);
    if (!target.Ok()) return nullptr;
    ::PlayEnhMetaFile(target.Dc(), metafile, &frame);
    return target.ReleaseBitmap();
}

HBITMAP FromFileDrop(HGLOBAL block) {
    wchar_t path[520] = {};
    {
        // The lock lasts only for this inner block and is given back before the shell reads the
        // same handle below.
        LockedBlock locked(block);
        if (!locked.Data() || locked.Size() < sizeof(DROPFILES)) return nullptr;
        const auto* files = reinterpret_cast<const DROPFILES*>(locked.Data());
        const SIZE_T start = files->pFiles;
        // The offset counts from the start of the block; the names must begin after the header and
        // before the end.
        if (start < sizeof(DROPFILES) || start >= locked.Size()) return nullptr;
        // The first name must end inside the block.
        const SIZE_T unit = files->fWide ? sizeof(wchar_t) : 1;
        SIZE_T length = 0;
        bool ended = false;
        for (SIZE_T at = start; at + unit <= locked.Size(); at += unit, ++length) {
            const BYTE* c = locked.Data() + at;
            if (files->fWide ? *reinterpret_cast<const wchar_t*>(c) == 0 : *c == 0) {
                ended = true;
                break;
            }
        }
        // `length` leaves out the closing zero, so at most 519 characters are taken and the zero
        // still fits in `path`.
        if (!ended || length == 0 || length >= _countof(path)) return nullptr;
    }
    auto* drop = static_cast<HDROP>(block);
    // This index asks for the number of files instead of a name.
    if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) return nullptr;
    if (!::DragQueryFileW(drop, 0, path, _countof(path))) return nullptr;
    // Only bitmap files load; a file of another kind gives null.
    return static_cast<HBITMAP>(::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}

}  // namespace dropped_picture
