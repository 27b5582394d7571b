/*
 * Checks how asset keys are turned into files and text, in temporary folders filled by each test.
 * A key starts with "assets/", and the rest is looked up below the bundle's root. Text is kept
 * after the first read, a key without a file raises an error, and the root can be set through the
 * environment.
 */
#include "helper/asset_bundle.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "support/temp_dir.h"

namespace pos {
namespace {

// Creates missing parent folders first. The stream is a temporary, so the file is closed and
// complete when this returns.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(AssetBundleTest, KeysResolveInsideTheAssetsFolder) {
    test::TempDir dir;
    writeFile(dir / "languages/en.json", "{\"yes\": \"Yes\"}");
    AssetBundle bundle(dir.path());

    EXPECT_EQ(bundle.path("assets/languages/en.json"), dir / "languages/en.json");
    EXPECT_EQ(bundle.loadString("assets/languages/en.json"), "{\"yes\": \"Yes\"}");
}

TEST(AssetBundleTest, TextIsReadOnceAndServedFromMemory) {
    test::TempDir dir;
    writeFile(dir / "languages/en.json", "first");
    AssetBundle bundle(dir.path());
    ASSERT_EQ(bundle.loadString("assets/languages/en.json"), "first");

    writeFile(dir / "languages/en.json", "second");
    // With the file gone, neither its new text nor its absence may show through the kept copy.
    std::filesystem::remove(dir / "languages/en.json");
    EXPECT_EQ(bundle.loadString("assets/languages/en.json"), "first");
}

TEST(AssetBundleTest, MissingAssetIsAnErrorNamingTheKey) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "images");
    AssetBundle bundle(dir.path());

    // Three ways to name no file: a missing one, a folder that exists, and the bare prefix, which
    // is the root itself.
    for (const std::string key : {"assets/images/nothing.png", "assets/images", "assets/"}) {
        SCOPED_TRACE(key);
        // Caught by hand, because the key and the text of the error are checked too.
        try {
            bundle.loadString(key);
            FAIL() << "no error";
        } catch (const AssetNotFound& error) {
            EXPECT_EQ(error.key(), key);
            EXPECT_NE(std::string(error.what()).find(key), std::string::npos);
        }
        EXPECT_THROW(bundle.path(key), AssetNotFound);
    }
}

TEST(AssetBundleTest, ConfiguredFolderWinsOverTheBundleFolder) {
    const char* before = getenv("RALMOPOS_ASSETS_DIR");
    // Copied at once, since setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";

    setenv("RALMOPOS_ASSETS_DIR", "/opt/shop/assets", 1);
    EXPECT_EQ(AssetBundle::locateRoot(), "/opt/shop/assets");

    // A test program is no bundle: the fallback is data/assets beside the program.
    unsetenv("RALMOPOS_ASSETS_DIR");
    const auto found = AssetBundle::locateRoot();
    EXPECT_EQ(found.filename(), "assets");
    EXPECT_EQ(found.parent_path().filename(), "data");

    // If the variable was unset before, the unsetenv above has already restored that state.
    if (before) {
        setenv("RALMOPOS_ASSETS_DIR", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace pos
