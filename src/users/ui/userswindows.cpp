/*
 * Pairs each user-management window with the controller type it shows, registering both with
 * QtPrompter.
 */
#include "users/ui/userswindows.h"

#include "app/ui/qtprompter.h"
#include "users/modpw.h"
#include "users/ui/frmmodpw.h"
#include "users/ui/frmuser.h"
#include "users/userwindow.h"

void registerUsersWindows()
{
    QtPrompter::registerWindow<Tfrmuser, UserWindow>();
    QtPrompter::registerWindow<Tfrmmodpw, ModpwDialog>();
}
