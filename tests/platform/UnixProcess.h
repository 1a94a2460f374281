// The Linux processes behind Wine's, read from /proc through Wine's Z: drive: what the
// system itself counts for a program and for the wineserver, whatever the program
// reports about itself.
#pragma once

#include <string>

// The process whose command line holds `part` (Wine puts the Windows path of the
// program there); 0 when there is none.
int FindUnixProcess(const std::string& part);
// The wineserver of this process's Wine prefix; 0 when it is not found.
int FindOwnWineServer();
// User and system CPU time of the process and all its threads, in seconds; negative
// when it cannot be read.
double UnixCpuSeconds(int pid);
// The times the process's threads went to sleep and were woken again (the voluntary
// context switches of every thread): a count of wake-ups that does not depend on the
// machine's load; negative when it cannot be read.
double UnixWakeUps(int pid);
// Resident memory of the process in megabytes; negative when it cannot be read.
double UnixResidentMegabytes(int pid);
// The most resident memory the process has had so far (its high-water mark), in
// megabytes; negative when it cannot be read.
double UnixPeakResidentMegabytes(int pid);
// Whether the process still runs (an ended one waiting to be reaped does not).
bool UnixProcessAlive(int pid);
