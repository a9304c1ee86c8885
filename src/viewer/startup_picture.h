#pragma once

#include <QPoint>
#include <functional>
#include <string>

namespace korvane {

class Form1;

// A random number r with 0 <= r < 1.
using RandomSource = std::function<double()>;
// Numbers from a generator seeded from the clock.
RandomSource ClockRandom();

// The entry (0-based) of `count` cached screenshots for r: a = int(count * r + 1), and a =
// count, one past the last entry, stands for entry 0.
int StartupEntry(int count, double r);
// The logo's place 1 to 5 for r: int(6 * r) kept within 1..5, so place 1 comes up twice as
// often as each other one.
int LogoPlace(double r);
// Where the logo's top-left pixel goes for place 1 to 5: top left, top right, bottom left,
// bottom right (the corners cut 12 rows off the top or 10 off the bottom), centre.
QPoint LogoCorner(int place);
// The info file of a screenshot (its DDS or its bitmap): the path less its last six characters,
// then ".inf"; right for screenshot numbers 0 to 9 only.
std::string StartupInfoPath(const std::string& screenshot_path);

// Shows one cached screenshot of form.File2, picked with `random`, with the logo stamped in
// at a random place, and the information of its map; the composition also becomes the blank
// picture of the view. A step that fails is passed over; a screenshot that does not convert
// leaves everything as it was.
void ShowStartupPicture(Form1& form, const RandomSource& random);

}  // namespace korvane
