// One start of the client as far as its saved login goes, in a process of its own, against the
// session bus of its environment; the keyring tests run one for each start, as a user starts the
// client. A test process never talks to the keyring itself: libsecret keeps the session it opened
// with a Secret Service for the whole life of the process, and GLib ends a process whose session
// bus goes away.
//
// The arguments are steps, run in their order; each prints one line:
//   start                        what the client does at start: moves a scrambled password to the keyring
//   save USER PASSWORD REMEMBER  a sign-in in the login window (REMEMBER 0 or 1, automatic sign-in on)
//   account USER PASSWORD        a registration, or a new password from the password window
//   load                         the saved login as the client reads it: USER|PASSWORD|CAN-AUTO-SIGN-IN
//   read KEY                     the keyring's entry of the service "quorvane": STATUS|SECRET
//   store KEY SECRET, remove KEY the same entry stored and removed: STATUS
#include "config/ConfigStore.h"
#include "config/DataFolder.h"
#include "platform/Failure.h"
#include "platform/Keyring.h"

#include <QCoreApplication>
#include <QStringList>
#include <iostream>

namespace quorvane {

namespace {

const QString kService = QStringLiteral("quorvane");

QString statusText(KeyringStatus status)
{
    switch (status) {
    case KeyringStatus::Done:
        return QStringLiteral("done");
    case KeyringStatus::NotFound:
        return QStringLiteral("not found");
    case KeyringStatus::Unavailable:
        return QStringLiteral("unavailable");
    }
    return {};
}

// Runs the step at the front of `arguments` and takes its arguments off; empty when it is unknown.
QString runStep(QStringList& arguments)
{
    const ConfigStore config(userDataFolder());
    const QString step = arguments.takeFirst();
    const auto take = [&arguments] { return arguments.isEmpty() ? QString() : arguments.takeFirst(); };
    if (step == QLatin1String("start")) {
        config.movePasswordToKeyring();
        return QStringLiteral("started");
    }
    if (step == QLatin1String("save")) {
        SavedLogin login;
        login.userName = take();
        login.password = take();
        login.rememberPass = take() == QLatin1String("1");
        config.saveConfigInfo(login);
        return QStringLiteral("saved");
    }
    if (step == QLatin1String("account")) {
        const QString userName = take();
        config.saveAccount(userName, take(), AccountKind::Account);
        return QStringLiteral("saved");
    }
    if (step == QLatin1String("load")) {
        const SavedLogin login = config.loadConfigInfo();
        return login.userName + QLatin1Char('|') + login.password + QLatin1Char('|') +
               QString::number(config.canAutoLogin(login));
    }
    if (step == QLatin1String("read")) {
        const KeyringSecret read = readKeyringSecret(kService, take());
        return statusText(read.status) + QLatin1Char('|') + read.secret;
    }
    if (step == QLatin1String("store")) {
        const QString key = take();
        return statusText(storeKeyringSecret(kService, key, take()));
    }
    if (step == QLatin1String("remove"))
        return statusText(removeKeyringSecret(kService, take()));
    return {};
}

} // namespace

} // namespace quorvane

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        while (!arguments.isEmpty()) {
            const QString line = quorvane::runStep(arguments);
            if (line.isEmpty())
                return 2;
            std::cout << line.toStdString() << std::endl;
        }
    } catch (const quorvane::Failure& failure) {
        std::cout << "failure: " << failure.message().toStdString() << std::endl;
        return 1;
    }
    return 0;
}
