/*
 * Checks the in-game log console: how a message is formatted, how old lines are trimmed and how
 * logged text reaches the widget. Format and Trim are static and tested with tables. The other
 * tests put a DebugUI on a live object, where a logged message first joins the pending text and a
 * refresh every half second moves it to the widget. The last test logs from several threads while
 * the main thread refreshes. Log echo is a global setting, so tests that turn it off turn it on
 * again at the end.
 */
#include "game/diagnostics/DebugUI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using engine::LogType;

namespace {

struct FormatCase {
    LogType type;
    std::string expected;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    // getline gives no extra piece after a final newline, so "a\n" is one line here, whereas Trim
    // counts two pieces.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A console on a live object, with a widget of its own.
struct Console {
    // Owns the objects behind the two raw pointers below, which are valid only as long as it is.
    engine::Engine engine;
    engine::Text* widget;
    DebugUI* console;

    explicit Console(int maxLines, std::string initialText = "") {
        engine::Log::SetEcho(false);
        engine::SceneBatch scene(engine);
        auto go = scene.Object("console");
        widget = &go.Add<engine::Text>(
            [&](engine::Text& text) { text.SetText(std::move(initialText)); });
        console = &go.Add<DebugUI>([&](DebugUI& ui) {
            ui.textMesh = engine::Ref<engine::Text>(widget);
            ui.maxLines = maxLines;
        });
    }
    ~Console() { engine::Log::SetEcho(true); }
};

// Matches a bracketed stamp with at least one digit and a space after it, so the test does not
// depend on the date format.
const std::regex kStamp(R"(\[[^\]]*\d[^\]]*\] )");

}  // namespace

// The stack trace is added for Error and Exception; Assert shares their red but goes without it.
TEST(DebugUI, FormatsEachKindWithItsColourAndStackTrace) {
    const std::vector<FormatCase> cases{
        {LogType::Error, "<color=red>[D T] msgSTACK</color>\n"},
        {LogType::Assert, "<color=red>[D T] msg</color>\n"},
        {LogType::Warning, "<color=yellow>[D T] msg</color>\n"},
        {LogType::Log, "<color=white>[D T] msg</color>\n"},
        {LogType::Exception, "<color=red>[D T] msgSTACK</color>\n"},
        {static_cast<LogType>(7), "[D T] msg</color>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugUI::Format("msg", "STACK", c.type, "D T"), c.expected)
            << static_cast<int>(c.type);
    }
}

TEST(DebugUI, TrimKeepsTheLastPiecesCountingTheEmptyLastOne) {
    struct Case {
        std::string widget, pending;
        int maxLines;
        std::string expected;
    };
    // Widget and pending text are joined first and then cut at newlines. "a\nb\nc\n" plus "d\n"
    // gives a, b, c, d and an empty piece; the last three are c, d and the empty one, hence
    // "c\nd\n". A limit of zero or less leaves nothing.
    const std::vector<Case> cases{
        {"", "1\n2\n3\n4\n5\n", 3, "4\n5\n"},  // two messages and the empty last piece
        {"", "1\n2\n", 10, "1\n2\n"},
        {"old", "1\n", 0, ""},
        {"old", "1\n", -4, ""},
        {"editor\ntext", "1\n", 3, "editor\ntext1\n"},  // editor text counts as lines
        {"a\nb\nc\n", "d\n", 3, "c\nd\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugUI::Trim(c.widget, c.pending, c.maxLines), c.expected)
            << c.widget << "|" << c.pending << "|" << c.maxLines;
    }
}

TEST(DebugUI, ShowsLoggedLinesOnTheNextRefreshOnly) {
    Console c(10, "kept");
    c.engine.Tick(0.1f);
    EXPECT_EQ(c.widget->text(), "kept");  // nothing logged: the widget keeps its text
    engine::Log::Warning("Low");
    c.engine.Tick(0.3f);  // t = 0.4: the refresh that started at 0 waits until 0.5
    EXPECT_EQ(c.widget->text(), "kept");
    ASSERT_TRUE(c.console->pending().has_value());
    c.engine.Tick(0.1f);  // t = 0.5
    EXPECT_FALSE(c.console->pending().has_value());
    const std::string shown = c.widget->text();
    EXPECT_EQ(shown.rfind("kept<color=yellow>[", 0), 0u) << shown;
    EXPECT_TRUE(std::regex_search(shown, kStamp)) << shown;
    // The last 12 characters: 3 for "Low", 8 for the closing tag and 1 for the newline.
    EXPECT_EQ(shown.substr(shown.size() - 12), "Low</color>\n");
}

TEST(DebugUI, AMissingWidgetKeepsTheTextPending) {
    engine::Engine engine;
    engine::Log::SetEcho(false);
    // textMesh is left unset. The console listens from the moment it is added, so the message
    // below is caught before any tick.
    auto& console = engine::SceneBatch(engine).Object("console").Add<DebugUI>();
    engine::Log::Info("waiting");
    // Several refreshes come due in this second, and none of them may drop text it could not show.
    engine.RunFor(1.0f, 0.1f);
    ASSERT_TRUE(console.pending().has_value());
    EXPECT_NE(console.pending()->find("waiting"), std::string::npos);
    engine::Log::SetEcho(true);
}

TEST(DebugUI, ADisabledConsoleStopsListeningForGood) {
    Console c(10);
    c.console->SetEnabled(false);
    engine::Log::Info("unheard");
    // Enabling the console again does not subscribe it again, so the second message is missed as
    // well.
    c.console->SetEnabled(true);
    engine::Log::Info("still unheard");
    c.engine.RunFor(1.0f, 0.1f);
    EXPECT_EQ(c.widget->text(), "");
    EXPECT_FALSE(c.console->pending().has_value());
}

TEST(DebugUI, ConcurrentLoggersLoseNothingAndNeverInterleave) {
    constexpr int kThreads = 4, kPerThread = 400;
    // Room for all 1600 lines, the empty last piece and a few more, so trimming cannot hide a lost
    // message.
    Console c(kThreads * kPerThread + 10);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> loggers;
    for (int t = 0; t < kThreads; ++t) {
        loggers.emplace_back([t, &running] {
            for (int i = 0; i < kPerThread; ++i) {
                engine::Log::Info("t" + std::to_string(t) + " m" + std::to_string(i) + " end");
            }
            --running;
        });
    }
    // The main thread refreshes while the loggers write.
    while (running.load() > 0) c.engine.Tick(0.25f);
    // Joining comes before the assertions: a failed ASSERT leaves the test, and destroying a
    // thread that is still joinable would end the program.
    for (auto& th : loggers) th.join();
    // Lets at least one more refresh run for messages logged after the last one in the loop.
    c.engine.RunFor(1.0f, 0.25f);

    // The thread number is a single digit, so kThreads cannot go above ten without changing this
    // pattern.
    const std::regex line(R"(<color=white>\[[^\]]+\] t(\d) m(\d+) end</color>)");
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const auto& l : Lines(c.widget->text())) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << "torn or foreign line: " << l;
        const int t = std::stoi(m[1]), i = std::stoi(m[2]);
        // Order is checked within each thread only, as the threads may mix freely. A message
        // missing from the end of a thread's run leaves no gap here; the total below catches that.
        EXPECT_EQ(i, next[static_cast<size_t>(t)]) << "thread " << t << " out of order";
        next[static_cast<size_t>(t)] = i + 1;
        ++total;
    }
    EXPECT_EQ(total, kThreads * kPerThread);
}
