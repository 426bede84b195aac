/*
 * Makes Chinese (China) the default locale and installs Qt's qtbase translation catalogue from
 * Qt's translations folder. It reports whether the catalogue was found and installed. The
 * translator is parented to the application, so it lives as long as the application does.
 */
#include "app/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installChineseTranslations(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Lives as long as the application.
    auto *translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // On a failed load the translator is deleted here, since it will never be installed.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
