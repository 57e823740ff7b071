#pragma once

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempProfile.h"

#include <QString>

#include <gtest/gtest.h>
#include <string>

namespace quorvane {

// A fresh profile and a loopback server as the application server.
class ServerFixture : public ::testing::Test
{
protected:
    // The application URL of the loopback server, with the default context root.
    QString appUrl() const { return appUrlAt(m_server.url()); }
    static QString appUrlAt(const QString& root) { return root + QStringLiteral("/quorvane2"); }

    // A reply envelope around the given elements.
    static std::string envelope(const std::string& elements)
    {
        return "<responsed>" + elements + "</responsed>";
    }

    TempProfile m_profile;
    LoopbackServer m_server;
};

} // namespace quorvane
