#pragma once
// The windows of the voucher subsystem, each with the controller it shows (registered once at start-up).

void registerVouchersWindows();
