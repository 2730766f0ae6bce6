#pragma once

#include <string>

namespace penlark {

// Why a file operation failed, in the writer's language (UTF-8): the common causes (no
// space, no permission, a read-only disk, a missing folder, a file in use) in Chinese; any
// other cause in the system's own words, as a last resort.
std::string systemReason(int errorNumber);

} // namespace penlark
