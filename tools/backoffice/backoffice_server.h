#pragma once

#include <list>
#include <memory>
#include <string>

#include "api_reply.h"
#include "api_request.h"
#include "endpoint.h"
#include "fault.h"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace pos::backoffice {

class BackofficeApi;
class FaultSet;
class PictureService;
class RequestRecorder;

// The HTTP side on the GLib main loop: records requests, injects faults, serves the pictures
// without credentials, answers the control endpoint (loopback only) and hands API requests to
// BackofficeApi.
class BackofficeServer {
  public:
    BackofficeServer(BackofficeApi& api, PictureService& pictures, FaultSet& faults,
                     RequestRecorder* recorder);
    ~BackofficeServer();
    BackofficeServer(const BackofficeServer&) = delete;
    BackofficeServer& operator=(const BackofficeServer&) = delete;

    // Starts listening; port 0 picks a free one. Returns the base URL, "http://HOST:PORT".
    std::string listen(const std::string& host, unsigned port);

  private:
    struct Delayed;

    static void onRequest(SoupServer* server, SoupServerMessage* message, const char* path,
                          void* query, void* self);
    void handle(SoupServerMessage* message, const std::string& path);
    void handleControl(SoupServerMessage* message, const ApiRequest& request);
    void finish(SoupServerMessage* message, const Endpoint& endpoint, const ApiRequest& request,
                Fault::Kind kind, unsigned status);
    ApiReply answer(const Endpoint& endpoint, const ApiRequest& request);
    static void respond(SoupServerMessage* message, const ApiReply& reply);

    BackofficeApi& api_;
    PictureService& pictures_;
    FaultSet& faults_;
    RequestRecorder* recorder_;
    SoupServer* server_ = nullptr;
    std::string url_;
    std::list<std::unique_ptr<Delayed>> delayed_;
};

}  // namespace pos::backoffice
