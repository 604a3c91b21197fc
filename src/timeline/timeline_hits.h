#pragma once

#include <QRect>

#include <cstdint>

class CDoc;
class Element;

// What lies under a logical point of the timeline, and the selection's box. `loose` accepts an
// element whose row is hit even when the point's frame lies outside its range.
Element* ElementAt(CDoc& doc, int32_t scale, int x, int y, bool loose);

// The index of the key of an element's key source (a scene's current camera) under x, or -1.
// Only a selected element's keys are hit unless `loose` is set.
int KeyIndexAt(CDoc& doc, int32_t scale, Element* element, int x, bool loose);

// Selects or clears the root, every scene, their children and their children's children.
void SelectAll(CDoc& doc, bool selected);

// The box around every selected element's bar; (30, 0, 31, 1) with nothing selected.
QRect ComputeSelectionRect(const CDoc& doc, int32_t scale);
