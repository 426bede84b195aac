/*
 * Writes the values, then passes to the prompter any notice the file left, even after a successful
 * write, and on failure also the file's failure message.
 */
#include "app/settingswrite.h"

#include "app/prompter.h"

bool writeSettings(SettingsFile &settings, Prompter &prompter, const SettingsValues &values)
{
    const bool written = settings.write(values);
    if (const QString notice = settings.takeNotice(); !notice.isEmpty())
        prompter.info(notice);
    if (!written)
        prompter.info(settings.failureMessage());
    return written;
}
