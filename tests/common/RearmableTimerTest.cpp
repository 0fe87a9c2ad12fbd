#include "apps/common/RearmableTimer.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <string>
#include <thread>
#include <vector>

namespace app {
namespace {

using namespace std::chrono_literals;

enum class Then { Nothing, Cancel, ArmAgain };
enum class When { BeforeItExpires, WithItsExpiryQueued };

// Arms the timer for action "first", then cancels it or arms it again for "second", either
// before it expires or from a handler that runs after its expiry has been queued; which actions
// ran, in order.
std::vector<std::string> Play(Then then, When when) {
    boost::asio::io_context io;
    RearmableTimer timer(io.get_executor());
    std::vector<std::string> ran;
    const auto interrupt = [&] {
        if (then == Then::Cancel) timer.Cancel();
        if (then == Then::ArmAgain) timer.Arm(1ms, [&] { ran.push_back("second"); });
    };
    // Due before the timer: both expire before the io_context runs, so both completions are
    // queued in one pass, this one first.
    boost::asio::steady_timer earlier(io, 1ms);
    timer.Arm(2ms, [&] { ran.push_back("first"); });
    EXPECT_TRUE(timer.armed());
    if (when == When::BeforeItExpires) {
        interrupt();
        earlier.async_wait([](const boost::system::error_code&) {});
    } else {
        earlier.async_wait([&](const boost::system::error_code&) { interrupt(); });
    }
    std::this_thread::sleep_for(20ms);
    io.run();
    EXPECT_FALSE(timer.armed());
    return ran;
}

TEST(RearmableTimer, RunsOnlyTheActionItWasLastArmedFor) {
    using Ran = std::vector<std::string>;
    struct Case {
        const char* label;
        Then then;
        When when;
        Ran ran;
    };
    const Case cases[] = {
        {"left alone", Then::Nothing, When::BeforeItExpires, {"first"}},
        {"cancelled", Then::Cancel, When::BeforeItExpires, {}},
        {"armed again", Then::ArmAgain, When::BeforeItExpires, {"second"}},
        {"cancelled with its expiry queued", Then::Cancel, When::WithItsExpiryQueued, {}},
        {"armed again with its expiry queued",
         Then::ArmAgain,
         When::WithItsExpiryQueued,
         {"second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Play(c.then, c.when), c.ran);
    }
}

TEST(RearmableTimer, CanBeArmedAgainOnceItHasExpired) {
    boost::asio::io_context io;
    RearmableTimer timer(io.get_executor());
    int expiries = 0;
    timer.Arm(1ms, [&] {
        ++expiries;
        EXPECT_FALSE(timer.armed());
        timer.Arm(1ms, [&] { ++expiries; });
        EXPECT_TRUE(timer.armed());
    });
    io.run();
    EXPECT_EQ(expiries, 2);
    EXPECT_FALSE(timer.armed());
    timer.Cancel();  // on a timer that is not armed: nothing to do
    EXPECT_FALSE(timer.armed());
}

}  // namespace
}  // namespace app
