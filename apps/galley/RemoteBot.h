#pragma once

#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The scripted remote participant: galley-remote's library, run on a thread of its own, reading
// its commands from a pipe that the runtime writes to as the session reaches each command's time.
// It stays in the room, printing what the headset sends, until the room ends.
class RemoteBot {
public:
    // One command of the bot's part, at a time of the game.
    struct Command {
        double time;
        std::string line;  // a galley-remote command: "oven 220", "light 0.5", ...
    };
    // The part it plays when none is given: the oven, the elevator's goods, a card refill and the
    // lamps, early in the session.
    static std::vector<Command> DefaultPart();
    // The event a command line makes, by its first word ("oven" -> the oven's event).
    static std::string EventOf(const std::string& line);

    // where: "--server HOST:PORT" or "--domain D", as galley-remote takes them.
    RemoteBot(std::vector<std::string> where, std::string room);
    // Closes its input and waits for it to end.
    ~RemoteBot();
    RemoteBot(const RemoteBot&) = delete;
    RemoteBot& operator=(const RemoteBot&) = delete;

    void Send(const std::string& line);
    // Closes the input, waits for the bot to end (once the room has ended) and returns its exit
    // status. Call once.
    int Finish();
    // What it printed: the events received, and its messages. Read after Finish.
    std::string received() const { return out_.str(); }
    std::string messages() const { return err_.str(); }

private:
    void CloseInput();

    int readFd_ = -1;
    int writeFd_ = -1;
    std::ostringstream out_;
    std::ostringstream err_;
    int exit_ = -1;
    std::thread thread_;
};
