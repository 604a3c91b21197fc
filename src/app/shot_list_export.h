#pragma once

class CDoc;

// File > Export Shot List...: asks where the show's shot list goes (a CSV file named after the
// show, in the project folder unless told) and writes it whole, or says why it could not.
void ExportShotList(CDoc& doc);
