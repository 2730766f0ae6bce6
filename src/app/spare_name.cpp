/*
 * Builds names for copies set aside. A stamp of the local date and time is joined after a stem and
 * a label, and " (2)", " (3)" and so on are added until the name is free in the folder.
 * spareNameBeside takes the stem, folder and extension from an existing file's path.
 */
#include "app/spare_name.h"

#include <cstdio>
#include <system_error>

namespace penlark {

std::string spareNameStamp(const LocalDateTime& when)
{
    // The 15-character stamp fits with room to spare; snprintf cuts off rather than overflows.
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return stamp;
}

std::filesystem::path spareName(const std::filesystem::path& folder, std::string_view stem, std::string_view label,
                                std::string_view extension, const LocalDateTime& when)
{
    const std::string base = std::string(stem) + std::string(label) + spareNameStamp(when);
    std::error_code error;
    // n = 1 adds no suffix: "a.damaged-20150901-080503.txt", then "a.damaged-20150901-080503
    // (2).txt".
    for (int n = 1;; ++n) {
        const std::string suffix = n > 1 ? " (" + std::to_string(n) + ")" : "";
        std::filesystem::path candidate = folder / (base + suffix + std::string(extension));
        if (std::filesystem::symlink_status(candidate, error).type() == std::filesystem::file_type::not_found) {
            return candidate;
        }
    }
}

std::filesystem::path spareNameBeside(const std::filesystem::path& file, std::string_view label,
                                      const LocalDateTime& when)
{
    return spareName(file.parent_path(), file.stem().native(), label, file.extension().native(), when);
}

}  // namespace penlark
