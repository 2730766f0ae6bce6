#pragma once

// Shared by the fuzz targets: a failed property prints what differs and aborts, which
// libFuzzer reports as a crash with the input saved.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)

// A folder of this run's own for a target that goes through real files. run-fuzz.sh gives one
// in $PENLARK_FUZZ_SCRATCH and removes it however the run ends; a target run by hand makes one
// in /dev/shm (or the temporary folder) and removes it when it exits.
inline const std::filesystem::path& fuzzScratchFolder(const char* name)
{
    // Never destroyed, so the removal at exit still finds it.
    static const std::filesystem::path* const path = [name] {
        std::filesystem::path base;
        if (const char* given = std::getenv("PENLARK_FUZZ_SCRATCH"); given != nullptr && *given != '\0') {
            base = given;
        } else {
            base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                      : std::filesystem::temp_directory_path();
            std::atexit([] {
                std::error_code error;
                std::filesystem::remove_all(fuzzScratchFolder(""), error);
            });
        }
        std::filesystem::path made = base / ("penlark-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return new std::filesystem::path(std::move(made));
    }();
    return *path;
}
