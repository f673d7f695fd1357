#pragma once
// The states of the three lock keys for the status bar's indicator panes.
// The X server keeps them as keyboard indicators; other platforms
// (offscreen, Wayland) give a program no way to read them, and the panes
// then stay blank as with every lock off.

#include <optional>

namespace Kve
{

struct LockKeyStates
{
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const LockKeyStates&) const = default;
};

/// The lock keys as the keyboard indicators show them; none when the
/// platform cannot tell.
std::optional<LockKeyStates> ReadLockKeyStates();

} // namespace Kve
