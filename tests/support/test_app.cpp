/*
 * Implements the fixtures declared in test_app.h. These are a uniquely named temporary folder that
 * is made writable and removed on destruction, a scoped change of working directory, a TestApp
 * that assembles the program from scripted ports and raises the main window's lifecycle events,
 * and byte-level file helpers. TestApp's members are built in declaration order, so the folder
 * exists and is the working directory before the settings and the program are built.
 */
#include "test_app.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace penlark::test {

TempDir::TempDir()
{
    std::random_device seed;
    // Two random draws joined make a clash between parallel tests unlikely, and create_directories
    // throws if the folder cannot be made.
    path_ = std::filesystem::temp_directory_path() / ("penlark-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code error;
    // Read-only leftovers (setting.ini after a shut-down) must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        ::chmod(it->path().c_str(), 0755);
    }
    // The error_code overload reports failure instead of throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, error);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code error;
    std::filesystem::current_path(previous_, error);
}

// ports() hands over references to members that are declared before app, so they already exist
// here.
TestApp::TestApp() : app(assembleProgram(ports())) {}

Ports TestApp::ports() { return {.settings = settings, .ui = ui, .clock = clock, .files = files, .recoveryTimer = &recoveryTimer}; }

void TestApp::start()
{
    app->view.raise("MainWindow", EventKind::Created);
    app->events.windowShown.notify();
}

void TestApp::stop() { app->view.raise("MainWindow", EventKind::Destroying); }

GbText TestApp::setting(const char* section, const char* key) const
{
    return settings.readValue(SettingsLocation::ProgramDirectory, GbText::fromUtf8(section), GbText::fromUtf8(key));
}

void TestApp::writeSetting(const char* section, const char* key, const char* value)
{
    settings.writeValue(SettingsLocation::ProgramDirectory, GbText::fromUtf8(section), GbText::fromUtf8(key),
                        GbText::fromUtf8(value));
}

std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // write() with an explicit size keeps embedded zero bytes.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace penlark::test
