#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of the print dialog, of message boxes, of the
// Qt Quick dialogs) in Persian, whatever language the desktop speaks: the
// panel is Persian throughout. Returns false when a translation file is
// missing, in which case those texts stay in English.
bool installQtTranslations(QCoreApplication &application);
