#include "ui/web/EngineLog.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace quorvane {

void quietEngineStartReport()
{
    // The engine's warnings still show; rules of the user's own take the place of this one.
    if (qEnvironmentVariableIntValue(kEngineLogVariable) != 0 ||
        qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF"))
        return;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

} // namespace quorvane
