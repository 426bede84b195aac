#pragma once
// Registers the windows of the book lifecycle dialogs with QtPrompter (called once at start-up).

void registerLifecycleDialogs();
