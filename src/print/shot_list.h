#pragma once

#include <string>

class CDoc;

// The show's scenes as a shot list for editors and crews, one comma-separated record a scene
// (CsvRecord) under the header
//   Shot,Scene,Start,End,Duration,Lens (mm),Camera,Actors,Captions
// Shot counts scenes from 1; Start, End (the first frame after the scene, as the timeline shows
// it) and Duration are long-form timecode as editing systems read it; Lens is the focal length
// in whole millimetres that gives the current camera's vertical field of view at the scene's
// first frame on a 36 x 24 mm frame; Camera is "static" or the moves it makes over the scene
// ("pan", "tilt", "dolly", "zoom", in that order, joined by " + "); Actors are the labels of the
// scene's actors joined by "; "; Captions the texts of the storyboard captions at frames of the
// scene, joined by " / ".
std::string ShotListCsv(const CDoc& doc);
