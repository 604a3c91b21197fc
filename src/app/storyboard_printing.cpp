#include "app/storyboard_printing.h"

#include "model/doc.h"
#include "monitor/monitor_frames.h"
#include "print/storyboard_painter.h"
#include "stage/stage_view.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <optional>

namespace {

// The file a print to PDF is offered under, when the environment names one (KESTREL_PRINT_FILE):
// lets a test print through the real dialog to a file of its choosing.
void OfferPrintFile(QPrinter& printer) {
    const QString file = qEnvironmentVariable("KESTREL_PRINT_FILE");
    if (!file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
}

} // namespace

void StoryboardPrinting::Print(const StoryboardOptions& options, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    OfferPrintFile(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print");
    if (dialog.exec() == QDialog::Accepted)
        PrintOn(printer, options);
}

void StoryboardPrinting::PrintDirect(const StoryboardOptions& options) {
    QPrinter printer(QPrinter::HighResolution);
    OfferPrintFile(printer);
    PrintOn(printer, options);
}

void StoryboardPrinting::Preview(const StoryboardOptions& options, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter* pages) { PrintOn(*pages, options); });
    preview.exec();
}

void StoryboardPrinting::PrintOn(QPrinter& printer, const StoryboardOptions& options) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const StoryboardLayout layout =
        MakeStoryboardLayout(options, QSize(printer.width(), printer.height()), doc_.AspectRatio);
    std::optional<MonitorFrames> pictures;
    if (options.ShowImages) {
        const QSize size = PictureSize(layout);
        pictures.emplace(monitor_, size.width(), size.height());
    }
    const StoryboardPainter board(doc_, layout, StageWindowOf(doc_.StageView, stage_.Scale()),
                                  pictures ? &*pictures : nullptr, QDate::currentDate());
    PrintStoryboard(printer, board);
    QApplication::restoreOverrideCursor();
}
