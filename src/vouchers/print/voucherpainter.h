#pragma once
// Paints printed vouchers and the binding cover on any paged device (a printer, a PDF file).
// Needs a QGuiApplication.

#include "vouchers/vouchprint.h"

class QPagedPaintDevice;
class QPageLayout;

// The page of each voucher paper: the top half (A4, bottom margin 158.6 mm) or top third (A4,
// 208.1 mm) of an A4 sheet, or a Letter-wide strip 93.1 mm high.
QPageLayout voucherPageLayout(VoucherPaper paper);
// The cover's page: A4 or Letter.
QPageLayout coverPageLayout(bool letter);
// The page layout a document is painted on.
QPageLayout documentPageLayout(const VoucherDocument &document);

// One voucher per page (a voucher with more entries than fit continues on the next page, its head
// repeated): "通用会计凭证", number, date, attachments, "作废" for a voided voucher, the entries, the
// totals with the debit total in capital numerals, the signatures line, the page number and the
// company. The number of pages painted.
int paintVouchers(const VoucherPrintout &printout, QPagedPaintDevice &device);
int paintVoucherCover(const VoucherCover &cover, QPagedPaintDevice &device);
int paintVoucherDocument(const VoucherDocument &document, QPagedPaintDevice &device);

// Writes the document as a PDF file. False, with the reason in error, when it cannot be written.
bool writeVoucherDocumentPdf(const VoucherDocument &document, const QString &path, QString *error = nullptr);
