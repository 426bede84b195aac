/*
 * Installs a document output that shows each voucher printout or cover in a modal Qt print
 * preview, whose pages are painted by paintVoucherDocument whenever the preview asks.
 */
#include "vouchers/ui/voucherpreview.h"

#include "vouchers/print/voucherpainter.h"
#include "vouchers/vouchprint.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

void installVoucherPreview()
{
    setVoucherDocumentOutput([](const VoucherDocument &document) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(documentPageLayout(document));
        // The paint lambda holds document by reference, which stays valid because exec blocks the
        // outer lambda until the preview closes.
        QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
        preview.setWindowTitle(std::holds_alternative<VoucherPrintout>(document) ? QStringLiteral("凭证打印")
                                                                                  : QStringLiteral("凭证封面"));
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&document](QPrinter *target) { paintVoucherDocument(document, *target); });
        preview.exec();
    });
}
