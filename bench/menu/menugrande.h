#pragma once

#include "sample/samplemenu.h"

/// A large generated menu for the scale benchmarks, in the server's menu form.
///
/// The first family holds `platillosPrimera` dishes; the rest are spread evenly over the other
/// families. In the first family the first dish takes one sauce and offers `extrasPrimero` extras
/// (the first of them "Salsa Extra"), and every dish at an odd position takes no sauces and no
/// extras, so that an order of distinct plain lines can be built from that family alone. Every
/// other dish takes 0 to 3 sauces, and the remaining extra offers go two by two to dishes that
/// take sauces.
namespace MenuGrande {

struct Tamanos {
    int platillos = 5000;
    int familias = 300;
    int salsas = 2000;
    int extras = 2000; ///< extra offers (rows of the extras list), one extra article each
    int platillosPrimera = 200;
    int extrasPrimero = 200;
};

[[nodiscard]] SampleMenu::Menu genera(const Tamanos &t);

} // namespace MenuGrande
