/*
 * Opens the user guide, Markdown read from the program's resources, in a top-level text browser
 * that the parent owns and that repeated calls reuse.
 */
#include "app/help_window.h"

#include <QFile>
#include <QTextBrowser>

void ShowUserGuide(QWidget* parent) {
    // One guide window: asking again brings it forward.
    auto* guide = parent->findChild<QTextBrowser*>("userGuide");
    if (!guide) {
        guide = new QTextBrowser(parent);
        // The name is what findChild looks for above, so a second call finds this window.
        guide->setObjectName("userGuide");
        guide->setWindowFlag(Qt::Window);
        guide->setWindowTitle(QObject::tr("Kestrel Help"));
        guide->resize(640, 560);
        guide->setSearchPaths({":/docs"}); // where the guide's pictures are
        QFile file(":/docs/user-guide.md");
        file.open(QIODevice::ReadOnly);
        guide->setMarkdown(QString::fromUtf8(file.readAll()));
    }
    guide->show();
    guide->raise();
    guide->activateWindow();
}
