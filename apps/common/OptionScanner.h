#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Splits a command line into its options and its words, in the shape every program shares:
// `--name VALUE` or `--name=VALUE` for an option that takes a value, `--name` alone for a
// switch, and `--help` or `-h` anywhere for help. A separate VALUE never starts with "--": the
// option before it then misses its value (`--name=--odd` gives it one). The scan stops at the
// first problem or at help, whichever comes first; what the values mean is the program's.
class OptionScanner {
public:
    struct Option {
        std::string_view name;  // with its dashes: "--seconds"
        bool takesValue = false;
    };
    struct Shape {
        // Words that are not options are the program's operands; otherwise each is a stray word.
        bool takesWords = false;
        // "--" ends the options: what follows is words, "-h" and "--x" included.
        bool doubleDashEndsOptions = false;
    };
    // The problems every program's command line can have; each program words them its own way.
    enum class Problem {
        UnknownOption,  // subject: the option's name, without "=VALUE"
        MissingValue,   // subject: the option's name
        UnwantedValue,  // a switch given "=VALUE"; subject: the option's name
        StrayWord,      // subject: the word
    };
    struct Use {
        std::string_view name;  // the table's
        std::string value;      // empty for a switch
    };
    struct Result {
        bool help = false;
        std::optional<Problem> problem;
        std::string subject;
        std::vector<Use> uses;           // in the order given
        std::vector<std::string> words;  // likewise
    };

    // `options` must outlive the scanner: uses name its entries.
    OptionScanner(std::span<const Option> options, Shape shape)
        : options_(options), shape_(shape) {}
    explicit OptionScanner(std::span<const Option> options) : OptionScanner(options, Shape{}) {}

    // args without the program's name, read from `from` on.
    Result Scan(const std::vector<std::string>& args, std::size_t from = 0) const;

    // The plain wording: "unknown option '--x'", "missing value for --x", "--x takes no value",
    // "unexpected argument 'x'".
    static std::string Describe(Problem problem, std::string_view subject);

private:
    const Option* Find(std::string_view name) const;

    std::span<const Option> options_;
    Shape shape_;
};

}  // namespace app
