#pragma once
// Escape and the window's close button on a dialog shown for a DialogController: while the controller
// runs they press the dialog's own "取消"/"退出" (which may ask first, or keep the dialog open); the
// widget closes once the controller has finished.

#include <QDialog>
#include <functional>

template <class Controller, class Cancel>
void rejectThrough(QDialog *dialog, Controller &controller, Cancel cancel)
{
    if (controller.isFinished())
        dialog->QDialog::reject();
    else
        std::invoke(cancel, controller);
}
