#pragma once
// Printed vouchers and covers on a display: Qt's print preview, from which the user prints on a
// printer or into a PDF file.

// Makes printVoucherDocument (vouchers/vouchprint.h) open the preview.
void installVoucherPreview();
