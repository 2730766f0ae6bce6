/*
 * Turns an errno value into a short Chinese reason shown to the writer, grouping related codes.
 */
#include "app/system_reason.h"

#include <cerrno>
#include <cstring>

namespace penlark {

std::string systemReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT: return "磁盘空间不足";
    case EFBIG: return "文件太大，超出了磁盘或系统的限制";
    case EACCES:
    case EPERM: return "没有权限";
    case EROFS: return "磁盘是只读的";
    case ENOENT:
    case ENOTDIR: return "文件夹不存在";
    case EISDIR: return "同名文件夹已经存在";
    case EBUSY:
    case ETXTBSY: return "文件正在被使用";
    case ENAMETOOLONG: return "文件名过长";
    case EIO: return "磁盘读写出错";
    default: break;
    }
    // Any other code falls back to the C library's own message.
    return std::strerror(errorNumber);
}

} // namespace penlark
