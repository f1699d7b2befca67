// A guard that holds one of the dictionary's busy flags set for a scope.
#pragma once

namespace vadrel {

// Sets a flag (Busy, Refreshing) for the length of a scope and clears it
// however the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace vadrel
