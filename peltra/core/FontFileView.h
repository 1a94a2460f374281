// Reading a font file for a private font collection.
//
// GDI+'s own AddFontFile opens the file for itself alone: while one program (or one
// window of it) is loading a face, another opening the same file at that moment fails,
// and a window whose face failed draws no text for the rest of its life. The library
// maps the file with others allowed to read it too and hands GDI+ the bytes.
#pragma once

#include <windows.h>

#include <cstddef>

#include "UniqueHandle.h"

// A font file's bytes, mapped read-only for as long as the object lives; a collection
// made from them must go first. The pages are the file's own, so they cost no memory of
// the program's and the system drops them when it needs to.
class FontFileView {
public:
    // Maps the whole file; Loaded() is false when it is missing, empty, larger than
    // kLargestFontFile or cannot be mapped. A file another program holds for itself alone
    // is tried again for about a second before it counts as unreadable.
    explicit FontFileView(const wchar_t* path);
    ~FontFileView();
    FontFileView(const FontFileView&) = delete;
    FontFileView& operator=(const FontFileView&) = delete;

    // Font files are a few megabytes; a larger file is not one of ours.
    static constexpr size_t kLargestFontFile = 64u << 20;

    bool Loaded() const { return m_bytes != nullptr; }
    // Hands the pages read so far back to the system once a collection has taken the
    // face: the bytes stay readable (a later read brings them in from the file again),
    // but the program no longer holds the whole file resident for a font it has loaded.
    // Loading a face reads the whole file; GDI+ keeps the address, so the view itself
    // stays mapped.
    void LetPagesGo() const;
    const unsigned char* Bytes() const { return m_bytes; }
    size_t Size() const { return m_size; }
    // Whether the other file holds the same font: the same size and the same first page.
    // A font file's first page holds its table directory, which gives each table's place,
    // length and checksum, so two files that agree there hold the same tables. Only that
    // page of each is read (the program's faces are copies of one file of several
    // megabytes, which a comparison of every byte brought in whole, twice over).
    bool SameFontAs(const FontFileView& other) const;

private:
    KernelHandle m_file;
    KernelHandle m_mapping;
    const unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
};
