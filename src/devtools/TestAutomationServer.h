#pragma once

#include <cstdint>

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

// The record of a request's named values, as the server lays it out.
class RPCRequest {
public:
    virtual void Unused0() = 0;
    virtual void Unused1() = 0;
    virtual void Unused2() = 0;
    virtual void Unused3() = 0;
    virtual void Unused4() = 0;
    virtual bool GetBool(const char* pKey) = 0;
    virtual void Unused6() = 0;
    virtual void Unused7() = 0;
    virtual void Unused8() = 0;
    virtual void Unused9() = 0;
    virtual void Unused10() = 0;
    virtual void Unused11() = 0;
    virtual void Unused12() = 0;
    virtual void Unused13() = 0;
    virtual void Unused14() = 0;
    virtual void Unused15() = 0;
    virtual void Unused16() = 0;
    virtual void Unused17() = 0;
    virtual void Unused18() = 0;
    virtual float GetFloat(const char* pKey) = 0;
    virtual void Unused20() = 0;
    virtual void Unused21() = 0;
    virtual void Unused22() = 0;
    // Null when the key is absent.
    virtual const char* GetString(const char* pKey) = 0;

protected:
    ~RPCRequest() = default;
};

// The record of a request's reply; setters take the value first.
class RPCReply {
public:
    virtual void SetBool(bool bValue, const char* pKey) = 0;
    virtual void Unused1() = 0;
    virtual void Unused2() = 0;
    virtual void SetInt(int32_t nValue, const char* pKey) = 0;
    virtual void SetUInt(uint32_t uValue, const char* pKey) = 0;
    virtual void Unused5() = 0;
    virtual void Unused6() = 0;
    virtual void SetFloat(float fValue, const char* pKey) = 0;
    virtual void Unused8() = 0;
    virtual void SetString(const char* pValue, const char* pKey) = 0;
    virtual void Unused10() = 0;
    virtual void SetError(const char* pError) = 0;
    virtual bool HasError() = 0;

protected:
    ~RPCReply() = default;
};

typedef int (*VersionEntry)();
typedef RPCServer* (*CreateEntry)();

} // namespace TestAutomation
