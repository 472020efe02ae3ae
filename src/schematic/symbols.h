#pragma once
#include <string>

#include "schematic/surface.h"

// The component symbols of the schematics and the label forms, built from
// the operations of one Surface. Two-terminal symbols take the end points of
// their connection; the body sits centred between them and leads fill the
// rest. Only horizontal and vertical connections are drawn.
namespace av {

void capacitor(Surface& s, int x1, int y1, int x2, int y2, bool plus_at_upper_plate,
               bool polarized);
void resistor(Surface& s, int x1, int y1, int x2, int y2);
void inductor(Surface& s, int x1, int y1, int x2, int y2);
// `forward`: the cathode at the right (horizontal) or upper (vertical) end.
void diode(Surface& s, int x1, int y1, int x2, int y2, bool forward, bool schottky);
// Transformer windings, vertical only, with their polarity dots.
void primary_winding(Surface& s, int x1, int y1, int x2, int y2, int turns);
void secondary_winding(Surface& s, int x1, int y1, int x2, int y2, int turns, bool dot_at_top);
void ground(Surface& s, int x, int y);
// The two strokes of a transformer core, vertical only.
void core(Surface& s, int x1, int y1, int x2, int y2);

// Labels: one to three left-justified lines around y, or one or two lines
// centred on x just above y.
void label1(Surface& s, int x, int y, const std::string& s1);
void label2(Surface& s, int x, int y, const std::string& s1, const std::string& s2);
void label3(Surface& s, int x, int y, const std::string& s1, const std::string& s2,
            const std::string& s3);
void label_centred(Surface& s, int x, int y, const std::string& s1);
void label_centred2(Surface& s, int x, int y, const std::string& s1, const std::string& s2);

}  // namespace av
