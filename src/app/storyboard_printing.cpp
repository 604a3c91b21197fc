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

// Boards are laid out at the command line's resolution, so that a line of one pixel and the
// pictures' sizes come out on paper as they do in its PDFs.
constexpr int kBoardDpi = 300;

// The board's resolution, and the file a print to PDF is offered under when the environment
// names one (KESTREL_PRINT_FILE): lets a test print through the real dialog to a file of its
// choosing.
void SetUpPrinter(QPrinter& printer) {
    printer.setResolution(kBoardDpi);
    const QString file = qEnvironmentVariable("KESTREL_PRINT_FILE");
    if (!file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
}

} // namespace

void StoryboardPrinting::Print(const StoryboardOptions& options, QWidget* parent) {
    QPrinter printer;
    SetUpPrinter(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print");
    if (dialog.exec() == QDialog::Accepted)
        PrintOn(printer, options);
}

void StoryboardPrinting::PrintDirect(const StoryboardOptions& options) {
    QPrinter printer;
    SetUpPrinter(printer);
    PrintOn(printer, options);
}

void StoryboardPrinting::Preview(const StoryboardOptions& options, QWidget* parent) {
    QPrinter printer;
    printer.setResolution(kBoardDpi);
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
