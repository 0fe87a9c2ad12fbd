#pragma once

#include <span>
#include <string_view>

namespace relay {

// One file of the browser page, built into the relay: its path as a request names it
// ("/index.html") and its bytes.
struct WebFile {
    std::string_view path;
    std::string_view body;
};

// Every file of apps/relay/web, generated at build time.
std::span<const WebFile> WebFiles();

}  // namespace relay
