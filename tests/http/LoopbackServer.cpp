/*
 * Answers HTTP requests from a table that the test fills through Serve. The constructor binds a
 * free port and starts a thread running AcceptLoop, which passes one connection at a time to
 * Answer and then closes it. Routes and recorded requests are shared between the test's thread and
 * the server's, so both are reached under m_lock. The destructor stops and joins the thread before
 * it closes the listening socket.
 */
#include "LoopbackServer.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>

namespace {

// "//a///b" becomes "/a/b". Serve and Answer both use this, so a route and a request that differ
// just in repeated slashes meet.
std::string NormalisePath(const std::string& path) {
    std::string result;
    for (char ch : path) {
        if (ch == '/' && !result.empty() && result.back() == '/') continue;
        result += ch;
    }
    return result;
}

bool SendAll(SOCKET socket, const char* data, size_t size) {
    while (size > 0) {
        // send may take fewer bytes than offered, hence the loop; the 64 KB cap keeps the size
        // within an int.
        int sent = send(socket, data, static_cast<int>(std::min<size_t>(size, 64 * 1024)), 0);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

const char* StatusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

sockaddr_in LoopbackAddress(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A bound loopback socket on a port the system picks; its port in `port`.
SOCKET BindLoopback(unsigned short& port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in address = LoopbackAddress(0);
    int size = sizeof(address);
    // Port 0 lets the system choose, and getsockname then overwrites the address with the port it
    // chose.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return s;
}

}  // namespace

LoopbackServer::LoopbackServer() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    m_listener = BindLoopback(m_port);
    if (m_listener != INVALID_SOCKET && listen(m_listener, 8) != 0) {
        closesocket(m_listener);
        m_listener = INVALID_SOCKET;
    }
    // Started last, when the socket is already listening: AcceptLoop reads m_listener without a
    // lock. If an earlier step fails there is no thread, and IsListening returns false.
    if (m_listener != INVALID_SOCKET) m_thread = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    // AcceptLoop sees the flag within about 20 ms when idle; a connection being answered is
    // finished first.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener != INVALID_SOCKET) closesocket(m_listener);
    WSACleanup();
}

void LoopbackServer::Serve(const std::string& path, Response response) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_routes[NormalisePath(path)] = std::move(response);
}

void LoopbackServer::Serve(const std::string& path, const std::string& body) {
    Response response;
    response.body = body;
    Serve(path, std::move(response));
}

CString LoopbackServer::Url(const std::string& path) const {
    CString url;
    url.Format(L"http://127.0.0.1:%u%hs", static_cast<unsigned>(m_port), path.c_str());
    return url;
}

std::vector<std::string> LoopbackServer::Requests() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

unsigned short LoopbackServer::UnusedPort() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
    unsigned short port = 0;
    SOCKET s = BindLoopback(port);
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return port;
}

void LoopbackServer::AcceptLoop() {
    while (!m_stop) {
        // select changes the set it is given, so it is built afresh each round.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listener, &readable);
        timeval wait{0, 20 * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) continue;
        // The next connection waits until this returns, so an onPause that waits for another
        // answer from this server would hang.
        Answer(client);
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

void LoopbackServer::Answer(SOCKET client) {
    // The request head: GET with no body, so it ends at the empty line.
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024) {
        int got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) return;
        head.append(buffer, got);
    }
    size_t first = head.find(' ');
    size_t second = first == std::string::npos ? std::string::npos : head.find(' ', first + 1);
    if (second == std::string::npos) return;
    // In "GET /version HTTP/1.1" the spaces are at 3 and 12, so 8 characters from position 4 give
    // "/version".
    std::string path = head.substr(first + 1, second - first - 1);

    Response response;
    {
        // The lock covers just the lookup and the copy, so onPause can call Serve or Requests
        // without a deadlock.
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(path);
        auto found = m_routes.find(NormalisePath(path));
        if (found != m_routes.end()) {
            response = found->second;
        } else {
            response.status = 404;
            response.body = "<html><body>not here</body></html>";
        }
    }

    char header[256];
    std::snprintf(header, sizeof(header), "HTTP/1.1 %d %s\r\nContent-Type: application/octet-stream\r\n",
                  response.status, StatusText(response.status));
    std::string reply = header;
    // The announced length is that of the whole body even when sentBytes cuts it short, which is
    // how a truncated answer is made.
    if (response.announceLength) reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (!SendAll(client, reply.data(), reply.size())) return;

    size_t total = std::min(response.sentBytes, response.body.size());
    // With 100000 bytes and a pause after 20480, 20480 go out, onPause runs and 79520 follow.
    // Without onPause everything goes out in the first part and the last call sends nothing.
    size_t before = response.onPause ? std::min(response.pauseAfter, total) : total;
    if (!SendAll(client, response.body.data(), before)) return;
    if (response.onPause) response.onPause();
    SendAll(client, response.body.data() + before, total - before);
}
