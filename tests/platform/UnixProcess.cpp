#include "UnixProcess.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Linux counts process times in ticks of 1/100 s on every architecture Wine runs on.
constexpr double kTicksPerSecond = 100.0;

// A /proc file whole (the files report a size of 0, so it is read to its end).
std::string ReadProcFile(const std::string& path) {
    std::string text;
    const std::string windowsPath = "Z:" + path;
    HANDLE file = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

std::vector<int> ProcessIds() {
    std::vector<int> ids;
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE) return ids;
    do {
        const int id = std::atoi(entry.cFileName);
        if (id > 0 && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ids.push_back(id);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return ids;
}

std::string ProcPath(int pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

// The "WINEPREFIX=..." entry of a process's environment; empty when it has none.
std::string PrefixEntry(const std::string& environment) {
    for (size_t at = 0; at < environment.size();) {
        const size_t end = environment.find('\0', at);
        const std::string entry = environment.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (entry.rfind("WINEPREFIX=", 0) == 0) return entry;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return std::string();
}

}  // namespace

int FindUnixProcess(const std::string& part) {
    for (int pid : ProcessIds()) {
        if (ReadProcFile(ProcPath(pid, "cmdline")).find(part) != std::string::npos) return pid;
    }
    return 0;
}

int FindOwnWineServer() {
    const std::string own = PrefixEntry(ReadProcFile("/proc/self/environ"));
    for (int pid : ProcessIds()) {
        // "wineserver", or "wineserver64" where the 64-bit server has its own name.
        if (ReadProcFile(ProcPath(pid, "comm")).rfind("wineserver", 0) != 0) continue;
        if (PrefixEntry(ReadProcFile(ProcPath(pid, "environ"))) == own) return pid;
    }
    return 0;
}

double UnixCpuSeconds(int pid) {
    const std::string stat = ReadProcFile(ProcPath(pid, "stat"));
    // The fields after the command name, which is in parentheses and may hold spaces:
    // state, then 10 more, then user time and system time.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    double ticks = 0;
    for (int index = 0; index < 13 && fields >> field; ++index) {
        if (index >= 11) ticks += std::atof(field.c_str());
    }
    return fields ? ticks / kTicksPerSecond : -1;
}

double UnixWakeUps(int pid) {
    const std::string tasks = ProcPath(pid, "task");
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA(("Z:" + tasks + "/*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return -1;
    double switches = 0;
    do {
        if (std::atoi(entry.cFileName) <= 0) continue;
        std::istringstream status(ReadProcFile(tasks + "/" + entry.cFileName + "/status"));
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) switches += std::atof(line.c_str() + 24);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return switches;
}

namespace {
// A field of the process's status file in kB, as megabytes; negative when it cannot be read.
double StatusMegabytes(int pid, const char* field) {
    std::istringstream status(ReadProcFile(ProcPath(pid, "status")));
    const std::string name = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + name.size()) / 1024.0;
    }
    return -1;
}
}  // namespace

double UnixResidentMegabytes(int pid) { return StatusMegabytes(pid, "VmRSS"); }

double UnixPeakResidentMegabytes(int pid) { return StatusMegabytes(pid, "VmHWM"); }

bool UnixProcessAlive(int pid) {
    // A process that has ended but not been reaped (a zombie) counts as gone.
    const std::string stat = ReadProcFile(ProcPath(pid, "stat"));
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}
