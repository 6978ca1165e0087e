#pragma once
// The one sender of every HTTP request of the program: the schedule gate, the bound local address,
// the proxy, the alternate port and the dial-up guard apply to all of them alike.
class THttpClient;
class TPellarGlobals;

// A client is busy while a request runs or while its reply stream is still assigned (its
// request-done handler has not yet run): every wait for a client waits for both.
bool ClientBusy(const THttpClient& client);

class RequestSender {
public:
    explicit RequestSender(TPellarGlobals& engine) : engine_(engine) {}
    RequestSender(const RequestSender&) = delete;
    RequestSender& operator=(const RequestSender&) = delete;

    // Starts a GET of the client's URL, or reports why not (ErrScheduleBlocked, ErrBadAdapter,
    // kErrStartFailed) through the client's own request-done event, which comes from the message
    // loop like a real reply's; a busy client is left alone.
    void SendRequest(THttpClient& client, bool obeySchedule);

private:
    bool ScheduleBlocks(THttpClient& client);
    bool BindLocalAddress(THttpClient& client);
    void StartRequest(THttpClient& client);

    TPellarGlobals& engine_;
};
