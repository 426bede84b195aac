#pragma once
// Registers the windows of the report dialogs with QtPrompter (called once at start-up).

void registerReportDialogs();
