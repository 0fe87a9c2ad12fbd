// The library chain as a check: every #include "..." of a project file must name a file of the
// including target itself or of a target in its link closure.
//
//   layering_check ROOT TARGET_GRAPH.json COMPILE_COMMANDS.json
//
// Each compiled file belongs to the target whose object it makes (compile_commands.json's
// "output": .../CMakeFiles/<target>.dir/...). A header belongs to the target that lists it (a
// header set), else to the library of the .cpp beside it with the same name, else to every
// library that compiles a file in its folder. A file no library owns (a test's fixtures, a
// program's own headers) is checked as part of each file that includes it. The links come from
// CMake's own target properties (galley_write_target_graph): a target may include what it links,
// and what those publish through their interface links, transitively. Prints one line per
// violation, naming both files, and exits 1 if there is any.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TargetInfo {
    std::string type;
    std::vector<std::string> links;
    std::vector<std::string> interfaceLinks;
};

nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return nlohmann::json::parse(in);
}

std::string Normal(const fs::path& path) {
    return path.lexically_normal().string();
}

class LayeringCheck {
public:
    LayeringCheck(fs::path root, const nlohmann::json& graph, const nlohmann::json& commands)
        : root_(std::move(root)) {
        for (const auto& entry : graph) {
            const std::string name = entry.at("name");
            TargetInfo& info = targets_[name];
            info.type = entry.at("type");
            info.links = entry.at("links").get<std::vector<std::string>>();
            info.interfaceLinks = entry.at("interfaceLinks").get<std::vector<std::string>>();
            for (const std::string file : entry.at("files")) listed_[Normal(file)].insert(name);
        }
        static const std::regex objectOf(R"(CMakeFiles/([^/]+)\.dir/)");
        for (const auto& command : commands) {
            fs::path file = command.at("file").get<std::string>();
            if (file.is_relative())
                file = fs::path(command.at("directory").get<std::string>()) / file;
            std::smatch match;
            // CMake names the object in "output" (newer versions) or only in the command's -o.
            std::string output = command.value("output", "");
            if (output.empty()) {
                static const std::regex objectArgument(R"((?:^|\s)-o\s+(\S+))");
                const std::string line = command.value("command", "");
                if (std::smatch argument; std::regex_search(line, argument, objectArgument))
                    output = argument[1];
            }
            if (!std::regex_search(output, match, objectOf)) continue;
            const std::string target = match[1];
            if (!targets_.count(target)) continue;
            const std::string path = Normal(file);
            compiled_[path].insert(target);
            // A program is a leaf nobody links: the headers beside its sources are its own
            // fixtures, checked with each file that includes them, not a part of a library.
            if (targets_.at(target).type == "EXECUTABLE") continue;
            libraryCompiled_[path].insert(target);
            folderTargets_[fs::path(path).parent_path().string()].insert(target);
        }
    }

    std::size_t compiledFiles() const { return compiled_.size(); }

    // The number of violations found; each is printed.
    int Run() {
        for (const auto& [file, targets] : compiled_)
            for (const auto& target : targets) CheckFile(file, target);
        for (const auto& [file, owners] : listed_) {
            if (compiled_.count(file) || !IsHeader(file)) continue;
            for (const auto& owner : owners) CheckFile(file, owner);
        }
        // Headers owned through the .cpp beside them or their folder, included or not.
        for (const auto& [folder, targets] : folderTargets_) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string path = Normal(entry.path());
                if (!entry.is_regular_file() || !IsHeader(path) || listed_.count(path)) continue;
                for (const auto& owner : Owners(path)) CheckFile(path, owner);
            }
        }
        for (const auto& line : violations_) std::cout << line << '\n';
        return static_cast<int>(violations_.size());
    }

private:
    static bool IsHeader(const std::string& path) {
        const auto ext = fs::path(path).extension();
        return ext == ".h" || ext == ".hpp";
    }

    std::set<std::string> Owners(const std::string& path) const {
        if (const auto it = listed_.find(path); it != listed_.end() && !it->second.empty()) {
            // A header listed by several targets (say, as an executable's source and in a header
            // set) belongs to each; the header set is what the code reaches it through.
            return it->second;
        }
        if (const auto it = libraryCompiled_.find(path); it != libraryCompiled_.end())
            return it->second;
        const fs::path file(path);
        for (const char* ext : {".cpp", ".cc"}) {
            fs::path sibling = file;
            sibling.replace_extension(ext);
            if (const auto it = libraryCompiled_.find(Normal(sibling));
                it != libraryCompiled_.end())
                return it->second;
        }
        if (const auto it = folderTargets_.find(file.parent_path().string());
            it != folderTargets_.end())
            return it->second;
        return {};
    }

    // What a target may include: itself, what it links, and what those publish, transitively.
    const std::set<std::string>& Closure(const std::string& target) {
        if (const auto it = closures_.find(target); it != closures_.end()) return it->second;
        std::set<std::string> reach{target};
        std::vector<std::string> pending;
        const auto& info = targets_.at(target);
        pending.insert(pending.end(), info.links.begin(), info.links.end());
        pending.insert(pending.end(), info.interfaceLinks.begin(), info.interfaceLinks.end());
        while (!pending.empty()) {
            const std::string next = pending.back();
            pending.pop_back();
            if (!reach.insert(next).second) continue;
            if (const auto it = targets_.find(next); it != targets_.end())
                pending.insert(pending.end(), it->second.interfaceLinks.begin(),
                               it->second.interfaceLinks.end());
        }
        return closures_[target] = std::move(reach);
    }

    std::vector<std::string> Includes(const std::string& path) {
        if (const auto it = includes_.find(path); it != includes_.end()) return it->second;
        static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
        std::vector<std::string> found;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string name = match[1];
            for (const fs::path& base : {root_, fs::path(path).parent_path()}) {
                const fs::path candidate = base / name;
                if (fs::is_regular_file(candidate)) {
                    found.push_back(Normal(candidate));
                    break;
                }
            }
        }
        return includes_[path] = found;
    }

    // Checks what `file` includes on behalf of `target`, following files no target owns; `origin`
    // is the target's own file that led there.
    void CheckFile(const std::string& file, const std::string& target,
                   const std::string& origin = {}) {
        const std::string& from = origin.empty() ? file : origin;
        if (!checked_.insert(file + '\n' + target).second) return;
        const auto& allowed = Closure(target);
        for (const auto& included : Includes(file)) {
            const auto owners = Owners(included);
            if (owners.empty()) {
                CheckFile(included, target, from);
                continue;
            }
            bool reachable = false;
            for (const auto& owner : owners) reachable = reachable || allowed.count(owner) > 0;
            if (reachable) continue;
            std::ostringstream line;
            line << Relative(from) << " (" << target << ") includes " << Relative(included) << " (";
            bool first = true;
            for (const auto& owner : owners) {
                line << (first ? "" : ", ") << owner;
                first = false;
            }
            line << ")";
            if (from != file) line << " through " << Relative(file);
            line << ", which " << target << " does not link";
            violations_.insert(line.str());
        }
    }

    std::string Relative(const std::string& path) const {
        return fs::path(path).lexically_relative(root_).string();
    }

    fs::path root_;
    std::map<std::string, TargetInfo> targets_;
    std::map<std::string, std::set<std::string>> listed_;
    std::map<std::string, std::set<std::string>> compiled_;
    std::map<std::string, std::set<std::string>> libraryCompiled_;
    std::map<std::string, std::set<std::string>> folderTargets_;
    std::map<std::string, std::set<std::string>> closures_;
    std::map<std::string, std::vector<std::string>> includes_;
    std::set<std::string> checked_;
    std::set<std::string> violations_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: layering_check ROOT TARGET_GRAPH.json COMPILE_COMMANDS.json\n";
        return 2;
    }
    try {
        const fs::path root = fs::canonical(argv[1]);
        LayeringCheck check(root, ReadJson(argv[2]), ReadJson(argv[3]));
        // An empty map would pass everything: a compile database of another shape is an error.
        if (check.compiledFiles() == 0) {
            std::cerr << "layering_check: no compiled file in " << argv[3]
                      << " maps to a target of " << argv[2] << '\n';
            return 2;
        }
        const int violations = check.Run();
        if (violations > 0) {
            std::cout << "layering_check: " << violations
                      << " include(s) outside the including target's links\n";
            return 1;
        }
        std::cout << "layering_check: every include of " << check.compiledFiles()
                  << " compiled files and their headers is within its target's links\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "layering_check: " << error.what() << '\n';
        return 2;
    }
}
