#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Content that cannot be played: one line per fault, each naming the file, the JSON path and what
// is wrong, as the content library reports them.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<std::string> faults)
        : std::runtime_error(Joined(faults)), faults_(std::move(faults)) {}
    const std::vector<std::string>& faults() const { return faults_; }

private:
    static std::string Joined(const std::vector<std::string>& faults) {
        std::string text;
        for (const auto& fault : faults) text += (text.empty() ? "" : "\n") + fault;
        return text;
    }
    std::vector<std::string> faults_;
};
