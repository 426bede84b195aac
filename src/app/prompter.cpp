#include "app/prompter.h"

#include "app/dialogcontroller.h"

Prompter::~Prompter() = default;

bool Prompter::execDialog(DialogController &dialog)
{
    dialog.reset();
    doExecDialog(dialog);
    return dialog.isFinished() && dialog.isAccepted();
}
