#pragma once
// The windows of the master data (accounts, items, opening balances and their dialogs), each with the controller it shows (registered once at start-up).

void registerMasterdataWindows();
