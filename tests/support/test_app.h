#pragma once

#include "app/assembly.h"
#include "scripted_ui.h"

#include <filesystem>
#include <initializer_list>
#include <memory>

namespace penlark::test {

class FixedClock : public Clock {
public:
    LocalDateTime time{2015, 9, 1, 8, 5, 3};
    LocalDateTime now() const override { return time; }
};

// A one-shot timer the test fires by hand.
class ManualTimer : public OneShotTimer {
public:
    std::function<void()> task;
    int lastDelay = 0;
    void start(int milliseconds, std::function<void()> next) override
    {
        lastDelay = milliseconds;
        task = std::move(next);
    }
    void stop() override { task = nullptr; }
    bool running() const override { return static_cast<bool>(task); }
    // Runs the pending task, if any; returns whether one ran.
    bool fire()
    {
        if (!task) return false;
        const std::function<void()> now = std::move(task);
        task = nullptr;
        now();
        return true;
    }
};

// A temporary folder of the test's own, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Changes the working directory for the lifetime of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& path);
    ~WorkingDirectory();

private:
    std::filesystem::path previous_;
};

// A whole program over a temporary program directory, with scripted services and a fixed
// clock. The working directory is the program directory unless a test changes it.
struct TestApp {
    TempDir programDir;
    WorkingDirectory cwd{programDir.path()};
    SettingsStore settings{programDir.path()};
    ScriptedUi ui;
    FixedClock clock;
    RealFileSystem files;
    ManualTimer recoveryTimer;
    std::unique_ptr<App> app;

    TestApp();
    // The ports the program is assembled from.
    Ports ports();
    // Raises the main window's created event, as the binding does when the window is built,
    // then tells that the window shows.
    void start();
    // Raises the will-be-destroyed event.
    void stop();
    MainView& view() { return app->view; }
    AppState& state() { return app->state; }
    GbText setting(const char* section, const char* key) const;
    void writeSetting(const char* section, const char* key, const char* value);
};

// Writes bytes to a file, for fixtures.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);
std::string readBytes(const std::filesystem::path& path);
// A byte string from byte values, for fixtures of code page 936 bytes.
std::string bytesOf(std::initializer_list<int> values);

} // namespace penlark::test
