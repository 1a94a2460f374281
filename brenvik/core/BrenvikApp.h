// The updater's program object: runs the main dialog and ends the program.
#pragma once

#include "DialogFrame.h"

namespace brenvik {

class CBrenvikApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

}  // namespace brenvik
