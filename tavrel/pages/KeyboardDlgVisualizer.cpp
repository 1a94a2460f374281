// The main window's start of the music visualizer at the first connect.
#include "KeyboardDlg.h"

void KeyboardDlg::StartVisualizer() {
    m_visualizer.Initialize();
    m_visualizer.Start();
    // Analysis stays off until music lighting is the shown light mode.
    m_visualizer.m_bEnabled = 0;
}
