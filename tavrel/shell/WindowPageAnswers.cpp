#include "WindowPageAnswers.h"

#include "KeyboardDlg.h"

PageHost& WindowPageAnswers::Window() const { return m_window; }

MDialog& WindowPageAnswers::PageWindow() { return Window().PageWindow(); }

void WindowPageAnswers::QueueTask(int code) { Window().QueueTask(code); }

void WindowPageAnswers::StoreChangeAndQueue(int code, const std::function<bool()>& store) { Window().StoreChangeAndQueue(code, store); }

bool WindowPageAnswers::RunOnUiThread(const std::function<void()>& work) { return Window().RunOnUiThread(work); }

bool WindowPageAnswers::PostToUiThread(std::function<void()> work) { return Window().PostToUiThread(std::move(work)); }

void WindowPageAnswers::ShowFadingMessage(int textId) { Window().ShowFadingMessage(textId); }

bool WindowPageAnswers::RunProfileMenuCommand(LPARAM item) { return Window().RunProfileMenuCommand(item); }

LRESULT WindowPageAnswers::ImportProfileFile() { return Window().ImportProfileFile(); }

LRESULT WindowPageAnswers::ExportProfileFile() { return Window().ExportProfileFile(); }

void WindowPageAnswers::HoldKeysForCalibration(bool on) { Window().HoldKeysForCalibration(on); }

void WindowPageAnswers::LockFrame(bool locked) { Window().LockFrame(locked); }
