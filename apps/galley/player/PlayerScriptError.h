#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A script that cannot be played: one line per fault, each naming the file, the JSON path and
// what is wrong ("kitchen.json: /steps/3/seconds: expected a number, got a string").
class PlayerScriptError : public std::runtime_error {
public:
    explicit PlayerScriptError(std::vector<std::string> faults);
    const std::vector<std::string>& faults() const { return faults_; }

private:
    std::vector<std::string> faults_;
};
