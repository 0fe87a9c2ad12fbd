/*
 * Runs the participant on its own thread and feeds it lines through a pipe. The constructor opens
 * the pipe and starts the thread, Send writes to it, and Finish or the destructor closes the
 * writing end and joins.
 */
#include "apps/galley/RemoteBot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "apps/remote/RemoteEvents.h"
#include "apps/remote/RemoteParticipant.h"

// Times must ascend, because ParticipantPart stops at the first command not yet due.
std::vector<RemoteBot::Command> RemoteBot::DefaultPart() {
    return {{0.5, "oven 220"}, {1.0, "elevator fridge"}, {1.5, "refill"}, {2.0, "light 0.5"}};
}

std::string RemoteBot::EventOf(const std::string& line) {
    // Without a space, find gives npos and the whole line is the word, as for "refill".
    const std::string word = line.substr(0, line.find(' '));
    namespace events = remote::events;
    if (word == "oven") return std::string(events::kOvenTemperature);
    if (word == "elevator") return std::string(events::kElevatorState);
    if (word == "progress") return std::string(events::kGameProgress);
    if (word == "refill") return std::string(events::kRefillRecipe);
    if (word == "light") return std::string(events::kLightValue);
    throw std::invalid_argument("the bot has no command '" + word + "'");
}

RemoteBot::RemoteBot(std::vector<std::string> where, std::string room) {
    int fds[2];
    // O_CLOEXEC keeps a program started by exec from holding the writing end open, which would
    // hide the end of input.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    readFd_ = fds[0];
    writeFd_ = fds[1];
    std::vector<std::string> args = std::move(where);
    args.insert(args.end(), {"--room", std::move(room), "--stay"});
    thread_ = std::thread([this, args = std::move(args)] {
        exit_ = remote::RemoteParticipant::Run(args, readFd_, out_, err_);
    });
}

RemoteBot::~RemoteBot() {
    CloseInput();
    if (thread_.joinable()) thread_.join();
    // Closed only after the join, as the thread reads from it until Run returns.
    if (readFd_ >= 0) ::close(readFd_);
}

void RemoteBot::Send(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size() && writeFd_ >= 0) {
        const ssize_t n = ::write(writeFd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the bot has gone: what it missed shows in the session
        done += static_cast<std::size_t>(n);
    }
}

void RemoteBot::CloseInput() {
    if (writeFd_ >= 0) ::close(writeFd_);
    // The -1 makes a second close harmless and turns later Sends into no-ops.
    writeFd_ = -1;
}

int RemoteBot::Finish() {
    CloseInput();
    if (thread_.joinable()) thread_.join();
    return exit_;
}
