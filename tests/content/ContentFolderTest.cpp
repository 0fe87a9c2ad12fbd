// Every file under content/ loads without a fault, and every scene in it builds. The folder is
// read when the test runs, so whatever content is there is checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "game/content/GalleyContent.h"

namespace {

// The macro has to come from the build, as a string.
const std::filesystem::path kContent = GALLEY_CONTENT_DIR;

std::vector<std::string> Lines(const engine::ContentLibrary& library) {
    std::vector<std::string> out;
    for (const auto& f : library.faults()) out.push_back(f.ToString());
    return out;
}

// Looks at the folder itself, not below it. With the error_code overload a missing folder yields
// an empty list rather than an exception.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error))
        if (e.path().extension() == ".json") files.push_back(e.path());
    return files;
}

TEST(ContentFolder, EveryAssetAndSceneFileLoadsAndEverySceneBuilds) {
    const auto assets = JsonFiles(kContent / "assets");
    const auto scenes = JsonFiles(kContent / "scenes");
    // Only a folder with neither kind of file skips the test; one kind alone still runs it.
    if (assets.empty() && scenes.empty()) GTEST_SKIP() << "no content files under " << kContent;

    engine::Engine engine;
    engine::ContentLibrary library(engine, GalleyContentRegistry());
    EXPECT_TRUE(library.LoadFolder(kContent));
    EXPECT_THAT(Lines(library), ::testing::IsEmpty());
    // Each scene file must register one scene, so a file passed over shows up as a smaller count.
    EXPECT_EQ(library.sceneNames().size(), scenes.size());
    for (const std::string& name : library.sceneNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(library.CheckScene(name));
    }
    // Asked again for faults that the CheckScene calls may have added.
    EXPECT_THAT(Lines(library), ::testing::IsEmpty());
}

}  // namespace
