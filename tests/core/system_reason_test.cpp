// The reason a system call failed, as the writer reads it.
#include "app/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace penlark::test {
namespace {

TEST(SystemReason, commonCausesAreSaidInChinese_othersInTheSystemsWords)
{
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "磁盘空间不足"}, {EACCES, "没有权限"},   {EPERM, "没有权限"},
        {EROFS, "磁盘是只读的"},  {ENOENT, "文件夹不存在"}, {ETXTBSY, "文件正在被使用"},
    };
    for (const auto& [code, words] : cases) EXPECT_EQ(systemReason(code), words) << code;
    EXPECT_EQ(systemReason(EXDEV), std::string(std::strerror(EXDEV)));
}

} // namespace
} // namespace penlark::test
