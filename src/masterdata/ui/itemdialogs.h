#pragma once
// Registers the dialogs of the item window (attribute choice, filter, cash-flow import, item picker)
// with QtPrompter (called once at start-up). The column chooser is registered with the account
// window's dialogs.

void registerItemDialogs();
