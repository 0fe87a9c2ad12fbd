/*
 * Walks the arguments once, left to right, sorting each into help, a word or a use of a table
 * option, and returns at the first problem or at help. It checks shape only: values come back as
 * unread text, and an option given twice yields two uses for the caller to settle.
 */
#include "apps/common/OptionScanner.h"

namespace app {

namespace {

// A single dash does not count, so "-5" can be the separate value of an option.
bool StartsWithDoubleDash(std::string_view word) {
    return word.size() >= 2 && word[0] == '-' && word[1] == '-';
}

}  // namespace

const OptionScanner::Option* OptionScanner::Find(std::string_view name) const {
    for (const Option& option : options_)
        if (option.name == name) return &option;
    return nullptr;
}

OptionScanner::Result OptionScanner::Scan(const std::vector<std::string>& args,
                                          std::size_t from) const {
    Result result;
    // What was gathered before the problem stays in the result, so a caller looks at problem
    // before uses.
    const auto fail = [&result](Problem problem, std::string_view subject) {
        result.problem = problem;
        result.subject = std::string(subject);
        return result;
    };
    bool optionsEnded = false;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded) {
            result.words.push_back(arg);
            continue;
        }
        if (arg == "-h") {
            result.help = true;
            return result;
        }
        if (arg == "--" && shape_.doubleDashEndsOptions) {
            optionsEnded = true;
            continue;
        }
        // "-x" counts as a word here, and so does "--" when it does not end the options.
        if (!StartsWithDoubleDash(arg) || arg == "--") {
            if (!shape_.takesWords) return fail(Problem::StrayWord, arg);
            result.words.push_back(arg);
            continue;
        }
        // Only the first "=" splits: "--a=b=c" is "--a" with "b=c". Without one, substr(0, npos)
        // is the whole argument.
        const auto equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        if (name == "--help") {
            if (hasValue) return fail(Problem::UnwantedValue, name);
            result.help = true;
            return result;
        }
        const Option* option = Find(name);
        if (!option) return fail(Problem::UnknownOption, name);
        if (!option->takesValue) {
            if (hasValue) return fail(Problem::UnwantedValue, name);
            // The table's name, not the local view into args, so the use stays valid once args are
            // gone.
            result.uses.push_back({option->name, {}});
            continue;
        }
        if (hasValue) {
            result.uses.push_back({option->name, arg.substr(equals + 1)});
        } else if (i + 1 < args.size() && !StartsWithDoubleDash(args[i + 1])) {
            // Steps i past the value, so the loop does not read it again as an argument.
            result.uses.push_back({option->name, args[++i]});
        } else {
            return fail(Problem::MissingValue, name);
        }
    }
    return result;
}

std::string OptionScanner::Describe(Problem problem, std::string_view subject) {
    const std::string name(subject);
    switch (problem) {
        case Problem::UnknownOption:
            return "unknown option '" + name + "'";
        case Problem::MissingValue:
            return "missing value for " + name;
        case Problem::UnwantedValue:
            return name + " takes no value";
        case Problem::StrayWord:
            break;
    }
    return "unexpected argument '" + name + "'";
}

}  // namespace app
