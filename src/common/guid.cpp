/*
 * Makes a new random GUID with QUuid, formatted with braces and upper-cased, or returns the empty
 * text when the generated uuid is null.
 */
#include "common/guid.h"

#include <QUuid>

QString GetGUID()
{
    const QUuid uuid = QUuid::createUuid();
    if (uuid.isNull())
        return QString();
    return uuid.toString(QUuid::WithBraces).toUpper();
}
