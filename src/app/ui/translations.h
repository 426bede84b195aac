#pragma once
// Qt's own texts (file dialogs, the calendar, standard buttons) in Chinese, whatever the desktop's
// language.

class QCoreApplication;

// Sets the default locale to zh_CN and installs Qt's Chinese translations on the application.
// False when the translation files are not installed (the texts then stay in English).
bool installChineseTranslations(QCoreApplication &app);
