#include "ui/AppTitle.h"

#include "form/FormRules.h"

#include <QCoreApplication>

namespace kelvara {

QString applicationTitleFromPath(const QString& executablePath)
{
    // Only "/" separates folders here; a "\" is part of a Linux file name.
    const TitleParts parts = applicationTitleParts(executablePath.toStdString(), "/");
    return QString::fromStdString(parts.first) + QString::fromStdString(parts.rest).toLower();
}

QString applicationTitle()
{
    return applicationTitleFromPath(QCoreApplication::applicationFilePath());
}

} // namespace kelvara
