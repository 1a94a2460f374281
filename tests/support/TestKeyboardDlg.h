// The main window as the tests hold it: the program's window with the readers of its
// parts made public, so that a test drives a part of a real window and looks at what it
// holds. The program itself reaches no part through them.
#pragma once

#include "KeyboardDlg.h"

class TestKeyboardDlg : public KeyboardDlg {
public:
    using KeyboardDlg::KeyboardDlg;

    using KeyboardDlg::Capture;
    using KeyboardDlg::DeviceLink;
    using KeyboardDlg::Dialogs;
    using KeyboardDlg::Frame;
    using KeyboardDlg::Macros;
    using KeyboardDlg::MusicVisualizer;
    using KeyboardDlg::Pages;
    using KeyboardDlg::PagesHost;
    using KeyboardDlg::ProfileHost;
    using KeyboardDlg::Profiles;
    using KeyboardDlg::Session;
    using KeyboardDlg::Settings;
    using KeyboardDlg::Views;
    using KeyboardDlg::Shared;
    using KeyboardDlg::Worker;
    using KeyboardDlg::WorkerLink;
};
