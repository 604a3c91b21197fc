/*
 * Implements InfoDialogs by building each dialog on the stack, running it modally over parent_,
 * and turning the result into nullopt or false on Cancel and into what the dialog collected on OK.
 */
#include "app/dialogs/qt_info_dialogs.h"

#include "app/dialogs/actor_info_dialog.h"
#include "app/dialogs/keyframe_info_dialog.h"
#include "app/dialogs/panel_info_dialog.h"
#include "app/dialogs/text_window_dialog.h"

std::optional<InfoChanges> QtInfoDialogs::ActorInfo(Element& element) {
    ActorInfoDialog dialog(doc_, element, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Changes();
}

std::optional<InfoChanges> QtInfoDialogs::PanelInfo(Panel& panel) {
    PanelInfoDialog dialog(doc_, panel, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Changes();
}

bool QtInfoDialogs::KeyFrameInfo(Element& element, int index, KeyFrame& clipboard, bool cameraKey,
                                 const std::string& moviePath) {
    // The key dialog gets *this so its action button reaches ChooseActionFrame below.
    KeyFrameInfoDialog dialog(doc_, element, index, clipboard, cameraKey, moviePath, *this,
                              parent_);
    // The result is true only on OK; Apply and action-frame choices have already changed the
    // element either way.
    return dialog.exec() == QDialog::Accepted;
}

std::optional<int> QtInfoDialogs::ChooseActionFrame(const std::string& moviePath, int frame) {
    // askText_ lets the frame chooser ask for a typed frame number.
    ChooseFrameDialog dialog(moviePath, frame, askText_, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Frame();
}

void QtInfoDialogs::ShowText(const std::string& text) {
    TextWindowDialog dialog(text, parent_);
    // The dialog has only OK, so its result is ignored.
    dialog.exec();
}
