// The scene exchange with a scheduling program, through the X clipboard: it puts a scene's
// description there for this program to take, and takes back what this program puts there.

#include "model/doc.h"
#include "script/scene_exchange.h"
#include "script/script_window.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

bool CScriptDlg::ImportScene() {
    Element* scene = doc_.FindSceneAt(doc_.CurrentFrame());
    if (!scene)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return false;
    const SceneImport import = ParseSceneImport(text.toStdString());
    doc_.SaveUndo(scene);
    // In the order the scheduling program expects: the name is complete before the script
    // loads, and the length comes last.
    ExchangePath = import.Path.value_or(ExchangePath);
    ExchangeFile = import.File.value_or(ExchangeFile);
    SceneImport naming;
    naming.Scene = import.Scene;
    naming.Name = import.Name;
    ApplySceneImport(*scene, naming, doc_.FrameRate);
    ExchangeDescription = import.Description.value_or(ExchangeDescription);
    // A script that cannot be read has said why; the rest of the scene still comes over, but
    // the exchange is not reported as done.
    const bool scriptLoaded = !import.Script || LoadScript(*import.Script);
    SceneImport length;
    length.Length = import.Length;
    ApplySceneImport(*scene, length, doc_.FrameRate);
    clipboard->clear(QClipboard::Clipboard);
    doc_.GoToFrame(doc_.CurrentFrame(), false);
    doc_.RedrawViews();
    return scriptLoaded;
}

bool CScriptDlg::ExportScene() {
    const Element* scene = doc_.FindSceneAt(doc_.CurrentFrame());
    if (!scene)
        return false;
    std::optional<std::string> exported;
    if (scriptPath_ != kNoScript) {
        exported = ExportedScriptPath(scriptPath_);
        // A copy that could not be written is named to nobody.
        if (!SaveScript(exported))
            return false;
    }
    const std::string text =
        SceneExportText(scene->Label(), scene->EndFrame - scene->StartFrame, doc_.FrameRate,
                        QCoreApplication::applicationFilePath().toStdString(), exported);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
    return true;
}
