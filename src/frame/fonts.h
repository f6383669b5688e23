#pragma once

#include <QStringList>

/// The typeface "Poppins", bundled with the program.
namespace Fonts {

/// Registers every bundled Poppins face and makes "Poppins" the application's font, so every text
/// is set in it. Returns the families registered (empty when nothing could be loaded).
QStringList registerPoppins();

} // namespace Fonts
