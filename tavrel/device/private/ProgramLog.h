// The program's log: one line for each thing the program left out on purpose, so that
// the reason can be found later (an address of config.xml that is not used, say). Lines
// go to the system's debug output unless a test installs a recorder.
#pragma once

#include "CString.h"

namespace program_log {

using LogSink = void (*)(const CString& line);
// Null restores the debug output.
void SetLogSink(LogSink sink);
void WriteLog(const CString& line);

}  // namespace program_log
