// Pictures that arrive with a drop, turned into bitmaps for the drop window. Data from
// other programs is checked against the size of its memory block first: a block whose
// header, colour table or pixels do not fit gives no bitmap.
#pragma once

#include <windows.h>

namespace dropped_picture {

// Largest width or height accepted for a dropped picture, in pixels.
constexpr LONG kMaxSide = 16384;

// A device-dependent bitmap from a packed DIB (header, colour table, pixels); NULL when
// the block is malformed or the bitmap cannot be made.
HBITMAP FromPackedDib(HGLOBAL block);
// The metafile played into a bitmap of its bounds' size on a DC of the window; NULL for
// bounds that are not positive or exceed kMaxSide.
HBITMAP FromMetafile(HENHMETAFILE metafile, HWND window);
// The first file of a file-drop list loaded as a bitmap file; NULL when the list is
// malformed or empty or the file is no bitmap.
HBITMAP FromFileDrop(HGLOBAL block);

}  // namespace dropped_picture
