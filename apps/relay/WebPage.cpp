/*
 * Builds a complete HTTP answer in memory from a request, the built-in files and the options,
 * keeping no state between calls. Respond strips the query with PathOf, settles on a refusal, the
 * kitchen JSON, a missing page or a file, and takes the type of what it serves from ContentType.
 * The shared headers and the length go on last, so that whichever answer was picked carries them.
 */
#include "apps/relay/WebPage.h"

#include <array>
#include <charconv>
#include <utility>

#include "apps/relay/WebFiles.h"

namespace relay {

namespace http = boost::beast::http;

namespace {

WebPage::Response Plain(const WebPage::Request& request, http::status status,
                        std::string_view text) {
    WebPage::Response response(status, request.version());
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = std::string(text) + "\n";
    return response;
}

}  // namespace

std::string_view WebPage::ContentType(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTypes = {{
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".json", "application/json"},
    }};
    // A name in front of the extension: "/.js" is a hidden file's name, not a script.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (const auto& [extension, type] : kTypes)
        if (name.size() > extension.size() && name.ends_with(extension)) return type;
    return "application/octet-stream";
}

// The view points into the request's own target, so it must not outlive the request.
// "/index.html?v=2" gives "/index.html"; without a '?' the whole target comes back.
std::string_view WebPage::PathOf(const Request& request) {
    const std::string_view target(request.target().data(), request.target().size());
    return target.substr(0, target.find('?'));
}

std::string WebPage::KitchenJson(const RelayOptions& options) {
    namespace kitchen = app::kitchen;
    // to_chars gives the shortest text that reads back as the same float, whatever the locale: 0.5
    // becomes "0.5", where std::to_string would write "0.500000". It adds no terminator, hence the
    // explicit end.
    const auto number = [](float value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    };
    return "{\"ovenMinDegrees\":" + std::to_string(kitchen::kOvenMinDegrees) +
           ",\"ovenMaxDegrees\":" + std::to_string(kitchen::kOvenMaxDegrees) +
           ",\"elevatorStates\":" + std::to_string(kitchen::kElevatorStates) +
           ",\"lightMin\":" + number(kitchen::kLightMin) +
           ",\"lightMax\":" + number(kitchen::kLightMax) +
           ",\"lastStage\":" + std::to_string(options.lastStage) + "}";
}

WebPage::Response WebPage::Respond(const Request& request, const RelayOptions& options) {
    Response response;
    std::string_view path = PathOf(request);
    if (path == "/") path = "/index.html";
    const WebFile* found = nullptr;
    // Paths are compared byte for byte with no percent-decoding, so an escaped spelling of a
    // file's name is not found.
    for (const WebFile& file : WebFiles())
        if (file.path == path) found = &file;
    const bool kitchen = path == kKitchenPath;

    // The method is judged before the path: a POST to an unknown path gets 405, not 404.
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        response = Plain(request, http::status::method_not_allowed, "only GET and HEAD");
        response.set(http::field::allow, "GET, HEAD");
    } else if (kitchen) {
        response = Response(http::status::ok, request.version());
        response.set(http::field::content_type, std::string(ContentType(kKitchenPath)));
        response.body() = KitchenJson(options);
    } else if (!found) {
        response = Plain(request, http::status::not_found, "not found");
    } else {
        response = Response(http::status::ok, request.version());
        response.set(http::field::content_type, std::string(ContentType(found->path)));
        response.body() = std::string(found->body);
    }
    // Set only here because the branches above replace the response whole and would lose headers
    // set earlier.
    response.set("Content-Security-Policy", std::string(kContentSecurityPolicy));
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set(http::field::cache_control, "no-cache");
    response.set(http::field::server, "galley-relay");
    response.keep_alive(request.keep_alive());
    // Derives Content-Length from the body, so it must follow the last change to the body and
    // precede the clearing for HEAD.
    response.prepare_payload();
    // HEAD: the length of what GET would send, without the bytes.
    if (request.method() == http::verb::head) response.body().clear();
    return response;
}

}  // namespace relay
