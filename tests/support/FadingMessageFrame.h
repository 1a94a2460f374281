// The main window's frame that records the text ids of the fading messages it shows (and
// shows them), for tests that check what a page told the user in passing.
#pragma once

#include <vector>

#include "WindowFrame.h"

struct FadingMessageFrame : WindowFrame {
    FadingMessageFrame(const WindowFrame::Parts& parts, std::vector<int>& shown) : WindowFrame(parts), m_shown(shown) {}
    void ShowFadingMessage(int textId) override {
        m_shown.push_back(textId);
        WindowFrame::ShowFadingMessage(textId);
    }
    std::vector<int>& m_shown;
};
