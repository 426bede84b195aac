#pragma once
// Registers the dialogs of the account window (filter, account picker, tree find, column chooser)
// with QtPrompter (called once at start-up).

void registerMasterdataDialogs();
