// The kitchen's content folder as the session reads it: both scenes load and build without a
// fault, and a faulty folder is refused whole, naming the file, the JSON path and the fault.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "apps/galley/kitchen/ContentError.h"
#include "apps/galley/kitchen/KitchenSession.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/content/GalleyContent.h"
#include "tests/support/net/ScopedEnvironment.h"

namespace {

// Keeps the log off the console during a test and removes the edited folder afterwards, if the
// test made one. An empty copy_ means that EditedCopy was not called.
class KitchenContent : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override {
        engine::Log::SetEcho(true);
        if (!copy_.empty()) std::filesystem::remove_all(copy_);
    }

    // A copy of the content folder with one file's text replaced by `edit` of it.
    std::filesystem::path EditedCopy(const std::string& file,
                                     std::string (*edit)(std::string text)) {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        copy_ = std::filesystem::temp_directory_path() /
                ("galley-kitchen-content-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id has to go first: the recursive copy
        // has no overwrite option and would fail on the files already there.
        std::filesystem::remove_all(copy_);
        std::filesystem::copy(KitchenSession::DefaultContent(), copy_,
                              std::filesystem::copy_options::recursive);
        // The text is read to its end before the same path is opened for writing, because opening
        // the output stream truncates the file. The output stream is a temporary, so it is flushed
        // and closed by the end of its statement, before the caller gets the path.
        std::ifstream in(copy_ / file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(copy_ / file) << edit(text);
        return copy_;
    }

    // As members, these two overrides are in place before the test body runs and last until the
    // fixture is destroyed, after TearDown.
    galley_test::ScopedEnvironment server{"GALLEY_SERVER", std::nullopt};
    galley_test::ScopedEnvironment domain{"GALLEY_SERVER_DOMAIN", std::nullopt};

private:
    std::filesystem::path copy_;
};

TEST_F(KitchenContent, BothScenesLoadAndBuildWithoutAFault) {
    engine::Engine engine;
    engine::ContentLibrary library(engine, GalleyContentRegistry());
    EXPECT_TRUE(library.LoadFolder(KitchenSession::DefaultContent()));
    EXPECT_EQ(library.sceneNames(), (std::vector<std::string>{"Kitchen", "Start"}));
    for (const auto& scene : library.sceneNames()) EXPECT_TRUE(library.CheckScene(scene)) << scene;
    // The faults are compared as text, so a failure prints what is wrong and where instead of a
    // bare count.
    std::vector<std::string> faults;
    for (const auto& fault : library.faults()) faults.push_back(fault.ToString());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A folder with a million faults is refused with the first hundred lines and a count of the
// rest, not with a hundred megabytes of them.
TEST_F(KitchenContent, AMillionFaultsAreReportedAsAHundredLinesAndACount) {
    // This folder is built from nothing and not through EditedCopy, so copy_ stays empty and the
    // test removes the folder itself.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("galley-many-faults-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "assets");
    {
        // One "1" and 999,999 times ",1" make a million entries in 1,999,999 characters, which fit
        // the reserved two million. Each entry is an integer where a mesh object is expected,
        // which gives one fault per entry.
        std::string list = "1";
        list.reserve(2000000);
        for (int i = 1; i < 1000000; ++i) list += ",1";
        std::ofstream(folder / "assets/many.json") << R"({"meshes": [)" << list << "]}";
    }
    KitchenSession session({KitchenSession::DefaultScript(), 1, folder});
    try {
        session.Begin();
        // ADD_FAILURE does not return from the test as FAIL would, so the folder is still removed
        // at the end.
        ADD_FAILURE() << "began with a faulty folder";
    } catch (const ContentError& error) {
        // Entries 0 to 99 are the first hundred faults and entry 100 is the count of the rest:
        // 1,000,000 - 100 = 999,900.
        ASSERT_EQ(error.faults().size(), 101u);
        EXPECT_EQ(error.faults()[0], (folder / "assets/many.json").string() +
                                         ": /meshes/0: expected an object, got an integer");
        EXPECT_EQ(error.faults()[99], (folder / "assets/many.json").string() +
                                          ": /meshes/99: expected an object, got an integer");
        EXPECT_EQ(error.faults()[100], "... and 999900 more faults");
        EXPECT_LT(std::string_view(error.what()).size(), 10000u);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(KitchenContent, AFaultyKitchenIsRefusedBeforeTheSessionBegins) {
    const auto folder = EditedCopy("scenes/kitchen.json", [](std::string text) {
        const std::string from = "\"FoodHole.DestroyContent\"";
        // One added letter makes the operation unknown while the JSON stays well formed. If the
        // scene no longer holds the original name, find gives npos and replace throws
        // std::out_of_range, so the test cannot pass on an unedited file.
        text.replace(text.find(from), from.size(), "\"FoodHole.DestroyContents\"");
        return text;
    });
    KitchenSession session({KitchenSession::DefaultScript(), 1, folder});
    try {
        session.Begin();
        FAIL() << "began with a faulty kitchen";
    } catch (const ContentError& error) {
        ASSERT_EQ(error.faults().size(), 1u) << error.what();
        // The start and the tail of the path are checked apart, which leaves out the object's
        // index, so objects can be moved within the scene without touching this test.
        EXPECT_THAT(
            error.faults()[0],
            ::testing::StartsWith((folder / "scenes/kitchen.json").string() + ": /objects/"));
        EXPECT_THAT(error.faults()[0],
                    ::testing::HasSubstr("/fields/onEveryRecipeCompleted/0/operation: "));
        EXPECT_THAT(error.faults()[0], ::testing::HasSubstr("FoodHole.DestroyContents"));
    }
    // A refused Begin leaves the session not begun, and stepping it is then a logic error.
    EXPECT_THROW(session.Step(), std::logic_error);
}

}  // namespace
