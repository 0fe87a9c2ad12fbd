#include "apps/galley/ParticipantPart.h"

#include <ostream>

#include "apps/galley/NetworkWatch.h"

ParticipantPart::ParticipantPart(RemoteBot& bot, NetworkWatch& watch,
                                 std::vector<RemoteBot::Command> part,
                                 std::chrono::milliseconds wait)
    : bot_(bot), watch_(watch), part_(std::move(part)), wait_(wait) {}

void ParticipantPart::SendDue(double gameTime, std::ostream& err) {
    // The tolerance keeps a command due on a frame whose summed time falls a hair short of it.
    while (next_ < part_.size() && part_[next_].time <= gameTime + 1e-9) {
        const std::string& line = part_[next_++].line;
        const std::string event = RemoteBot::EventOf(line);
        bot_.Send(line);
        if (!watch_.WaitUntilArrived(event, ++sent_[event], wait_))
            err << "galley: the remote participant's '" << line << "' did not arrive in time\n";
    }
}
