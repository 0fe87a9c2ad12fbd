// What files content may reach: the files a content folder names stay inside it, and a file that
// comes round to itself through `uses` is refused rather than read again without end.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentFolder.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentRegistry.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"

namespace {

namespace fs = std::filesystem;

const engine::ContentRegistry& Registry() {
    static const engine::ContentRegistry registry = [] {
        engine::ContentRegistry r;
        engine::RegisterEngineContent(r);
        return r;
    }();
    return registry;
}

// A scratch folder of its own per test: base/ holds the content folder base/content/ and what
// lies outside it.
struct ContentFileRulesTest : ::testing::Test {
    fs::path base = fs::temp_directory_path() /
                    ("content-rules-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path content = base / "content";

    void SetUp() override {
        fs::remove_all(base);
        fs::create_directories(content / "assets");
        fs::create_directories(content / "scenes");
    }
    void TearDown() override { fs::remove_all(base); }

    void Write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // An asset file with one mesh, using `uses`.
    static std::string Uses(const std::string& id, const std::vector<std::string>& uses) {
        std::string list;
        for (const std::string& u : uses) list += (list.empty() ? "\"" : ", \"") + u + "\"";
        return R"({"uses": [)" + list + R"(], "meshes": [{"id": ")" + id +
               R"(", "vertexCount": 3}]})";
    }
    static std::vector<std::string> Lines(const engine::ContentLibrary& library) {
        std::vector<std::string> out;
        for (const auto& f : library.faults()) out.push_back(f.ToString());
        return out;
    }
    std::string Assets(const std::string& name) const {
        return (content / "assets" / name).string();
    }
};

// A file that uses itself, two or three that use each other, and a scene that lists itself are
// each refused with the files of the loop; nothing of them is kept.
TEST_F(ContentFileRulesTest, FilesThatUseEachOtherInACycleAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path in the folder, text
        std::vector<std::string> faults;                         // with "<content>/" before each
    };
    const std::vector<Case> cases = {
        {"a file that uses itself",
         {{"assets/a.json", Uses("a", {"a.json"})}},
         {"assets/a.json: /uses/0: the files use each other in a cycle: assets/a.json → "
          "assets/a.json"}},
        {"two that use each other",
         {{"assets/a.json", Uses("a", {"b.json"})}, {"assets/b.json", Uses("b", {"a.json"})}},
         {"assets/b.json: /uses/0: the files use each other in a cycle: assets/a.json → "
          "assets/b.json → assets/a.json",
          "assets/a.json: /uses/0: the files use each other in a cycle: assets/b.json → "
          "assets/a.json → assets/b.json"}},
        {"three in a ring, across folders",
         {{"assets/a.json", Uses("a", {"more/b.json"})},
          {"assets/more/b.json", Uses("b", {"../../scenes/c.json"})},
          {"scenes/c.json", R"({"scene": "C", "uses": ["../assets/a.json"]})"}},
         {"assets/more/../../scenes/c.json: /uses/0: the files use each other in a cycle: "
          "assets/a.json → assets/more/b.json → scenes/c.json → assets/a.json",
          "scenes/../assets/more/b.json: /uses/0: the files use each other in a cycle: "
          "scenes/c.json → assets/a.json → assets/more/b.json → scenes/c.json"}},
        {"a scene that lists itself",
         {{"scenes/s.json", R"({"scene": "S", "uses": ["s.json"]})"}},
         {"scenes/s.json: /uses/0: the files use each other in a cycle: scenes/s.json → "
          "scenes/s.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const auto& [path, text] : c.files) Write(content / path, text);
        engine::Engine engine;
        engine::ContentLibrary library(engine, Registry());
        EXPECT_FALSE(library.LoadFolder(content));
        std::vector<std::string> expected;
        for (const std::string& f : c.faults) expected.push_back(content.string() + "/" + f);
        EXPECT_THAT(Lines(library), ::testing::ElementsAreArray(expected));
        EXPECT_EQ(library.Find<engine::Mesh>("a"), nullptr);
        EXPECT_THAT(library.sceneNames(), ::testing::IsEmpty());
    }
}

// Files used by several others (a diamond) and by one file twice are read once, and no cycle.
TEST_F(ContentFileRulesTest, AFileUsedOnSeveralWaysIsNoCycle) {
    Write(content / "assets/a.json", Uses("a", {"b.json", "c.json", "b.json"}));
    Write(content / "assets/b.json", Uses("b", {"d.json"}));
    Write(content / "assets/c.json", Uses("c", {"d.json"}));
    Write(content / "assets/d.json", Uses("d", {}));
    Write(content / "scenes/s.json", R"({"scene": "S", "uses": ["../assets/a.json"]})");
    engine::Engine engine;
    engine::ContentLibrary library(engine, Registry());
    EXPECT_TRUE(library.LoadFolder(content)) << ::testing::PrintToString(Lines(library));
    for (const char* id : {"a", "b", "c", "d"}) EXPECT_NE(library.Find<engine::Mesh>(id), nullptr);
    EXPECT_THAT(library.sceneNames(), ::testing::ElementsAre("S"));
}

// A chain of files may be 64 long; a longer one is refused where it passes the bound, so that
// files made to chain without end cannot exhaust the stack as a cycle would.
TEST_F(ContentFileRulesTest, AChainOfUsesIsBounded) {
    for (const int length : {64, 65}) {
        SCOPED_TRACE(length);
        SetUp();
        for (int i = 0; i < length; ++i) {
            const std::string next = "f" + std::to_string(i + 1) + ".json";
            Write(content / "assets" / ("f" + std::to_string(i) + ".json"),
                  Uses("m" + std::to_string(i),
                       i + 1 < length ? std::vector{next} : std::vector<std::string>{}));
        }
        engine::Engine engine;
        engine::ContentLibrary library(engine, Registry());
        const bool loaded = library.LoadAssets(content / "assets/f0.json");
        if (length == 64) {
            EXPECT_TRUE(loaded) << ::testing::PrintToString(Lines(library));
            EXPECT_NE(library.Find<engine::Mesh>("m63"), nullptr);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_THAT(Lines(library),
                        ::testing::ElementsAre(Assets("f63.json") +
                                               ": /uses/0: uses nested deeper than 64 files"));
            EXPECT_EQ(library.Find<engine::Mesh>("m0"), nullptr);
        }
    }
}

// What `uses` names must be a regular file of the content folder within the size bound; each
// refusal is a fault of the file that names it, saying why. Accepted paths may climb and come
// back, and may pass links that stay inside.
TEST_F(ContentFileRulesTest, UsesReachOnlyRegularFilesInsideTheFolder) {
    Write(base / "outside.json", Uses("outside", {}));
    Write(content / "assets/inner/b.json", Uses("b", {}));
    fs::create_symlink(base / "outside.json", content / "assets/out_link.json");
    fs::create_directory_symlink(base, content / "assets/out_dir");
    fs::create_symlink(content / "assets/inner/b.json", content / "assets/in_link.json");
    fs::create_directories(content / "assets/folder.json");
    ASSERT_EQ(::mkfifo((content / "assets/pipe.json").c_str(), 0600), 0);
    {
        std::ofstream(content / "assets/big.json") << "";
        fs::resize_file(content / "assets/big.json", engine::ContentFolder::kMaxFileBytes + 1);
    }
    struct Case {
        std::string use;
        std::string fault;  // "" when it is read
    };
    const std::vector<Case> cases = {
        {"/dev/zero", R"("/dev/zero": an absolute path is refused)"},
        {"/proc/self/environ", R"("/proc/self/environ": an absolute path is refused)"},
        {"../../outside.json",
         R"("../../outside.json": a path out of the content folder is refused)"},
        {"inner/../../../outside.json",
         R"("inner/../../../outside.json": a path out of the content folder is refused)"},
        {"out_link.json", R"("out_link.json": a link out of the content folder is refused)"},
        {"out_dir/outside.json",
         R"("out_dir/outside.json": a link out of the content folder is refused)"},
        {"folder.json", R"("folder.json": not a regular file)"},
        {"pipe.json", R"("pipe.json": not a regular file)"},
        {"big.json", R"("big.json": larger than 16 MiB, the bound for one content file)"},
        {"missing.json", R"("missing.json": no such file)"},
        {"", R"("": an empty path)"},
        {"inner/b.json", ""},
        {"../assets/./inner/../inner/b.json", ""},
        {"in_link.json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        engine::Engine engine;
        engine::ContentLibrary library(engine, Registry());
        Write(content / "assets/a.json", Uses("a", {c.use}));
        const bool loaded = library.LoadAssets(content / "assets/a.json", content);
        if (c.fault.empty()) {
            EXPECT_TRUE(loaded) << ::testing::PrintToString(Lines(library));
            EXPECT_NE(library.Find<engine::Mesh>("b"), nullptr);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_THAT(Lines(library),
                        ::testing::ElementsAre(Assets("a.json") + ": /uses/0: " + c.fault));
            EXPECT_EQ(library.Find<engine::Mesh>("a"), nullptr);
        }
    }
}

// A folder's own files are read by the same rules: a link in assets/ that leads out, or to a
// device, is refused, and so is a file past the bound; the other files still load.
TEST_F(ContentFileRulesTest, AFoldersListedFilesObeyTheSameRules) {
    Write(base / "outside.json", Uses("outside", {}));
    fs::create_symlink(base / "outside.json", content / "assets/a_outside.json");
    fs::create_symlink("/dev/zero", content / "assets/b_zero.json");
    {
        std::ofstream(content / "scenes/big.json") << "";
        fs::resize_file(content / "scenes/big.json", engine::ContentFolder::kMaxFileBytes + 1);
    }
    Write(content / "assets/c_good.json", Uses("good", {}));
    engine::Engine engine;
    engine::ContentLibrary library(engine, Registry());
    EXPECT_FALSE(library.LoadFolder(content));
    EXPECT_THAT(Lines(library),
                ::testing::ElementsAre(
                    Assets("a_outside.json") + ": a link out of the content folder is refused",
                    Assets("b_zero.json") + ": a link out of the content folder is refused",
                    (content / "scenes/big.json").string() +
                        ": larger than 16 MiB, the bound for one content file"));
    EXPECT_EQ(library.Find<engine::Mesh>("outside"), nullptr);
    EXPECT_NE(library.Find<engine::Mesh>("good"), nullptr);
}

// A file a caller names is read only when it is a regular file within the bound.
TEST_F(ContentFileRulesTest, AFileNamedByTheCallerMustBeARegularFile) {
    engine::Engine engine;
    engine::ContentLibrary library(engine, Registry());
    EXPECT_FALSE(library.AddScene("/dev/null"));
    EXPECT_FALSE(library.LoadAssets(content / "assets"));
    EXPECT_THAT(Lines(library),
                ::testing::ElementsAre("/dev/null: not a regular file",
                                       (content / "assets").string() + ": not a regular file"));
}

// The folder's rules on their own, as the model reader uses them for its mesh and image files.
TEST_F(ContentFileRulesTest, AContentFolderResolvesReadsAndNamesItsFiles) {
    Write(content / "models/boat.gltf", "{}");
    Write(content / "models/boat.bin", std::string(100, 'x'));
    const engine::ContentFolder folder(content, 64);
    EXPECT_EQ(folder.root(), fs::canonical(content));

    const engine::ContentFolder::Resolved image =
        folder.Resolve(content / "models/boat.gltf", "../models/./boat.gltf");
    ASSERT_TRUE(image) << image.refusal;
    EXPECT_EQ(image.file, fs::canonical(content / "models/boat.gltf"));
    EXPECT_EQ(folder.Name(image.file), "models/boat.gltf");

    const engine::ContentFolder::Resolved buffer =
        folder.Resolve(content / "models/boat.gltf", "boat.bin");
    EXPECT_FALSE(buffer);
    EXPECT_EQ(buffer.refusal, "larger than 64 bytes, the bound for one content file");
    EXPECT_EQ(folder.Resolve(content / "models/boat.gltf", std::string("a\0b", 3)).refusal,
              "a path holding a NUL byte");

    std::string refusal;
    EXPECT_EQ(folder.Read(content / "models/boat.gltf", refusal), "{}");
    EXPECT_EQ(folder.Read(content / "models/boat.bin", refusal), std::nullopt);
    EXPECT_EQ(refusal, "larger than 64 bytes, the bound for one content file");
    EXPECT_EQ(folder.Read("/dev/zero", refusal), std::nullopt);
    EXPECT_EQ(refusal, "not a regular file");
    EXPECT_EQ(folder.Read(content / "models/none.bin", refusal), std::nullopt);
    EXPECT_EQ(refusal, "cannot be read");
}

}  // namespace
