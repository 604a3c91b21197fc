/*
 * Builds the Preferences dialog from the texts CurrentPreferenceTexts gives for the document: five
 * editable combo boxes and one line edit per deck control port. The combo lists come from the
 * shared entry tables, so what a picked or typed text means is settled by the rules in
 * preferences.h, not here. The device fields read and write the document's profile directly. The
 * constructor only reads, and accept does all the writing, so Cancel leaves document and profile
 * untouched.
 */
#include "app/preferences_dialog.h"

#include "app/preferences.h"
#include "model/doc.h"
#include "platform/profile_store.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// A drop-down list that also takes a typed value, showing `current`.
QComboBox* MakeCombo(const QStringList& entries, const std::string& current) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // NoInsert keeps a typed value out of the list, so the entries stay the fixed table and the
    // typed text is read back only through currentText at OK.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    // Set after addItems: filling an empty editable box makes its first entry current and puts
    // that entry's text in the edit field, so setting it last shows the document's own value, even
    // one that matches no entry.
    combo->setEditText(QString::fromStdString(current));
    return combo;
}

template <typename Entries> QStringList Texts(const Entries& entries) {
    QStringList texts;
    for (const auto& entry : entries) {
        // The unit and camera tables hold bare strings while the others hold entries with a text
        // field; this compile-time branch lets one helper read both kinds.
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, const char*>)
            texts << entry;
        else
            texts << entry.text;
    }
    return texts;
}

std::string Text(const QComboBox* combo) {
    return combo->currentText().toStdString();
}

} // namespace

CPreferencesDlg::CPreferencesDlg(CDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    setWindowTitle(tr("Preferences"));
    const PreferenceTexts now = CurrentPreferenceTexts(doc_);
    frameRate_ = MakeCombo(Texts(kFrameRateEntries), now.frameRate);
    aspect_ = MakeCombo(Texts(kAspectEntries), now.aspect);
    units_ = MakeCombo(Texts(kUnitEntries), now.units);
    reticle_ = MakeCombo(Texts(kReticleEntries), now.reticle);
    cameras_ = MakeCombo(Texts(kCameraEntries), now.cameras);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Frame Rate:"), frameRate_);
    form->addRow(tr("Aspect Ratio:"), aspect_);
    form->addRow(tr("Stage Units:"), units_);
    form->addRow(tr("Reticle Ratio:"), reticle_);
    form->addRow(tr("Cameras:"), cameras_);
    // Today's decks hang on USB RS-422 adapters (/dev/ttyUSB0 and on), not on the ports the
    // record dialog's "Com" names once meant.
    for (int port = 1; port <= Settings::VTRPortCount; ++port) {
        auto* device =
            new QLineEdit(QString::fromStdString(doc_.Profile().Get(Settings::VTRDevice(port))));
        device->setObjectName(QString("vtrDevice%1").arg(port));
        // Ports count from 1 and the array from 0: Com 1 lands in slot 0, the slot VtrDevice(1)
        // reads back in accept.
        vtrDevices_[static_cast<size_t>(port - 1)] = device;
        form->addRow(tr("VTR device for Com %1:").arg(port), device);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CPreferencesDlg::accept() {
    // The braces fill PreferenceTexts by position (frameRate, aspect, units, reticle, cameras), so
    // this order must match the struct's fields or values would land in the wrong setting.
    ApplyPreferences(
        doc_, {Text(frameRate_), Text(aspect_), Text(units_), Text(reticle_), Text(cameras_)});
    for (int port = 1; port <= Settings::VTRPortCount; ++port) {
        // An emptied field puts the port back on its standard device.
        const QString device = VtrDevice(port)->text().trimmed();
        // Every port is written on OK, changed or not; trimming first means a field of only spaces
        // also counts as emptied.
        doc_.Profile().Write(Settings::VTRDevice(port), device.isEmpty()
                                                            ? Settings::VTRDevice(port).defaultValue
                                                            : device.toStdString());
    }
    // Called last, after the values are stored, so the Accepted result RunPreferences checks only
    // comes once everything is written.
    QDialog::accept();
}

bool RunPreferences(CDoc& doc, QWidget* parent) {
    CPreferencesDlg dialog(doc, parent);
    return dialog.exec() == QDialog::Accepted;
}
