// The macro page's file commands: the selected macro written to an XML file, and a macro
// file read, checked and stored as a new macro. Each asks for the file name with the
// common file dialog. An import reads the whole file and checks it first; only a file
// that passes is stored, in one transaction, so a refused file or a failed write changes
// nothing. UI thread.
#pragma once

#include <windows.h>

class MacroView;
class PageHost;

class MacroFiles {
public:
    // `host` gives the window that owns the dialogs and message boxes; `list` is the
    // page's macro list (its selection, and the row an import adds).
    MacroFiles(PageHost& host, MacroView& list) : m_host(host), m_list(list) {}
    MacroFiles(const MacroFiles&) = delete;
    MacroFiles& operator=(const MacroFiles&) = delete;

    // The macro file import: the new macro joins the list (the keyboard gets it with the
    // next macro send; the selection stays). Always 1.
    LRESULT Import();
    // The selected macro's export; a plain box and nothing else without a selection.
    // Always 1.
    LRESULT Export();

private:
    HWND Window() const;

    PageHost& m_host;
    MacroView& m_list;
};
