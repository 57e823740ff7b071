// The client as the end-to-end tests of the web host's end need it: the web host ends after three
// seconds without a window on screen instead of ten minutes, and the client polls every second, so
// that a notification queued at the server arrives at once. Everything else is the client unchanged.

#include "app/Client.h"
#include "app/StartUp.h"

int main(int argc, char** argv)
{
    quorvane::ClientOptions options;
    options.poller.interval = 1000;
    options.webHostIdleEnd = std::chrono::milliseconds(3000);
    // The client's web host, which is not built beside this program.
    options.webHostProgram = QStringLiteral(QUORVANE_WEB_HOST_EXE);
    return quorvane::runClientProgram(argc, argv, options);
}
