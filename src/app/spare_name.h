#pragma once

#include "app/clock.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace penlark {

// The date and time in every name the program gives a copy it sets aside: "20150901-080503".
std::string spareNameStamp(const LocalDateTime& when);

// A name in `folder` that nothing has yet: "<stem><label><stamp><extension>", then
// "… (2)<extension>" and so on. `label` carries its own separators (" 冲突副本 ", ".damaged-").
// A link, even a dangling one, counts as taken, so a copy never writes through one.
std::filesystem::path spareName(const std::filesystem::path& folder, std::string_view stem, std::string_view label,
                                std::string_view extension, const LocalDateTime& when);

// The same beside `file`, from its stem and extension.
std::filesystem::path spareNameBeside(const std::filesystem::path& file, std::string_view label,
                                      const LocalDateTime& when);

}  // namespace penlark
