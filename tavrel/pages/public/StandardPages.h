// The program's pages for the main window: key assignment, lighting with music, performance, macros,
// advanced keys, settings and about. WinMain and the tests hand it to KeyboardDlg.
#pragma once

#include "PageFactory.h"

class StandardPages : public PageFactory {
public:
    PageSet MakePages(const PageContext& context) const override;
};

// The one factory the program needs (it holds no state).
const PageFactory& ProgramPages();
