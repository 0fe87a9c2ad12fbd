#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>
#include <string_view>

#include "apps/relay/RelayOptions.h"

namespace relay {

// The answers of the page's HTTP side: the built-in files and nothing else. There is no file
// system behind it, so no request can reach a path outside the page, and no listing exists.
class WebPage {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    // Where the page's WebSocket is reached.
    static constexpr std::string_view kWebSocketPath = "/ws";
    // Scripts, styles and connections from the page's own origin only; no inline script, no
    // framing, no plug-ins.
    static constexpr std::string_view kContentSecurityPolicy =
        "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
        "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

    // What the page's controls may set, made from the options: the kitchen's bounds
    // (apps/common/KitchenBounds.h) and its last stage.
    static constexpr std::string_view kKitchenPath = "/kitchen.json";

    // GET or HEAD of a page file ("/" is "/index.html"; the query is ignored) or of kKitchenPath:
    // 200 with its type. Another path: 404. Another method: 405. Every answer carries the
    // security headers.
    static Response Respond(const Request& request, const RelayOptions& options = {});
    // The body of kKitchenPath, one JSON object:
    //   {"ovenMinDegrees":0,"ovenMaxDegrees":300,"elevatorStates":3,"lightMin":0,"lightMax":1,
    //    "lastStage":3}
    static std::string KitchenJson(const RelayOptions& options);
    // The request's target without its query.
    static std::string_view PathOf(const Request& request);
    // By the file's extension; application/octet-stream when unknown.
    static std::string_view ContentType(std::string_view path);
};

}  // namespace relay
