// The web host: the windows that show pages (the main window, the notification pop-up, the share
// and feedback windows), in a process of their own that the resident starts while a window needs
// it and that ends when the resident says so or goes. Started by anything else, it ends at once.

#include "app/Application.h"
#include "app/ErrorDisplay.h"
#include "channel/Channel.h"
#include "channel/ParentChannel.h"
#include "ui/web/BrowserProfile.h"
#include "ui/web/EngineLog.h"
#include "webhost/HostBridge.h"
#include "webhost/HostOptions.h"

#include <QDebug>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace quorvane;
    quietEngineStartReport();
    // Pages reach the client through "vemtraclient://" URLs; the engine must know the scheme
    // before the application object exists.
    registerClientUrlScheme();
    Application app(argc, argv);
    QString refusal;
    Channel* channel = openParentChannel(app.arguments(), &app, &refusal);
    if (!channel) {
        std::fprintf(
            stderr, "%s\n",
            qPrintable(QStringLiteral("The web host runs only for the Quorvane client: ") + refusal));
        return 2;
    }
    HostBridge bridge(channel, hostOptionsFrom(app.arguments()));
    try {
        return app.exec();
    } catch (...) {
        showCurrentException();
        return 1;
    }
}
