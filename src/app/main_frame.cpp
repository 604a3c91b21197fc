#include "app/main_frame.h"

#include "model/doc.h"
#include "model/timecode.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

CMainFrame::CMainFrame(CDoc& doc) : doc_(doc) {
    setWindowTitle(QString::fromStdString(ShowTitle({})));
    resize(1024, 720);

    auto* topRow = new QSplitter(Qt::Horizontal);
    auto* rightColumn = new QSplitter(Qt::Vertical);
    rightColumn->addWidget(MakePane(tr("Monitor")));
    rightColumn->addWidget(MakePane(tr("Transport")));
    topRow->addWidget(MakePane(tr("Stage")));
    topRow->addWidget(rightColumn);
    topRow->setSizes({768, 256});

    auto* outer = new QSplitter(Qt::Vertical);
    outer->addWidget(topRow);
    outer->addWidget(MakePane(tr("Timeline")));
    outer->setSizes({600, 120});
    setCentralWidget(outer);

    summary_ = new QLabel;
    statusBar()->addPermanentWidget(summary_);
    doc_.AddObserver(this);
}

CMainFrame::~CMainFrame() {
    doc_.RemoveObserver(this);
}

QWidget* CMainFrame::MakePane(const QString& name) {
    // Each pane's view arrives with its own part of the program; until then it is a named frame.
    auto* pane = new QLabel(name);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setMinimumSize(80, 60);
    pane->setObjectName(name);
    return pane;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Changed sets, the show and the script are offered for saving before the window goes.
    doc_.CloseDocument();
    event->accept();
}

void CMainFrame::TitleChanged(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CMainFrame::RedrawViews() {
    const Element* scene = doc_.FindSceneAt(doc_.CurrentFrame);
    summary_->setText(
        QString("%1  %2")
            .arg(scene ? QString::fromStdString(scene->Label()) : tr("No scene"))
            .arg(QString::fromStdString(FormatTimecode(doc_.CurrentFrame, doc_.FrameRate))));
}
