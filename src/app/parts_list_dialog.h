#pragma once

class CDoc;
class QWidget;

// "Make Parts List": every file the show uses, in a read-only box whose text can be selected
// and copied, and OK.
void ShowPartsList(const CDoc& doc, QWidget* parent);
