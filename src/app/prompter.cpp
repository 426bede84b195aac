/*
 * Implements Prompter's non-virtual helpers: running a controller-backed dialog, and showing a
 * caught DbError as a message.
 */
#include "app/prompter.h"

#include "storage/db.h"

#include "app/dialogcontroller.h"

Prompter::~Prompter() = default;

bool Prompter::execDialog(DialogController &dialog)
{
    dialog.reset();
    doExecDialog(dialog);
    // The result is true only when the dialog both finished and was accepted.
    return dialog.isFinished() && dialog.isAccepted();
}

bool runShowingDbError(Prompter &prompter, const QString &title, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &error) {
        prompter.info(error.message(), title);
        return false;
    }
}
