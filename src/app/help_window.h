#pragma once

class QWidget;

// The user guide that ships inside the program, in a window of its own beside the main one.
void ShowUserGuide(QWidget* parent);
