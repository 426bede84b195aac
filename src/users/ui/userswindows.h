#pragma once
// The windows of user management, each with the controller it shows (registered once at start-up).

void registerUsersWindows();
