#pragma once

namespace penlark {

// Counts how deep the binding is in its own writes, so widget signals raised by them are not
// taken for the user's actions.
class UpdateGuard {
public:
    explicit UpdateGuard(int& depth) : depth_(depth) { ++depth_; }
    ~UpdateGuard() { --depth_; }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    int& depth_;
};

} // namespace penlark
