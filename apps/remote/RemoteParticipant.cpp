/*
 * Turns a parsed command line into one relay session and the session's result into the exit
 * status. A command line that only needs an answer gets it first, before any network access; the
 * relay's address is settled next, and only then does the session start.
 */
#include "apps/remote/RemoteParticipant.h"

#include <ostream>

#include "apps/common/ProgramUsage.h"
#include "apps/remote/RemoteCommandLine.h"
#include "apps/remote/RemoteExit.h"
#include "apps/remote/RemoteSession.h"
#include "apps/remote/ServerLocator.h"

namespace remote {

int RemoteParticipant::Run(const std::vector<std::string>& args, int inputFd, std::ostream& out,
                           std::ostream& err) {
    // Run hands back the status of Answer as it stands, so the shared help and mistake values have
    // to equal Done (0) and Usage (2).
    static_assert(static_cast<int>(RemoteExit::Done) == app::ProgramUsage::kHelpStatus &&
                  static_cast<int>(RemoteExit::Usage) == app::ProgramUsage::kMistakeStatus);
    RemoteCommandLine::Parsed parsed = RemoteCommandLine::Parse(args);
    if (const auto status = RemoteCommandLine::Usage().Answer(parsed, out, err)) return *status;
    RemoteOptions& options = parsed.options;

    RemoteSession::Settings settings;
    if (options.server) {
        settings.server = *options.server;
    } else {
        ServerLocator::Result found = ServerLocator::Lookup(options.domain, options.dnsServer);
        if (!found.server) {
            err << "galley-remote: " << found.error << "\n";
            return static_cast<int>(RemoteExit::Unreachable);
        }
        settings.server = std::move(*found.server);
    }
    settings.room = std::move(options.room);
    settings.json = options.json;
    settings.stay = options.stay;
    settings.timeout = options.timeout;
    settings.parsing = options.parsing;
    // inputFd stays unset when commands were given, which is how the session knows not to read
    // lines.
    if (options.commands.empty())
        settings.inputFd = inputFd;
    else
        settings.commands = std::move(options.commands);

    RemoteSession session(std::move(settings), out, err);
    return static_cast<int>(session.Run());
}

}  // namespace remote
