#pragma once

// The interface a test-automation library offers: its two C entry points
// and the server object, laid out as the library builds it (the unused
// slots keep the table's positions). Text arguments are NUL-terminated
// UTF-8, valid during the call only. The server, not this system, talks to
// the test tool.
namespace TestAutomation {

// The request and reply records of a request are the server's; the
// handlers of this system read and fill them.
typedef void (*RequestHandler)(void* pRequest, void* pUnused, void* pReply);

class RPCServer {
public:
    virtual ~RPCServer() = default;
    // 0 when the server listens on the port.
    virtual int Start(const char* pServerName, int nPort) = 0;
    virtual void Unused3() = 0;
    virtual void Poll() = 0;
    virtual void Unused5() = 0;
    virtual void RegisterHandler(const char* pRequestName, RequestHandler handler) = 0;
    virtual void Unused7() = 0;
    virtual void ReportDialog(const char* pTitle, const char* pMessage, const char* pButtons) = 0;
    virtual void ReportEvent(const char* pName, const char* pDetail, int nValue) = 0;
    virtual void Unused10() = 0;
    virtual void ReportWindow(const char* pTitle, const char* pWindowName, const char* pEvent) = 0;
};

typedef int (*VersionEntry)();
typedef RPCServer* (*CreateEntry)();

} // namespace TestAutomation
