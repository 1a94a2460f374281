/*
 * Passes page requests on to m_window: queued tasks, stored changes, work for the UI thread,
 * profile files and the frame lock. It adds no checks and keeps no results, so what the window
 * returns reaches the caller unchanged.
 */
#include "WindowPageAnswers.h"

#include "MDialog.h"

MDialog& WindowPageAnswers::PageWindow() { return m_window.PageWindow(); }

void WindowPageAnswers::QueueTask(int code) { m_window.QueueTask(code); }

void WindowPageAnswers::StoreChangeAndQueue(int code, const std::function<bool()>& store) { m_window.StoreChangeAndQueue(code, store); }

bool WindowPageAnswers::RunOnUiThread(const std::function<void()>& work) { return m_window.RunOnUiThread(work); }

void WindowPageAnswers::ShowFadingMessage(int textId) { m_window.ShowFadingMessage(textId); }

// The work is moved on because this by-value parameter has no further use here.
bool WindowPageAnswers::PostToUiThread(std::function<void()> work) { return m_window.PostToUiThread(std::move(work)); }

bool WindowPageAnswers::RunProfileMenuCommand(LPARAM item) { return m_window.RunProfileMenuCommand(item); }

LRESULT WindowPageAnswers::ImportProfileFile() { return m_window.ImportProfileFile(); }

LRESULT WindowPageAnswers::ExportProfileFile() { return m_window.ExportProfileFile(); }

void WindowPageAnswers::HoldKeysForCalibration(bool on) { m_window.HoldKeysForCalibration(on); }

void WindowPageAnswers::LockFrame(bool locked) { m_window.LockFrame(locked); }
