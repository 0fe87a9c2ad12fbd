/*
 * Tests the page the relay serves to browsers, first through WebPage and the WebFiles table
 * directly, then over HTTP against a running relay with its web option on. Expected bodies are
 * read from the page's source directory at run time, so the table and the served bytes are both
 * held against the same files on disk. Header lookups and body comparisons go through two small
 * helpers that turn a missing file or field into an empty string, which then fails the comparison
 * with the expected text.
 */
#include "apps/relay/WebPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "apps/relay/WebFiles.h"
#include "tests/relay/support/RunningRelay.h"
#include "tests/relay/support/WebTestClient.h"

namespace relay {
namespace {

namespace http = boost::beast::http;

// Reads in binary mode so that no line ending is translated and the bytes can be compared exactly.
// A file that cannot be opened gives an empty string, not an error, so a wrong name shows up as a
// mismatch in the caller.
std::string SourceFile(const std::string& name) {
    std::ifstream in(std::string(GALLEY_WEB_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Beast gives an empty view for a field the response lacks, so an absent header compares as "".
// The text is copied out through data and size, which works for whichever string view type Beast
// uses and leaves nothing pointing into the response.
std::string Header(const http::response<http::string_body>& response, const char* name) {
    const auto value = response[name];
    return std::string(value.data(), value.size());
}

TEST(WebPage, ContentTypesFollowTheExtension) {
    // The last three rows are the edge cases: a name equal to an extension but without a dot, a
    // name that is nothing but an extension, and a double extension, where "/app.js.map" goes by
    // ".map" and not by the ".js" inside it.
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/style.css", "text/css; charset=utf-8"},
        {"/app.js", "text/javascript; charset=utf-8"},
        {"/icon.svg", "image/svg+xml"},
        {"/shot.png", "image/png"},
        {"/html", "application/octet-stream"},
        {"/.js", "application/octet-stream"},
        {"/app.js.map", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(WebPage::ContentType(path), type) << path;
}

TEST(WebPage, TheBuiltInFilesAreTheSourcesOfThePage) {
    // Stops at once on an empty table, since the loop below would then compare nothing.
    ASSERT_FALSE(WebFiles().empty());
    bool hasIndex = false;
    for (const WebFile& file : WebFiles()) {
        SCOPED_TRACE(std::string(file.path));
        // Table paths start with a slash and SourceFile adds its own, so the first character is
        // dropped: "/app.js" is looked up as "app.js". A path must hold at least that one
        // character, as substr(1) throws on an empty view.
        EXPECT_EQ(file.body, SourceFile(std::string(file.path.substr(1))));
        hasIndex = hasIndex || file.path == "/index.html";
    }
    EXPECT_TRUE(hasIndex);
}

// Over the relay's web port: the page's own files and nothing else, each answer with the
// security headers.
TEST(WebPage, ServesOnlyThePagesFiles) {
    // A null file marks a refusal; type is read only when file is set.
    struct Case {
        http::verb method;
        const char* target;
        http::status status;
        const char* file;  // the body, for a 200
        const char* type;
    };
    // A query does not change which file is served, so a link carrying a room code still gets the
    // index. Paths otherwise have to match exactly: a doubled slash, a trailing slash, a directory
    // prefix or dots, plain or percent-encoded, give 404. A method other than GET on a path that
    // exists gives 405 instead.
    const Case cases[] = {
        {http::verb::get, "/", http::status::ok, "index.html", "text/html; charset=utf-8"},
        {http::verb::get, "/?room=KXT94WQM", http::status::ok, "index.html",
         "text/html; charset=utf-8"},
        {http::verb::get, "/index.html", http::status::ok, "index.html",
         "text/html; charset=utf-8"},
        {http::verb::get, "/app.js", http::status::ok, "app.js", "text/javascript; charset=utf-8"},
        {http::verb::get, "/relayLink.js", http::status::ok, "relayLink.js",
         "text/javascript; charset=utf-8"},
        {http::verb::get, "/style.css", http::status::ok, "style.css", "text/css; charset=utf-8"},
        {http::verb::get, "/icon.svg", http::status::ok, "icon.svg", "image/svg+xml"},
        {http::verb::get, "/missing.html", http::status::not_found, nullptr, nullptr},
        {http::verb::get, "/../CMakeLists.txt", http::status::not_found, nullptr, nullptr},
        {http::verb::get, "/%2e%2e/%2e%2e/etc/passwd", http::status::not_found, nullptr, nullptr},
        {http::verb::get, "/web/app.js", http::status::not_found, nullptr, nullptr},
        {http::verb::get, "//app.js", http::status::not_found, nullptr, nullptr},
        {http::verb::get, "/app.js/", http::status::not_found, nullptr, nullptr},
        {http::verb::get, "/ws", http::status::not_found, nullptr, nullptr},
        {http::verb::post, "/", http::status::method_not_allowed, nullptr, nullptr},
        {http::verb::put, "/app.js", http::status::method_not_allowed, nullptr, nullptr},
        {http::verb::delete_, "/index.html", http::status::method_not_allowed, nullptr, nullptr},
    };
    RelayOptions options;
    options.web = true;
    // One relay answers the whole table, so a refused request must also leave it able to serve the
    // next one.
    relay_test::RunningRelay relay(options);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(http::to_string(c.method)) + " " + c.target);
        const auto response = relay_test::HttpRequest(relay.webPort(), c.method, c.target);
        EXPECT_EQ(response.result(), c.status);
        // Checked before the branch on the file, so refusals have to carry the security headers as
        // well as pages.
        EXPECT_EQ(Header(response, "Content-Security-Policy"), WebPage::kContentSecurityPolicy);
        EXPECT_EQ(Header(response, "X-Content-Type-Options"), "nosniff");
        if (c.file) {
            EXPECT_EQ(response.body(), SourceFile(c.file));
            EXPECT_EQ(Header(response, "Content-Type"), c.type);
        } else {
            // Any markup would need a "<", so its absence shows that the refusal's body is plain
            // text or empty.
            EXPECT_EQ(response.body().find("<"), std::string::npos) << "no page in a refusal";
        }
    }
    // The kitchen's bounds, for the page's controls.
    const auto kitchen = relay_test::HttpRequest(relay.webPort(), http::verb::get, "/kitchen.json");
    EXPECT_EQ(kitchen.result(), http::status::ok);
    EXPECT_EQ(Header(kitchen, "Content-Type"), "application/json");
    EXPECT_EQ(Header(kitchen, "Content-Security-Policy"), WebPage::kContentSecurityPolicy);
    // The whole body is compared, which makes member order and the lack of spaces part of what is
    // checked. The last stage of 3 comes from options that leave lastStage untouched.
    EXPECT_EQ(kitchen.body(),
              R"({"ovenMinDegrees":0,"ovenMaxDegrees":300,"elevatorStates":3,"lightMin":0,)"
              R"("lightMax":1,"lastStage":3})");
    // HEAD: the headers of GET, the length of its body, no bytes.
    const auto head = relay_test::HttpRequest(relay.webPort(), http::verb::head, "/app.js");
    EXPECT_EQ(head.result(), http::status::ok);
    // The length is taken from the source file, so it has to describe the body a GET would return
    // although none is sent here.
    EXPECT_EQ(Header(head, "Content-Length"), std::to_string(SourceFile("app.js").size()));
    EXPECT_TRUE(head.body().empty());
}

TEST(WebPage, TheKitchensLastStageIsTheRelaysSetting) {
    RelayOptions options;
    options.web = true;
    options.lastStage = 6;
    relay_test::RunningRelay relay(options);
    const auto kitchen = relay_test::HttpRequest(relay.webPort(), http::verb::get, "/kitchen.json");
    // The closing brace in the searched text matters: without it a last stage of 60 would match
    // too.
    EXPECT_NE(kitchen.body().find(R"("lastStage":6})"), std::string::npos) << kitchen.body();
}

}  // namespace
}  // namespace relay
