/*
 * Loads two Qt translation catalogues for a fixed Persian locale and installs on the application
 * those it finds.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool installQtTranslations(QCoreApplication &application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    bool all = true;
    for (const QString &catalogue : {u"qtbase"_s, u"qtdeclarative"_s}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(persian, catalogue, u"_"_s, folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            // One missing catalogue makes the result false but does not end the loop, so the other
            // is still tried.
            all = false;
        }
    }
    return all;
}
