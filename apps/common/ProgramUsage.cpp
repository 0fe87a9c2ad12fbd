/*
 * Turns a parse outcome into printed text and an exit status; Run prints nothing and gives no
 * status.
 */
#include "apps/common/ProgramUsage.h"

namespace app {

std::optional<int> ProgramUsage::Answer(ParseOutcome outcome, std::string_view error,
                                        std::ostream& out, std::ostream& err) const {
    switch (outcome) {
        case ParseOutcome::Run:
            return std::nullopt;
        case ParseOutcome::Help:
            out << help;
            out.flush();
            return kHelpStatus;
        case ParseOutcome::Error:
            break;
    }
    err << program << ": " << error << "\n" << reminder;
    // Flushed here, so the text is out before the caller exits.
    err.flush();
    return kMistakeStatus;
}

}  // namespace app
