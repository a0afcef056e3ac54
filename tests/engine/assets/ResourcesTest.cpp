/*
 * Checks how resource paths turn into files, bytes and templates while the fixtures folder serves
 * as the assets root: which paths are refused, when a cached template is shared and what an error
 * says. A failed load or read comes back in the result and is logged as well, so a log::Capture is
 * opened before calls that are meant to fail.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace engine;
using assets_test::AssetsTest;

using ResourcesTest = AssetsTest;

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefusedWithOneError) {
    // Covers a leading "..", one that climbs out after a legal folder, an absolute path and
    // backslashes. "Table/.." ends at the root itself and is refused too.
    const char* paths[] = {"../secret",   "Prefabs/../../etc/passwd", "..",
                           "/etc/passwd", "Prefabs\\Stage\\Stage_01", "Table/.."};
    for (const char* p : paths) {
        SCOPED_TRACE(p);
        {
            log::Capture logs;
            auto t = Resources::LoadTemplate(p);
            ASSERT_FALSE(t);
            EXPECT_NE(t.error().find("leaves the assets folder"), std::string::npos) << t.error();
            EXPECT_NE(t.error().find(p), std::string::npos) << "the message quotes the path";
            EXPECT_EQ(logs.Count(""), 1);
        }
        {
            // A fresh capture makes the count cover just these two calls, with one message from
            // each.
            log::Capture logs;
            EXPECT_FALSE(Resources::ReadRawFile(p));
            EXPECT_FALSE(Resources::RawFilePath(p));
            EXPECT_EQ(logs.Count("leaves the assets folder"), 2);
        }
    }
    log::Capture logs;
    EXPECT_EQ(Resources::ReadRawFile("").error(), "empty resource path");
}

TEST_F(ResourcesTest, RawFilesAreReadByteForByte) {
    auto path = Resources::RawFilePath("Table/Table_Config.csv");
    ASSERT_TRUE(path);
    EXPECT_EQ(path.value(),
              std::filesystem::path(assets_test::FixturesDir()) / "Table/Table_Config.csv");
    auto bytes = Resources::ReadRawFile("Table/Table_Config.csv");
    ASSERT_TRUE(bytes) << bytes.error();
    // The \r\n pairs and the non-ASCII bytes must arrive as stored, with no newline translation or
    // re-encoding.
    EXPECT_EQ(bytes.value(), "Key,Value\r\nSpeed,1.5\r\nName,\xea\xb8\xb8\r\n");

    log::Capture logs;
    auto missing = Resources::ReadRawFile("Table/Table_Nope.csv");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("Table/Table_Nope.csv: not found"), std::string::npos);
    EXPECT_FALSE(Resources::ReadRawFile("Table")) << "a folder is not a file";
    EXPECT_EQ(logs.Count(""), 2);
}

TEST_F(ResourcesTest, TemplatesAreCachedByPathUntilTheRootChanges) {
    auto a = Resources::LoadTemplate("Prefabs/Test/Goal");
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(a.value()->source(), "Prefabs/Test/Goal.json");
    auto b = Resources::LoadTemplate("Prefabs/Test/Goal.json");
    ASSERT_TRUE(b);
    // The shared pointers are compared, so equality means one and the same Template, not just
    // equal content.
    EXPECT_EQ(a.value(), b.value()) << "with or without the extension, one cached template";

    // Setting the same folder again is enough to drop the cache. Since a still owns the old
    // template, the new one cannot reuse its address and the inequality below is conclusive.
    Resources::SetRoot(assets_test::FixturesDir());
    auto c = Resources::LoadTemplate("Prefabs/Test/Goal");
    ASSERT_TRUE(c);
    EXPECT_NE(a.value(), c.value());

    Resources::ResetRoot();
    EXPECT_EQ(Resources::Root(), Paths::AssetsDir());
}

TEST_F(ResourcesTest, MissingTemplateNamesTheFileAndFolder) {
    log::Capture logs;
    auto t = Resources::LoadTemplate("Prefabs/Test/Nope");
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().find("Prefabs/Test/Nope.json: template not found in"), std::string::npos)
        << t.error();
    EXPECT_NE(t.error().find(assets_test::FixturesDir()), std::string::npos);
    EXPECT_EQ(logs.Count("Prefabs/Test/Nope.json"), 1);
}
