#pragma once

#include <QDate>

#include <string>

class CDoc;

// The list of every file a show uses, for whoever delivers it: the date and the show's path,
// then the set files, the panels' pictures and the files of the scenes' elements (actors,
// sounds, movies, scripts). Each file is named once, by its exact path; every line ends with
// CR LF.
std::string PartsListText(const CDoc& doc, const std::string& showPath, QDate date);
