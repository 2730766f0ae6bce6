#pragma once

#include "app/background_writer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace penlark {

struct App;

// How many copies of the program may keep a recovery file at once.
inline constexpr int kRecoverySlots = 32;

// A running copy's hold on one recovery slot: the slot's lock files, locked (flock) while it
// runs. A copy that dies lets go with its process, so a slot nobody holds is a dead copy's.
class SlotLock {
public:
    SlotLock() = default;
    ~SlotLock();
    SlotLock(SlotLock&& other) noexcept;
    SlotLock& operator=(SlotLock&& other) noexcept;
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;

    int number() const { return number_; }  // 0: no slot held
    void release();

private:
    friend std::optional<SlotLock> lockRecoverySlot(const App& app, int slot, bool make);
    int number_ = 0;
    std::vector<int> descriptors_;
};

// The recovery file's name in a slot: ".penlark-recovery", then ".penlark-recovery-2" and on.
std::string recoveryFileName(int slot);
// Where a slot's file may stand, in the order tried: the settings folder, the data folder,
// then a folder of ours alone in the system's temporary folder, $TMPDIR/penlark-<uid>/<a
// short hash of the settings folder>, so that copies installed apart never meet there.
std::vector<WritePlace> recoveryPlaces(const App& app, int slot);
// Takes the slot's lock: every lock file the slot has in those folders and, with `make`, one
// made in the first folder that allows it. Nothing when a running copy holds the slot.
std::optional<SlotLock> lockRecoverySlot(const App& app, int slot, bool make);

} // namespace penlark
