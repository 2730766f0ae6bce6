/*
 * Checks how spare file names are built. The stem is followed by the given separator and the time
 * as YYYYMMDD-HHMMSS, and the original extension is kept. When that name is taken, " (n)" is
 * added, counting from 2.
 */
#include "app/spare_name.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace penlark::test {
namespace {

namespace fs = std::filesystem;

const LocalDateTime kWhen{2015, 9, 1, 8, 5, 3};

TEST(SpareName, isDatedBesideTheFile_andNumberedWhenTaken_aDanglingLinkCountingAsTaken)
{
    TempDir dir;
    const fs::path document = dir / "第一章.txt";
    EXPECT_EQ(spareNameBeside(document, " 冲突副本 ", kWhen), dir / "第一章 冲突副本 20150901-080503.txt");
    EXPECT_EQ(spareNameBeside(dir / "writing-record.sqlite", ".damaged-", kWhen),
              dir / "writing-record.damaged-20150901-080503.sqlite");

    writeBytes(dir / "第一章 冲突副本 20150901-080503.txt", "taken");
    // A link to a missing target still counts as taken, so (2) is skipped and (3) is returned.
    fs::create_symlink(dir / "nowhere", dir / "第一章 冲突副本 20150901-080503 (2).txt");
    EXPECT_EQ(spareNameBeside(document, " 冲突副本 ", kWhen), dir / "第一章 冲突副本 20150901-080503 (3).txt");
    // spareName takes the directory, stem, separator and extension separately instead of deriving
    // them from a file.
    EXPECT_EQ(spareName(dir.path(), "未恢复的文本", " ", ".txt", kWhen), dir / "未恢复的文本 20150901-080503.txt");
}

}  // namespace
}  // namespace penlark::test
