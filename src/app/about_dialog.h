#pragma once

class QPixmap;
class QWidget;

// The program's picture: a kestrel hovering over a lit stage, drawn at any size.
QPixmap KestrelPicture(int width, int height);
// "About": the picture, the program's name and its version.
void ShowAbout(QWidget* parent);
