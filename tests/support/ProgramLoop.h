// A window's own message loop driven as a user drives it: steps run one after another
// from a thread timer inside the loop (the program's loop, which asks the window's
// PreTranslateMessage before it dispatches), and keys go in through the window system's
// input (SendInput), as typed keys do.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "MWindow.h"
#include "RealInput.h"

class ProgramLoopScript {
public:
    // Each step answers true when it is done, false to be tried again at the next tick.
    using Step = std::function<bool()>;

    // Runs `window`'s modal loop (shown without activating it anew) until every step is
    // done or `timeoutMs` has passed; then `end` runs inside the loop and must end it (it
    // destroys the window). True when every step was done.
    static bool Run(MWindow& window, std::vector<Step> steps, const std::function<void()>& end, DWORD timeoutMs = 60000) {
        ProgramLoopScript script(std::move(steps), end, timeoutMs);
        s_running = &script;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, kPeriodMs, &ProgramLoopScript::OnTimer);
        window.ShowModal(SW_SHOWNA);
        ::KillTimer(nullptr, timer);
        s_running = nullptr;
        return script.m_next >= script.m_steps.size();
    }

    // A step that gives input once (keys typed, say) and then waits until `seen` holds.
    static Step InputThen(const std::function<void()>& give, const std::function<bool()>& seen) {
        auto given = std::make_shared<bool>(false);
        return [give, seen, given] {
            if (!*given) {
                give();
                *given = true;
            }
            return seen();
        };
    }
    // One key down and up (or only down or up) through the window system's input.
    static void SendKey(WORD key, bool down = true, bool up = true) {
        INPUT inputs[2] = {};
        int count = 0;
        for (bool release : {false, true}) {
            if ((release && !up) || (!release && !down)) continue;
            INPUT& input = inputs[count++];
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
            input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
        }
        SendRealInput(static_cast<UINT>(count), inputs);
    }
    // Digits and letters typed as their keys.
    static void TypeKeys(const wchar_t* text) {
        for (const wchar_t* c = text; *c; ++c) SendKey(static_cast<WORD>(*c));
    }
    // Tab, or Shift+Tab.
    static void PressTab(bool shift) {
        if (shift) SendKey(VK_SHIFT, true, false);
        SendKey(VK_TAB);
        if (shift) SendKey(VK_SHIFT, false, true);
    }

private:
    static constexpr UINT kPeriodMs = 20;

    ProgramLoopScript(std::vector<Step> steps, const std::function<void()>& end, DWORD timeoutMs)
        : m_steps(std::move(steps)), m_end(end), m_deadline(::GetTickCount64() + timeoutMs) {}

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (ProgramLoopScript* script = s_running) script->Tick();
    }
    void Tick() {
        if (m_ending) return;
        // A step may run a loop of its own that dispatches this timer again: steps never
        // overlap.
        if (m_inStep) return;
        if (m_next < m_steps.size() && ::GetTickCount64() <= m_deadline) {
            m_inStep = true;
            const bool done = m_steps[m_next]();
            m_inStep = false;
            if (done) ++m_next;
            if (m_next < m_steps.size()) return;
        }
        m_ending = true;
        m_end();
    }

    static inline ProgramLoopScript* s_running = nullptr;
    std::vector<Step> m_steps;
    std::function<void()> m_end;
    ULONGLONG m_deadline;
    size_t m_next = 0;
    bool m_inStep = false;
    bool m_ending = false;
};
