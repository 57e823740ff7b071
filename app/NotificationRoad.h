#pragma once

namespace quorvane {

class Poller;
class WebWindows;

// Hands the poller's notifications to the pop-up, and pauses polling while the pop-up is up.
void showNotificationsIn(WebWindows& windows, Poller& poller);

} // namespace quorvane
