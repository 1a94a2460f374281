// A small HTTP server on 127.0.0.1 inside the test program: it answers GET requests
// from a table of paths, one connection at a time, on a thread of its own.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CString.h"

class LoopbackServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        bool announceLength = true;         // send a Content-Length header
        size_t sentBytes = std::string::npos;  // close after this many body bytes
        // Called on the server thread after pauseAfter body bytes went out, before the
        // rest is sent.
        size_t pauseAfter = 0;
        std::function<void()> onPause{};
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool IsListening() const { return m_listener != INVALID_SOCKET; }

    // Paths are matched with runs of slashes taken as one; others answer 404.
    void Serve(const std::string& path, Response response);
    void Serve(const std::string& path, const std::string& body);

    // "http://127.0.0.1:port" followed by the path.
    CString Url(const std::string& path) const;
    // The paths asked for so far, as the client sent them.
    std::vector<std::string> Requests();

    // A loopback port on which nothing listens.
    static unsigned short UnusedPort();

private:
    void AcceptLoop();
    void Answer(SOCKET client);

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::map<std::string, Response> m_routes;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};
