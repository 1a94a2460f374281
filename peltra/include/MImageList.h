// A list of images loaded from files, each with the caller's id and a number of cells
// (an image strip); draws one cell of an entry into a rectangle. Independent of windows;
// every read and change of the list is done under the list's lock.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "CRect.h"
#include "CString.h"
#include "PeltraExport.h"

// One entry of the list.
struct _M_IAMGELIST {
    Gdiplus::Image* image = nullptr;  // owned; NULL when the file did not load
    int cellWidth = 0;                // image width / cell count (0 without an image)
    int height = 0;                   // image height (0 without an image)
    int id = 0;                       // the caller's id
    int count = 0;                    // cell count
    CString path;                     // the file path as the caller passed it
};

class PELTRA_API MImageList {
public:
    MImageList();
    ~MImageList();
    // The list owns its images and its lock.
    MImageList(const MImageList&) = delete;
    MImageList& operator=(const MImageList&) = delete;

    // Appends; returns the new entry's index, -1 without a path.
    int AddImage(const wchar_t* path, int id, int count);
    // index -1 appends, 0..count-1 inserts before that entry; returns the entry's index,
    // -1 without a path or for an index outside [-1, count - 1].
    int InsertImage(int index, const wchar_t* path, int id, int count);
    // Draws the first cell, or the given cell (clamped to the strip), scaled into rect.
    void DrawItemIcon(Gdiplus::Graphics& g, CRect rect, int index);
    void DrawItemIcon(Gdiplus::Graphics& g, CRect rect, int index, int cell);
    int SetDrawImgSize(int cx, int cy);
    CSize GetIconSize();
    // Entries stay valid until DelAllImages or the destructor.
    _M_IAMGELIST* GetItemImageData(int index);
    _M_IAMGELIST* GetImageDataByID(int id);
    CString GetImagePath(int index);
    CString GetImagePathByID(int id);
    int GetImageCount();
    int DelAllImages();

private:
    std::vector<_M_IAMGELIST*> m_images;
    CRITICAL_SECTION m_lock;
    int m_drawWidth = 0;
    int m_drawHeight = 0;
};
