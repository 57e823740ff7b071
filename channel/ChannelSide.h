#pragma once

namespace quorvane {

// The two programs at the ends of a channel: the resident starts the web host and holds the
// session; the web host shows the pages.
enum class ChannelSide
{
    Resident,
    WebHost,
};

constexpr ChannelSide otherSide(ChannelSide side)
{
    return side == ChannelSide::Resident ? ChannelSide::WebHost : ChannelSide::Resident;
}

} // namespace quorvane
