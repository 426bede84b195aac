// The program: the main window on the desktop.
#include "app/ui/frmmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    Tfrmmain frmmain;
    frmmain.showMaximized();
    return app.exec();
}
