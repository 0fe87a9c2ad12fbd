#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/remote/RemoteParticipant.h"

namespace remote_test {

// galley-remote run in-process on a thread of its own, its standard input a pipe the test writes
// and closes. Its output is read once it has ended.
class RunningRemote {
public:
    static constexpr std::chrono::seconds kSafetyBound{20};

    explicit RunningRemote(std::vector<std::string> args) {
        std::array<int, 2> fds{};
        if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        inputRead_ = fds[0];
        inputWrite_ = fds[1];
        std::promise<int> status;
        status_ = status.get_future();
        thread_ = std::thread([this, args = std::move(args), status = std::move(status)]() mutable {
            status.set_value(remote::RemoteParticipant::Run(args, inputRead_, out_, err_));
        });
    }
    ~RunningRemote() {
        CloseInput();
        thread_.join();
        ::close(inputRead_);
    }
    RunningRemote(const RunningRemote&) = delete;
    RunningRemote& operator=(const RunningRemote&) = delete;

    void WriteLine(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(inputWrite_, text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }
    void CloseInput() {
        if (inputWrite_ >= 0) ::close(inputWrite_);
        inputWrite_ = -1;
    }

    // The exit status once it has ended; -1 (and a failure) when it does not within the bound.
    int Wait() {
        if (status_.valid()) {
            if (status_.wait_for(kSafetyBound) != std::future_status::ready) {
                ADD_FAILURE() << "galley-remote did not end within the safety bound";
                return -1;
            }
            exit_ = status_.get();
        }
        return exit_;
    }
    // Only after Wait has given a status.
    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }

private:
    int inputRead_ = -1;
    int inputWrite_ = -1;
    std::ostringstream out_;
    std::ostringstream err_;
    std::future<int> status_;
    int exit_ = -1;
    std::thread thread_;
};

}  // namespace remote_test
